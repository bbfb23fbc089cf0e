// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
#ifndef TEMPDIR_H
#define TEMPDIR_H

#include <filesystem>
#include <string>

#include "support/testder.h"

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Each writes a file in the directory and returns its path.
    std::filesystem::path write(const std::string& name, const TestDer::Bytes& bytes) const;
    std::filesystem::path write(const std::string& name, const std::string& text) const;
    // label is the PEM type, e.g. "CERTIFICATE" or "X509 CRL".
    std::filesystem::path writePem(const std::string& name, const std::string& label, const TestDer::Bytes& der) const;

private:
    std::filesystem::path path_;
};

#endif
