#include "EngineDocPages.h"

#include "EngineDocPage.h"
#include "PageCopy.h"
#include "document/PageMap.h"
#include "core/EngineContext.h"

#include <climits>
#include <mutex>
#include <new>
#include <vector>

namespace nsVellum::engine {
namespace {

// Locks one document, or two without risking a deadlock against a thread
// that copies the other way.
class DocumentsLock {
public:
    DocumentsLock(EngineDocument *a, EngineDocument *b) : m_a(a), m_b(a == b ? nullptr : b)
    {
        if (m_b)
            std::lock(m_a->lock(), m_b->lock());
        else
            m_a->lock().lock();
    }
    ~DocumentsLock()
    {
        m_a->lock().unlock();
        if (m_b)
            m_b->lock().unlock();
    }
    DocumentsLock(const DocumentsLock &) = delete;
    DocumentsLock &operator=(const DocumentsLock &) = delete;

private:
    EngineDocument *m_a;
    EngineDocument *m_b;
};

int countPages(fz_context *ctx, pdf_document *doc)
{
    int count = -1;
    fz_var(count);
    fz_try(ctx) count = EngineDocument::countPageTree(ctx, doc);
    fz_catch(ctx)
    {
        reportFzError(ctx);
        count = -1;
    }
    return count;
}

int objectNumberAt(fz_context *ctx, EngineDocument *doc, int index)
{
    int num = 0;
    fz_var(num);
    fz_try(ctx) num = doc->pageObjectNumber(ctx, index);
    fz_catch(ctx)
    {
        reportFzError(ctx);
        num = 0;
    }
    return num;
}

// A page dictionary read from the file only to learn its shape is let go
// again when no one else holds it: a long document's sizes are all read, and
// its parsed pages would otherwise stay in memory. Unchanged since it was
// read (the lock was held), it is read again from the file when needed.
void releaseParsedPage(fz_context *ctx, pdf_document *doc, int num)
{
    if (num <= 0 || num >= pdf_xref_len(ctx, doc))
        return;
    pdf_xref_entry *entry = pdf_get_xref_entry(ctx, doc, num);
    if (entry && entry->obj && !entry->stm_buf && pdf_obj_refs(ctx, entry->obj) == 1) {
        pdf_drop_obj(ctx, entry->obj);
        entry->obj = nullptr;
    }
}

// The shape of the page at `index`; false when the page tree cannot be read.
bool shapeAt(fz_context *ctx, EngineDocument *document, int index, PDFPageShape *shape)
{
    pdf_document *doc = document->pdf();
    pdf_obj *ref = nullptr;
    bool ok = false;
    fz_var(ref);
    fz_var(ok);
    fz_try(ctx)
    {
        const int num = document->pageObjectNumber(ctx, index);
        // Read for this shape: by the lookup, or by the shape itself below.
        const bool fresh =
            num > 0 && (document->takeFreshlyParsedPage() == num || isUnparsedObject(ctx, doc, num));
        ref = num > 0 && num < pdf_xref_len(ctx, doc) ? pdf_new_indirect(ctx, doc, num, 0) : nullptr;
        pdf_obj *page = ref ? pdf_resolve_indirect(ctx, ref) : nullptr;
        // An unreadable page has the empty boxes its handle answers.
        *shape = page ? EngineDocPage::shapeOf(ctx, page) : PDFPageShape();
        if (fresh)
            releaseParsedPage(ctx, doc, num);
        ok = true;
    }
    fz_always(ctx) pdf_drop_obj(ctx, ref);
    fz_catch(ctx) reportFzError(ctx);
    return ok;
}

// A new page dictionary with a Letter media box, inserted at `at`; answers
// its object number, 0 on failure.
int createPageAt(fz_context *ctx, pdf_document *doc, int at)
{
    pdf_obj *dict = nullptr;
    pdf_obj *ref = nullptr;
    int num = 0;
    fz_var(dict);
    fz_var(ref);
    fz_var(num);
    fz_try(ctx)
    {
        dict = pdf_new_dict(ctx, doc, 4);
        pdf_dict_put(ctx, dict, PDF_NAME(Type), PDF_NAME(Page));
        pdf_dict_put_rect(ctx, dict, PDF_NAME(MediaBox), fz_make_rect(0, 0, 612, 792));
        ref = pdf_add_object(ctx, doc, dict);
        pdf_insert_page(ctx, doc, at, ref);
        num = pdf_to_num(ctx, ref);
    }
    fz_always(ctx)
    {
        pdf_drop_obj(ctx, ref);
        pdf_drop_obj(ctx, dict);
    }
    fz_catch(ctx)
    {
        reportFzError(ctx);
        num = 0;
    }
    return num;
}

bool deletePage(fz_context *ctx, pdf_document *doc, int index)
{
    bool ok = false;
    fz_var(ok);
    fz_try(ctx)
    {
        pdf_delete_page(ctx, doc, index);
        ok = true;
    }
    fz_catch(ctx) reportFzError(ctx);
    return ok;
}

// Moves the page at `from` so that it ends at `to`.
bool movePage(fz_context *ctx, pdf_document *doc, int from, int to)
{
    pdf_obj *page = nullptr;
    bool ok = false;
    fz_var(page);
    fz_var(ok);
    fz_try(ctx)
    {
        page = pdf_keep_obj(ctx, pdf_lookup_page_obj(ctx, doc, from));
        pdf_delete_page(ctx, doc, from);
        pdf_insert_page(ctx, doc, to, page);
        ok = true;
    }
    fz_always(ctx) pdf_drop_obj(ctx, page);
    fz_catch(ctx) reportFzError(ctx);
    return ok;
}

// Tells the document, once the change is done (failed or not, the tree may
// have changed), that its page lookups must be built again.
class PageTreeChange {
public:
    explicit PageTreeChange(EngineDocument *document) : m_document(document) {}
    ~PageTreeChange() { m_document->pageTreeChanged(); }
    PageTreeChange(const PageTreeChange &) = delete;
    PageTreeChange &operator=(const PageTreeChange &) = delete;

private:
    EngineDocument *m_document;
};

} // namespace

EngineDocPages *EngineDocPages::create(EngineDocument *document)
{
    return created(new (std::nothrow) EngineDocPages(document));
}

EngineDocPages::EngineDocPages(EngineDocument *document) : EngineDocPart(document) {}

EngineDocPages::~EngineDocPages() = default;

int EngineDocPages::indexOf(fz_context *ctx, IPDFDocPage *page)
{
    EngineDocPage *impl = page ? EngineDocPage::from(page) : nullptr;
    if (!impl || impl->document() != m_document)
        return -1;
    return impl->index(ctx);
}

int32_t EngineDocPages::GetPageCount()
{
    DOC_PART_LOCK_OR(0)
    const int count = countPages(ctx, doc);
    return count < 0 ? 0 : count;
}

int32_t EngineDocPages::GetPageShapes(int32_t first, int32_t count, PDFPageShape *shapes)
{
    if (first < 0 || count < 0 || (count > 0 && !shapes)) {
        setLastError(Result::InvalidArgument);
        return 0;
    }
    DOC_PART_LOCK_OR(0)
    const int pages = countPages(ctx, doc);
    const int last = pages < 0 || first >= pages ? first : (count > pages - first ? pages : first + count);
    int filled = 0;
    while (first + filled < last && shapeAt(ctx, m_document, first + filled, &shapes[filled]))
        ++filled;
    if (filled < last - first)
        setLastError(Result::Format);
    return filled;
}

IPDFDocPage *EngineDocPages::GetPage(int32_t index)
{
    DOC_PART_LOCK_OR(nullptr)
    const int count = countPages(ctx, doc);
    if (index < 0 || index >= count) {
        setLastError(Result::IndexOutOfRange);
        return nullptr;
    }
    const int num = objectNumberAt(ctx, m_document, index);
    if (num <= 0) {
        setLastError(Result::Format);
        return nullptr;
    }
    return m_document->newPageHandle(num);
}

int32_t EngineDocPages::IndexOfPage(IPDFDocPage *page)
{
    DOC_PART_LOCK_OR(-1)
    return indexOf(ctx, page);
}

IPDFDocPage *EngineDocPages::CreatePage(int32_t index)
{
    DOC_PART_LOCK_OR(nullptr)
    PageTreeChange change(m_document);
    const int count = countPages(ctx, doc);
    if (count < 0 || index < -1 || index > count) {
        setLastError(Result::IndexOutOfRange);
        return nullptr;
    }
    const int num = createPageAt(ctx, doc, index < 0 ? count : index);
    return num > 0 ? m_document->newPageHandle(num) : nullptr;
}

IPDFDocPage *EngineDocPages::InsertPage(int32_t index, IPDFDocPage *source)
{
    EngineDocPage *src = source ? EngineDocPage::from(source) : nullptr;
    if (!src) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    DocumentsLock locks(m_document, src->document());
    PageTreeChange change(m_document);
    fz_context *ctx = threadContext();
    pdf_document *doc = m_document->pdf();
    if (!ctx || !doc || !m_doc->alive() || !src->isCurrent()) {
        setLastError(Result::InvalidOperation);
        return nullptr;
    }
    const int count = countPages(ctx, doc);
    if (count < 0 || index < -1 || index > count) {
        setLastError(Result::IndexOutOfRange);
        return nullptr;
    }
    const int sourceNumber = src->objectNumber();
    const int at = index < 0 ? count : index;
    // A removed page of this document goes back as itself, annotations and
    // identity included; only a page still in the tree is copied.
    if (src->document() == m_document && src->index(ctx) < 0)
        return reinsertPage(ctx, doc, sourceNumber, at) ? m_document->newPageHandle(sourceNumber) : nullptr;
    const int num = copyPages(ctx, doc, src->document()->pdf(), &sourceNumber, 1, at);
    return num > 0 ? m_document->newPageHandle(num) : nullptr;
}

bool EngineDocPages::InsertPages(int32_t index, IPDFDocPages *source, const int32_t *sourceIndexes, size_t count)
{
    auto *src = source ? dynamic_cast<EngineDocPages *>(source) : nullptr;
    if (!src || (!sourceIndexes && count > 0)) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    DocumentsLock locks(m_document, src->document());
    PageTreeChange change(m_document);
    fz_context *ctx = threadContext();
    pdf_document *doc = m_document->pdf();
    pdf_document *srcDoc = src->document()->pdf();
    if (!ctx || !doc || !srcDoc || !m_doc->alive() || !src->m_doc->alive()) {
        setLastError(Result::InvalidOperation);
        return false;
    }
    const int pageCount = countPages(ctx, doc);
    const int sourceCount = countPages(ctx, srcDoc);
    if (pageCount < 0 || sourceCount < 0 || index < -1 || index > pageCount) {
        setLastError(Result::IndexOutOfRange);
        return false;
    }
    // Resolve every source page before changing anything, so that copying
    // within one document is not confused by the pages it inserts.
    std::vector<int> numbers;
    numbers.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const int at = sourceIndexes[i];
        const int num = (at >= 0 && at < sourceCount) ? objectNumberAt(ctx, src->document(), at) : 0;
        if (num <= 0) {
            setLastError(Result::IndexOutOfRange);
            return false;
        }
        numbers.push_back(num);
    }
    if (count == 0)
        return true;
    return copyPages(ctx, doc, srcDoc, numbers.data(), numbers.size(), index < 0 ? pageCount : index) > 0;
}

