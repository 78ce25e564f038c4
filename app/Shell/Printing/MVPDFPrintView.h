#pragma once
// Prints a document's pages: each page drawn through Folium into the
// printer as vector content, fitted to the paper's imageable area with its
// proportions kept.

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

#include <functional>
#include <memory>

class GXPDFContentRender;
class GXPDFPage;
class GXPDFRenderPause;
class MVDocument;
class MVPrintAccessoryController;
class QPainter;
class QPrinter;

class MVPDFPrintView {
public:
    // Neither is held: both outlive one print.
    MVPDFPrintView(MVDocument *document, MVPrintAccessoryController *printfController);
    ~MVPDFPrintView();

    // Reads the printer's paper and imageable area (points); the range is
    // pages 1 to the page count.
    bool knowsPageRange(QPrinter *printer, long *location, long *length);
    // Makes the page numbered from 1 the one to draw; answers the imageable area.
    QRectF rectForPage(long pageNumber);
    // Renders the current page onto the painter, whose units are the
    // printer's device pixels.
    void drawRect(QPainter *painter, const QRectF &rect);

    // Where a page of the display size lands on the paper (points, y down),
    // grown outwards to whole points. A page too tall for the imageable
    // area at its width is fitted to the imageable height and centred
    // across; otherwise it fills the imageable width, centred up and down.
    static QRectF destinationRect(const QRectF &imageable, const QSizeF &paper, const QSizeF &pageSize);

    // The whole print: the printer's page range (all pages without one) and
    // copies. False when nothing could be printed.
    bool printToPrinter(QPrinter *printer);

    // One sheet of a print: the page and its matrix onto the paper (points).
    struct Sheet {
        long number = 0;
        std::shared_ptr<GXPDFPage> page;
        QTransform matrix;
    };
    // The sheets of a print in order (range and copies), with the renderer
    // and the comments choice; on the main thread.
    QList<Sheet> sheets(QPrinter *printer);
    // Draws the sheets into the printer. May run on a printing thread: it
    // touches only the sheets' pages and the renderer. before(i) is asked
    // ahead of sheet i and stops the print by answering false; the pause
    // (may be null) stops the page being drawn; before(count) is asked once
    // more at the end. False when the print did not run to its end; a job
    // for a print queue stopped part way is left held there.
    bool printSheets(QPrinter *printer, const QList<Sheet> &sheets, const std::function<bool(int)> &before,
                     const std::shared_ptr<GXPDFRenderPause> &pause);

    long currentPage() const { return m_currentPage; }
    std::shared_ptr<GXPDFPage> page() const { return m_page; }
    QRectF pageRect() const { return m_pageRect; }

private:
    bool drawSheet(QPainter *painter, const Sheet &sheet, const std::shared_ptr<GXPDFRenderPause> &pause);

    MVDocument *m_currDocument = nullptr;
    std::shared_ptr<GXPDFContentRender> m_render;
    long m_contentKind = 7;
    MVPrintAccessoryController *m_printfController = nullptr;
    std::shared_ptr<GXPDFPage> m_page;
    long m_currentPage = 0;
    QRectF m_pageRect;
    QSizeF m_paperSize;
};
