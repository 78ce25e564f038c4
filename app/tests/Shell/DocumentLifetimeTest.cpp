// What a closed document leaves behind: nothing. Documents are opened
// through the document controller as a file hand-over opens them, shown,
// and closed by each road a user has; then the live counts of the model's
// documents and pages, the engine's documents and render copies and the
// page views are back where they started, as are the observers of the
// notification centre and the status bus.

#include "../ProgramTestSupport.h"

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

#include "defaults/UserDefaults.h"
#include "document/GXPDFDocument.h"
#include "notifications/NotificationCenter.h"
#include "page/GXPDFPage.h"
#include "values/strings/GXPDFStream.h"

#include "testsupport/PdfBuilder.h"
#include "testsupport/TestSupport.h"

#include <vellum/Memory.h>

#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QPixmap>
#include <QPixmapCache>
#include <QPointer>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace document_lifetime_tests {

using namespace qwapptest;

namespace {

struct Live {
    long documents = 0, pages = 0, pageViews = 0;
    long long engineDocuments = 0, renderCopies = 0;
    size_t observers = 0;
    qsizetype statusObservers = 0;

    static Live now()
    {
        Live l;
        l.documents = GXPDFDocument::liveCount();
        l.pages = GXPDFPage::liveCount();
        l.pageViews = MVPageView::liveCount();
        l.engineDocuments = nsVellum::GetPdfLiveDocumentCount();
        l.renderCopies = nsVellum::GetPdfLiveRenderCopyCount();
        l.observers = cocoa::NotificationCenter::defaultCenter().observerCount();
        l.statusObservers = MVStatusCenter::share()->observers().size();
        return l;
    }
    bool operator==(const Live &) const = default;
};

void PrintTo(const Live &l, std::ostream *os)
{
    *os << "{documents " << l.documents << ", pages " << l.pages << ", page views " << l.pageViews
        << ", engine documents " << l.engineDocuments << ", render copies " << l.renderCopies << ", observers "
        << l.observers << ", status observers " << l.statusObservers << "}";
}

// A page with text, annotations of several kinds and a link, and an outline:
// the annotation views, the bookmarks panel and the text layer all see it.
QByteArray annotatedPdf()
{
    const QByteArray content = "BT /F1 18 Tf 40 300 Td (Kept nothing behind) Tj ET";
    return qwtest::pdfFromObjects(
        {"<< /Type /Catalog /Pages 2 0 R /Outlines 9 0 R >>",
         "<< /Type /Pages /Kids [3 0 R 11 0 R] /Count 2 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] /Resources << /Font << /F1 4 0 R >> >> "
         "/Contents 5 0 R /Annots [6 0 R 7 0 R 8 0 R] >>",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
         "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
         "<< /Type /Annot /Subtype /Text /Rect [20 20 40 40] /Contents (note) /C [1 1 0] >>",
         "<< /Type /Annot /Subtype /Square /Rect [100 100 200 160] /C [1 0 0] /Border [0 0 2] >>",
         "<< /Type /Annot /Subtype /Link /Rect [40 290 200 320] /A << /S /URI /URI (https://example.org/) >> >>",
         "<< /Type /Outlines /First 10 0 R /Last 10 0 R /Count 1 >>",
         "<< /Title (Start) /Parent 9 0 R /Dest [3 0 R /XYZ 0 400 0] >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] >>"},
        "%PDF-1.4\n");
}

class DocumentLifetimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        cocoa::UserDefaults::standardUserDefaults().setSettingsPath(m_dir.filePath(QStringLiteral("settings.ini")));
        MVStatusCenter::share()->clear();
        m_window = MVDocumentWindowController::documentWindowController();
        m_window->window()->resize(1000, 800);
        m_window->showWindow();
        m_window->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window->window()));
        settle();
    }
    void TearDown() override
    {
        MVDocumentController::destroyShared();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MVStatusCenter::share()->clear();
    }

    // Five documents of our own: pages of several sizes and counts, and one
    // with annotations, a link and an outline.
    QStringList madeFiles()
    {
        const QList<std::pair<QString, QByteArray>> files = {
            {QStringLiteral("one.pdf"), plainPdf(1)},
            {QStringLiteral("annotated.pdf"), annotatedPdf()},
            {QStringLiteral("thirty.pdf"), plainPdf(30, "[0 0 595 842]")},
            {QStringLiteral("wide.pdf"), plainPdf(3, "[0 0 842 595]")},
            {QStringLiteral("second-annotated.pdf"), annotatedPdf()},
        };
        QStringList paths;
        for (const auto &[name, bytes] : files) {
            const QString path = m_dir.filePath(name);
            EXPECT_TRUE(writeFile(path, bytes));
            paths << path;
        }
        return paths;
    }

    // As the program opens a file handed over: through the controller, its
    // tab brought forward, shown until its visible pages are drawn.
    void openAndShow(const QStringList &paths)
    {
        for (const QString &path : paths) {
            const auto document = MVDocumentController::share()->openDocumentWithContentsOfURLDisplay(
                QUrl::fromLocalFile(path), true);
            ASSERT_TRUE(document) << path.toStdString();
            const int index = m_window->indexOfDocument(document.get());
            ASSERT_GE(index, 0) << path.toStdString();
            m_window->selectTabAtIndex(index);
            EXPECT_TRUE(QTest::qWaitFor([&] { return isShown(document.get()); }, 20000)) << path.toStdString();
        }
    }

    static bool isShown(MVDocument *document)
    {
        MVDocumentViewController *view = document->documentViewController();
        MVPageViewController *pages = view ? view->pageViewController() : nullptr;
        if (!pages || !pages->renderQueue())
            return false;
        const QList<MVPageView *> visible = pages->pageListView()->visiblePageViews();
        return !visible.isEmpty() && std::all_of(visible.begin(), visible.end(), [](MVPageView *page) {
            return !page->pageImage().isNull();
        });
    }

    // Whatever a close leaves to later turns has run.
    static void settle()
    {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QTest::qWait(50);
        }
    }

    QTemporaryDir m_dir;
    MVDocumentWindowController *m_window = nullptr;
};

