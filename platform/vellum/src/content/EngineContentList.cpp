/*
 * Gives callers iterators over the items of one content and the edits made through them. An
 * iterator holds only an index, -1 being before the first item and the count being the end, so
 * insertions and removals change what existing iterators point at. Each edit takes the owner's
 * lock, turns the iterator into an index, changes the shared item list and commits through the
 * owner at once. The insert methods differ only in how they build their item, and all of them end
 * in insert().
 */
#include "EngineContentList.h"

#include "ContentApi.h"
#include "ContentSerialize.h"
#include "EngineContentObject.h"

#include "core/EngineTypes.h"
#include "font/EnginePdfFont.h"
#include "resources/EngineImage.h"

#include "vellum/Font.h"
#include "vellum/Ref.h"
#include "vellum/Strings.h"

#include <QList>
#include <QString>

namespace nsVellum::engine::content {

// A new iterator stands at -1, so Next comes before the first Get. With two items the position
// goes 0, 1, 2, returning true, true, false, and then stays at 2.
bool EngineContentIterator::Next()
{
    fz_context *ctx = threadContext();
    if (!ctx || !m_owner->model)
        return false;
    auto guard = m_owner->lock();
    const int n = int(m_owner->model->items.size());
    if (m_position < n)
        ++m_position;
    return m_position < n;
}

// Stops at -1, from where Next leads to the first item again. It touches the position alone and so
// takes no lock.
bool EngineContentIterator::Previous()
{
    if (m_position < 0)
        return false;
    --m_position;
    return m_position >= 0;
}

bool EngineContentIterator::Equals(IPDFIterator *other)
{
    auto *it = dynamic_cast<EngineContentIterator *>(other);
    // Models are compared, not owners, so iterators made through different owners of the same
    // model can be equal.
    return it && it->m_owner->model == m_owner->model && it->m_position == m_position;
}

bool EngineContentIterator::Assign(IPDFIterator *other)
{
    auto *it = dynamic_cast<EngineContentIterator *>(other);
    if (!it || it->m_owner->model != m_owner->model)
        return false;
    m_position = it->m_position;
    return true;
}

IPDFContentObject *EngineContentIterator::Get()
{
    if (!m_owner->model)
        return nullptr;
    auto guard = m_owner->lock();
    const auto &items = m_owner->model->items;
    // Checked on each call, because the list may have shrunk since the iterator was moved.
    if (m_position < 0 || m_position >= int(items.size()))
        return nullptr;
    return newItemHandle(m_owner, items[size_t(m_position)]);
}

namespace {

// Gives -2 for a null iterator, one of another class or one over another model, to keep these
// apart from the valid -1 of GetBegin. Call with the lock held.
int positionOf(IPDFIterator<IPDFContentObject *> *at, const OwnerPtr &owner)
{
    auto *it = dynamic_cast<EngineContentIterator *>(at);
    if (!it || it->owner()->model != owner->model)
        return -2;
    return it->position();
}

} // namespace

uint32_t EngineContentList::GetCount()
{
    auto guard = m_owner->lock();
    return uint32_t(m_owner->model->items.size());
}

IPDFIterator<IPDFContentObject *> *EngineContentList::GetBegin() { return new EngineContentIterator(m_owner, -1); }

IPDFIterator<IPDFContentObject *> *EngineContentList::GetEnd()
{
    auto guard = m_owner->lock();
    // The end is the count at this moment; it does not follow later edits.
    return new EngineContentIterator(m_owner, int(m_owner->model->items.size()));
}

bool EngineContentList::Set(IPDFIterator<IPDFContentObject *> *at, IPDFContentObject *object)
{
    OwnerPtr from;
    ItemPtr item = itemOf(object, &from);
    fz_context *ctx = threadContext();
    // Items name resources of their document, so an object from another document is refused. The
    // item is tested first, as the owner is read only when there is one.
    if (!item || !ctx || from->document != m_owner->document) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    auto guard = m_owner->lock();
    const int pos = positionOf(at, m_owner);
    auto &items = m_owner->model->items;
    if (pos < 0 || pos >= int(items.size())) {
        setLastError(Result::IndexOutOfRange);
        return false;
    }
    // The list takes the item itself, not a copy, so it is the same one the caller's object stands
    // for.
    items[size_t(pos)] = item;
    return m_owner->commit(ctx);
}

bool EngineContentList::Remove(IPDFIterator<IPDFContentObject *> *at)
{
    fz_context *ctx = threadContext();
    if (!ctx)
        return false;
    auto guard = m_owner->lock();
    const int pos = positionOf(at, m_owner);
    auto &items = m_owner->model->items;
    if (pos < 0 || pos >= int(items.size())) {
        setLastError(Result::IndexOutOfRange);
        return false;
    }
    // Keeps the item alive past the erase, which may let go of the last other reference.
    const ItemPtr removed = items[size_t(pos)];
    items.erase(items.begin() + pos);
    if (removed->kind == PDFContentText)
        dropStandInText(ctx, *m_owner, *removed);
    return m_owner->commit(ctx);
}

// Shared last step of the inserts; the caller holds the lock. The item goes in front of the
// iterator's position, so both -1 and 0 make it the first. In a list of three, position 3 appends
// and anything larger is brought back to 3.
IPDFIterator<IPDFContentObject *> *EngineContentList::insert(fz_context *ctx, IPDFIterator<IPDFContentObject *> *at,
                                                            ItemPtr item)
{
    int pos = positionOf(at, m_owner);
    if (pos == -2) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    auto &items = m_owner->model->items;
    if (pos < 0)
        pos = 0;
    if (pos > int(items.size()))
        pos = int(items.size());
    // The writer reads the state of each item without a null test, so every item in the list needs
    // one.
    if (!item->gs)
        item->gs = std::make_shared<const GState>();
    item->bbox = computeBound(ctx, *item, fz_identity);
    items.insert(items.begin() + pos, item);
    if (!m_owner->commit(ctx)) {
        // Takes the item out again, so that a failed commit does not leave it in the list.
        items.erase(items.begin() + pos);
        return nullptr;
    }
    return new EngineContentIterator(m_owner, pos);
}

namespace {

// An item with only its kind and matrix set; everything else in its state keeps its default.
ItemPtr placement(uint32_t kind, const fz_matrix &ctm)
{
    auto item = std::make_shared<ContentItem>();
    item->kind = kind;
    auto g = std::make_shared<GState>();
    g->ctm = ctm;
    item->gs = std::move(g);
    return item;
}

} // namespace

IPDFIterator<IPDFContentObject *> *EngineContentList::InsertForm(IPDFIterator<IPDFContentObject *> *at,
                                                               const TPDFMatrix<float> &matrix, IPDFForm *form)
{
    // A form of another implementation gives null here and is refused as an invalid argument in
    // insertXObject. The kind numbers 4 and 2 are those the writer's switch uses for forms and
    // images.
    auto *engine = dynamic_cast<EngineForm *>(form);
    return insertXObject(at, matrix, 4, "Fm", engine ? engine->object() : nullptr);
}

IPDFIterator<IPDFContentObject *> *EngineContentList::InsertImage(IPDFIterator<IPDFContentObject *> *at,
                                                                const TPDFMatrix<float> &matrix, IPDFImage *image)
{
    EngineImage *engine = image ? EngineImage::from(image) : nullptr;
    return insertXObject(at, matrix, 2, "Im", engine ? engine->object() : nullptr);
}

// A placement of an image or form XObject, named in the page's resources.
IPDFIterator<IPDFContentObject *> *EngineContentList::insertXObject(IPDFIterator<IPDFContentObject *> *at,
                                                                  const TPDFMatrix<float> &matrix, int kind,
                                                                  const char *prefix, pdf_obj *object)
{
    fz_context *ctx = threadContext();
    if (!object || !ctx || !finite(toFzMatrix(matrix))) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    auto guard = m_owner->lock();
    ItemPtr item = placement(kind, toFzMatrix(matrix));
    // The name has to exist in the resources before the commit inside insert() writes an operator
    // using it. Without a name nothing is inserted.
    item->name = nameResource(ctx, *m_owner, PDF_NAME(XObject), prefix, object);
    item->resource = KeptObj(ctx, object);
    return item->name.empty() ? nullptr : insert(ctx, at, item);
}

IPDFIterator<IPDFContentObject *> *EngineContentList::InsertPath(IPDFIterator<IPDFContentObject *> *at,
                                                               const TPDFMatrix<float> &matrix, IPDFPathItems *path)
{
    fz_context *ctx = threadContext();
    if (!path || !ctx || !finite(toFzMatrix(matrix))) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    PathData data = pathFromItems(path);
    // The writer would put 0 for such a coordinate and quietly bend the shape, so the path is
    // refused instead.
    for (const fz_point &p : data.points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            setLastError(Result::InvalidArgument);
            return nullptr;
        }
    auto guard = m_owner->lock();
    ItemPtr item = placement(0, toFzMatrix(matrix));
    item->path = std::move(data);
    item->paint = PDFPaintFill;
    return insert(ctx, at, item);
}

IPDFIterator<IPDFContentObject *> *EngineContentList::InsertText(IPDFIterator<IPDFContentObject *> *at,
                                                               const TPDFMatrix<float> &matrix, const char *utf8,
                                                               size_t length, IPDFFont *font)
{
    auto *engine = dynamic_cast<EnginePdfFont *>(font);
    fz_context *ctx = threadContext();
    if (!engine || !ctx || !utf8 || !finite(toFzMatrix(matrix))) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    // Four-byte values, so that a character outside the basic plane, such as U+1F600, reaches the
    // font as one code point and not as two surrogates.
    const QList<uint> chars = QString::fromUtf8(utf8, qsizetype(length)).toUcs4();
    std::vector<uint32_t> wide(chars.begin(), chars.end());
    Ref<IPDFByteString> codes = Ref<IPDFByteString>::adopt(font->EncodeString(wide.data(), wide.size()));
    if (!codes)
        return nullptr;
    auto guard = m_owner->lock();
    ItemPtr item = placement(1, toFzMatrix(matrix));
    const std::string name = nameResource(ctx, *m_owner, PDF_NAME(Font), "F", engine->dict());
    if (name.empty())
        return nullptr;
    pdf_font_desc *desc = nullptr;
    fz_var(desc);
    pdf_obj *res = ContentStore::of(m_owner->document).resources(ctx, m_owner->key);
    fz_try(ctx)
        desc = pdf_load_font(ctx, m_owner->document->pdf(), res, engine->dict());
    // A font that fails to load does not stop the insertion: the item still has the resource name,
    // just no font description.
    fz_catch(ctx)
        desc = nullptr;
    // The item's state is const and may be shared, so a copy is changed and put in its place.
    auto g = std::make_shared<GState>(*item->gs);
    g->text.fontName = name;
    g->text.font = KeptFont(ctx, desc);
    // Size 1 leaves the scaling to the matrix: one that scales by 12 gives text of size 12.
    g->text.size = 1;
    // Drops the reference from pdf_load_font; the state keeps its own.
    if (desc)
        pdf_drop_font(ctx, desc);
    item->gs = std::move(g);
    TextElement e;
    e.bytes.assign(codes->GetBuffer(), codes->GetLength());
    item->text.push_back(std::move(e));
    return insert(ctx, at, item);
}

IPDFIterator<IPDFContentObject *> *EngineContentList::InsertSerialized(IPDFIterator<IPDFContentObject *> *at,
                                                                     IPDFBuffer *data)
{
    fz_context *ctx = threadContext();
    if (!data || !ctx) {
        setLastError(Result::InvalidPointer);
        return nullptr;
    }
    auto guard = m_owner->lock();
    // Read under the lock, as this can add names to the owner's resources. Bad data and data of
    // another document both come back as null and give the same error.
    ItemPtr item = deserializeItem(ctx, *m_owner, data->GetBytePtr(), data->Size());
    if (!item) {
        setLastError(Result::Serialization);
        return nullptr;
    }
    return insert(ctx, at, item);
}

} // namespace nsVellum::engine::content
