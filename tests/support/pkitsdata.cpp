/*
 * Takes the PKITS folder from the macro NUV_PKITS_DIR and reads files in binary mode, without
 * line-end translation.
 */
#include "support/pkitsdata.h"

#include <fstream>
#include <iterator>

std::filesystem::path PkitsData::dir() { return NUV_PKITS_DIR; }

std::vector<unsigned char> PkitsData::read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
