#include "support/testslapd.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <thread>

#include <openssl/bio.h>
#include <openssl/evp.h>

#include "support/pkitsdata.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char kSlapd[] = "/usr/sbin/slapd";
const char kLdapModify[] = "/usr/bin/ldapmodify";
const char kSchemaDir[] = "/etc/ldap/schema";
const char kModuleDir[] = "/usr/lib/ldap";
// How long the server may take to start and to stop, and a tool to run.
constexpr auto kStartLimit = std::chrono::seconds(20);
constexpr auto kStopLimit = std::chrono::seconds(10);
constexpr auto kToolLimit = std::chrono::seconds(30);
constexpr int kStartAttempts = 3;

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string base64(const std::string& bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

std::string base64(const TestDer::Bytes& bytes) { return base64(std::string(bytes.begin(), bytes.end())); }

// A port the kernel just handed out on 127.0.0.1, free again when returned.
int freePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

bool accepts(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

// Starts a program with standard input from /dev/null and both output
// streams into `log`; -1 when it cannot start.
pid_t spawn(const std::vector<std::string>& args, const fs::path& log) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// The wait status of `pid` once waitpid with `options` reports it within
// `limit`, or nothing.
std::optional<int> waitFor(pid_t pid, int options, Clock::duration limit) {
    const Clock::time_point end = Clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG | options);
        if (done == pid) return status;
        if (done < 0 && errno != EINTR) return -1;
        if (Clock::now() >= end) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Reaps `pid` if it ends within `limit`; its wait status, or nothing.
std::optional<int> reap(pid_t pid, Clock::duration limit) { return waitFor(pid, 0, limit); }

// Ends a process of ours that did not end by itself.
void forceEnd(pid_t pid) {
    kill(pid, SIGKILL);
    reap(pid, kStopLimit);
}

// Runs a tool to its end; throws with its output when it fails or hangs.
void runTool(const std::vector<std::string>& args, const fs::path& log) {
    const pid_t pid = spawn(args, log);
    if (pid < 0) throw std::runtime_error("cannot start " + args[0]);
    const std::optional<int> status = reap(pid, kToolLimit);
    if (!status) forceEnd(pid);
    if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0)
        throw std::runtime_error(args[0] + " failed: " + readText(log));
}

std::string dnText(X509_NAME* name) {
    OsslPtr<BIO, BIO_free> bio(BIO_new(BIO_s_mem()));
    TestDer::check(bio && X509_NAME_print_ex(bio.get(), name, 0, XN_FLAG_RFC2253) >= 0, "name text");
    char* text = nullptr;
    const long n = BIO_get_mem_data(bio.get(), &text);
    return std::string(text, static_cast<size_t>(n));
}

OsslPtr<X509_NAME, X509_NAME_free> decodeName(const TestDer::Bytes& der) {
    const unsigned char* p = der.data();
    OsslPtr<X509_NAME, X509_NAME_free> name(d2i_X509_NAME(nullptr, &p, static_cast<long>(der.size())));
    TestDer::check(name != nullptr, "Name");
    return name;
}

// The DNs of the name's first 1, 2, ... RDNs, the most general first.
std::vector<std::string> prefixDNs(const TestDer::Bytes& der) {
    OsslPtr<X509_NAME, X509_NAME_free> name = decodeName(der);
    std::vector<std::string> dns;
    const int count = X509_NAME_entry_count(name.get());
    const int rdns = count == 0 ? 0 : X509_NAME_ENTRY_set(X509_NAME_get_entry(name.get(), count - 1)) + 1;
    for (int r = 1; r <= rdns; ++r) {
        OsslPtr<X509_NAME, X509_NAME_free> prefix(X509_NAME_dup(name.get()));
        for (int i = X509_NAME_entry_count(prefix.get()) - 1; i >= 0; --i)
            if (X509_NAME_ENTRY_set(X509_NAME_get_entry(prefix.get(), i)) >= r)
                X509_NAME_ENTRY_free(X509_NAME_delete_entry(prefix.get(), i));
        dns.push_back(dnText(prefix.get()));
    }
    return dns;
}

std::string addRecord(const std::string& dn, const std::vector<TestSlapd::Attribute>& attributes) {
    std::string ldif = "dn:: " + base64(dn) + "\nchangetype: add\n";
    for (const char* objectClass : {"locality", "extensibleObject", "pkiCA", "pkiUser"})
        ldif += std::string("objectClass: ") + objectClass + "\n";
    for (const TestSlapd::Attribute& attribute : attributes)
        for (const TestDer::Bytes& value : attribute.values) ldif += attribute.type + ":: " + base64(value) + "\n";
    return ldif + "\n";
}

std::string modifyRecord(const std::string& dn, const std::vector<TestSlapd::Attribute>& attributes) {
    std::string ldif = "dn:: " + base64(dn) + "\nchangetype: modify\n";
    for (const TestSlapd::Attribute& attribute : attributes) {
        ldif += "add: " + attribute.type + "\n";
        for (const TestDer::Bytes& value : attribute.values) ldif += attribute.type + ":: " + base64(value) + "\n";
        ldif += "-\n";
    }
    return ldif + "\n";
}

}  // namespace

