#include "nuvbuffer.h"

#include <compare>
#include <limits>

#include "asnbase/nuvasnerrors.h"
#include "nuvexception.h"
#include "nuvutility.h"

NUVBuffer::NUVBuffer(const void* bytes, size_t n) {
    append(bytes, n);
}

void NUVBuffer::append(const void* bytes, size_t n) {
    NUVASNBuffer::appendBytes(bytes_, bytes, n);
}

NUVASNCBuffer NUVBuffer::get() const {
    // A view counts its bytes in 32 bits.
    if (size() > std::numeric_limits<uint32_t>::max())
        NUV_THROW(NUVASNException, NUVASN_ERR_LENGTH, "Buffer too large for a byte view");
    return NUVASNCBuffer(data(), static_cast<uint32_t>(size()));
}

int NUVBuffer::compare(const NUVBuffer& other) const {
    // Unsigned bytes in order, then the shorter first: memcmp order.
    const auto order = bytes_ <=> other.bytes_;
    return (order > 0) - (order < 0);
}

void NUVBuffer::dump(std::ostream& out) const {
    out << NUVUtility::binaryToHexString(data(), size(), ':');
}
