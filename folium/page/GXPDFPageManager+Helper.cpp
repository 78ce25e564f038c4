// The page manager's operations on groups of pages: insert, delete, move,
// replace, rotate, crop, extract, and pages joined into one image.

#include "GXPDFPageManager.h"

#include "files/AtomicFile.h"
#include "render/GXPDFCatImgParam.h"
#include "render/GXPDFContentRender.h"
#include "render/GXPDFImageEncoder.h"
#include "document/GXPDFDocSecurity.h"
#include "document/GXPDFDocument.h"
#include "core/GXPDFFactory.h"
#include "GXPDFPage.h"
#include "progress/GXPDFProgress.h"

#include "undo/UndoManager.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <thread>

namespace {

constexpr qint64 kAppendedPosition = std::numeric_limits<qint64>::max();

// The security as loaded, else the document's own; none at all (the engine
// gave no security object) allows nothing.
std::shared_ptr<GXPDFDocSecurity> loadedSecurity(GXPDFDocument *document)
{
    if (!document)
        return nullptr;
    // The security as loaded goes first, so settings changed since then do not alter what may be
    // done to the pages.
    auto security = document->originalDocSecurity();
    return security ? security : document->docSecurity();
}

bool allowsChangeAndAssembly(const std::shared_ptr<GXPDFDocSecurity> &security)
{
    return security && security->canChangeDoc() && security->canAssemble();
}

bool cancelled(const std::atomic<int64_t> *message)
{
    // Without a message word nobody can cancel, and the work runs to its end.
    return message && (message->load() & GXPDFPageManager::PagesToImageCancel);
}

std::shared_ptr<GXPDFContentRender> newPagesRender()
{
    const auto factory = GXPDFFactory::shareFactory();
    return factory ? factory->createRender() : nullptr;
}

// Page images in order; stops before a page once the cancel bit is set.
QList<QImage> renderImages(const GXPDFPageManager::PageList &pages, double scale, std::atomic<int64_t> *message)
{
    QList<QImage> images;
    const auto render = newPagesRender();
    if (!render)
        return images;
    for (const auto &page : pages) {
        if (cancelled(message))
            break;
        images.append(render->renderPageScale(page, scale));
    }
    return images;
}

QSize stackedSize(const QList<QImage> &images)
{
    int width = 0, height = 0;
    for (const QImage &image : images) {
        width = std::max(width, image.width());
        height += image.height();
    }
    return {width, height};
}

// Draws the images top to bottom, each centred across the target's width;
// false when cancelled before an image.
bool stackInto(const QList<QImage> &images, QImage *target, std::atomic<int64_t> *message)
{
    int y = 0;
    for (const QImage &image : images) {
        if (cancelled(message))
            return false;
        // The halving is done on integers, so an image lands on whole pixels and is not smoothed:
        // 400 wide in a target 601 wide starts at x 100.
        GXPDFPageManager::concatenateImageToImageAtPoint(image, target, QPointF((target->width() - image.width()) / 2, y));
        y += image.height();
    }
    return true;
}

QImage newCanvas(const QSize &size)
{
    if (size.isEmpty())
        return {};
    // QImage leaves new memory unfilled and is null when the memory cannot be had, which callers
    // test for. The clearing matters because narrower pages leave strips at their sides undrawn.
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    if (!canvas.isNull())
        canvas.fill(Qt::transparent);
    return canvas;
}

bool encodeImage(const QImage &image, const QByteArray &type, double compress, QByteArray *data)
{
    return GXPDFImageEncoder::encodeImageTypeCompress(image, type, compress, data);
}

// Where one page goes in the joined picture and how it is drawn there.
struct PagePlace {
    nsVellum::Ref<nsVellum::IPDFDocPage> page;
    QTransform matrix;
    QRect rect;
};

// The pages one under the other, each centred across the widest.
std::vector<PagePlace> pagePlaces(const GXPDFPageManager::PageList &pages, double scale)
{
    if (scale == 0)
        scale = 1;
    std::vector<PagePlace> places;
    int width = 0;
    // A page that is null or has no renderable size still gets a place, an empty one, so places
    // and pages keep the same indexes.
    for (const auto &page : pages) {
        PagePlace place;
        if (page) {
            // The crop box as shown at the scale, whatever the document's
            // zoom: 100 % is 72 pixels an inch.
            const QRectF crop = page->cropBox();
            // A 612 x 792 crop box at scale 2 gives 1224 x 1584; turned by 90 or 270 degrees the
            // sides change over to 1584 x 1224. The double remainder brings negative turns into
            // range: -90 becomes 270.
            double w = std::round(crop.width() * scale), h = std::round(crop.height() * scale);
            if (const int r = ((page->rotate() % 360) + 360) % 360; r == 90 || r == 270)
                std::swap(w, h);
            const QSizeF size(w, h);
            if (GXPDFContentRender::isRenderableSize(size)) {
                place.page = nsVellum::Ref<nsVellum::IPDFDocPage>::retain(page->pdfPageObject());
                // The matrix is made for a rectangle at 0, 0 because drawPlace hands the renderer
                // an image that begins at the page's own first pixel, not at the picture's.
                place.matrix = page->displayMatrixRotate(QRectF(QPointF(0, 0), size), 0);
                place.rect = QRect(0, 0, int(size.width()), int(size.height()));
            }
        }
        width = std::max(width, place.rect.width());
        places.push_back(std::move(place));
    }
    // Centring needs the widest page, so it waits for this second pass. Pages 600 and 400 wide
    // start at x 0 and 100, and an empty place adds no height.
    int y = 0;
    for (PagePlace &place : places) {
        place.rect.moveTo((width - place.rect.width()) / 2, y);
        y += place.rect.height();
    }
    return places;
}

QSize placedSize(const std::vector<PagePlace> &places)
{
    int width = 0, height = 0;
    for (const PagePlace &place : places) {
        // QRect::right() and bottom() name the last pixel inside, hence the 1: x 100 and width 400
        // give right() 499 and an edge at 500.
        width = std::max(width, place.rect.right() + 1);
        height = std::max(height, place.rect.bottom() + 1);
    }
    return {width, height};
}

// Renders the page into its band of the picture's pixels; a page without
// an engine page stays transparent.
bool drawPlace(const PagePlace &place, GXPDFContentRender *render, uchar *bits, qsizetype stride)
{
    // Skipping counts as success, since false would abandon the whole picture.
    if (!place.page || place.rect.isEmpty())
        return true;
    // The band is a window on the picture's own memory, not a copy: it starts 4 bytes per pixel
    // into the row and steps by the whole picture's stride. With 600 pixels a row and a stride of
    // 2400, a page at x 100, y 800 begins at byte 800 * 2400 + 400 = 1920400. Bands do not
    // overlap, which lets several threads draw at once.
    QImage band(bits + place.rect.y() * stride + place.rect.x() * 4, place.rect.width(), place.rect.height(),
                stride, QImage::Format_ARGB32_Premultiplied);
    const long status = render->renderEnginePageContentKindMatrixIntoImageRenderPause(
        place.page.get(), nsVellum::IPDFRender::ContentAll, place.matrix, &band, render->renderPause());
    return status == nsVellum::IPDFRender::StatusFinished;
}

// Every second page from first on, within the document's page count.
GXPDFPageManager::PageList everySecond(const GXPDFPageManager::PageList &pages, qsizetype count, qsizetype first)
{
    GXPDFPageManager::PageList result;
    // A first of 0 takes indexes 0, 2, 4, which are pages 1, 3, 5; a first of 1 takes pages 2, 4,
    // 6. The smaller of the two counts bounds the walk should the list and the count differ.
    const qsizetype n = std::min<qsizetype>(count, pages.size());
    for (qsizetype i = first; i < n; i += 2)
        result.append(pages[i]);
    return result;
}

} // namespace

