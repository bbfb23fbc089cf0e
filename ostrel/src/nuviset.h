// An ordered set that can also stand for every possible value of T.
#ifndef NUVISET_H
#define NUVISET_H

#include <functional>
#include <set>

template <class T, class Cmp = std::less<T>>
class NUVISet {
public:
    // A set made without a value stands for everything: the name-constraint
    // subtrees start that way as the default-built part of their container.
    explicit NUVISet(bool universalSet = true) : universal(universalSet) {}

    std::pair<typename std::set<T, Cmp>::iterator, bool> insert(const T& value) {
        auto result = elements.insert(value);
        universal = universal && elements.empty();
        return result;
    }

    template <class It>
    void insert(It first, It last) {
        elements.insert(first, last);
        universal = universal && elements.empty();
    }

    typename std::set<T, Cmp>::const_iterator begin() const { return elements.begin(); }
    typename std::set<T, Cmp>::const_iterator end() const { return elements.end(); }

    // A set is empty when it is finite and holds nothing; a universal set never is.
    bool isEmpty() const { return !universal && elements.empty(); }

    // Narrows this set to the values it shares with `other`; true when the
    // result is not empty. One merged walk of two finite sets.
    bool intersectWith(const NUVISet& other) {
        if (universal && !other.universal) {
            elements = other.elements;
            universal = false;
        } else if (!universal && !other.universal) {
            Cmp less = elements.key_comp();
            auto i = elements.begin();
            auto j = other.elements.begin();
            while (i != elements.end() && j != other.elements.end()) {
                if (less(*i, *j)) {
                    i = elements.erase(i);
                } else if (less(*j, *i)) {
                    ++j;
                } else {
                    ++i;
                    ++j;
                }
            }
            elements.erase(i, elements.end());
        }
        return !isEmpty();
    }

    bool universal;
    std::set<T, Cmp> elements;
};

#endif
