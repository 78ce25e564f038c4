// Typing into a paragraph in the real document view, offscreen at 100 %, on
// page 2 of the corpus's pdfjs-tracemonkey.pdf: a double click into a
// paragraph, then 50 key clicks. Per keystroke: the edit (key to the text
// changed and the caret placed) and key to the page view's new image.
// Keys are paced past the typing hold (10 ms) and the page list's redisplay
// coalescing (10 ms, printed), so each key is one insertion and one render.
// Against MuPDF rendering the page at the view's render scale
// (fz_new_pixmap_from_page) in the same run.
//
//   typing_bench [keys] [file]

#include "BenchSupport.h"

#include "DocumentView/MVDocumentViewController.h"
#include "DocumentView/PageList/MVPageListView.h"
#include "DocumentView/PageList/MVPageView.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "EditMode/MVParagraphsManager.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "Shell/MVStatus.h"
#include "Shell/MVStatusCenter.h"
#include "Shell/MVStatusCodes.h"

#include "defaults/UserDefaults.h"
#include "geometry/GXPDFQuadrangle.h"
#include "page/GXPDFPage.h"
#include "text/GXPDFPageLayout.h"
#include "text/GXPDFParagraph.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;
double ms(Clock::time_point since) { return std::chrono::duration<double, std::milli>(Clock::now() - since).count(); }

double median(QList<double> v)
{
    if (v.isEmpty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double worst(const QList<double> &v) { return v.isEmpty() ? 0 : *std::max_element(v.begin(), v.end()); }

void waitMs(int wait)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < wait)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// MuPDF drawing the page at the scale, best of the rounds, milliseconds.
double muPDFRender(const QString &path, int pageIndex, double scale, int rounds)
{
    fz_context *ctx = bench::quietMuPDFContext();
    double best = 1e9;
    fz_try(ctx)
    {
        fz_document *doc = fz_open_document(ctx, path.toLocal8Bit().constData());
        for (int r = 0; r < rounds; ++r) {
            const auto start = Clock::now();
            fz_page *page = fz_load_page(ctx, doc, pageIndex);
            fz_pixmap *pix = fz_new_pixmap_from_page(ctx, page, fz_scale(float(scale), float(scale)),
                                                     fz_device_rgb(ctx), 1);
            best = std::min(best, ms(start));
            fz_drop_pixmap(ctx, pix);
            fz_drop_page(ctx, page);
        }
        fz_drop_document(ctx, doc);
    }
    fz_catch(ctx) { best = -1; }
    fz_drop_context(ctx);
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int keys = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const QString source = bench::fileArgument(argc, argv, "pdfjs-tracemonkey.pdf");
    if (source.isEmpty())
        return 0;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("typing.pdf"));
    QFile::copy(source, path);
    cocoa::UserDefaults::standardUserDefaults().setSettingsPath(dir.filePath(QStringLiteral("settings.ini")));
    MVDocumentViewController::setAnimationDuration(0);
    MVStatusCenter::share()->clear();
    GXPDFPageLayout::setInitKind(2);
    auto document = MVDocument::document();
    document->setFilePath(path);
    auto controller = std::make_unique<MVDocumentViewController>(document);
    MVStatusCenter::share()->registerStatusStatus(controller.get(), MVStatus::status());
    controller->view()->resize(1200, 900);
    controller->view()->show();
    QCoreApplication::processEvents();
    controller->openDocument();
    QCoreApplication::processEvents();
    document->setScale(1.0);
    const int pageIndex = 1;
    controller->pageViewController()->jumpToPointedPageView(pageIndex);
    waitMs(300);
    MVPageView *view = controller->pageViewController()->pageViewAtIndex(pageIndex);
    MVStatusCenter *center = MVStatusCenter::share();
    center->beginStatusGroup();
    center->setMainMode(MVMainModeEdit);
    center->setHandleType(MVHandleTypeSelect);
    center->setHandleObject(MVHandleObjectNone);
    center->endStatusGroup();
    auto paragraphs = view->pdfPage()->textLayout()->paragraphs().value_or(QList<std::shared_ptr<GXPDFParagraph>>());
    if (paragraphs.isEmpty()) {
        std::printf("no paragraphs on page %d\n", pageIndex + 1);
        return 1;
    }
    // A body paragraph: the longest text in the middle of the list.
    std::shared_ptr<GXPDFParagraph> target = paragraphs[paragraphs.size() / 2];
    const QPoint inside = target->contentBound()->rect().center().toPoint();
    QTest::mouseMove(view, inside);
    QTest::mouseDClick(view, Qt::LeftButton, {}, inside);
    waitMs(100);
    MVParagraphsManager *m = view->paragraphManager().get();
    if (m->contentEditMode() != MVContentEditModeSingle || m->singleEditSubMode() != MVSingleEditSubModeText) {
        std::printf("no caret in the paragraph\n");
        return 1;
    }
    waitMs(800);
    QList<double> edits, images;
    const QString letters = QStringLiteral("typingbench");
    for (int i = 0; i < keys; ++i) {
        const qint64 imageKey = view->pageImage().cacheKey();
        const QPointF caretBefore = m->cursorPosition();
        const auto start = Clock::now();
        QTest::keyClick(view, letters.at(i % letters.size()).toLatin1());
        const double edit = ms(start);
        (void)caretBefore;
        // The new image, rendered off the main thread, reaches the view.
        QElapsedTimer guard;
        guard.start();
        while (view->pageImage().cacheKey() == imageKey && guard.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        edits << edit;
        images << ms(start);
        waitMs(30);
    }
    const double renderScale = view->renderScale();
    const double anchor = muPDFRender(path, pageIndex, renderScale, 10);
    std::printf("keys %d, page %d, render scale %.2f, redisplay coalescing 10 ms (not part of the figures)\n", keys,
                pageIndex + 1, renderScale);
    std::printf("edit (key to text and caret): median %.2f ms, worst %.2f ms\n", median(edits), worst(edits));
    std::printf("key to image in the view: median %.2f ms, worst %.2f ms\n", median(images), worst(images));
    std::printf("MuPDF fz_new_pixmap_from_page at the view's scale: %.2f ms\n", anchor);
    if (anchor > 0) {
        std::printf("ratio edit/render: %.2f (goal <= 0.5)\n", median(edits) / anchor);
        std::printf("ratio keystroke-to-image/render: %.2f (goal <= 1.5)\n", median(images) / anchor);
    }
    controller->closeDocument();
    controller.reset();
    MVDocumentController::share()->removeDocument(document);
    MVStatusCenter::share()->clear();
    return 0;
}