TestSlapd::TestSlapd(const std::vector<std::string>& suffixes) : suffixes_(suffixes) {
    for (const char* tool : {kSlapd, kLdapModify}) {
        if (access(tool, X_OK) != 0) {
            failure_ = std::string(tool) + " is not installed (scripts/deps.sh installs slapd and ldap-utils)";
            return;
        }
    }
    writeConfig(suffixes);
    // Another process may take the port between its choice and the start.
    for (int attempt = 0; attempt < kStartAttempts && !running(); ++attempt) start(freePort());
}

TestSlapd::~TestSlapd() { stop(); }

std::string TestSlapd::url() const { return "ldap://127.0.0.1:" + std::to_string(port_); }

std::string TestSlapd::managerDN() const { return "cn=manager," + suffixes_.front(); }

void TestSlapd::writeConfig(const std::vector<std::string>& suffixes) const {
    const std::string dir = dir_.path().string();
    std::string conf;
    for (const char* schema : {"core", "cosine", "inetorgperson"})
        conf += std::string("include ") + kSchemaDir + "/" + schema + ".schema\n";
    conf += "pidfile " + dir + "/slapd.pid\nargsfile " + dir + "/slapd.args\n";
    conf += std::string("modulepath ") + kModuleDir + "\nmoduleload back_mdb\n";
    for (size_t i = 0; i < suffixes.size(); ++i) {
        const std::string db = dir + "/db" + std::to_string(i);
        fs::create_directory(db);
        conf += "database mdb\nmaxsize 104857600\nsuffix \"" + suffixes[i] + "\"\n";
        conf += "rootdn \"cn=manager," + suffixes[i] + "\"\nrootpw " + managerPassword() + "\n";
        conf += "directory " + db + "\n";
        if (i == 0) conf += "access to dn.subtree=\"ou=Private," + suffixes[i] + "\" by users read by * none\n";
        conf += "access to * by * read\n";
    }
    dir_.write("slapd.conf", conf);
    dir_.write("manager.pw", std::string(managerPassword()));
}

