/*
 * Runs the name operations on values that are already decoded and reports through
 * FuzzCodec::require when a comparison contradicts itself. The list overload hands its elements to
 * the general-name overload, which passes a directory name on to the distinguished-name overload
 * for its text forms.
 */
#include "fuzznames.h"

#include "fuzzcodec.h"
#include "nuvasnutility.h"
#include "x509/nuvasngeneralname.h"
#include "x509/nuvasnx500name.h"

void FuzzNames::exercise(const NUVASNx500Name& name) {
    const int flagSets[] = {NUVASNUtility::RFC2253_DEFAULT, NUVASNUtility::RFC2253_ESCAPE, NUVASNUtility::RFC2253_NAMES,
                            0};
    // Two directions by four flag sets make eight conversions, each in its own tolerate call.
    for (bool reverse : {false, true})
        for (int flags : flagSets) FuzzCodec::tolerate([&] { NUVASNUtility::getRFC2253String(name, reverse, flags); });
    FuzzCodec::require(NUVASNx500Name::compare(name, name) == 0, "a name is the same name as itself");
}

void FuzzNames::exercise(const NUVASNGeneralName& name) {
    FuzzCodec::require(NUVASNGeneralName::compare(name, name) == 0, "a general name equals itself");
    if (name.selected() == NUVASNGeneralName::DIRECTORY_NAME) exercise(name.directoryName.inner);
}

void FuzzNames::exercise(const NUVASNSequenceOf<NUVASNGeneralName>& names) {
    for (unsigned int i = 0; i < names.size(); ++i) {
        exercise(*names.at(i));
        if (i > 0) {
            // The order is consistent: a before b exactly when b after a.
            int forward = NUVASNGeneralName::compare(*names.at(i - 1), *names.at(i));
            int backward = NUVASNGeneralName::compare(*names.at(i), *names.at(i - 1));
            // A positive forward is covered too: backward must then be neither positive nor zero,
            // hence negative.
            FuzzCodec::require((forward < 0) == (backward > 0) && (forward == 0) == (backward == 0),
                               "general names are ordered consistently");
        }
    }
}
