#include "nuvtracescope.h"

#include <cstring>

void NUVTraceScope::enter(NUVTrace& tracer, const char* file, uint64_t line, uint32_t component_, const char* name) {
    if (!tracer.write(file, line, NUV_TRACE_ENTRY, name, std::strlen(name))) return;
    component = component_;
    functionName = name;
}

void NUVTraceScope::leave() {
    NUVTrace* tracer = NUVTrace::current();
    if (tracer == nullptr || !tracer->wants(component, NUV_TRACE_EXIT)) return;
    tracer->write(nullptr, 0, NUV_TRACE_EXIT, functionName, std::strlen(functionName));
}
