// Validation-method objects: what the host tells a validator. OBJECT holds
// the trust-point sources, the algorithm factory and the options; X509 adds
// the certificate and CRL sources; PKIX is an X509 method of the PKIX kind.
// The method object does not own the data sources, HTTP clients, key or
// certificates it points to: the host keeps them alive while it is used.
#ifndef NUVVALMETHOD_H
#define NUVVALMETHOD_H

#include <cstdint>
#include <functional>

#include "crypto/nuvcptalgorithmfactory.h"
#include "nuvbuffer.h"
#include "nuvpriorityset.h"
#include "nuvstring.h"

class NUVDataSource;
class NUVHttpClient;
class NUVCPTKey;
class NUVASNAlgorithmID;
class NUVASNx509Certificate;

typedef NUVPrioritySet<NUVDataSource*, std::equal_to<NUVDataSource*>> NUVDataSourceList;

namespace NUVVALMethod {

class OBJECT {
public:
    OBJECT() = default;
    OBJECT(const OBJECT& other) = default;
    OBJECT& operator=(const OBJECT&) = delete;
    virtual ~OBJECT() = default;

    static NUVString getClassName() { return "NUVVALMethod::OBJECT"; }
    virtual NUVString getRuntimeClassName() const { return getClassName(); }
    // A new object of the same kind with the same settings and source lists.
    virtual OBJECT* duplicate() const { return new OBJECT(*this); }

    const NUVDataSourceList& getTrustPointList() const { return trustPoints_; }
    NUVDataSourceList& trustPointList() { return trustPoints_; }
    virtual const NUVDataSourceList& getCertDSList() const;
    virtual const NUVDataSourceList& getCrlDSList() const;
    const NUVCPTAlgorithmFactory& getCptAlgFactory() const { return factory_; }
    void setCptAlgFactory(const NUVCPTAlgorithmFactory& factory) { factory_ = factory; }

    // The two transports; both throw NUVVALException 575069 when none is set.
    NUVHttpClient& getOcspHttpClient() const;
    NUVHttpClient& getCrlHttpClient() const;

    // Options, in their declared order.
    uint8_t requireCABasicConstraints = 0;
    uint8_t ocspUseAIA = 0;
    uint8_t ocspRequireNonce = 0;
    uint8_t ocspSendNonce = 0;
    NUVBuffer ocspResponderURL;
    NUVCPTKey* ocspSignerKey = nullptr;
    NUVASNAlgorithmID* ocspSignatureAlgorithm = nullptr;
    NUVASNx509Certificate* ocspSignerCertificate = nullptr;
    NUVHttpClient* ocspHttpClient = nullptr;
    NUVHttpClient* crlHttpClient = nullptr;
    uint8_t revocationUndetermined = 0;
    NUVString revocationUndeterminedInfo;
    int32_t lastOcspResult = 0;
    uint8_t checkSSLExtendedKeyUsage = 0;
    uint8_t sslPeerIsClient = 0;
    uint8_t ignoreURIDistributionPoints = 0;
    uint8_t allowNonCriticalBasicConstraints = 0;

private:
    NUVDataSourceList trustPoints_;
    NUVCPTAlgorithmFactory factory_;
};

class X509 : public OBJECT {
public:
    X509() = default;
    X509(const X509& other) = default;

    static NUVString getClassName() { return "NUVVALMethod::X509"; }
    NUVString getRuntimeClassName() const override { return getClassName(); }
    OBJECT* duplicate() const override { return new X509(*this); }

    const NUVDataSourceList& getCertDSList() const override { return certSources_; }
    const NUVDataSourceList& getCrlDSList() const override { return crlSources_; }
    NUVDataSourceList& certDSList() { return certSources_; }
    NUVDataSourceList& crlDSList() { return crlSources_; }

private:
    NUVDataSourceList certSources_;
    NUVDataSourceList crlSources_;
};

class PKIX : public X509 {
public:
    PKIX() = default;
    PKIX(const PKIX& other) = default;

    static NUVString getClassName() { return "NUVVALMethod::PKIX"; }
    NUVString getRuntimeClassName() const override { return getClassName(); }
    OBJECT* duplicate() const override { return new PKIX(*this); }
};

}  // namespace NUVVALMethod

#endif
