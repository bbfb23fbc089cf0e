// The openssl command as an OCSP responder, without a server: each call
// answers one DER request from an index of certificate states, as
// `openssl ocsp -index ... -reqin ... -respout ...` does, and prints
// requests as `openssl ocsp -reqin ... -req_text` does. Its files live in a
// directory of its own; every run is bounded in time.
//
//   OpensslOcsp responder(caDer, caKey);
//   responder.add({0x10}).add({0x11, OpensslOcsp::Revoked, when, "keyCompromise"});
//   Bytes response = responder.respond(requestDer, {"-resp_key_id"});
#ifndef OPENSSLOCSP_H
#define OPENSSLOCSP_H

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "support/tempdir.h"
#include "support/testkey.h"

class OpensslOcsp {
public:
    using Bytes = TestDer::Bytes;
    enum State { Valid, Revoked };

    // One line of the index. A serial number the index does not hold is
    // answered as unknown.
    struct Entry {
        long serial;
        State state = Valid;
        time_t revokedAt = 0;
        // A CRLReason name such as "keyCompromise"; empty for none.
        std::string reason = {};
    };

    // True when the openssl command runs here.
    static bool available();
    // What openssl prints of a DER request; throws std::runtime_error when
    // it does not take the request.
    static std::string requestText(const Bytes& request);

    // Answers for certificates issued by `ca`, signed by the CA itself
    // until signer() names another responder.
    OpensslOcsp(const Bytes& caCertificate, const TestKey& caKey);
    OpensslOcsp& signer(const Bytes& certificate, const TestKey& key);
    OpensslOcsp& add(const Entry& entry);

    // The DER response to a DER request, with `options` added to the
    // command (-resp_key_id, -ndays 1, -resp_no_certs, -badsig ...); throws
    // std::runtime_error when openssl makes none.
    Bytes respond(const Bytes& request, const std::vector<std::string>& options = {}) const;
    // The command line respond() runs, without its request and response
    // files, for a responder that runs it per request (TestHttpServer).
    // The index is written as it stands now.
    std::vector<std::string> command(const std::vector<std::string>& options = {}) const;

private:
    TempDir dir_;
    std::filesystem::path ca_;
    std::filesystem::path signerCertificate_;
    std::filesystem::path signerKey_;
    std::vector<Entry> entries_;
};

#endif
