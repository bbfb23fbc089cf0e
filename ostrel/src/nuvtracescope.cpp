#include "nuvtracescope.h"

#include <cstring>

#include "nuvtrace.h"

NUVTraceScope::NUVTraceScope(const char* file, uint64_t line, const uint32_t& component_, const char* name)
    : component(0), functionName(nullptr) {
    NUVTrace* tracer = NUVTrace::current();
    if (tracer == nullptr || name == nullptr || !tracer->wants(component_, NUV_TRACE_ENTRY)) return;
    if (tracer->write(file, line, NUV_TRACE_ENTRY, name, std::strlen(name))) {
        component = component_;
        functionName = name;
    }
}

NUVTraceScope::~NUVTraceScope() {
    if (functionName == nullptr) return;
    NUVTrace* tracer = NUVTrace::current();
    if (tracer == nullptr || !tracer->wants(component, NUV_TRACE_EXIT)) return;
    tracer->write(nullptr, 0, NUV_TRACE_EXIT, functionName, std::strlen(functionName));
}
