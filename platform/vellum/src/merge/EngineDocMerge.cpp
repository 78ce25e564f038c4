/*
 * Joins pages of several PDF documents into one new document and writes it to a stream, with an
 * outline and an information dictionary. Start creates the empty document and keeps the target;
 * Add grafts pages and records a section for the outline; Finish turns sections and info entries
 * into plain C arrays, has them written with the pages and lets the document go. Add and Finish
 * refuse to work until Start has succeeded, while the info setters work at any time. MuPDF raises
 * errors by longjmp, so the helpers called from these methods catch them and hand back a plain
 * result.
 */
#include "EngineDocMerge.h"

#include "core/Creators.h"
#include "core/DeepGraphs.h"
#include "core/EngineContext.h"
#include "document/EngineDocument.h"
#include "document/TextCodec.h"
#include "io/FzStreamAdapter.h"

#include <cstdio>
#include <cstring>
#include <mutex>

namespace nsVellum::engine {
namespace {

// Null means failure. The error has gone to reportFzError by then, so Start returns without
// setting one of its own.
pdf_document *newPdf(fz_context *ctx)
{
    pdf_document *doc = nullptr;
    fz_var(doc);
    fz_try(ctx) doc = pdf_create_document(ctx);
    fz_catch(ctx)
    {
        reportFzError(ctx);
        return nullptr;
    }
    return doc;
}

// Copies the pages (0-based indexes) of src to the end of dst, sharing the
// objects they have in common.
bool graftPages(fz_context *ctx, pdf_document *dst, pdf_document *src, const int *indexes, int count,
                IPDFProgress *progress)
{
    pdf_graft_map *map = nullptr;
    fz_var(map);
    fz_try(ctx)
    {
        // The map remembers which source objects were copied already, so a font used by three of
        // the pages is copied once. It lasts for this call only: a source added twice brings its
        // objects twice.
        map = pdf_new_graft_map(ctx, dst);
        for (int i = 0; i < count; ++i) {
            // -1 inserts after the last page, so the pages land in the order of indexes, repeats
            // included.
            pdf_graft_mapped_page(ctx, map, -1, src, indexes[i]);
            if (progress)
                progress->SetPos(float(i + 1));
        }
    }
    fz_always(ctx) pdf_drop_graft_map(ctx, map);
    fz_catch(ctx)
    {
        reportFzError(ctx);
        return false;
    }
    return true;
}

// Returns -1 on failure. 0 is a valid answer, since the merged document has no pages before the
// first Add.
int pageCountOf(fz_context *ctx, pdf_document *doc)
{
    int n = -1;
    fz_var(n);
    fz_try(ctx) n = pdf_count_pages(ctx, doc);
    fz_catch(ctx) reportFzError(ctx);
    return n;
}

// The source's /Title from its information dictionary; empty when none.
std::string titleOf(fz_context *ctx, pdf_document *doc)
{
    const char *title = nullptr;
    fz_var(title);
    fz_try(ctx)
    {
        pdf_obj *info = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Info));
        title = pdf_dict_get_text_string(ctx, info, PDF_NAME(Title));
    }
    // An unreadable title is no failure of the merge: Add then falls back to a numbered one.
    fz_catch(ctx) title = nullptr;
    // The text belongs to the source's own objects, so it is copied while Add still holds the
    // source's lock.
    return title ? std::string(title) : std::string();
}

// Holds plain pointers because it is used inside fz_try, where a longjmp skips C++ destructors.
// The characters belong to m_sections and must outlive the write.
struct OutlineItem {
    const char *title;
    int page;
};

// One top-level outline item per section, each going to its first page.
void writeOutlines(fz_context *ctx, pdf_document *doc, const OutlineItem *items, int count)
{
    pdf_obj *root = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
    pdf_obj *outlines = pdf_add_new_dict(ctx, doc, 4);
    pdf_obj *prev = nullptr;
    pdf_obj *first = nullptr;
    fz_var(prev);
    fz_var(first);
    fz_try(ctx)
    {
        pdf_dict_put(ctx, outlines, PDF_NAME(Type), PDF_NAME(Outlines));
        for (int i = 0; i < count; ++i) {
            pdf_obj *item = pdf_add_new_dict(ctx, doc, 5);
            pdf_dict_put_text_string(ctx, item, PDF_NAME(Title), items[i].title);
            pdf_dict_put(ctx, item, PDF_NAME(Parent), outlines);
            pdf_obj *dest = pdf_dict_put_array(ctx, item, PDF_NAME(Dest), 2);
            pdf_array_push(ctx, dest, pdf_lookup_page_obj(ctx, doc, items[i].page));
            pdf_array_push(ctx, dest, PDF_NAME(Fit));
            if (prev) {
                pdf_dict_put(ctx, prev, PDF_NAME(Next), item);
                pdf_dict_put(ctx, item, PDF_NAME(Prev), prev);
                // first keeps its reference until the end while prev moves along, so prev is
                // released here only when it is a different item. Without the test the first item
                // would be dropped twice.
                if (prev != first)
                    pdf_drop_obj(ctx, prev);
            } else {
                first = item;
            }
            prev = item;
        }
        // Sections A, B and C give First A, Last C and Count 3. Without items the catalog gets no
        // Outlines entry.
        if (first) {
            pdf_dict_put(ctx, outlines, PDF_NAME(First), first);
            pdf_dict_put(ctx, outlines, PDF_NAME(Last), prev);
            pdf_dict_put_int(ctx, outlines, PDF_NAME(Count), count);
            pdf_dict_put(ctx, root, PDF_NAME(Outlines), outlines);
        }
    }
    fz_always(ctx)
    {
        if (prev && prev != first)
            pdf_drop_obj(ctx, prev);
        pdf_drop_obj(ctx, first);
        pdf_drop_obj(ctx, outlines);
    }
    fz_catch(ctx) fz_rethrow(ctx);
}

