/*
 * Lays out a document's pages on the printer's paper and draws them through the page renderer.
 * sheets() reads the paper, creates the renderer and works out a matrix for each page;
 * printSheets() then draws that list and relies on the renderer sheets() left in m_render. Drawing
 * a single page instead takes knowsPageRange(), rectForPage() and drawRect(), in that order, which
 * hand the paper, page and number on through members. Geometry stays in points until drawSheet()
 * scales the painter.
 */
#include "MVPDFPrintView.h"

#include "render/GXPDFContentRender.h"
#include "core/GXPDFFactory.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "Shell/Documents/MVDocument.h"
#include "MVPrintAccessoryController.h"
#include "MVPrintJobs.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <vellum/Render.h>

#include <cmath>

MVPDFPrintView::MVPDFPrintView(MVDocument *document, MVPrintAccessoryController *printfController)
    : m_currDocument(document)
    , m_printfController(printfController)
{
}

MVPDFPrintView::~MVPDFPrintView() = default;

// Stores the paper size and imageable area that rectForPage(), sheets() and drawRect() work from,
// so it must run before them or be called by them. The printer must not be null; either out
// pointer may be. Without a document the length is 0.
bool MVPDFPrintView::knowsPageRange(QPrinter *printer, long *location, long *length)
{
    const QPageLayout layout = printer->pageLayout();
    const QRectF paper = layout.fullRectPoints();
    // The printer's unprintable edge, or the margins chosen when wider.
    const QMarginsF minimum = layout.minimumMargins();
    const QMarginsF chosen = layout.margins(QPageLayout::Point);
    const QMarginsF margins(std::max(minimum.left(), chosen.left()), std::max(minimum.top(), chosen.top()),
                            std::max(minimum.right(), chosen.right()), std::max(minimum.bottom(), chosen.bottom()));
    m_paperSize = paper.size();
    // Letter paper of 612 by 792 with margins of 18 all round leaves a rectangle at (18, 18), 576
    // wide and 756 high.
    m_pageRect = QRectF(QPointF(0, 0), m_paperSize).marginsRemoved(margins);
    if (location)
        *location = 1;
    if (length)
        *length = m_currDocument ? m_currDocument->pageCount() : 0;
    return true;
}

QRectF MVPDFPrintView::rectForPage(long pageNumber)
{
    m_currentPage = pageNumber;
    auto manager = m_currDocument ? m_currDocument->pageManager() : nullptr;
    // Page numbers start at 1 but the manager's indexes start at 0. Without a document or manager
    // m_page becomes null, and the rectangle is still returned.
    m_page = manager ? manager->pageAtIndex(pageNumber - 1) : nullptr;
    return m_pageRect;
}

QRectF MVPDFPrintView::destinationRect(const QRectF &imageable, const QSizeF &paper, const QSizeF &pageSize)
{
    // Keeps the divisions below from meeting a zero size. Callers take the empty result as nothing
    // to draw.
    if (pageSize.width() <= 0 || pageSize.height() <= 0 || imageable.isEmpty())
        return {};
    const double sw = pageSize.width();
    const double sh = pageSize.height();
    double width = imageable.width();
    double height = width * sh / sw;
    double left = 0;
    double top = 0;
    // Measured against the imageable height: against the paper's, a page a
    // little taller than the imageable area would spill into the margin.
    if (height > imageable.height()) {
        // With that Letter area, a 612 by 1008 page would be about 949 high at full width, over
        // the 756 available. It becomes 459 by 756 at (77, 18), centred on the whole paper and not
        // on the imageable area.
        height = std::round(imageable.height());
        width = std::round(height * sw / sh);
        left = std::round((paper.width() - width) * 0.5);
        top = std::round(imageable.y());
    } else {
        // A 612 by 792 page scales to 576 by 745.4 and starts at (18, 23). Its lower edge of 768.4
        // grows to 769, giving a height of 746.
        left = std::round(imageable.x());
        top = std::round((paper.height() - height) * 0.5);
    }
    // Whole points, grown outwards.
    const double x0 = std::floor(left);
    const double y0 = std::floor(top);
    const double x1 = std::ceil(left + width);
    const double y1 = std::ceil(top + height);
    return QRectF(x0, y0, x1 - x0, y1 - y0);
}

