// A data source loaded from files: every certificate and CRL found in DER
// files and in PEM files ("CERTIFICATE" and "X509 CRL" blocks, as many as a
// bundle holds). What cannot be read or holds neither is skipped, and the
// reason is kept in warnings(), one line naming the file.
#ifndef NUVDIRECTORYDATASOURCE_H
#define NUVDIRECTORYDATASOURCE_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sys/nuvsysfile.h"
#include "val/nuvmemorydatasource.h"

class NUVDirectoryDataSource : public NUVMemoryDataSource {
public:
    static constexpr size_t kDefaultMaxFileBytes = NUVSysFile::kDefaultMaxBytes;

    // Loads every file directly in `folder` (not its sub-folders), in name
    // order. Files larger than maxFileBytes are refused.
    explicit NUVDirectoryDataSource(const std::string& folder, size_t maxFileBytes = kDefaultMaxFileBytes);
    // Loads each path in turn: a file as it is, a folder as above.
    static NUVDirectoryDataSource fromFiles(const std::vector<std::string>& paths,
                                            size_t maxFileBytes = kDefaultMaxFileBytes);

    NUVDataSource* duplicate() const override;
    // The store's own answer: loading files adds to the store, its
    // queries stay the store's.
    NUVASNCertificateContainer* getIssuerCandidates(const NUVASNx500Name& subject, const NUVBuffer& keyIdentifier,
                                                    size_t& passedOver) override;

    const std::vector<NUVString>& warnings() const { return warnings_; }

private:
    explicit NUVDirectoryDataSource(size_t maxFileBytes);

    void loadPath(const std::string& path);
    void loadFolder(const std::string& folder);
    void loadFile(const std::string& path);
    void loadPem(const std::string& path, std::string_view text);
    // Adds one DER object: a certificate, else a CRL; false when it is neither.
    bool addDer(const unsigned char* bytes, size_t n);
    void warn(const std::string& line);

    size_t maxFileBytes_;
    std::vector<NUVString> warnings_;
};

#endif
