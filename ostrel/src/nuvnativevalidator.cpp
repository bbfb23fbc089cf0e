#include "nuvnativevalidator.h"

#include "crypto/nuvcptutility.h"
#include "nuvasnutility.h"
#include "nuvchainstate.h"
#include "nuvmyiter.h"
#include "nuvtracelog.h"
#include "nuvutility.h"
#include "nuvvalerrors.h"
#include "nuvvalcert.h"
#include "nuvvalpath.h"
#include "nuvvalvertex.h"
#include "x509/nuvasncertificatecontainer.h"
#include "x509/nuvasnx509certificate.h"

// A throwing constructor runs no destructor. algorithmFactory starts null and construct sets it
// last, so the catch block deletes either nothing or a finished duplicate.
NUVNativeValidator::NUVNativeValidator(const NUVVALMethod::OBJECT& methodObject)
    : trustPoints(1), certDataSources(1), crlDataSources(1), algorithmFactory(nullptr) {
    NUV_TRACE_SCOPE("NUVNativeValidator::ctor");
    try {
        construct(methodObject.getTrustPointList(), methodObject.getCertDSList(), methodObject.getCrlDSList(),
                  methodObject.getCptAlgFactory());
        method.reset(methodObject.duplicate());
    } catch (...) {
        // The source lists release their clones as members; the factory is ours to free.
        delete algorithmFactory;
        throw;
    }
}

NUVNativeValidator::NUVNativeValidator(const NUVNativeValidator& other)
    : NUVValidator(other),
      trustPoints(1),
      certDataSources(1),
      crlDataSources(1),
      algorithmFactory(nullptr),
      responderNesting(other.responderNesting) {
    NUV_TRACE_SCOPE("NUVNativeValidator::ctor");
    try {
        construct(other.trustPoints, other.certDataSources, other.crlDataSources, *other.algorithmFactory);
        method.reset(other.method->duplicate());
    } catch (...) {
        delete algorithmFactory;
        throw;
    }
}

NUVNativeValidator::~NUVNativeValidator() {
    {
        NUV_TRACE_SCOPE("NUVNativeValidator::dtor");
        delete algorithmFactory;
    }
    method.reset();
}

void NUVNativeValidator::construct(const NUVDataSourceList& trustPointList, const NUVDataSourceList& certList,
                                   const NUVDataSourceList& crlList, const NUVCPTAlgorithmFactory& factory) {
    NUV_TRACE_SCOPE("construct");
    const std::pair<const NUVDataSourceList*, NUVDataSourceClones*> lists[] = {
        {&trustPointList, &trustPoints}, {&certList, &certDataSources}, {&crlList, &crlDataSources}};
    for (const auto& [from, into] : lists) {
        for (NUVDataSource* source : *from) {
            std::unique_ptr<NUVDataSource> clone(source->duplicate());
            if (into->find(clone.get()) != into->end()) {
                // That very pointer is in the list already, and the list owns it.
                clone.release();
                continue;
            }
            // The list takes the pointer before the unique_ptr lets go, so a failing push_back
            // still frees the clone.
            into->push_back(clone.get());
            clone.release();
        }
    }
    algorithmFactory = factory.duplicate();
}

void NUVNativeValidator::dropCrlDataSources() {
    crlDataSources.deleteElements();
    crlDataSources.clear();
}

NUVValidator* NUVNativeValidator::duplicate() const {
    NUV_TRACE_SCOPE("duplicate");
    return new NUVNativeValidator(*this);
}

int NUVNativeValidator::validateCertificate(const NUVASNx509Certificate& target, NUVASNCertificateContainer* extra) {
    NUV_TRACE_SCOPE("validateCertificate");
    return buildChain(target, extra, false).status;
}

NUVChainResult NUVNativeValidator::buildCertificateChain(const NUVASNx509Certificate& target,
                                                         NUVASNCertificateContainer* extra) {
    NUV_TRACE_SCOPE("buildCertificateChain");
    // On status 0 the result holds a released pointer to the chain, which becomes the caller's to
    // free.
    return buildChain(target, extra, true);
}

NUVVALMethod::OBJECT* NUVNativeValidator::getMethod() { return method.get(); }

bool NUVNativeValidator::isKindOf(const NUVString& name) const {
    return name == getClassName() || NUVValidator::isKindOf(name);
}

NUVString NUVNativeValidator::getRuntimeClassName() const { return getClassName(); }

