// The RFC 2253 text that the openssl command prints for the subject or
// issuer of DER certificate and CRL files, to hold our text against.
#ifndef OPENSSLNAMETEXT_H
#define OPENSSLNAMETEXT_H

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class OpensslNameText {
public:
    enum class Field { CertSubject, CertIssuer, CrlIssuer };
    struct Query {
        std::filesystem::path file;
        Field field;
    };

    // True when the openssl command runs here.
    static bool available();
    // The text for each query, in order; nothing where openssl failed or the
    // path holds characters other than letters, digits and "._/-". Several
    // commands run at once, as each openssl start takes a while.
    static std::vector<std::optional<std::string>> run(const std::vector<Query>& queries);
    static std::optional<std::string> run(const Query& query);
};

#endif
