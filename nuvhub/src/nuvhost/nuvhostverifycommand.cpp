#include "nuvhostverifycommand.h"

#include <cstdint>

#include "nuvasnutility.h"
#include "nuvdefaulttrace.h"
#include "nuvexception.h"
#include "nuvhostcertreader.h"
#include "nuvhosterror.h"
#include "nuvhostmethod.h"
#include "nuvhostplugin.h"
#include "nuvutility.h"
#include "sys/nuvsysclock.h"

namespace {
constexpr uint32_t kEverything = 0xFFFFFFFFu;
}

int NUVHostVerifyCommand::run(std::ostream& out) {
    configureHost();
    // Every file is read before the plug-in is loaded, so that a bad one
    // stops the run before any status is printed.
    NUVHostMethod method(options_);
    for (const std::string& path : options_.targets) {
        if (options_.chain)
            NUVHostCertReader::readAll(path, chain_);
        else
            targets_.push_back(NUVHostCertReader::readFirst(path));
    }
    const std::unique_ptr<NUVASNCertificateContainer> extra = readExtra();

    NUVHostPlugin plugin(options_.library);
    bool passed = false;
    if (options_.chain) {
        std::unique_ptr<NUVValidator> validator = makeValidator(plugin.factory(), method.method());
        passed = report(out, "", validator->validateCertificateChain(chain_), *validator);
    } else {
        passed = validateTargets(plugin.factory(), method.method(), extra.get(), out);
    }
    return passed ? 0 : 1;
}

void NUVHostVerifyCommand::configureHost() const {
    if (!options_.trace.empty() &&
        !NUVDefaultTrace::instance().configure(options_.trace.c_str(), kEverything, kEverything))
        throw NUVHostError(options_.trace + ": cannot open the trace file", false);
    if (options_.fixedTime) NUVSysClock::setFixedTime(*options_.fixedTime);
}

// The cast makes no check at run time: the factory has to return a NUVValidator. A NUVException is
// turned into a NUVHostError that carries its number and text.
std::unique_ptr<NUVValidator> NUVHostVerifyCommand::makeValidator(NUVLibraryFunction factory,
                                                                  NUVVALMethod::OBJECT& method) {
    try {
        return std::unique_ptr<NUVValidator>(static_cast<NUVValidator*>(factory(&method)));
    } catch (const NUVException& e) {
        throw NUVHostError("the plug-in made no validator: error " + std::to_string(e.getError()) + ": " +
                               e.getMessage().str(),
                           false);
    }
}

bool NUVHostVerifyCommand::validateTargets(NUVLibraryFunction factory, NUVVALMethod::OBJECT& method,
                                           NUVASNCertificateContainer* extra, std::ostream& out) const {
    bool passed = true;
    for (size_t i = 0; i < targets_.size(); ++i) {
        // Several targets: each line says which one it is about.
        const std::string prefix = targets_.size() > 1 ? options_.targets[i] + ": " : "";
        // The validator's code lives in the plug-in: it goes before the plug-in does.
        const std::unique_ptr<NUVValidator> validator = makeValidator(factory, method);
        passed = validateTarget(*validator, *targets_[i], extra, prefix, out) && passed;
    }
    return passed;
}

bool NUVHostVerifyCommand::validateTarget(NUVValidator& validator, const NUVASNx509Certificate& target,
                                          NUVASNCertificateContainer* extra, const std::string& prefix,
                                          std::ostream& out) const {
    if (options_.build) return buildChain(validator, target, extra, prefix, out);
    return report(out, prefix, validator.validateCertificate(target, extra), validator);
}

bool NUVHostVerifyCommand::buildChain(NUVValidator& validator, const NUVASNx509Certificate& target,
                                      NUVASNCertificateContainer* extra, const std::string& prefix,
                                      std::ostream& out) const {
    const NUVChainResult result = validator.buildCertificateChain(target, extra);
    const std::unique_ptr<NUVASNCertificateContainer> chain(result.chain);
    for (unsigned int i = 0; chain && i < chain->size(); ++i)
        out << prefix << NUVASNUtility::getRFC2253String(chain->at(i)->subject()) << '\n';
    return report(out, prefix, result.status, validator);
}

std::unique_ptr<NUVASNCertificateContainer> NUVHostVerifyCommand::readExtra() const {
    if (options_.extra.empty()) return nullptr;
    // The null returned above tells the validator calls that there are no extra certificates; the
    // container made here owns what is read into it.
    auto extra = std::make_unique<NUVASNCertificateContainer>(NUV_OWNING);
    for (const std::string& path : options_.extra) NUVHostCertReader::readAll(path, *extra);
    return extra;
}

bool NUVHostVerifyCommand::report(std::ostream& out, const std::string& prefix, int status,
                                  NUVValidator& validator) const {
    out << prefix << "status " << status << ": " << NUVUtility::getErrorString(status) << '\n';
    const NUVVALMethod::OBJECT* method = validator.getMethod();
    const bool undetermined = method != nullptr && method->revocationUndetermined;
    if (undetermined) out << prefix << "revocation undetermined: " << method->revocationUndeterminedInfo << '\n';
    if (method != nullptr && method->lastOcspResult != NUVHostMethod::kNoOcspExchange)
        out << prefix << "last OCSP result " << method->lastOcspResult << ": "
            << NUVUtility::getErrorString(method->lastOcspResult) << '\n';
    return status == 0 && !(undetermined && options_.requireRevocation);
}
