// A trace object that keeps every record it is given, for tests of what the
// library traces. Installing it makes it the default trace object until the
// guard goes out of scope.
#ifndef RECORDINGTRACE_H
#define RECORDINGTRACE_H

#include <string>
#include <vector>

#include "nuvtrace.h"

struct TraceRecord {
    std::string file;
    uint64_t line;
    uint32_t component;
    uint32_t level;
    std::string text;
};

class RecordingTrace : public NUVTrace {
public:
    explicit RecordingTrace(uint32_t components = ~0u, uint32_t levels = ~0u);
    ~RecordingTrace() override;
    RecordingTrace(const RecordingTrace&) = delete;
    RecordingTrace& operator=(const RecordingTrace&) = delete;

    // Records at this level whose text contains `needle` (all when empty).
    std::vector<TraceRecord> find(uint32_t level, const std::string& needle = "") const;

    std::vector<TraceRecord> records;
    // When false, write() refuses every record, as a failing trace would.
    bool accept = true;

protected:
    bool emit(const char* file, uint64_t line, uint32_t component, uint32_t level, const char* text,
              uint64_t length) override;

private:
    NUVTrace* previous_;
};

#endif
