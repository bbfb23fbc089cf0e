#include "nuvlibrarymanager.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

namespace {

struct LibEntry {
    NUVString key;
    NUVLibraryFunction factory;
};

// Plug-ins register from their loader's initialisation, which may run on any
// thread that calls dlopen, so every access takes the lock.
struct LibRegistry {
    std::mutex lock;
    std::vector<LibEntry> entries;
};

// Built on first use, so a plug-in's static initialisation may register
// before this library's own static objects exist; never destroyed, so a
// plug-in unloaded at exit may still remove its entries.
LibRegistry& registry() {
    static LibRegistry* instance = new LibRegistry;
    return *instance;
}

}  // namespace

void NUVLibraryManager::addLibEntry(const NUVString& key, NUVLibraryFunction factory) {
    LibRegistry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    r.entries.push_back(LibEntry{key, factory});
}

void NUVLibraryManager::removeLibEntries(NUVLibraryFunction factory) {
    LibRegistry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    std::erase_if(r.entries, [factory](const LibEntry& e) { return e.factory == factory; });
}

NUVLibraryFunction NUVLibraryManager::findLibEntry(const NUVString& key) {
    LibRegistry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    auto found = std::find_if(r.entries.rbegin(), r.entries.rend(), [&key](const LibEntry& e) { return e.key == key; });
    return found == r.entries.rend() ? nullptr : found->factory;
}

size_t NUVLibraryManager::entryCount() {
    LibRegistry& r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    return r.entries.size();
}