enum class Road { CtrlW, TabCloseButton, CloseWindow };

struct RoadCase {
    const char *name;
    Road road;
};

void closeAll(MVDocumentWindowController *window, Road road)
{
    QPointer<QWidget> shown = window->window();
    switch (road) {
    case Road::CtrlW:
        // What the menu's Close (Ctrl+W) runs on the selected tab, one tab after another.
        for (int guard = 0; guard < 20 && !MVDocumentController::share()->documents().isEmpty(); ++guard) {
            int last = window->tabCount() - 1;
            while (last >= 0 && !window->documentAtTab(last))
                --last;
            ASSERT_GE(last, 0);
            window->selectTabAtIndex(last);
            window->closeDocumentView();
        }
        break;
    case Road::TabCloseButton:
        for (int guard = 0; guard < 20 && !MVDocumentController::share()->documents().isEmpty(); ++guard) {
            int first = 0;
            while (first < window->tabCount() && !window->documentAtTab(first))
                ++first;
            ASSERT_LT(first, window->tabCount());
            emit window->tabBarView()->tabCloseRequested(first);
        }
        break;
    case Road::CloseWindow:
        ASSERT_TRUE(shown->close());
        break;
    }
}

class DocumentLifetimeRoadTest : public DocumentLifetimeTest, public ::testing::WithParamInterface<RoadCase> {};

