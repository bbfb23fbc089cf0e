// The library singleton: made once at load, it registers the validator
// factory with the host's library manager and removes it at unload.
#ifndef OSTRELGLOBAL_H
#define OSTRELGLOBAL_H

#include <cstdint>

class OstrelGlobal {
public:
    OstrelGlobal();
    ~OstrelGlobal();
    OstrelGlobal(const OstrelGlobal&) = delete;
    OstrelGlobal& operator=(const OstrelGlobal&) = delete;

    // The absolute, canonical path of the loaded library file, in a block
    // from malloc that the caller frees; null when it cannot be found.
    static char* getLoadedLibraryPath();
    // How many times the singleton has been constructed in this copy of the library.
    static uint64_t instanceCount();

private:
    static void init();
    static void fini();
};

// The factory registered under "nuv7ostl": a new validator for an X.509 or
// PKIX validation-method object, owned by the caller.
void* libraryFunction(void* args);

extern "C" {
extern const char nuvostl_SCCSInfo[];
extern const char nuvostl_Copyright[];
}

#endif
