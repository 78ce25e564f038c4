// Memory over a day of opening and closing files: in one process, with the
// program's own document controller and window on the offscreen platform,
// rounds of opening the largest corpus files as a file hand-over does
// (each shown, its visible pages drawn), then closing every tab the way
// Ctrl+W does. The resident size is printed at the start, with all of them
// open and after each close-all; the anchor is the start.
//
//   soak_bench [rounds] [files]        (defaults: 5 rounds of the 40 largest)
//
// For a heap profiler (heaptrack): SOAK_END_AT_START=1 ends the process
// before the first round and SOAK_END_AFTER_ROUNDS=1 right after the last
// close-all, so that what the profile calls left over is what was held
// then; a difference of two profiles is what the rounds left. Beside it:
// SOAK_MALLOC_INFO=<prefix> writes the C library's heap statistics after
// each close-all, SOAK_LARGE_MAPPINGS=1 lists the anonymous mappings with
// 4 MB or more resident.

#include "BenchSupport.h"

#include "DocumentView/MVDocumentViewController.h"
#include "DocumentView/PageList/MVPageListView.h"
#include "DocumentView/PageList/MVPageRenderQueue.h"
#include "DocumentView/PageList/MVPageView.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "Shell/Documents/MVDocumentWindowController.h"
#include "Shell/Documents/MVMemoryPolicy.h"
#include "Shell/MVStatusCenter.h"

#include "annotation/GXPDFAnnotTextLayout.h"
#include "defaults/UserDefaults.h"
#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"

#include <vellum/Memory.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include <malloc.h>
#include <unistd.h>

namespace {

// The process's resident size in bytes (VmRSS), -1 when unknown.
long long residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// Bytes the C library's heap has handed out and not had back: what objects
// still hold, against the resident size, which also counts free memory the
// heap keeps.
long long heapInUseBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
}

double megabytes(long long bytes) { return double(bytes) / (1024.0 * 1024.0); }

// Where the resident size lies: mapped files (code, fonts, caches), the heaps
// (the main one and the threads' arenas, used and free), thread stacks and
// other anonymous mappings; and how many heaps there are.
QByteArray residentBreakdown()
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return {};
    long long fileKb = 0, anonKb = 0, heapKb = 0, stackKb = 0;
    int anonLarge = 0;
    QByteArray kind, range;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() >= 5 && parts[0].contains('-') && !parts[0].endsWith(':')) {
            const QByteArray name = parts.size() >= 6 ? parts[5] : QByteArray();
            range = parts[0];
            kind = name == "[heap]" ? "heap" : name.startsWith("[stack") ? "stack" : name.startsWith('/') ? "file" : "anon";
        } else if (line.startsWith("Rss:")) {
            const long long kb = parts.value(1).toLongLong();
            if (kind == "heap")
                heapKb += kb;
            else if (kind == "stack")
                stackKb += kb;
            else if (kind == "file")
                fileKb += kb;
            else {
                anonKb += kb;
                anonLarge += kb >= 1024;
                if (kb >= 4096 && qEnvironmentVariableIsSet("SOAK_LARGE_MAPPINGS"))
                    std::printf("    anonymous mapping %s: %lld kB resident\n", range.constData(), kb);
            }
        }
    }
    int heaps = 0;
    char *text = nullptr;
    size_t length = 0;
    if (FILE *out = open_memstream(&text, &length)) {
        malloc_info(0, out);
        std::fclose(out);
        heaps = int(QByteArray(text, qsizetype(length)).count("<heap nr="));
        std::free(text);
    }
    const struct mallinfo2 info = mallinfo2();
    return QStringLiteral("files %1 MB, main heap %2 MB, other anonymous %3 MB (%4 of 1 MB or more), stack %5 MB; "
                          "heap free %6 MB in %7 heaps")
        .arg(double(fileKb) / 1024, 0, 'f', 1)
        .arg(double(heapKb) / 1024, 0, 'f', 1)
        .arg(double(anonKb) / 1024, 0, 'f', 1)
        .arg(anonLarge)
        .arg(double(stackKb) / 1024, 0, 'f', 1)
        .arg(megabytes(static_cast<long long>(info.fordblks)), 0, 'f', 1)
        .arg(heaps)
        .toUtf8();
}

// The largest files of the corpus, largest first (ties by name, so that
// every run opens the same ones).
QStringList largestCorpusFiles(int count)
{
    QDir dir(QStringLiteral(QW_SHARED_DIR "/corpus/pdf"));
    QFileInfoList files = dir.entryInfoList({QStringLiteral("*.pdf")}, QDir::Files);
    std::sort(files.begin(), files.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.size() != b.size() ? a.size() > b.size() : a.fileName() < b.fileName();
    });
    QStringList paths;
    for (const QFileInfo &file : files.mid(0, count))
        paths << file.absoluteFilePath();
    return paths;
}

// A document is shown once its visible pages hold their images (or it
// shows no pages: a file that did not open).
bool isShown(MVDocument *document)
{
    MVDocumentViewController *view = document->documentViewController();
    if (!view || !view->pageViewController())
        return true;
    MVPageViewController *pages = view->pageViewController();
    MVPageRenderQueue *queue = pages->renderQueue();
    if (!queue)
        return true;
    if (queue->pendingCount() || queue->runningCount())
        return false;
    for (MVPageView *page : pages->pageListView()->visiblePageViews())
        if (queue->hasJob(page) || page->pageImage().isNull())
            return false;
    return true;
}

