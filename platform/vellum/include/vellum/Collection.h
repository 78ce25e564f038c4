#pragma once
// Ordered lists crossing the engine boundary, walked with iterators:
// GetBegin, then Next and Get until Next answers false.

#include "Unknown.h"

#include <cstddef>

namespace nsVellum {

template <class E>
class IPDFIterator : public IPDFUnknown {
public:
    virtual bool Next() = 0;
    virtual bool Previous() = 0;
    // Object elements come with one reference for the caller.
    virtual E Get() = 0;
    virtual bool Equals(IPDFIterator *other) = 0;
    virtual bool Assign(IPDFIterator *other) = 0;
    virtual IPDFIterator *Clone() = 0;
};

template <class E, template <class> class Iter = IPDFIterator>
class IPDFReadOnlyCollection : public IPDFUnknown {
public:
    using Element = E;
    using Iterator = Iter<E>;

    virtual bool IsEmpty() = 0;
    virtual Iterator *GetBegin() = 0;
    virtual Iterator *GetEnd() = 0;
    virtual size_t GetSize() = 0;
};

template <class E, template <class> class Iter = IPDFIterator>
class IPDFCollection : public IPDFReadOnlyCollection<E, Iter> {
public:
    using Iterator = Iter<E>;

    virtual bool Clear() = 0;
    virtual bool Set(Iterator *at, E value) = 0;
    virtual bool Insert(Iterator *at, E value) = 0;
    virtual bool Remove(Iterator *at) = 0;
};

class IPDFAction;
// The action list is a read-only collection of actions.
class IPDFActionList : public IPDFReadOnlyCollection<IPDFAction *> {
};

} // namespace nsVellum
