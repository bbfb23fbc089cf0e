#include "asnbase/nuvasnheader.h"

#include "asnbase/nuvasnerrors.h"

namespace {
// Tag numbers beyond 2^28 and lengths beyond 4 octets are refused: no
// element of a certificate or OCSP message comes near them.
constexpr int kMaxTagOctets = 4;
constexpr int kMaxLengthOctets = 4;

// The long form of a length: `octets` octets at `p`, `left` of them there.
// DER writes a length in as few octets as it takes, and lengths below 128
// in the short form.
int parse_long_length(const unsigned char* p, uint32_t left, int octets, uint32_t& length) {
    if (octets > kMaxLengthOctets) return NUVASN_ERR_LENGTH;
    if (left < static_cast<uint32_t>(octets)) return NUVASN_ERR_TRUNCATED;
    if (p[0] == 0) return NUVASN_ERR_LENGTH;
    length = 0;
    for (int i = 0; i < octets; ++i) length = (length << 8) | p[i];
    return length < 0x80 ? NUVASN_ERR_LENGTH : 0;
}
}  // namespace

int NUVASNHeader::parse(const NUVASNCBuffer& at, NUVASNHeader& header) {
    const unsigned char* p = at.data;
    uint32_t left = at.length;
    if (left < 2) return NUVASN_ERR_TRUNCATED;
    header.cls = p[0] >> 6;
    header.constructed = (p[0] & 0x20) != 0;
    uint32_t tag = p[0] & 0x1F;
    uint32_t used = 1;
    if (tag == 0x1F) {
        tag = 0;
        int octets = 0;
        for (;;) {
            if (used >= left) return NUVASN_ERR_TRUNCATED;
            unsigned char b = p[used++];
            if (octets == 0 && b == 0x80) return NUVASN_ERR_BAD_VALUE;  // leading zero septet
            if (++octets > kMaxTagOctets) return NUVASN_ERR_RANGE;
            tag = (tag << 7) | (b & 0x7F);
            if ((b & 0x80) == 0) break;
        }
        if (tag < 0x1F) return NUVASN_ERR_BAD_VALUE;  // should have used the short form
    }
    header.tag = tag;
    if (used >= left) return NUVASN_ERR_TRUNCATED;
    unsigned char first = p[used++];
    if (first == 0x80) return NUVASN_ERR_INDEFINITE;
    if (first < 0x80) {
        header.length = first;
    } else {
        const int octets = first & 0x7F;
        int rc = parse_long_length(p + used, left - used, octets, header.length);
        if (rc != 0) return rc;
        used += octets;
    }
    header.headerLength = used;
    if (header.length > left - used) return NUVASN_ERR_TRUNCATED;
    return 0;
}

void NUVASNHeader::write(NUVASNBuffer& out, uint8_t cls, bool constructed, uint32_t tag, uint32_t length) {
    unsigned char id = static_cast<unsigned char>((cls << 6) | (constructed ? 0x20 : 0));
    if (tag < 0x1F) {
        out.append_byte(static_cast<unsigned char>(id | tag));
    } else {
        out.append_byte(static_cast<unsigned char>(id | 0x1F));
        // Five groups of seven bits are enough for a 32-bit tag.
        unsigned char septets[5];
        int n = 0;
        do {
            // The lowest seven bits come out first, so the groups are written backwards, with the
            // top bit set on all but the last. Tag 129 becomes 81 01.
            septets[n++] = static_cast<unsigned char>(tag & 0x7F);
            tag >>= 7;
        } while (tag != 0);
        while (n > 1) out.append_byte(static_cast<unsigned char>(septets[--n] | 0x80));
        out.append_byte(septets[0]);
    }
    if (length < 0x80) {
        out.append_byte(static_cast<unsigned char>(length));
        return;
    }
    // Length 300 is collected as 2C 01 and written as 82 01 2C: the count, then the highest octet
    // first.
    unsigned char octets[4];
    int n = 0;
    while (length != 0) {
        octets[n++] = static_cast<unsigned char>(length & 0xFF);
        length >>= 8;
    }
    out.append_byte(static_cast<unsigned char>(0x80 | n));
    while (n > 0) out.append_byte(octets[--n]);
}
