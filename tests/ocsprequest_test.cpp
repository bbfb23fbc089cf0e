// OCSP requests: the CertID hashes, the DER of unsigned and signed
// requests, and those requests as OpenSSL reads them.
#include <gtest/gtest.h>

#include <openssl/ocsp.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "crypto/nuvcptalgorithmfactory.h"
#include "crypto/nuvcptkey.h"
#include "nuvasnocsprequest.h"
#include "nuvasnutility.h"
#include "nuvexception.h"
#include "nuvvalerrors.h"
#include "support/certbuilder.h"
#include "support/ocspresponsebuilder.h"
#include "support/opensslocsp.h"
#include "support/testasn.h"
#include "support/testchain.h"

namespace {

using Bytes = TestDer::Bytes;
using D = TestDer;

const TestName kCaName{{"CN", "Test CA"}};
const TestName kSignerName{{"O", "Nuv Tests"}, {"CN", "Requestor"}};
constexpr long kSerial = 0x1234;

const TestKey& caKey() {
    static const TestKey key = TestKey::ecP256();
    return key;
}

// A leaf and the CA that issued it, as DER and decoded. The leaf names
// its issuer `leafIssuer`, the CA's subject unless told otherwise.
struct CertPair {
    explicit CertPair(const CertBuilder& caBuilder = ca(), const TestName& leafIssuer = kCaName)
        : caDer(caBuilder.sign(caKey())),
          leafDer(CertBuilder()
                      .subject({{"CN", "Leaf"}})
                      .issuer(leafIssuer)
                      .serial(kSerial)
                      .publicKey(leafKey())
                      .sign(caKey())),
          caCert(TestChain::decode(caDer)),
          leafCert(TestChain::decode(leafDer)) {}

    static CertBuilder ca() { return CertBuilder().subject(kCaName).basicConstraints(true); }
    static const TestKey& leafKey() {
        static const TestKey key = TestKey::ecP256();
        return key;
    }

    Bytes caDer;
    Bytes leafDer;
    std::unique_ptr<NUVASNx509Certificate> caCert;
    std::unique_ptr<NUVASNx509Certificate> leafCert;
};

Bytes sha1(const Bytes& data) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    D::check(EVP_Digest(data.data(), data.size(), out, &size, EVP_sha1(), nullptr) == 1, "SHA-1");
    return Bytes(out, out + size);
}

// The stack only, not the certificates on it.
void freeStack(STACK_OF(X509) * certificates) { sk_X509_free(certificates); }

const Bytes kSha1 = D::sequence({D::oid("SHA1")});
const Bytes kSha1WithNull = D::sequence({D::oid("SHA1"), D::tlv(0x05, {})});
const Bytes kMd5 = D::sequence({D::oid("MD5")});
const Bytes kSha256 = D::sequence({D::oid("SHA256")});

// The request that `sendNonce` and the pair call for, generated unsigned.
std::unique_ptr<NUVASNOcspRequest> unsignedRequest(const CertPair& pair, bool sendNonce) {
    auto request = std::make_unique<NUVASNOcspRequest>(0);
    request->sendNonce = sendNonce;
    request->generateSingleUnsignedRequest(*pair.leafCert, *pair.caCert, *TestAsn::decode<NUVASNAlgorithmID>(kSha1),
                                           NUVCPTAlgorithmFactory());
    return request;
}

// OCSPRequest { TBSRequest { requestList { Request { CertID } } [, [2] nonce] } }:
// no version (v1 is the default), no requestor, no signature, and a nonce
// extension without its critical flag.
Bytes expectedUnsignedRequest(const Bytes& certId, const Bytes* nonce) {
    Bytes fields = D::sequence({D::sequence({certId})});
    if (nonce) fields = D::cat({fields, D::tlv(D::context(2, true), OcspResponseBuilder::nonceExtensions(*nonce))});
    return D::sequence({D::tlv(D::Sequence, fields)});
}

TEST(OcspRequest, NewRequestSendsNoNonceAndHoldsNone) {
    NUVASNOcspRequest request(0);
    EXPECT_EQ(request.sendNonce, 0);
    EXPECT_FALSE(request.nonce.is_present());
    EXPECT_FALSE(request.optionalSignature.is_present());
}

