#include "asnbase/nuvasnobject.h"

#include "asnbase/nuvasncopyscope.h"

#include <cstring>
#include <functional>
#include <mutex>
#include <unordered_map>

namespace {
// The decoder's thread-local words live in the static TLS block: a load
// from the thread pointer instead of a call at every decoded and copied
// member. They are a few words, which fit the room glibc keeps there for a
// library opened by dlopen as well.
[[gnu::tls_model("initial-exec")]] thread_local int t_depth = 0;
// The copy of the input that the outermost decode running on this thread
// reads, or null.
[[gnu::tls_model("initial-exec")]] thread_local const std::shared_ptr<const std::vector<unsigned char>>* t_input =
    nullptr;

// Makes a copy of the input current while the decode of its element runs.
struct InputScope {
    // Keeps the address of the caller's pointer, so that pointer must outlive the scope. The
    // destructor resets to null, not to an earlier value, so scopes must not be nested; both users
    // open one only when t_input is null.
    explicit InputScope(const std::shared_ptr<const std::vector<unsigned char>>& input) { t_input = &input; }
    ~InputScope() { t_input = nullptr; }
    InputScope(const InputScope&) = delete;
    InputScope& operator=(const InputScope&) = delete;
};

bool within(const unsigned char* start, const unsigned char* end, const std::vector<unsigned char>& bytes) {
    const std::less_equal<const unsigned char*> notAfter;
    return notAfter(bytes.data(), start) && notAfter(end, bytes.data() + bytes.size());
}

// The encodings get_encoding() has handed out for objects whose own cache
// was not valid, by object. Never destroyed: objects of static duration
// may still go after it at exit.
struct FreshEncodings {
    std::mutex lock;
    std::unordered_map<const NUVASNObject*, std::vector<unsigned char>> bytes;
};

FreshEncodings& freshEncodings() {
    static FreshEncodings* const table = new FreshEncodings;
    return *table;
}
}  // namespace

// The destructor counts down again on each way out of read(). The test comes after the count, so
// depth kMaxDepth is still allowed.
NUVASNDepthGuard::NUVASNDepthGuard() : depth_(t_depth) { ++depth_; }
NUVASNDepthGuard::~NUVASNDepthGuard() { --depth_; }
bool NUVASNDepthGuard::too_deep() const { return depth_ > NUVASNObject::kMaxDepth; }

NUVASNObject::NUVASNObject(NUVASNSecurityType security, uint32_t tag, uint8_t cls)
    : security_(security), tag_(tag), class_(cls) {}

NUVASNObject::~NUVASNObject() {
    if (!freshEncodingKept_) return;
    FreshEncodings& table = freshEncodings();
    const std::lock_guard<std::mutex> guard(table.lock);
    table.bytes.erase(this);
}

int NUVASNObject::check_valid(bool) { return is_valid() ? 0 : NUVASN_ERR_INVALID; }

void NUVASNObject::invalidate_encoding() {
    encodingValid_ = false;
    mark_holders_changed();
}

void NUVASNObject::invalidate_value() {
    valid_ = false;
    invalidate_encoding();
}

void NUVASNObject::set_value_valid() { valid_ = true; }


int NUVASNObject::set_default_value() { return NUVASN_ERR_NOT_ALLOWED; }

int NUVASNObject::get_encoding(NUVASNBuffer& out) const { return write(out); }

NUVASNCBuffer NUVASNObject::get_encoding() const {
    if (is_encoding_valid()) return encoding_;
    NUVASNBuffer fresh;
    if (write(fresh) != 0) return NUVASNCBuffer();
    return keep_fresh_encoding(fresh);
}

// The view must outlive the call, and a const object keeps nothing of its
// own: the bytes go to a table beside the objects, under its lock, where
// they stay until the object goes or encodes to other bytes (which only a
// change, never made while other threads read the object, can bring).
NUVASNCBuffer NUVASNObject::keep_fresh_encoding(const NUVASNBuffer& fresh) const {
    FreshEncodings& table = freshEncodings();
    const std::lock_guard<std::mutex> guard(table.lock);
    std::vector<unsigned char>& kept = table.bytes[this];
    if (kept != fresh.bytes()) kept = fresh.bytes();
    freshEncodingKept_ = true;
    return NUVASNCBuffer(kept.data(), static_cast<uint32_t>(kept.size()));
}

