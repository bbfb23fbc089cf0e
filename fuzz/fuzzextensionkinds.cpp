#include "fuzzextensionkinds.h"

#include "fuzzcodec.h"
#include "fuzznames.h"
#include "x509/nuvasnaccessdescription.h"
#include "x509/nuvasndistributionpoint.h"
#include "x509/nuvasnoid.h"
#include "x509/nuvasnpolicyinformation.h"
#include "x509/nuvasnpolicymapping.h"
#include "x509/nuvasnxauthoritykeyid.h"
#include "x509/nuvasnxbasicconstraints.h"
#include "x509/nuvasnxinhibitanypolicy.h"
#include "x509/nuvasnxissuingdistributionpoint.h"
#include "x509/nuvasnxkeyusage.h"
#include "x509/nuvasnxnameconstraints.h"
#include "x509/nuvasnxpolicyconstraints.h"
#include "x509/nuvasnxprivatekeyusageperiod.h"

namespace {

using GeneralNames = NUVASNSequenceOf<NUVASNGeneralName>;

template <class T>
std::unique_ptr<NUVASNObject> make() {
    return std::make_unique<T>(0);
}

template <std::size_t N>
std::vector<unsigned long> arcs(const unsigned long (&oid)[N]) {
    return std::vector<unsigned long>(oid, oid + N);
}

void exerciseDistributionPointName(const NUVASNDistributionPointName& name) {
    if (name.selected() == NUVASNDistributionPointName::FULL_NAME) FuzzNames::exercise(name.fullName);
}

void exerciseAuthorityKeyID(const NUVASNObject& value) {
    FuzzNames::exercise(static_cast<const NUVASNXAuthorityKeyID&>(value).authorityCertIssuer);
}

void exerciseGeneralNames(const NUVASNObject& value) { FuzzNames::exercise(static_cast<const GeneralNames&>(value)); }

void exerciseDistributionPoints(const NUVASNObject& value) {
    const auto& points = static_cast<const NUVASNSequenceOf<NUVASNDistributionPoint>&>(value);
    for (unsigned int i = 0; i < points.size(); ++i) {
        exerciseDistributionPointName(points.at(i)->distributionPoint.inner);
        FuzzNames::exercise(points.at(i)->cRLIssuer);
    }
}

void exerciseIssuingDistributionPoint(const NUVASNObject& value) {
    exerciseDistributionPointName(static_cast<const NUVASNXIssuingDistributionPoint&>(value).distributionPoint.inner);
}

void exerciseNameConstraints(const NUVASNObject& value) {
    const auto& constraints = static_cast<const NUVASNXNameConstraints&>(value);
    for (const auto* subtrees : {&constraints.permittedSubtrees, &constraints.excludedSubtrees})
        for (unsigned int i = 0; i < subtrees->size(); ++i) FuzzNames::exercise(subtrees->at(i)->base);
}

void exerciseAccessDescriptions(const NUVASNObject& value) {
    const auto& descriptions = static_cast<const NUVASNSequenceOf<NUVASNAccessDescription>&>(value);
    for (unsigned int i = 0; i < descriptions.size(); ++i) FuzzNames::exercise(descriptions.at(i)->accessLocation);
}

}  // namespace

const std::vector<FuzzExtensionKinds::Kind>& FuzzExtensionKinds::all() {
    using O = NUVASNOID;
    static const std::vector<Kind> kinds = {
        {"AuthorityKeyID",
         {arcs(O::VALUE_AuthorityKeyIdentifier)},
         make<NUVASNXAuthorityKeyID>,
         exerciseAuthorityKeyID},
        {"KeyUsage", {arcs(O::VALUE_KeyUsage)}, make<NUVASNXKeyUsage>, nullptr},
        {"BasicConstraints", {arcs(O::VALUE_BasicConstraints)}, make<NUVASNXBasicConstraints>, nullptr},
        {"PrivateKeyUsagePeriod", {arcs(O::VALUE_PrivateKeyUsagePeriod)}, make<NUVASNXPrivateKeyUsagePeriod>, nullptr},
        {"GeneralNames",
         {arcs(O::VALUE_SubjectAltName), arcs(O::VALUE_IssuerAltName), arcs(O::VALUE_CertificateIssuer)},
         make<GeneralNames>,
         exerciseGeneralNames},
        {"CRLDistributionPoints",
         {arcs(O::VALUE_CRLDistributionPoints)},
         make<NUVASNSequenceOf<NUVASNDistributionPoint>>,
         exerciseDistributionPoints},
        {"ExtendedKeyUsage", {arcs(O::VALUE_ExtendedKeyUsage)}, make<NUVASNSequenceOf<NUVASNObjectID>>, nullptr},
        {"IssuingDistributionPoint",
         {arcs(O::VALUE_IssuingDistributionPoint)},
         make<NUVASNXIssuingDistributionPoint>,
         exerciseIssuingDistributionPoint},
        {"CertificatePolicies",
         {arcs(O::VALUE_CertificatePolicies)},
         make<NUVASNSequenceOf<NUVASNPolicyInformation>>,
         nullptr},
        {"PolicyMappings", {arcs(O::VALUE_PolicyMappings)}, make<NUVASNSequenceOf<NUVASNPolicyMapping>>, nullptr},
        {"NameConstraints", {arcs(O::VALUE_NameConstraints)}, make<NUVASNXNameConstraints>, exerciseNameConstraints},
        {"PolicyConstraints", {arcs(O::VALUE_PolicyConstraints)}, make<NUVASNXPolicyConstraints>, nullptr},
        {"InhibitAnyPolicy", {arcs(O::VALUE_inhibitAnyPolicy)}, make<NUVASNXinhibitAnyPolicy>, nullptr},
        {"AuthorityInfoAccess",
         {arcs(O::VALUE_AuthorityInfoAccess)},
         make<NUVASNSequenceOf<NUVASNAccessDescription>>,
         exerciseAccessDescriptions},
    };
    return kinds;
}

const FuzzExtensionKinds::Kind* FuzzExtensionKinds::find(const NUVASNObjectID& oid) {
    for (const Kind& kind : all())
        for (const std::vector<unsigned long>& arcs : kind.oids)
            if (oid.is_equal(arcs.data(), static_cast<unsigned int>(arcs.size()))) return &kind;
    return nullptr;
}

void FuzzExtensionKinds::decode(const Kind& kind, const uint8_t* data, size_t size) {
    std::unique_ptr<NUVASNObject> value = kind.make();
    if (!FuzzCodec::decode(data, size, *value)) return;
    FuzzCodec::exercise(*value);
    if (kind.exercise != nullptr) kind.exercise(*value);
}
