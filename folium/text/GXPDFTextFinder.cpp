/*
 * Drives a text search on one page through the engine's finder and keeps the hit rectangles for
 * drawing. A search starts by resetting the stored results and telling the delegates; each
 * successful findNext then adds the current hit's rectangles to a running list, which findEnd
 * empties. The engine is called outside the lock, which guards the stored members alone. Neither
 * findNext nor findPrevious tells the delegates anything, so the caller follows them with
 * updateFindShow.
 */
#include "GXPDFTextFinder.h"

#include "common/GXPDFCommon.h"
#include "page/GXPDFPage.h"
#include "values/strings/GXPDFString.h"

GXPDFTextFinder::GXPDFTextFinder(nsVellum::IPDFTextFinder *finder, std::shared_ptr<GXPDFPage> page)
    : GXPDFPageObject(finder, std::move(page))
{
}

GXPDFTextFinder::~GXPDFTextFinder() = default;

std::shared_ptr<GXPDFTextFinder> GXPDFTextFinder::pdfObject(const std::shared_ptr<GXPDFPage> &page)
{
    return page ? page->textFinder() : nullptr;
}

bool GXPDFTextFinder::findStartMatchCaseMatchWholeWordStartIndex(const QString &string, bool matchCase,
                                                                 bool matchWholeWord, long startIndex)
{
    if (string.isEmpty())
        return false;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // Builds the copy from the characters, so the stored string shares no buffer with the
        // caller's.
        m_currentFindString = QString(string.constData(), string.size());
        m_currentAllFindRects.clear();
        m_findRects.clear();
        m_findRanges.clear();
    }
    // Sent after the lock is released: the mutex is not recursive, so a delegate that reads
    // currentFindString() in its callback would otherwise deadlock. The delegates hear of the
    // start even when the engine then fails to start.
    commitParams(&GXPDFTextFinderDelegate::pdfTextFinderStartTextFind, this, string);
    if (!pdfTextFinder())
        return false;
    auto wide = GXPDFString::string(string);
    const bool ok = wide && pdfTextFinder()->Start(wide->pdfWideString(), matchCase ? 1 : 0, matchWholeWord ? 1 : 0,
                                                   int32_t(startIndex));
    if (!ok)
        logEngineFailure("findStart");
    return ok;
}

QList<QRectF> GXPDFTextFinder::engineRects() const
{
    QList<QRectF> rects;
    if (!pdfTextFinder())
        return rects;
    for (int32_t i = 0; i < pdfTextFinder()->CountRects(); ++i)
        rects.append(GXPDFCommon::convertPDFRectToNSRect(pdfTextFinder()->GetRect(i)));
    return rects;
}

bool GXPDFTextFinder::findNext()
{
    if (!pdfTextFinder() || !pdfTextFinder()->FindNext())
        return false;
    // Read from the engine before locking, so readers on the other thread don't wait for engine
    // calls.
    const QList<QRectF> rects = engineRects();
    std::lock_guard<std::mutex> guard(m_mutex);
    m_findRects = rects;
    // Must come before the append, because the list's size at this point is where the new hit
    // begins. Hits of 2 and then 1 rectangles give {0, 2} and {2, 1}.
    m_findRanges.append(GXPDFRange{uint64_t(m_currentAllFindRects.size()), uint64_t(rects.size())});
    m_currentAllFindRects.append(rects);
    return true;
}

bool GXPDFTextFinder::findPrevious()
{
    if (!pdfTextFinder() || !pdfTextFinder()->FindPrevious())
        return false;
    const QList<QRectF> rects = engineRects();
    std::lock_guard<std::mutex> guard(m_mutex);
    // Taken before m_findRects is replaced below: these are the rectangles of the hit being left,
    // removed from the running list by value, not by position.
    const QList<QRectF> leaving = m_findRects;
    m_currentAllFindRects.removeIf([&](const QRectF &r) { return leaving.contains(r); });
    m_findRects = rects;
    return true;
}

long GXPDFTextFinder::countRects() const
{
    return pdfTextFinder() ? long(pdfTextFinder()->CountRects()) : 0;
}

QRectF GXPDFTextFinder::rectAtIndex(long index) const
{
    if (!pdfTextFinder())
        return QRectF();
    const QRectF storage = GXPDFCommon::convertPDFRectToNSRect(pdfTextFinder()->GetRect(int32_t(index)));
    return GXPDFCommon::transformRect_Storage_To_Display(storage, pdfPage().get());
}

QRectF GXPDFTextFinder::storageRectAtIndex(long index) const
{
    return pdfTextFinder() ? GXPDFCommon::convertPDFRectToNSRect(pdfTextFinder()->GetRect(int32_t(index))) : QRectF();
}

QString GXPDFTextFinder::currentFindString() const
{
    // Deep copies: no implicitly shared data crosses between the threads.
    std::lock_guard<std::mutex> guard(m_mutex);
    return QString(m_currentFindString.constData(), m_currentFindString.size());
}

// Copies the elements under the lock and converts them after releasing it, so the lock isn't held
// while the page's geometry is used.
QList<QRectF> GXPDFTextFinder::currentAllFindRects() const
{
    QList<QRectF> stored;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        stored = QList<QRectF>(m_currentAllFindRects.cbegin(), m_currentAllFindRects.cend());
    }
    QList<QRectF> rects;
    rects.reserve(stored.size());
    for (const QRectF &r : stored)
        rects.append(GXPDFCommon::transformRect_Storage_To_Display(r, pdfPage().get()));
    return rects;
}

void GXPDFTextFinder::highlightRect(const QRectF &rect)
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // Kept in storage space, so currentHighlightRect can convert it with the page's geometry
        // at the time of reading; the delegates get the display rectangle as passed in.
        m_highlightRect = GXPDFCommon::transformRect_Display_To_Storage(rect, pdfPage().get());
    }
    commitParams(&GXPDFTextFinderDelegate::pdfTextFinderHighlightRect, this, rect);
}

QRectF GXPDFTextFinder::currentHighlightRect() const
{
    QRectF stored;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        stored = m_highlightRect;
    }
    return GXPDFCommon::transformRect_Storage_To_Display(stored, pdfPage().get());
}

// Takes the lock through currentAllFindRects, so it must not be called with m_mutex held.
void GXPDFTextFinder::updateFindShow()
{
    commitParams(&GXPDFTextFinderDelegate::pdfTextFinderUpdateFind, this, currentAllFindRects());
}

void GXPDFTextFinder::findEnd()
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_currentAllFindRects.clear();
        m_findRects.clear();
        m_currentFindString = QStringLiteral("");
        m_highlightRect = QRectF();
    }
    // Told last, so a delegate that reads the rectangles or the find string in its callback finds
    // them already empty.
    commitParams(&GXPDFTextFinderDelegate::pdfTextFinderEndTextFind, this);
}

// The index counts successful findNext calls since the last start, from 0.
GXPDFRange GXPDFTextFinder::highlightRangeAtIndex(long index) const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    if (index < 0 || index >= long(m_findRanges.size()))
        return GXPDFRange{0, 0};
    return m_findRanges.at(index);
}
