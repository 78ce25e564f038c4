/*
 * Answers questions about a page's text by unit index, by point and by rectangle, and makes the
 * finder and selector objects for callers. Each query takes the text from the page cache under the
 * lock, and turns unit indexes into character indexes with charAt where it needs more than the
 * unit itself. Rectangles are read in two steps: CountRects or CountBoundedRects stores a list,
 * then GetRect or GetBoundedRect reads from that list by index. The two lists are separate, so one
 * kind of count does not disturb the other.
 */
#include "EngineTextSelector.h"
#include "EngineTextFinder.h"

#include "core/EngineContext.h"
#include "core/EngineWideString.h"
#include "page/EngineDocPage.h"

#include <algorithm>
#include <new>

namespace nsVellum::engine::text {
namespace {

IPDFWideString *wide(std::u32string text)
{
    IPDFWideString *s = EngineWideString::create(std::move(text));
    if (!s)
        setLastError(Result::OutOfMemory);
    return s;
}

// An index out of range sets the last error and gives a default rectangle, which is also what a
// reader gets before the first count.
PDFRectF readRect(const std::vector<fz_rect> &rects, int32_t index)
{
    if (index < 0 || index >= int32_t(rects.size())) {
        setLastError(Result::IndexOutOfRange);
        return {};
    }
    return toPdfRect(rects[size_t(index)]);
}

} // namespace

EngineTextSelector *EngineTextSelector::create(IPDFDocPage *page)
{
    if (!page || !EngineDocPage::from(page)) {
        setLastError(page ? Result::NotSupported : Result::InvalidPointer);
        return nullptr;
    }
    auto *selector = new (std::nothrow) EngineTextSelector(page);
    if (!selector)
        setLastError(Result::OutOfMemory);
    return selector;
}

int32_t EngineTextSelector::CountChars()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    const auto text = m_cache.text();
    return text ? int32_t(text->units.size()) : 0;
}

uint16_t EngineTextSelector::GetChar(int32_t index)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    const auto text = m_cache.text();
    if (!text || index < 0 || index >= int32_t(text->units.size()))
        return 0;
    return text->units[size_t(index)];
}

float EngineTextSelector::GetFontSize(int32_t index)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    const auto text = m_cache.text();
    if (!text || index < 0 || index >= int32_t(text->units.size()))
        return 0;
    // Units and characters are numbered apart: a character above U+FFFF takes two UTF-16 units but
    // has one entry in chars, so the unit index cannot be used here directly.
    return text->chars[size_t(text->charAt(index))].size;
}

PDFRectF EngineTextSelector::GetCharBox(int32_t index)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    const auto text = m_cache.text();
    if (!text || index < 0 || index >= int32_t(text->units.size()))
        return {};
    const fz_rect box = text->chars[size_t(text->charAt(index))].box;
    // An empty box can have its corners crossed in MuPDF, so it is not passed on as coordinates.
    return fz_is_empty_rect(box) ? PDFRectF{} : toPdfRect(box);
}

int32_t EngineTextSelector::GetCharIndexAtPos(float x, float y, float toleranceX, float toleranceY)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    const auto text = m_cache.text();
    if (!text)
        return -1;
    // The first character that fits wins, not the nearest. With a toleranceX of 2, a point at x
    // 16.5 takes a character spanning 10 to 15 even if the one after it spans 15 to 20.
    for (const TextChar &ch : text->chars) {
        if (ch.line < 0 || fz_is_empty_rect(ch.box))
            continue;
        if (x >= ch.box.x0 - toleranceX && x <= ch.box.x1 + toleranceX && y >= ch.box.y0 - toleranceY
            && y <= ch.box.y1 + toleranceY)
            return ch.unit;
    }
    return -1;
}

int32_t EngineTextSelector::CountRects(int32_t index, int32_t count)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // Cleared before the checks, so a refused call leaves no rectangles of an earlier range for
    // GetRect.
    m_rects.clear();
    const auto text = m_cache.text();
    if (!text || index < 0 || count <= 0)
        return 0;
    // The sum is made in 64 bits because a huge count, meaning "to the end", would overflow an
    // int. With 10 units, index 8 and count 5, 13 is cut to 10 and last becomes the number of
    // characters, one past the final one.
    const int end = std::min<int64_t>(int64_t(index) + count, int64_t(text->units.size()));
    const int last = end >= int(text->units.size()) ? int(text->chars.size()) : text->charAt(end);
    m_rects = text->lineRects(text->charAt(index), last);
    return int32_t(m_rects.size());
}

