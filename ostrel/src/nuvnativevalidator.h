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
class NUVValPath;
class NUVASNx500Name;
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

    // How many OCSP responder validations this validator sits inside: 0 for
    // the host's own, one more for each copy that validates a responder's
    // certificate for another validator. Copies keep it.
    unsigned int getResponderNesting() const { return responderNesting; }
    void setResponderNesting(unsigned int nesting) { responderNesting = nesting; }
    // Removes and destroys every CRL data source clone.
    void dropCrlDataSources();

protected:
    // The depth-first path search of both entry points: climbs from the
    // target issuer by issuer to a trust anchor, validates each complete
    // path, and backtracks until one validates or no candidate is left.
    // With build, the validated chain is handed out, trust anchor first.
    // Never throws.
    NUVChainResult buildChain(const NUVASNx509Certificate& target, NUVASNCertificateContainer* extra, bool build);
    // The next acceptable issuer of the vertex, owned by the caller, or null
    // when none is left; each call resumes where the last one for the same
    // vertex stopped.
    NUVValVertex* findIssuer(NUVValVertex& vertex, NUVASNCertificateContainer* extra, NUVValPath& path);
    // A new vertex owning `certificate` (also when making it fails); a
    // trust anchor gets no issuer iterator.
    NUVValVertex* createSubjectVertex(NUVASNx509Certificate* certificate, bool anchor);
    // Validates one chain of check objects, trust anchor first.
    int validateChain(std::vector<NUVValCert*>& chain);
    // A certificate from a trust-point source with this very encoding, or,
    // with no trust-point source, any self-signed certificate. When it is
    // one, `copy` receives an independent copy of it.
    bool isAnchor(const NUVASNx509Certificate& certificate, std::unique_ptr<NUVASNx509Certificate>& copy);
    // An independent copy made by DER round trip; certificates handed in by
    // a caller are never kept.
    static NUVASNx509Certificate* copyCertificate(const NUVASNx509Certificate& certificate);
    // The level-8 dump of a chain, trust anchor first.
    void traceChain(const char* heading, const std::vector<NUVValCert*>& chain) const;

private:
    class MyIter;

    // One pass of the search over a path whose top vertex is a trust
    // anchor: validates it, hands it out or backtracks; returns the status.
    int finishPath(NUVValPath& path, bool build, std::unique_ptr<NUVASNCertificateContainer>& chain);
    // Moves the certificates of a validated path into a new chain.
    static void handOut(NUVValPath& path, std::unique_ptr<NUVASNCertificateContainer>& chain);
    // One pass over a path that does not yet reach a trust anchor: pushes
    // the next issuer of the top vertex, or pops it as a dead end.
    void extendPath(NUVValPath& path, NUVASNCertificateContainer* extra);
    // The four places candidates come from, in the order they are asked.
    NUVValVertex* takePending(NUVValVertex& vertex, MyIter& it, NUVValPath& path);
    NUVValVertex* askSources(NUVValVertex& vertex, MyIter& it, const NUVDataSourceClones& sources,
                             NUVDataSourceClones::const_iterator& position, bool fromTrustPoint, NUVValPath& path);
    NUVValVertex* searchExtras(NUVValVertex& vertex, MyIter& it, const NUVASNCertificateContainer& extra,
                               NUVValPath& path);
    // A source's candidates for the vertex's issuer; `passedOver` counts
    // those the source left out as refused by the key-identifier rule.
    static NUVASNCertificateContainer* queryCandidates(NUVDataSource& source, const NUVValVertex& vertex,
                                                       size_t& passedOver);
    // Tests one candidate and makes its vertex; null when it is refused.
    NUVValVertex* offer(NUVValVertex& vertex, std::unique_ptr<NUVASNx509Certificate> candidate,
                        bool fromTrustPoint, NUVValPath& path);
    static void traceDeadEnd(const NUVASNx500Name& issuer);

    void construct(const NUVDataSourceList& trustPointList, const NUVDataSourceList& certList,
                   const NUVDataSourceList& crlList, const NUVCPTAlgorithmFactory& factory);
    NUVDataSourceClones trustPoints;
    NUVDataSourceClones certDataSources;
    NUVDataSourceClones crlDataSources;
    NUVCPTAlgorithmFactory* algorithmFactory;
    std::unique_ptr<NUVVALMethod::OBJECT> method;
    unsigned int responderNesting = 0;
};

#endif
