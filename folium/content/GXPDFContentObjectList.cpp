/*
 * Mirrors the engine's content list of a page as wrappers, and edits the engine's list through
 * iterators. updateContentList walks that list from front to back and fills m_elements and the
 * per-kind lists with fresh wrappers. An insert runs from iteratorAtIndex through the engine's
 * call, and once an object has gone in the mirror is rebuilt; a removal searches by engine
 * equality and rebuilds too. Wrappers kept from before a rebuild are not the ones in the lists, so
 * indexOfContentObject looks them up by equality.
 */
#include "GXPDFContentObjectList.h"

#include "common/GXPDFCommon.h"
#include "GXPDFContentForm.h"
#include "GXPDFContentImage.h"
#include "GXPDFContentPath.h"
#include "GXPDFContentShade.h"
#include "GXPDFContentText.h"
#include "font/GXPDFFont.h"
#include "resources/GXPDFForm.h"
#include "resources/GXPDFImage.h"
#include "page/GXPDFPage.h"
#include "GXPDFPath.h"

#include <vellum/Ref.h>
#include <vellum/Strings.h>

using nsVellum::Ref;
using Iterator = GXPDFContentObjectList::ContentIterator;

// The base is set up first, since updateContentList needs both the engine list and the page.
GXPDFContentObjectList::GXPDFContentObjectList(nsVellum::IPDFContentObjectList *pdfObject,
                                               std::shared_ptr<GXPDFPage> page)
    : GXPDFPageObject(pdfObject, std::move(page))
{
    updateContentList();
}

std::shared_ptr<GXPDFContentObjectList> GXPDFContentObjectList::pdfObject(const std::shared_ptr<GXPDFPage> &page)
{
    return page ? page->pdfContentObjectList() : nullptr;
}

void GXPDFContentObjectList::updateContentList()
{
    // Cleared before the check below, so a missing engine list leaves empty lists and no old
    // wrappers.
    m_elements.clear();
    m_paths.clear();
    m_texts.clear();
    m_images.clear();
    m_shades.clear();
    m_forms.clear();
    if (!list())
        return;
    auto it = Ref<Iterator>::adopt(list()->GetBegin());
    while (it && it->Next()) {
        auto engine = Ref<nsVellum::IPDFContentObject>::adopt(it->Get());
        if (!engine)
            continue;
        auto object = GXPDFContentObject::wrap(engine.get(), pdfPage().get());
        // wrap chose the class from the same kind, which makes these unchecked casts valid. An
        // object of another kind goes into m_elements alone.
        switch (object->kind()) {
        case nsVellum::PDFContentPath:
            m_paths << std::static_pointer_cast<GXPDFContentPath>(object);
            break;
        case nsVellum::PDFContentText:
            m_texts << std::static_pointer_cast<GXPDFContentText>(object);
            break;
        case nsVellum::PDFContentImage:
            m_images << std::static_pointer_cast<GXPDFContentImage>(object);
            break;
        case nsVellum::PDFContentShade:
            m_shades << std::static_pointer_cast<GXPDFContentShade>(object);
            break;
        case nsVellum::PDFContentForm:
            m_forms << std::static_pointer_cast<GXPDFContentForm>(object);
            break;
        default:
            break;
        }
        m_elements << object;
    }
}

std::shared_ptr<GXPDFContentObject> GXPDFContentObjectList::contentObjectAtIndex(long index) const
{
    return index >= 0 && index < count() ? m_elements.at(index) : nullptr;
}

// Linear search by engine equality, so a wrapper from before a rebuild can still be found. Among
// several equal objects the lowest index wins.
long GXPDFContentObjectList::indexOfContentObject(const GXPDFContentObject *object) const
{
    for (long i = 0; i < count(); ++i)
        if (m_elements.at(i)->equal(object))
            return i;
    return -1;
}

// Answers an iterator standing on the object at index, or the end iterator for a negative index or
// one past the last object. Null means there is no list or no begin iterator.
Iterator *GXPDFContentObjectList::iteratorAtIndex(long index) const
{
    if (!list())
        return nullptr;
    auto it = Ref<Iterator>::adopt(list()->GetBegin());
    if (!it)
        return nullptr;
    if (index >= 0) {
        // The begin iterator stands before the first object, so index 0 takes one Next and index 2
        // takes three.
        for (long i = 0; i <= index; ++i)
            if (!it->Next())
                return list()->GetEnd();
        // Hands the reference over to the caller; without detach the Ref would give it up on
        // return.
        return it.detach();
    }
    return list()->GetEnd();
}

// Common last step of image inserts, data inserts and removals. Without a page just the lists are
// rebuilt.
void GXPDFContentObjectList::afterEdit()
{
    updateContentList();
    if (pdfPage()) {
        pdfPage()->updatePageDisplay();
        pdfPage()->setNeedCommitModify(true);
    }
}

