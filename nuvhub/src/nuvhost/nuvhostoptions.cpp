#include "nuvhostoptions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <map>
#include <stdexcept>

#include "nuvhosterror.h"
#include "sys/nuvsysclock.h"

namespace {

using Method = NUVVALMethod::OBJECT;

// One row of the command line: a switch, a switch that sets flags of the
// method object, or an option with a value (repeatable when it fills a
// list). A row without a name is a heading of the help text. Options of one
// group exclude each other.
struct Option {
    const char* name = nullptr;
    // Non-null means that the option takes the next argument as its value. Such a row must also
    // set `list` or `value`, because takeOption writes through `value` whenever `list` is null.
    const char* arg = nullptr;
    const char* help = nullptr;
    const char* group = nullptr;
    bool NUVHostOptions::*toggle = nullptr;
    // What `toggle` is set to. --pkix uses false to clear the same member that --x509 sets.
    bool toggleValue = true;
    // Two slots, because --ssl-server and --ssl-client each set a pair of flags. An unused slot
    // keeps a null `field`, which takeOption skips.
    NUVHostOptions::FlagSetting flags[2] = {};
    std::vector<std::string> NUVHostOptions::*list = nullptr;
    std::string NUVHostOptions::*value = nullptr;
};

const Option kOptions[] = {
    {.help = "Sources (each a DER or PEM file, or a folder of them, making one store; repeatable):"},
    {.name = "--trust", .arg = "F", .help = "trust anchors", .group = "trust source", .list = &NUVHostOptions::trust},
    {.name = "--certs", .arg = "F", .help = "certificates to build paths from", .list = &NUVHostOptions::certs},
    {.name = "--crls", .arg = "F", .help = "CRLs and ARLs", .list = &NUVHostOptions::crls},
    {.name = "--extra", .arg = "F", .help = "certificates handed with the call (every one in the file)",
     .list = &NUVHostOptions::extra},
    {.name = "--ldap", .arg = "URL", .help = "a directory (ldap://host[:port]) asked for certificates and CRLs",
     .list = &NUVHostOptions::ldap},
    {.help = "Without --trust (unsafe: anyone can make a certificate that validates):"},
    {.name = "--trust-self-signed", .help = "take every self-signed certificate as a trust anchor",
     .group = "trust source", .toggle = &NUVHostOptions::trustSelfSigned},
    {.help = "What to do (default: validate each TARGET, building its path):"},
    {.name = "--chain", .help = "the TARGET files are one whole chain, trust anchor first", .group = "operation",
     .toggle = &NUVHostOptions::chain},
    {.name = "--build", .help = "print the subjects of the chain that validated, trust anchor first",
     .group = "operation", .toggle = &NUVHostOptions::build},
    {.help = "Method:"},
    {.name = "--pkix", .help = "PKIX rules (the default)", .group = "method", .toggle = &NUVHostOptions::x509,
     .toggleValue = false},
    {.name = "--x509", .help = "X.509 rules", .group = "method", .toggle = &NUVHostOptions::x509},
    {.name = "--time", .arg = "T", .help = "validate at this time (RFC 3339, e.g. 2030-01-01T00:00:00Z)",
     .value = &NUVHostOptions::time},
    {.name = "--require-ca-bc", .help = "CA certificates must carry BasicConstraints",
     .flags = {{&Method::requireCABasicConstraints, 1}}},
    {.name = "--allow-noncritical-bc", .help = "accept a non-critical BasicConstraints in CA certificates",
     .flags = {{&Method::allowNonCriticalBasicConstraints, 1}}},
    {.name = "--ssl-server", .help = "the end entity must be fit for a TLS server (PKIX rules only)",
     .group = "TLS role", .flags = {{&Method::checkSSLExtendedKeyUsage, 1}, {&Method::sslPeerIsClient, 0}}},
    {.name = "--ssl-client", .help = "the end entity must be fit for a TLS client (PKIX rules only)",
     .group = "TLS role", .flags = {{&Method::checkSSLExtendedKeyUsage, 1}, {&Method::sslPeerIsClient, 1}}},
    {.help = "Revocation:"},
    {.name = "--require-revocation",
     .help = "exit 1 when a target's revocation stayed undetermined, even with status 0 (also when a candidate "
             "path the search gave up on left the record)",
     .toggle = &NUVHostOptions::requireRevocation},
    {.name = "--ignore-uri-dp", .help = "skip URI CRL distribution points",
     .flags = {{&Method::ignoreURIDistributionPoints, 1}}},
    {.name = "--crl-download",
     .help = "download the CRLs that http:// distribution points name, also without --crls (at most five "
             "redirects, each to http://)",
     .toggle = &NUVHostOptions::crlDownload},
    {.name = "--http-timeout", .arg = "S",
     .help = "seconds that each CRL download or OCSP exchange may take, connecting included (default 20)",
     .value = &NUVHostOptions::httpTimeout},
    {.name = "--ocsp-url", .arg = "URL", .help = "the OCSP responder to ask", .value = &NUVHostOptions::ocspUrl},
    {.name = "--ocsp-aia", .help = "also ask the responders a certificate names", .flags = {{&Method::ocspUseAIA, 1}}},
    {.name = "--ocsp-post", .help = "send OCSP requests by POST, however short",
     .toggle = &NUVHostOptions::ocspPost},
    {.name = "--ocsp-send-nonce", .help = "put a nonce in OCSP requests", .flags = {{&Method::ocspSendNonce, 1}}},
    {.name = "--ocsp-require-nonce", .help = "OCSP responses must echo the nonce",
     .flags = {{&Method::ocspRequireNonce, 1}}},
    {.name = "--ocsp-signer-key", .arg = "PEMFILE", .help = "sign OCSP requests with this RSA or EC key",
     .value = &NUVHostOptions::ocspSignerKey},
    {.name = "--ocsp-signer-cert", .arg = "FILE", .help = "the certificate of the request-signing key",
     .value = &NUVHostOptions::ocspSignerCert},
    {.help = "Other:"},
    {.name = "--library", .arg = "PATH", .help = "the plug-in to load (default: libnuv7ostl_64.so beside nuvhost)",
     .value = &NUVHostOptions::library},
    {.name = "--trace", .arg = "FILE", .help = "trace every component and level to FILE (\"-\": standard error)",
     .value = &NUVHostOptions::trace},
    {.name = "--help", .help = "show this text", .toggle = &NUVHostOptions::help},
};

// Headings have a null name, so the name is tested before it is compared. The pointer returned is
// into the static table and stays valid.
const Option* findOption(const std::string& name) {
    for (const Option& option : kOptions)
        if (option.name && name == option.name) return &option;
    return nullptr;
}

[[noreturn]] void usageError(const std::string& message) { throw NUVHostError(message, true); }

// An hour bounds what one stalled server can hold a validation up by.
constexpr int kMaxHttpSeconds = 3600;

// Seconds, a decimal fraction allowed, to the millisecond.
std::chrono::milliseconds readSeconds(const std::string& option, const std::string& text) {
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    const long long milliseconds = std::llround(seconds * 1000);
    if (text.empty() || *end != '\0' || !std::isfinite(seconds) || seconds > kMaxHttpSeconds || milliseconds < 1)
        usageError(option + " '" + text + "' is no number of seconds from 0.001 to " +
                   std::to_string(kMaxHttpSeconds));
    return std::chrono::milliseconds(milliseconds);
}

}  // namespace

