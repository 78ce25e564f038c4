/*
 * Reads single characters out of a text item and edits its strings. The indexed getters share
 * chars(), which decodes the item once and reuses the result until the item changes; Insert and
 * Split decode afresh and use locate() to turn a character index into an element and a byte
 * offset. Edits run under locked() and finish with changed().
 */
#include "EngineContentObject.h"
#include "EngineContentStates.h"

#include "core/EngineTypes.h"

namespace nsVellum::engine::content {

IPDFTextState *EngineContentText::GetTextState() { return new EngineTextState(m_owner, m_item); }

bool EngineContentText::SetTextState(IPDFTextState *state)
{
    // Only this engine's own text state has an item to copy from; null and foreign implementations
    // fail the cast alike.
    auto *other = dynamic_cast<EngineTextState *>(state);
    if (!other) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    return locked(false, [&](fz_context *ctx) {
        editState(*m_item).text = other->item()->gs->text;
        // The text matrix is copied too, so this text also takes over the other item's placement,
        // not just its font and spacing.
        m_item->tm = other->item()->tm;
        return changed(ctx);
    });
}

namespace {

// Exact comparison, with no tolerance for the adjustments: a false mismatch only costs another
// decode, while a false match would return stale characters.
bool sameText(const std::vector<TextElement> &a, const std::vector<TextElement> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].isString != b[i].isString || a[i].adjust != b[i].adjust || a[i].bytes != b[i].bytes)
            return false;
    return true;
}

} // namespace

// Call it inside locked(), and do not keep the reference past the next call, which may refill the
// vector.
const std::vector<TextChar> &EngineContentText::chars(fz_context *ctx)
{
    // Another handle over the same item may have edited it: the key is the
    // item's own text, state and matrix, not this handle's edits. The state
    // is kept alive so that its address cannot be reused by another one.
    if (!m_charsValid || m_charsState != m_item->gs || !sameMatrix(m_charsMatrix, m_item->tm)
        || !sameText(m_charsText, m_item->text)) {
        m_chars = decodeText(ctx, *m_item);
        m_charsText = m_item->text;
        m_charsState = m_item->gs;
        m_charsMatrix = m_item->tm;
        m_charsValid = true;
    }
    return m_chars;
}

uint32_t EngineContentText::GetCount()
{
    return locked(uint32_t(0), [&](fz_context *ctx) { return uint32_t(chars(ctx).size()); });
}

CharCodeAndKerning EngineContentText::GetCharCodeAndKerning(uint32_t index)
{
    return locked(CharCodeAndKerning{0, 0}, [&](fz_context *ctx) {
        const auto &chars = this->chars(ctx);
        if (index >= chars.size())
            return CharCodeAndKerning{0, 0};
        return CharCodeAndKerning{chars[index].code, chars[index].kerningAfter};
    });
}

CharCodeAndPosition EngineContentText::GetCharCodeAndPosition(uint32_t index)
{
    return locked(CharCodeAndPosition{0, {}}, [&](fz_context *ctx) {
        const auto &chars = this->chars(ctx);
        if (index >= chars.size())
            return CharCodeAndPosition{0, {}};
        // The translation part of the character's matrix is its origin.
        const TextChar &c = chars[index];
        return CharCodeAndPosition{int32_t(c.code), {c.trm.e, c.trm.f}};
    });
}

PDFRectF EngineContentText::GetCharRect(uint32_t index)
{
    return locked(PDFRectF(), [&](fz_context *ctx) {
        const auto &chars = this->chars(ctx);
        if (index >= chars.size())
            return PDFRectF();
        pdf_font_desc *font = m_item->gs->text.font.get();
        // Glyph widths are in thousandths of the font size: 600 becomes 0.6. Without a font the
        // box is taken as half an em wide.
        const float w = font ? pdf_lookup_hmtx(ctx, font, chars[index].cid).w * 0.001f : 0.5f;
        float asc = 0, desc = 0;
        glyphBoxExtent(ctx, font, asc, desc);
        // The box is built in glyph space and then transformed, so rotated text yields the upright
        // rectangle around the turned box.
        return fromFzRect(fz_transform_rect(fz_make_rect(0, desc, w, asc), chars[index].trm));
    });
}

float EngineContentText::GetCharWidth(uint32_t index)
{
    return locked(0.f, [&](fz_context *ctx) {
        const auto &chars = this->chars(ctx);
        return index < chars.size() ? chars[index].advance : 0.f;
    });
}

