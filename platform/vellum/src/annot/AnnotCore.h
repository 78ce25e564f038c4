#pragma once
// What every annotation handle shares: its document's resource state (kept
// alive, locked for each call) and one kept reference to a dictionary, plus
// the readers and writers of annotation entries.

#include "core/DictRead.h"
#include "core/DocObject.h"
#include "document/EngineDocument.h"

#include "vellum/Annot.h"

#include <mupdf/pdf.h>

#include <new>
#include <optional>
#include <string>
#include <vector>

namespace nsVellum::engine {

// The dictionary an annotation handle stands for.
class AnnotObject : public DocObject {
public:
    using DocObject::DocObject;
    pdf_obj *object() const { return get(); }
    // The object number for an indirect dictionary; a number of the kept
    // direct dictionary otherwise (equal for handles on the same one).
    uint64_t id() const;
};

// The lock of a handle's document; ctx null when it is not usable.
using AnnotLock = DocHandle::Locked;

// Identity of dictionaries as /Annots and /IRT name them (and sameObject).
uint64_t idOf(fz_context *ctx, pdf_obj *obj);

// ---- subtype and kind tables ----
uint32_t subtypeCode(fz_context *ctx, pdf_obj *annot);
const char *subtypeName(uint32_t code); // null for an unknown code
bool isMarkupSubtype(uint32_t code);
uint32_t apKindOf(fz_context *ctx, pdf_obj *annot);
uint32_t lineEndCode(fz_context *ctx, pdf_obj *name);
const char *lineEndName(uint32_t code);
// The StrikeOut whose /IRT names caret with /RT /Group in annots; null when none.
pdf_obj *groupedStrikeOut(fz_context *ctx, pdf_obj *annots, pdf_obj *caret);
// The page annotation kind of a dictionary (annots: its page's /Annots).
uint32_t pageKindOf(fz_context *ctx, pdf_obj *annots, pdf_obj *annot);
// Whether the dictionary is a reply or review (a Text with /IRT, not grouped).
bool isReplyDict(fz_context *ctx, pdf_obj *annot);
bool isReviewDict(fz_context *ctx, pdf_obj *annot);
uint32_t reviewStateCode(fz_context *ctx, pdf_obj *annot);
const char *reviewStateName(uint32_t code);

// ---- values; readers never create anything, writers may throw ----
// Reads a text string entry (PDF text decoding) under a guard.
std::optional<std::string> readText(fz_context *ctx, pdf_obj *dict, const char *key);
// Sets or (null) removes a text string entry.
bool writeText(fz_context *ctx, pdf_obj *dict, const char *key, IPDFWideString *text);
std::optional<std::string> readBytes(fz_context *ctx, pdf_obj *dict, const char *key);
bool writeBytes(fz_context *ctx, pdf_obj *dict, const char *key, IPDFByteString *bytes);
bool writeName(fz_context *ctx, pdf_obj *dict, const char *key, const char *name);
bool writeReal(fz_context *ctx, pdf_obj *dict, const char *key, double value);
bool writeInt(fz_context *ctx, pdf_obj *dict, const char *key, int64_t value);
bool writeBool(fz_context *ctx, pdf_obj *dict, const char *key, bool value);
bool removeKey(fz_context *ctx, pdf_obj *dict, const char *key);
pdf_obj *entry(fz_context *ctx, pdf_obj *dict, const char *key);

// A colour array (0..4 numbers) as an engine colour; null for none or empty.
IPDFColor *newColorFromArray(fz_context *ctx, pdf_obj *array);
IPDFColor *newColorEntry(fz_context *ctx, pdf_obj *dict, const char *key);
// Gray, RGB and CMYK keep their components, others become RGB.
bool colorComponents(IPDFColor *color, std::vector<float> *out);
bool writeColor(fz_context *ctx, pdf_obj *dict, const char *key, IPDFColor *color);
// A /Rect; nullopt when it is not four numbers.
std::optional<PDFRectF> readRect(fz_context *ctx, pdf_obj *array);
bool writeRect(fz_context *ctx, pdf_obj *dict, const char *key, const PDFRectF &rect);
// A flat number array as points (an odd last number is dropped); null when absent.
std::optional<std::vector<TPDFPoint<float>>> readPoints(fz_context *ctx, pdf_obj *array);
bool writePoints(fz_context *ctx, pdf_obj *dict, const char *key, const std::vector<TPDFPoint<float>> &points);
std::optional<TPDFMatrix<float>> readMatrix(fz_context *ctx, pdf_obj *array);
bool writeMatrix(fz_context *ctx, pdf_obj *dict, const char *key, const TPDFMatrix<float> &m);

// Elements of the callers' collections.
std::vector<TPDFPoint<float>> pointsOf(IPDFPointCollection *points);
std::vector<int> integersOf(IPDFIntegerCollection *values);

// A collection of values the engine hands out (a copy, read only).
template <class T>
class ValueIterator final : public CPdfUnknown<IPDFIterator<T>> {
public:
    explicit ValueIterator(std::vector<T> items) : m_items(std::move(items)) {}
    bool Next() override
    {
        if (m_pos + 1 >= int64_t(m_items.size()))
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
    T Get() override
    {
        if (m_pos < 0 || m_pos >= int64_t(m_items.size())) {
            setLastError(Result::IndexOutOfRange);
            return T{};
        }
        return m_items[size_t(m_pos)];
    }
    bool Equals(IPDFIterator<T> *) override { return false; }
    bool Assign(IPDFIterator<T> *) override { return false; }
    IPDFIterator<T> *Clone() override
    {
        auto *c = new (std::nothrow) ValueIterator(m_items);
        if (c)
            c->m_pos = m_pos;
        return c;
    }

private:
    ~ValueIterator() override = default;
    std::vector<T> m_items;
    int64_t m_pos = -1;
};

template <class T>
class ValueCollection final : public CPdfUnknown<IPDFCollection<T>> {
public:
    using Iter = IPDFIterator<T>;
    explicit ValueCollection(std::vector<T> items) : m_items(std::move(items)) {}
    bool IsEmpty() override { return m_items.empty(); }
    Iter *GetBegin() override { return new (std::nothrow) ValueIterator<T>(m_items); }
    Iter *GetEnd() override
    {
        auto *it = new (std::nothrow) ValueIterator<T>(m_items);
        while (it && it->Next()) {
        }
        return it;
    }
    size_t GetSize() override { return m_items.size(); }
    bool Clear() override { m_items.clear(); return true; }
    bool Set(Iter *, T) override { return false; }
    bool Insert(Iter *, T) override { return false; }
    bool Remove(Iter *) override { return false; }

private:
    ~ValueCollection() override = default;
    std::vector<T> m_items;
};

} // namespace nsVellum::engine
