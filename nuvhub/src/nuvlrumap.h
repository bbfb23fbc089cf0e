// A map of byte-string keys to values that holds at most a fixed number of
// entries, and keys of at most a fixed number of bytes in all, and drops
// the least recently used entries to make room. It does not lock: the
// caches that use it guard it with their own mutex.
#ifndef NUVLRUMAP_H
#define NUVLRUMAP_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

template <class Value, class Hash = std::hash<std::string_view>>
class NUVLruMap {
public:
    explicit NUVLruMap(size_t capacity, size_t maxKeyBytes = SIZE_MAX)
        : capacity_(capacity), maxKeyBytes_(maxKeyBytes) {}
    NUVLruMap(const NUVLruMap&) = delete;
    NUVLruMap& operator=(const NUVLruMap&) = delete;

    // The value held under the key, now the most recently used; or null.
    Value* find(std::string_view key) {
        auto found = index_.find(key);
        if (found == index_.end()) return nullptr;
        entries_.splice(entries_.begin(), entries_, found->second);
        return &found->second->value;
    }

    // Holds the value under the key, unless one is held there already;
    // returns the value held. A key longer than the byte bound is held
    // alone.
    Value& insert(std::string_view key, Value value) {
        if (Value* held = find(key)) return *held;
        while (!entries_.empty() && (entries_.size() >= capacity_ || keyBytes_ + key.size() > maxKeyBytes_)) {
            keyBytes_ -= entries_.back().key.size();
            index_.erase(entries_.back().key);
            entries_.pop_back();
        }
        entries_.push_front(Entry{std::string(key), std::move(value)});
        index_.emplace(entries_.front().key, entries_.begin());
        keyBytes_ += key.size();
        return entries_.front().value;
    }

    size_t size() const { return entries_.size(); }
    size_t keyBytes() const { return keyBytes_; }

private:
    struct Entry {
        std::string key;
        Value value;
    };

    size_t capacity_;
    size_t maxKeyBytes_;
    size_t keyBytes_ = 0;
    std::list<Entry> entries_;  // most recently used first
    std::unordered_map<std::string_view, typename std::list<Entry>::iterator, Hash> index_;  // views of the entries' keys
};

#endif
