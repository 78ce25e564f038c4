#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "progress/GXPDFProgress.h"
#include "values/strings/GXPDFStream.h"
#include "ModelDocFixtures.h"
#include "undo/UndoManager.h"

#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace page_manager_tests {

using namespace modeldoc;

namespace {

// What the page manager told its delegates.
struct ManagerLog : GXPDFPageManagerDelegate {
    QList<qint64> inserted;
    QList<GXPDFPage *> insertedPages;
    QList<qint64> removed;
    QList<qint64> groupRemoved;
    QList<GXPDFPage *> groupRemovedPages;
    void pdfPageManagerInsertPagesPositon(GXPDFPageManager *, Pages pages, qint64 position) override
    {
        inserted << position;
        for (const auto &p : pages)
            insertedPages << p.get();
    }
    void pdfPageManagerRemovePages(GXPDFPageManager *, QList<qint64> indexes) override { removed << indexes; }
    void pdfPageManagerRemovePagesPageIndexes(GXPDFPageManager *, Pages pages, QList<qint64> indexes) override
    {
        groupRemoved << indexes;
        for (const auto &p : pages)
            groupRemovedPages << p.get();
    }
    bool quiet() const { return inserted.isEmpty() && removed.isEmpty() && groupRemoved.isEmpty(); }
};

class PageManagerFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("three.pdf")), makeNumberedPdf(3)));
        ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("other.pdf")),
                              makePdf({PageSetup{QRectF(0, 0, 300, 400), QRectF(), 0, QStringLiteral("Foreign"), QByteArray()}})));
        doc = open(QStringLiteral("three.pdf"));
        other = open(QStringLiteral("other.pdf"));
        ASSERT_TRUE(doc && other);
        manager = doc->pageManager();
        um = doc->undoManager();
        um->setGroupsByEvent(false);
        manager->addDelegate(&log);
    }
    void TearDown() override
    {
        if (manager)
            manager->removeDelegate(&log);
    }
    std::shared_ptr<GXPDFDocument> open(const QString &name)
    {
        auto d = GXPDFDocument::newDocument();
        if (!d || d->openPassword(GXPDFStream::pdfObjectMode(dir.filePath(name), 0), QString()) != 1)
            return nullptr;
        return d;
    }
    template <class F>
    void step(F change)
    {
        um->beginUndoGrouping();
        change();
        um->endUndoGrouping();
    }
    QStringList savedTexts()
    {
        const QString out = dir.filePath(QStringLiteral("out.pdf"));
        if (!doc->saveToPathSecurityProgress(out, nullptr, nullptr))
            return {};
        return pageTexts(out, qpdfPageCount(out));
    }

    QTemporaryDir dir;
    std::shared_ptr<GXPDFDocument> doc, other;
    std::shared_ptr<GXPDFPageManager> manager;
    cocoa::UndoManager *um = nullptr;
    ManagerLog log;
};

} // namespace

TEST(PageManagerEmpty, CreateAtIndexIsUndoneAsAPageGroupDeletion)
{
    auto doc = GXPDFDocument::newDocument();
    ASSERT_TRUE(doc && doc->create());
    auto manager = doc->pageManager();
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->count(), 0);
    ManagerLog log;
    manager->addDelegate(&log);
    cocoa::UndoManager *um = doc->undoManager();
    um->setGroupsByEvent(false);

    um->beginUndoGrouping();
    auto page = manager->createPageAtIndex(0);
    um->endUndoGrouping();
    ASSERT_TRUE(page);
    EXPECT_EQ(manager->count(), 1);
    EXPECT_NEAR(page->mediaBox().width(), 595.35, 0.01);
    EXPECT_NEAR(page->mediaBox().height(), 841.95, 0.01);
    EXPECT_NEAR(page->cropBox().width(), 595.35, 0.01);
    EXPECT_EQ(log.inserted, QList<qint64>{0});
    EXPECT_EQ(log.insertedPages, QList<GXPDFPage *>{page.get()});

    um->undo();
    EXPECT_EQ(manager->count(), 0);
    EXPECT_TRUE(manager->pages().isEmpty());
    EXPECT_EQ(log.groupRemoved, QList<qint64>{0});
    EXPECT_EQ(log.groupRemovedPages, QList<GXPDFPage *>{page.get()});
    EXPECT_TRUE(um->canRedo());
    um->redo();
    EXPECT_EQ(manager->count(), 1);
    EXPECT_EQ(manager->pages().size(), 1);
    manager->removeDelegate(&log);
}

