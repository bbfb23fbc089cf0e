// A certificate from untrusted bytes: the decode, every accessor a
// validation reads, its names as text, its extension values decoded by
// their classes, and its self-signature checked under its own key.
#include <cstddef>
#include <cstdint>

#include "crypto/nuvcptalgorithmfactory.h"
#include "crypto/nuvcptutility.h"
#include "fuzzcodec.h"
#include "fuzzextensionkinds.h"
#include "fuzznames.h"
#include "x509/nuvasnx509certificate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NUVASNx509Certificate certificate(0);
    if (!FuzzCodec::decode(data, size, certificate)) return 0;
    FuzzCodec::exercise(certificate);
    certificate.get_version();
    const unsigned char* serial = nullptr;
    unsigned int serialLength = 0;
    certificate.serial().get_value(serial, serialLength);
    FuzzCodec::require(certificate.tbs_encoding().length < size, "the signed part lies inside the certificate");
    FuzzNames::exercise(certificate.issuer());
    FuzzNames::exercise(certificate.subject());
    if (const NUVASNx509Extensions* extensions = certificate.extensions()) {
        for (unsigned int i = 0; i < extensions->size(); ++i) {
            const NUVASNx509Extension& extension = *extensions->at(i);
            extension.is_critical();
            const FuzzExtensionKinds::Kind* kind = FuzzExtensionKinds::find(extension.extnID);
            if (kind == nullptr) continue;
            const unsigned char* value = nullptr;
            unsigned int length = 0;
            if (extension.extnValue.get_value(value, length) == 0) FuzzExtensionKinds::decode(*kind, value, length);
        }
    }
    FuzzCodec::tolerate([&] { NUVCPTUtility::isSelfSigned(certificate, NUVCPTAlgorithmFactory()); });
    // Bytes decoded twice lately are kept, and a third decode copies the
    // certificate kept: the copy must be what the decoder makes of them.
    NUVASNx509Certificate again(0);
    NUVASNx509Certificate copied(0);
    FuzzCodec::require(FuzzCodec::decode(data, size, again) && FuzzCodec::decode(data, size, copied),
                       "bytes that decoded once decode again");
    NUVASNx509Certificate decoded(0);
    NUVASNCBuffer cursor(data, static_cast<uint32_t>(size));
    FuzzCodec::require(decoded.read(cursor) == 0 && cursor.length == 0, "the decoder accepts what it accepted");
    FuzzCodec::requireSameValue(decoded, copied);
    return 0;
}