// ---- insert, delete, move, replace, rotate ----

bool GXPDFPageManager::insertPagesPosProgress(const PageList &pages, long pos,
                                              const std::shared_ptr<GXPDFProgress> &progress)
{
    // The index arithmetic below needs m_pages to match the engine's pages one for one, so the
    // list is completed before anything is inserted.
    makeAllPages();
    nsVellum::IPDFDocPages *engine = pdfPagesObject();
    // Inserting assembles the document as much as deleting does.
    if (!engine || !allowsChangeAndAssembly(loadedSecurity(pdfDocument())))
        return false;
    // Each page's number is asked once: asking walks its document's list.
    std::vector<std::pair<long, std::shared_ptr<GXPDFPage>>> numbered;
    for (const auto &page : pages)
        if (page && page->pdfPageObject())
            numbered.emplace_back(page->pageNum(), page);
    // Pages go in by their number in their own document, whatever order the caller gave; equal
    // numbers from different documents keep the given order. A3, B1, A1 becomes B1, A1, A3, which
    // then makes a run of one page from B and a run of two from A.
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    PageList ordered;
    for (const auto &entry : numbered)
        ordered.append(entry.second);

    beginUndoRedoGroup();
    PageList added;
    // A position outside the present pages means the end: the engine is told -1, while at keeps
    // the real index for the list.
    const bool inside = pos >= 0 && pos < m_pages.size();
    const qint64 reported = inside ? qint64(pos) : kAppendedPosition;
    qsizetype at = inside ? qsizetype(pos) : m_pages.size();
    for (qsizetype i = 0; i < ordered.size();) {
        const auto &first = ordered[i];
        // A removed page of this document goes back as itself.
        if (first->pdfDocument() == pdfDocument() && indexOfPage(first) < 0) {
            auto enginePage = nsVellum::Ref<nsVellum::IPDFDocPage>::adopt(
                engine->InsertPage(inside ? int32_t(at) : -1, first->pdfPageObject()));
            if (!enginePage) {
                logEngineFailure("insertPages:pos:progress:");
                break;
            }
            auto page = wrapInserted(first, enginePage.get());
            m_pages.insert(at++, page);
            added.append(page);
            ++i;
            continue;
        }
        // The pages of one source document in one engine call, which copies
        // the fonts and images they share once.
        const long before = count();
        const qsizetype copied = copyRun(ordered, i, inside ? int32_t(at) : -1);
        // The engine call answers merely yes or no, so the change in page count tells how many
        // pages arrived. They are taken into m_pages even when copyRun reports 0, which keeps list
        // and engine in step.
        const long made = count() - before;
        for (long k = 0; k < made; ++k) {
            // The new pages stand in the engine from at onwards. Three pages copied to index 2 are
            // fetched at 2, 3 and 4, and at ends on 5, where the next run goes.
            auto enginePage = nsVellum::Ref<nsVellum::IPDFDocPage>::adopt(engine->GetPage(int32_t(at)));
            if (!enginePage)
                break;
            auto page = wrap(enginePage.get());
            m_pages.insert(at++, page);
            added.append(page);
        }
        // After a short or failed run the rest is given up; what did arrive is still recorded for
        // undo and announced below.
        if (copied == 0 || made != long(copied))
            break;
        i += copied;
    }
    registerUndoRedo(&GXPDFPageManager::deletePagesProgress, added, progress);
    endUndoRedoGroup();
    commitParams(&GXPDFPageManagerDelegate::pdfPageManagerInsertPagesPositon, this, added, reported);
    return true;
}

