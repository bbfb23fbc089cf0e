// The local file a file URI names (RFC 8089): file:///PATH or
// file://localhost/PATH, with percent-escapes decoded. A URI comes from a
// certificate, that is from whoever made it, so anything else names no file.
#ifndef NUVFILEURI_H
#define NUVFILEURI_H

#include <string>

class NUVFileUri {
public:
    // True with the absolute path in `path`; false with the reason in `error`.
    static bool toPath(const std::string& uri, std::string& path, std::string& error);

private:
    // Decodes the percent-escapes of a path; refuses a bad escape, an
    // escaped NUL and a query or fragment.
    static bool decodePath(const std::string& encoded, std::string& path, std::string& error);
};

#endif
