/*
 * Loads a file in one go, tells PEM from DER by its content, and decodes the certificates in it.
 * readFirst() and readAll() both go through read() and differ in the limit they pass; for PEM,
 * pemCertificates() picks out the blocks and decode() parses each. Unreadable files and
 * undecodable certificates end as a NUVHostError that is not a usage error.
 */
#include "nuvhostcertreader.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "nuvasnutility.h"
#include "nuvexception.h"
#include "nuvhosterror.h"
#include "nuvpemreader.h"
#include "nuvutility.h"
#include "sys/nuvsysfile.h"

namespace {

const char kCertificateLabel[] = "CERTIFICATE";
// Decoding views hold 32-bit lengths.
constexpr size_t kMaxFileBytes = std::min<size_t>(NUVSysFile::kDefaultMaxBytes, UINT32_MAX);

[[noreturn]] void fileError(const std::string& path, const std::string& reason) {
    throw NUVHostError(path + ": " + reason, false);
}

}  // namespace

std::unique_ptr<NUVASNx509Certificate> NUVHostCertReader::readFirst(const std::string& path) {
    // read() throws rather than return an empty vector, so front() has an element.
    return std::move(read(path, 1).front());
}

void NUVHostCertReader::readAll(const std::string& path, NUVASNCertificateContainer& into) {
    // The whole file is decoded before the first certificate is added, so a bad block leaves the
    // container as it was.
    for (std::unique_ptr<NUVASNx509Certificate>& certificate : read(path, std::numeric_limits<size_t>::max()))
        into.push_back(certificate.release());
}

std::vector<std::unique_ptr<NUVASNx509Certificate>> NUVHostCertReader::read(const std::string& path, size_t limit) {
    std::vector<unsigned char> bytes;
    std::string error;
    if (!NUVSysFile::readAll(path, bytes, error, kMaxFileBytes)) throw NUVHostError(error, false);
    const std::string text(bytes.begin(), bytes.end());
    std::vector<std::unique_ptr<NUVASNx509Certificate>> certificates;
    if (!NUVPEMReader::isPem(text)) {
        // Without PEM the whole file counts as one certificate, whatever the limit. kMaxFileBytes
        // keeps its size within the 32-bit cast.
        certificates.push_back(decode(path, NUVASNCBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()))));
        return certificates;
    }
    for (const NUVBuffer& der : pemCertificates(path, text, limit)) certificates.push_back(decode(path, der.get()));
    if (certificates.empty()) fileError(path, "PEM without a CERTIFICATE block");
    return certificates;
}

std::vector<NUVBuffer> NUVHostCertReader::pemCertificates(const std::string& path, const std::string& text,
                                                          size_t limit) {
    NUVPEMReader::Result pem = NUVPEMReader::split(text);
    std::vector<NUVBuffer> certificates;
    for (size_t i = 0; i < pem.blocks.size() && certificates.size() < limit; ++i) {
        NUVPEMReader::Block& block = pem.blocks[i];
        // The label is tested before the error, so a damaged block of another kind does not stop
        // the reading.
        if (block.label != kCertificateLabel) continue;
        if (!block.error.empty())
            fileError(path, "PEM block " + std::to_string(certificates.size() + 1) + ": " + block.error);
        certificates.push_back(std::move(block.der));
    }
    // What lies past the certificates asked for does not matter.
    if (certificates.size() < limit && !pem.error.empty()) fileError(path, pem.error);
    return certificates;
}

std::unique_ptr<NUVASNx509Certificate> NUVHostCertReader::decode(const std::string& path, const NUVASNCBuffer& der) {
    auto certificate = std::make_unique<NUVASNx509Certificate>(0);
    try {
        NUVASNUtility::setDEREncoding(der, *certificate);
    } catch (const NUVException& e) {
        fileError(path, "not a certificate in DER or PEM: " + NUVUtility::getErrorString(e.getError()).str());
    }
    // Reached on success alone, since fileError() does not return.
    return certificate;
}