namespace {

// The new object the engine answered an iterator on, wrapped without a page.
template <class Kind>
std::shared_ptr<Kind> inserted(Iterator *answer)
{
    // A null answer is accepted: the object then stays null, which callers take as a failed
    // insert.
    auto at = Ref<Iterator>::adopt(answer);
    auto engine = Ref<nsVellum::IPDFContentObject>::adopt(at ? at->Get() : nullptr);
    if (!engine)
        return nullptr;
    auto object = std::make_shared<Kind>(engine.get(), nullptr);
    object->recalculateRect();
    return object;
}

} // namespace

// Rebuilds the lists without touching the page's display or commit flag. The returned wrapper is
// separate from the one in the lists and has no page.
std::shared_ptr<GXPDFContentForm> GXPDFContentObjectList::insertFormMatrixForm(long index, const QTransform &matrix,
                                                                                const std::shared_ptr<GXPDFForm> &form)
{
    auto at = Ref<Iterator>::adopt(iteratorAtIndex(index));
    if (!at || !form)
        return nullptr;
    auto object = inserted<GXPDFContentForm>(
        list()->InsertForm(at.get(), GXPDFCommon::convertNSTransformToPDFMatrix(matrix), form->pdfForm()));
    updateContentList();
    return object;
}

std::optional<long> GXPDFContentObjectList::insertImageMatrixForm(long index, const QTransform &matrix,
                                                                  const std::shared_ptr<GXPDFImage> &image)
{
    auto at = Ref<Iterator>::adopt(iteratorAtIndex(index));
    if (!at || !image)
        return std::nullopt;
    auto object = inserted<GXPDFContentImage>(
        list()->InsertImage(at.get(), GXPDFCommon::convertNSTransformToPDFMatrix(matrix), image->pdfImage()));
    if (!object)
        return std::nullopt;
    afterEdit();
    // The caller's index comes back as given, also when it was negative or too large and the end
    // iterator was used.
    return index;
}

std::shared_ptr<GXPDFContentPath> GXPDFContentObjectList::insertPathMatrixForm(long index, const QTransform &matrix,
                                                                                const std::shared_ptr<GXPDFPath> &path)
{
    auto at = Ref<Iterator>::adopt(iteratorAtIndex(index));
    if (!at || !path)
        return nullptr;
    auto object = inserted<GXPDFContentPath>(
        list()->InsertPath(at.get(), GXPDFCommon::convertNSTransformToPDFMatrix(matrix), path->pathItems()));
    updateContentList();
    return object;
}

std::shared_ptr<GXPDFContentText> GXPDFContentObjectList::insertTextMatrixStringFont(
    long index, const QTransform &matrix, const QString &string, const std::shared_ptr<GXPDFFont> &font)
{
    auto at = Ref<Iterator>::adopt(iteratorAtIndex(index));
    if (!at || !font)
        return nullptr;
    // Named so that the bytes live through the InsertText call. The size passed counts bytes, not
    // characters: "é" counts as 2.
    const QByteArray utf8 = string.toUtf8();
    auto object = inserted<GXPDFContentText>(list()->InsertText(
        at.get(), GXPDFCommon::convertNSTransformToPDFMatrix(matrix), utf8.constData(), size_t(utf8.size()),
        font->pdfObjectAs<nsVellum::IPDFFont>()));
    if (object && pdfPage()) {
        pdfPage()->generateContent();
        pdfPage()->updatePageDisplay();
    }
    // Read last, after generateContent has run on the page.
    updateContentList();
    return object;
}

