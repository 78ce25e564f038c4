#pragma once
// The engine's text finder of a page: hits in reading order, found one by
// one from a start index and kept, so that stepping back needs no search.
// Its calls are serialised by a lock of its own.

#include "PageText.h"
#include "TextMatch.h"

#include "vellum/Text.h"

#include <mutex>
#include <optional>
#include <vector>

namespace nsVellum::engine::text {

class EngineTextFinder final : public CPdfUnknown<IPDFTextFinder> {
public:
    // A new finder (one reference); null (last error set) for a foreign page.
    static EngineTextFinder *create(IPDFDocPage *page);

    bool Start(IPDFWideString *text, int32_t matchCase, int32_t wholeWord, int32_t startIndex) override;
    bool FindNext() override;
    bool FindPrevious() override;
    int32_t CountRects() override;
    PDFRectF GetRect(int32_t index) override;
    int32_t GetCurrentIndex() override;
    int32_t GetCurrentLength() override;

private:
    explicit EngineTextFinder(IPDFDocPage *page) : m_cache(page) {}
    void setCurrent(int index);

    std::mutex m_mutex;
    PageTextCache m_cache;
    std::shared_ptr<const PageText> m_text;
    std::optional<TextMatcher> m_matcher;
    int m_startChar = 0;
    std::vector<Hit> m_hits; // in reading order
    int m_current = -1;
    std::vector<fz_rect> m_rects; // of the current hit
};

} // namespace nsVellum::engine::text
