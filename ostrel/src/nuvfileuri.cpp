#include "nuvfileuri.h"

#include <cctype>

namespace {

bool equalsIgnoringCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && b[i] == '\0';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    const int lower = std::tolower(static_cast<unsigned char>(c));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

}  // namespace

bool NUVFileUri::toPath(const std::string& uri, std::string& path, std::string& error) {
    const std::string scheme = "file://";
    if (uri.size() < scheme.size() || !equalsIgnoringCase(uri.substr(0, scheme.size()), scheme.c_str())) {
        error = "not of the form file://HOST/PATH";
        return false;
    }
    const size_t slash = uri.find('/', scheme.size());
    if (slash == std::string::npos) {
        error = "no path";
        return false;
    }
    const std::string host = uri.substr(scheme.size(), slash - scheme.size());
    if (!host.empty() && !equalsIgnoringCase(host, "localhost")) {
        error = "a file on another host (" + host + ")";
        return false;
    }
    return decodePath(uri.substr(slash), path, error);
}

bool NUVFileUri::decodePath(const std::string& encoded, std::string& path, std::string& error) {
    path.clear();
    for (size_t i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (c == '?' || c == '#') {
            error = "a query or fragment";
            return false;
        }
        if (c != '%') {
            path += c;
            continue;
        }
        const int high = i + 2 < encoded.size() ? hexValue(encoded[i + 1]) : -1;
        const int low = high >= 0 ? hexValue(encoded[i + 2]) : -1;
        if (low < 0 || (high == 0 && low == 0)) {
            error = "a bad or NUL percent-escape";
            return false;
        }
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}
