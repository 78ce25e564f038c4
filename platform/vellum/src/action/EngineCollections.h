#pragma once
// Lists the engine hands out: a copy of reference-counted elements, walked
// with iterators that keep their own copy.

#include "core/EngineContext.h"

#include "vellum/Action.h"
#include "vellum/Collection.h"
#include "vellum/Ref.h"

#include <new>
#include <vector>

namespace nsVellum::engine {

template <class T>
class RefIterator final : public CPdfUnknown<IPDFIterator<T *>> {
public:
    explicit RefIterator(std::vector<Ref<T>> items) : m_items(std::move(items)) {}

    bool Next() override
    {
        if (m_pos + 1 >= static_cast<int64_t>(m_items.size()))
            return false;
        ++m_pos;
        return true;
    }
    bool Previous() override
    {
        if (m_pos <= 0)
            return false;
        --m_pos;
        return true;
    }
    T *Get() override
    {
        if (!onElement()) {
            setLastError(Result::IndexOutOfRange);
            return nullptr;
        }
        return Ref<T>(m_items[size_t(m_pos)]).detach();
    }
    bool Equals(IPDFIterator<T *> *other) override
    {
        if (!other || !onElement())
            return false;
        auto theirs = Ref<T>::adopt(other->Get());
        return theirs && theirs.get() == m_items[size_t(m_pos)].get();
    }
    bool Assign(IPDFIterator<T *> *other) override
    {
        if (!other)
            return false;
        auto theirs = Ref<T>::adopt(other->Get());
        for (size_t i = 0; theirs && i < m_items.size(); ++i) {
            if (m_items[i].get() == theirs.get()) {
                m_pos = int64_t(i);
                return true;
            }
        }
        return false;
    }
    IPDFIterator<T *> *Clone() override { return new (std::nothrow) RefIterator(m_items); }

private:
    ~RefIterator() override = default;
    bool onElement() const { return m_pos >= 0 && m_pos < static_cast<int64_t>(m_items.size()); }

    std::vector<Ref<T>> m_items;
    int64_t m_pos = -1;
};

// Base: IPDFActionList or IPDFCollection<T *>. The engine's own lists are
// handed out for reading: the changing operations answer false (Clear only
// empties this copy).
template <class Base, class T>
class RefCollection final : public CPdfUnknown<Base> {
public:
    using Iter = IPDFIterator<T *>;
    explicit RefCollection(std::vector<Ref<T>> items) : m_items(std::move(items)) {}

    bool IsEmpty() override { return m_items.empty(); }
    Iter *GetBegin() override { return new (std::nothrow) RefIterator<T>(m_items); }
    Iter *GetEnd() override
    {
        auto *it = new (std::nothrow) RefIterator<T>(m_items);
        while (it && it->Next()) {
        }
        return it;
    }
    size_t GetSize() override { return m_items.size(); }

    bool Clear()
    {
        m_items.clear();
        return true;
    }
    bool Set(Iter *, T *) { return false; }
    bool Insert(Iter *, T *) { return false; }
    bool Remove(Iter *) { return false; }

private:
    ~RefCollection() override = default;
    std::vector<Ref<T>> m_items;
};

// A collection with the full interface: the same read-only list (its
// changing operations override the interface's).
template <class T>
using RefFullCollection = RefCollection<IPDFCollection<T *>, T>;

using EngineActionList = RefCollection<IPDFActionList, IPDFAction>;
using EngineWideStringCollection = RefFullCollection<IPDFWideString>;

// Walks any engine list, taking one reference per element.
template <class Collection>
auto collectElements(Collection *list)
{
    using Elem = std::remove_pointer_t<typename Collection::Element>;
    std::vector<Ref<Elem>> out;
    if (!list)
        return out;
    auto it = Ref<IPDFIterator<Elem *>>::adopt(list->GetBegin());
    while (it && it->Next())
        out.push_back(Ref<Elem>::adopt(it->Get()));
    return out;
}

} // namespace nsVellum::engine
