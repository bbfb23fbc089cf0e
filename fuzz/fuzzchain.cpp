#include "fuzzchain.h"

#include <array>

#include "fuzzcodec.h"
#include "nuvnativevalidator.h"
#include "nuvpkixvalidator.h"
#include "sys/nuvsysclock.h"
#include "x509/nuvasncertificatecontainer.h"
#include "x509/nuvasnx509certificate.h"

namespace {

// RSA-1024 for the two signers: every input is signed anew, and a short
// key keeps that cheap. The end entity's key is never used to sign.
const char* const kKeys[] = {
    "-----BEGIN PRIVATE KEY-----\n"
    "MIICdwIBADANBgkqhkiG9w0BAQEFAASCAmEwggJdAgEAAoGBAMLcFlQBc/1kceES\n"
    "Osiw9BTG+tQQ+LVQLGq/yw5wDgFc6ClBr/l7GLiZYFptEwmITDpo3uUKMtDrg89A\n"
    "75Qd6WSSCllhQsYrpoZ9VtnMAPOFWB98c7v13k/8f7KDkrFP7epouHeJvZDKUo7I\n"
    "5qwG48TxUAzkNaa29ov39rREXHnFAgMBAAECgYEAhrvtSGq0y9mfEFQth0UrkA5B\n"
    "s06E2cG05J73BWWfmXunH5fG2McvwbxzrjLLPgUbSCvpKw+RMXoXar/oqE7CaEy5\n"
    "+Ha7JJNpuioaKmzN+coj8kRccimw7vXNHX1FheBX932gLy64xune15YevUrYfyjp\n"
    "UHjt43aXCR8gp7bIRIUCQQDzeBDVC7uJiQkiDrC5lQ92fKuQxM6OmSHu9IsafgA/\n"
    "cSs5WlvmGSdUgDaJCM6lIqRlTC/XKxHQDE41bs7Qrx1XAkEAzOOMUaUT5SGzaRNh\n"
    "nFqCltmHnM2bIZiphsW8alW8w9ObPZVMKASTv2CjR1PdrY745FKs4KtapiAhyI3n\n"
    "BosUQwJAGbcSwA3PLwWkS06V5+QQkAk27cF7t6AA74Ywswmf6ROA5zvd/P2nI8uu\n"
    "9uZRPSvdhT14yBcqeHj0QbyEZ5I3XQJANXdT0KJxVKO8u7jRCgocdd0CJIsK5nN+\n"
    "GatUBbOl9LwtkJ57Jx46qABB24UpHfdnP73LWz2cBCnyZvGQzgZRHQJBAI9vRmtu\n"
    "xOcdy344eKBYMV+4xLa9cnShIC+Zt9EGYb0hnC3ZZuks+LtdIpPWY4VTYLk9rzOI\n"
    "lGg7umieY6gSE/Q=\n"
    "-----END PRIVATE KEY-----\n",
    "-----BEGIN PRIVATE KEY-----\n"
    "MIICdgIBADANBgkqhkiG9w0BAQEFAASCAmAwggJcAgEAAoGBAMWCpXSechQNXqKG\n"
    "YvSya64tEtV7414M3+TtYNANiq7EtHvuIhAq2WZkqvipEzfvLdk7KSCnslQoS8qb\n"
    "Q9yPXP2xQffVjQXWOgJD34pNnHwZwDsJFGStULfI4KVZzk/cbQe5skW36PHFBJsA\n"
    "UdSkM41L+jjWUxH5+5NU36UEipKNAgMBAAECgYAV+RnlJnd0iaQ8mozJwku+fd85\n"
    "huXdobsK4enCW69RECswGmcJu2qiPJLUxSKRN3e3UiCaNG3fdPgxmyJqmDx0/n6j\n"
    "i4t1SuFTuQMh5FIPHBZnfsj8W+8hNfMt2aD9NpTr1qO8aXBQ7qWJfi4nPG2IUYV6\n"
    "RhxkomG2ws0YFswEdQJBAPqgN01DPluYbA1gciOxBGkqO/rixaLN/O6/ywy7dhtJ\n"
    "0/Rg33sbFKQXZPQDGEFHOoBkG2FZoM/k49eXhHpzx/8CQQDJvtu80LgxirU0ZRR2\n"
    "CzqFGXgvN5XPOY1GME8W79mGEyQyUeOdlO8/YxyRHNzPLk6vbxP0wgJuBIcXvloy\n"
    "YEVzAkEAx59lbPzqZjp5lg4D27nbMYiaTbLiiFJZ7DCHopSN9h5P3I5scrmXLzwT\n"
    "BOiSISyCxFD4HgottGkzsTzWIFKoMQJAXnfgrSmPFqO89iveyOe5H1otzO5aWA66\n"
    "+ILmhfcKBJ4x9N4jl0aGQUhHuCurudgVQFDjJ1kxihLUr2mTEsPBwQJAb20fK8Tz\n"
    "BC5AkEgbgdh/KB+v3dwZsRw1G+7vI2ddgacHeTfMNY7NY7xYDFNpwzuyGBIrk+z+\n"
    "FF3GiLngF20TMg==\n"
    "-----END PRIVATE KEY-----\n",
    "-----BEGIN PRIVATE KEY-----\n"
    "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQg74KxIP/VWv7Y5yRm\n"
    "82xa0MWNw6r+Wg6RxWGhXFWYaQqhRANCAATpXOe6Kzt8xa1aLvJ5K73pEXmx823G\n"
    "SeyCwGb3coy5fUBv8hwlnG7Z9aeTCuav0LAXOHRzBZisO8HSpxyToDB+\n"
    "-----END PRIVATE KEY-----\n",
};

// The policy of most PKITS end entities.
const char* const kTestPolicy1 = "2.16.840.1.101.3.2.1.48.1";
const char* const kAnyPolicy = "2.5.29.32.0";

std::unique_ptr<NUVASNx509Certificate> decode(const uint8_t* data, size_t size) {
    auto certificate = std::make_unique<NUVASNx509Certificate>(0);
    if (!FuzzCodec::decode(data, size, *certificate)) return nullptr;
    return certificate;
}

std::unique_ptr<NUVASNx509Certificate> decode(const TestDer::Bytes& der) { return decode(der.data(), der.size()); }

}  // namespace

