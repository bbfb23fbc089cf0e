// The chain that the validation targets put a fuzzed certificate into: a
// trust anchor, an intermediate CA and an end entity. The anchor and the
// intermediate carry the names of the PKITS "Trust Anchor" and "Good CA",
// so that PKITS certificates chain to them by name. The keys are fixed, so
// that seeds made for them keep verifying from one run to the next, and
// the host clock is fixed inside every certificate's validity.
#ifndef FUZZCHAIN_H
#define FUZZCHAIN_H

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>

#include "nuvvalmethod.h"
#include "support/certbuilder.h"
#include "val/nuvmemorydatasource.h"

class NUVASNx509Certificate;
class NUVNativeValidator;

class FuzzChain {
public:
    // Positions in the chain, trust anchor first.
    enum Position : size_t { Anchor = 1, Intermediate = 2, Leaf = 3 };
    // validateCertificateChain over the three certificates, or
    // validateCertificate (path building) of the end entity, with the
    // fixed intermediate in a certificate store and a fuzzed one among the
    // caller's extra certificates.
    enum class Entry { Chain, Path };

    // 2025-06-01T00:00:00Z.
    static constexpr time_t kValidationTime = 1748736000;

    // Made on first use, which also fixes the host clock.
    static FuzzChain& instance();

    static const TestKey& key(Position position);
    static TestName name(Position position);
    // The builder of the fixed certificate at a position, before signing
    // (by the key of the position above, the anchor by its own).
    static CertBuilder builder(Position position);
    static TestDer::Bytes sign(const CertBuilder& builder, Position position);

    // Validates, through `entry`, the chain with the bytes at `position`
    // under the X.509 and the PKIX validator: once as given, and once with
    // the signed part signed anew by the key above it, so that the checks
    // after the signature see every input, not only those whose signature
    // still holds.
    void validate(Entry entry, Position position, const uint8_t* data, size_t size);

    ~FuzzChain();
    FuzzChain(const FuzzChain&) = delete;
    FuzzChain& operator=(const FuzzChain&) = delete;

private:
    FuzzChain();
    void validateChain(Position position, NUVASNx509Certificate& certificate);
    void buildPath(Position position, NUVASNx509Certificate& certificate);

    NUVMemoryDataSource trustPoints_;
    NUVMemoryDataSource certificates_;
    NUVVALMethod::X509 x509_;
    NUVVALMethod::PKIX pkix_;
    std::unique_ptr<NUVNativeValidator> validators_[2];
    std::unique_ptr<NUVASNx509Certificate> fixed_[3];
};

#endif
