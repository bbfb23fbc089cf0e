#include "nuvtracelog.h"

#include <cstring>

NUVTrace* NUVTraceLog::wanting(uint32_t component, uint32_t level) {
    NUVTrace* tracer = NUVTrace::current();
    return tracer != nullptr && tracer->wants(component, level) ? tracer : nullptr;
}

bool NUVTraceLog::wants(uint32_t component, uint32_t level) { return wanting(component, level) != nullptr; }

void NUVTraceLog::text(const char* file, uint64_t line, uint32_t component, uint32_t level, const char* text) {
    NUVTrace* tracer = text != nullptr ? wanting(component, level) : nullptr;
    if (tracer != nullptr) tracer->write(file, line, level, text, std::strlen(text));
}

void NUVTraceLog::exception(const NUVException& e) {
    try {
        e.trace(NUV_TRACE_COMPONENT, NUVTrace::current());
    } catch (...) {
    }
}

void NUVTraceLog::write(NUVTrace& tracer, const char* file, uint64_t line, uint32_t level, const NUVString& text) {
    if (text.empty()) return;
    tracer.write(file, line, level, text.c_str(), text.length());
}
