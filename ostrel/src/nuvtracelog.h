// Diagnostic messages through the host's default trace object. Nothing of a
// message is built unless the trace object is on for its component and
// level, and a failure while building or writing one is swallowed.
#ifndef NUVTRACELOG_H
#define NUVTRACELOG_H

#include <cstdint>
#include <sstream>

#include "nuvexception.h"
#include "nuvstring.h"
#include "nuvtrace.h"
#include "nuvtracescope.h"

class NUVTraceLog {
public:
    static bool wants(uint32_t component, uint32_t level);
    // A message of fixed text; a null text writes nothing.
    static void text(const char* file, uint64_t line, uint32_t component, uint32_t level, const char* text);
    // A one-line message assembled from data; an empty string writes nothing.
    template <class Build>
    static void line(const char* file, uint64_t line, uint32_t component, uint32_t level, Build build);
    // A message of several lines, each ending with a newline.
    template <class Build>
    static void lines(const char* file, uint64_t line, uint32_t component, uint32_t level, Build build);
    // Writes a caught exception under the library's component.
    static void exception(const NUVException& e);

private:
    // The default trace object, taken once for one message, when it is on
    // for the component and level; else null.
    static NUVTrace* wanting(uint32_t component, uint32_t level);
    static void write(NUVTrace& tracer, const char* file, uint64_t line, uint32_t level, const NUVString& text);
};

template <class Build>
void NUVTraceLog::line(const char* file, uint64_t line, uint32_t component, uint32_t level, Build build) {
    NUVTrace* tracer = wanting(component, level);
    if (tracer == nullptr) return;
    try {
        NUVString text = build();
        write(*tracer, file, line, level, text);
    } catch (...) {
    }
}

template <class Build>
void NUVTraceLog::lines(const char* file, uint64_t line, uint32_t component, uint32_t level, Build build) {
    NUVTrace* tracer = wanting(component, level);
    if (tracer == nullptr) return;
    try {
        std::stringstream text;
        build(text);
        text << '\0';
        tracer->write(file, line, component, level, text);
    } catch (...) {
    }
}

#define NUV_TRACE_TEXT(level, message) \
    NUVTraceLog::text(__FILE__, __LINE__, NUV_TRACE_COMPONENT, (level), (message))
#define NUV_TRACE_LINE(level, build) NUVTraceLog::line(__FILE__, __LINE__, NUV_TRACE_COMPONENT, (level), (build))
#define NUV_TRACE_LINES(level, build) NUVTraceLog::lines(__FILE__, __LINE__, NUV_TRACE_COMPONENT, (level), (build))

#endif