NUVValVertex* NUVNativeValidator::makeVertex(NUVASNx509Certificate* certificate, DNIter* iterator) {
    NUV_TRACE_SCOPE("makeVertex");
    return new NUVValVertex(makeCert(certificate), iterator);
}

NUVValCert* NUVNativeValidator::makeCert(NUVASNx509Certificate* certificate) {
    NUV_TRACE_SCOPE("makeCert");
    return new NUVValCert(certificate, this, true);
}

int NUVNativeValidator::handleException(NUVException& e) {
    NUV_TRACE_SCOPE("handleException");
    NUVTraceLog::exception(e);
    if (e.isKindOf(NUVVALException::getClassName())) return e.getError();
    if (e.isKindOf(NUVASNException::getClassName())) return NUVVAL_ERR_ASN_EXCEPTION;
    if (e.isKindOf(NUVCPTException::getClassName())) return NUVVAL_ERR_CPT_EXCEPTION;
    if (e.isKindOf(NUVDBException::getClassName())) return NUVVAL_ERR_DB_EXCEPTION;
    if (e.isKindOf(NUVDIRException::getClassName())) return NUVVAL_ERR_DIR_EXCEPTION;
    return NUVVAL_ERR_UNKNOWN_EXCEPTION;
}

int NUVNativeValidator::handleException(const NUVString& file, int line) {
    NUV_TRACE_SCOPE("handleException");
    NUVVALException unknown(file.c_str(), static_cast<uint64_t>(line), NUVVAL_ERR_UNKNOWN_EXCEPTION, NUVString());
    NUVTraceLog::exception(unknown);
    return NUVVAL_ERR_UNKNOWN_EXCEPTION;
}

NUVChainResult NUVNativeValidator::buildChain(const NUVASNx509Certificate& target, NUVASNCertificateContainer* extra,
                                              bool build) {
    NUV_TRACE_SCOPE("buildChain");
    NUVChainResult result;
    result.status = NUVVAL_ERR_NO_CHAIN;
    std::unique_ptr<NUVASNCertificateContainer> chain;
    try {
        NUVValPath path;
        std::unique_ptr<NUVASNx509Certificate> copy;
        const bool anchor = isAnchor(target, copy);
        if (!anchor) copy.reset(copyCertificate(target));
        path.push(createSubjectVertex(copy.release(), anchor));
        while (result.status != 0 && !path.empty() && !path.exhausted()) {
            if (NUVTraceLog::wants(NUV_TRACE_COMPONENT, NUV_TRACE_CHAIN))
                traceChain(" - Current built chain:", path.checks());
            if (path.top().getIterator() == nullptr)
                result.status = finishPath(path, build, chain);
            else
                extendPath(path, extra);
        }
        if (result.status != 0 && path.exhausted())
            NUV_TRACE_TEXT(NUV_TRACE_DIAGNOSTIC, "Search stopped: its budget of issuer candidates or of path "
                                                 "validations is used up.");
    } catch (NUVException& e) {
        result.status = handleException(e);
    } catch (...) {
        result.status = handleException(__FILE__, __LINE__);
    }
    if (result.status == 0) result.chain = chain.release();
    return result;
}

int NUVNativeValidator::finishPath(NUVValPath& path, bool build, std::unique_ptr<NUVASNCertificateContainer>& chain) {
    int status = 0;
    // Spent before the validation runs, so that paths that fail or throw count too.
    path.spendValidation();
    try {
        std::vector<NUVValCert*> list = path.checks();
        status = validateChain(list);
        // handOut takes the path apart as it goes, which is why a failure inside it needs both the
        // reset of the chain and the empty check below.
        if (status == 0 && build) handOut(path, chain);
    } catch (NUVException& e) {
        status = handleException(e);
    } catch (...) {
        status = handleException(__FILE__, __LINE__);
    }
    if (status == 0) return 0;
    // Backtrack: the vertex below resumes its own search at the next pass.
    chain.reset();
    if (!path.empty()) path.pop();
    return status;
}

void NUVNativeValidator::handOut(NUVValPath& path, std::unique_ptr<NUVASNCertificateContainer>& chain) {
    chain = std::make_unique<NUVASNCertificateContainer>(NUV_OWNING);
    // The top vertex leaves first, so the anchor comes first and the target last, the order
    // validateCertificateChain expects.
    while (!path.empty()) {
        std::unique_ptr<NUVValVertex> vertex(path.release());
        // The container takes the certificate before the check object gives it up: if push_back
        // throws, the vertex still frees it.
        chain->push_back(&vertex->getCert()->getCertificate());
        vertex->getCert()->releaseCertificate();
    }
}

