// The host trace facility. The library reaches the default trace object
// through NUVTrace::s_defaultTracePtr and tests enabled, componentMask and
// levelMask itself before it writes.
#ifndef NUVTRACE_H
#define NUVTRACE_H

#include <cstdint>
#include <sstream>

class NUVTrace {
public:
    NUVTrace() = default;
    virtual ~NUVTrace() = default;

    // Writes one record of `length` characters of `text`. `file` may be null.
    // Returns true when the record was written.
    virtual bool write(const char* file, uint64_t line, uint32_t level, const char* text, uint64_t length);
    // Writes the text collected in a stream (up to its terminating NUL).
    virtual bool write(const char* file, uint64_t line, const uint32_t& component, const uint32_t& level,
                       std::stringstream& text);

    // True when a record of this component and level would be written.
    bool wants(uint32_t component, uint32_t level) const {
        return enabled != 0 && (component & componentMask) != 0 && (level & levelMask) != 0;
    }

    static NUVTrace* s_defaultTracePtr;
    // The component that emit receives from the text overload, which has
    // none; no component mask can select it.
    static constexpr uint32_t noComponent = 0;

    uint8_t enabled = 0;
    uint32_t componentMask = 0;
    uint32_t levelMask = 0;

protected:
    // Where the base class sends its records; the default object writes them
    // as readable lines to a file or standard error.
    virtual bool emit(const char* file, uint64_t line, uint32_t component, uint32_t level, const char* text,
                      uint64_t length);
};

#endif
