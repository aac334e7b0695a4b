#pragma once
// A vector that everyone reads and only its owner writes: the owner keeps an
// invariant across its elements that no outside write could keep.
#include <cstddef>
#include <vector>

// Owner: the class whose members (nested classes included) reach `items`.
template <class T, class Owner>
class OwnedVector {
public:
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;
    using iterator = const_iterator;

    operator const std::vector<T>&() const { return items; }
    const T& operator[](std::size_t i) const { return items[i]; }
    std::size_t size() const { return items.size(); }
    bool empty() const { return items.empty(); }
    const_iterator begin() const { return items.begin(); }
    const_iterator end() const { return items.end(); }
    friend bool operator==(const OwnedVector& a, const OwnedVector& b) { return a.items == b.items; }
    friend bool operator!=(const OwnedVector& a, const OwnedVector& b) { return !(a == b); }

private:
    friend Owner;
    std::vector<T> items;
};
