#include "support/opensslocsp.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "support/testprocess.h"

namespace {

// The index's time form, YYMMDDHHMMSSZ.
std::string indexTime(time_t when) {
    struct tm fields;
    gmtime_r(&when, &fields);
    char text[16];
    std::strftime(text, sizeof text, "%y%m%d%H%M%SZ", &fields);
    return text;
}

// Upper-case hexadecimal of an even number of digits, as the index has it.
std::string indexSerial(long serial) {
    char text[24];
    std::snprintf(text, sizeof text, "%lX", serial);
    std::string digits = text;
    return digits.size() % 2 == 0 ? digits : "0" + digits;
}

std::string indexLine(const OpensslOcsp::Entry& entry) {
    std::string revocation;
    if (entry.state == OpensslOcsp::Revoked) {
        revocation = indexTime(entry.revokedAt);
        if (!entry.reason.empty()) revocation += "," + entry.reason;
    }
    const char* state = entry.state == OpensslOcsp::Revoked ? "R" : "V";
    // Expiry at the end of the fixtures' default validity.
    return std::string(state) + "\t491231235959Z\t" + revocation + "\t" + indexSerial(entry.serial) +
           "\tunknown\t/CN=Entry " + indexSerial(entry.serial) + "\n";
}

std::string describe(const TestProcess::Result& run) {
    return run.timedOut ? "openssl ocsp timed out" : "openssl ocsp failed: " + run.err;
}

OpensslOcsp::Bytes readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return OpensslOcsp::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

bool OpensslOcsp::available() { return TestProcess::run({"openssl", "version"}).exitStatus == 0; }

std::string OpensslOcsp::requestText(const Bytes& request) {
    TempDir dir;
    const TestProcess::Result run =
        TestProcess::run({"openssl", "ocsp", "-reqin", dir.write("request.der", request).string(), "-req_text"});
    if (run.exitStatus != 0) throw std::runtime_error(describe(run));
    return run.out;
}

OpensslOcsp::OpensslOcsp(const Bytes& caCertificate, const TestKey& caKey)
    : ca_(dir_.writePem("ca.pem", "CERTIFICATE", caCertificate)) {
    signer(caCertificate, caKey);
}

OpensslOcsp& OpensslOcsp::signer(const Bytes& certificate, const TestKey& key) {
    signerCertificate_ = dir_.writePem("signer.pem", "CERTIFICATE", certificate);
    signerKey_ = dir_.write("signer.key", key.privateKeyPem());
    return *this;
}

OpensslOcsp& OpensslOcsp::add(const Entry& entry) {
    entries_.push_back(entry);
    return *this;
}

std::vector<std::string> OpensslOcsp::command(const std::vector<std::string>& options) const {
    std::string index;
    for (const Entry& entry : entries_) index += indexLine(entry);
    std::vector<std::string> args{"openssl", "ocsp", "-index", dir_.write("index.txt", index).string(),
                                  "-CA", ca_.string(), "-rsigner", signerCertificate_.string(),
                                  "-rkey", signerKey_.string()};
    args.insert(args.end(), options.begin(), options.end());
    return args;
}

OpensslOcsp::Bytes OpensslOcsp::respond(const Bytes& request, const std::vector<std::string>& options) const {
    const std::filesystem::path response = dir_.path() / "response.der";
    std::filesystem::remove(response);
    std::vector<std::string> args = command(options);
    args.insert(args.end(), {"-reqin", dir_.write("request.der", request).string(), "-respout", response.string()});
    const TestProcess::Result run = TestProcess::run(args);
    if (run.exitStatus != 0 || !std::filesystem::exists(response)) throw std::runtime_error(describe(run));
    return readBytes(response);
}
