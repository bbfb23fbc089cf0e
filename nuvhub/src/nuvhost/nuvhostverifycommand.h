// `nuvhost verify`: loads the plug-in, has it make a validator for the
// method object the options describe, and reports each status.
#ifndef NUVHOSTVERIFYCOMMAND_H
#define NUVHOSTVERIFYCOMMAND_H

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "nuvhostoptions.h"
#include "nuvlibrarymanager.h"
#include "val/nuvvalidator.h"
#include "x509/nuvasncertificatecontainer.h"
#include "x509/nuvasnx509certificate.h"

class NUVHostVerifyCommand {
public:
    explicit NUVHostVerifyCommand(const NUVHostOptions& options) : options_(options) {}

    // Runs the command, writing the results to `out`; returns the exit
    // status (0: every status 0, 1: any other status, or with
    // --require-revocation a revocation left undetermined). Throws
    // NUVHostError for a file that cannot be read or a plug-in that cannot
    // be used.
    int run(std::ostream& out);

private:
    void configureHost() const;
    // What the plug-in's factory makes of the method object. Each target
    // gets a validator of its own, so that the undetermined revocation
    // record its method object holds is about that target alone.
    static std::unique_ptr<NUVValidator> makeValidator(NUVLibraryFunction factory, NUVVALMethod::OBJECT& method);
    // Validates (or, with --build, builds the chain of) each target; true
    // when every one passes.
    bool validateTargets(NUVLibraryFunction factory, NUVVALMethod::OBJECT& method, NUVASNCertificateContainer* extra,
                         std::ostream& out) const;
    bool validateTarget(NUVValidator& validator, const NUVASNx509Certificate& target,
                        NUVASNCertificateContainer* extra, const std::string& prefix, std::ostream& out) const;
    bool buildChain(NUVValidator& validator, const NUVASNx509Certificate& target, NUVASNCertificateContainer* extra,
                    const std::string& prefix, std::ostream& out) const;
    // The certificates of every --extra file, or null when there are none.
    std::unique_ptr<NUVASNCertificateContainer> readExtra() const;
    // Writes "status N: TEXT" after the prefix, then the undetermined
    // revocation record when the validator's method object holds one, then
    // "last OCSP result N: TEXT" when an OCSP exchange took place; true
    // for status 0 whose revocation, when it must be, was determined.
    bool report(std::ostream& out, const std::string& prefix, int status, NUVValidator& validator) const;

    const NUVHostOptions& options_;
    // Read before the plug-in is loaded: the whole chain (--chain) or the
    // target of each file.
    NUVASNCertificateContainer chain_{NUV_OWNING};
    std::vector<std::unique_ptr<NUVASNx509Certificate>> targets_;
};

#endif
