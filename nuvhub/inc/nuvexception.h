// The host exception family: every exception carries the source file, line,
// numeric code and message text of the place that raised it.
#ifndef NUVEXCEPTION_H
#define NUVEXCEPTION_H

#include <cstdint>
#include <exception>

#include "nuvstring.h"

class NUVTrace;

class NUVException : public std::exception {
public:
    NUVException(const char* file, uint64_t line, int code, const NUVString& message);
    ~NUVException() override = default;

    int getError() const { return code_; }
    const NUVString& getMessage() const { return message_; }
    const char* getFile() const { return file_; }
    uint64_t getLine() const { return line_; }
    const char* what() const noexcept override { return message_.c_str(); }

    static NUVString getClassName() { return "NUVException"; }
    virtual NUVString getRuntimeClassName() const { return getClassName(); }
    // True when this exception is of the named class or derives from it.
    virtual bool isKindOf(const NUVString& className) const;
    // Writes the exception (class, file, line, code, its text, message) to a
    // trace object as one record under the given component, at level 1.
    virtual void trace(const uint32_t& component, NUVTrace* tracer) const;

private:
    const char* file_;
    uint64_t line_;
    int code_;
    NUVString message_;
};

// One subclass per area of the host. Each answers isKindOf for its own name
// and passes other names to its base.
template <const char* Name>
class NUVExceptionKind : public NUVException {
public:
    using NUVException::NUVException;
    static NUVString getClassName() { return Name; }
    NUVString getRuntimeClassName() const override { return Name; }
    bool isKindOf(const NUVString& className) const override {
        return className == getClassName() || NUVException::isKindOf(className);
    }
};

namespace nuvexception_names {
inline constexpr char val[] = "NUVVALException";
inline constexpr char asn[] = "NUVASNException";
inline constexpr char cpt[] = "NUVCPTException";
inline constexpr char db[] = "NUVDBException";
inline constexpr char dir[] = "NUVDIRException";
}

using NUVVALException = NUVExceptionKind<nuvexception_names::val>;
using NUVASNException = NUVExceptionKind<nuvexception_names::asn>;
using NUVCPTException = NUVExceptionKind<nuvexception_names::cpt>;
using NUVDBException = NUVExceptionKind<nuvexception_names::db>;
using NUVDIRException = NUVExceptionKind<nuvexception_names::dir>;

// Throws an exception of the given class with the current source position.
#define NUV_THROW(Kind, code, message) throw Kind(__FILE__, __LINE__, (code), NUVString(message))

#endif