void NUVNativeValidator::extendPath(NUVValPath& path, NUVASNCertificateContainer* extra) {
    NUVValVertex* issuer = findIssuer(path.top(), extra, path);
    if (issuer != nullptr) {
        path.push(issuer);
        return;
    }
    // A search stopped by its budget is no dead end; the caller ends it.
    if (path.exhausted()) return;
    // The issuer name belongs to the top vertex, so it is traced before the pop.
    traceDeadEnd(path.top().getCert()->getCertificate().issuer());
    path.pop();
}

void NUVNativeValidator::traceDeadEnd(const NUVASNx500Name& issuer) {
    NUV_TRACE_TEXT(NUV_TRACE_DIAGNOSTIC, "Dead End!  Couldn't find any (more) issuer certificates.");
    NUV_TRACE_LINE(NUV_TRACE_DIAGNOSTIC, [&] {
        return NUVString("Failed to find certificate with subjectName: ") +
               NUVASNUtility::getRFC2253String(issuer, false, NUVASNUtility::RFC2253_DEFAULT);
    });
}

NUVValVertex* NUVNativeValidator::createSubjectVertex(NUVASNx509Certificate* certificate, bool anchor) {
    NUV_TRACE_SCOPE("createSubjectVertex");
    std::unique_ptr<DNIter> iterator;
    try {
        // Only a vertex that is no anchor gets an iterator; buildChain reads a null one as the end
        // of the path.
        if (!anchor) iterator = std::make_unique<MyIter>(trustPoints, certDataSources);
    } catch (...) {
        // The caller has already released the certificate, so it must be freed here.
        delete certificate;
        throw;
    }
    // makeVertex gives the certificate to its check object at once, and the
    // iterator to the vertex only when the vertex is made.
    NUVValVertex* vertex = makeVertex(certificate, iterator.get());
    iterator.release();
    return vertex;
}

// Candidates come from the left-overs of the last source asked, the trust
// points, the caller's extra certificates, then the certificate sources.
NUVValVertex* NUVNativeValidator::findIssuer(NUVValVertex& vertex, NUVASNCertificateContainer* extra,
                                             NUVValPath& path) {
    NUV_TRACE_SCOPE("findIssuer");
    auto* it = static_cast<MyIter*>(vertex.getIterator());
    if (it == nullptr) return nullptr;
    const NUVASNx509Certificate& certificate = vertex.getCert()->getCertificate();
    // A self-issued certificate that is no trust anchor has no issuer to look for.
    if (NUVASNx500Name::compare(certificate.subject(), certificate.issuer()) == 0) return nullptr;
    // Left-overs go first because askSources clears pending before it asks the next source. After
    // a step back the same order is run again, but positions already passed are not visited a
    // second time.
    NUVValVertex* found = takePending(vertex, *it, path);
    if (found == nullptr) found = askSources(vertex, *it, trustPoints, it->trustPointPos, true, path);
    if (found == nullptr && extra != nullptr) found = searchExtras(vertex, *it, *extra, path);
    if (found == nullptr) found = askSources(vertex, *it, certDataSources, it->certSourcePos, false, path);
    return found;
}

NUVValVertex* NUVNativeValidator::takePending(NUVValVertex& vertex, MyIter& it, NUVValPath& path) {
    NUVValVertex* found = nullptr;
    // A candidate is out of the list before it is tried, so one that fails is freed and logged,
    // and the loop still comes to an end.
    while (found == nullptr && it.pending != nullptr && !it.pending->empty()) {
        try {
            std::unique_ptr<NUVASNx509Certificate> candidate(
                static_cast<NUVASNx509Certificate*>(it.pending->pop_front()));
            found = offer(vertex, std::move(candidate), it.pendingFromTrustPoint, path);
        } catch (NUVException& e) {
            NUVTraceLog::exception(e);
        }
    }
    return found;
}

