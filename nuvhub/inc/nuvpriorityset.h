// An insertion-ordered list with an equality test. The position of an
// element is its priority: the front is consulted first.
#ifndef NUVPRIORITYSET_H
#define NUVPRIORITYSET_H

#include <deque>

template <class T, class Eq>
class NUVPrioritySet : public std::deque<T> {
public:
    // The first element equal to x, from the front, or end().
    typename std::deque<T>::const_iterator find(const T& x) const {
        for (auto it = this->begin(); it != this->end(); ++it)
            if (equality(*it, x)) return it;
        return this->end();
    }

    Eq equality;
};

#endif
