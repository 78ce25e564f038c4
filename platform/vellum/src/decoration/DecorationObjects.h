#pragma once
// The engine objects over decoration values: texts, elements, decorations,
// margins, and simple read-only lists handed out by their getters.

#include "DecorationModel.h"

#include "vellum/Decoration.h"

#include <vector>

namespace nsVellum::engine::decoration {

// A list the engine hands out: its own copy of the values.
template <class E>
class ValueList final : public CPdfUnknown<IPDFReadOnlyCollection<E>> {
    class Iter final : public CPdfUnknown<IPDFIterator<E>> {
    public:
        explicit Iter(std::vector<E> v) : m_v(std::move(v)) {}
        bool Next() override { return m_pos + 1 < long(m_v.size()) ? (++m_pos, true) : false; }
        bool Previous() override { return m_pos > 0 ? (--m_pos, true) : false; }
        E Get() override
        {
            if (m_pos < 0)
                return E{};
            E e = m_v[size_t(m_pos)];
            if constexpr (std::is_pointer_v<E>)
                if (e)
                    e->AddRef();
            return e;
        }
        bool Equals(IPDFIterator<E> *) override { return false; }
        bool Assign(IPDFIterator<E> *) override { return false; }
        IPDFIterator<E> *Clone() override { return new Iter(m_v); }
        ~Iter() override = default;

    private:
        std::vector<E> m_v;
        long m_pos = -1;
    };

public:
    // Object elements: the list takes the given references.
    explicit ValueList(std::vector<E> v) : m_v(std::move(v)) {}
    bool IsEmpty() override { return m_v.empty(); }
    IPDFIterator<E> *GetBegin() override { return new Iter(m_v); }
    IPDFIterator<E> *GetEnd() override
    {
        auto *it = new Iter(m_v);
        while (it->Next()) {
        }
        return it;
    }
    size_t GetSize() override { return m_v.size(); }

private:
    ~ValueList() override
    {
        if constexpr (std::is_pointer_v<E>)
            for (E e : m_v)
                if (e)
                    e->Release();
    }
    std::vector<E> m_v;
};

// Walks an engine list into values (object elements with their reference).
template <class E, class Collection>
std::vector<E> readList(Collection *list)
{
    std::vector<E> out;
    if (!list)
        return out;
    IPDFIterator<E> *it = list->GetBegin();
    while (it && it->Next())
        out.push_back(it->Get());
    if (it)
        it->Release();
    return out;
}

std::shared_ptr<TextNode> textOf(IPDFTaggedText *text);
std::shared_ptr<Element> elementOf(IPDFTaggedElement *element);
std::shared_ptr<Decoration> decorationOf(IPDFTagged *decoration);

IPDFTaggedText *newText(std::shared_ptr<TextNode> node);
IPDFTaggedElement *newElement(std::shared_ptr<Element> element);
// A background/watermark or header/footer/Bates object over the values.
IPDFTagged *newDecoration(std::shared_ptr<Decoration> decoration);
IPDFHeaderFooterMargin *newMargin(const Margin &margin);

} // namespace nsVellum::engine::decoration
