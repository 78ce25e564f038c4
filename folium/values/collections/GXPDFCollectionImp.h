#pragma once
// The collection every model list hands to the engine, for one element kind,
// over the collection interface the engine expects (IPDFCollection by default;
// a read-only one such as IPDFActionList for some kinds). The engine cannot
// change a list that the model handed it: Set, Insert and Remove answer false.

#include "GXPDFIterator.h"

#include <vellum/Collection.h>
#include <vellum/Ref.h>

#include <QList>

#include <cstddef>

template <class Traits, class Interface = nsVellum::IPDFCollection<typename Traits::Engine>>
class GXPDFCollectionImp : public nsVellum::CPdfUnknown<Interface> {
public:
    using Element = typename Traits::Element;
    using Engine = typename Traits::Engine;
    using Iterator = GXPDFIterator<Traits>;
    using IteratorInterface = nsVellum::IPDFIterator<Engine>;

    explicit GXPDFCollectionImp(const QList<Element> &elements = {})
        : m_elements(elements)
    {
    }

    bool IsEmpty() override { return m_elements.isEmpty(); }

    IteratorInterface *GetBegin() override { return handOut(new Iterator(m_elements)); }

    // Stands on the last element (before the first when empty).
    IteratorInterface *GetEnd() override
    {
        auto *iterator = new Iterator(m_elements);
        while (iterator->Next()) {
        }
        return handOut(iterator);
    }

    size_t GetSize() override { return size_t(m_elements.size()); }

    // Iterators handed out earlier keep walking the former elements.
    bool Clear()
    {
        m_elements.clear();
        return true;
    }
    bool Set(IteratorInterface *, Engine) { return false; }
    bool Insert(IteratorInterface *, Engine) { return false; }
    bool Remove(IteratorInterface *) { return false; }

protected:
    ~GXPDFCollectionImp() override = default;

private:
    // Keeps the new iterator (dropping the one kept before) and lends one
    // more reference to the caller.
    IteratorInterface *handOut(Iterator *iterator)
    {
        m_keptIterator = nsVellum::Ref<IteratorInterface>::adopt(iterator);
        iterator->AddRef();
        return iterator;
    }

    QList<Element> m_elements;
    nsVellum::Ref<IteratorInterface> m_keptIterator;
};
