// Registry of plug-in factories, keyed by name. A plug-in registers its
// factory when it is loaded and removes it when it is unloaded.
#ifndef NUVLIBRARYMANAGER_H
#define NUVLIBRARYMANAGER_H

#include <cstddef>

#include "nuvstring.h"

typedef void* (*NUVLibraryFunction)(void*);

class NUVLibraryManager {
public:
    static void addLibEntry(const NUVString& key, NUVLibraryFunction factory);
    // Removes every entry that names this factory.
    static void removeLibEntries(NUVLibraryFunction factory);
    // The factory most recently registered under the key, or null.
    static NUVLibraryFunction findLibEntry(const NUVString& key);
    static size_t entryCount();
};

#endif
