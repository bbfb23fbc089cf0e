// Whole-file reads with a size limit, for configuration and data files.
#ifndef NUVSYSFILE_H
#define NUVSYSFILE_H

#include <cstddef>
#include <string>
#include <vector>

class NUVSysFile {
public:
    static constexpr size_t kDefaultMaxBytes = 64u * 1024u * 1024u;

    // Reads the regular file at `path` into `out`. Returns false, `out` empty
    // and `error` naming the path and the reason, when the file cannot be
    // read, is no regular file or holds more than maxBytes bytes.
    static bool readAll(const std::string& path, std::vector<unsigned char>& out, std::string& error,
                        size_t maxBytes = kDefaultMaxBytes);
};

#endif
