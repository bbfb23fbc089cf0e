#include "ostrelglobal.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <cstring>

#include "nuvexception.h"
#include "nuvhubglobal.h"
#include "nuvlibrarymanager.h"
#include "nuvnativevalidator.h"
#include "nuvpkixvalidator.h"
#include "nuvtracelog.h"
#include "nuvvalerrors.h"
#include "nuvvalmethod.h"

extern "C" {
const char nuvostl_SCCSInfo[] =
    "@(#)nuv7ostl 7.0.0 certificate path validation\n"
    "@(#)built " __DATE__ "\n";
const char nuvostl_Copyright[] = "Copyright (c) 2026 The nuv7 authors. All rights reserved.";
}

namespace {
const char kFactoryKey[] = "nuv7ostl";
constexpr size_t kPathBufferSize = 1024;
// Initialised with a constant, so it is already 0 when the static object's constructor tests it.
// It is not lowered on destruction, so a later second construction is refused too.
uint64_t s_instances = 0;

// The host's global object first, then the singleton: unload destroys them
// in reverse order, so the factory is gone before the host's state.
NUVHUBGlobal s_hubGlobal;
OstrelGlobal s_ostrelGlobal;
}  // namespace

OstrelGlobal::OstrelGlobal() {
    NUV_TRACE_SCOPE("OstrelGlobal::ctor");
    if (s_instances != 0)
        NUV_THROW(NUVVALException, NUVVAL_ERR_MULTIPLE_INSTANCES,
                  "Attempted to instantiate multiple instances of class OstrelGlobal.");
    ++s_instances;
    init();
}

OstrelGlobal::~OstrelGlobal() {
    NUV_TRACE_SCOPE("OstrelGlobal::dtor");
    fini();
}

uint64_t OstrelGlobal::instanceCount() { return s_instances; }

void OstrelGlobal::init() {
    NUV_TRACE_SCOPE("init");
    NUVLibraryManager::addLibEntry(kFactoryKey, libraryFunction);
    char* path = getLoadedLibraryPath();
    const char* text = path ? path : "Could not determine where Ostrel was loaded from";
    NUVTraceLog::text(__FILE__, __LINE__, NUV_TRACE_STARTUP_COMPONENT, NUV_TRACE_DIAGNOSTIC, text);
    free(path);
}

void OstrelGlobal::fini() {
    NUV_TRACE_SCOPE("fini");
    NUVLibraryManager::removeLibEntries(libraryFunction);
}

char* OstrelGlobal::getLoadedLibraryPath() {
    Dl_info info;
    // Looking up the address of one of its own functions yields the file that contains this code,
    // not the main program.
    if (dladdr(reinterpret_cast<void*>(&OstrelGlobal::getLoadedLibraryPath), &info) == 0 || info.dli_fname == nullptr)
        return nullptr;
    char loaded[kPathBufferSize];
    size_t length = std::strlen(info.dli_fname);
    // At most 1023 characters fit, as the terminator needs the last byte.
    if (length >= sizeof loaded) return nullptr;
    std::memcpy(loaded, info.dli_fname, length + 1);
    // realpath may write up to PATH_MAX bytes, so the buffer must not be smaller than that.
    char canonical[kPathBufferSize > PATH_MAX ? kPathBufferSize : PATH_MAX];
    if (realpath(loaded, canonical) == nullptr) return nullptr;
    char* result = static_cast<char*>(malloc(std::strlen(canonical) + 1));
    if (result == nullptr) return nullptr;
    std::memcpy(result, canonical, std::strlen(canonical) + 1);
    return result;
}

void* libraryFunction(void* args) {
    NUV_TRACE_SCOPE("libraryFunction");
    if (args == nullptr) NUV_THROW(NUVVALException, NUVVAL_ERR_INVALID_ARGUMENT, "args cannot be NULL");
    NUVVALMethod::OBJECT& method = *static_cast<NUVVALMethod::OBJECT*>(args);
    NUVString name = method.getRuntimeClassName();
    if (name.compare(NUVVALMethod::X509::getClassName()) == 0) return new NUVNativeValidator(method);
    if (name.compare(NUVVALMethod::PKIX::getClassName()) == 0) return new NUVPKIXValidator(method);
    NUV_THROW(NUVVALException, NUVVAL_ERR_INVALID_ARGUMENT, "Invalid object passed through args");
}