QList<MVPDFPrintView::Sheet> MVPDFPrintView::sheets(QPrinter *printer)
{
    QList<Sheet> answer;
    long location = 0;
    long length = 0;
    if (!printer || !knowsPageRange(printer, &location, &length) || length <= 0)
        return answer;
    auto factory = GXPDFFactory::shareFactory();
    m_render = factory ? factory->createRender() : nullptr;
    if (!m_render)
        return answer;
    // The choice is read once here, so drawing the sheets later does not need the controller.
    // Without a controller, kind 1 applies.
    m_contentKind = m_printfController ? m_printfController->contentKind()
                                       : MVPrintAccessoryController::contentKindForShowAnnotationKind(1);
    QList<long> pages;
    const QPageRanges ranges = printer->pageRanges();
    // A page-range print whose range list is empty falls back to all pages. Only numbers within
    // the document are tested, so a range of 8-20 in a 10-page document gives 8, 9 and 10.
    const bool ranged = printer->printRange() == QPrinter::PageRange && !ranges.isEmpty();
    for (long number = location; number < location + length; ++number) {
        if (!ranged || ranges.contains(int(number)))
            pages << number;
    }
    // Printers that cannot make copies themselves get the pages again.
    const int copies = printer->supportsMultipleCopies() ? 1 : std::max(1, printer->copyCount());
    QList<long> sequence;
    // Two copies of pages 1 and 2 come out as 1, 2, 1, 2 when collated and as 1, 1, 2, 2
    // otherwise.
    if (printer->collateCopies()) {
        for (int copy = 0; copy < copies; ++copy)
            sequence << pages;
    } else {
        for (long number : pages)
            for (int copy = 0; copy < copies; ++copy)
                sequence << number;
    }
    for (long number : sequence) {
        Sheet sheet;
        sheet.number = number;
        // Called for its effect of putting the page into m_page; the returned rectangle is already
        // in m_pageRect.
        rectForPage(number);
        sheet.page = m_page;
        if (m_page) {
            const QRectF dest = destinationRect(m_pageRect, m_paperSize, m_page->showRect().size());
            // Rotation 0: the page's own rotation is already in its display matrix.
            if (!dest.isEmpty())
                sheet.matrix = m_page->displayMatrixRotate(dest, 0);
            else
                sheet.page.reset();
        }
        // A sheet without a page is still added. drawSheet() draws nothing on it, so it comes out
        // blank and the sheets after it keep their places.
        answer << sheet;
    }
    // From here the sheets alone keep the pages alive, and drawRect() draws nothing until
    // rectForPage() is called again.
    m_page.reset();
    return answer;
}

bool MVPDFPrintView::drawSheet(QPainter *painter, const Sheet &sheet, const std::shared_ptr<GXPDFRenderPause> &pause)
{
    // A blank sheet counts as drawn; false is kept for a page the renderer did not complete.
    if (!painter || !sheet.page || !m_render)
        return true;
    painter->save();
    // Points from here on; the engine draws the page as vector content.
    const double dpi = painter->device() ? painter->device()->logicalDpiX() : 72.0;
    // At 600 dpi the factor is about 8.33, so 72 points cover 600 device pixels.
    painter->scale(dpi / 72.0, dpi / 72.0);
    bool drawn = true;
    if (auto device = m_render->createQuartzRenderDeviceContextKind(painter, nsVellum::IPDFRender::ContextPrinting))
        drawn = m_render->renderPageContentKindUsageKindRenderDeviceMatrixRenderPause(
            sheet.page, m_contentKind, nsVellum::IPDFRender::UsagePrint, device, sheet.matrix, pause);
    painter->restore();
    return drawn;
}

void MVPDFPrintView::drawRect(QPainter *painter, const QRectF &)
{
    if (!painter || !m_page)
        return;
    // The comments choice is read together with creating the renderer, so while a renderer exists
    // drawRect() keeps the kind stored with it.
    if (!m_render) {
        auto factory = GXPDFFactory::shareFactory();
        m_render = factory ? factory->createRender() : nullptr;
        m_contentKind = m_printfController ? m_printfController->contentKind()
                                           : MVPrintAccessoryController::contentKindForShowAnnotationKind(1);
    }
    const QRectF dest = destinationRect(m_pageRect, m_paperSize, m_page->showRect().size());
    if (dest.isEmpty())
        return;
    Sheet sheet;
    sheet.number = m_currentPage;
    sheet.page = m_page;
    sheet.matrix = m_page->displayMatrixRotate(dest, 0);
    drawSheet(painter, sheet, nullptr);
}

bool MVPDFPrintView::printSheets(QPrinter *printer, const QList<Sheet> &sheets, const std::function<bool(int)> &before,
                                 const std::shared_ptr<GXPDFRenderPause> &pause)
{
    if (!printer || sheets.isEmpty())
        return false;
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    bool complete = true;
    for (int i = 0; i < sheets.size(); ++i) {
        // begin() has already opened the first page, so three sheets need two newPage() calls. The
        // callback is asked first so that a stop does not start another page.
        if ((before && !before(i)) || (i > 0 && !printer->newPage())) {
            complete = false;
            break;
        }
        // An incomplete page does not end the print by itself: the callback is asked again to tell
        // whether a stop was requested. With no callback the loop carries on.
        if (!drawSheet(&painter, sheets[i], pause) && before && !before(i)) {
            // Stopped inside the page.
            complete = false;
            break;
        }
    }
    // A stop asked for after the last page still stops the print.
    if (complete && before && !before(int(sheets.size())))
        complete = false;
    // Ending the painter submits to a print queue what was drawn: stopped
    // part way, the job goes there held, to be cancelled.
    if (!complete)
        MVPrintJobs::holdSubmittedJob(printer);
    const bool ended = painter.end();
    // The fonts made for the print are written into it by now.
    nsVellum::ReleasePrintFonts();
    return ended && complete;
}

bool MVPDFPrintView::printToPrinter(QPrinter *printer)
{
    // An empty list makes printSheets() return false, so a print with no pages reports failure. No
    // callback is passed, so only a failing newPage() ends this print early.
    const QList<Sheet> list = sheets(printer);
    return printSheets(printer, list, {}, nullptr);
}
