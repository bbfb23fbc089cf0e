// The host trace facility. The library reaches the default trace object
// through NUVTrace::s_defaultTracePtr and tests enabled, componentMask and
// levelMask itself before it writes.
//
// Tracing may be switched while operations run on other threads: the
// pointer and the three switches are atomic, with the layout of the plain
// fields (one byte and two 32-bit words). A switch only changes which
// records are written, so the switches are read without ordering; the
// pointer is published with release and read with acquire, so that an
// operation sees the object it takes fully built.
#ifndef NUVTRACE_H
#define NUVTRACE_H

#include <atomic>
#include <cstdint>
#include <memory>
#include <sstream>

class NUVTrace {
public:
    NUVTrace() = default;
    virtual ~NUVTrace() = default;
    NUVTrace(const NUVTrace&) = delete;
    NUVTrace& operator=(const NUVTrace&) = delete;

    // Writes one record of `length` characters of `text`. `file` may be null.
    // Returns true when the record was written.
    virtual bool write(const char* file, uint64_t line, uint32_t level, const char* text, uint64_t length);
    // Writes the text collected in a stream (up to its terminating NUL).
    virtual bool write(const char* file, uint64_t line, const uint32_t& component, const uint32_t& level,
                       std::stringstream& text);

    // True when a record of this component and level would be written.
    bool wants(uint32_t component, uint32_t level) const {
        return enabled.load(std::memory_order_relaxed) != 0 &&
               (component & componentMask.load(std::memory_order_relaxed)) != 0 &&
               (level & levelMask.load(std::memory_order_relaxed)) != 0;
    }

    // The default trace object now.
    static NUVTrace* current() { return s_defaultTracePtr.load(std::memory_order_acquire); }
    // Makes `trace` the default trace object, or the host's own object when
    // it is null. An operation on another thread may still be writing to the
    // object it replaces, so every object installed here is kept until the
    // process ends; installing one again keeps no second copy.
    static void install(std::shared_ptr<NUVTrace> trace);

    static std::atomic<NUVTrace*> s_defaultTracePtr;
    // The component that emit receives from the text overload, which has
    // none; no component mask can select it.
    static constexpr uint32_t noComponent = 0;

    std::atomic<uint8_t> enabled{0};
    std::atomic<uint32_t> componentMask{0};
    std::atomic<uint32_t> levelMask{0};

protected:
    // Where the base class sends its records; the default object writes them
    // as readable lines to a file or standard error.
    virtual bool emit(const char* file, uint64_t line, uint32_t component, uint32_t level, const char* text,
                      uint64_t length);
};

// What the library reads must keep the layout of the plain fields.
static_assert(std::atomic<NUVTrace*>::is_always_lock_free && sizeof(std::atomic<NUVTrace*>) == sizeof(NUVTrace*));
static_assert(std::atomic<uint8_t>::is_always_lock_free && sizeof(std::atomic<uint8_t>) == sizeof(uint8_t) &&
              alignof(std::atomic<uint8_t>) == alignof(uint8_t));
static_assert(std::atomic<uint32_t>::is_always_lock_free && sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) &&
              alignof(std::atomic<uint32_t>) == alignof(uint32_t));

#endif
