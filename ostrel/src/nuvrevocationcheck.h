// The revocation step of one certificate: OCSP when the method asks for it,
// then the CRLs found by the certificate's distribution points and its
// issuer's name, then expired CRLs as a last resort. When no current CRL
// settles the question, the method object gets the undetermined record;
// that alone does not fail the certificate.
#ifndef NUVREVOCATIONCHECK_H
#define NUVREVOCATIONCHECK_H

#include <memory>
#include <vector>

#include "nuvexpiredcrlmap.h"
#include "nuvvalmethod.h"

class NUVASNTBSCertList;
class NUVChainState;
class NUVCPTAlgorithmFactory;
class NUVCrlFetcher;
class NUVCrlSearchNames;
class NUVValCert;
class NUVValCRL;

class NUVRevocationCheck {
public:
    NUVRevocationCheck(NUVValCert& certificate, NUVValCert& issuer, NUVChainState& state,
                       const NUVDataSourceList& crlSources, const NUVCPTAlgorithmFactory* factory);
    NUVRevocationCheck(const NUVRevocationCheck&) = delete;
    NUVRevocationCheck& operator=(const NUVRevocationCheck&) = delete;

    // The certificate's status: 0, 575032 (revoked) or the code of a search
    // that could not start or found nothing.
    int run();

private:
    // Asks OCSP when the distribution points allow it and a responder is
    // known; true when its answer ends the step (status_ holds it).
    bool consultOcsp(bool criticalPoints);
    int withoutCrlSources(bool criticalPoints);
    void searchCrls(NUVCrlSearchNames& names, bool criticalPoints);
    // Asks every source for every location while the status is 0 and, with
    // untilSettled, until a current CRL settles the question.
    void walk(const std::vector<NUVCrlLocation>& locations, bool untilSettled, NUVCrlFetcher& fetcher);
    bool takeCrl(std::unique_ptr<NUVASNCertificateList> crl, const NUVCrlLocation& from, const NUVASNOrvelTime& now);
    void judge(NUVValCRL& crl, int result, const NUVCrlLocation& from);
    void tryExpiredCrls();
    // The target asks for CRLs as a CA when its BasicConstraints say cA.
    bool asksAsCA();
    void recordUndetermined();
    static void traceRejectedCRL(const NUVASNTBSCertList& tbs, int reason);

    NUVValCert& certificate_;
    NUVValCert& issuer_;
    NUVChainState& state_;
    const NUVDataSourceList& crlSources_;
    const NUVCPTAlgorithmFactory* factory_;
    int status_ = 0;
    bool ocspConsulted_ = false;
    // A current CRL listed the certificate, or current CRLs that do not
    // list it speak for every reason between them.
    bool settled_ = false;
    unsigned int reasonsChecked_ = 0;
    NUVExpiredCrlMap expired_;
};

#endif
