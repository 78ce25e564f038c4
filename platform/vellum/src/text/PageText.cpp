#include "PageText.h"

#include "core/EngineContext.h"
#include "page/EngineDocPage.h"

#include <mutex>

namespace nsVellum::engine::text {
namespace {

void appendChar(PageText &text, char32_t c, int line, const fz_rect &box, float size)
{
    TextChar ch;
    ch.c = c;
    ch.unit = int(text.units.size());
    ch.line = line;
    ch.box = box;
    ch.size = size;
    const int index = int(text.chars.size());
    text.chars.push_back(ch);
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
void flatten(fz_stext_page *page, const fz_matrix &toPdf, PageText &text)
{
    int line = 0;
    for (fz_stext_block *block = page->first_block; block; block = block->next) {
        if (block->type != FZ_STEXT_BLOCK_TEXT)
            continue;
        for (fz_stext_line *l = block->u.t.first_line; l; l = l->next) {
            if (!l->first_char)
                continue;
            if (line > 0)
                appendChar(text, U'\n', -1, fz_empty_rect, 0);
            for (fz_stext_char *ch = l->first_char; ch; ch = ch->next) {
                char32_t c = ch->c < 0 || ch->c > 0x10FFFF ? 0xFFFD : char32_t(ch->c);
                if (c >= 0xD800 && c <= 0xDFFF)
                    c = 0xFFFD;
                appendChar(text, c, line, fz_rect_from_quad(fz_transform_quad(ch->quad, toPdf)), ch->size);
            }
            ++line;
        }
    }
}

// What identifies the page's content as it stands: the document's
// generation, the page dictionary's Contents and each content stream's
// place in the file or its replaced buffer. Call with the lock held.
bool readSource(fz_context *ctx, EngineDocPage *page, TextSource *source)
{
    uint64_t parts[64];
    int count = 0;
    bool ok = fzGuard(ctx, [&] {
        pdf_obj *dict = page->pageObject(ctx);
        if (!dict)
            fz_throw(ctx, FZ_ERROR_GENERIC, "page gone");
        pdf_document *doc = page->document()->pdf();
        pdf_obj *contents = pdf_dict_get(ctx, dict, PDF_NAME(Contents));
        parts[count++] = uint64_t(uintptr_t(contents));
        const int n = pdf_is_array(ctx, contents) ? pdf_array_len(ctx, contents) : 1;
        for (int i = 0; i < n && count + 4 <= 64; ++i) {
            pdf_obj *part = pdf_is_array(ctx, contents) ? pdf_array_get(ctx, contents, i) : contents;
            const int num = pdf_to_num(ctx, part);
            parts[count++] = uint64_t(num);
            if (num > 0 && num < pdf_xref_len(ctx, doc)) {
                pdf_xref_entry *entry = pdf_get_xref_entry(ctx, doc, num);
                parts[count++] = entry ? uint64_t(entry->stm_ofs) : 0;
                parts[count++] = entry ? uint64_t(uintptr_t(entry->stm_buf)) : 0;
                parts[count++] = entry && entry->stm_buf ? uint64_t(entry->stm_buf->len) : 0;
            }
        }
    });
    if (!ok)
        return false;
    source->generation = page->document()->generation();
    source->parts.assign(parts, parts + count);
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
    if (!engine->isCurrent() || !readSource(ctx, engine, source)) {
        setLastError(Result::InvalidOperation);
        return nullptr;
    }
    auto text = std::make_shared<PageText>();
    pdf_page *loaded = nullptr;
    fz_stext_page *stext = nullptr;
    fz_matrix toPdf = fz_identity;
    fz_stext_options options = {};
    // Ligatures expanded, whitespace made plain spaces: what a reader types.
    const bool ok = fzGuard(ctx, [&] {
        const int index = engine->index(ctx);
        if (index < 0)
            fz_throw(ctx, FZ_ERROR_GENERIC, "page not in the page tree");
        loaded = engine->document()->loadPage(ctx, index);
        fz_rect media;
        fz_matrix ctm;
        pdf_page_transform(ctx, loaded, &media, &ctm);
        toPdf = fz_invert_matrix(ctm);
        stext = fz_new_stext_page_from_page(ctx, &loaded->super, &options);
    });
    if (ok)
        flatten(stext, toPdf, *text);
    fz_drop_stext_page(ctx, stext);
    if (loaded)
        fz_drop_page(ctx, &loaded->super);
    return ok ? text : nullptr;
}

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
    if (m_text && currentTextSource(m_page, &now) && now == m_source)
        return m_text;
    return reread();
}

std::shared_ptr<const PageText> PageTextCache::reread()
{
    TextSource source;
    auto text = readPageText(m_page, &source);
    if (text) {
        m_text = text;
        m_source = std::move(source);
    }
    return text;
}

} // namespace nsVellum::engine::text
