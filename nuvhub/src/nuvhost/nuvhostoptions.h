// The command line of nuvhost: `nuvhost verify [options] TARGET...`.
#ifndef NUVHOSTOPTIONS_H
#define NUVHOSTOPTIONS_H

#include <chrono>
#include <cstdint>
#include <ctime>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "nuvvalmethod.h"
#include "val/nuvcurlhttpclient.h"

class NUVHostOptions {
public:
    // One flag of the method object and the value an option gives it.
    struct FlagSetting {
        uint8_t NUVVALMethod::OBJECT::*field;
        uint8_t value;
    };

    // Reads the arguments after the program name; throws NUVHostError
    // (usage) for anything it cannot make sense of.
    static NUVHostOptions parse(const std::vector<std::string>& args);
    static void printUsage(std::ostream& out);

    // True when --ocsp-url or --ocsp-aia was given: validation may ask
    // OCSP responders.
    bool asksOcsp() const;

    bool help = false;
    bool x509 = false;
    bool chain = false;
    bool build = false;
    // No trust store: the library then takes every self-signed certificate
    // as a trust anchor.
    bool trustSelfSigned = false;
    bool requireRevocation = false;
    // Download the CRLs of HTTP distribution points.
    bool crlDownload = false;
    bool ocspPost = false;
    std::string library;
    std::vector<std::string> trust;
    std::vector<std::string> certs;
    std::vector<std::string> crls;
    std::vector<std::string> extra;
    // Directory servers, each both a certificate and a CRL source.
    std::vector<std::string> ldap;
    // --time as given, and the time it names.
    std::string time;
    std::optional<time_t> fixedTime;
    std::vector<FlagSetting> methodFlags;
    std::string ocspUrl;
    std::string ocspSignerKey;
    std::string ocspSignerCert;
    // --http-timeout as given, and the time it names: the whole of each
    // HTTP exchange, connecting included.
    std::string httpTimeout;
    std::chrono::milliseconds httpTotalTimeout = NUVCurlHttpClient::kDefaultTotalTimeout;
    std::string trace;
    std::vector<std::string> targets;

private:
    // Consumes the option at args[i] (and its value); false when it is none.
    // `groups` maps each exclusive group met so far to the option that chose it.
    bool takeOption(const std::vector<std::string>& args, size_t& i, std::map<std::string, std::string>& groups);
    // Reads the values that name a time; throws NUVHostError (usage) for
    // one that does not.
    void readTimes();
    // Rejects combinations that cannot run, or that would not do what they say.
    void check() const;
    // True when --ssl-server or --ssl-client was given.
    bool checksTlsRole() const;
};

#endif
