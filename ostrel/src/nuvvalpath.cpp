#include "nuvvalpath.h"

#include <memory>

#include "nuvvalcert.h"
#include "nuvvalvertex.h"
#include "x509/nuvasnx509certificate.h"

NUVValPath::NUVValPath() : vertices(1) {}

void NUVValPath::push(NUVValVertex* vertex) {
    std::unique_ptr<NUVValVertex> held(vertex);
    vertices.push_front(vertex);
    held.release();
    // From here the stack owns the vertex, and popping it erases whatever
    // of its entries made it into the sets.
    const NUVASNx509Certificate& certificate = vertex->getCert()->getCertificate();
    encodings.insert(certificate.get_encoding());
    identities.insert(identityOf(certificate));
}

void NUVValPath::pop() { delete release(); }

// Needs a non-empty path. The sets are cleaned first because their ordering reads names inside the
// certificate, which pop() destroys right after.
NUVValVertex* NUVValPath::release() {
    NUVValVertex* vertex = vertices.front();
    forget(*vertex);
    vertices.pop_front();
    return vertex;
}

std::vector<NUVValCert*> NUVValPath::checks() const {
    std::vector<NUVValCert*> list;
    list.reserve(vertices.size());
    for (const NUVValVertex* vertex : vertices) list.push_back(vertex->getCert());
    return list;
}

bool NUVValPath::holds(const NUVASNx509Certificate& candidate) const {
    return encodings.count(candidate.get_encoding()) != 0 || identities.count(identityOf(candidate)) != 0;
}

bool NUVValPath::spendCandidates(uint64_t n) {
    // 8190 plus 2 gives 8192 and still passes; one more fails. Having spent 128 validations also
    // yields false.
    candidates += n;
    return !exhausted();
}

void NUVValPath::forget(const NUVValVertex& vertex) {
    const NUVASNx509Certificate& certificate = vertex.getCert()->getCertificate();
    encodings.erase(certificate.get_encoding());
    identities.erase(identityOf(certificate));
}

NUVValPath::Identity NUVValPath::identityOf(const NUVASNx509Certificate& certificate) {
    return Identity(&certificate.subject(), certificate.fields().tbsCertificate.subjectPublicKeyInfo.get_encoding());
}

bool NUVValPath::Less::operator()(const NUVASNCBuffer& a, const NUVASNCBuffer& b) const {
    return NUVASNCBuffer::compare(a, b) < 0;
}

// Compares names by content, so equal names in different certificates match.
bool NUVValPath::IdentityLess::operator()(const Identity& a, const Identity& b) const {
    const int keys = NUVASNCBuffer::compare(a.second, b.second);
    if (keys != 0) return keys < 0;
    return NUVASNx500Name::compare(*a.first, *b.first) < 0;
}
