// The extensions of a certificate, a CRL or a CRL entry, encoded in the order
// they were added. Nothing is merged or checked, so a test can add the same
// extension twice. A value may wait until signing for the keys it is derived
// from (the key identifiers).
#ifndef TESTEXTENSIONS_H
#define TESTEXTENSIONS_H

#include <functional>
#include <string>
#include <vector>

#include "support/testder.h"

class TestKey;

class TestExtensions {
public:
    using Bytes = TestDer::Bytes;

    // The keys known at signing; subjectPublicKeyInfo is empty for a CRL.
    struct Keys {
        const Bytes& subjectPublicKeyInfo;
        const TestKey& issuerKey;
    };
    using Value = std::function<Bytes(const Keys&)>;

    void add(const std::string& oid, bool critical, Bytes value);
    void add(const std::string& oid, bool critical, Value value);
    bool empty() const { return entries_.empty(); }
    // The Extensions sequence.
    Bytes der(const Keys& keys) const;

    // The value of an authorityKeyIdentifier holding only a key identifier.
    static Bytes authorityKeyIdentifier(const Bytes& keyId);

private:
    struct Entry {
        std::string oid;
        bool critical;
        Value value;
    };
    std::vector<Entry> entries_;
};

#endif