TEST_F(PageManagerFiles, SinglePageChangesTellDelegatesAndUndoAsOneStep)
{
    // A copy of another document's page, appended: the position is its index.
    std::shared_ptr<GXPDFPage> appended;
    step([&] { appended = manager->addPage(other->pageAtIndex(0)); });
    ASSERT_TRUE(appended);
    EXPECT_EQ(log.inserted, QList<qint64>{3});
    EXPECT_EQ(manager->indexOfPage(appended), 3);
    // Undo removes the copy; the page it was copied from stays in its document.
    um->undo();
    EXPECT_EQ(manager->count(), 3);
    EXPECT_EQ(other->pageCount(), 1);
    EXPECT_EQ(log.removed, QList<qint64>{3});

    // A new page at the end tells nobody; undo removes it.
    log = ManagerLog();
    step([&] { ASSERT_TRUE(manager->createPage()); });
    EXPECT_TRUE(log.inserted.isEmpty());
    EXPECT_EQ(manager->count(), 4);
    um->undo();
    EXPECT_EQ(manager->count(), 3);

    // Remove, then undo: one step, the page back at its old index.
    log = ManagerLog();
    const auto second = manager->pageAtIndex(1);
    step([&] { EXPECT_TRUE(manager->removePage(second)); });
    EXPECT_EQ(log.removed, QList<qint64>{1});
    EXPECT_EQ(manager->pages().size(), 2);
    EXPECT_EQ(um->undoCount(), 1);
    um->undo();
    EXPECT_EQ(log.inserted, QList<qint64>{1});
    EXPECT_EQ(manager->pages().size(), 3);
    EXPECT_EQ(savedTexts(), (QStringList{QStringLiteral("Page 1"), QStringLiteral("Page 2"), QStringLiteral("Page 3")}));
}

