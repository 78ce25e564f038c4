/*
 * Searches the text of one page for a string and steps through the matches both ways. Start must
 * succeed first: it drops the earlier search and sets up the text, the matcher and the start
 * character. FindNext and FindPrevious move within the hits already known and search only past
 * either end of them; when that search fails, the current hit stays as it was. The remaining
 * getters describe the current hit.
 */
#include "EngineTextFinder.h"

#include "core/EngineContext.h"
#include "page/EngineDocPage.h"

#include <new>

namespace nsVellum::engine::text {

EngineTextFinder *EngineTextFinder::create(IPDFDocPage *page)
{
    if (!page || !EngineDocPage::from(page)) {
        setLastError(page ? Result::NotSupported : Result::InvalidPointer);
        return nullptr;
    }
    auto *finder = new (std::nothrow) EngineTextFinder(page);
    if (!finder)
        setLastError(Result::OutOfMemory);
    return finder;
}

bool EngineTextFinder::Start(IPDFWideString *text, int32_t matchCase, int32_t wholeWord, int32_t startIndex)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_matcher.reset();
    m_hits.clear();
    m_rects.clear();
    m_current = -1;
    if (!text || text->GetLength() == 0 || !text->GetBuffer()) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    // The hits' character indexes refer to this text, so it is held for the whole search rather
    // than fetched anew by each step.
    m_text = m_cache.text();
    if (!m_text)
        return false;
    std::u32string needle(reinterpret_cast<const char32_t *>(text->GetBuffer()), text->GetLength());
    m_matcher.emplace(std::move(needle), matchCase != 0, wholeWord != 0);
    m_startChar = m_text->charAt(std::max(startIndex, 0));
    return true;
}

// Called with m_mutex held, which is not recursive, so it must not lock again; index must be a
// valid position in m_hits.
void EngineTextFinder::setCurrent(int index)
{
    m_current = index;
    const Hit &hit = m_hits[size_t(index)];
    m_rects = m_text->lineRects(hit.firstChar, hit.endChar);
}

bool EngineTextFinder::FindNext()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (!m_matcher || !m_text)
        return false;
    if (m_current + 1 < int(m_hits.size())) {
        setCurrent(m_current + 1);
        return true;
    }
    // Searching on from the end of the hit keeps matches apart: in "aaaa", after "aa" at 0 the
    // next search starts at 2, not 1.
    const int from = m_current >= 0 ? m_hits[size_t(m_current)].endChar : m_startChar;
    const auto hit = m_matcher->findForward(*m_text, from);
    if (!hit)
        return false;
    m_hits.push_back(*hit);
    setCurrent(int(m_hits.size()) - 1);
    return true;
}

bool EngineTextFinder::FindPrevious()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (!m_matcher || !m_text)
        return false;
    if (m_current > 0) {
        setCurrent(m_current - 1);
        return true;
    }
    const int before = m_current == 0 ? m_hits.front().firstChar : m_startChar;
    const auto hit = m_matcher->findBackward(*m_text, before);
    if (!hit)
        return false;
    // Putting the hit in front keeps the order. With hits at 5 and 9 and a new one at 2, the list
    // is 2, 5, 9, and the next FindNext reaches 5 without a search.
    m_hits.insert(m_hits.begin(), *hit);
    setCurrent(0);
    return true;
}

int32_t EngineTextFinder::CountRects()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return int32_t(m_rects.size());
}

PDFRectF EngineTextFinder::GetRect(int32_t index)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (index < 0 || index >= int32_t(m_rects.size())) {
        setLastError(Result::IndexOutOfRange);
        return {};
    }
    return toPdfRect(m_rects[size_t(index)]);
}

int32_t EngineTextFinder::GetCurrentIndex()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_current >= 0 ? m_hits[size_t(m_current)].unit : -1;
}

int32_t EngineTextFinder::GetCurrentLength()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_current >= 0 ? m_hits[size_t(m_current)].length : 0;
}

} // namespace nsVellum::engine::text