NUVHostOptions NUVHostOptions::parse(const std::vector<std::string>& args) {
    NUVHostOptions options;
    if (args.empty()) usageError("no command given");
    if (args[0] == "--help" || args[0] == "-h") {
        options.help = true;
        return options;
    }
    if (args[0] != "verify") usageError("unknown command '" + args[0] + "'");
    std::map<std::string, std::string> groups;
    bool optionsEnd = false;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnd || arg.size() < 2 || arg[0] != '-') {
            options.targets.push_back(arg);
        } else if (arg == "--") {
            optionsEnd = true;
        } else if (!options.takeOption(args, i, groups)) {
            usageError("unknown option '" + arg + "'");
        }
    }
    options.readTimes();
    options.check();
    return options;
}

void NUVHostOptions::readTimes() {
    if (!time.empty()) {
        time_t seconds = 0;
        if (!NUVSysClock::parseRfc3339(time.c_str(), seconds)) usageError("--time '" + time + "' is no RFC 3339 time");
        fixedTime = seconds;
    }
    if (!httpTimeout.empty()) httpTotalTimeout = readSeconds("--http-timeout", httpTimeout);
}

// Moves the caller's `i` onto the value, so that the loop in parse steps past it. With "verify
// --trust ca.pem leaf.pem", `i` goes from 1 to 2 here, and the loop goes on at 3 with leaf.pem as
// a target.
bool NUVHostOptions::takeOption(const std::vector<std::string>& args, size_t& i,
                                std::map<std::string, std::string>& groups) {
    // Bound to the element, not to the index, so it still names the option after `i` has moved on.
    const std::string& name = args[i];
    const Option* option = findOption(name);
    if (!option) return false;
    if (option->group) {
        // emplace leaves an existing entry alone, so `seen` is the first option met of the group.
        // Repeating --build is accepted, while --chain followed by --build is refused with both
        // names.
        auto [seen, fresh] = groups.emplace(option->group, name);
        if (!fresh && seen->second != name) usageError(seen->second + " and " + name + " exclude each other");
    }
    if (option->toggle) this->*option->toggle = option->toggleValue;
    // Settings are collected in command-line order; nothing is written to a method object here.
    for (const FlagSetting& flag : option->flags)
        if (flag.field) methodFlags.push_back(flag);
    if (!option->arg) return true;
    // The value is taken as it stands, even when it begins with a dash.
    if (++i == args.size()) usageError(name + " needs a value");
    if (option->list) {
        (this->*option->list).push_back(args[i]);
    } else {
        std::string& value = this->*option->value;
        // A single-valued option counts as given once its string is not empty; the list options
        // may repeat.
        if (!value.empty()) usageError(name + " given twice");
        value = args[i];
    }
    return true;
}

