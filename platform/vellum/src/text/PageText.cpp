/*
 * Turns a PDF page into flat text, holding each character with its box, origin and line beside a
 * parallel UTF-16 form, and keeps the result until the page's source changes. A read first takes a
 * fingerprint of the page's streams and annotations, then runs the page through MuPDF's structured
 * text device and flattens the outcome into PDF coordinates. The cache compares a new fingerprint
 * with the stored one and reads again when they differ. Fingerprint and text are taken under the
 * document's lock, so they describe the same state.
 */
#include "PageText.h"

#include "core/EngineContext.h"
#include "page/EngineDocPage.h"

#include <cmath>
#include <mutex>

namespace nsVellum::engine::text {
namespace {

// Adds one entry to chars and one or two to units; charOfUnit grows with units, so the two stay
// equal in length. A negative base makes the character its own cluster.
void appendChar(PageText &text, char32_t c, int line, const fz_rect &box, fz_point origin, float size, int base)
{
    TextChar ch;
    ch.c = c;
    ch.unit = int(text.units.size());
    ch.line = line;
    ch.box = box;
    ch.origin = origin;
    ch.size = size;
    const int index = int(text.chars.size());
    ch.base = base < 0 ? index : base;
    text.chars.push_back(ch);
    // Characters past 0xFFFF need a surrogate pair, and both units map back to the one character.
    // For U+1F600, v is 0xF600, giving 0xD83D and 0xDE00.
    if (c > 0xFFFF) {
        const char32_t v = c - 0x10000;
        text.units.push_back(char16_t(0xD800 + (v >> 10)));
        text.units.push_back(char16_t(0xDC00 + (v & 0x3FF)));
        text.charOfUnit.push_back(index);
        text.charOfUnit.push_back(index);
    } else {
        text.units.push_back(char16_t(c));
        text.charOfUnit.push_back(index);
    }
}

// Walks the structured text (no MuPDF call throws here) into the flat text.
// A character without extent goes with the cluster before it on its line:
// MuPDF gives the later letters of a glyph that stands for several (a
// ligature) and zero-advance marks no width.
void flatten(fz_stext_page *page, const fz_matrix &toPdf, PageText &text)
{
    size_t count = 0;
    for (fz_stext_block *block = page->first_block; block; block = block->next)
        if (block->type == FZ_STEXT_BLOCK_TEXT)
            for (fz_stext_line *l = block->u.t.first_line; l; l = l->next)
                for (fz_stext_char *ch = l->first_char; ch; ch = ch->next, ++count) {
                }
    // The tenth extra leaves room for line breaks and surrogate pairs: 1000 characters reserve
    // 1108. Running over only costs a reallocation.
    text.chars.reserve(count * 11 / 10 + 8);
    text.units.reserve(count * 11 / 10 + 8);
    text.charOfUnit.reserve(count * 11 / 10 + 8);
    int line = 0;
    for (fz_stext_block *block = page->first_block; block; block = block->next) {
        if (block->type != FZ_STEXT_BLOCK_TEXT)
            continue;
        for (fz_stext_line *l = block->u.t.first_line; l; l = l->next) {
            if (!l->first_char)
                continue;
            // The break goes before every line but the first, so the text has no trailing newline.
            // Its line of -1 and empty box keep it out of lineRects.
            if (line > 0)
                appendChar(text, U'\n', -1, fz_empty_rect, fz_point{}, 0, -1);
            // Starts afresh on each line, so a leading mark can't attach to the line above.
            int clusterBase = -1;
            for (fz_stext_char *ch = l->first_char; ch; ch = ch->next) {
                char32_t c = ch->c < 0 || ch->c > 0x10FFFF ? 0xFFFD : char32_t(ch->c);
                // A lone surrogate would make the UTF-16 form malformed.
                if (c >= 0xD800 && c <= 0xDFFF)
                    c = 0xFFFD;
                const fz_rect box = fz_rect_from_quad(fz_transform_quad(ch->quad, toPdf));
                const fz_point origin = fz_transform_point(ch->origin, toPdf);
                const bool extent = !fz_is_empty_rect(box);
                // If a ligature's first letter has a box and sits at index 10, the boxless letters
                // after it get base 10. A boxless character that opens a line is its own base, and
                // boxless ones after it join it.
                const int base = extent || clusterBase < 0 ? -1 : clusterBase;
                appendChar(text, c, line, box, origin, ch->size, base);
                if (extent || clusterBase < 0)
                    clusterBase = int(text.chars.size()) - 1;
            }
            ++line;
        }
    }
}

// Folds values in byte by byte, so the order of the calls matters. Callers mix in addresses, so a
// result has meaning only within the running process.
struct SourceHash {
    uint64_t value = 1469598103934665603ull;
    void add(uint64_t v)
    {
        for (int i = 0; i < 8; ++i) {
            value ^= (v >> (8 * i)) & 0xFF;
            value *= 1099511628211ull;
        }
    }
    void add(const char *text)
    {
        for (const char *c = text; c && *c; ++c)
            add(uint64_t(static_cast<unsigned char>(*c)));
        // The closing zero keeps neighbouring strings apart; a null string hashes like an empty
        // one.
        add(uint64_t(0));
    }
};

// A stream's place in the file or its replaced buffer. May throw.
void addStream(fz_context *ctx, pdf_document *doc, pdf_obj *ref, SourceHash &hash)
{
    const int num = pdf_to_num(ctx, ref);
    hash.add(uint64_t(uintptr_t(ref)));
    hash.add(uint64_t(num));
    // A direct or missing object has number 0 and no entry to look up.
    if (num > 0 && num < pdf_xref_len(ctx, doc)) {
        pdf_xref_entry *entry = pdf_get_xref_entry(ctx, doc, num);
        hash.add(entry ? uint64_t(entry->stm_ofs) : 0);
        hash.add(entry ? uint64_t(uintptr_t(entry->stm_buf)) : 0);
        hash.add(entry && entry->stm_buf ? uint64_t(entry->stm_buf->len) : 0);
    }
}

// What identifies the page's text as it stands: the document's generation,
// the page dictionary's Contents and each content stream's place in the file
// or its replaced buffer; each annotation with its flags, state and normal
// appearance streams. Call with the lock held.
bool readSource(fz_context *ctx, EngineDocPage *page, TextSource *source)
{
    // Kept apart so that page contents and annotations are compared separately. The source is
    // written only after both succeed, so a failure leaves the caller's value untouched.
    SourceHash contentsHash, annotsHash;
    bool ok = fzGuard(ctx, [&] {
        pdf_obj *dict = page->pageObject(ctx);
        if (!dict)
            fz_throw(ctx, FZ_ERROR_GENERIC, "page gone");
        pdf_document *doc = page->document()->pdf();
        pdf_obj *contents = pdf_dict_get(ctx, dict, PDF_NAME(Contents));
        // Contents may be one stream or an array of them; a missing entry passes through once as a
        // null reference.
        const int n = pdf_is_array(ctx, contents) ? pdf_array_len(ctx, contents) : 1;
        contentsHash.add(uint64_t(uintptr_t(contents)));
        for (int i = 0; i < n; ++i)
            addStream(ctx, doc, pdf_is_array(ctx, contents) ? pdf_array_get(ctx, contents, i) : contents, contentsHash);
        pdf_obj *annots = pdf_dict_get(ctx, dict, PDF_NAME(Annots));
        const int count = pdf_array_len(ctx, annots);
        annotsHash.add(uint64_t(uintptr_t(annots)));
        annotsHash.add(uint64_t(count));
        for (int i = 0; i < count; ++i) {
            pdf_obj *annot = pdf_array_get(ctx, annots, i);
            annotsHash.add(uint64_t(uintptr_t(annot)));
            annotsHash.add(uint64_t(pdf_dict_get_int(ctx, annot, PDF_NAME(F))));
            annotsHash.add(pdf_to_name(ctx, pdf_dict_get(ctx, annot, PDF_NAME(AS))));
            annotsHash.add(uint64_t(uintptr_t(pdf_dict_get(ctx, annot, PDF_NAME(OC)))));
            pdf_obj *normal = pdf_dict_getp(ctx, annot, "AP/N");
            // A normal appearance is either one stream or a dictionary of streams by state, as for
            // a check box. All states are hashed, and AS above tells which is chosen.
            if (pdf_is_stream(ctx, normal)) {
                addStream(ctx, doc, normal, annotsHash);
            } else {
                const int states = pdf_dict_len(ctx, normal);
                for (int k = 0; k < states; ++k)
                    addStream(ctx, doc, pdf_dict_get_val(ctx, normal, k), annotsHash);
            }
        }
    });
    if (!ok)
        return false;
    source->generation = page->document()->generation();
    source->contents = contentsHash.value;
    source->appearances = annotsHash.value;
    return true;
}

} // namespace

PDFRectF toPdfRect(const fz_rect &r)
{
    PDFRectF out;
    out.left = r.x0;
    out.right = r.x1;
    out.bottom = r.y0;
    out.top = r.y1;
    return out;
}

std::vector<fz_rect> PageText::lineRects(int first, int last) const
{
    std::vector<fz_rect> rects;
    // Differs from every line number, so the first visible character always opens a rectangle.
    int currentLine = -2;
    for (int i = std::max(first, 0); i < last && i < int(chars.size()); ++i) {
        const TextChar &ch = chars[size_t(i)];
        if (ch.line < 0 || fz_is_empty_rect(ch.box))
            continue;
        if (ch.line != currentLine) {
            rects.push_back(ch.box);
            currentLine = ch.line;
        } else {
            rects.back() = fz_union_rect(rects.back(), ch.box);
        }
    }
    return rects;
}

// Maps a UTF-16 offset to a character index, clamping at both ends. With units for A and U+1F600,
// offsets 1 and 2 both give 1, and offset 3 gives 2, one past the last character.
int PageText::charAt(int unit) const
{
    if (charOfUnit.empty())
        return 0;
    if (unit < 0)
        return 0;
    if (unit >= int(charOfUnit.size()))
        return int(chars.size());
    return charOfUnit[size_t(unit)];
}

bool currentTextSource(IPDFDocPage *page, TextSource *source)
{
    EngineDocPage *engine = page ? EngineDocPage::from(page) : nullptr;
    fz_context *ctx = threadContext();
    if (!engine || !ctx)
        return false;
    std::lock_guard<std::recursive_mutex> guard(engine->document()->lock());
    if (!engine->isCurrent())
        return false;
    return readSource(ctx, engine, source);
}

std::shared_ptr<const PageText> readPageText(IPDFDocPage *page, TextSource *source)
{
    EngineDocPage *engine = page ? EngineDocPage::from(page) : nullptr;
    fz_context *ctx = threadContext();
    if (!engine || !ctx) {
        setLastError(page ? Result::NotSupported : Result::InvalidPointer);
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> guard(engine->document()->lock());
    // The fingerprint is taken before the text, under the same lock, so no edit made under that
    // lock can fall between them.
    if (!engine->isCurrent() || !readSource(ctx, engine, source)) {
        setLastError(Result::InvalidOperation);
        return nullptr;
    }
    auto text = std::make_shared<PageText>();
    // Declared outside the guarded steps and null at first, so the cleanup below works wherever
    // the setup stopped.
    pdf_page *loaded = nullptr;
    fz_stext_page *stext = nullptr;
    fz_device *dev = nullptr;
    fz_matrix toPdf = fz_identity;
    // Ligatures expanded, whitespace made plain spaces: what a reader types.
    // Characters wholly outside the crop box are not shown, so not text.
    fz_stext_options options = {};
    options.flags = FZ_STEXT_MEDIABOX_CLIP;
    const bool ok = fzGuard(ctx, [&] {
        const int index = engine->index(ctx);
        if (index < 0)
            fz_throw(ctx, FZ_ERROR_GENERIC, "page not in the page tree");
        loaded = engine->document()->loadPage(ctx, index);
        fz_rect media;
        fz_matrix ctm;
        pdf_page_transform(ctx, loaded, &media, &ctm);
        // MuPDF's page space to PDF user space, then to points.
        const float unit = pdf_to_real(ctx, pdf_dict_get(ctx, loaded->obj, PDF_NAME(UserUnit)));
        toPdf = fz_invert_matrix(ctm);
        // A missing UserUnit reads as 0 and leaves the matrix alone. With a UserUnit of 2, a user
        // space coordinate of 100 becomes 200 points.
        if (unit > 0 && std::isfinite(unit))
            toPdf = fz_concat(toPdf, fz_scale(unit, unit));
        stext = fz_new_stext_page(ctx, fz_bound_page(ctx, &loaded->super));
        dev = fz_new_stext_device(ctx, stext, &options);
    });
    // What MuPDF draws for viewing, in its order: the contents, then the
    // annotations and the widgets (hidden ones are left out). A part that
    // fails keeps the text read before it, as a viewer shows what it drew.
    if (ok) {
        fzGuard(ctx, [&] { pdf_run_page_contents_with_usage(ctx, loaded, dev, fz_identity, "View", nullptr); });
        fzGuard(ctx, [&] { pdf_run_page_annots_with_usage(ctx, loaded, dev, fz_identity, "View", nullptr); });
        fzGuard(ctx, [&] { pdf_run_page_widgets_with_usage(ctx, loaded, dev, fz_identity, "View", nullptr); });
        // Closing lets the device finish pending work, so it must come before the text is walked.
        fzGuard(ctx, [&] { fz_close_device(ctx, dev); });
        flatten(stext, toPdf, *text);
    }
    // The device writes into the structured page, so it goes first. Both drops accept null.
    fz_drop_device(ctx, dev);
    fz_drop_stext_page(ctx, stext);
    if (loaded)
        fz_drop_page(ctx, &loaded->super);
    // Only a failed setup gives null; a failed run still returns what was gathered.
    return ok ? text : nullptr;
}

// Holds a reference to the page for the cache's lifetime, given back in the destructor.
PageTextCache::PageTextCache(IPDFDocPage *page) : m_page(page)
{
    if (m_page)
        m_page->AddRef();
}

PageTextCache::~PageTextCache()
{
    if (m_page)
        m_page->Release();
}

std::shared_ptr<const PageText> PageTextCache::text()
{
    TextSource now;
    // If the fingerprint can't be taken, the stored text isn't used; the reread then reports the
    // error.
    if (m_text && currentTextSource(m_page, &now) && now == m_source)
        return m_text;
    return reread();
}

std::shared_ptr<const PageText> PageTextCache::reread()
{
    TextSource source;
    auto text = readPageText(m_page, &source);
    // Text and fingerprint are replaced together so they always match. A failed read returns null
    // but leaves the earlier pair in place, and callers holding the old text keep it alive.
    if (text) {
        m_text = text;
        m_source = std::move(source);
    }
    return text;
}

} // namespace nsVellum::engine::text
