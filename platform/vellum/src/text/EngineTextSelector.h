#pragma once
// The engine's text selector of a page: characters by UTF-16 unit index,
// and the text and rectangles inside a rectangle. Its calls are serialised
// by a lock of its own; the text is read again once the page changed.

#include "PageText.h"

#include "vellum/Text.h"

#include <mutex>
#include <vector>

namespace nsVellum::engine::text {

class EngineTextSelector final : public CPdfUnknown<IPDFTextSelector> {
public:
    // A new selector (one reference); null (last error set) for a foreign page.
    static EngineTextSelector *create(IPDFDocPage *page);

    int32_t CountChars() override;
    uint16_t GetChar(int32_t index) override;
    float GetFontSize(int32_t index) override;
    PDFRectF GetCharBox(int32_t index) override;
    int32_t GetCharIndexAtPos(float x, float y, float toleranceX, float toleranceY) override;
    int32_t CountRects(int32_t index, int32_t count) override;
    PDFRectF GetRect(int32_t index) override;
    IPDFWideString *GetText(int32_t index, int32_t count) override;
    int32_t CountBoundedRects(float left, float bottom, float right, float top) override;
    PDFRectF GetBoundedRect(int32_t index) override;
    IPDFWideString *GetBoundedText(float left, float bottom, float right, float top) override;

private:
    explicit EngineTextSelector(IPDFDocPage *page) : m_cache(page) {}
    // The characters inside the rectangle, in reading order: those whose
    // origin or centre lies in it, with the characters without extent of
    // their clusters.
    std::vector<int> charsInside(const PageText &text, float left, float bottom, float right, float top) const;

    std::mutex m_mutex;
    PageTextCache m_cache;
    std::vector<fz_rect> m_rects;
    std::vector<fz_rect> m_boundedRects;
};

} // namespace nsVellum::engine::text
