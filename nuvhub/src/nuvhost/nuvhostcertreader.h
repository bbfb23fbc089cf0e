// Reads certificates from the files named on the command line: a DER file
// holds one certificate, a PEM file one or more CERTIFICATE blocks (other
// blocks, such as keys, are passed over).
#ifndef NUVHOSTCERTREADER_H
#define NUVHOSTCERTREADER_H

#include <memory>
#include <string>
#include <vector>

#include "x509/nuvasncertificatecontainer.h"
#include "x509/nuvasnx509certificate.h"

class NUVHostCertReader {
public:
    // The certificate of a DER file or the first one of a PEM file.
    static std::unique_ptr<NUVASNx509Certificate> readFirst(const std::string& path);
    // Appends every certificate of the file to the container, in file order.
    static void readAll(const std::string& path, NUVASNCertificateContainer& into);

private:
    // Up to `limit` certificates of the file; throws NUVHostError naming the
    // file when it cannot be read, holds none, or a certificate does not decode.
    static std::vector<std::unique_ptr<NUVASNx509Certificate>> read(const std::string& path, size_t limit);
    // The DER of the CERTIFICATE blocks of PEM text, up to `limit` of them.
    static std::vector<NUVBuffer> pemCertificates(const std::string& path, const std::string& text, size_t limit);
    static std::unique_ptr<NUVASNx509Certificate> decode(const std::string& path, const NUVASNCBuffer& der);
};

#endif
