#include "x509/nuvasnx509certificate.h"

#include <climits>

#include "asnbase/nuvasncopyscope.h"

NUVASNx509Certificate::Fields::Fields(NUVASNSecurityType security)
    : tbsCertificate(security), signatureAlgorithm(security), signature(security) {}

NUVASNx509Certificate::NUVASNx509Certificate(NUVASNSecurityType security)
    : NUVASNSequence(security), fields_(emptyCertificate().own_.get()), source_(&emptyCertificate()) {}

NUVASNx509Certificate::NUVASNx509Certificate(NUVASNSecurityType security, OwnTag)
    : NUVASNSequence(security), fields_(nullptr), source_(this) {
    take_fresh_fields();
}

// Never destroyed: certificates of static duration may still read it at
// exit.
const NUVASNx509Certificate& NUVASNx509Certificate::emptyCertificate() {
    static const NUVASNx509Certificate* const empty = new NUVASNx509Certificate(0, OwnTag{});
    return *empty;
}

void NUVASNx509Certificate::take_fresh_fields() {
    own_ = std::make_unique<Fields>(security_);
    register_child(&own_->tbsCertificate);
    register_child(&own_->signatureAlgorithm);
    register_child(&own_->signature);
    fields_ = own_.get();
    source_ = this;
    donor_.reset();
}

// The copy holds the value this certificate holds already: its cached
// encoding stays, and so do the donor's bytes, which the copied members
// view.
NUVASNx509Certificate::Fields& NUVASNx509Certificate::edit_fields() {
    if (owns_fields()) return *own_;
    const NUVASNx509Certificate& from = *source_;
    own_ = std::make_unique<Fields>(security_);
    register_covered_child(&own_->tbsCertificate);
    register_covered_child(&own_->signatureAlgorithm);
    register_covered_child(&own_->signature);
    if (&from != &emptyCertificate()) {
        NUVASNCopyScope scope(from);
        // Members of one class copy into members of the same class: the
        // copy cannot be refused.
        copy_members_of_same_value(from);
    }
    fields_ = own_.get();
    source_ = this;
    return *own_;
}

void NUVASNx509Certificate::read_value_of(const NUVASNx509Certificate& from,
                                          std::shared_ptr<const NUVASNx509Certificate> keep) {
    source_ = from.owns_fields() ? &from : from.source_;
    fields_ = from.fields_;
    donor_ = std::move(keep);
    copy_state(from);
    emptyPermitted_ = from.emptyPermitted_;
}

int NUVASNx509Certificate::share_value(std::shared_ptr<const NUVASNx509Certificate> donor) {
    if (donor == nullptr) return NUVASN_ERR_NOT_ALLOWED;
    if (donor.get() == this) return 0;
    if (owns_fields()) {
        NUVASNCopyScope scope(*donor);
        return copy_value(*donor);
    }
    mark_holders_changed();
    const NUVASNx509Certificate& from = *donor;
    read_value_of(from, from.owns_fields() ? std::move(donor) : from.donor_);
    return 0;
}

// A certificate that reads another's members can read those of any
// certificate that does the same; one that holds its own cannot be read
// from, since it may still change.
int NUVASNx509Certificate::copy_from(const NUVASNObject& from) {
    const auto& other = static_cast<const NUVASNx509Certificate&>(from);
    if (!owns_fields() && !other.owns_fields()) {
        read_value_of(other, other.donor_);
        return 0;
    }
    if (!owns_fields()) take_fresh_fields();
    return NUVASNSequence::copy_from(from);
}

int NUVASNx509Certificate::copy_members(const NUVASNComposite& from) {
    const auto& other = static_cast<const NUVASNx509Certificate&>(from);
    return NUVASNSequence::copy_members(other.owns_fields() ? other : *other.source_);
}

void NUVASNx509Certificate::invalidate_encoding() {
    edit_fields();
    NUVASNSequence::invalidate_encoding();
}

int NUVASNx509Certificate::emptyi() {
    if (!owns_fields()) take_fresh_fields();
    return NUVASNSequence::emptyi();
}

int NUVASNx509Certificate::decode_value(NUVASNCBuffer& cursor, unsigned int length) {
    if (!owns_fields()) take_fresh_fields();
    return NUVASNSequence::decode_value(cursor, length);
}

int NUVASNx509Certificate::encode_value(NUVASNBuffer& out) const {
    return owns_fields() ? NUVASNSequence::encode_value(out) : source_->encode_value(out);
}

bool NUVASNx509Certificate::is_present() const {
    return owns_fields() ? NUVASNSequence::is_present() : NUVASNObject::is_present() || source_->is_present();
}

bool NUVASNx509Certificate::is_valid() const {
    return owns_fields() ? NUVASNSequence::is_valid() : source_->is_valid();
}

void NUVASNx509Certificate::display(std::ostream& out) const {
    if (owns_fields())
        NUVASNSequence::display(out);
    else
        source_->display(out);
}

int NUVASNx509Certificate::get_version() const {
    long version = fields().tbsCertificate.version.inner.get_value();
    return version >= INT_MIN && version <= INT_MAX ? static_cast<int>(version) : -1;
}

const NUVASNInteger& NUVASNx509Certificate::serial() const { return fields().tbsCertificate.serialNumber; }
const NUVASNx500Name& NUVASNx509Certificate::issuer() const { return fields().tbsCertificate.issuer; }
const NUVASNx500Name& NUVASNx509Certificate::subject() const { return fields().tbsCertificate.subject; }
bool NUVASNx509Certificate::extensions_present() const { return fields().tbsCertificate.extensions.is_present(); }

const NUVASNx509Extensions* NUVASNx509Certificate::extensions() const {
    return extensions_present() ? &fields().tbsCertificate.extensions.inner : nullptr;
}

NUVASNCBuffer NUVASNx509Certificate::tbs_encoding() const { return fields().tbsCertificate.get_encoding(); }
