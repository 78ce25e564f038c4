// The document window as a desktop shows it: tabs that keep readable names
// however many documents are open, the unsaved-changes mark in the title,
// and a fitting zoom that keeps fitting when the panes around the pages
// open and close.

#include "ProgramTestSupport.h"

#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "DocumentView/MVDocumentViewController.h"
#include "DocumentView/Panels/MVLeftSideBarController.h"
#include "DocumentView/PageList/MVPageListView.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "Shell/Documents/MVDocumentTabBar.h"
#include "Shell/Documents/MVDocumentWindowController.h"
#include "Shell/MVStatusCenter.h"
#include "defaults/UserDefaults.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QScrollBar>
#include <QSplitter>
#include <QTemporaryDir>
#include <QWindow>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace document_window_desktop_tests {

using namespace qwapptest;

namespace {

class DocumentWindowDesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        cocoa::UserDefaults::standardUserDefaults().setSettingsPath(m_dir.filePath(QStringLiteral("settings.ini")));
        MVDocumentViewController::setAnimationDuration(0);
        MVStatusCenter::share()->clear();
        QDir().mkpath(m_dir.filePath(QStringLiteral("docs")));
    }
    void TearDown() override
    {
        MVDocumentController::destroyShared();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MVStatusCenter::share()->clear();
    }
    static std::shared_ptr<MVDocument> open(const QString &p)
    {
        return MVDocumentController::share()->openAndShowPDFFile(QUrl::fromLocalFile(p));
    }
    // What the desktop shows as the title (the mark in place of "[*]").
    static QString shownTitle(MVDocumentWindowController *w) { return w->window()->windowHandle()->title(); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(DocumentWindowDesktopTest, FortyTabsKeepEnoughOfTheirNamesAndShowTheirPathsCorpus)
{
    QFile manifest(qwtest::sharedDir() + QStringLiteral("/corpus/manifest.json"));
    if (!manifest.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no corpus";
    // The smallest files that open without a word (no damage, no password):
    // the tabs are the point, not the pages.
    QList<QPair<qint64, QString>> sized;
    for (const QJsonValue &entry : QJsonDocument::fromJson(manifest.readAll()).array()) {
        const QJsonObject o = entry.toObject();
        if (o.value(QStringLiteral("rc")).toInt(-1) == 0 && !o.value(QStringLiteral("enc")).toBool()
            && o.value(QStringLiteral("pages")).toInt() > 0)
            sized.append({o.value(QStringLiteral("size")).toInteger(),
                          qwtest::corpusPath(QStringLiteral("pdf/") + o.value(QStringLiteral("name")).toString())});
    }
    std::sort(sized.begin(), sized.end());
    QStringList files;
    for (const auto &entry : sized)
        if (files.size() < 40 && QFileInfo::exists(entry.second))
            files << entry.second;
    ASSERT_EQ(files.size(), 40);
    auto *window = MVDocumentWindowController::documentWindowController();
    window->window()->resize(1200, 800);
    window->showWindow();
    QStringList opened;
    for (const QString &file : files)
        if (open(file))
            opened << QFileInfo(file).absoluteFilePath();
    ASSERT_GE(opened.size(), 36) << "most of the smallest corpus files open";
    QCoreApplication::processEvents();
    auto *tabs = qobject_cast<MVDocumentTabBar *>(window->tabBarView());
    ASSERT_TRUE(tabs);
    // The row scrolls: it is far narrower than the tabs side by side.
    EXPECT_LT(tabs->width(), 40 * 120);
    int checked = 0;
    for (int i = 0; i < tabs->count(); ++i) {
        const QString path = tabs->tabToolTip(i);
        if (path.isEmpty())
            continue; // the Home tab
        ++checked;
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(opened.contains(path));
        const QString name = QFileInfo(path).fileName();
        const QString shown = tabs->shownTabText(i);
        // Its start and its end, cut in the middle only.
        const qsizetype cut = shown.indexOf(QChar(0x2026));
        const QString head = cut < 0 ? shown : shown.left(cut), tail = cut < 0 ? QString() : shown.mid(cut + 1);
        EXPECT_TRUE(name.startsWith(head)) << shown.toStdString();
        EXPECT_TRUE(name.endsWith(tail)) << shown.toStdString();
        EXPECT_GE(head.size() + tail.size(), std::min<qsizetype>(16, name.size())) << shown.toStdString();
    }
    EXPECT_EQ(checked, opened.size());
}

TEST_F(DocumentWindowDesktopTest, AFitKeepsFittingAsPanesOpenATypedZoomStaysAndTheTitleMarksUnsavedChangesCorpus)
{
    const QString corpus = qwtest::corpusPath(QStringLiteral("pdf/pdfjs-tracemonkey.pdf"));
    if (!QFileInfo::exists(corpus))
        GTEST_SKIP() << "no corpus";
    const QString file = m_dir.filePath(QStringLiteral("docs/tracemonkey.pdf"));
    ASSERT_TRUE(QFile::copy(corpus, file));
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Opening fits the width.
    cocoa::UserDefaults::standardUserDefaults().setIntegerForKey(2, QStringLiteral("defaultZoom"));
    auto *window = MVDocumentWindowController::documentWindowController();
    window->window()->resize(1300, 900);
    window->showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->window()));
    const auto document = open(file);
    ASSERT_TRUE(document);
    MVDocumentViewController *controller = document->documentViewController();
    ASSERT_TRUE(controller);
    MVPageListView *list = controller->pageViewController()->pageListView();
    QTest::qWait(100);

    // The page fits the page area: no horizontal scroll bar.
    const auto fits = [&] {
        const double page = list->pageSizeAtIndex(0).width();
        return !list->horizontalScrollBar()->isVisible() && page <= list->viewport()->width()
               && page >= list->viewport()->width() - 60;
    };
    // Once the window's layout has settled.
    EXPECT_TRUE(QTest::qWaitFor(fits, 3000)) << list->pageSizeAtIndex(0).width() << " in " << list->viewport()->width();
    const double opening = document->scale();
    QSplitter *split = controller->splitView();
    const struct {
        const char *name;
        std::function<void()> act;
    } steps[] = {
        {"inspector opened", [&] { controller->leftSideBarController()->selectType(3); }},
        {"tool box shown or hidden", [&] { controller->showOrHideToolView(); }},
        {"tool box the other way", [&] { controller->showOrHideToolView(); }},
        {"window narrower", [&] { window->window()->resize(1100, 900); }},
    };
    double last = opening;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        const QList<int> before = split->sizes();
        step.act();
        EXPECT_TRUE(QTest::qWaitFor(fits, 3000)) << list->pageSizeAtIndex(0).width() << " in " << list->viewport()->width();
        if (split->sizes()[1] != before[1]) {
            EXPECT_NE(document->scale(), last);
        }
        last = document->scale();
    }

    // A zoom typed in stays as typed whatever the panes do.
    document->setScale(1.5);
    QTest::qWait(20);
    controller->showOrHideToolView();
    QTest::qWait(100);
    controller->leftSideBarController()->selectType(0);
    QTest::qWait(100);
    EXPECT_DOUBLE_EQ(document->scale(), 1.5);
    EXPECT_TRUE(list->horizontalScrollBar()->isVisible());

    // One annotation: the title has the mark; saved, it is gone.
    const QString clean = shownTitle(window);
    EXPECT_FALSE(clean.contains(QLatin1Char('*'))) << clean.toStdString();
    EXPECT_TRUE(clean.startsWith(QStringLiteral("tracemonkey.pdf"))) << clean.toStdString();
    auto page = document->pageManager()->pageAtIndex(0);
    ASSERT_TRUE(page);
    auto annots = page->pdfPageAnnots();
    auto square = annots->createAnnot(GXPDFPageAnnotKindSquare);
    ASSERT_TRUE(square);
    square->setRect(QRectF(100, 100, 120, 80));
    ASSERT_TRUE(annots->addAnnot(square));
    QTest::qWait(50);
    ASSERT_TRUE(document->isDocumentEdited());
    EXPECT_TRUE(shownTitle(window).startsWith(QStringLiteral("tracemonkey.pdf*"))) << shownTitle(window).toStdString();
    EXPECT_TRUE(window->window()->isWindowModified());
    EXPECT_TRUE(controller->saveDocument());
    QTest::qWait(50);
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_EQ(shownTitle(window), clean);
}

} // namespace document_window_desktop_tests