bool EngineDocPages::RemovePage(IPDFDocPage *page)
{
    DOC_PART_LOCK_OR(false)
    PageTreeChange change(m_document);
    const int at = indexOf(ctx, page);
    if (at < 0) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    return deletePage(ctx, doc, at);
}

bool EngineDocPages::MovePage(IPDFDocPage *page, int32_t newIndex)
{
    DOC_PART_LOCK_OR(false)
    PageTreeChange change(m_document);
    const int from = indexOf(ctx, page);
    const int count = countPages(ctx, doc);
    if (from < 0 || newIndex < 0 || newIndex >= count) {
        setLastError(from < 0 ? Result::InvalidArgument : Result::IndexOutOfRange);
        return false;
    }
    return from == newIndex || movePage(ctx, doc, from, newIndex);
}

bool EngineDocPages::SwapPages(IPDFDocPage *page1, IPDFDocPage *page2)
{
    DOC_PART_LOCK_OR(false)
    PageTreeChange change(m_document);
    int a = indexOf(ctx, page1);
    int b = indexOf(ctx, page2);
    if (a < 0 || b < 0) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    if (a == b)
        return true;
    if (a > b)
        std::swap(a, b);
    // The later page goes to the earlier place; the earlier one, now one
    // further on, goes to the later place.
    return movePage(ctx, doc, b, a) && movePage(ctx, doc, a + 1, b);
}

#undef PAGES_LOCK_OR

} // namespace nsVellum::engine
