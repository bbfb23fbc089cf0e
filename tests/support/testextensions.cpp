/*
 * Keeps each extension as a function from the signing keys to its value bytes and calls it only
 * when the sequence is encoded. Fixed bytes are wrapped in a function that ignores the keys, so
 * encoding follows one path for both.
 */
#include "support/testextensions.h"

void TestExtensions::add(const std::string& oid, bool critical, Bytes value) {
    add(oid, critical, [value = std::move(value)](const Keys&) { return value; });
}

void TestExtensions::add(const std::string& oid, bool critical, Value value) {
    entries_.push_back({oid, critical, std::move(value)});
}

TestExtensions::Bytes TestExtensions::der(const Keys& keys) const {
    std::vector<Bytes> extensions;
    for (const Entry& entry : entries_) {
        std::vector<Bytes> fields{TestDer::oid(entry.oid)};
        // critical is DEFAULT FALSE, so only TRUE is written.
        if (entry.critical) fields.push_back(TestDer::tlv(TestDer::Boolean, {0xFF}));
        fields.push_back(TestDer::tlv(TestDer::OctetString, entry.value(keys)));
        extensions.push_back(TestDer::sequence(fields));
    }
    return TestDer::sequence(extensions);
}

TestExtensions::Bytes TestExtensions::authorityKeyIdentifier(const Bytes& keyId) {
    // The identifier sits under primitive tag [0], so a four-byte identifier gives 30 06 80 04 and
    // then its bytes.
    return TestDer::sequence({TestDer::tlv(TestDer::context(0, false), keyId)});
}
