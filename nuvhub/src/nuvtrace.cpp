#include "nuvtrace.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "nuvdefaulttrace.h"

// Constant-initialised, so the pointer is valid before any code of the
// process runs.
constinit std::atomic<NUVTrace*> NUVTrace::s_defaultTracePtr{&NUVDefaultTrace::instance()};

namespace {

// The trace objects installed so far. At the end of the process the host's
// own object, which outlives this list, becomes the default again before
// the others go: whatever is unloaded after this still traces safely.
class InstalledTraces {
public:
    InstalledTraces() = default;
    ~InstalledTraces() { NUVTrace::s_defaultTracePtr.store(&NUVDefaultTrace::instance(), std::memory_order_release); }
    InstalledTraces(const InstalledTraces&) = delete;
    InstalledTraces& operator=(const InstalledTraces&) = delete;

    void keep(std::shared_ptr<NUVTrace> trace) {
        const std::lock_guard<std::mutex> guard(lock_);
        if (std::find(kept_.begin(), kept_.end(), trace) == kept_.end()) kept_.push_back(std::move(trace));
    }

private:
    std::mutex lock_;
    std::vector<std::shared_ptr<NUVTrace>> kept_;
};

InstalledTraces& installedTraces() {
    static InstalledTraces traces;
    return traces;
}

}  // namespace

void NUVTrace::install(std::shared_ptr<NUVTrace> trace) {
    NUVTrace* next = trace ? trace.get() : &NUVDefaultTrace::instance();
    if (trace) installedTraces().keep(std::move(trace));
    s_defaultTracePtr.store(next, std::memory_order_release);
}

// The text overload has no component to test: only the switch and the level
// mask apply.
bool NUVTrace::write(const char* file, uint64_t line, uint32_t level, const char* text, uint64_t length) {
    if (!text || enabled.load(std::memory_order_relaxed) == 0 ||
        (level & levelMask.load(std::memory_order_relaxed)) == 0)
        return false;
    try {
        return emit(file, line, noComponent, level, text, length);
    } catch (...) {
        return false;
    }
}

bool NUVTrace::write(const char* file, uint64_t line, const uint32_t& component, const uint32_t& level,
                     std::stringstream& text) {
    if (!wants(component, level)) return false;
    try {
        const std::string collected = text.str();
        // Writers end the text with a NUL; anything after it is not part of the record.
        const size_t end = collected.find('\0');
        return emit(file, line, component, level, collected.data(), end == std::string::npos ? collected.size() : end);
    } catch (...) {
        return false;
    }
}

bool NUVTrace::emit(const char*, uint64_t, uint32_t, uint32_t, const char*, uint64_t) {
    return false;
}