void NUVHostOptions::check() const {
    if (help) return;
    if (targets.empty()) usageError("no TARGET given");
    if (chain && !extra.empty()) usageError("--extra has no use with --chain: the chain is complete");
    if (!httpTimeout.empty() && !crlDownload && !asksOcsp())
        usageError("--http-timeout has no use without --crl-download, --ocsp-url or --ocsp-aia");
    if (ocspSignerKey.empty() != ocspSignerCert.empty())
        usageError("--ocsp-signer-key and --ocsp-signer-cert go together");
    if (ocspPost && !asksOcsp()) usageError("--ocsp-post needs --ocsp-url or --ocsp-aia");
    if (x509 && checksTlsRole())
        usageError("--ssl-server and --ssl-client need the PKIX rules: --x509 checks no extended key usage");
    // Not a usage error: the reason names the two ways on.
    if (trust.empty() && !trustSelfSigned)
        throw NUVHostError("no trust anchors: name them with --trust, or take every self-signed certificate as one "
                           "with --trust-self-signed",
                           false);
}

bool NUVHostOptions::asksOcsp() const {
    return !ocspUrl.empty() || std::any_of(methodFlags.begin(), methodFlags.end(), [](const FlagSetting& flag) {
               return flag.field == &Method::ocspUseAIA && flag.value != 0;
           });
}

bool NUVHostOptions::checksTlsRole() const {
    return std::any_of(methodFlags.begin(), methodFlags.end(), [](const FlagSetting& flag) {
        return flag.field == &Method::checkSSLExtendedKeyUsage && flag.value != 0;
    });
}

void NUVHostOptions::printUsage(std::ostream& out) {
    out << "Usage: nuvhost verify [options] TARGET...\n"
           "       nuvhost --help\n\n"
           "Validates each TARGET certificate (DER, or the first certificate of a PEM file)\n"
           "and prints \"status N: TEXT\" for it. Exit status: 0 when every status is 0,\n"
           "1 for any other status, 2 for a usage error or a file that cannot be read.\n"
           "It runs with trust anchors from --trust, or with --trust-self-signed only.\n";
    for (const Option& option : kOptions) {
        if (!option.name) {
            out << '\n' << option.help << '\n';
            continue;
        }
        std::string head = option.name;
        if (option.arg) head += std::string(" ") + option.arg;
        out << "  " << std::left << std::setw(26) << head << option.help << '\n';
    }
}
