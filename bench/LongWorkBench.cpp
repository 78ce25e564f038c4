// The long operations a person can start today, on large documents made by
// qpdf from corpus files, in a real document view: Save As, the find bar's
// count and the search panel across 10,000 pages, the thumbnails' delete and
// move of many pages. For each, the time it takes and the longest the main
// thread went without handling its events (a 10 ms timer's largest gap): the
// window's freeze. Save As runs beside `mutool clean` of the same file.
//
//   long_work_bench [corpus file for the 10,000 pages] [corpus file for saves and page moves] [save|find|pages]

#include "BenchSupport.h"

#include "DocumentView/MVDocumentViewController.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "Panels/Find/MVFinder.h"
#include "Panels/Find/MVSearchViewController.h"
#include "Panels/Thumbnails/MVThumbnailViewController.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "Shell/MVStatus.h"
#include "Shell/MVStatusCenter.h"
#include "defaults/UserDefaults.h"
#include "document/GXPDFEngineWork.h"
#include "page/GXPDFPageManager.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// Seconds of the work and the largest pause of the main thread's events.
struct Measured {
    double seconds = -1;
    double largestGap = -1;
};

// Runs `start`, then handles events until `done` answers true; a 10 ms
// timer on the main thread measures the pauses meanwhile.
Measured measure(const std::function<void()> &start, const std::function<bool()> &done = [] { return true; })
{
    QElapsedTimer clock;
    qint64 last = 0, largest = 0;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        largest = std::max(largest, now - last);
        last = now;
    });
    timer.start();
    clock.start();
    start();
    if (!QTest::qWaitFor(done, 600000))
        return {};
    const qint64 now = clock.elapsed();
    largest = std::max(largest, now - last);
    return {double(now) / 1000.0, double(largest) / 1000.0};
}

void report(const char *what, const Measured &m)
{
    std::printf("%-58s %8.3f s, main thread's longest pause %6.3f s%s\n", what, m.seconds, m.largestGap,
                m.largestGap > 0.5 ? "  (over 0.5 s)" : "");
    std::fflush(stdout);
}

int pageCountOf(const QString &file)
{
    QProcess count;
    count.start(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), file});
    count.waitForFinished(60000);
    return count.readAllStandardOutput().trimmed().toInt();
}

// At least `pages` pages: the source repeated by qpdf.
bool join(const QString &source, int pages, const QString &out)
{
    const int per = pageCountOf(source);
    if (per <= 0)
        return false;
    QStringList args = {QStringLiteral("--empty"), QStringLiteral("--pages")};
    for (int n = 0; n < pages; n += per)
        args << source;
    args << QStringLiteral("--") << out;
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), args);
    return qpdf.waitForFinished(600000) && qpdf.exitCode() == 0;
}

// The source `copies` times, each copy its own file: qpdf shares what one
// file gives twice, and the result is as large as the copies together.
bool joinDistinct(const QString &source, int copies, const QString &dir, const QString &out)
{
    QStringList args = {QStringLiteral("--empty"), QStringLiteral("--pages")};
    for (int i = 0; i < copies; ++i) {
        const QString copy = dir + QStringLiteral("/copy-%1.pdf").arg(i);
        if (!QFile::exists(copy) && !QFile::link(source, copy))
            return false;
        args << copy;
    }
    args << QStringLiteral("--") << out;
    QProcess qpdf;
    qpdf.start(QStringLiteral("qpdf"), args);
    return qpdf.waitForFinished(600000) && qpdf.exitCode() == 0;
}