TEST_P(DocumentLifetimeRoadTest, ClosingEveryDocumentLeavesNothingAlive)
{
    const Live before = Live::now();
    openAndShow(madeFiles());
    ASSERT_FALSE(HasFailure());
    const Live open = Live::now();
    // The counts count: five documents, their pages and page views are there.
    EXPECT_EQ(open.documents - before.documents, 5);
    EXPECT_EQ(open.engineDocuments - before.engineDocuments, 5);
    EXPECT_GE(open.pages - before.pages, 5);
    EXPECT_GE(open.pageViews - before.pageViews, 5);

    closeAll(m_window, GetParam().road);
    EXPECT_TRUE(MVDocumentController::share()->documents().isEmpty());
    // Render threads let their copies go as they end.
    (void)QTest::qWaitFor([&] { return Live::now().renderCopies == before.renderCopies; }, 5000);
    settle();
    Live after = Live::now();
    if (GetParam().road == Road::CloseWindow) {
        // The window itself went, with its observers.
        EXPECT_TRUE(MVDocumentController::share()->allDocumentWindowControllers().isEmpty());
        after.observers = before.observers;
        after.statusObservers = before.statusObservers;
    }
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Roads, DocumentLifetimeRoadTest,
                         ::testing::Values(RoadCase{"CtrlW", Road::CtrlW},
                                           RoadCase{"TabCloseButton", Road::TabCloseButton},
                                           RoadCase{"CloseWindow", Road::CloseWindow}),
                         [](const ::testing::TestParamInfo<RoadCase> &info) { return std::string(info.param.name); });

// The caches that outlive documents have their bound, and the last close
// empties them: the pixmap cache and the spare page images; one more
// document open keeps them.
TEST_F(DocumentLifetimeTest, LastCloseEmptiesTheCachesDocumentsShare)
{
    EXPECT_EQ(QPixmapCache::cacheLimit(), MVMemoryPolicy::kPixmapCacheBytes >> 10);
    const QStringList files = madeFiles();
    const auto cached = [] {
        QPixmap found;
        return QPixmapCache::find(QStringLiteral("lifetime-probe"), &found);
    };
    QPixmap probe(16, 16);
    probe.fill(Qt::red);
    openAndShow(files.mid(0, 2));
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(QPixmapCache::insert(QStringLiteral("lifetime-probe"), probe));
    // Ctrl+W on one tab of two: the other still uses what is cached.
    m_window->selectTabAtIndex(m_window->indexOfDocument(MVDocumentController::share()->documents().last().get()));
    m_window->closeDocumentView();
    QTest::qWait(3 * 200 + 100);
    EXPECT_TRUE(cached());

    closeAll(m_window, Road::CtrlW);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !cached(); }, 5000));
    EXPECT_EQ(MVPageRenderQueue::imagePoolState().spares, 0);
}

// Real files of many producers, opened and closed twice over: the second
// round leaves no more than the first.
TEST_F(DocumentLifetimeTest, CorpusFilesLeaveNothingAliveRoundAfterRound)
{
    QDir corpus(qwtest::sharedDir() + QStringLiteral("/corpus/pdf"));
    QFileInfoList files = corpus.entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Size);
    if (files.isEmpty())
        GTEST_SKIP() << "no corpus";
    QStringList paths;
    // The largest that open with pages.
    for (const QFileInfo &file : files) {
        if (paths.size() == 5)
            break;
        auto probe = GXPDFDocument::newDocument();
        if (probe && probe->openPassword(GXPDFStream::pdfObjectMode(file.absoluteFilePath(), 0), QString())
                         == GXPDFDocument::Opened
            && probe->pageCount() > 0)
            paths << file.absoluteFilePath();
    }
    ASSERT_EQ(paths.size(), 5);
    // A probe's render copy opened ahead goes as its thread ends.
    (void)QTest::qWaitFor([] { return nsVellum::GetPdfLiveRenderCopyCount() == 0; }, 5000);
    const Live before = Live::now();
    for (int round = 0; round < 2; ++round) {
        openAndShow(paths);
        ASSERT_FALSE(HasFailure());
        EXPECT_EQ(Live::now().documents - before.documents, 5);
        closeAll(m_window, Road::CtrlW);
        (void)QTest::qWaitFor([&] { return Live::now().renderCopies == before.renderCopies; }, 5000);
        settle();
        EXPECT_EQ(Live::now(), before) << "round " << round + 1;
    }
}

} // namespace
} // namespace document_lifetime_tests
