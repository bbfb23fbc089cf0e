#include "support/testgeneralname.h"

#include <openssl/x509v3.h>

namespace {

TestDer::Bytes bytesOf(const std::string& text) { return TestDer::Bytes(text.begin(), text.end()); }

}

TestGeneralName::TestGeneralName(int type, Bytes value, TestName name, std::string typeId)
    : type_(type), value_(std::move(value)), name_(std::move(name)), typeId_(std::move(typeId)) {}

TestGeneralName TestGeneralName::email(const std::string& address) { return {GEN_EMAIL, bytesOf(address)}; }

TestGeneralName TestGeneralName::dns(const std::string& host) { return {GEN_DNS, bytesOf(host)}; }

TestGeneralName TestGeneralName::uri(const std::string& uri) { return {GEN_URI, bytesOf(uri)}; }

TestGeneralName TestGeneralName::ip(const Bytes& bytes) { return {GEN_IPADD, bytes}; }

TestGeneralName TestGeneralName::dirName(const TestName& name) { return {GEN_DIRNAME, {}, name}; }

TestGeneralName TestGeneralName::otherName(const std::string& typeId, const Bytes& value) {
    return {GEN_OTHERNAME, value, {}, typeId};
}

TestGeneralName TestGeneralName::smtpUtf8Mailbox(const std::string& mailbox) {
    return otherName("1.3.6.1.5.5.7.8.9", TestDer::text(V_ASN1_UTF8STRING, mailbox));
}

TestGeneralName::Bytes TestGeneralName::der() const {
    OsslPtr<GENERAL_NAME, GENERAL_NAME_free> name(GENERAL_NAME_new());
    TestDer::check(name != nullptr, "GeneralName");
    if (type_ == GEN_DIRNAME) {
        GENERAL_NAME_set0_value(name.get(), type_, name_.x509().release());
    } else if (type_ == GEN_OTHERNAME) {
        OsslPtr<ASN1_OBJECT, ASN1_OBJECT_free> typeId(OBJ_txt2obj(typeId_.c_str(), 1));
        const unsigned char* cursor = value_.data();
        OsslPtr<ASN1_TYPE, ASN1_TYPE_free> value(d2i_ASN1_TYPE(nullptr, &cursor, static_cast<long>(value_.size())));
        TestDer::check(typeId && value && GENERAL_NAME_set0_othername(name.get(), typeId.get(), value.get()) == 1,
                       "otherName");
        typeId.release();
        value.release();
    } else {
        OsslPtr<ASN1_STRING, ASN1_STRING_free> value(
            ASN1_STRING_type_new(type_ == GEN_IPADD ? V_ASN1_OCTET_STRING : V_ASN1_IA5STRING));
        TestDer::check(value && ASN1_STRING_set(value.get(), value_.data(), static_cast<int>(value_.size())) == 1,
                       "GeneralName");
        GENERAL_NAME_set0_value(name.get(), type_, value.release());
    }
    return TestDer::encode(i2d_GENERAL_NAME, name.get());
}

TestGeneralName::Bytes TestGeneralName::names(const std::vector<TestGeneralName>& list) {
    std::vector<Bytes> parts;
    for (const TestGeneralName& name : list) parts.push_back(name.der());
    return TestDer::sequence(parts);
}

TestGeneralName::Bytes TestGeneralName::fullName(const std::vector<TestGeneralName>& list) {
    Bytes encoded = names(list);
    encoded.at(0) = TestDer::context(0, true);
    return encoded;
}
