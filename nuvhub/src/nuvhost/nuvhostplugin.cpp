/*
 * Loads the plug-in, then fetches the factory that it registered with NUVLibraryManager while
 * dlopen ran its initialisation; the lookup therefore has to follow the load. The handle stays
 * open until the destructor, since the factory's code lives in the loaded object.
 */
#include "nuvhostplugin.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

#include "nuvhosterror.h"

namespace {
const char kLibraryName[] = "libnuv7ostl_64.so";
const char kFactoryKey[] = "nuv7ostl";
}  // namespace

NUVHostPlugin::NUVHostPlugin(const std::string& path) : path_(path.empty() ? defaultPath() : path) {
    // dlopen searches the library path for a bare name; a file name given on
    // the command line means that file.
    const std::string file = path_.find('/') == std::string::npos ? "./" + path_ : path_;
    // RTLD_NOW resolves the symbols at once, so an unresolved one fails here and not in the middle
    // of a validation.
    handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* reason = dlerror();
        throw NUVHostError("cannot load the plug-in " + path_ + ": " + (reason ? reason : "unknown reason"), false);
    }
    factory_ = NUVLibraryManager::findLibEntry(kFactoryKey);
    if (!factory_) {
        // A constructor that throws gets no destructor call, so the handle is closed here.
        dlclose(handle_);
        throw NUVHostError(path_ + " registered no factory under \"" + kFactoryKey + "\"", false);
    }
}

NUVHostPlugin::~NUVHostPlugin() { dlclose(handle_); }

std::string NUVHostPlugin::defaultPath() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        throw NUVHostError(
            "cannot tell where nuvhost runs from (" + error.message() + "): name the plug-in with --library", false);
    return (self.parent_path() / kLibraryName).string();
}