// Each source is asked once per vertex, under the issuer name; one whose
// query fails is skipped. The position moves on before the candidates are
// tried, so that the next call first takes the rest of them.
NUVValVertex* NUVNativeValidator::askSources(NUVValVertex& vertex, MyIter& it, const NUVDataSourceClones& sources,
                                             NUVDataSourceClones::const_iterator& position, bool fromTrustPoint,
                                             NUVValPath& path) {
    NUVValVertex* found = nullptr;
    while (found == nullptr && position != sources.end() && !path.exhausted()) {
        NUVDataSource* source = *position++;
        it.pending.reset();
        it.pendingFromTrustPoint = fromTrustPoint;
        size_t passedOver = 0;
        try {
            it.pending.reset(queryCandidates(*source, vertex, passedOver));
        } catch (NUVException& e) {
            NUVTraceLog::exception(e);
            continue;
        }
        // Candidates left out count against the budget as if refused here.
        if (it.pending != nullptr && path.spendCandidates(it.pending->size() + passedOver))
            found = takePending(vertex, it, path);
    }
    return found;
}

// A source may leave out the candidates whose key identifier is not the
// one the certificate names, which couldBeMyIssuer would refuse; not while
// the trace is to show each refusal.
NUVASNCertificateContainer* NUVNativeValidator::queryCandidates(NUVDataSource& source, const NUVValVertex& vertex,
                                                                size_t& passedOver) {
    const NUVASNx500Name& issuer = vertex.getCert()->getCertificate().issuer();
    if (vertex.getAKIDKeyId().empty() || NUVTraceLog::wants(NUV_TRACE_COMPONENT, NUV_TRACE_DIAGNOSTIC))
        return source.getCertificatesBySubject(issuer);
    return source.getIssuerCandidates(issuer, vertex.getAKIDKeyId(), passedOver);
}

NUVValVertex* NUVNativeValidator::searchExtras(NUVValVertex& vertex, MyIter& it,
                                               const NUVASNCertificateContainer& extra, NUVValPath& path) {
    const NUVASNx500Name& issuer = vertex.getCert()->getCertificate().issuer();
    NUVValVertex* found = nullptr;
    // Extras are charged one by one, before the name test, so those with another subject cost as
    // well. The charge is the last condition, so nothing is spent once an issuer is found or the
    // list is at its end.
    while (found == nullptr && it.extraIndex < extra.size() && path.spendCandidates(1)) {
        // The index moves on first, so a certificate that throws or leads nowhere is not tried
        // again for this vertex.
        const auto index = static_cast<unsigned int>(it.extraIndex++);
        try {
            const NUVASNx509Certificate& candidate = *extra.at(index);
            if (NUVASNx500Name::compare(candidate.subject(), issuer) != 0) continue;
            // The caller keeps its certificates; the path holds copies.
            found = offer(vertex, std::unique_ptr<NUVASNx509Certificate>(copyCertificate(candidate)), false, path);
        } catch (NUVException& e) {
            NUVTraceLog::exception(e);
        }
    }
    return found;
}

// A candidate already on the path is refused like one that couldBeMyIssuer
// refuses: certificates that certify each other would otherwise stack
// without end.
NUVValVertex* NUVNativeValidator::offer(NUVValVertex& vertex, std::unique_ptr<NUVASNx509Certificate> candidate,
                                        bool fromTrustPoint, NUVValPath& path) {
    if (path.holds(*candidate)) {
        NUV_TRACE_LINE(NUV_TRACE_DIAGNOSTIC, [&] {
            return NUVString("Found a matching certificate, but ") +
                   NUVASNUtility::getRFC2253String(candidate->subject(), false, NUVASNUtility::RFC2253_DEFAULT) +
                   " already stands on the path.";
        });
        return nullptr;
    }
    if (!vertex.couldBeMyIssuer(*candidate, fromTrustPoint)) return nullptr;
    // Every trust-point certificate is an anchor; without trust points, any
    // self-signed certificate is.
    const bool anchor =
        fromTrustPoint || (trustPoints.empty() && NUVCPTUtility::isSelfSigned(*candidate, *algorithmFactory));
    // Ownership passes with release, and createSubjectVertex frees the certificate if it fails. An
    // anchor made here completes the path, which buildChain validates at its next pass.
    return createSubjectVertex(candidate.release(), anchor);
}

