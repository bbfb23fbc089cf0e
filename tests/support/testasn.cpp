#include "support/testasn.h"

#include "nuvutility.h"

TestAsn::Bytes TestAsn::octets(const NUVASNOctetString& octets) {
    const unsigned char* bytes = nullptr;
    unsigned int length = 0;
    if (octets.get_value(bytes, length) != 0) return {};
    return Bytes(bytes, bytes + length);
}

std::string TestAsn::hex(const Bytes& bytes) {
    return NUVUtility::binaryToHexString(bytes.data(), bytes.size(), '\0').str();
}
