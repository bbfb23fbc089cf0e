// A CRL that keeps its own copy of the received bytes of its signed part,
// so that a signature can be checked over exactly what the issuer signed
// whatever later happens to the decoded fields. Copies share that copy,
// which never changes.
#ifndef NUVASNCERTIFICATELISTEX_H
#define NUVASNCERTIFICATELISTEX_H

#include <memory>
#include <vector>

#include "x509/nuvasncertificatelist.h"

class NUVASNCertificateListEx : public NUVASNCertificateList {
public:
    explicit NUVASNCertificateListEx(NUVASNSecurityType security);
    const char* getRTTI() const override { return "NUVASNCertificateListEx"; }

    int read(NUVASNCBuffer& cursor) override;
    int copy_from(const NUVASNObject& from) override;
    // The tbsCertList element as last decoded; empty before a decode or
    // after a failed one.
    NUVASNCBuffer signed_encoding() const;

private:
    std::shared_ptr<const std::vector<unsigned char>> signed_;
};

#endif
