// One GeneralName for alternative names and name constraints.
#ifndef TESTGENERALNAME_H
#define TESTGENERALNAME_H

#include <string>
#include <vector>

#include "support/testder.h"
#include "support/testname.h"

class TestGeneralName {
public:
    using Bytes = TestDer::Bytes;

    static TestGeneralName email(const std::string& address);
    static TestGeneralName dns(const std::string& host);
    static TestGeneralName uri(const std::string& uri);
    // 4 or 16 bytes for an address; 8 or 32 (address and mask) in a constraint.
    static TestGeneralName ip(const Bytes& bytes);
    static TestGeneralName dirName(const TestName& name);
    // An otherName of the type (dotted) whose value, under [0] EXPLICIT, is
    // the element `value`.
    static TestGeneralName otherName(const std::string& typeId, const Bytes& value);
    // An SmtpUTF8Mailbox otherName (RFC 9598): the mailbox as a UTF8String.
    static TestGeneralName smtpUtf8Mailbox(const std::string& mailbox);

    Bytes der() const;
    // The GeneralNames sequence of a list of names.
    static Bytes names(const std::vector<TestGeneralName>& list);
    // The fullName alternative of a DistributionPointName: [0] IMPLICIT GeneralNames.
    static Bytes fullName(const std::vector<TestGeneralName>& list);

private:
    TestGeneralName(int type, Bytes value, TestName name = {}, std::string typeId = {});

    int type_;
    Bytes value_;
    TestName name_;
    std::string typeId_;
};

#endif
