/*
 * Turns a local web page or web archive into PDF data holding one page per paper-shaped slice. The
 * constructor does the whole job on the calling thread: a web view is created, asked to print and
 * deleted by hops to the main thread, and this thread polls the view's two completion flags in
 * between. The printed result is then cut by placing the same printed pages at shifted positions
 * on successive slices. The data is stored only as the last step, so a stop, a timeout or a
 * failure on the way leaves the result list empty.
 */
#include "RPDFCreatorHtml.h"

#include "RPDFCreator.h"
#include "RPDFCreatorWebView.h"
#include "RPDFWebArchive.h"
#include "common/GXPDFCommon.h"

#include <pdfkit/PDFDocument.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <cmath>
#include <memory>
#include <unistd.h>

namespace {

// Runs f on the main thread and waits for it.
template <class F>
void onMainThread(F &&f)
{
    QCoreApplication *app = QCoreApplication::instance();
    // Without an application object f does not run at all; the constructor notices because its
    // view pointer stays null.
    if (!app)
        return;
    // A blocking queued call from the main thread to itself would deadlock, so f is called
    // directly there.
    if (QThread::currentThread() == app->thread())
        f();
    else
        QMetaObject::invokeMethod(app, std::forward<F>(f), Qt::BlockingQueuedConnection);
}

} // namespace

bool RPDFCreatorHtml::javaScriptAllowed()
{
    // The variable counts as soon as it is set, whatever its value, so "0" turns page scripts off
    // too.
    if (geteuid() == 0 || qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        return false;
    return !qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QLatin1String("--no-sandbox"));
}

int RPDFCreatorHtml::waitLimitMilliseconds() { return 20000; }

bool RPDFCreatorHtml::needStopCreator() const { return m_delegate && m_delegate->needStopCreator(); }

RPDFCreatorHtml::RPDFCreatorHtml(const QRectF &frame, const QUrl &url, const RPDFCreatorStopSource *delegate)
    : m_delegate(delegate)
{
    // The renderer's own folder: copies and unpacked archives, removed with it.
    const QString root = GXPDFCommon::privateTempFolder();
    if (root.isEmpty())
        return;
    QTemporaryDir temp(root + QStringLiteral("/RPDFCreatorWebViewByQuay-XXXXXX"));
    if (!temp.isValid())
        return;
    // A plain page may load files from its own folder: /a/b/page.html gives /a/b. For an archive
    // both the page and the allowed folder move to the unpacked copy.
    QUrl page = url;
    QString allowed = QFileInfo(url.toLocalFile()).absolutePath();
    if (QFileInfo(url.toLocalFile()).suffix().compare(QLatin1String("webarchive"), Qt::CaseInsensitive) == 0) {
        const QString main = RPDFWebArchive::unpack(url.toLocalFile(), temp.path());
        if (main.isEmpty())
            return;
        page = QUrl::fromLocalFile(main);
        allowed = temp.path();
    }

    RPDFCreatorWebView *view = nullptr;
    onMainThread([&] { view = new RPDFCreatorWebView(frame, page, allowed, temp.path()); });
    if (!view)
        return;
    // The view lives on the main thread and has to be deleted there. Every exit from here on calls
    // this first, so the view is gone before temp removes the folder it loads from.
    const auto release = [&view] {
        onMainThread([&view] {
            delete view;
            view = nullptr;
        });
    };
    QElapsedTimer waited;
    waited.start();
    // Sleeping here is fine because the page loads in the main thread's event loop, which has to
    // keep running meanwhile.
    while (!view->loadIsComplete()) {
        if (needStopCreator() || waited.elapsed() > waitLimitMilliseconds()) {
            release();
            return;
        }
        QThread::msleep(50);
    }
    onMainThread([view] { view->printDocument(); });
    while (!view->printIsComplete()) {
        // The clock is not restarted: loading may take 20 s, and loading and printing together 40
        // s.
        if (needStopCreator() || waited.elapsed() > 2 * waitLimitMilliseconds()) {
            release();
            return;
        }
        QThread::msleep(50);
    }
    // Copied out before the view is deleted; all that follows works on these values alone.
    const QByteArray printed = view->printedData();
    const QSizeF documentSize = view->documentViewSize();
    const QRectF origin = view->originFrame();
    release();

    auto printedDocument = pdfkit::PDFDocument::openData(printed);
    if (!printedDocument || printedDocument->pageCount() == 0)
        return;
    // Slices of the paper's proportions at the document's width, in points.
    const double sliceWidth = documentSize.width() * 0.75;
    // On an A4 frame of 595.35 x 841.95, a document 800 pixels wide gives slices 600 points wide
    // and 841.95 * 800 / 595.35 * 0.75 = 848.53 high.
    const double sliceHeight = origin.height() * documentSize.width() / origin.width() * 0.75;
    const double documentHeight = documentSize.height() * 0.75;
    // Written as a negated test so that NaN is refused as well; a slice height of zero would keep
    // the loop below from advancing.
    if (!(sliceWidth > 0 && sliceHeight > 0 && std::isfinite(sliceHeight)))
        return;
    // The printed pages stacked top to bottom (Chromium may split a tall one).
    struct Band {
        pdfkit::PDFPage page;
        double top;
        double height;
    };
    QList<Band> bands;
    double top = 0;
    for (int i = 0; i < printedDocument->pageCount(); ++i) {
        const pdfkit::PDFPage printedPage = printedDocument->pageAtIndex(i);
        const double height = printedPage.boundsSize().height();
        bands.append({printedPage, top, height});
        top += height;
    }
    auto slices = pdfkit::PDFDocument::create();
    if (!slices)
        return;
    const QSizeF slice(sliceWidth, sliceHeight);
    // A document 2000 pixels high is 1500 points, so slices start at 0 and 848.53. The last slice
    // keeps its full height and is blank below the content.
    for (double offset = 0; offset < documentHeight; offset += sliceHeight) {
        if (needStopCreator())
            return;
        QList<pdfkit::PDFDocument::Placement> placements;
        for (const Band &band : bands) {
            // Bands that end above this slice or start below it add nothing to it.
            if (band.top >= offset + sliceHeight || band.top + band.height <= offset)
                continue;
            // The band's top edge sits (band.top - offset) below the slice's top.
            const double lowerLeft = sliceHeight - (band.top - offset) - band.height;
            // For one band 1500 high, the second slice gets 848.53 + 848.53 - 1500 = 197.06: the
            // band's bottom edge lies that far above the slice's bottom, and its first 848.53
            // points fall above the slice's top.
            placements.append({band.page, 1.0, QPointF(0, lowerLeft)});
        }
        if (!slices->appendComposedPage(placements, slice))
            return;
    }
    const QByteArray data = slices->dataRepresentation();
    if (!data.isEmpty() && slices->pageCount() > 0)
        m_pdfDatas << data;
}