// Copies the run of pages from first that share a source document and returns its length, or 0
// when the copy failed. Needs pages[first] to exist and to be non-null, which both callers ensure
// by filtering. Just the engine's pages change here; insertPagesPosProgress adds the wrappers to
// m_pages itself. An index of -1 appends.
qsizetype GXPDFPageManager::copyRun(const PageList &pages, qsizetype first, int32_t index)
{
    nsVellum::IPDFDocPages *engine = pdfPagesObject();
    GXPDFDocument *source = pages[first]->pdfDocument();
    auto sourceManager = source ? source->pageManager() : nullptr;
    nsVellum::IPDFDocPages *sourceEngine = sourceManager ? sourceManager->pdfPagesObject() : nullptr;
    if (!engine || !sourceEngine)
        return 0;
    std::vector<int32_t> indexes;
    for (qsizetype i = first; i < pages.size() && pages[i]->pdfDocument() == source; ++i) {
        const int32_t at = sourceEngine->IndexOfPage(pages[i]->pdfPageObject());
        // A removed page of this document is put back on its own.
        if (at < 0)
            break;
        indexes.push_back(at);
    }
    if (indexes.empty())
        return 0;
    if (!engine->InsertPages(index, sourceEngine, indexes.data(), indexes.size())) {
        logEngineFailure("insertPages:pos:progress:");
        return 0;
    }
    return qsizetype(indexes.size());
}