int NUVASNObject::emptyi() { return 0; }
unsigned int NUVASNObject::get_child_count() const { return 0; }
bool NUVASNObject::encoding_primitive_permitted() const { return true; }
bool NUVASNObject::encoding_constructed_permitted() const { return false; }
bool NUVASNObject::encoding_indefinite_permitted() const { return false; }
bool NUVASNObject::is_constructed() const { return decodedConstructed_; }
bool NUVASNObject::is_indefinite_length() const { return false; }
bool NUVASNObject::is_polymorphic() const { return false; }
bool NUVASNObject::should_generate_constructed() const { return false; }

void NUVASNObject::set_class(uint8_t cls) {
    class_ = cls;
    invalidate_encoding();
}

void NUVASNObject::set_tag(uint32_t tag) {
    tag_ = tag;
    // The identifier is part of the cached encoding.
    invalidate_encoding();
}

void NUVASNObject::display(std::ostream& out) const { out << getRTTI(); }

void NUVASNObject::empty() {
    emptyi();
    clear_state();
    invalidate_encoding();
}

void NUVASNObject::clear_state() {
    present_ = false;
    valid_ = false;
}

void NUVASNObject::normalize() {}
bool NUVASNObject::is_optional() const { return optional_; }
bool NUVASNObject::is_defaultable() const { return false; }
bool NUVASNObject::is_encoding_valid() const { return encodingValid_ && !memberChanged_; }
const NUVASNObject* NUVASNObject::get_default_value() const { return nullptr; }
bool NUVASNObject::is_default_value() const { return false; }
bool NUVASNObject::is_valid() const { return valid_; }
bool NUVASNObject::is_present() const { return present_; }
void NUVASNObject::set_secure(int secure) { security_ = secure; }

bool NUVASNObject::matches(uint8_t cls, bool constructed, uint32_t tag) const {
    if (cls != class_ || tag != tag_) return false;
    // By default only the primitive form is allowed; composites reverse this.
    return constructed ? encoding_constructed_permitted() : encoding_primitive_permitted();
}

void NUVASNObject::on_identifier(uint8_t, uint32_t) {}

int NUVASNObject::read(NUVASNCBuffer& cursor) {
    NUVASNDepthGuard depth;
    if (depth.too_deep()) return NUVASN_ERR_TOO_DEEP;
    NUVASNHeader header;
    int rc = NUVASNHeader::parse(cursor, header);
    if (rc != 0) return rc;
    if (!matches(header.cls, header.constructed, header.tag))
        return header.constructed && matches(header.cls, false, header.tag) ? NUVASN_ERR_CONSTRUCTED : NUVASN_ERR_TAG;
    if (t_input == nullptr) return decode_shared(cursor, header);
    return decode_element(cursor, header);
}

// Lets a caller that already holds the input in a shared vector decode from it without another
// copy. If a decode is already running, or the cursor is not wholly inside input, it is an
// ordinary read.
int NUVASNObject::read_within(NUVASNObject& target, NUVASNCBuffer& cursor, const NUVASNContent::Store& input) {
    if (t_input != nullptr || input == nullptr || !within(cursor.data, cursor.data + cursor.length, *input))
        return target.read(cursor);
    InputScope scope(input);
    return target.read(cursor);
}

int NUVASNObject::decode_shared(NUVASNCBuffer& cursor, const NUVASNHeader& header) {
    // parse() has checked that this many octets are there.
    const uint32_t total = header.headerLength + header.length;
    const SharedBytes input = std::make_shared<const std::vector<unsigned char>>(cursor.data, cursor.data + total);
    InputScope scope(input);
    // The header was parsed from the caller's bytes but fits the copy, which starts at the same
    // octet. What the objects keep points into the copy, so the caller's buffer may go away
    // afterwards.
    NUVASNCBuffer copy(input->data(), total);
    int rc = decode_element(copy, header);
    // The decode moved only the copy's cursor, so the caller's is advanced here, and on an error
    // it stays put.
    if (rc == 0) cursor.advance(total);
    return rc;
}