// isText chooses between a PDF text string, converted from UTF-8, and a string whose bytes are
// stored as given, which is how dates are written.
struct InfoValue {
    const char *key;
    const char *value;
    int isText;
};

// Adds the outline and the info dictionary to doc itself before writing, so it is meant to run
// once per merged document.
bool writeMerged(fz_context *ctx, pdf_document *doc, IPDFStream *target, const OutlineItem *items, int itemCount,
                 const InfoValue *info, int infoCount)
{
    fz_output *out = nullptr;
    fz_var(out);
    fz_try(ctx)
    {
        writeOutlines(ctx, doc, items, itemCount);
        if (infoCount > 0) {
            pdf_obj *dict = pdf_add_new_dict(ctx, doc, infoCount);
            // The trailer takes over the reference and keeps dict alive for the loop below.
            pdf_dict_put_drop(ctx, pdf_trailer(ctx, doc), PDF_NAME(Info), dict);
            for (int i = 0; i < infoCount; ++i) {
                pdf_obj *key = pdf_new_name(ctx, info[i].key);
                if (info[i].isText)
                    pdf_dict_put_text_string(ctx, dict, key, info[i].value);
                else
                    pdf_dict_put_string(ctx, dict, key, info[i].value, strlen(info[i].value));
                pdf_drop_obj(ctx, key);
            }
        }
        pdf_write_options opts = pdf_default_write_options;
        opts.do_compress = 1;
        opts.do_garbage = 1;
        out = newOutputStream(ctx, target);
        pdf_write_document(ctx, doc, out, &opts);
        // Closing pushes out the buffered bytes, flushes the target and throws if that fails.
        // Dropping the output alone would do none of this.
        fz_close_output(ctx, out);
    }
    fz_always(ctx) fz_drop_output(ctx, out);
    fz_catch(ctx)
    {
        reportFzError(ctx);
        return false;
    }
    return true;
}

} // namespace

EngineDocMerge::~EngineDocMerge() { drop(); }

// Leaves m_info alone, so entries set before Start survive the drop() that Start makes.
void EngineDocMerge::drop()
{
    if (m_pdf) {
        if (fz_context *ctx = threadContext())
            pdf_drop_document(ctx, m_pdf);
        m_pdf = nullptr;
    }
    m_target.reset();
    m_sections.clear();
}

// The arguments are checked before drop(), so a refused call leaves a merge in progress as it was.
// An accepted one discards it.
bool EngineDocMerge::Start(IPDFStream *target)
{
    fz_context *ctx = threadContext();
    if (!target || !target->CanWrite() || !ctx) {
        setLastError(target ? Result::InvalidArgument : Result::InvalidPointer);
        return false;
    }
    drop();
    m_pdf = newPdf(ctx);
    if (!m_pdf)
        return false;
    m_target = Ref<IPDFStream>::retain(target);
    return true;
}