PDFRectF EngineTextSelector::GetRect(int32_t index)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return readRect(m_rects, index);
}

IPDFWideString *EngineTextSelector::GetText(int32_t index, int32_t count)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    const auto text = m_cache.text();
    if (!text)
        return nullptr;
    // Unlike CountRects, a range past the end is an error here and is not cut short; a count of 0
    // is allowed. Once this holds, index + count below fits an int.
    if (index < 0 || count < 0 || int64_t(index) + count > int64_t(text->units.size())) {
        setLastError(Result::ArgumentOutOfRange);
        return nullptr;
    }
    std::u32string out;
    const int end = index + count;
    // A character is copied whole if its unit number lies before end. One that takes units 4 and 5
    // is thus included by GetText(0, 5), though the range ends in its middle.
    for (int c = text->charAt(index); c < int(text->chars.size()) && text->chars[size_t(c)].unit < end; ++c)
        out.push_back(text->chars[size_t(c)].c);
    return wide(std::move(out));
}

std::vector<int> EngineTextSelector::charsInside(const PageText &text, float left, float bottom, float right,
                                                 float top) const
{
    // The corners may come in any order, so a rectangle dragged upwards or to the left works too.
    const float x0 = std::min(left, right), x1 = std::max(left, right);
    const float y0 = std::min(bottom, top), y1 = std::max(bottom, top);
    std::vector<char> in(text.chars.size(), 0);
    std::vector<int> inside;
    for (int i = 0; i < int(text.chars.size()); ++i) {
        const TextChar &ch = text.chars[size_t(i)];
        if (ch.line < 0)
            continue;
        // The answers are filled in by rising index, so that of an earlier base is already known.
        // A base that is negative or comes later counts as outside.
        if (ch.base != i) {
            // Without extent of its own: it goes with its cluster's first character.
            in[size_t(i)] = ch.base >= 0 && ch.base < i ? in[size_t(ch.base)] : 0;
        } else {
            // Its origin or, when it has extent, its centre: a letter cut by
            // the region's far edge still counts, as a viewer shows it.
            auto inside = [&](float x, float y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
            const bool extent = !fz_is_empty_rect(ch.box);
            // For a letter with its origin at x 90 and a box of 90..100, a region starting at 93
            // misses the origin but holds the centre, 95, and takes it; one starting at 96 does
            // not.
            in[size_t(i)] = inside(ch.origin.x, ch.origin.y)
                            || (extent && inside((ch.box.x0 + ch.box.x1) / 2, (ch.box.y0 + ch.box.y1) / 2));
        }
        if (in[size_t(i)])
            inside.push_back(i);
    }
    return inside;
}

int32_t EngineTextSelector::CountBoundedRects(float left, float bottom, float right, float top)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_boundedRects.clear();
    const auto text = m_cache.text();
    if (!text)
        return 0;
    // No character from charsInside has a negative line, so -2 matches none and the first box
    // opens a rectangle; back() is therefore never called on an empty list.
    int line = -2;
    for (int i : charsInside(*text, left, bottom, right, top)) {
        const TextChar &ch = text->chars[size_t(i)];
        if (fz_is_empty_rect(ch.box))
            continue;
        if (ch.line != line) {
            m_boundedRects.push_back(ch.box);
            line = ch.line;
        } else {
            m_boundedRects.back() = fz_union_rect(m_boundedRects.back(), ch.box);
        }
    }
    return int32_t(m_boundedRects.size());
}

PDFRectF EngineTextSelector::GetBoundedRect(int32_t index)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return readRect(m_boundedRects, index);
}

IPDFWideString *EngineTextSelector::GetBoundedText(float left, float bottom, float right, float top)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    const auto text = m_cache.text();
    if (!text)
        return nullptr;
    std::u32string out;
    int line = -2;
    for (int i : charsInside(*text, left, bottom, right, top)) {
        const TextChar &ch = text->chars[size_t(i)];
        // The break goes between lines, never before the first or after the last. It has to be
        // made here because charsInside leaves out characters that belong to no line.
        if (line != -2 && ch.line != line)
            out.push_back(U'\n');
        line = ch.line;
        out.push_back(ch.c);
    }
    return wide(std::move(out));
}

} // namespace nsVellum::engine::text

namespace nsVellum {

IPDFTextFinder *GetPdfPageTextFinder(IPDFDocPage *page)
{
    return engine::text::EngineTextFinder::create(page);
}

IPDFTextSelector *GetPdfPageTextSelector(IPDFDocPage *page)
{
    return engine::text::EngineTextSelector::create(page);
}

} // namespace nsVellum
