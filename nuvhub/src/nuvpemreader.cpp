#include "nuvpemreader.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "crypto/nuvcptutility.h"
#include "nuvexception.h"

namespace {

constexpr std::string_view kBegin = "-----BEGIN ";
constexpr std::string_view kEnd = "-----END ";
constexpr std::string_view kDashes = "-----";

// The line that starts at `pos`, without its line break or trailing white
// space (so CRLF text reads as LF text); `pos` moves to the next line.
std::string_view nextLine(std::string_view text, size_t& pos) {
    const size_t end = std::min(text.find('\n', pos), text.size());
    const std::string_view line = text.substr(pos, end - pos);
    pos = std::min(end + 1, text.size());
    const size_t last = line.find_last_not_of(" \t\r");
    return line.substr(0, last == std::string_view::npos ? 0 : last + 1);
}

// The label of a boundary line "<marker>LABEL-----"; none when the dashes do
// not close the line.
std::optional<std::string_view> labelOf(std::string_view line, std::string_view marker) {
    line.remove_prefix(marker.size());
    const size_t close = line.find(kDashes);
    if (close == std::string_view::npos || close + kDashes.size() != line.size()) return std::nullopt;
    return line.substr(0, close);
}

// Moves `pos` past the END line of the block opened for `label`, setting
// `bodyEnd` to where that line starts; the error when there is none before
// the text ends or another block opens.
std::string findEnd(std::string_view text, size_t& pos, std::string_view label, size_t& bodyEnd) {
    const std::string block = "PEM block " + std::string(label);
    while (pos < text.size()) {
        const size_t lineStart = pos;
        const std::string_view line = nextLine(text, pos);
        if (line.starts_with(kBegin)) break;
        if (!line.starts_with(kEnd)) continue;
        const std::optional<std::string_view> endLabel = labelOf(line, kEnd);
        if (endLabel != label)
            return block + (endLabel ? " ends with END " + std::string(*endLabel) : " has a malformed END line");
        bodyEnd = lineStart;
        return {};
    }
    return block + " has no END line";
}

NUVPEMReader::Block decode(std::string_view label, std::string_view body) {
    NUVPEMReader::Block block{std::string(label), {}, {}};
    // Decoding views hold 32-bit lengths.
    if (body.size() > UINT32_MAX) {
        block.error = "PEM block too long";
        return block;
    }
    try {
        block.der = NUVCPTUtility::decodeData_BASE64(
            NUVASNCBuffer(reinterpret_cast<const unsigned char*>(body.data()), static_cast<uint32_t>(body.size())));
    } catch (const NUVException& e) {
        block.error = e.getMessage().str();
    }
    return block;
}

}  // namespace

bool NUVPEMReader::isPem(std::string_view text) { return text.find(kBegin) != std::string_view::npos; }

NUVPEMReader::Result NUVPEMReader::split(std::string_view text) {
    Result result;
    for (size_t pos = 0; pos < text.size() && result.error.empty();) {
        const std::string_view line = nextLine(text, pos);
        if (!line.starts_with(kBegin)) continue;
        const std::optional<std::string_view> label = labelOf(line, kBegin);
        if (!label) {
            result.error = "malformed PEM BEGIN line";
            break;
        }
        const size_t bodyStart = pos;
        size_t bodyEnd = 0;
        result.error = findEnd(text, pos, *label, bodyEnd);
        if (result.error.empty()) result.blocks.push_back(decode(*label, text.substr(bodyStart, bodyEnd - bodyStart)));
    }
    return result;
}
