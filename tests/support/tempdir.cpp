/*
 * Creates a fresh directory for a test and removes it with all its contents on destruction. The
 * write functions return the full path of the file, and both the byte and PEM forms end in the
 * text overload.
 */
#include "support/tempdir.h"

#include <stdlib.h>

#include <cerrno>
#include <fstream>
#include <stdexcept>
#include <system_error>

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "nuvtest-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so the string must be writable and holds the
    // real path afterwards.
    if (mkdtemp(pattern.data()) == nullptr) throw std::system_error(errno, std::generic_category(), "mkdtemp");
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::write(const std::string& name, const TestDer::Bytes& bytes) const {
    return write(name, std::string(bytes.begin(), bytes.end()));
}

std::filesystem::path TempDir::write(const std::string& name, const std::string& text) const {
    std::filesystem::path file = path_ / name;
    std::ofstream out(file, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Flushing here brings out write errors that buffering would otherwise hide until the stream
    // closes.
    if (!out.flush()) throw std::runtime_error("cannot write " + file.string());
    return file;
}

std::filesystem::path TempDir::writePem(const std::string& name, const std::string& label,
                                        const TestDer::Bytes& der) const {
    return write(name, TestDer::pem(label, der));
}
