// The entry and exit trace records of one operation. The entry record is
// written when tracing is on for the component at construction; the exit
// record only when the entry record was. The test whether tracing is on is
// inline, so that a scope costs two loads while it is off.
#ifndef NUVTRACESCOPE_H
#define NUVTRACESCOPE_H

#include <cstdint>

#include "nuvtrace.h"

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
    NUVTraceScope(const char* file, uint64_t line, const uint32_t& component_, const char* name)
        : component(0), functionName(nullptr) {
        NUVTrace* tracer = NUVTrace::current();
        if (tracer != nullptr && name != nullptr && tracer->wants(component_, NUV_TRACE_ENTRY))
            enter(*tracer, file, line, component_, name);
    }
    ~NUVTraceScope() {
        if (functionName != nullptr) leave();
    }
    NUVTraceScope(const NUVTraceScope&) = delete;
    NUVTraceScope& operator=(const NUVTraceScope&) = delete;

private:
    // Writes the entry record; the exit record is owed only when it was written.
    void enter(NUVTrace& tracer, const char* file, uint64_t line, uint32_t component_, const char* name);
    // Writes the exit record when tracing is on for it now.
    void leave();

    uint32_t component;
    const char* functionName;
};

// Opens the scope of the enclosing operation under the library's component.
#define NUV_TRACE_SCOPE(name)                                             \
    static constexpr uint32_t nuvTraceComponent_ = NUV_TRACE_COMPONENT;   \
    NUVTraceScope nuvTraceScope_(__FILE__, __LINE__, nuvTraceComponent_, name)

#endif