bool NUVNativeValidator::isAnchor(const NUVASNx509Certificate& certificate,
                                  std::unique_ptr<NUVASNx509Certificate>& copy) {
    NUV_TRACE_SCOPE("isAnchor");
    if (trustPoints.empty()) {
        const bool anchor = NUVASNx500Name::compare(certificate.subject(), certificate.issuer()) == 0 &&
                            NUVCPTUtility::isSelfSigned(certificate, *algorithmFactory);
        if (anchor) copy.reset(copyCertificate(certificate));
        return anchor;
    }
    for (NUVDataSource* source : trustPoints) {
        try {
            // The source's certificate has the very encoding of this one,
            // freshly decoded: it serves as the copy.
            copy.reset(source->getCertificateWithEncoding(certificate.subject(), certificate));
            if (copy != nullptr) return true;
        } catch (NUVException& e) {
            NUVTraceLog::exception(e);
        } catch (...) {
            handleException(__FILE__, __LINE__);
        }
    }
    return false;
}

void NUVNativeValidator::traceChain(const char* heading, const std::vector<NUVValCert*>& chain) const {
    NUV_TRACE_LINES(NUV_TRACE_CHAIN, [&](std::ostream& out) {
        out << "\n" << getRuntimeClassName() << heading << std::endl;
        for (size_t i = 0; i < chain.size(); ++i) {
            const NUVASNx509Certificate& cert = chain[i]->getCertificate();
            // Counted from 1 like state.position, so that Cert3 in a failure line is Cert3 in this
            // listing.
            out << " Cert" << i + 1 << std::endl << "  DN: ";
            try {
                NUVASNUtility::getRFC2253String(cert.subject(), false, 5).display(out);
            } catch (...) {
                out << "(Undecipherable)";
            }
            out << std::endl << "  S#: ";
            const unsigned char* serial = nullptr;
            unsigned int length = 0;
            if (cert.serial().get_value(serial, length) == 0)
                NUVBuffer(serial, length).dump(out);
            else
                out << "Bad";
            out << std::endl;
        }
    });
}

int NUVNativeValidator::validateChain(std::vector<NUVValCert*>& chain) {
    NUV_TRACE_SCOPE("validateChain");
    // The chain must not be empty, which both callers ensure. The first certificate is checked as
    // its own issuer.
    NUVValCert* issuer = chain.front();
    NUVChainState state(chain.size());
    int status = 0;
    traceChain(" - Validating chain:", chain);
    try {
        // For an anchor A followed by B and C, the passes check A against A, B against A and C
        // against B, sharing one state. The first status other than 0 ends the loop with position
        // still at the certificate that failed.
        for (size_t i = 1; i <= chain.size() && status == 0; ++i) {
            state.position = i;
            status = chain[i - 1]->validate(*issuer, state, crlDataSources, algorithmFactory);
            issuer = chain[i - 1];
        }
    } catch (NUVException& e) {
        // Turned into a status here so that the trace below can still name the certificate at
        // fault.
        status = handleException(e);
    } catch (...) {
        status = handleException(__FILE__, __LINE__);
    }
    if (status == 0) {
        NUV_TRACE_TEXT(NUV_TRACE_CHAIN, "Certificate chain was successfully validated.");
    } else {
        NUV_TRACE_LINE(NUV_TRACE_CHAIN, [&] {
            std::ostringstream text;
            text << "Cert" << state.position << " failed because: " << NUVUtility::getErrorString(status);
            return NUVString(text.str());
        });
    }
    return status;
}

int NUVNativeValidator::validateCertificateChain(const NUVASNCertificateContainer& chain) {
    NUV_TRACE_SCOPE("validateCertificateChain");
    try {
        if (chain.size() == 0) return NUVVAL_ERR_NO_CHAIN;
        std::unique_ptr<NUVASNx509Certificate> anchor;
        if (!isAnchor(*chain.at(0), anchor)) return NUVVAL_ERR_NOT_ANCHORED;
        NUVPtrContainer<std::vector<NUVValCert*>> checks(1);
        checks.reserve(chain.size());
        checks.push_back(makeCert(anchor.release()));
        for (unsigned int i = 1; i < chain.size(); ++i) checks.push_back(makeCert(copyCertificate(*chain.at(i))));
        return validateChain(checks);
    } catch (NUVException& e) {
        return handleException(e);
    } catch (...) {
        return handleException(__FILE__, __LINE__);
    }
}

NUVASNx509Certificate* NUVNativeValidator::copyCertificate(const NUVASNx509Certificate& certificate) {
    // The copy is decoded anew from the DER encoding. A failed decoding frees it; otherwise the
    // caller owns it.
    auto copy = std::make_unique<NUVASNx509Certificate>(0);
    NUVASNUtility::setDEREncoding(NUVASNUtility::getDEREncoding(certificate), *copy);
    return copy.release();
}