bool GXPDFPageManager::deletePagesProgress(const PageList &pages, const std::shared_ptr<GXPDFProgress> &progress)
{
    makeAllPages();
    nsVellum::IPDFDocPages *engine = pdfPagesObject();
    if (!engine || !pdfDocument() || !allowsChangeAndAssembly(loadedSecurity(pdfDocument())))
        return false;
    const PageList ordered = sortDescendingPages(pages);
    // Indexes are read before the first removal, since each removal shifts the pages behind it.
    QList<long> before;
    for (const auto &page : ordered)
        before.append(indexOfPage(page));

    beginUndoRedoGroup();
    QList<qint64> removed;
    for (qsizetype i = ordered.size() - 1; i >= 0; --i) {
        const auto &page = ordered[i];
        if (!page || !page->pdfPageObject())
            continue;
        // Unlike before, this is the index at the moment of removal, which is what undo needs when
        // it runs the steps backwards. Pages 2 and 4 go as 4 from index 3, then 2 from index 1;
        // undo puts 2 back at 1, then 4 at 3.
        const long current = page->pageNum() - 1;
        // A page the engine keeps stays in the list as well and gets no undo step.
        if (!engine->RemovePage(page->pdfPageObject())) {
            logEngineFailure("deletePages:progress:");
            continue;
        }
        registerUndoRedo(&GXPDFPageManager::insertPagesPosProgress, PageList{page}, current, progress);
        removePageFromList(page);
        removed.append(before[i]);
    }
    endUndoRedoGroup();
    commitParams(&GXPDFPageManagerDelegate::pdfPageManagerRemovePagesPageIndexes, this, ordered, removed);
    return true;
}

bool GXPDFPageManager::movePagesPosProgress(const PageList &pages, long pos,
                                            const std::shared_ptr<GXPDFProgress> &progress)
{
    makeAllPages();
    nsVellum::IPDFDocPages *engine = pdfPagesObject();
    if (!engine || !pdfDocument() || !allowsChangeAndAssembly(pdfDocument()->docSecurity()))
        return false;
    // Pages not in this document and repeats drop out: a page counted twice would make stay too
    // small.
    PageList ordered;
    for (const auto &page : sortDescendingPages(pages))
        if (indexOfPage(page) >= 0 && !ordered.contains(page))
            ordered.append(page);
    QList<qint64> before;
    for (const auto &page : ordered)
        before.append(indexOfPage(page));

    // One page at a time, the engine and the list making the same move, so
    // that they never disagree: a page the engine refuses keeps its place
    // in both. Each move records its own inverse; undone in reverse order
    // they restore the former order.
    const auto moveOne = [&](const std::shared_ptr<GXPDFPage> &page, long target) {
        const long current = indexOfPage(page);
        // True means the page now stands at target, also when it was there already and nothing had
        // to be recorded.
        if (current < 0 || current == target)
            return current >= 0;
        if (!engine->MovePage(page->pdfPageObject(), int32_t(target))) {
            logEngineFailure("movePages:pos:progress:");
            return false;
        }
        registerUndoRedo(&GXPDFPageManager::movePagesPosProgress, PageList{page}, current, progress);
        m_pages.move(qsizetype(current), qsizetype(target));
        return true;
    };

    beginUndoRedoGroup();
    // First the pages go to the end in their order, then each to its place
    // at the position: the pages stand there in their order whatever the
    // direction of the move.
    const long last = long(m_pages.size()) - 1;
    QList<bool> atEnd;
    for (const auto &page : ordered)
        atEnd.append(moveOne(page, last));
    // pos counts among the pages that stay. Moving B and D of A B C D E to 0 gives A C E B D after
    // the first pass, then B A C E D and B D A C E. With two of five moving, a pos of 4 is clamped
    // to 3, behind the three that stay.
    const long stay = long(m_pages.size()) - long(ordered.size());
    const long first = std::clamp(pos, 0L, std::max(stay, 0L));
    long offset = 0;
    for (qsizetype k = 0; k < ordered.size(); ++k) {
        // offset grows just for a page that arrived, so a refused one leaves no gap.
        if (atEnd[k] && moveOne(ordered[k], first + offset))
            ++offset;
    }
    endUndoRedoGroup();
    // Delegates see a move as a removal from the former indexes followed by an insertion.
    commitParams(&GXPDFPageManagerDelegate::pdfPageManagerRemovePagesPageIndexes, this, ordered, before);
    commitParams(&GXPDFPageManagerDelegate::pdfPageManagerInsertPagesPositon, this, ordered, qint64(pos));
    return true;
}

