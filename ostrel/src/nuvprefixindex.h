// Which of many recorded sequences begin a given one. The entries are sorted
// once and each knows the longest other entry that begins it; every entry
// beginning a query lies on that chain above the greatest entry not after
// the query, so a query costs one binary search and a walk up one chain,
// however many entries there are.
#ifndef NUVPREFIXINDEX_H
#define NUVPREFIXINDEX_H

#include <algorithm>
#include <cstddef>
#include <vector>

template <class Seq>
class NUVPrefixIndex {
public:
    explicit NUVPrefixIndex(std::vector<Seq> sequences) : entries(std::move(sequences)) {
        std::sort(entries.begin(), entries.end());
        entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
        linkParents();
    }

    // True when prefix is a leading part of s (or all of it).
    static bool begins(const Seq& prefix, const Seq& s) {
        return prefix.size() <= s.size() && std::equal(prefix.begin(), prefix.end(), s.begin());
    }

    // Calls fits(k) with the length k of every entry that begins query,
    // longest first, and stops at the first call that returns true.
    template <class Fits>
    bool anyPrefix(const Seq& query, Fits fits) const {
        auto after = std::upper_bound(entries.begin(), entries.end(), query);
        if (after == entries.begin()) return false;
        size_t i = static_cast<size_t>(after - entries.begin()) - 1;
        const size_t common = commonLength(entries[i], query);
        for (; i != kNone; i = parent[i])
            if (entries[i].size() <= common && fits(entries[i].size())) return true;
        return false;
    }

    // Whether some entry longer than prefix begins with it: in sorted order
    // such entries come right after prefix.
    bool anyLonger(const Seq& prefix) const {
        auto after = std::upper_bound(entries.begin(), entries.end(), prefix);
        return after != entries.end() && begins(prefix, *after);
    }

private:
    static constexpr size_t kNone = static_cast<size_t>(-1);

    static size_t commonLength(const Seq& a, const Seq& b) {
        const size_t n = std::min(a.size(), b.size());
        return static_cast<size_t>(std::mismatch(a.begin(), a.begin() + n, b.begin()).first - a.begin());
    }

    // In sorted order the entries beginning an entry are the chain still
    // open on a stack when it is reached.
    void linkParents() {
        parent.assign(entries.size(), kNone);
        std::vector<size_t> open;
        for (size_t i = 0; i < entries.size(); ++i) {
            while (!open.empty() && !begins(entries[open.back()], entries[i])) open.pop_back();
            if (!open.empty()) parent[i] = open.back();
            open.push_back(i);
        }
    }

    std::vector<Seq> entries;
    std::vector<size_t> parent;
};

#endif
