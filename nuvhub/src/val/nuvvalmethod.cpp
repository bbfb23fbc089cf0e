#include "nuvvalmethod.h"

#include "nuvexception.h"
#include "nuvvalerrors.h"

namespace NUVVALMethod {

namespace {

// A bare method object has no certificate or CRL sources; callers walking
// the lists get one shared empty list instead of a special case.
const NUVDataSourceList& emptySourceList() {
    static const NUVDataSourceList empty;
    return empty;
}

NUVHttpClient& requireClient(NUVHttpClient* client) {
    if (client == nullptr) NUV_THROW(NUVVALException, NUVVAL_ERR_NO_HTTP_CLIENT, "");
    return *client;
}

}  // namespace

const NUVDataSourceList& OBJECT::getCertDSList() const { return emptySourceList(); }

const NUVDataSourceList& OBJECT::getCrlDSList() const { return emptySourceList(); }

NUVHttpClient& OBJECT::getOcspHttpClient() const { return requireClient(ocspHttpClient); }

NUVHttpClient& OBJECT::getCrlHttpClient() const { return requireClient(crlHttpClient); }

}  // namespace NUVVALMethod
