#include "nuvhostcertreader.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "crypto/nuvcptutility.h"
#include "nuvasnutility.h"
#include "nuvexception.h"
#include "nuvhosterror.h"
#include "nuvutility.h"
#include "sys/nuvsysfile.h"

namespace {

const char kBegin[] = "-----BEGIN ";
const char kDashes[] = "-----";
const char kCertificateLabel[] = "CERTIFICATE";
// Decoding views hold 32-bit lengths.
constexpr size_t kMaxFileBytes = std::min<size_t>(NUVSysFile::kDefaultMaxBytes, UINT32_MAX);

[[noreturn]] void fileError(const std::string& path, const std::string& reason) {
    throw NUVHostError(path + ": " + reason, false);
}

NUVASNCBuffer viewOf(const std::string& text, size_t from, size_t to) {
    return NUVASNCBuffer(reinterpret_cast<const unsigned char*>(text.data()) + from, static_cast<uint32_t>(to - from));
}

}  // namespace

std::unique_ptr<NUVASNx509Certificate> NUVHostCertReader::readFirst(const std::string& path) {
    return std::move(read(path, 1).front());
}

void NUVHostCertReader::readAll(const std::string& path, NUVASNCertificateContainer& into) {
    for (std::unique_ptr<NUVASNx509Certificate>& certificate : read(path, std::numeric_limits<size_t>::max()))
        into.push_back(certificate.release());
}

std::vector<std::unique_ptr<NUVASNx509Certificate>> NUVHostCertReader::read(const std::string& path, size_t limit) {
    std::vector<unsigned char> bytes;
    std::string error;
    if (!NUVSysFile::readAll(path, bytes, error, kMaxFileBytes)) throw NUVHostError(error, false);
    const std::string text(bytes.begin(), bytes.end());
    std::vector<std::unique_ptr<NUVASNx509Certificate>> certificates;
    if (text.find(kBegin) == std::string::npos) {
        certificates.push_back(decode(path, NUVASNCBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()))));
        return certificates;
    }
    for (const NUVBuffer& der : pemCertificates(path, text, limit)) certificates.push_back(decode(path, der.get()));
    if (certificates.empty()) fileError(path, "PEM without a CERTIFICATE block");
    return certificates;
}

std::vector<NUVBuffer> NUVHostCertReader::pemCertificates(const std::string& path, const std::string& text,
                                                          size_t limit) {
    std::vector<NUVBuffer> blocks;
    size_t pos = 0;
    for (size_t begin; blocks.size() < limit && (begin = text.find(kBegin, pos)) != std::string::npos;) {
        const size_t labelStart = begin + sizeof kBegin - 1;
        const size_t labelEnd = text.find(kDashes, labelStart);
        if (labelEnd == std::string::npos || text.find('\n', labelStart) < labelEnd)
            fileError(path, "malformed PEM BEGIN line");
        const std::string label = text.substr(labelStart, labelEnd - labelStart);
        const std::string endLine = "-----END " + label + kDashes;
        const size_t bodyStart = labelEnd + sizeof kDashes - 1;
        const size_t bodyEnd = text.find(endLine, bodyStart);
        if (bodyEnd == std::string::npos) fileError(path, "PEM block " + label + " has no END line");
        pos = bodyEnd + endLine.size();
        if (label != kCertificateLabel) continue;
        try {
            blocks.push_back(NUVCPTUtility::decodeData_BASE64(viewOf(text, bodyStart, bodyEnd)));
        } catch (const NUVException& e) {
            fileError(path, "PEM block " + std::to_string(blocks.size() + 1) + ": " + e.getMessage().str());
        }
    }
    return blocks;
}

std::unique_ptr<NUVASNx509Certificate> NUVHostCertReader::decode(const std::string& path, const NUVASNCBuffer& der) {
    auto certificate = std::make_unique<NUVASNx509Certificate>(0);
    try {
        NUVASNUtility::setDEREncoding(der, *certificate);
    } catch (const NUVException& e) {
        fileError(path, "not a certificate in DER or PEM: " + NUVUtility::getErrorString(e.getError()).str());
    }
    return certificate;
}
