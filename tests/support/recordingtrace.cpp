#include "support/recordingtrace.h"

RecordingTrace::RecordingTrace(uint32_t components, uint32_t levels) : previous_(NUVTrace::current()) {
    enabled = 1;
    componentMask = components;
    levelMask = levels;
    NUVTrace::s_defaultTracePtr.store(this, std::memory_order_release);
}

RecordingTrace::~RecordingTrace() { NUVTrace::s_defaultTracePtr.store(previous_, std::memory_order_release); }

std::vector<TraceRecord> RecordingTrace::find(uint32_t level, const std::string& needle) const {
    std::vector<TraceRecord> found;
    for (const TraceRecord& r : records)
        if (r.level == level && r.text.find(needle) != std::string::npos) found.push_back(r);
    return found;
}

bool RecordingTrace::emit(const char* file, uint64_t line, uint32_t component, uint32_t level, const char* text,
                          uint64_t length) {
    if (!accept) return false;
    // The text is copied by length and needs no terminator; a null file name becomes an empty
    // string.
    records.push_back({file ? file : "", line, component, level, std::string(text, length)});
    return true;
}
