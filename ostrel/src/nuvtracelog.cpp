/*
 * Hands messages to the default trace object; text() asks wants() itself, while write() is the
 * last step of line(), which has asked already.
 */
#include "nuvtracelog.h"

#include <cstring>

bool NUVTraceLog::wants(uint32_t component, uint32_t level) {
    NUVTrace* tracer = NUVTrace::s_defaultTracePtr;
    return tracer != nullptr && tracer->wants(component, level);
}

void NUVTraceLog::text(const char* file, uint64_t line, uint32_t component, uint32_t level, const char* text) {
    if (text == nullptr || !wants(component, level)) return;
    NUVTrace::s_defaultTracePtr->write(file, line, level, text, std::strlen(text));
}

void NUVTraceLog::exception(const NUVException& e) {
    try {
        e.trace(NUV_TRACE_COMPONENT, NUVTrace::s_defaultTracePtr);
    } catch (...) {
    }
}

// The tracer pointer is used without a null test, so wants() must have returned true first.
void NUVTraceLog::write(const char* file, uint64_t line, uint32_t level, const NUVString& text) {
    if (text.empty()) return;
    NUVTrace::s_defaultTracePtr->write(file, line, level, text.c_str(), text.length());
}
