#include "nuvnativevalidator.h"

#include "crypto/nuvcptutility.h"
#include "nuvasnutility.h"
#include "nuvchainstate.h"
#include "nuvtracelog.h"
#include "nuvutility.h"
#include "nuvvalcert.h"
#include "nuvvalvertex.h"
#include "x509/nuvasncertificatecontainer.h"
#include "x509/nuvasnx509certificate.h"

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
    : NUVValidator(other), trustPoints(1), certDataSources(1), crlDataSources(1), algorithmFactory(nullptr) {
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
            into->push_back(clone.get());
            clone.release();
        }
    }
    algorithmFactory = factory.duplicate();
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
    if (e.isKindOf(NUVASNException::getClassName())) return 575002;
    if (e.isKindOf(NUVCPTException::getClassName())) return 575003;
    if (e.isKindOf(NUVDBException::getClassName())) return 575004;
    if (e.isKindOf(NUVDIRException::getClassName())) return 575005;
    return 575001;
}

int NUVNativeValidator::handleException(const NUVString& file, int line) {
    NUV_TRACE_SCOPE("handleException");
    NUVVALException unknown(file.c_str(), static_cast<uint64_t>(line), 575001, NUVString());
    NUVTraceLog::exception(unknown);
    return 575001;
}

// Path building arrives with the issuer search; until then no path reaches
// a trust anchor.
NUVChainResult NUVNativeValidator::buildChain(const NUVASNx509Certificate&, NUVASNCertificateContainer*, bool) {
    NUV_TRACE_SCOPE("buildChain");
    NUVChainResult result;
    result.status = 575010;
    return result;
}

bool NUVNativeValidator::isAnchor(const NUVASNx509Certificate& certificate) {
    NUV_TRACE_SCOPE("isAnchor");
    if (trustPoints.empty())
        return NUVASNx500Name::compare(certificate.subject(), certificate.issuer()) == 0 &&
               NUVCPTUtility::isSelfSigned(certificate, *algorithmFactory);
    for (NUVDataSource* source : trustPoints) {
        try {
            std::unique_ptr<NUVASNCertificateContainer> anchors(source->getCertificatesBySubject(certificate.subject()));
            for (unsigned int i = 0; i < anchors->size(); ++i)
                if (NUVASNObject::compare(certificate, *anchors->at(i)) == 0) return true;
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
    NUVValCert* issuer = chain.front();
    NUVChainState state(chain.size());
    int status = 0;
    traceChain(" - Validating chain:", chain);
    try {
        for (size_t i = 1; i <= chain.size() && status == 0; ++i) {
            state.position = i;
            status = chain[i - 1]->validate(*issuer, state, crlDataSources, algorithmFactory);
            issuer = chain[i - 1];
        }
    } catch (NUVException& e) {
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
        if (chain.size() == 0) return 575010;
        if (!isAnchor(*chain.at(0))) return 575009;
        NUVPtrContainer<std::vector<NUVValCert*>> checks(1);
        checks.reserve(chain.size());
        for (unsigned int i = 0; i < chain.size(); ++i) checks.push_back(makeCert(copyCertificate(*chain.at(i))));
        return validateChain(checks);
    } catch (NUVException& e) {
        return handleException(e);
    } catch (...) {
        return handleException(__FILE__, __LINE__);
    }
}

NUVASNx509Certificate* NUVNativeValidator::copyCertificate(const NUVASNx509Certificate& certificate) {
    auto copy = std::make_unique<NUVASNx509Certificate>(0);
    NUVASNUtility::setDEREncoding(NUVASNUtility::getDEREncoding(certificate), *copy);
    return copy.release();
}
