// Certificate ::= SEQUENCE {
//     tbsCertificate     TBSCertificate,
//     signatureAlgorithm AlgorithmIdentifier,
//     signatureValue     BIT STRING }
//
// A certificate either holds its members itself or reads them from a
// certificate that nobody changes any more: one kept by the cache of recent
// decodes, or the one empty certificate. Copies of a decoded certificate
// are then a reference instead of a copy of every member; a copy takes
// members of its own only when they are to be changed (edit_fields()), a
// decode or an emptying gives it fresh ones.
#ifndef NUVASNX509CERTIFICATE_H
#define NUVASNX509CERTIFICATE_H

#include <memory>

#include "x509/nuvasntbscertificate.h"

// Final: the members live apart from the certificate, so a derived class
// could not add members of its own in order after them.
class NUVASNx509Certificate final : public NUVASNSequence {
public:
    struct Fields {
        explicit Fields(NUVASNSecurityType security);
        NUVASNTBSCertificate tbsCertificate;
        NUVASNAlgorithmID signatureAlgorithm;
        NUVASNBitString signature;
    };

    explicit NUVASNx509Certificate(NUVASNSecurityType security);
    const char* getRTTI() const override { return "NUVASNx509Certificate"; }

    // The members, to read. A reference stays valid until the certificate
    // is given another value (decoded, copied into, emptied) or destroyed.
    const Fields& fields() const { return *fields_; }
    // The members, to change: a certificate that reads another's members
    // takes a copy of its own first.
    Fields& edit_fields();

    // Gives this certificate the value of `donor`, exactly as copy_value
    // would. `donor` must never change again: this certificate reads its
    // members until it takes its own. One that holds its own members
    // already copies them instead.
    int share_value(std::shared_ptr<const NUVASNx509Certificate> donor);

    // 0 for v1 (also when the field is left out), 1 for v2, 2 for v3; other
    // values as decoded, -1 when the value does not fit.
    int get_version() const;
    const NUVASNInteger& serial() const;
    const NUVASNx500Name& issuer() const;
    const NUVASNx500Name& subject() const;
    bool extensions_present() const;
    // The extensions field, or null when the certificate has none.
    const NUVASNx509Extensions* extensions() const;
    // The signed part as received (what the signature covers); for a
    // certificate built here, its DER. Valid until the certificate changes.
    NUVASNCBuffer tbs_encoding() const;

    // While the members are read from another certificate, these answer
    // for that certificate's members.
    int encode_value(NUVASNBuffer& out) const override;
    bool is_present() const override;
    bool is_valid() const override;
    void display(std::ostream& out) const override;
    // Drops the cached encodings of the members too: a certificate that
    // reads another's members takes a copy of its own first.
    void invalidate_encoding() override;
    // Emptying and decoding give the certificate fresh members of its own.
    int emptyi() override;
    int decode_value(NUVASNCBuffer& cursor, unsigned int length) override;
    int copy_from(const NUVASNObject& from) override;

protected:
    int copy_members(const NUVASNComposite& from) override;

private:
    struct OwnTag {};
    NUVASNx509Certificate(NUVASNSecurityType security, OwnTag);

    // The certificate every new one reads its empty members from.
    static const NUVASNx509Certificate& emptyCertificate();

    bool owns_fields() const { return own_ != nullptr; }
    // Makes fresh, empty members of its own the registered ones.
    void take_fresh_fields();
    // Takes the value of `from` (which holds its own members, or reads
    // another's) by reading the same members from here on, keeping `keep`
    // alive while it does.
    void read_value_of(const NUVASNx509Certificate& from, std::shared_ptr<const NUVASNx509Certificate> keep);

    // The members read: `own_`'s, or those of `source_`.
    const Fields* fields_;
    // The certificate whose members are read when `own_` is null.
    const NUVASNx509Certificate* source_;
    // Keeps `source_` alive. Also kept once the certificate has members of
    // its own, so that references to members read before stay valid.
    std::shared_ptr<const NUVASNx509Certificate> donor_;
    std::unique_ptr<Fields> own_;
};

#endif