FuzzChain& FuzzChain::instance() {
    static FuzzChain chain;
    return chain;
}

const TestKey& FuzzChain::key(Position position) {
    static const std::array<TestKey, 3> keys = {TestKey::fromPrivateKeyPem(kKeys[0]),
                                                TestKey::fromPrivateKeyPem(kKeys[1]),
                                                TestKey::fromPrivateKeyPem(kKeys[2])};
    return keys.at(position - 1);
}

TestName FuzzChain::name(Position position) {
    static const char* const kCommonNames[] = {"Trust Anchor", "Good CA", "Fuzzed End Entity"};
    return TestName{{"C", "US", V_ASN1_PRINTABLESTRING},
                    {"O", "Test Certificates 2011", V_ASN1_PRINTABLESTRING},
                    {"CN", kCommonNames[position - 1], V_ASN1_PRINTABLESTRING}};
}

CertBuilder FuzzChain::builder(Position position) {
    CertBuilder builder;
    builder.subject(name(position)).publicKey(key(position)).serial(static_cast<long>(position)).subjectKeyId();
    if (position != Anchor) builder.issuer(name(static_cast<Position>(position - 1))).authorityKeyId();
    if (position == Leaf) {
        builder.keyUsage(CertBuilder::DigitalSignature)
            .extendedKeyUsage({"serverAuth"})
            .subjectAltName({TestGeneralName::email("ee@example.test"), TestGeneralName::dns("ee.example.test"),
                             TestGeneralName::uri("https://ee.example.test/"), TestGeneralName::ip({192, 0, 2, 1}),
                             TestGeneralName::dirName({{"C", "US"}, {"O", "Test Certificates 2011"}, {"CN", "EE"}})})
            .certificatePolicies({kTestPolicy1});
    } else {
        builder.basicConstraints(true)
            .keyUsage(CertBuilder::KeyCertSign | CertBuilder::CrlSign)
            .certificatePolicies({kAnyPolicy});
    }
    return builder;
}

TestDer::Bytes FuzzChain::sign(const CertBuilder& builder, Position position) {
    return builder.sign(key(position == Anchor ? Anchor : static_cast<Position>(position - 1)), "SHA256");
}

FuzzChain::FuzzChain() {
    NUVSysClock::setFixedTime(kValidationTime);
    for (Position position : {Anchor, Intermediate, Leaf}) {
        fixed_[position - 1] = decode(sign(builder(position), position));
        FuzzCodec::require(fixed_[position - 1] != nullptr, "the fixed chain decodes");
    }
    trustPoints_.addCertificate(*fixed_[Anchor - 1]);
    certificates_.addCertificate(*fixed_[Intermediate - 1]);
    for (NUVVALMethod::X509* method : {&x509_, static_cast<NUVVALMethod::X509*>(&pkix_)}) {
        method->trustPointList().push_back(&trustPoints_);
        method->certDSList().push_back(&certificates_);
    }
    validators_[0] = std::make_unique<NUVNativeValidator>(x509_);
    validators_[1] = std::make_unique<NUVPKIXValidator>(pkix_);
}

FuzzChain::~FuzzChain() = default;

void FuzzChain::validate(Entry entry, Position position, const uint8_t* data, size_t size) {
    auto run = [&](NUVASNx509Certificate& certificate) {
        if (entry == Entry::Chain)
            validateChain(position, certificate);
        else
            buildPath(position, certificate);
    };
    std::unique_ptr<NUVASNx509Certificate> given = decode(data, size);
    if (!given) return;
    run(*given);

    const NUVASNCBuffer signedPart = given->tbs_encoding();
    const TestDer::Bytes tbs(signedPart.data, signedPart.data + signedPart.length);
    const TestKey& signer = key(static_cast<Position>(position - 1));
    std::unique_ptr<NUVASNx509Certificate> resigned = decode(TestDer::sequence(
        {tbs, signer.signatureAlgorithm("SHA256"), TestDer::bitString(signer.sign(tbs, "SHA256"), 0)}));
    FuzzCodec::require(resigned != nullptr, "a certificate signed anew still decodes");
    run(*resigned);
}

void FuzzChain::validateChain(Position position, NUVASNx509Certificate& certificate) {
    NUVASNCertificateContainer chain(NUV_NOT_OWNING);
    for (Position at : {Anchor, Intermediate, Leaf})
        chain.push_back(at == position ? &certificate : fixed_[at - 1].get());
    for (const auto& validator : validators_) validator->validateCertificateChain(chain);
}

void FuzzChain::buildPath(Position position, NUVASNx509Certificate& certificate) {
    NUVASNCertificateContainer extra(NUV_NOT_OWNING);
    NUVASNx509Certificate* target = &certificate;
    if (position == Intermediate) {
        extra.push_back(&certificate);
        target = fixed_[Leaf - 1].get();
    }
    for (const auto& validator : validators_) validator->validateCertificate(*target, &extra);
}
