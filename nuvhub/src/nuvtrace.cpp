#include "nuvtrace.h"

#include <string>

#include "nuvdefaulttrace.h"

// Constant-initialised, so the pointer is valid before any code of the
// process runs.
constinit NUVTrace* NUVTrace::s_defaultTracePtr = &NUVDefaultTrace::instance();

// The text overload has no component to test: only the switch and the level
// mask apply.
bool NUVTrace::write(const char* file, uint64_t line, uint32_t level, const char* text, uint64_t length) {
    if (!text || enabled == 0 || (level & levelMask) == 0) return false;
    try {
        return emit(file, line, noComponent, level, text, length);
    } catch (...) {
        return false;
    }
}

bool NUVTrace::write(const char* file, uint64_t line, const uint32_t& component, const uint32_t& level,
                     std::stringstream& text) {
    if (!wants(component, level)) return false;
    try {
        const std::string collected = text.str();
        // Writers end the text with a NUL; anything after it is not part of the record.
        const size_t end = collected.find('\0');
        return emit(file, line, component, level, collected.data(), end == std::string::npos ? collected.size() : end);
    } catch (...) {
        return false;
    }
}

bool NUVTrace::emit(const char*, uint64_t, uint32_t, uint32_t, const char*, uint64_t) {
    return false;
}
