#include "support/testder.h"

#include <stdexcept>

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/objects.h>
#include <openssl/pem.h>

#include "support/osslfree.h"

TestDer::Bytes TestDer::tlv(unsigned char tag, const Bytes& content) {
    Bytes out{tag};
    size_t length = content.size();
    // Lengths below 128 take one byte. Longer ones take a count byte and then the digits: 300 is
    // 0x012C, so the header after the tag is 82 01 2C.
    if (length < 0x80) {
        out.push_back(static_cast<unsigned char>(length));
    } else {
        Bytes digits;
        // The low byte comes off first and goes in at the front, which leaves the digits
        // big-endian with no leading zero, as DER requires.
        for (; length != 0; length >>= 8) digits.insert(digits.begin(), static_cast<unsigned char>(length & 0xFF));
        out.push_back(static_cast<unsigned char>(0x80 | digits.size()));
        out.insert(out.end(), digits.begin(), digits.end());
    }
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

TestDer::Bytes TestDer::cat(const std::vector<Bytes>& parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

TestDer::Bytes TestDer::integer(long value) {
    OsslPtr<ASN1_INTEGER, ASN1_INTEGER_free> number(ASN1_INTEGER_new());
    check(number && ASN1_INTEGER_set_int64(number.get(), value) == 1, "INTEGER");
    return encode(i2d_ASN1_INTEGER, number.get());
}

TestDer::Bytes TestDer::enumerated(long value) {
    OsslPtr<ASN1_ENUMERATED, ASN1_ENUMERATED_free> number(ASN1_ENUMERATED_new());
    check(number && ASN1_ENUMERATED_set_int64(number.get(), value) == 1, "ENUMERATED");
    return encode(i2d_ASN1_ENUMERATED, number.get());
}

TestDer::Bytes TestDer::bitString(const Bytes& bits, int unusedBits, unsigned char tag) {
    // A BIT STRING's content starts with the number of unused bits in its last byte. It is written
    // as given, so a test can state a count that does not fit the bits.
    Bytes content{static_cast<unsigned char>(unusedBits)};
    content.insert(content.end(), bits.begin(), bits.end());
    return tlv(tag, content);
}

TestDer::Bytes TestDer::namedBits(unsigned mask, unsigned char tag) {
    // OpenSSL drops the trailing zero bits, as a named bit string needs.
    OsslPtr<ASN1_BIT_STRING, ASN1_BIT_STRING_free> bits(ASN1_BIT_STRING_new());
    check(bits != nullptr, "named bits");
    for (int bit = 0; bit < 32; ++bit)
        if (mask & (1u << bit)) check(ASN1_BIT_STRING_set_bit(bits.get(), bit, 1) == 1, "named bits");
    Bytes der = encode(i2d_ASN1_BIT_STRING, bits.get());
    der.at(0) = tag;
    return der;
}

TestDer::Bytes TestDer::withNullParameters(const Bytes& algorithm) {
    if (algorithm.size() < 2 || algorithm[1] >= 0x80) throw std::logic_error("withNullParameters: long identifier");
    return tlv(Sequence, cat({Bytes(algorithm.begin() + 2, algorithm.end()), tlv(0x05, {})}));
}

TestDer::Bytes TestDer::oid(const std::string& name) {
    OsslPtr<ASN1_OBJECT, ASN1_OBJECT_free> object(OBJ_txt2obj(name.c_str(), 0));
    check(object != nullptr, name.c_str());
    return encode(i2d_ASN1_OBJECT, object.get());
}

TestDer::Bytes TestDer::time(time_t when, TimeForm form) {
    OsslPtr<ASN1_TIME, ASN1_TIME_free> value(form == TimeForm::Generalized ? ASN1_GENERALIZEDTIME_set(nullptr, when)
                                                                            : ASN1_TIME_set(nullptr, when));
    // Either form is held as an ASN1_TIME, and the encoder writes the tag of the string type it
    // finds there.
    check(value != nullptr, "Time");
    return encode(i2d_ASN1_TIME, value.get());
}

std::string TestDer::pem(const std::string& label, const Bytes& der) {
    OsslPtr<BIO, BIO_free> bio(BIO_new(BIO_s_mem()));
    check(bio && PEM_write_bio(bio.get(), label.c_str(), "", der.data(), static_cast<long>(der.size())) > 0, "PEM");
    char* text = nullptr;
    long length = BIO_get_mem_data(bio.get(), &text);
    // The text belongs to the BIO and has no terminator, so it is copied by length before the BIO
    // is freed.
    return std::string(text, static_cast<size_t>(length));
}

void TestDer::check(bool ok, const char* step) {
    if (ok) return;
    char reason[256] = "no OpenSSL error";
    // This takes the earliest queued error. The rest are cleared so that a later failure does not
    // report a stale reason.
    if (unsigned long code = ERR_get_error()) ERR_error_string_n(code, reason, sizeof reason);
    ERR_clear_error();
    throw std::runtime_error(std::string(step) + ": " + reason);
}