TEST_F(PageManagerFiles, RefusedChangesLeaveListUndoAndDelegatesAlone)
{
    const auto foreign = other->pageAtIndex(0);
    const auto listBefore = manager->pages();
    struct Case {
        const char *name;
        std::function<bool()> change; // true when the manager reported success
    };
    const Case cases[] = {
        {"remove a page of another document", [&] { return manager->removePage(foreign); }},
        {"remove nothing", [&] { return manager->removePage(nullptr); }},
        {"add nothing", [&] { return bool(manager->addPage(nullptr)); }},
        {"add a page without engine page", [&] { return bool(manager->addPage(std::make_shared<GXPDFPage>())); }},
        {"insert nothing", [&] { return bool(manager->insertPageIndex(nullptr, 0)); }},
        {"move a page of another document", [&] { return manager->movePageNewIndex(foreign, 0); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        step([&] { EXPECT_FALSE(c.change()); });
        EXPECT_EQ(manager->pages(), listBefore);
        EXPECT_EQ(manager->count(), 3);
        EXPECT_FALSE(um->canUndo());
        EXPECT_TRUE(log.quiet());
    }
    EXPECT_EQ(other->pageCount(), 1);
    EXPECT_FALSE(manager->pageAtIndex(3));
    EXPECT_FALSE(manager->pageAtIndex(-1));
    EXPECT_FALSE(doc->pageAtIndex(7));
}

TEST_F(PageManagerFiles, PageObjectsKeepTheirIdentity)
{
    const auto before = manager->pages();
    ASSERT_EQ(before.size(), 3);
    // Inserting in front shifts the same objects.
    step([&] { ASSERT_TRUE(manager->createPageAtIndex(0)); });
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(manager->pageAtIndex(i + 1), before[i]);
        EXPECT_EQ(before[i]->pageNum(), i + 2);
    }

    // An engine move changes the engine order only; a manager built afresh
    // over the engine pages finds the same pages, by engine identity, at
    // their new places.
    ASSERT_TRUE(manager->movePageNewIndex(before[0], 3));
    EXPECT_EQ(manager->indexOfPage(before[0]), 1);
    GXPDFPageManager fresh(manager->pdfPagesObject(), doc.get());
    EXPECT_EQ(fresh.indexOfPage(before[0]), 3);
    EXPECT_EQ(fresh.indexOfPage(before[1]), 1);
    EXPECT_TRUE(fresh.contains(before[2]));
    // Another document's page is never this document's, even where the
    // engine numbers it the same.
    EXPECT_FALSE(fresh.contains(other->pageAtIndex(0)));
    EXPECT_EQ(manager->indexOfPage(other->pageAtIndex(0)), -1);
    EXPECT_FALSE(pmIsBusy);

    // A page made and removed again belongs to no list and leaves no undo
    // step that would bring it back.
    const long count = doc->pageCount();
    um->removeAllActions();
    um->setGroupsByEvent(true);
    auto loose = GXPDFPage::pdfObject(doc.get());
    um->closeAutomaticGroup();
    ASSERT_TRUE(loose);
    EXPECT_EQ(loose->pageNum(), 0);
    EXPECT_FALSE(manager->contains(loose));
    EXPECT_EQ(doc->pageCount(), count);
    EXPECT_FALSE(um->canUndo());
}

TEST_F(PageManagerFiles, PageDelegatesAndBoxUndo)
{
    struct View : GXPDFPageDelegate, GXPDFPageViewDelegate {
        QWidget *widget = nullptr;
        int whole = 0;
        QList<QRectF> parts;
        QWidget *viewOfPage(GXPDFPage *) override { return widget; }
        void pdfPageUpdateDisplay(GXPDFPage *, std::nullptr_t) override { ++whole; }
        void pdfPageUpdatePart(GXPDFPage *, QRectF rect) override { parts << rect; }
    };
    QWidget a, b;
    View first, second;
    first.widget = &a;
    second.widget = &b;
    const auto page = manager->pageAtIndex(0);
    const auto last = manager->pageAtIndex(2);
    page->addDelegate(&first);
    page->addDelegate(&second);
    last->addDelegate(&first);
    EXPECT_EQ(page->pageView(), &b); // the last answer wins
    second.widget = nullptr;
    EXPECT_EQ(page->pageView(), nullptr);

    // The document's content kind redraws every page.
    doc->setRenderContentKind(1);
    EXPECT_EQ(first.whole, 2);
    EXPECT_EQ(second.whole, 1);
    page->updatePageDisplay(QRectF(1, 2, 3, 4));
    EXPECT_EQ(second.parts, QList<QRectF>{QRectF(1, 2, 3, 4)});

    // Art and bleed boxes undo; the trim box does not.
    const QRectF art = page->artBox();
    const QRectF bleed = page->bleedBox();
    step([&] {
        page->setArtBox(QRectF(10, 10, 100, 100));
        page->setBleedBox(QRectF(5, 5, 200, 200));
        page->setTrimBox(QRectF(20, 20, 50, 50));
    });
    EXPECT_EQ(page->artBox(), QRectF(10, 10, 100, 100));
    EXPECT_EQ(page->trimBox(), QRectF(20, 20, 50, 50));
    um->undo();
    EXPECT_EQ(page->artBox(), art);
    EXPECT_EQ(page->bleedBox(), bleed);
    EXPECT_EQ(page->trimBox(), QRectF(20, 20, 50, 50));

    // A rotation reaches the engine as given; the engine keeps it reduced.
    page->setRotate(450);
    EXPECT_EQ(page->rotate(), 90);
    EXPECT_EQ(page->showRect(), QRectF(0, 0, 792, 612));

    page->removeDelegate(&first);
    page->removeDelegate(&second);
    last->removeDelegate(&first);
}

// Page objects are made as pages are asked for; what is known of pages not
// made yet (their show rectangles, their places, the page delegates) is the
// same as once they are made, and the first change of the list makes them all.
TEST_F(PageManagerFiles, PagesAreMadeWhenFirstAskedFor)
{
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("shapes.pdf")),
                          makePdf({PageSetup{QRectF(0, 0, 612, 792), QRectF(), 0, QString(), QByteArray()},
                                   PageSetup{QRectF(10, 20, 300, 400), QRectF(30, 50, 100.4, 200.6), 90, QString(),
                                             QByteArray()},
                                   PageSetup{QRectF(-40, 0, 500, 300), QRectF(), 270, QString(), QByteArray()},
                                   PageSetup{QRectF(0, 0, 200, 100), QRectF(), 180, QString(), QByteArray()}})));
    auto shaped = open(QStringLiteral("shapes.pdf"));
    ASSERT_TRUE(shaped);
    auto pages = shaped->pageManager();
    for (const double scale : {1.0, 1.37}) {
        shaped->setScale(scale);
        const QList<QRectF> rects = pages->showRects();
        EXPECT_TRUE(pages->madePages().isEmpty());
        // A second document over the same file makes its pages to compare.
        auto made = open(QStringLiteral("shapes.pdf"));
        made->setScale(scale);
        ASSERT_EQ(rects.size(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(rects[i], made->pageAtIndex(i)->showRect()) << i << " at " << scale;
    }
    shaped->setScale(1.0);

    struct Delegate : GXPDFPageDelegate {};
    Delegate late;
    pages->addPageDelegate(&late);
    const auto second = pages->pageAtIndex(1);
    ASSERT_TRUE(second);
    EXPECT_EQ(pages->pageAtIndex(1), second);
    EXPECT_EQ(pages->madePages(), QList<std::shared_ptr<GXPDFPage>>{second});
    EXPECT_TRUE(second->delegateHasExist(&late));
    // A run of pages, made or not, reads as the same part of the whole list;
    // a run past either end is cut to the list.
    const QList<QRectF> all = pages->showRects();
    const struct {
        long first, count;
        qsizetype from, size;
    } runs[] = {{1, 2, 1, 2}, {2, 9, 2, 2}, {0, 4, 0, 4}, {-3, 2, 0, 0}, {-1, 3, 0, 2}, {4, 1, 4, 0}, {1, -1, 1, 0}};
    for (const auto &r : runs)
        EXPECT_EQ(pages->showRects(r.first, r.count), all.mid(r.from, r.size)) << r.first << " " << r.count;
    // Another object for the engine page of one not made finds its place.
    auto elsewhere = open(QStringLiteral("shapes.pdf"));
    GXPDFPageManager fresh(pages->pdfPagesObject(), shaped.get());
    EXPECT_EQ(fresh.indexOfPage(pages->pageAtIndex(3)), 3);
    EXPECT_TRUE(fresh.madePages().isEmpty());
    EXPECT_EQ(pages->indexOfPage(elsewhere->pageAtIndex(3)), -1);
    EXPECT_EQ(pages->madePages().size(), 2);

    // Moving one page makes every page first: the others keep their places.
    ASSERT_TRUE(pages->movePagesPosProgress({second}, 3, GXPDFProgress::create()));
    EXPECT_EQ(pages->madePages().size(), 4);
    EXPECT_EQ(pages->indexOfPage(second), 3);
    EXPECT_EQ(pages->pageAtIndex(1)->showRect().size(), QSizeF(500, 300).transposed());
    pages->removePageDelegate(&late);
    for (const auto &page : pages->pages())
        EXPECT_FALSE(page->delegateHasExist(&late));
}

} // namespace page_manager_tests