bool GXPDFPageManager::replacePagesRemovePagesProgress(const PageList &pages, const PageList &removePages,
                                                       const std::shared_ptr<GXPDFProgress> &progress)
{
    // A refusal leaves no step behind.
    if (!allowsChangeAndAssembly(loadedSecurity(pdfDocument())))
        return false;
    // The new pages take the place of the first page removed.
    long at = -1;
    // Nothing in front of the lowest removed index goes away, so that index still holds after the
    // deletion: removing indexes 4 and 2 inserts at 2. If none of the pages is in the document,
    // the new ones go to the end.
    for (const auto &page : removePages) {
        const long index = indexOfPage(page);
        if (index >= 0 && (at < 0 || index < at))
            at = index;
    }
    // The outer group encloses the groups of both calls, making deletion and insertion one step.
    beginUndoRedoGroup();
    const bool deleted = deletePagesProgress(removePages, progress);
    const bool inserted = deleted && insertPagesPosProgress(pages, at < 0 ? long(m_pages.size()) : at, progress);
    endUndoRedoGroup();
    return deleted && inserted;
}

bool GXPDFPageManager::rotatePagesDegreesProgress(const PageList &pages, int degrees,
                                                  const std::shared_ptr<GXPDFProgress> &progress)
{
    beginUndoRedoGroup();
    for (const auto &page : pages)
        if (page)
            page->setRotate(page->rotate() + degrees);
    // The turn is relative, so its inverse is the same call with the sign changed. The step holds
    // a shared pointer, keeping the manager alive as long as the undo can still call it; a manager
    // not owned by a shared_ptr records nothing.
    if (cocoa::UndoManager *undo = undoManager()) {
        if (auto self = std::dynamic_pointer_cast<GXPDFPageManager>(weak_from_this().lock()))
            undo->registerUndo([self, pages, degrees, progress] { self->rotatePagesDegreesProgress(pages, -degrees, progress); },
                               this);
    }
    endUndoRedoGroup();
    commitParams(&GXPDFPageManagerDelegate::pdfPageManagerRotatePagesRotate, this, pages, degrees);
    return true;
}

// ---- extract ----

bool GXPDFPageManager::extractPagesFileNameProgress(const PageList &pages, const QString &fileName,
                                                    const std::shared_ptr<GXPDFProgress> &progress)
{
    const auto security = loadedSecurity(pdfDocument());
    if (!security || !security->canExtractPage())
        return false;
    auto extracted = GXPDFDocument::newDocument();
    if (!extracted || !extracted->create())
        return false;
    auto manager = extracted->pageManager();
    if (!manager)
        return false;
    PageList present;
    for (const auto &page : pages)
        if (page && page->pdfPageObject())
            present.append(page);
    // One null page, or one without an engine page, refuses the whole extraction rather than
    // leaving a page out of the file.
    if (present.size() != pages.size())
        return false;
    // In the given order, one engine call per run of pages of one document.
    for (qsizetype i = 0; i < present.size();) {
        // A removed page ends the run before it and then starts the next one, which returns 0 and
        // fails the extraction. Otherwise a run has at least one page, so i moves on.
        const qsizetype copied = manager->copyRun(present, i, -1);
        if (copied == 0)
            return false;
        i += copied;
    }
    // Written beside the target and renamed over it only when complete.
    return extracted->saveToPathSecurityProgress(fileName, nullptr, progress);
}

bool GXPDFPageManager::spliterPagesProgress(const PageList &, const std::shared_ptr<GXPDFProgress> &)
{
    std::fputs("请用提取功能实现。\n", stderr);
    return false;
}

// ---- crop ----

