#include "nuvdefaulttrace.h"

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr uint32_t kAllBits = 0xFFFFFFFFu;

// A mask variable: "0x" and hexadecimal digits, or decimal digits. Anything
// else, or nothing, selects every bit.
uint32_t maskFromEnvironment(const char* name) {
    const char* text = std::getenv(name);
    if (!text || !*text) return kAllBits;
    int base = 10;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text += 2;
    }
    const char* end = text + std::strlen(text);
    uint32_t mask = 0;
    const auto [stop, error] = std::from_chars(text, end, mask, base);
    // The whole text must be one number that fits 32 bits: "0x1F" gives 31, while "12z", "-1",
    // "0x" and "4294967296" select every bit.
    return error == std::errc() && stop == end && stop != text ? mask : kAllBits;
}

// "2026-01-02T03:04:05.123Z"
std::string isoTimeNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    struct tm utc;
    char text[64];
    if (!gmtime_r(&seconds, &utc) || std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc) == 0)
        return "?";
    char fraction[16];
    std::snprintf(fraction, sizeof fraction, ".%03dZ", static_cast<int>(millis));
    return std::string(text) + fraction;
}

}  // namespace

// Constant initialisation has the object ready before any dynamic initialiser runs, including the
// one below that configures it.
constinit NUVDefaultTrace NUVDefaultTrace::s_instance;

namespace {
// Read once when the library is loaded, before any caller can look at the
// switch and the masks.
[[maybe_unused]] const bool s_configuredFromEnvironment = NUVDefaultTrace::instance().configureFromEnvironment();
}  // namespace

NUVDefaultTrace::~NUVDefaultTrace() {
    disable();
}

bool NUVDefaultTrace::configure(const char* path, uint32_t components, uint32_t levels) {
    const std::lock_guard<std::mutex> guard(lock_);
    enabled.store(0, std::memory_order_relaxed);
    closeOutput();
    const bool toStderr = !path || std::strcmp(path, "-") == 0;
    std::FILE* out = toStderr ? stderr : std::fopen(path, "ae");
    if (!out) return false;
    out_ = out;
    ownsOut_ = !toStderr;
    componentMask.store(components, std::memory_order_relaxed);
    levelMask.store(levels, std::memory_order_relaxed);
    enabled.store(1, std::memory_order_relaxed);
    return true;
}

bool NUVDefaultTrace::configureFromEnvironment() {
    const char* path = std::getenv("NUV_TRACE");
    if (!path || !*path) return false;
    return configure(path, maskFromEnvironment("NUV_TRACE_COMPONENTS"), maskFromEnvironment("NUV_TRACE_LEVELS"));
}

void NUVDefaultTrace::disable() {
    const std::lock_guard<std::mutex> guard(lock_);
    enabled.store(0, std::memory_order_relaxed);
    closeOutput();
}

// To be called with lock_ held, as configure() and disable() do.
void NUVDefaultTrace::closeOutput() {
    if (ownsOut_) std::fclose(out_);
    out_ = nullptr;
    ownsOut_ = false;
}

std::string NUVDefaultTrace::recordHead(const char* file, uint64_t line, uint32_t component, uint32_t level) {
    char numbers[32];
    if (component == noComponent)
        std::snprintf(numbers, sizeof numbers, " - %x ", static_cast<unsigned>(level));
    else
        std::snprintf(numbers, sizeof numbers, " %x %x ", static_cast<unsigned>(component),
                      static_cast<unsigned>(level));
    std::string head = isoTimeNow() + numbers;
    if (file) head += std::string(file) + ":" + std::to_string(line) + " ";
    return head;
}

// A record that cannot be written is dropped: tracing never changes what the
// caller does.
bool NUVDefaultTrace::emit(const char* file, uint64_t line, uint32_t component, uint32_t level, const char* text,
                           uint64_t length) {
    // Formatting the head before taking the lock keeps the locked part to the writes, which then
    // stay together as one record.
    const std::string head = recordHead(file, line, component, level);
    const std::lock_guard<std::mutex> guard(lock_);
    if (!out_) return false;
    bool written = std::fwrite(head.data(), 1, head.size(), out_) == head.size() &&
                   std::fwrite(text, 1, length, out_) == length;
    if (length == 0 || text[length - 1] != '\n') written = written && std::fputc('\n', out_) != EOF;
    // fflush stands first so that it also runs after a failed write.
    return std::fflush(out_) == 0 && written;
}
