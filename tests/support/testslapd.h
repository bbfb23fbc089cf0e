// A throw-away OpenLDAP server for tests: its own configuration and mdb
// databases in a temporary folder, listening on 127.0.0.1 on a free port,
// loaded through ldapmodify, and stopped by its own process id.
//
//   TestSlapd slapd;
//   if (!slapd.running()) GTEST_SKIP() << slapd.failure();
//   slapd.add({{"CN", "CA"}, {"O", "Test"}}, {{"cACertificate;binary", {caDer}}});
//   NUVLdapDataSource source(slapd.url());
//
// Every entry is a locality with the extensibleObject, pkiCA and pkiUser
// classes, so that any name under a suffix can be given any of the PKI
// attributes. Entries under ou=Private below the first suffix are hidden
// from anonymous clients (bound ones read them).
#ifndef TESTSLAPD_H
#define TESTSLAPD_H

#include <sys/types.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "support/tempdir.h"
#include "support/testname.h"

class TestSlapd {
public:
    struct Attribute {
        // The attribute description, e.g. "certificateRevocationList;binary".
        std::string type;
        std::vector<TestDer::Bytes> values;
    };
    struct Entry {
        // The DER of the entry's Name; its DN is OpenSSL's RFC 2253 text of it.
        TestDer::Bytes name;
        std::vector<Attribute> attributes;
    };

    // One database per suffix (DNs in RFC 4514 text). Starts the server;
    // running() says whether it did, failure() why not.
    explicit TestSlapd(const std::vector<std::string>& suffixes = {"o=Test"});
    ~TestSlapd();
    TestSlapd(const TestSlapd&) = delete;
    TestSlapd& operator=(const TestSlapd&) = delete;

    bool running() const { return pid_ > 0; }
    const std::string& failure() const { return failure_; }
    // ldap://127.0.0.1:PORT
    std::string url() const;
    // The manager of the first database, who may bind and read everything.
    std::string managerDN() const;
    static const char* managerPassword() { return "manager-secret"; }

    // Adds each entry (with every missing entry above it, up to its
    // suffix), or its attributes to the entry when it is there already.
    // Throws std::runtime_error with the tool's output when it fails.
    void add(const std::vector<Entry>& entries);
    void add(const TestName& name, const std::vector<Attribute>& attributes) { add({{name.der(), attributes}}); }
    // Files each CRL (a DER file) under the entry named by its issuer, as a
    // certificateRevocationList value; CRLs of one issuer share its entry.
    // Returns the DNs of those entries.
    std::vector<std::string> addCrlsByIssuer(const std::vector<std::filesystem::path>& crlFiles);

    // SIGTERM, then SIGKILL when the server has not gone after a while;
    // reaps it either way. Nothing when it is not running.
    void stop();
    // SIGSTOP and SIGCONT: a server that accepts connections (the kernel
    // does) but answers nothing, and one that answers again.
    void pause();
    void resume();
    // Stops the server and starts it again on the same port with the same
    // databases; false, and not running, when it does not come back.
    bool restart();

    // The RFC 2253 text that OpenSSL gives a DER Name.
    static std::string dnOf(const TestDer::Bytes& nameDer);

private:
    void writeConfig(const std::vector<std::string>& suffixes) const;
    bool start(int port);
    // The add records of the missing entries above and at `dn`, and the
    // modify record of an entry that is there, in LDIF.
    std::string ldifFor(const Entry& entry);
    std::string suffixOf(const std::string& dn) const;
    void runModify(const std::string& ldif);

    TempDir dir_;
    std::vector<std::string> suffixes_;
    int port_ = 0;
    pid_t pid_ = -1;
    bool paused_ = false;
    std::string failure_;
    // Lower-case DNs of the entries added so far.
    std::set<std::string> entries_;
};

#endif