TEST(OcspRequest, UnsignedRequestIsTheCertIdAndWithSendNonceTheNonce) {
    const CertPair pair;
    const Bytes certId = OcspResponseBuilder::certId(pair.leafDer, pair.caDer);
    const bool openssl = OpensslOcsp::available();
    for (bool sendNonce : {false, true}) {
        SCOPED_TRACE(sendNonce ? "nonce sent" : "nonce kept only");
        const auto request = unsignedRequest(pair, sendNonce);
        // The nonce is made whether or not it is sent, and is the one sent.
        const Bytes nonce = TestAsn::octets(request->nonce);
        ASSERT_EQ(nonce.size(), NUVASNOcspRequest::kNonceLength);
        EXPECT_NE(TestAsn::octets(unsignedRequest(pair, sendNonce)->nonce), nonce);
        const Bytes der = TestAsn::der(*request);
        EXPECT_EQ(TestAsn::hex(der), TestAsn::hex(expectedUnsignedRequest(certId, sendNonce ? &nonce : nullptr)));
        if (!openssl) continue;
        const std::string text = OpensslOcsp::requestText(der);
        const std::vector<std::string> lines = {"Hash Algorithm: sha1",
                                                "Issuer Name Hash: " + TestAsn::hex(sha1(kCaName.der())),
                                                "Issuer Key Hash: " + TestAsn::hex(caKey().keyIdentifier()),
                                                "Serial Number: 1234"};
        for (const std::string& line : lines)
            EXPECT_NE(text.find(line + "\n"), std::string::npos) << line << " not in\n" << text;
        EXPECT_EQ(text.find("Requestor Name"), std::string::npos) << text;
        const std::string nonceText = "OCSP Nonce: \n            0408" + TestAsn::hex(nonce) + "\n";
        EXPECT_EQ(text.find(nonceText) != std::string::npos, sendNonce) << text;
    }
    if (!openssl) GTEST_SKIP() << "the openssl command is not available; checked against the expected DER only";
}

struct HashCase {
    const char* label;
    Bytes algorithm;
    // OpenSSL's name of the digest the hashes are made with.
    const char* digest;
};

TEST(OcspCertId, HashesTheIssuerNameAndKeyWithSha1OrMd5) {
    const CertPair pair;
    for (const HashCase& c : std::vector<HashCase>{
             {"SHA-1", kSha1, "SHA1"}, {"SHA-1 with NULL parameters", kSha1WithNull, "SHA1"}, {"MD5", kMd5, "MD5"}}) {
        SCOPED_TRACE(c.label);
        NUVASNOcspRequestCertID certId(0);
        certId.generateCertID(*pair.leafCert, *pair.caCert, *TestAsn::decode<NUVASNAlgorithmID>(c.algorithm),
                              NUVCPTAlgorithmFactory());
        // The algorithm is copied as given, parameters included.
        EXPECT_EQ(TestAsn::der(certId.hashAlgorithm), c.algorithm);
        const auto expected =
            TestAsn::decode<NUVASNOcspRequestCertID>(OcspResponseBuilder::certId(pair.leafDer, pair.caDer, c.digest));
        EXPECT_EQ(TestAsn::octets(certId.issuerNameHash), TestAsn::octets(expected->issuerNameHash));
        EXPECT_EQ(TestAsn::octets(certId.issuerKeyHash), TestAsn::octets(expected->issuerKeyHash));
        EXPECT_EQ(NUVASNObject::compare(certId.serialNumber, pair.leafCert->serial()), 0);
    }
}

