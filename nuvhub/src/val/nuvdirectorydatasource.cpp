#include "val/nuvdirectorydatasource.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "nuvexception.h"
#include "nuvpemreader.h"

namespace {

constexpr const char kCertificateLabel[] = "CERTIFICATE";
constexpr const char kCrlLabel[] = "X509 CRL";

// The cast to 32 bits loses nothing for file contents, because readAll refuses files above
// maxFileBytes_, which the constructor caps at UINT32_MAX.
NUVASNCBuffer viewOf(const unsigned char* bytes, size_t n) { return NUVASNCBuffer(bytes, static_cast<uint32_t>(n)); }

// Files one block of a CERTIFICATE or X509 CRL label; why it could not be
// decoded or filed, or empty.
std::string filePemBlock(NUVMemoryDataSource& store, const NUVPEMReader::Block& block) {
    if (!block.error.empty()) return block.error;
    try {
        if (block.label == kCertificateLabel)
            store.addCertificate(block.der.get());
        else
            store.addCRL(block.der.get());
    } catch (const NUVException& e) {
        return e.getMessage().str();
    }
    return {};
}

}  // namespace

NUVDirectoryDataSource::NUVDirectoryDataSource(size_t maxFileBytes)
    // Decoding views hold 32-bit lengths: no file may be longer than that.
    : maxFileBytes_(std::min<size_t>(maxFileBytes, UINT32_MAX)) {}

NUVDirectoryDataSource::NUVDirectoryDataSource(const std::string& folder, size_t maxFileBytes)
    : NUVDirectoryDataSource(maxFileBytes) {
    loadFolder(folder);
}

NUVDirectoryDataSource NUVDirectoryDataSource::fromFiles(const std::vector<std::string>& paths, size_t maxFileBytes) {
    NUVDirectoryDataSource source(maxFileBytes);
    for (const std::string& path : paths) source.loadPath(path);
    return source;
}

NUVASNCertificateContainer* NUVDirectoryDataSource::getIssuerCandidates(const NUVASNx500Name& subject,
                                                                        const NUVBuffer& keyIdentifier,
                                                                        size_t& passedOver) {
    return issuerCandidatesOf(typeid(NUVDirectoryDataSource), subject, keyIdentifier, passedOver);
}

NUVDataSource* NUVDirectoryDataSource::duplicate() const { return new NUVDirectoryDataSource(*this); }

void NUVDirectoryDataSource::loadPath(const std::string& path) {
    std::error_code ec;
    // A path that does not exist is no directory either, so it goes to loadFile, whose failed read
    // produces the warning.
    if (std::filesystem::is_directory(path, ec))
        loadFolder(path);
    else
        loadFile(path);
}

void NUVDirectoryDataSource::loadFolder(const std::string& folder) {
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    std::vector<std::string> files;
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        std::error_code typeEc;
        // Subfolders are skipped, not descended into. An entry whose type cannot be determined
        // counts as a file, so that loadFile can report it.
        if (!it->is_directory(typeEc)) files.push_back(it->path().string());
    }
    // An error part-way through the listing drops the names gathered so far: the folder is loaded
    // from a complete listing or not at all.
    if (ec) {
        warn(folder + ": " + ec.message());
        return;
    }
    // Name order, so that what a folder yields does not depend on the file system.
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) loadFile(file);
}

void NUVDirectoryDataSource::loadFile(const std::string& path) {
    std::vector<unsigned char> bytes;
    std::string error;
    if (!NUVSysFile::readAll(path, bytes, error, maxFileBytes_)) {
        warn(error);
        return;
    }
    // This view points into bytes and is valid only while that vector lives, which covers the
    // loadPem call below.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (NUVPEMReader::isPem(text))
        loadPem(path, text);
    else if (!addDer(bytes.data(), bytes.size()))
        warn(path + ": neither a certificate nor a CRL, in DER or PEM");
}

void NUVDirectoryDataSource::loadPem(const std::string& path, std::string_view text) {
    const NUVPEMReader::Result pem = NUVPEMReader::split(text);
    bool found = false;
    for (size_t i = 0; i < pem.blocks.size(); ++i) {
        const NUVPEMReader::Block& block = pem.blocks[i];
        // Other blocks of a bundle, such as keys, are no business of a data source.
        if (block.label != kCertificateLabel && block.label != kCrlLabel) continue;
        found = true;
        const std::string error = filePemBlock(*this, block);
        // The number counts all blocks of the file, including skipped ones: a certificate after a
        // key is reported as block 2.
        if (!error.empty()) warn(path + ": PEM block " + std::to_string(i + 1) + " (" + block.label + "): " + error);
    }
    if (!pem.error.empty())
        warn(path + ": " + pem.error);
    else if (!found)
        warn(path + ": PEM without a CERTIFICATE or X509 CRL block");
}

// DER carries no label, so the bytes are tried as a certificate first and as a CRL when that
// throws. The result says whether they decoded, not whether they were new: a duplicate also gives
// true and no warning.
bool NUVDirectoryDataSource::addDer(const unsigned char* bytes, size_t n) {
    const NUVASNCBuffer der = viewOf(bytes, n);
    try {
        addCertificate(der);
        return true;
    } catch (const NUVASNException&) {
    }
    try {
        addCRL(der);
        return true;
    } catch (const NUVASNException&) {
        return false;
    }
}

void NUVDirectoryDataSource::warn(const std::string& line) { warnings_.emplace_back(line); }
