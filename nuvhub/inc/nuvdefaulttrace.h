// The trace object that NUVTrace::s_defaultTracePtr points at unless the host
// installs its own. It is off until configured, by the host or, when the
// library is loaded, from the environment:
//   NUV_TRACE             file to append records to, or "-" for standard error
//   NUV_TRACE_COMPONENTS  component mask, hexadecimal (0x...) or decimal; default all
//   NUV_TRACE_LEVELS      level mask, same form; default all
// Each record is one line (multi-line texts keep their own line breaks):
//   <UTC time, ISO 8601> <component hex or -> <level hex> [<file>:<line>] <text>
// configure and disable may run while other threads trace: the output is
// changed under the object's lock, which every record is written under.
#ifndef NUVDEFAULTTRACE_H
#define NUVDEFAULTTRACE_H

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "nuvtrace.h"

class NUVDefaultTrace : public NUVTrace {
public:
    constexpr NUVDefaultTrace() = default;
    ~NUVDefaultTrace() override;
    NUVDefaultTrace(const NUVDefaultTrace&) = delete;
    NUVDefaultTrace& operator=(const NUVDefaultTrace&) = delete;

    static constexpr NUVDefaultTrace& instance() { return s_instance; }

    // Turns tracing on for the given masks, appending to the file at `path`,
    // or writing to standard error when `path` is null or "-". Returns false,
    // tracing off, when the file cannot be opened.
    bool configure(const char* path, uint32_t components, uint32_t levels);
    // Configures from NUV_TRACE and the mask variables; returns false, tracing
    // off, when NUV_TRACE is unset or empty or its file cannot be opened.
    bool configureFromEnvironment();
    // Turns tracing off and closes the file.
    void disable();

protected:
    bool emit(const char* file, uint64_t line, uint32_t component, uint32_t level, const char* text,
              uint64_t length) override;

private:
    static std::string recordHead(const char* file, uint64_t line, uint32_t component, uint32_t level);
    // Called with lock_ held.
    void closeOutput();

    static NUVDefaultTrace s_instance;

    std::mutex lock_;
    std::FILE* out_ = nullptr;
    bool ownsOut_ = false;
};

#endif
