/*
 * Lets a plain vector stand in for the engine's collection, read forward through iterators that
 * each own a copy of it. It can't be changed through the interface: the editing calls return
 * false. Pointers are held without a reference, so their objects must outlive the list and its
 * iterators.
 */
#pragma once
// A fixed list handed to engine calls that take a collection, for tests and
// benchmarks that build their arguments by hand.

#include <vellum/Collection.h>
#include <vellum/Unknown.h>

#include <type_traits>
#include <vector>

namespace qwtest {

template <class T>
class List final : public nsVellum::CPdfUnknown<nsVellum::IPDFCollection<T>> {
    class It final : public nsVellum::CPdfUnknown<nsVellum::IPDFIterator<T>> {
    public:
        explicit It(std::vector<T> v) : v(std::move(v)) {}
        bool Next() override { return pos + 1 < long(v.size()) ? (++pos, true) : false; }
        bool Previous() override { return false; }
        T Get() override
        {
            T e = v[size_t(pos)];
            // The caller gets a reference of its own to a pointed-to object and has to release it.
            if constexpr (std::is_pointer_v<T>)
                e->AddRef();
            return e;
        }
        bool Equals(nsVellum::IPDFIterator<T> *) override { return false; }
        bool Assign(nsVellum::IPDFIterator<T> *) override { return false; }
        nsVellum::IPDFIterator<T> *Clone() override { return new It(v); }
        std::vector<T> v;
        // Starts before the first element, so Next() comes before Get(): with two elements it
        // moves to 0, then 1, then returns false and stays at 1.
        long pos = -1;
    };

public:
    explicit List(std::vector<T> v) : v(std::move(v)) {}
    bool IsEmpty() override { return v.empty(); }
    nsVellum::IPDFIterator<T> *GetBegin() override { return new It(v); }
    nsVellum::IPDFIterator<T> *GetEnd() override { return new It(v); }
    size_t GetSize() override { return v.size(); }
    bool Clear() override { return false; }
    bool Set(nsVellum::IPDFIterator<T> *, T) override { return false; }
    bool Insert(nsVellum::IPDFIterator<T> *, T) override { return false; }
    bool Remove(nsVellum::IPDFIterator<T> *) override { return false; }
    std::vector<T> v;
};

} // namespace qwtest