TEST(OcspCertId, RefusesOtherAlgorithmsBeforeHashingAndMissingDigests) {
    const CertPair pair;
    NUVASNOcspRequestCertID certId(0);
    try {
        certId.generateCertID(*pair.leafCert, *pair.caCert, *TestAsn::decode<NUVASNAlgorithmID>(kSha256),
                              NUVCPTAlgorithmFactory());
        ADD_FAILURE() << "SHA-256 accepted";
    } catch (const NUVASNException& e) {
        EXPECT_EQ(e.getError(), NUVASN_ERR_NOT_ALLOWED);
    }
    EXPECT_EQ(TestAsn::der(certId.hashAlgorithm), kSha256);
    EXPECT_TRUE(certId.serialNumber.is_present());
    EXPECT_FALSE(certId.issuerNameHash.is_present());
    EXPECT_FALSE(certId.issuerKeyHash.is_present());

    const NUVCPTAlgorithmFactory withoutDigests(false);
    for (const Bytes& algorithm : {kSha1, kMd5}) {
        NUVASNOcspRequestCertID again(0);
        try {
            again.generateCertID(*pair.leafCert, *pair.caCert, *TestAsn::decode<NUVASNAlgorithmID>(algorithm),
                                 withoutDigests);
            ADD_FAILURE() << "hashed without a digest";
        } catch (const NUVCPTException& e) {
            EXPECT_EQ(e.getError(), NUVVAL_ERR_DIGEST_UNAVAILABLE);
        }
    }
}

// issuerNameHash is over the issuer field of the certificate asked about,
// issuerKeyHash over the issuer's key bits after the unused-bits octet.
TEST(OcspCertId, HashesTheIssuerFieldAsEncodedAndTheKeyBitsAlone) {
    const TestName printable{{"CN", "Test CA", V_ASN1_PRINTABLESTRING}};
    ASSERT_NE(printable.der(), kCaName.der());
    const CertPair differentlyEncoded(CertPair::ca(), printable);

    const TestKey rsa = TestKey::rsa(1024);
    const CertPair rsaIssuer(CertPair::ca().publicKey(rsa));
    // A key of one bit is one byte long.
    const Bytes oneBitKey = D::sequence({D::sequence({D::oid("rsaEncryption"), D::tlv(0x05, {})}),
                                         D::bitString({0x80}, 7)});
    const CertPair oneBitIssuer(CertPair::ca().publicKeyInfo(oneBitKey));

    struct Case {
        const char* label;
        const CertPair& pair;
        Bytes nameHash;
        Bytes keyHash;
    };
    for (const Case& c : std::vector<Case>{
             {"issuer field as encoded", differentlyEncoded, sha1(printable.der()), caKey().keyIdentifier()},
             {"RSA key", rsaIssuer, sha1(kCaName.der()), rsa.keyIdentifier()},
             {"one-bit key", oneBitIssuer, sha1(kCaName.der()), sha1({0x80})}}) {
        SCOPED_TRACE(c.label);
        NUVASNOcspRequestCertID certId(0);
        certId.generateCertID(*c.pair.leafCert, *c.pair.caCert, *TestAsn::decode<NUVASNAlgorithmID>(kSha1),
                              NUVCPTAlgorithmFactory());
        EXPECT_EQ(TestAsn::hex(TestAsn::octets(certId.issuerNameHash)), TestAsn::hex(c.nameHash));
        EXPECT_EQ(TestAsn::hex(TestAsn::octets(certId.issuerKeyHash)), TestAsn::hex(c.keyHash));
    }
}

TEST(OcspVersion, OnlyV1IsSetOrRead) {
    NUVASNOcspVersion version(0);
    ASSERT_EQ(version.set_value(0), 0);
    EXPECT_TRUE(version.is_default_value());
    EXPECT_EQ(version.set_value(1), NUVASN_ERR_NOT_ALLOWED);
    int32_t read = 7;
    ASSERT_EQ(version.get_value(read), 0);
    EXPECT_EQ(read, 0);

    NUVASNOcspVersion v2(0);
    NUVASNUtility::setDEREncoding(NUVBuffer(D::tlv(D::context(0, true), D::integer(1))), v2);
    read = 7;
    EXPECT_EQ(v2.get_value(read), NUVASN_ERR_NOT_ALLOWED);
    EXPECT_EQ(read, 7);
}

struct SignerCase {
    const char* label;
    TestKey key;
    bool sendNonce;
};