bool TestSlapd::start(int port) {
    port_ = port;
    const fs::path pidFile = dir_.path() / "slapd.pid";
    fs::remove(pidFile);
    // -d keeps the server in the foreground, so that the process started is
    // the server itself; 32768 logs nothing but errors.
    const pid_t pid = spawn({kSlapd, "-h", url() + "/", "-f", (dir_.path() / "slapd.conf").string(), "-d", "32768"},
                            dir_.path() / "slapd.log");
    if (pid < 0) {
        failure_ = "cannot start slapd";
        return false;
    }
    const Clock::time_point end = Clock::now() + kStartLimit;
    while (Clock::now() < end) {
        if (reap(pid, std::chrono::milliseconds(0))) {
            failure_ = "slapd ended at start: " + readText(dir_.path() / "slapd.log");
            return false;
        }
        // The pid file comes once the databases are open.
        if (fs::exists(pidFile) && accepts(port_)) {
            pid_ = pid;
            failure_.clear();
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    forceEnd(pid);
    failure_ = "slapd did not start within the time allowed";
    return false;
}

void TestSlapd::stop() {
    if (!running()) return;
    if (paused_) resume();
    kill(pid_, SIGTERM);
    if (!reap(pid_, kStopLimit)) forceEnd(pid_);
    pid_ = -1;
}

bool TestSlapd::restart() {
    stop();
    return start(port_);
}

// SIGSTOP takes effect on every thread some time after kill returns; a
// query sent before that could still be answered, so the pause waits until
// the kernel reports the server stopped.
void TestSlapd::pause() {
    if (!running() || kill(pid_, SIGSTOP) != 0) return;
    paused_ = true;
    waitFor(pid_, WUNTRACED, kStopLimit);
}

void TestSlapd::resume() {
    if (running() && kill(pid_, SIGCONT) == 0) paused_ = false;
}

std::string TestSlapd::dnOf(const TestDer::Bytes& nameDer) { return dnText(decodeName(nameDer).get()); }

std::string TestSlapd::suffixOf(const std::string& dn) const {
    const std::string text = lower(dn);
    for (const std::string& suffix : suffixes_) {
        const std::string tail = lower(suffix);
        const bool below = text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0 &&
                           text[text.size() - tail.size() - 1] == ',';
        if (text == tail || below) return suffix;
    }
    return {};
}

std::string TestSlapd::ldifFor(const Entry& entry) {
    const std::vector<std::string> dns = prefixDNs(entry.name);
    if (dns.empty() || suffixOf(dns.back()).empty())
        throw std::runtime_error("'" + (dns.empty() ? std::string() : dns.back()) + "' is under no suffix");
    std::string ldif;
    for (size_t i = 0; i < dns.size(); ++i) {
        const bool target = i + 1 == dns.size();
        const bool held = entries_.count(lower(dns[i])) != 0;
        if (suffixOf(dns[i]).empty() || (held && !target)) continue;
        if (held) {
            ldif += modifyRecord(dns[i], entry.attributes);
        } else {
            ldif += addRecord(dns[i], target ? entry.attributes : std::vector<Attribute>{});
            entries_.insert(lower(dns[i]));
        }
    }
    return ldif;
}

void TestSlapd::add(const std::vector<Entry>& entries) {
    std::string ldif;
    for (const Entry& entry : entries) ldif += ldifFor(entry);
    runModify(ldif);
}

void TestSlapd::runModify(const std::string& ldif) {
    const fs::path file = dir_.write("change.ldif", ldif);
    runTool({kLdapModify, "-x", "-H", url(), "-D", managerDN(), "-y", (dir_.path() / "manager.pw").string(), "-f",
             file.string()},
            dir_.path() / "ldapmodify.log");
}

std::vector<std::string> TestSlapd::addCrlsByIssuer(const std::vector<fs::path>& crlFiles) {
    std::map<std::string, Entry> byIssuer;
    for (const fs::path& file : crlFiles) {
        const TestDer::Bytes der = PkitsData::read(file);
        const unsigned char* p = der.data();
        OsslPtr<X509_CRL, X509_CRL_free> crl(d2i_X509_CRL(nullptr, &p, static_cast<long>(der.size())));
        if (!crl) throw std::runtime_error(file.string() + ": no DER CRL");
        const TestDer::Bytes issuer = TestDer::encode(i2d_X509_NAME, const_cast<X509_NAME*>(X509_CRL_get_issuer(crl.get())));
        Entry& entry = byIssuer[lower(dnOf(issuer))];
        entry.name = issuer;
        if (entry.attributes.empty()) entry.attributes.push_back({"certificateRevocationList;binary", {}});
        entry.attributes.front().values.push_back(der);
    }
    std::vector<Entry> entries;
    std::vector<std::string> dns;
    for (const auto& [dn, entry] : byIssuer) {
        entries.push_back(entry);
        dns.push_back(dnOf(entry.name));
    }
    add(entries);
    return dns;
}
