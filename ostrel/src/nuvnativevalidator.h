// The X.509 validator: its own clones of the method object, the three data
// source lists and the algorithm factory, and the entries into path
// building and chain validation.
#ifndef NUVNATIVEVALIDATOR_H
#define NUVNATIVEVALIDATOR_H

#include <memory>
#include <vector>

#include "crypto/nuvcptalgorithmfactory.h"
#include "nuvexception.h"
#include "nuvptrcontainer.h"
#include "nuvvalmethod.h"
#include "val/nuvdatasource.h"
#include "val/nuvvalidator.h"

class NUVValCert;
class NUVValVertex;
class NUVASNx509Certificate;

typedef NUVPtrContainer<NUVDataSourceList> NUVDataSourceClones;

class NUVNativeValidator : public NUVValidator {
public:
    // The issuer-candidate iterator of a path vertex.
    class DNIter {
    public:
        virtual ~DNIter() = default;
    };

    explicit NUVNativeValidator(const NUVVALMethod::OBJECT& method);
    NUVNativeValidator(const NUVNativeValidator& other);
    NUVNativeValidator& operator=(const NUVNativeValidator&) = delete;
    ~NUVNativeValidator() override;

    NUVValidator* duplicate() const override;
    int validateCertificate(const NUVASNx509Certificate& target, NUVASNCertificateContainer* extra) override;
    int validateCertificateChain(const NUVASNCertificateContainer& chain) override;
    NUVChainResult buildCertificateChain(const NUVASNx509Certificate& target,
                                         NUVASNCertificateContainer* extra) override;
    NUVVALMethod::OBJECT* getMethod() override;
    bool isKindOf(const NUVString& name) const override;
    NUVString getRuntimeClassName() const override;
    // A new vertex holding the check object made from `certificate` and the iterator.
    virtual NUVValVertex* makeVertex(NUVASNx509Certificate* certificate, DNIter* iterator);
    // A new check object that owns `certificate`.
    virtual NUVValCert* makeCert(NUVASNx509Certificate* certificate);

    static NUVString getClassName() { return "NUVNativeValidator"; }

    // The status of an exception caught by a validator operation.
    static int handleException(NUVException& e);
    // The status of an exception of no host kind, caught at file:line.
    static int handleException(const NUVString& file, int line);

    const NUVDataSourceClones& getTrustPoints() const { return trustPoints; }
    const NUVDataSourceClones& getCertDataSources() const { return certDataSources; }
    const NUVDataSourceClones& getCrlDataSources() const { return crlDataSources; }
    const NUVCPTAlgorithmFactory& getAlgorithmFactory() const { return *algorithmFactory; }

protected:
    // Builds and validates a path from the target (both entry points).
    NUVChainResult buildChain(const NUVASNx509Certificate& target, NUVASNCertificateContainer* extra, bool build);
    // Validates one chain of check objects, trust anchor first.
    int validateChain(std::vector<NUVValCert*>& chain);
    // A certificate from a trust-point source with this very encoding, or,
    // with no trust-point source, any self-signed certificate.
    bool isAnchor(const NUVASNx509Certificate& certificate);
    // An independent copy made by DER round trip; certificates handed in by
    // a caller are never kept.
    static NUVASNx509Certificate* copyCertificate(const NUVASNx509Certificate& certificate);
    // The level-8 dump of a chain, trust anchor first.
    void traceChain(const char* heading, const std::vector<NUVValCert*>& chain) const;

private:
    void construct(const NUVDataSourceList& trustPointList, const NUVDataSourceList& certList,
                   const NUVDataSourceList& crlList, const NUVCPTAlgorithmFactory& factory);
    NUVDataSourceClones trustPoints;
    NUVDataSourceClones certDataSources;
    NUVDataSourceClones crlDataSources;
    NUVCPTAlgorithmFactory* algorithmFactory;
    std::unique_ptr<NUVVALMethod::OBJECT> method;
};

#endif
