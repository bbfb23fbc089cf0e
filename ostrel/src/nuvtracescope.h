// The entry and exit trace records of one operation. The entry record is
// written when tracing is on for the component at construction; the exit
// record only when the entry record was.
#ifndef NUVTRACESCOPE_H
#define NUVTRACESCOPE_H

#include <cstdint>

// Trace components and levels of the library.
enum : uint32_t {
    NUV_TRACE_COMPONENT = 16,
    NUV_TRACE_STARTUP_COMPONENT = 1,
    NUV_TRACE_ENTRY = 0x80000000u,
    NUV_TRACE_EXIT = 0x40000000u,
    NUV_TRACE_DIAGNOSTIC = 1,
    NUV_TRACE_CHAIN = 8,
};

class NUVTraceScope {
public:
    NUVTraceScope(const char* file, uint64_t line, const uint32_t& component, const char* functionName);
    ~NUVTraceScope();
    NUVTraceScope(const NUVTraceScope&) = delete;
    NUVTraceScope& operator=(const NUVTraceScope&) = delete;

private:
    uint32_t component;
    const char* functionName;
};

// Opens the scope of the enclosing operation under the library's component.
#define NUV_TRACE_SCOPE(name)                                             \
    static constexpr uint32_t nuvTraceComponent_ = NUV_TRACE_COMPONENT;   \
    NUVTraceScope nuvTraceScope_(__FILE__, __LINE__, nuvTraceComponent_, name)

#endif
