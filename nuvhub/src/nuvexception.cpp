#include "nuvexception.h"

#include <string>

#include "nuvtrace.h"
#include "nuvutility.h"

NUVException::NUVException(const char* file, uint64_t line, int code, const NUVString& message)
    : file_(file), line_(line), code_(code), message_(message) {}

bool NUVException::isKindOf(const NUVString& className) const {
    return className == getClassName();
}

void NUVException::trace(const uint32_t& component, NUVTrace* tracer) const {
    if (!tracer || !tracer->wants(component, 1)) return;
    // Tracing an exception happens inside a handler: a failure to build or
    // write the record must not raise another one.
    try {
        const NUVString text = getRuntimeClassName() + " code " + std::to_string(code_) + " (" +
                               NUVUtility::getErrorString(code_) + ") at " + (file_ ? file_ : "?") + ":" +
                               std::to_string(line_) + ": " + message_;
        tracer->write(nullptr, 0, 1, text.c_str(), text.length());
    } catch (...) {
    }
}
