// The name-constraint checks of a certificate under the PKIX rules: its
// names tested against the chain's permitted and excluded subtrees, a CA's
// NameConstraints folded into them, and the subtrees the library accepts.
// The certificate check object passes what it has read of the certificate.
#ifndef NUVNAMECONSTRAINTS_H
#define NUVNAMECONSTRAINTS_H

#include <functional>
#include <memory>
#include <vector>

#include "nuvnamestate.h"

class NUVASNXNameConstraints;

class NUVNameConstraints {
public:
    using Subtrees = NUVNameState::Subtrees;
    using GeneralNames = NUVASNSequenceOf<NUVASNGeneralName>;
    using SubtreeCheck = std::function<int(const Subtrees&)>;

    // 0, 575049 (a name not permitted) or 575050 (a name excluded). Tests
    // the subject, when it has an RDN, as a directoryName and, without a
    // SubjectAltName, every emailAddress of it as an rfc822Name;
    // then every name of the SubjectAltName (null when absent).
    static int enforceNameConstraints(const NUVASNx500Name& subject, const GeneralNames* subjectAltName,
                                      const NUVNameState& permitted, const NUVNameState& excluded);
    // Folds a NameConstraints value (null when absent) into the states:
    // 575052 when it is not critical; otherwise each present list must pass
    // `check` (the certificate's own subtree check), and then the permitted
    // subtrees narrow `permitted` and the excluded ones widen `excluded`.
    static int updateNameConstraintsState(const NUVASNXNameConstraints* nameConstraints, bool critical,
                                          NUVNameState& permitted, NUVNameState& excluded, const SubtreeCheck& check);
    // 575053 for a minimum other than 0, 575054 for a maximum, 575055 for a
    // base of a form without matcher; else 0.
    static int validateGeneralSubtrees(const Subtrees& subtrees);
    // Appends an rfc822Name for every emailAddress attribute of the name, of
    // whatever string type, in the name's order; true when there was one.
    static bool extractEmailAddress(std::vector<std::unique_ptr<NUVASNGeneralName>>& out, const NUVASNx500Name& name);

private:
    static int checkName(const NUVASNGeneralName& name, const NUVNameState& permitted, const NUVNameState& excluded);
    static int checkSubject(const NUVASNx500Name& subject, bool emails, const NUVNameState& permitted,
                            const NUVNameState& excluded);
};

#endif
