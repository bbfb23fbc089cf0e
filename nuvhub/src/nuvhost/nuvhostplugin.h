// The validation plug-in, loaded with dlopen for as long as the object
// lives. Whatever the plug-in made must be gone before the object is.
#ifndef NUVHOSTPLUGIN_H
#define NUVHOSTPLUGIN_H

#include <string>

#include "nuvlibrarymanager.h"

class NUVHostPlugin {
public:
    // Loads the shared object at `path`, or the one beside this program when
    // `path` is empty; throws NUVHostError when it cannot be loaded or
    // registers no factory.
    explicit NUVHostPlugin(const std::string& path);
    ~NUVHostPlugin();
    NUVHostPlugin(const NUVHostPlugin&) = delete;
    NUVHostPlugin& operator=(const NUVHostPlugin&) = delete;

    // The validator factory the plug-in registered.
    NUVLibraryFunction factory() const { return factory_; }
    const std::string& path() const { return path_; }

    // libnuv7ostl_64.so in the folder of the running executable; throws
    // NUVHostError when that folder cannot be found.
    static std::string defaultPath();

private:
    std::string path_;
    void* handle_ = nullptr;
    NUVLibraryFunction factory_ = nullptr;
};

#endif