float EngineContentText::GetSpaceCharWidth()
{
    return locked(0.f, [&](fz_context *ctx) {
        pdf_font_desc *font = m_item->gs->text.font.get();
        if (!font)
            return 0.f;
        // Code 32 goes through the font's encoding to find its glyph; an unmapped code comes back
        // negative and falls to cid 0.
        int cid = 32;
        if (font->encoding)
            cid = pdf_lookup_cmap(font->encoding, 32);
        // A width of 250 at size 12 gives 250 * 0.001 * 12 = 3. Character spacing, word spacing
        // and the matrices are not included.
        return pdf_lookup_hmtx(ctx, font, cid < 0 ? 0 : cid).w * 0.001f * m_item->gs->text.size;
    });
}

TPDFPoint<float> EngineContentText::GetPosition()
{
    // Text matrix first, then the CTM: a text origin of (10, 20) under a CTM scaling by 2 gives
    // (20, 40).
    const fz_matrix m = fz_concat(m_item->tm, m_item->gs->ctm);
    return {m.e, m.f};
}

namespace {

// Element and byte offset where the character at `index` starts.
bool locate(const ContentItem &item, const std::vector<TextChar> &chars, uint32_t index, size_t *element, size_t *offset)
{
    // Counts characters over all strings, not per element. With one-byte codes in "ab", an
    // adjustment and "cd", index 2 is found at element 2, offset 0, that is after the adjustment.
    uint32_t seen = 0;
    for (size_t e = 0; e < item.text.size(); ++e) {
        if (!item.text[e].isString)
            continue;
        size_t off = 0;
        while (off < item.text[e].bytes.size() && seen < chars.size()) {
            if (seen == index) {
                *element = e;
                *offset = off;
                return true;
            }
            // Codes may take several bytes, so the offset moves by the decoded length.
            off += size_t(chars[seen].length);
            ++seen;
        }
    }
    return false;
}

} // namespace

bool EngineContentText::Insert(uint32_t index, const char *codes, size_t length)
{
    if (!codes || !length) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    return locked(false, [&](fz_context *ctx) {
        const auto chars = decodeText(ctx, *m_item);
        size_t element = 0;
        size_t offset = 0;
        // Any index at or past the end appends a new element, so the existing strings stay
        // untouched.
        if (index >= chars.size()) {
            TextElement e;
            e.bytes.assign(codes, length);
            m_item->text.push_back(std::move(e));
        } else if (locate(*m_item, chars, index, &element, &offset)) {
            m_item->text[element].bytes.insert(offset, codes, length);
        } else {
            return false;
        }
        return changed(ctx);
    });
}

IPDFContentText *EngineContentText::Split(uint32_t index)
{
    return locked<IPDFContentText *>(nullptr, [&](fz_context *ctx) -> IPDFContentText * {
        const auto chars = decodeText(ctx, *m_item);
        size_t element = 0;
        size_t offset = 0;
        // Splitting at 0 or past the last character would leave one half empty, so it is refused.
        if (index == 0 || index >= chars.size() || !locate(*m_item, chars, index, &element, &offset))
            return nullptr;
        // Both halves get a copy of the element that holds the split point, and each is then
        // trimmed: "Hello" at offset 2 becomes "He" and "llo".
        std::vector<TextElement> head(m_item->text.begin(), m_item->text.begin() + long(element) + 1);
        std::vector<TextElement> tail(m_item->text.begin() + long(element), m_item->text.end());
        head.back().bytes.resize(offset);
        tail.front().bytes.erase(0, offset);
        auto rest = std::make_shared<ContentItem>(*m_item);
        // The tail starts where the head ends, so it stays in place on the page. This needs head
        // before it is moved into the item below.
        rest->tm = textEndMatrix(ctx, *m_item->gs, m_item->tm, head);
        rest->text = std::move(tail);
        m_item->text = std::move(head);
        if (m_owner->model) {
            const int at = m_owner->indexOf(m_item.get());
            auto &items = m_owner->model->items;
            // Directly after the head, which keeps the drawing order; at the end if the head is
            // not in the model.
            items.insert(at < 0 ? items.end() : items.begin() + at + 1, rest);
        }
        // The copied box still covers the whole text, so it is computed anew for the tail.
        rest->bbox = computeBound(ctx, *rest, fz_identity);
        changed(ctx);
        return static_cast<IPDFContentText *>(newItemHandle(m_owner, rest));
    });
}

} // namespace nsVellum::engine::content