bool GXPDFPageManager::cropPagesCropRect(const QList<long> &pageNumbers, const QRectF &rect)
{
    beginUndoRedoGroup();
    PageList cropped;
    const auto self = std::dynamic_pointer_cast<GXPDFPageManager>(weak_from_this().lock());
    for (long number : pageNumbers) {
        // Page numbers start at 1, the list at 0; numbers outside the document are passed over.
        if (number < 1 || number > m_pages.size())
            continue;
        const auto page = made(qsizetype(number - 1));
        if (!page)
            continue;
        const QRectF former = page->cropBox();
        // Each page gets a step of its own because the former boxes differ. The step names the
        // page by number, which holds as long as later changes to the page order are undone first.
        if (cocoa::UndoManager *undo = undoManager(); undo && self)
            undo->registerUndo([self, number, former] { self->cropPagesCropRect({number}, former); }, this);
        page->setCropBox(rect);
        cropped.append(page);
    }
    endUndoRedoGroup();
    commitParams(&GXPDFPageManagerDelegate::pdfPageManagerCropPagesRect, this, cropped, rect);
    return true;
}

bool GXPDFPageManager::cropPagesEdgeLBRT(const QList<long> &pageNumbers, const QList<double> &edges)
{
    if (edges.size() < 4)
        return false;
    // Edges come as left, bottom, right, top of the page as shown. On a page turned by 90 the
    // storage left edge is shown on top, so edges 10, 20, 30, 40 become the storage margins 40,
    // 10, 20, 30.
    const double e0 = edges[0], e1 = edges[1], e2 = edges[2], e3 = edges[3];
    // Storage left, bottom, right, top margins for each rotation / 90.
    const double arrangement[4][4] = {{e0, e1, e2, e3}, {e3, e0, e1, e2}, {e2, e3, e0, e1}, {e1, e2, e3, e0}};
    cocoa::UndoManager *undo = undoManager();
    const auto self = std::dynamic_pointer_cast<GXPDFPageManager>(weak_from_this().lock());
    if (undo)
        undo->beginUndoGrouping();
    PageList cropped;
    for (long number : pageNumbers) {
        if (number < 1 || number > m_pages.size())
            continue;
        const auto page = made(qsizetype(number - 1));
        if (!page)
            continue;
        const int r = (page->rotate() + 360) % 360;
        const double *E = arrangement[(r / 90) % 4];
        const QRectF media = page->mediaBox();
        const QRectF crop = page->cropBox();
        // The present crop box as shown margins: the inverse of the arrangement.
        const double l = crop.x(), b = crop.y(), rt = media.width() - crop.x() - crop.width(),
                     t = media.height() - crop.y() - crop.height();
        QList<double> former;
        switch (r / 90) {
        case 1: former = {b, rt, t, l}; break;
        case 2: former = {rt, t, l, b}; break;
        case 3: former = {t, l, b, rt}; break;
        default: former = {l, b, rt, t}; break;
        }
        if (undo && self)
            undo->registerUndo([self, number, former] { self->cropPagesEdgeLBRT({number}, former); }, this);
        // Margins count from the media box, not from the present crop box, so applying the same
        // edges twice does not cut deeper. A 600 x 800 media box at 0, 0 with margins 40, 10, 20,
        // 30 gives a box at 40, 10 of 540 x 760.
        page->setCropBox(QRectF(media.x() + E[0], media.y() + E[1], media.width() - E[0] - E[2],
                                media.height() - E[1] - E[3]));
        cropped.append(page);
    }
    if (undo)
        undo->endUndoGrouping();
    // Each page has its own box, so no single rectangle describes the change and an empty one is
    // sent.
    commitParams(&GXPDFPageManagerDelegate::pdfPageManagerCropPagesRect, this, cropped, QRectF());
    return true;
}

// ---- pages to image ----

QList<QImage> GXPDFPageManager::imagesWithPagesScaleMessage(const PageList &pages, double scale,
                                                            std::atomic<int64_t> *message)
{
    return renderImages(pages, scale, message);
}

void GXPDFPageManager::concatenateImageToImageAtPoint(const QImage &image, QImage *target, const QPointF &point)
{
    if (!target || target->isNull())
        return;
    QPainter painter(target);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setOpacity(1);
    painter.drawImage(point, image);
}

void GXPDFPageManager::threadConcatenateImages(GXPDFCatImgParam *param)
{
    // The worker owns its parameters from here on.
    std::unique_ptr<GXPDFCatImgParam> owned(param);
    stackInto(owned->inputImages(), owned->outputImage(), owned->message());
    // Set last, and also after a cancellation: it says that the worker is through with the
    // picture, not that the picture is complete.
    if (owned->finished())
        owned->finished()->store(1);
}

