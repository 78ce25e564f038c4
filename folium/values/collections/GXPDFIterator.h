#pragma once
// The iterator every model list hands to the engine, for one element kind.
// `Traits` says what the model keeps (Element), what the engine sees (Engine)
// and how one becomes the other (see GXPDFCollectionElements.h).
//
// Each iterator walks its own copy of the elements, so later changes to the
// list it came from do not show. Get, Equals and Assign need a current element
// (after a successful Next): without one they report IndexOutOfRange through
// SetPdfLastError, answer a null value or false and change nothing.

#include <vellum/Collection.h>
#include <vellum/Ref.h>

#include <QList>

#include <cstdint>

template <class Traits>
class GXPDFIterator : public nsVellum::CPdfUnknown<nsVellum::IPDFIterator<typename Traits::Engine>> {
public:
    using Element = typename Traits::Element;
    using Engine = typename Traits::Engine;
    using Interface = nsVellum::IPDFIterator<Engine>;

    explicit GXPDFIterator(const QList<Element> &elements = {})
        : m_elements(elements)
    {
    }

    bool Next() override
    {
        if (m_position + 1 >= m_elements.size())
            return false;
        ++m_position;
        return true;
    }

    bool Previous() override
    {
        if (m_position <= 0)
            return false;
        --m_position;
        return true;
    }

    Engine Get() override
    {
        if (!checkCurrent())
            return Traits::none();
        Engine value = Traits::get(m_elements.at(m_position));
        if constexpr (Traits::keepsResult) {
            // The iterator keeps the reference Traits::get made and lends one more.
            m_kept = nsVellum::Ref<nsVellum::IPDFUnknown>::adopt(value);
            if (value)
                value->AddRef();
        }
        return value;
    }

    bool Equals(Interface *other) override
    {
        if (!checkCurrent())
            return false;
        if constexpr (!Traits::comparable) {
            return false;
        } else {
            Engine theirs;
            if (!currentOf(other, theirs))
                return false;
            Engine mine = Traits::get(m_elements.at(m_position));
            const bool same = Traits::same(mine, theirs);
            Traits::drop(mine);
            Traits::drop(theirs);
            return same;
        }
    }

    bool Assign(Interface *other) override
    {
        if constexpr (!Traits::comparable) {
            return false;
        } else {
            Engine theirs;
            if (!currentOf(other, theirs))
                return false;
            bool found = false;
            for (qsizetype i = 0; i < m_elements.size() && !found; ++i) {
                Engine mine = Traits::get(m_elements.at(i));
                if (Traits::same(mine, theirs)) {
                    m_position = i;
                    found = true;
                }
                Traits::drop(mine);
            }
            Traits::drop(theirs);
            return found;
        }
    }

    // Over the same elements, standing before the first.
    Interface *Clone() override { return new GXPDFIterator(m_elements); }

    // -1 before the first element.
    int64_t position() const { return m_position; }
    // Whether there is a current element; reports IndexOutOfRange when not.
    bool checkCurrent() const
    {
        if (m_position >= 0 && m_position < m_elements.size())
            return true;
        SetPdfLastError(nsVellum::Result::IndexOutOfRange);
        return false;
    }

protected:
    ~GXPDFIterator() override = default;

private:
    // The other iterator's current element as Get hands it out; false (with
    // the error reported) when it has none.
    static bool currentOf(Interface *other, Engine &value)
    {
        if (!other) {
            SetPdfLastError(nsVellum::Result::InvalidPointer);
            return false;
        }
        if (auto *same = dynamic_cast<GXPDFIterator *>(other); same && !same->checkCurrent())
            return false;
        value = other->Get();
        return true;
    }

    QList<Element> m_elements;
    int64_t m_position = -1;
    nsVellum::Ref<nsVellum::IPDFUnknown> m_kept;
};
