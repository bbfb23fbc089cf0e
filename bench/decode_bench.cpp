// Decoding one certificate, ours against OpenSSL's d2i_X509: the decoder
// itself, and setDEREncoding of bytes decoded lately, which copies the
// certificate decoded from them (how a validation copies the certificates
// it is handed and those its stores give).
#include <benchmark/benchmark.h>

#include <openssl/x509.h>

#include "nuvasnutility.h"
#include "support/certbuilder.h"
#include "x509/nuvasnx509certificate.h"

namespace {

// Built on the first call and kept for the life of the process. Each benchmark calls this before
// its loop, so key generation and signing are not timed, and all three decode the same bytes.
const TestDer::Bytes& certificate() {
    static const TestDer::Bytes der = [] {
        const TestKey key = TestKey::ecP256();
        return CertBuilder()
            .subject({{"C", "US"}, {"O", "Bench"}, {"OU", "Decoding"}, {"CN", "leaf.bench.test"}})
            .issuer({{"C", "US"}, {"O", "Bench"}, {"CN", "Bench CA"}})
            .keyUsage(CertBuilder::DigitalSignature)
            .subjectAltName({TestGeneralName::dns("leaf.bench.test"), TestGeneralName::email("leaf@bench.test")})
            .extendedKeyUsage({"serverAuth"})
            .certificatePolicies({"2.16.840.1.101.3.2.1.48.1"})
            .subjectKeyId()
            .authorityKeyId()
            .sign(key);
    }();
    return der;
}

NUVASNCBuffer viewOf(const TestDer::Bytes& der) { return NUVASNCBuffer(der.data(), static_cast<uint32_t>(der.size())); }

void ours(benchmark::State& state) {
    const TestDer::Bytes& der = certificate();
    for (auto _ : state) {
        // A new object for each pass, so its construction and destruction count in the time, as
        // allocation and X509_free do in the OpenSSL case.
        NUVASNx509Certificate decoded(0);
        // Made anew inside the loop so that each pass starts at the first byte.
        NUVASNCBuffer cursor = viewOf(der);
        if (decoded.read(cursor) != 0) state.SkipWithError("the certificate does not decode");
        benchmark::DoNotOptimize(decoded.tbs_encoding());
    }
}

void oursRepeated(benchmark::State& state) {
    const TestDer::Bytes& der = certificate();
    for (auto _ : state) {
        // Also new for each pass, so nothing is carried over in the target object itself.
        NUVASNx509Certificate decoded(0);
        NUVASNUtility::setDEREncoding(viewOf(der), decoded);
        benchmark::DoNotOptimize(decoded.tbs_encoding());
    }
}

void openssl(benchmark::State& state) {
    const TestDer::Bytes& der = certificate();
    for (auto _ : state) {
        // d2i_X509 moves this pointer past the certificate, so it must be set back for each pass.
        const unsigned char* cursor = der.data();
        X509* decoded = d2i_X509(nullptr, &cursor, static_cast<long>(der.size()));
        benchmark::DoNotOptimize(decoded);
        // Each call allocates a new certificate; without this, memory would grow with the
        // iteration count.
        X509_free(decoded);
    }
}

}  // namespace

// The shared name prefix lets one benchmark filter select all three cases.
BENCHMARK(ours)->Name("Decode/certificate/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(oursRepeated)->Name("Decode/certificate/ours-repeated")->Unit(benchmark::kMicrosecond);
BENCHMARK(openssl)->Name("Decode/certificate/openssl")->Unit(benchmark::kMicrosecond);
