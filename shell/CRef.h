#pragma once
// Counted shared handle to one heap object: the object pointer and a
// separately allocated count shared by every copy. Both are null in an empty
// handle; the last handle released deletes the count, then the object.
// Single-threaded by design: the count is a plain int.
#include <stdexcept>

#include "shell/UnexpectedHandler.h"

// T: any object type made by new; the handle deletes it with delete.
template <typename T>
class CRef {
public:
    CRef() = default;
    explicit CRef(T* object) : object(object), count(new int(1)) {}
    CRef(const CRef& other) : object(other.object), count(other.count)
    {
        if (count)
            ++*count;
    }
    CRef& operator=(const CRef& other)
    {
        if (this == &other)
            return *this;
        // Take the source's share before releasing ours; the outcome is
        // the same and no pointer is read after a possible delete.
        T* newObject = other.object;
        int* newCount = other.count;
        if (newCount)
            ++*newCount;
        release();
        object = newObject;
        count = newCount;
        return *this;
    }
    ~CRef() { release(); }

    // The held object; only std::domain_error may leave, anything else goes
    // to the unexpected-exception handler.
    T& operator()() const
    {
        if (!object) {
            try {
                throw std::domain_error("CRef::operator() : null reference");
            } catch (const std::domain_error&) {
                throw;
            } catch (...) {
                callUnexpectedHandler();
            }
        }
        return *object;
    }

    // Number of handles sharing the object; 0 for an empty handle.
    int useCount() const { return count ? *count : 0; }

private:
    // GCC 12 cannot see that two live handles keep the count above zero and
    // warns when two handles of one object are released in a row.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuse-after-free"
#endif
    void release()
    {
        if (!count)
            return;
        if (--*count == 0) {
            delete count;
            delete object;
        }
    }
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ >= 12
#pragma GCC diagnostic pop
#endif

    T* object = nullptr;
    int* count = nullptr;
};