bool EngineDocMerge::Add(IPDFDocument *source, const int32_t *pageNumbers, size_t count, IPDFStream *,
                         IPDFWideString *bookmark, IPDFProgress *progress)
{
    fz_context *ctx = threadContext();
    EngineDocument *src = EngineDocument::from(source);
    if (!m_pdf || !ctx) {
        setLastError(Result::InvalidOperation);
        return false;
    }
    if (!src || (count > 0 && !pageNumbers)) {
        setLastError(Result::InvalidPointer);
        return false;
    }
    // Held until return, because counting, reading the title and grafting all work on the source's
    // objects.
    std::lock_guard<std::recursive_mutex> guard(src->lock());
    if (!src->pdf()) {
        setLastError(Result::InvalidOperation);
        return false;
    }
    const int sourcePages = pageCountOf(ctx, src->pdf());
    if (sourcePages < 0)
        return false;
    std::vector<int> indexes;
    if (count == 0) {
        for (int i = 0; i < sourcePages; ++i)
            indexes.push_back(i);
    } else {
        // Numbers count from 1: 3 and 1 of a four-page source become indexes 2 and 0, in that
        // order. All are checked before the first page is copied.
        for (size_t i = 0; i < count; ++i) {
            if (pageNumbers[i] < 1 || pageNumbers[i] > sourcePages) {
                setLastError(Result::ArgumentOutOfRange);
                return false;
            }
            indexes.push_back(pageNumbers[i] - 1);
        }
    }
    // Has to be read before grafting: with 5 pages merged so far, the new section starts at index
    // 5.
    const int firstPage = pageCountOf(ctx, m_pdf);
    if (firstPage < 0)
        return false;
    if (progress)
        progress->SetRange(0, float(indexes.size()));
    if (!graftPages(ctx, m_pdf, src->pdf(), indexes.data(), int(indexes.size()), progress))
        return false;
    // A source that brought no pages gets no section, since its outline item would have no page to
    // go to.
    if (!indexes.empty()) {
        std::string title = bookmark ? utf8FromWide(bookmark) : titleOf(ctx, src->pdf());
        // Only a missing bookmark falls back to the source's title and then to a number; a
        // bookmark that is given but empty is used as it is.
        if (!bookmark && title.empty())
            title = "Document " + std::to_string(m_sections.size() + 1);
        m_sections.push_back({title, firstPage});
    }
    return true;
}

bool EngineDocMerge::Finish()
{
    fz_context *ctx = threadContext();
    if (!m_pdf || !ctx) {
        setLastError(Result::InvalidOperation);
        return false;
    }
    std::vector<OutlineItem> items;
    // These pointers stay valid because m_sections and m_info do not change until the write is
    // over.
    for (const Section &s : m_sections)
        items.push_back({s.title.c_str(), s.firstPage});
    std::vector<InfoValue> info;
    for (const InfoEntry &e : m_info)
        info.push_back({e.key.c_str(), e.value.c_str(), e.isText});
    // The writer marks what it writes by a recursive walk, through whatever
    // the grafted pages brought along: a large stack, and a bounded graph.
    pdf_document *pdf = m_pdf;
    IPDFStream *target = m_target.get();
    const bool ok = runOnLargeStack([&](fz_context *worker) {
        pdf_obj *trailer = pdf_trailer(worker, pdf);
        // The check comes first, and && keeps the recursive writer from starting on a graph it
        // refuses.
        return graphFits(worker, pdf, &trailer, 1)
               && writeMerged(worker, pdf, target, items.data(), int(items.size()), info.data(), int(info.size()));
    });
    if (ok)
        m_target->Flush();
    // Success or not, the merge ends here, and another Finish needs a new Start.
    drop();
    return ok;
}

bool EngineDocMerge::setInfo(const char *key, IPDFWideString *text)
{
    if (!text) {
        setLastError(Result::InvalidPointer);
        return false;
    }
    // Replacing the value of a known key keeps each key in the list once.
    for (InfoEntry &e : m_info) {
        if (e.key == key) {
            e.value = utf8FromWide(text);
            return true;
        }
    }
    m_info.push_back({key, utf8FromWide(text), true});
    return true;
}

bool EngineDocMerge::setDate(const char *key, IPDFByteString *text)
{
    if (!text || !text->GetBuffer()) {
        setLastError(Result::InvalidPointer);
        return false;
    }
    const std::string value = pdfDate(std::string(text->GetBuffer(), text->GetLength()));
    for (InfoEntry &e : m_info) {
        if (e.key == key) {
            e.value = value;
            return true;
        }
    }
    m_info.push_back({key, value, false});
    return true;
}

std::string EngineDocMerge::pdfDate(const std::string &text)
{
    int y, mo, d, h, mi, s, zone;
    char sign;
    // All eight fields must be read, sign and zone included; otherwise the text is passed through
    // unchanged.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d %c%4d", &y, &mo, &d, &h, &mi, &s, &sign, &zone) == 8 &&
        (sign == '+' || sign == '-')) {
        char buf[40];
        // The zone is read as one number: +0530 gives 530, split into 5 and 30 and printed as
        // +05'30'.
        std::snprintf(buf, sizeof buf, "D:%04d%02d%02d%02d%02d%02d%c%02d'%02d'", y, mo, d, h, mi, s, sign,
                      zone / 100, zone % 100);
        return buf;
    }
    return text;
}

IPDFDocMerge *newDocMerge() { return new EngineDocMerge; }

} // namespace nsVellum::engine