// The requestor of a signed request is the directoryName GeneralName of
// the signer's subject, which OpenSSL finds the signer by; the signature
// covers the TBSRequest with the requestor and the nonce.
TEST(OcspRequest, SignedRequestNamesTheSignerAsDirectoryNameAndVerifies) {
    const CertPair pair;
    const bool openssl = OpensslOcsp::available();
    for (const SignerCase& c : {SignerCase{"EC, nonce", TestKey::ecP256(), true},
                                SignerCase{"RSA, no nonce", TestKey::rsa(2048), false}}) {
        SCOPED_TRACE(c.label);
        const Bytes signerDer = CertBuilder().subject(kSignerName).issuer(kCaName).publicKey(c.key).sign(caKey());
        const std::unique_ptr<NUVASNx509Certificate> signer(TestChain::decode(signerDer));
        const std::unique_ptr<NUVCPTKey> key = NUVCPTKey::fromPEM(NUVBuffer(c.key.privateKeyPem()));
        const Bytes algorithm = c.key.signatureAlgorithm("SHA256");

        NUVASNOcspRequest request(0);
        request.sendNonce = c.sendNonce;
        request.generateSingleSignedRequest(*pair.leafCert, *pair.caCert, *key,
                                            *TestAsn::decode<NUVASNAlgorithmID>(algorithm), *signer,
                                            *TestAsn::decode<NUVASNAlgorithmID>(kSha1), NUVCPTAlgorithmFactory());
        const Bytes der = TestAsn::der(request);

        const auto back = TestAsn::decode<NUVASNOcspRequest>(der);
        const NUVASNGeneralName& requestor = back->tbsRequest.requestorName.inner;
        ASSERT_EQ(requestor.selected(), NUVASNGeneralName::DIRECTORY_NAME);
        EXPECT_EQ(TestAsn::der(requestor.directoryName.inner), kSignerName.der());
        EXPECT_EQ(TestAsn::der(back->optionalSignature.inner.signatureAlgorithm), algorithm);
        EXPECT_FALSE(back->optionalSignature.inner.certs.is_present());
        EXPECT_EQ(back->tbsRequest.requestExtensions.is_present(), c.sendNonce);

        const unsigned char* cursor = der.data();
        OsslPtr<OCSP_REQUEST, OCSP_REQUEST_free> parsed(d2i_OCSP_REQUEST(nullptr, &cursor, long(der.size())));
        ASSERT_NE(parsed, nullptr);
        cursor = signerDer.data();
        OsslPtr<X509, X509_free> signerX509(d2i_X509(nullptr, &cursor, long(signerDer.size())));
        OsslPtr<STACK_OF(X509), freeStack> certs(sk_X509_new_null());
        sk_X509_push(certs.get(), signerX509.get());
        OsslPtr<X509_STORE, X509_STORE_free> store(X509_STORE_new());
        EXPECT_EQ(OCSP_request_verify(parsed.get(), certs.get(), store.get(), OCSP_TRUSTOTHER), 1);
        // A changed serial number breaks the signature.
        Bytes tampered = der;
        const Bytes serial = D::integer(kSerial);
        auto at = std::search(tampered.begin(), tampered.end(), serial.begin(), serial.end());
        ASSERT_NE(at, tampered.end());
        at[serial.size() - 1] ^= 1;
        cursor = tampered.data();
        OsslPtr<OCSP_REQUEST, OCSP_REQUEST_free> changed(d2i_OCSP_REQUEST(nullptr, &cursor, long(tampered.size())));
        ASSERT_NE(changed, nullptr);
        EXPECT_NE(OCSP_request_verify(changed.get(), certs.get(), store.get(), OCSP_TRUSTOTHER), 1);

        if (!openssl) continue;
        const std::string text = OpensslOcsp::requestText(der);
        EXPECT_NE(text.find("Requestor Name: DirName:O = Nuv Tests, CN = Requestor\n"), std::string::npos) << text;
        EXPECT_EQ(text.find("Certificate:"), std::string::npos) << text;
    }
    if (!openssl) GTEST_SKIP() << "the openssl command is not available; verified with libcrypto only";
}

}  // namespace
