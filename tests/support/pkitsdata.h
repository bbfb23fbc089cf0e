// Where the tests find the NIST PKITS data, and how they read its files.
#ifndef PKITSDATA_H
#define PKITSDATA_H

#include <filesystem>
#include <vector>

class PkitsData {
public:
    // The PKITS folder (certs/, crls/, testcases.json) named at build time.
    static std::filesystem::path dir();
    // The whole file as bytes; empty when it cannot be read.
    static std::vector<unsigned char> read(const std::filesystem::path& file);
};

#endif
