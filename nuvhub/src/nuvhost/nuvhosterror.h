// A failure that ends nuvhost with exit status 2: a usage error, or a file
// that cannot be read, decoded or loaded. The message names the culprit.
#ifndef NUVHOSTERROR_H
#define NUVHOSTERROR_H

#include <stdexcept>
#include <string>

class NUVHostError : public std::runtime_error {
public:
    NUVHostError(const std::string& message, bool usage) : std::runtime_error(message), usage_(usage) {}
    // True when the command line itself is wrong, so help is worth pointing at.
    bool isUsage() const { return usage_; }

private:
    bool usage_;
};

#endif
