#include "sys/nuvsysfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <system_error>

namespace {

std::string systemError(const std::string& path, int code) {
    return path + ": " + std::system_category().message(code);
}

// Reads until end of file, refusing a file that grows past maxBytes while it
// is read.
bool readOpen(int fd, const std::string& path, std::vector<unsigned char>& out, std::string& error,
              size_t maxBytes, size_t expected) {
    out.resize(expected < maxBytes ? expected + 1 : maxBytes + 1);
    size_t used = 0;
    for (;;) {
        if (used == out.size()) {
            if (used > maxBytes) break;
            out.resize(std::min(out.size() * 2, maxBytes + 1));
        }
        const ssize_t got = read(fd, out.data() + used, out.size() - used);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = systemError(path, errno);
            return false;
        }
        if (got == 0) {
            out.resize(used);
            return true;
        }
        used += static_cast<size_t>(got);
    }
    error = path + ": file larger than " + std::to_string(maxBytes) + " bytes";
    return false;
}

bool checkRegular(int fd, const std::string& path, std::string& error, size_t maxBytes, size_t& size) {
    struct stat info;
    if (fstat(fd, &info) != 0) {
        error = systemError(path, errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = path + ": not a regular file";
        return false;
    }
    size = static_cast<size_t>(info.st_size);
    if (size > maxBytes) {
        error = path + ": file of " + std::to_string(size) + " bytes, larger than the limit of " +
                std::to_string(maxBytes);
        return false;
    }
    return true;
}

}  // namespace

bool NUVSysFile::readAll(const std::string& path, std::vector<unsigned char>& out, std::string& error,
                         size_t maxBytes) {
    out.clear();
    // Keeps maxBytes + 1, the size that tells a file over the limit, representable.
    maxBytes = std::min(maxBytes, std::numeric_limits<size_t>::max() / 2);
    // Non-blocking so that opening a FIFO does not wait for a writer; it is
    // refused as no regular file right after.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        error = systemError(path, errno);
        return false;
    }
    size_t size = 0;
    const bool ok = checkRegular(fd, path, error, maxBytes, size) && readOpen(fd, path, out, error, maxBytes, size);
    close(fd);
    if (!ok) out.clear();
    return ok;
}