// A document open in a document view, as the program shows one.
struct Open {
    std::shared_ptr<MVDocument> document;
    std::unique_ptr<MVDocumentViewController> controller;
    explicit Open(const QString &path)
    {
        document = MVDocument::document();
        document->setFilePath(path);
        controller = std::make_unique<MVDocumentViewController>(document);
        MVStatusCenter::share()->registerStatusStatus(controller.get(), MVStatus::status());
        controller->view()->resize(1400, 900);
        controller->view()->show();
        QCoreApplication::processEvents();
        controller->openDocument();
        QCoreApplication::processEvents();
    }
    ~Open()
    {
        controller->closeDocument();
        controller.reset();
        MVDocumentController::share()->removeDocument(document);
        MVStatusCenter::share()->clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

double mutoolClean(const QString &in, const QString &out)
{
    QElapsedTimer clock;
    clock.start();
    QProcess mutool;
    mutool.start(QStringLiteral("mutool"), {QStringLiteral("clean"), in, out});
    if (!mutool.waitForFinished(600000) || mutool.exitCode() != 0)
        return -1;
    return double(clock.elapsed()) / 1000.0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString corpus = QStringLiteral(QW_SHARED_DIR "/corpus/pdf/");
    const QString manyName = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("pdfjs-tracemonkey.pdf");
    const QString bigName = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("pdfjs-freeculture.pdf");
    if (!QFile::exists(corpus + manyName) || !QFile::exists(corpus + bigName)) {
        std::printf("no corpus\n");
        return 1;
    }
    QTemporaryDir dir;
    cocoa::UserDefaults::standardUserDefaults().setSettingsPath(dir.filePath(QStringLiteral("settings.ini")));
    MVDocumentViewController::setAnimationDuration(0);
    MVFinder::setAnimationDuration(0);
    const QString many = dir.filePath(QStringLiteral("many.pdf"));
    const QString big = dir.filePath(QStringLiteral("big.pdf"));
    const QString large = dir.filePath(QStringLiteral("large.pdf"));
    if (!join(corpus + manyName, 10000, many) || !join(corpus + bigName, 1000, big)
        || !joinDistinct(corpus + bigName, 40, dir.path(), large)) {
        std::printf("qpdf failed\n");
        return 1;
    }
    std::printf("documents: %d pages (%.1f MB) of %s, %d pages (%.1f MB) of %s\n", pageCountOf(many),
                QFile(many).size() / 1048576.0, qPrintable(manyName), pageCountOf(big), QFile(big).size() / 1048576.0,
                qPrintable(bigName));

    // One part alone when named.
    const QString only = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    const auto runs = [&](const char *part) { return only.isEmpty() || only == QLatin1String(part); };
    std::printf("large: %d pages (%.1f MB), %d copies of %s\n", pageCountOf(large), QFile(large).size() / 1048576.0,
                40, qPrintable(bigName));
    for (const QString &file : {big, many, large}) {
        if (!runs("save"))
            break;
        double ours = -1;
        long pages = 0;
        // The engine's writing where the program runs it (a worker), then on
        // the main thread as it ran before.
        for (const bool onMain : {false, true}) {
            Open open(file);
            if (onMain)
                GXPDFSetEngineWorkRunner({});
            const QString out = dir.filePath(QStringLiteral("saved.pdf"));
            pages = open.document->pageCount();
            // Edited, as a document is when saved: one page turned.
            open.document->pageManager()->rotatePagesDegreesProgress({open.document->pageAtIndex(0)}, 90, nullptr);
            const Measured saved = measure([&] {
                open.document->saveToURLOfTypeForSaveOperation(QUrl::fromLocalFile(out), QString(),
                                                               MVDocument::SaveAsOperation);
            });
            const QByteArray label = QStringLiteral("Save As of %1 pages (%2 MB)%3")
                                         .arg(pages)
                                         .arg(QFile(file).size() / 1048576.0, 0, 'f', 1)
                                         .arg(onMain ? QStringLiteral(", engine on the main thread")
                                                     : QStringLiteral(", engine on a worker"))
                                         .toUtf8();
            report(label.constData(), saved);
            if (!onMain)
                ours = saved.seconds;
        }
        const double mutool = mutoolClean(file, dir.filePath(QStringLiteral("clean.pdf")));
        std::printf("%-58s %8.3f s\n", "  mutool clean of the same file", mutool);
        std::printf("ratio Save As of %ld pages: %.2f\n", pages, mutool > 0 ? ours / mutool : -1.0);
    }

    if (runs("find")) {
        Open open(many);
        MVPageViewController *pages = open.controller->pageViewController();
        MVFinder *bar = pages->finder();
        const Measured counted = measure(
            [&] {
                pages->showFinder();
                bar->searchTextField()->setText(QStringLiteral("the"));
                QTest::keyClick(bar->searchTextField(), Qt::Key_Return);
            },
            [&] { return !bar->isSearching(); });
        report("find bar: count of \"the\" across 10,000 pages", counted);

        MVSearchViewController *panel = open.controller->searchViewController();
        const Measured searched = measure(
            [&] {
                if (!open.controller->isSearchPanelShown())
                    open.controller->performAction("click_ShowHide_Search_MenuItem:", nullptr);
                panel->searchFeild()->setText(QStringLiteral("trace"));
                QTest::keyClick(panel->searchFeild(), Qt::Key_Return);
            },
            [&] { return !panel->isSearching(); });
        report("search panel: \"trace\" across 10,000 pages", searched);
    }

    if (runs("pages")) {
        Open open(big);
        MVThumbnailViewController *thumbnails = open.controller->thumbnailViewController();
        const long count = open.document->pageCount();
        QList<qint64> half;
        for (qint64 i = 0; i < count; i += 2)
            half << i;
        QList<qint64> tail;
        for (qint64 i = count / 2; i < count / 2 + 300; ++i)
            tail << i;
        const Measured moved = measure([&] { thumbnails->dragDidEndSelectedIndexPosition(nullptr, tail, 0); });
        report("thumbnails: move 300 pages to the front", moved);
        const Measured deleted = measure([&] { thumbnails->deleteDidEndSelectedIndex(nullptr, half); });
        const QByteArray label = QStringLiteral("thumbnails: delete %1 of %2 pages").arg(half.size()).arg(count).toUtf8();
        report(label.constData(), deleted);
    }
    return 0;
}
