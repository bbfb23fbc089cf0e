// DER pieces the test builders assemble by hand. Building the outer
// structures ourselves lets a test produce encodings that OpenSSL's own
// encoders would refuse or normalise: odd versions, duplicate extensions,
// extensions in a version 1 certificate, raw integers and times.
#ifndef TESTDER_H
#define TESTDER_H

#include <ctime>
#include <string>
#include <vector>

#include <openssl/crypto.h>

// UTCTime for the years 1950..2049 and GeneralizedTime otherwise, or
// GeneralizedTime always (which the encoding rules forbid inside that range).
enum class TimeForm { Auto, Generalized };

class TestDer {
public:
    using Bytes = std::vector<unsigned char>;

    enum Tag : unsigned char {
        Boolean = 0x01,
        Integer = 0x02,
        BitString = 0x03,
        OctetString = 0x04,
        Null = 0x05,
        Oid = 0x06,
        Enumerated = 0x0A,
        UtcTime = 0x17,
        GeneralizedTime = 0x18,
        Sequence = 0x30,
    };

    static constexpr unsigned char context(int number, bool constructed) {
        return static_cast<unsigned char>((constructed ? 0xA0 : 0x80) | number);
    }

    static Bytes tlv(unsigned char tag, const Bytes& content);
    static Bytes cat(const std::vector<Bytes>& parts);
    static Bytes sequence(const std::vector<Bytes>& parts) { return tlv(Sequence, cat(parts)); }
    static Bytes text(unsigned char tag, const std::string& value) { return tlv(tag, Bytes(value.begin(), value.end())); }

    static Bytes integer(long value);
    static Bytes enumerated(long value);
    static Bytes bitString(const Bytes& bits, int unusedBits, unsigned char tag = BitString);
    // A named bit string (KeyUsage, ReasonFlags): bit n set for each 1 << n
    // of the mask, trailing zero bits dropped as DER asks.
    static Bytes namedBits(unsigned mask, unsigned char tag = BitString);
    // An object identifier from a short name, long name or dotted text.
    static Bytes oid(const std::string& name);
    // An AlgorithmIdentifier without parameters given NULL parameters: the
    // same algorithm, encoded differently.
    static Bytes withNullParameters(const Bytes& algorithm);
    static Bytes time(time_t when, TimeForm form);
    static std::string pem(const std::string& label, const Bytes& der);

    // Throws std::runtime_error naming the step and OpenSSL's last error.
    static void check(bool ok, const char* step);

    // Runs an OpenSSL i2d function on an object.
    template <typename F, typename T>
    static Bytes encode(F i2d, T* object) {
        unsigned char* out = nullptr;
        int length = i2d(object, &out);
        check(length > 0, "DER encoding");
        Bytes der(out, out + length);
        OPENSSL_free(out);
        return der;
    }
};

#endif
