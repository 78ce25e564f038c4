// New and removed paragraphs of a page layout.

#include "EngineLayout.h"

#include "TextEncoder.h"

#include "core/EngineContext.h"
#include "core/EngineTypes.h"

#include <algorithm>
#include <new>

namespace nsVellum::engine::text {

// Makes new paragraphs for a page layout and takes existing ones out, each as a reversible
// operation. Both methods hand newEditRecord the paragraph's data and a callback that does the
// editing on the EditLines it is given. CreateParagraph checks its arguments, has the page
// analysed if that has not happened yet, and sets one empty line at the frame's top-left corner,
// which the typed characters then fill and split. RemoveParagraph finds its paragraph in the
// shared list and empties it down to one line.
IPDFReversibleOperation *EnginePageLayout::CreateParagraph(IPDFParagraph **paragraph, const TPDFMatrix<float> &matrix,
                                                           const TPDFPoint<float> &first,
                                                           const TPDFPoint<float> &second, IPDFFont *font, float size,
                                                           IPDFWideString *text)
{
    pdf_obj *dict = fontDictOf(font);
    const fz_matrix m = toFzMatrix(matrix);
    // NaN compares false with everything, so size <= 0 alone would let it pass; isfinite stops it.
    if (!paragraph || !dict || !std::isfinite(size) || size <= 0 || !content::finite(m)) {
        setLastError(paragraph ? Result::InvalidArgument : Result::InvalidPointer);
        return nullptr;
    }
    if (!m_analysed && !Initialize(2, 0, nullptr))
        return nullptr;
    fz_matrix linear = m;
    linear.e = linear.f = 0;
    // The position comes from the rectangle alone, so the translation is gone by now. The rest
    // must be invertible for the callback: a, b, c, d of 1, 2, 2, 4 have determinant 0, hence
    // expansion 0, and are refused.
    if (fz_matrix_expansion(linear) == 0) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    auto data = std::make_shared<ParagraphData>();
    data->layout = m_shared;
    data->hasFrame = true;
    const fz_point a = fz_make_point(first.x, first.y), b = fz_make_point(second.x, second.y);
    data->frame = fz_make_rect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
    data->styleFrame = linear;
    auto style = std::make_shared<content::GState>();
    style->text.size = size;
    data->style = style;
    const std::u32string typed = typedText(text);
    auto result = newEditRecord(
        data,
        [&](fz_context *ctx, EditLines &work) {
            auto styled = work.encoder ? work.encoder->withFont(work.style, dict) : nullptr;
            if (!styled)
                return false;
            work.style = styled;
            pdf_font_desc *d = styled->text.font.get();
            const bool vertical = d && d->wmode;
            const float ascent = d && d->ascent != 0 ? d->ascent * 0.001f : 0.8f;
            // The first line starts at the rectangle's top-left corner as the text turns.
            const fz_matrix inverse = fz_invert_matrix(linear);
            // In the text's own axes the top-left corner is simply x0, y1. For a frame of 100..300
            // by 500..700, a scale of 2, size 10 and ascent 0.8, local is 50..150 by 250..350, the
            // pen is 50, 342 and the origin on the page 100, 684.
            const fz_rect local = fz_transform_rect(work.frame, inverse);
            const fz_point pen = vertical ? fz_make_point(local.x1 - size / 2, local.y1)
                                          : fz_make_point(local.x0, local.y1 - ascent * size);
            work.styleOrigin = fz_transform_point(pen, linear);
            Line line;
            line.vertical = vertical;
            line.dir = fz_normalize_vector(fz_transform_vector(vertical ? fz_make_point(0, -1) : fz_make_point(1, 0), linear));
            // The line's size is the one on the page: 12 under a scale of 2 gives 24.
            line.size = size * fz_matrix_expansion(linear);
            line.pen = work.styleOrigin;
            line.origin = line.pen;
            work.lines.assign(1, line);
            work.reached.assign(1, true);
            work.keepUntil.assign(1, 0);
            work.source.assign(1, -1);
            Glyph g;
            g.gs = work.style;
            g.frame = linear;
            for (char32_t c : typed) {
                // Text with CR LF line ends would otherwise keep a carriage return as a glyph. A
                // lone one vanishes without breaking the line.
                if (c == U'\r')
                    continue;
                if (c == U'\n') {
                    work.split(int(work.lines.size()) - 1, int(work.lines.back().glyphs.size()), true);
                    continue;
                }
                g.c = c;
                work.lines.back().glyphs.push_back(g);
            }
            (void)ctx;
            return true;
        },
        Membership{true, -1, true});
    if (result) {
        data->lines.empty() ? void() : void();
        *paragraph = new (std::nothrow) EngineParagraph(data);
    }
    return result;
}

// The paragraph is matched by the identity of its data, so one that is not in this layout's list,
// or has gone stale, is refused as an invalid argument.
IPDFReversibleOperation *EnginePageLayout::RemoveParagraph(IPDFParagraph *paragraph)
{
    auto *engine = dynamic_cast<EngineParagraph *>(paragraph);
    if (!engine) {
        setLastError(paragraph ? Result::InvalidArgument : Result::InvalidPointer);
        return nullptr;
    }
    const ParagraphPtr data = engine->data();
    auto &list = m_shared->paragraphs;
    const auto it = std::find(list.begin(), list.end(), data);
    if (it == list.end() || data->stale) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    const int index = int(it - list.begin());
    return newEditRecord(
        data,
        [&](fz_context *, EditLines &work) {
            for (size_t j = 0; j < work.lines.size(); ++j)
                work.lines[j].glyphs.clear();
            while (work.lines.size() > 1)
                work.eraseLine(int(work.lines.size()) - 1);
            work.touch(0, 0);
            return true;
        },
        Membership{true, index, false});
}

} // namespace nsVellum::engine::text
