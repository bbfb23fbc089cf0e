// Builds a signed X.509 CRL as DER.
//
//   auto der = CrlBuilder().issuer({{"CN", "Root"}}).revoke(7, when, 1)
//                  .crlNumber(1).authorityKeyId().sign(rootKey);
//
// Defaults: version 2, thisUpdate at the default start and nextUpdate at the
// default end, no entries and no extensions.
#ifndef CRLBUILDER_H
#define CRLBUILDER_H

#include <optional>
#include <string>
#include <vector>

#include "support/signedbuilder.h"
#include "support/testgeneralname.h"
#include "support/testname.h"

class CrlBuilder : public SignedBuilder<CrlBuilder> {
public:
    // The fields of an IssuingDistributionPoint; an empty full name leaves
    // the distributionPoint out, and the flags are written only when set.
    struct IssuingDistributionPoint {
        std::vector<TestGeneralName> fullName = {};
        bool onlyUsers = false;
        bool onlyAuthorities = false;
        // A mask of ReasonFlags bits (1 << n for bit n).
        std::optional<unsigned> onlySomeReasons = {};
        bool indirect = false;
        bool onlyAttributes = false;
    };

    // ReasonFlags bits and CRLReason codes.
    enum Reason : unsigned { KeyCompromise = 1, CACompromise = 2, CertificateHold = 6, RemoveFromCRL = 8 };

    CrlBuilder();

    // 1 leaves the version field out; n > 1 writes n - 1.
    CrlBuilder& version(int version);
    CrlBuilder& issuer(const TestName& name);
    CrlBuilder& thisUpdate(time_t when, TimeForm form = TimeForm::Auto);
    // No value leaves nextUpdate out.
    CrlBuilder& nextUpdate(std::optional<time_t> when, TimeForm form = TimeForm::Auto);
    // A revoked entry, with a reasonCode entry extension when a reason is given.
    CrlBuilder& revoke(long serial, time_t when, std::optional<long> reason = {});
    // The serial as the INTEGER's contents octets, exactly as given.
    CrlBuilder& revoke(const Bytes& serialContents, time_t when, std::optional<long> reason = {});
    // Adds an extension to the most recently added entry.
    CrlBuilder& entryExtension(const std::string& oid, bool critical, Bytes der);
    CrlBuilder& crlNumber(long number);
    CrlBuilder& issuingDistributionPoint(const IssuingDistributionPoint& idp, bool critical = true);
    // Makes the CRL a delta CRL of the complete CRL numbered `baseNumber`.
    CrlBuilder& deltaCrlIndicator(long baseNumber);

private:
    friend class SignedBuilder<CrlBuilder>;
    Bytes toBeSigned(const Bytes& algorithm, const TestKey& issuerKey) const;
    CrlBuilder& addEntry(Bytes serial, time_t when, std::optional<long> reason);

    struct Entry {
        Bytes serial;
        Bytes revocationDate;
        TestExtensions extensions;
    };

    int version_ = 2;
    TestName issuer_;
    Bytes thisUpdate_;
    Bytes nextUpdate_;
    std::vector<Entry> entries_;
};

#endif