// What the program does with a file handed over: open it through the
// controller and bring its tab forward.
void openHandedFile(MVDocumentWindowController *window, const QString &path)
{
    const auto document =
        MVDocumentController::share()->openDocumentWithContentsOfURLDisplay(QUrl::fromLocalFile(path), true);
    if (!document)
        return;
    const int index = window->indexOfDocument(document.get());
    if (index < 0)
        return;
    window->selectTabAtIndex(index);
    if (!QTest::qWaitFor([&] { return isShown(document.get()); }, 30000))
        std::printf("not shown within 30 s: %s\n", qPrintable(path));
}

// Ctrl+W on the selected tab until only the Home tab is left.
void closeEveryTab(MVDocumentWindowController *window)
{
    while (!MVDocumentController::share()->documents().isEmpty()) {
        const int before = window->tabCount();
        int last = before - 1;
        while (last >= 0 && !window->documentAtTab(last))
            --last;
        if (last < 0)
            break;
        window->selectTabAtIndex(last);
        window->closeDocumentView();
        QCoreApplication::processEvents();
        if (window->tabCount() == before)
            break;
    }
}

// Whatever the closing left for later turns (deferred deletes, queued
// releases) has run.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(100);
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // As the program starts.
    MVMemoryPolicy::configureHeap();
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 40;
    const QStringList files = largestCorpusFiles(count);
    if (files.isEmpty()) {
        std::printf("no corpus\n");
        return 0;
    }
    QTemporaryDir dir;
    cocoa::UserDefaults::standardUserDefaults().setSettingsPath(dir.filePath(QStringLiteral("settings.ini")));
    // A file that does not open says so in a message box: answered at once.
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    answerer.start(50);
    // The program loads the font list at launch.
    QThreadPool::globalInstance()->start([] { GXPDFAnnotTextLayout::prepareFonts(); });
    QThreadPool::globalInstance()->waitForDone();

    MVDocumentWindowController *window = MVDocumentWindowController::documentWindowController();
    window->window()->resize(1400, 900);
    window->showWindow();
    if (!QTest::qWaitForWindowExposed(window->window()))
        return 1;
    settle();

    const long long start = residentBytes();
    std::printf("%d rounds of %lld files\n", rounds, static_cast<long long>(files.size()));
    std::printf("start                 %8.1f MB   heap in use %.1f MB\n", megabytes(start),
                megabytes(heapInUseBytes()));
    std::printf("                      %s\n", residentBreakdown().constData());
    QList<long long> opened, closed;
    if (qEnvironmentVariableIsSet("SOAK_END_AT_START")) {
        std::fflush(stdout);
        QThread::msleep(500);
        ::_exit(0);
    }
    for (int round = 1; round <= rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (const QString &path : files)
            openHandedFile(window, path);
        settle();
        opened << residentBytes();
        const double openSeconds = double(timer.elapsed()) / 1000.0;
        const int shown = int(MVDocumentController::share()->documents().size());
        closeEveryTab(window);
        settle();
        // A user's pause after the last close: what the program gives back
        // once no document is open has gone back.
        QTest::qWait(2500);
        closed << residentBytes();
        std::printf("round %d  all open    %8.1f MB   (%d documents, %.1f s)\n", round, megabytes(opened.last()),
                    shown, openSeconds);
        std::printf("round %d  all closed  %8.1f MB   heap in use %.1f MB; left: %ld documents, %ld pages, %lld engine documents, "
                    "%lld render copies, %ld page views\n",
                    round, megabytes(closed.last()), megabytes(heapInUseBytes()), GXPDFDocument::liveCount(), GXPDFPage::liveCount(),
                    static_cast<long long>(nsVellum::GetPdfLiveDocumentCount()),
                    static_cast<long long>(nsVellum::GetPdfLiveRenderCopyCount()), MVPageView::liveCount());
        std::printf("                      %s\n", residentBreakdown().constData());
        if (const QByteArray to = qgetenv("SOAK_MALLOC_INFO"); !to.isEmpty())
            if (FILE *out = std::fopen((to + QByteArray::number(round) + ".xml").constData(), "w")) {
                malloc_info(0, out);
                std::fclose(out);
            }
    }
    const double closedRatio = double(closed.last()) / double(start);
    const double worstClosed = double(*std::max_element(closed.begin(), closed.end())) / double(start);
    const double growth = rounds >= 5 ? double(closed[4]) / double(closed[1]) : double(closed.last()) / double(closed.first());
    const double openRatio = double(*std::max_element(opened.begin(), opened.end())) / double(opened.first());
    std::printf("ratio closed/start %.3f (worst round %.3f, goal <= 1.25)\n", closedRatio, worstClosed);
    std::printf("ratio closed round %d/round %d %.3f (goal <= 1.05)\n", rounds >= 5 ? 5 : rounds, rounds >= 5 ? 2 : 1,
                growth);
    std::printf("ratio open worst/first %.3f (goal <= 1.2)\n", openRatio);
    // Under a heap profiler: what is still held after the last close-all
    // is what the profile calls left over.
    if (qEnvironmentVariableIsSet("SOAK_END_AFTER_ROUNDS")) {
        std::fflush(stdout);
        QThread::msleep(500);
        ::_exit(0);
    }
    MVDocumentController::destroyShared();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    MVStatusCenter::share()->clear();
    return 0;
}