int NUVASNObject::decode_element(NUVASNCBuffer& cursor, const NUVASNHeader& header) {
    empty();
    on_identifier(header.cls, header.tag);
    const unsigned char* start = cursor.data;
    NUVASNCBuffer work = cursor;
    work.advance(header.headerLength);
    decodedConstructed_ = header.constructed;
    const unsigned char* contents = work.data;
    int rc = decode_value(work, header.length);
    if (rc != 0) return rc;
    if (work.data != contents + header.length) return NUVASN_ERR_TRAILING;
    present_ = true;
    keep_encoding(start, work.data);
    cursor = work;
    return 0;
}

// A const object may be encoded on several threads at once: an encoding
// made here is not cached, only one kept from a decode or a copy is.
int NUVASNObject::write(NUVASNBuffer& out) const {
    if (is_encoding_valid()) {
        out.append(encoding_);
        return 0;
    }
    NUVASNBuffer contents;
    int rc = encode_value(contents);
    if (rc != 0) return rc;
    NUVASNHeader::write(out, class_, should_generate_constructed(), tag_, contents.length);
    out.append(contents);
    return 0;
}

int NUVASNObject::copy_from(const NUVASNObject& from) {
    copy_state(from);
    return 0;
}

void NUVASNObject::copy_state(const NUVASNObject& from) {
    tag_ = from.tag_;
    class_ = from.class_;
    present_ = from.present_;
    valid_ = from.valid_;
    decodedConstructed_ = from.decodedConstructed_;
    encodingStore_ = NUVASNCopyScope::share(from.encodingStore_);
    encoding_ = from.encoding_;
    encodingValid_ = from.encodingValid_ && !from.memberChanged_;
    memberChanged_ = false;
}

int NUVASNObject::set_optional(bool optional) {
    optional_ = optional;
    return 0;
}

int NUVASNObject::check_encode_flags(int) const { return is_valid() ? 0 : NUVASN_ERR_INVALID; }
int NUVASNObject::check_encode_flags() const { return check_encode_flags(0); }

void NUVASNObject::display_state_flags(std::ostream& out) const {
    out << (present_ ? "present" : "absent") << (valid_ ? " valid" : " invalid")
        << (optional_ ? " optional" : "") << (is_defaultable() ? " default" : "")
        << (encodingValid_ ? " encoded" : "");
}

const char* NUVASNObject::getRTTI() const { return "NUVASNObject"; }

// Orders by the encoded octets and may fill the cache of both objects. An object that cannot be
// encoded counts as empty and sorts before any other.
int NUVASNObject::compare(const NUVASNObject& a, const NUVASNObject& b) {
    return NUVASNCBuffer::compare(a.get_encoding(), b.get_encoding());
}

void NUVASNObject::mark_assigned() {
    present_ = true;
    valid_ = true;
    invalidate_encoding();
}

void NUVASNObject::keep_encoding(const unsigned char* start, const unsigned char* end) {
    const auto length = static_cast<uint32_t>(end - start);
    if (const SharedBytes* input = shared_input(start, end)) {
        encodingStore_ = *input;
    } else {
        encodingStore_ = std::make_shared<const std::vector<unsigned char>>(start, end);
        start = encodingStore_->data();
    }
    encoding_ = NUVASNCBuffer(start, length);
    encodingValid_ = true;
    memberChanged_ = false;
    note_encoded();
}

void NUVASNObject::note_encoded() {}

// Contents within the current input are shared with it, others are copied; NUVASNContent copies
// short runs in either case.
void NUVASNObject::keep_bytes(NUVASNContent& into, const unsigned char* first, size_t n) {
    if (const SharedBytes* input = shared_input(first, first + n))
        into.share(*input, first, n);
    else
        into.assign(first, first + n);
}

// Null when no input is current or the bytes lie elsewhere; the caller must then make its own
// copy.
const NUVASNObject::SharedBytes* NUVASNObject::shared_input(const unsigned char* start, const unsigned char* end) {
    return t_input != nullptr && within(start, end, **t_input) ? t_input : nullptr;
}
