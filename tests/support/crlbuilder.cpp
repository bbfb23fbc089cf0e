#include "support/crlbuilder.h"

#include <stdexcept>

CrlBuilder::CrlBuilder() {
    thisUpdate(kDefaultStart);
    nextUpdate(kDefaultEnd);
}

CrlBuilder& CrlBuilder::version(int version) {
    version_ = version;
    return *this;
}

CrlBuilder& CrlBuilder::issuer(const TestName& name) {
    issuer_ = name;
    return *this;
}

CrlBuilder& CrlBuilder::thisUpdate(time_t when, TimeForm form) {
    thisUpdate_ = TestDer::time(when, form);
    return *this;
}

CrlBuilder& CrlBuilder::nextUpdate(std::optional<time_t> when, TimeForm form) {
    // Empty bytes add nothing to the final SEQUENCE, which is how the constructor's default is
    // removed again.
    nextUpdate_ = when ? TestDer::time(*when, form) : Bytes{};
    return *this;
}

CrlBuilder& CrlBuilder::revoke(long serial, time_t when, std::optional<long> reason) {
    return addEntry(TestDer::integer(serial), when, reason);
}

CrlBuilder& CrlBuilder::revoke(const Bytes& serialContents, time_t when, std::optional<long> reason) {
    return addEntry(TestDer::tlv(TestDer::Integer, serialContents), when, reason);
}

CrlBuilder& CrlBuilder::addEntry(Bytes serial, time_t when, std::optional<long> reason) {
    entries_.push_back({std::move(serial), TestDer::time(when, TimeForm::Auto), {}});
    // The entry must already be in the list, because entryExtension attaches to the last one.
    // Reason 1 becomes the ENUMERATED 0A 01 01.
    if (reason) entryExtension(SN_crl_reason, false, TestDer::enumerated(*reason));
    return *this;
}

CrlBuilder& CrlBuilder::entryExtension(const std::string& oid, bool critical, Bytes der) {
    // back() on an empty vector is undefined, so a wrong call order is reported as an exception.
    if (entries_.empty()) throw std::logic_error("entryExtension before any revoke");
    entries_.back().extensions.add(oid, critical, std::move(der));
    return *this;
}

CrlBuilder& CrlBuilder::crlNumber(long number) { return rawExtension(SN_crl_number, false, TestDer::integer(number)); }

CrlBuilder& CrlBuilder::issuingDistributionPoint(const IssuingDistributionPoint& idp, bool critical) {
    const auto flag = [](int number) { return TestDer::tlv(TestDer::context(number, false), {0xFF}); };
    std::vector<Bytes> fields;
    if (!idp.fullName.empty())
        fields.push_back(TestDer::tlv(TestDer::context(0, true), TestGeneralName::fullName(idp.fullName)));
    if (idp.onlyUsers) fields.push_back(flag(1));
    if (idp.onlyAuthorities) fields.push_back(flag(2));
    if (idp.onlySomeReasons) fields.push_back(TestDer::namedBits(*idp.onlySomeReasons, TestDer::context(3, false)));
    if (idp.indirect) fields.push_back(flag(4));
    if (idp.onlyAttributes) fields.push_back(flag(5));
    return rawExtension(SN_issuing_distribution_point, critical, TestDer::sequence(fields));
}

CrlBuilder& CrlBuilder::deltaCrlIndicator(long baseNumber) {
    return rawExtension(SN_delta_crl, true, TestDer::integer(baseNumber));
}

CrlBuilder::Bytes CrlBuilder::toBeSigned(const Bytes& algorithm, const TestKey& issuerKey) const {
    // A CRL has no subject key, so extension functions get empty bytes in its place; the issuer
    // key is the real one.
    const Bytes noSubjectKey;
    const TestExtensions::Keys keys{noSubjectKey, issuerKey};
    std::vector<Bytes> fields;
    // Unlike in a certificate, the version is a bare INTEGER without a context tag: version 2 is
    // written as 02 01 01.
    if (version_ != 1) fields.push_back(TestDer::integer(version_ - 1));
    fields.insert(fields.end(), {algorithm, issuer_.der(), thisUpdate_, nextUpdate_});
    // Without entries the whole list is left out, as an empty SEQUENCE would be a different
    // encoding.
    if (!entries_.empty()) {
        std::vector<Bytes> entries;
        for (const Entry& entry : entries_) {
            std::vector<Bytes> entryFields{entry.serial, entry.revocationDate};
            // Entry extensions follow the date directly, while those of the CRL are wrapped in an
            // explicit [0] below.
            if (!entry.extensions.empty()) entryFields.push_back(entry.extensions.der(keys));
            entries.push_back(TestDer::sequence(entryFields));
        }
        fields.push_back(TestDer::sequence(entries));
    }
    if (!extensions_.empty()) fields.push_back(TestDer::tlv(TestDer::context(0, true), extensions_.der(keys)));
    return TestDer::sequence(fields);
}