QImage GXPDFPageManager::scaleImageWithFactor(const QImage &image, double factor)
{
    return image.scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Returns 1 when written; 0 without a usable size, canvas, renderer, finished drawing or written
// file; -1 for no pages or too many; -2 when encoding failed; -4 when cancelled;
// PagesToImageTooLarge when a side exceeds the limit of the image type. The combinePages_1t
// variant uses other codes, so the two results cannot be tested alike.
long GXPDFPageManager::combinePagesToImageAtPathWithTypeCompressScaleMessage(const PageList &pages,
                                                                            const QString &path,
                                                                            const QByteArray &type, double compress,
                                                                            double scale,
                                                                            std::atomic<int64_t> *message)
{
    if (pages.isEmpty() || pages.size() > PagesToImageLimit)
        return -1;
    // Every page's place and matrix is fixed here, from the model; the
    // renders then read only engine pages.
    const std::vector<PagePlace> places = pagePlaces(pages, scale);
    const QSize size = placedSize(places);
    if (const int limit = GXPDFImageEncoder::maximumSideForType(type);
        limit && (size.width() > limit || size.height() > limit))
        return PagesToImageTooLarge;
    if (size.isEmpty() || !GXPDFContentRender::isRenderableSize(size))
        return 0;
    QImage output = newCanvas(size);
    if (output.isNull())
        return 0;
    // Bits are set and cleared atomically because another thread may set the cancel bit in the
    // same word meanwhile; a separate load and store could wipe it out.
    if (message)
        message->fetch_or(PagesToImageRendering);
    // Each page is drawn straight into its band of the picture. From 40
    // pages on, four threads draw a quarter each, with a renderer of their own.
    const size_t count = places.size();
    const int parts = count < 40 ? 1 : 4;
    std::vector<std::shared_ptr<GXPDFContentRender>> renders;
    for (int p = 0; p < parts; ++p)
        if (auto render = newPagesRender())
            renders.push_back(std::move(render));
    bool drawn = int(renders.size()) == parts;
    if (drawn) {
        // bits() is called once, before the threads start, because on a shared image it would
        // detach and move the memory.
        uchar *bits = output.bits();
        const qsizetype stride = output.bytesPerLine();
        std::atomic<bool> failed{false};
        const auto drawPart = [&](size_t from, size_t to, GXPDFContentRender *render) {
            for (size_t i = from; i < to && !failed.load(); ++i) {
                if (cancelled(message))
                    return;
                if (!drawPlace(places[i], render, bits, stride))
                    failed.store(true);
                if (message)
                    message->fetch_add(int64_t(1) << GXPDFPageManager::PagesToImageDoneShift);
            }
        };
        if (parts == 1) {
            drawPart(0, count, renders[0].get());
        } else {
            // The last thread takes the remainder: 43 pages give the bounds 0, 10, 20, 30, 43.
            const size_t f = count / 4;
            const size_t bounds[5] = {0, f, 2 * f, 3 * f, count};
            std::vector<std::thread> workers;
            for (int p = 0; p < parts; ++p)
                workers.emplace_back(drawPart, bounds[p], bounds[p + 1], renders[size_t(p)].get());
            for (std::thread &w : workers)
                w.join();
        }
        drawn = !failed.load();
    }
    // Clears the rendering bit and the page count kept from PagesToImageDoneShift up. The cancel
    // bit has to lie below that shift to survive for the test that follows.
    if (message)
        message->fetch_and(~(PagesToImageRendering | (~int64_t(0) << PagesToImageDoneShift)));
    // Asked before drawn, since cancelled parts stop without setting failed and would otherwise
    // pass for a finished picture.
    if (cancelled(message))
        return -4;
    if (!drawn)
        return 0;
    // Every pixel is an opaque page or untouched transparent canvas, the same
    // premultiplied or not: the encoder is spared a conversion of the whole.
    // Pages all as wide as the picture leave nothing transparent, and the
    // picture is written without its alpha.
    const bool covered = std::all_of(places.begin(), places.end(), [&](const PagePlace &place) {
        return place.page && place.rect.width() == size.width();
    });
    output.reinterpretAsFormat(covered ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    QByteArray data;
    if (!GXPDFImageEncoder::encodeImageTypeCompress(output, type, compress, &data))
        return -2;
    if (cancelled(message))
        return -4;
    return cocoa::writeFileAtomically(path, data) ? 1 : 0;
}

// Returns 0 when written, -1 for too many pages, -2 without a canvas or when encoding failed, -3
// when the file was not written, -4 when cancelled. Each page is first rendered to an image of its
// own and then drawn onto the canvas, so the page images and the picture are in memory together.
long GXPDFPageManager::combinePages_1tToImageAtPathWithTypeCompressScaleMessage(const PageList &pages,
                                                                               const QString &path,
                                                                               const QByteArray &type,
                                                                               double compress, double scale,
                                                                               std::atomic<int64_t> *message)
{
    if (pages.size() > PagesToImageLimit)
        return -1;
    if (message)
        message->fetch_or(PagesToImageRendering);
    const QList<QImage> images = imagesWithPagesScaleMessage(pages, scale, message);
    if (message)
        message->fetch_and(~PagesToImageRendering);
    // renderImages stops early on a cancel and hands back what it has; without this test a picture
    // with pages left out would go on to be stacked.
    if (cancelled(message))
        return -4;
    QImage output = newCanvas(stackedSize(images));
    if (output.isNull())
        return -2;
    if (!stackInto(images, &output, message))
        return -4;
    QByteArray data;
    if (!encodeImage(output, type, compress, &data))
        return -2;
    if (cancelled(message))
        return -4;
    return cocoa::writeFileAtomically(path, data) ? 0 : -3;
}

// ---- page lists ----

void GXPDFPageManager::removePageFromList(const std::shared_ptr<GXPDFPage> &page)
{
    makeAllPages();
    if (!page)
        return;
    const uint32_t id = page->pdfPageObject() ? page->pdfPageObject()->GetID() : 0;
    // Besides the wrapper itself, another wrapper that samePage matches to the same engine page
    // goes too. Without an engine page the id is 0 and the comparison of wrappers alone decides.
    m_pages.removeIf([&](const std::shared_ptr<GXPDFPage> &element) {
        return element == page || (page->pdfPageObject() && samePage(element.get(), page.get(), id));
    });
}

GXPDFPageManager::PageList GXPDFPageManager::sortDescendingPages(const PageList &pages)
{
    // Each page's number is looked up once: a lookup walks the list, and
    // asked again at every comparison it cost a walk per pair of pages.
    PageList result;
    QList<long> numbers;
    for (const auto &page : pages) {
        if (!page)
            continue;
        const long number = page->pageNum();
        qsizetype at = -1;
        for (qsizetype i = 0; i < result.size(); ++i)
            if (numbers[i] > number)
                at = i;
        if (at < 0) {
            result.append(page);
            numbers.append(number);
        } else {
            result.insert(at, page);
            numbers.insert(at, number);
        }
    }
    return result;
}

GXPDFPageManager::PageList GXPDFPageManager::oddPages() const
{
    return everySecond(pages(), count(), 0);
}

GXPDFPageManager::PageList GXPDFPageManager::evenPages() const
{
    return everySecond(pages(), count(), 1);
}

GXPDFPageManager::PageList GXPDFPageManager::pageWithNumbers(const QList<long> &numbers) const
{
    PageList result;
    // Numbers outside the document are skipped, so the result can be shorter than numbers and the
    // two need not line up.
    for (long number : numbers)
        if (number >= 1 && number <= m_pages.size())
            if (const auto &page = made(qsizetype(number - 1)))
                result.append(page);
    return result;
}

QList<long> GXPDFPageManager::numbersWithPages(const PageList &pages)
{
    QList<long> result;
    // A null page gives 0, below the first page number, so that result and pages keep the same
    // indexes.
    for (const auto &page : pages)
        result.append(page ? page->pageNum() : 0);
    return result;
}

QList<long> GXPDFPageManager::indexsWithPages(const PageList &pages)
{
    QList<long> result;
    // Null gives -1 here because 0 is the first page's index.
    for (const auto &page : pages)
        result.append(page ? page->pageNum() - 1 : -1);
    return result;
}