namespace {

// Lends bytes to the engine as a reference-counted buffer. Its own QByteArray keeps the pointer
// from GetBytePtr valid for as long as the buffer lives.
class DataBuffer final : public nsVellum::CPdfUnknown<nsVellum::IPDFBuffer> {
public:
    explicit DataBuffer(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    const uint8_t *GetBytePtr() override { return reinterpret_cast<const uint8_t *>(m_bytes.constData()); }
    size_t Size() override { return size_t(m_bytes.size()); }

private:
    QByteArray m_bytes;
};

} // namespace

std::optional<long> GXPDFContentObjectList::insertDataData(long index, const QByteArray &data)
{
    auto at = Ref<Iterator>::adopt(iteratorAtIndex(index));
    if (!at)
        return std::nullopt;
    auto buffer = Ref<DataBuffer>::adopt(new DataBuffer(data));
    auto answer = Ref<Iterator>::adopt(list()->InsertSerialized(at.get(), buffer.get()));
    // Nothing was inserted, so the lists and the page stay as they were.
    if (!answer)
        return std::nullopt;
    auto engine = Ref<nsVellum::IPDFContentObject>::adopt(answer->Get());
    if (engine && engine->GetKind() <= nsVellum::PDFContentForm)
        engine->RecalculateRect();
    afterEdit();
    return index;
}

// Puts the replacement in the place of the first engine object equal to old and stops there. The
// answer is false when the list or an argument is missing, or nothing matches.
bool GXPDFContentObjectList::replaceObjectDes(const std::shared_ptr<GXPDFContentObject> &old,
                                              const std::shared_ptr<GXPDFContentObject> &replacement)
{
    if (!list() || !old || !replacement)
        return false;
    auto it = Ref<Iterator>::adopt(list()->GetBegin());
    while (it && it->Next()) {
        auto engine = Ref<nsVellum::IPDFContentObject>::adopt(it->Get());
        if (!engine || !engine->IsEqual(old->contentObject()))
            continue;
        list()->Set(it.get(), replacement->contentObject());
        // Matches by wrapper address, so old has to come from the current lists for its kind list
        // to follow. The cast is unchecked: the replacement must be a wrapper of old's class.
        auto swap = [&](auto &kindList) {
            for (auto &entry : kindList)
                if (entry.get() == old.get())
                    entry = std::static_pointer_cast<typename std::decay_t<decltype(kindList)>::value_type::element_type>(
                        replacement);
        };
        switch (old->kind()) {
        case nsVellum::PDFContentPath:
            swap(m_paths);
            break;
        case nsVellum::PDFContentText:
            swap(m_texts);
            break;
        case nsVellum::PDFContentImage:
            swap(m_images);
            break;
        case nsVellum::PDFContentShade:
            swap(m_shades);
            break;
        case nsVellum::PDFContentForm:
            swap(m_forms);
            break;
        default:
            break;
        }
        return true;
    }
    return false;
}

// Removes the first equal object. afterEdit runs whether or not one was found, so wrappers taken
// from the lists earlier are replaced in both cases.
bool GXPDFContentObjectList::removeObject(const std::shared_ptr<GXPDFContentObject> &object)
{
    bool found = false;
    if (list() && object) {
        auto it = Ref<Iterator>::adopt(list()->GetBegin());
        while (it && it->Next()) {
            auto engine = Ref<nsVellum::IPDFContentObject>::adopt(it->Get());
            if (engine && engine->IsEqual(object->contentObject())) {
                found = list()->Remove(it.get());
                // Stops at once, so the iterator is not advanced after a removal.
                break;
            }
        }
    }
    afterEdit();
    return found;
}

namespace {

// Right and bottom edges count as outside, so of two rectangles meeting at x = 10 just the
// right-hand one takes a point there.
bool inside(const QRectF &r, const QPointF &p)
{
    return p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
}

// Edges may touch, so a rectangle holds itself.
bool holds(const QRectF &outer, const QRectF &inner)
{
    return inner.left() >= outer.left() && inner.right() <= outer.right() && inner.top() >= outer.top()
        && inner.bottom() <= outer.bottom();
}

} // namespace

std::shared_ptr<GXPDFContentObject> GXPDFContentObjectList::fetchElementItemAtPoint(const QPointF &point) const
{
    // m_elements is in paint order, so going backwards meets the topmost object first.
    for (long i = count() - 1; i >= 0; --i) {
        const auto &object = m_elements.at(i);
        // normalized makes left <= right and top <= bottom; with a negative width, inside would
        // accept no point. Text is passed over.
        if (object->kind() != nsVellum::PDFContentText && inside(object->rect().normalized(), point))
            return object;
    }
    return nullptr;
}

// Looks for an object that contains the given rectangle, not one lying in it: bounds from 0 to 100
// on both axes match a query from 10 to 20. Text and forms are passed over.
QList<std::shared_ptr<GXPDFContentObject>> GXPDFContentObjectList::fetchElementItemsInRect(const QRectF &rect) const
{
    for (long i = count() - 1; i >= 0; --i) {
        const auto &object = m_elements.at(i);
        const quint32 kind = object->kind();
        if (kind != nsVellum::PDFContentText && kind != nsVellum::PDFContentForm
            && holds(object->rect().normalized(), rect.normalized()))
            return {object};
    }
    return {};
}

// The reverse test of fetchElementItemsInRect: the object has to lie within the rectangle. Paths
// and shadings pass as well as images.
QList<std::shared_ptr<GXPDFContentObject>> GXPDFContentObjectList::fetchImageElementItemsInRect(const QRectF &rect) const
{
    for (long i = count() - 1; i >= 0; --i) {
        const auto &object = m_elements.at(i);
        const quint32 kind = object->kind();
        if (kind != nsVellum::PDFContentText && kind != nsVellum::PDFContentForm
            && holds(rect.normalized(), object->rect().normalized()))
            return {object};
    }
    return {};
}
