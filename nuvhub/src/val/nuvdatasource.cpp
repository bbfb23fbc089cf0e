#include "val/nuvdatasource.h"

#include <memory>

#include "x509/nuvasncertificatecontainer.h"
#include "x509/nuvasnx509certificate.h"

NUVASNCertificateContainer* NUVDataSource::getIssuerCandidates(const NUVASNx500Name& subject, const NUVBuffer&,
                                                               size_t& passedOver) {
    passedOver = 0;
    return getCertificatesBySubject(subject);
}

NUVASNx509Certificate* NUVDataSource::getCertificateWithEncoding(const NUVASNx500Name& subject,
                                                                 const NUVASNx509Certificate& certificate) {
    std::unique_ptr<NUVASNCertificateContainer> filed(getCertificatesBySubject(subject));
    for (unsigned int i = 0; filed != nullptr && i < filed->size(); ++i)
        if (NUVASNObject::compare(certificate, *filed->at(i)) == 0)
            return static_cast<NUVASNx509Certificate*>(filed->erase(i));
    return nullptr;
}
