// A CRL from untrusted bytes: the decode, the fields a revocation check
// reads, the issuer as text, and look-ups by serial: the serials of the
// first and last entries (which must be found, and found equal) and a few
// that a certificate might carry.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzzcodec.h"
#include "fuzzextensionkinds.h"
#include "fuzznames.h"
#include "x509/nuvasncertificatelistex.h"

namespace {

void exerciseExtensions(const NUVASNx509Extensions* extensions) {
    if (extensions == nullptr) return;
    for (unsigned int i = 0; i < extensions->size(); ++i) {
        const NUVASNx509Extension& extension = *extensions->at(i);
        const FuzzExtensionKinds::Kind* kind = FuzzExtensionKinds::find(extension.extnID);
        const unsigned char* value = nullptr;
        unsigned int length = 0;
        if (kind != nullptr && extension.extnValue.get_value(value, length) == 0)
            FuzzExtensionKinds::decode(*kind, value, length);
    }
}

void lookUp(const NUVASNTBSCertList& tbs, const std::vector<unsigned char>& contents, bool listed) {
    NUVASNInteger serial(0);
    if (serial.set_value(contents.data(), static_cast<unsigned int>(contents.size())) != 0) return;
    NUVASNRevokedCertificate entry(0);
    bool found = false;
    FuzzCodec::tolerate([&] { found = tbs.findRevokedCertificate(serial, entry); });
    if (!listed) return;
    FuzzCodec::require(found, "a listed serial is found");
    FuzzCodec::require(NUVASNObject::compare(entry.userCertificate, serial) == 0, "the entry found has the serial");
}

std::vector<unsigned char> serialOf(const NUVASNRevokedCertificate& entry) {
    const unsigned char* bytes = nullptr;
    unsigned int length = 0;
    if (entry.userCertificate.get_value(bytes, length) != 0) return {};
    return std::vector<unsigned char>(bytes, bytes + length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NUVASNCertificateListEx crl(0);
    if (!FuzzCodec::decode(data, size, crl)) return 0;
    FuzzCodec::exercise(crl);
    FuzzCodec::require(crl.signed_encoding().length < size, "the signed part lies inside the CRL");
    FuzzNames::exercise(crl.issuer());
    long seconds = 0;
    crl.thisUpdate().get_value(seconds);
    if (const NUVASNOrvelTime* next = crl.nextUpdate()) next->get_value(seconds);
    exerciseExtensions(crl.extensions());

    const NUVASNRevokedCertificateList& entries = crl.tbsCertList.revokedCertificates;
    for (unsigned int i = 0; i < entries.size(); ++i) exerciseExtensions(&entries.at(i)->crlEntryExtensions);
    if (entries.size() > 0) {
        // Entries with the same serial are allowed; the first is the one found.
        lookUp(crl.tbsCertList, serialOf(*entries.at(0)), true);
        lookUp(crl.tbsCertList, serialOf(*entries.at(entries.size() - 1)), true);
    }
    for (const std::vector<unsigned char>& serial : std::vector<std::vector<unsigned char>>{
             {0x00}, {0x01}, {0x7F}, {0x00, 0x80}, {0xFF}, std::vector<unsigned char>(20, 0x5A)})
        lookUp(crl.tbsCertList, serial, false);
    NUVASNCertificateListEx copy(0);
    FuzzCodec::require(copy.copy_value(crl) == 0, "a CRL copies into a CRL");
    FuzzCodec::requireSameValue(crl, copy);
    return 0;
}
