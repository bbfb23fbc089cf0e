#include "val/nuvdatasource.h"

NUVASNCertificateContainer* NUVDataSource::getIssuerCandidates(const NUVASNx500Name& subject, const NUVBuffer&,
                                                               size_t& passedOver) {
    passedOver = 0;
    return getCertificatesBySubject(subject);
}
