// Deleting, replacing, extracting and splitting through the real sheets,
// and the commands the Tools panel and the thumbnails menu light up.

#include "PageToolsFixtures.h"

#include "PageTools/Pages/MVCustomPageRangeViewController.h"
#include "PageTools/Pages/MVDeletePagesWindowController.h"
#include "PageTools/Pages/MVExtractPagesWindowController.h"
#include "PageTools/Pages/MVReplacePagesWindowController.h"
#include "PageTools/Pages/MVSplitPagesWindowController.h"

#include "Controls/Skinned/MVTokenField.h"
#include "Controls/ToolBox/MVChildItemView.h"
#include "DocumentView/RightMenu/MVRightMenu.h"
#include "DocumentView/ToolBox/MVToolBox.h"
#include "DocumentView/ToolBox/MVToolsItemController.h"
#include "Shell/PathChooser/MVPathChooser.h"
#include "bookmark/GXPDFBookmarkItem.h"
#include "bookmark/GXPDFBookmarkManager.h"
#include "page/GXPDFPage.h"
#include "undo/UndoManager.h"

#include "controls/TextField.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>

namespace page_sheets_tests {

using namespace pagetoolstest;

// Enters each pair through the editor's own fields and Add button, as a user would. It serves the
// editors of the delete, replace, extract and split sheets. An empty list touches nothing, which
// is how the cases with an empty range are made.
void addRanges(MVCustomPageRangeViewController *editor, const QList<std::pair<int, int>> &ranges)
{
    for (const auto &[from, to] : ranges) {
        editor->fromNumTextField()->setText(QString::number(from));
        editor->toNumTextField()->setText(QString::number(to));
        editor->btnAdd()->click();
    }
}

// Builds the expected page texts: prefix "P" with 1 and 2 gives "P1", "P2". Tests with a second
// document label it with "N", so the texts tell which file a page came from and where it stood
// there.
QStringList labels(const QString &prefix, QList<int> numbers)
{
    QStringList texts;
    for (int n : numbers)
        texts << prefix + QString::number(n);
    return texts;
}

// Each case runs the delete sheet once and then reads the pages back from a saved copy. Choosing
// the whole document or nothing brings a refusal, while a choice that leaves at least one page
// brings the confirmation.
TEST(PageSheetsTest, DeleteKeepsAPageAndAsksFirst)
{
    const QString range = QStringLiteral("Page range is invalid or out of range, please enter the valid page range.");
    const QString all = QStringLiteral("You cannot delete all pages, one page at least must remain.");
    const QString sure = QStringLiteral("Are you sure you want to delete the page(s) from the document?");
    // The rows are radio ids: 0 is the current page, 1 the even pages, 3 the custom ranges. The
    // current page of a one-page document is the whole document, so it is refused just like 1-5 of
    // 5. The even pages of two are page 2, so P1 remains.
    const struct Case {
        const char *name;
        int pages;
        int row;
        QList<std::pair<int, int>> ranges;
        QList<int> answers; // the box answers in turn
        QStringList boxes;
        QStringList left;   // the pages after, empty when the sheet was cancelled
    } cases[] = {
        {"a one-page document", 1, 0, {}, {1000}, {all}, labels("P", {1})},
        {"1-5 of 5", 5, 3, {{1, 5}}, {1000}, {all}, labels("P", {1, 2, 3, 4, 5})},
        {"an empty range", 5, 3, {}, {1000}, {range}, labels("P", {1, 2, 3, 4, 5})},
        {"1-4 of 5 after the confirmation", 5, 3, {{1, 4}}, {1000}, {sure}, labels("P", {5})},
        {"Cancel in the confirmation keeps the sheet", 5, 3, {{1, 4}}, {1001}, {sure}, labels("P", {1, 2, 3, 4, 5})},
        {"even pages of two", 2, 1, {}, {1000}, {sure}, labels("P", {1})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SheetView view(labelledPdf(c.pages));
        ASSERT_TRUE(view.opened());
        // Pages go away only when the last box is the confirmation and it is answered with 1000.
        // For 1-4 of 5 that holds with 1000 but not with 1001, where the sheet comes back.
        const bool deletes = c.boxes.last() == sure && c.answers.last() == 1000;
        QStringList kept;
        Driver driver;
        driver.sheet<MVDeletePagesWindowController>([&](MVDeletePagesWindowController *s) {
            s->pageRangeTypeRadio()->button(c.row)->click();
            addRanges(s->customPageRangeViewController(), c.ranges);
            QTest::mouseClick(s->okButton(), Qt::LeftButton);
        });
        // The boxes are queued after the first sheet handler and before the second, in the order
        // in which they appear.
        for (int answer : c.answers)
            driver.box(answer);
        // After a refusal or a Cancel the sheet is still open, so a second handler has to close it
        // before the command can end.
        if (!deletes)
            driver.sheet<MVDeletePagesWindowController>([&](MVDeletePagesWindowController *s) {
                // Still open, its choice as it was.
                EXPECT_EQ(s->pageRangeTypeRadio()->checkedId(), c.row);
                for (int i = 0; i < s->customPageRangeViewController()->documentView()->objectValue().size(); ++i)
                    kept << s->customPageRangeViewController()->documentView()->displayStringAt(i);
                s->clickCancelButton();
            });
        view.controller->performAction("deletePages:", nullptr);
        EXPECT_TRUE(driver.done());
        EXPECT_EQ(driver.boxes.size(), c.boxes.size());
        // The loop stops at the shorter list: a missing box has already failed the size check
        // above and must not lead to an index past the end.
        for (qsizetype i = 0; i < c.boxes.size() && i < driver.boxes.size(); ++i)
            EXPECT_TRUE(driver.boxes[i].contains(c.boxes[i])) << driver.boxes[i].toStdString();
        // The ranges entered before the refusal must still be there as tokens, so the user can
        // correct them without typing them again.
        if (!deletes && !c.ranges.isEmpty()) {
            EXPECT_EQ(kept.size(), c.ranges.size());
        }
        // Compares what was written to disk, not just the pages in memory. For the cases that
        // delete nothing, the expected list holds every page.
        EXPECT_EQ(pageTexts(view.saveCopy(QStringLiteral("saved.pdf"))), c.left);
    }
}

// One sheet goes through two refusals before it succeeds: no file chosen, then the document's own
// file, then a real source. The old pages are 3, 4 and 8, the new ones are N1 and N2.
TEST(PageSheetsTest, ReplacePutsTheNewPagesWhereTheFirstOldOneWas)
{
    SheetView view(labelledPdf(10));
    ASSERT_TRUE(view.opened());
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("new.pdf"));
    writeFile(source, labelledPdf(5, "N"));
    Driver driver;
    driver.sheet<MVReplacePagesWindowController>([&](MVReplacePagesWindowController *s) {
              // The field starts with the path of the open document. OK with this text in place
              // still brings the message to choose a file.
              EXPECT_EQ(s->edtFilePath()->text(), view.path);
              // No file yet: the single space is no file.
              addRanges(s->customOriginalPageRangeViewController(), {{3, 4}, {8, 8}});
              QTest::mouseClick(s->okButton(), Qt::LeftButton);
          })
        .box()
        .sheet<MVReplacePagesWindowController>([&](MVReplacePagesWindowController *s) {
            // The document's own file is refused.
            s->pathChooser()->setPath(view.path);
            // The callback is called by hand, so the check for the document's own file runs
            // whether or not setPath reports the change itself.
            s->pathDidChangedByPathChooser(s->pathChooser());
        })
        .box()
        .sheet<MVReplacePagesWindowController>([&](MVReplacePagesWindowController *s) {
            s->openSelectDocument(QUrl::fromLocalFile(source));
            // The old ranges are not entered again: 3-4 and 8 stay in the sheet from the first
            // handler, through both boxes.
            addRanges(s->customReplacePageRangeViewController(), {{1, 2}});
            QTest::mouseClick(s->okButton(), Qt::LeftButton);
        })
        .box(1000);
    // Taken before the command, so that the undo can be compared with the page list itself and not
    // only with its length.
    const auto before = view.pages()->pages();
    view.controller->performAction("replacePages:", nullptr);
    EXPECT_TRUE(driver.done());
    // One undo step puts the old pages back as they were; redo replaces again.
    EXPECT_EQ(view.pages()->count(), 9);
    // Ten pages less three old ones plus two new ones make nine. A single undo must take back both
    // the removal and the insertion.
    view.document->undoManager()->undo();
    EXPECT_EQ(view.pages()->pages(), before);
    // Replaced again, because the copy saved further down must hold the new pages.
    view.document->undoManager()->redo();
    ASSERT_EQ(driver.boxes.size(), 3);
    EXPECT_TRUE(driver.boxes[0].contains("Please choose a file."));
    EXPECT_TRUE(driver.boxes[1].contains("A document cannot be replaced by itself. Please select a different document."));
    // The message ends in a full-width question mark, written as an escape to keep the source
    // plain ASCII.
    EXPECT_TRUE(driver.boxes[2].contains(QStringLiteral("Really replace these pages\uFF1F")));
    const QString saved = view.saveCopy(QStringLiteral("saved.pdf"));
    EXPECT_EQ(qpdfPageCount(saved), 9);
    // Both new pages stand where page 3 was, right after P2. Nothing is put in the place of page
    // 8, so P7 is followed by P9.
    EXPECT_EQ(pageTexts(saved), labels("P", {1, 2}) + labels("N", {1, 2}) + labels("P", {5, 6, 7, 9, 10}));
}

// Runs the delete and the replace command on a document whose permissions forbid modifying it. The
// choices are valid ones, so the refusal can come only from the permission and not from the range
// or the file.
TEST(PageSheetsTest, AForbiddenChangeIsRefusedAndLeavesThePages)
{
    const QByteArray locked = encrypted(labelledPdf(5), QString(), {QStringLiteral("--modify=none")});
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("new.pdf"));
    writeFile(source, labelledPdf(2, "N"));
    for (const char *command : {"deletePages:", "replacePages:"}) {
        SCOPED_TRACE(command);
        // Each command gets its own view, so the check for an empty undo stack sees the effect of
        // that command alone.
        SheetView view(locked);
        ASSERT_TRUE(view.opened());
        Driver driver;
        if (QByteArray(command) == "deletePages:")
            driver.sheet<MVDeletePagesWindowController>([](MVDeletePagesWindowController *s) {
                s->pageRangeTypeRadio()->button(3)->click();
                addRanges(s->customPageRangeViewController(), {{2, 3}});
                QTest::mouseClick(s->okButton(), Qt::LeftButton);
            });
        else
            driver.sheet<MVReplacePagesWindowController>([&](MVReplacePagesWindowController *s) {
                addRanges(s->customOriginalPageRangeViewController(), {{2, 3}});
                s->openSelectDocument(QUrl::fromLocalFile(source));
                addRanges(s->customReplacePageRangeViewController(), {{1, 2}});
                QTest::mouseClick(s->okButton(), Qt::LeftButton);
            });
        // The first box is the usual confirmation, answered with 1000, and the second is the
        // refusal. The permission message therefore comes after the user has confirmed.
        driver.box(1000).box();
        view.controller->performAction(command, nullptr);
        EXPECT_TRUE(driver.done());
        ASSERT_EQ(driver.boxes.size(), 2);
        EXPECT_TRUE(driver.boxes[1].contains("This document does not permit changing its pages."));
        // A refused command must not leave an undo step behind, not even an empty one.
        EXPECT_FALSE(view.document->undoManager()->canUndo());
        EXPECT_EQ(pageTexts(view.saveCopy(QStringLiteral("saved.pdf"))), labels("P", {1, 2, 3, 4, 5}));
    }
}

// Extracts the same pages twice into one folder, then tries an empty choice and a document that
// forbids extracting. The checks cover the file names, the contents, the opening of the result and
// what must stay unwritten.
TEST(PageSheetsTest, ExtractWritesAFreshNameAndOpensIt)
{
    QTemporaryDir out;
    const QString folder = QDir(outputFolder(out)).filePath(QStringLiteral("extract"));
    // The file names depend on what is already in the folder, so it starts out absent. It is not
    // created here: the first extraction has to make it.
    QDir(folder).removeRecursively();
    {
        SheetView view(labelledPdf(6));
        ASSERT_TRUE(view.opened());
        QStringList written;
        // The second round finds "page from Report.pdf" taken and must write "page from
        // Report_(1).pdf" beside it instead of overwriting it.
        for (int round = 0; round < 2; ++round) {
            Driver driver;
            QString path;
            driver.sheet<MVExtractPagesWindowController>([&](MVExtractPagesWindowController *s) {
                // Documents by default; here a folder of the test's.
                EXPECT_EQ(s->pathChooser()->path(), MVPageSheetWindowController::defaultOutputFolder());
                s->pathChooser()->setPath(folder);
                s->pageRangeTypeRadio()->button(3)->click();
                addRanges(s->customPageRangeViewController(), {{2, 3}, {6, 6}});
                QTest::mouseClick(s->okButton(), Qt::LeftButton);
            });
            view.controller->performAction("extractPages:", nullptr);
            EXPECT_TRUE(driver.done());
            // Sorted by name, the plain file comes before the numbered one because "." sorts
            // before "_", so the index of the round picks the new file. If the file is missing,
            // value() gives an empty string and the comparison below fails without a crash.
            written << QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name).value(round);
        }
        EXPECT_EQ(written, (QStringList{"page from Report.pdf", "page from Report_(1).pdf"}));
        for (const QString &name : written) {
            const QString path = QDir(folder).filePath(name);
            EXPECT_TRUE(qpdfChecks(path));
            EXPECT_EQ(pageTexts(path), labels("P", {2, 3, 6}));
            // Every extracted file must also be open as a document, found through the shared
            // document controller by its URL.
            EXPECT_TRUE(MVDocumentController::share()->documentForURL(QUrl::fromLocalFile(path))) << name.toStdString();
        }
        // The document itself is untouched.
        EXPECT_FALSE(view.document->undoManager()->canUndo());
        // Custom ranges left empty: the range message, the sheet stays.
        Driver empty;
        // The custom row is chosen without adding a range, so the OK click has nothing to extract.
        empty.sheet<MVExtractPagesWindowController>([&](MVExtractPagesWindowController *s) {
                 s->pathChooser()->setPath(folder);
                 s->pageRangeTypeRadio()->button(3)->click();
                 QTest::mouseClick(s->okButton(), Qt::LeftButton);
             })
            .box()
            .sheet<MVExtractPagesWindowController>([](MVExtractPagesWindowController *s) {
                EXPECT_EQ(s->pageRangeTypeRadio()->checkedId(), 3);
                s->clickCancelButton();
            });
        view.controller->performAction("extractPages:", nullptr);
        EXPECT_TRUE(empty.done());
        ASSERT_EQ(empty.boxes.size(), 1);
        EXPECT_TRUE(empty.boxes[0].contains(
            "Page range is invalid or out of range, please enter the valid page range."));
        // Still the two files of the rounds above: the refused attempt wrote none.
        EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 2);
    }

    // A document that forbids extracting: the message, and no file.
    SheetView locked(encrypted(labelledPdf(3), QString(), {QStringLiteral("--extract=n")}));
    ASSERT_TRUE(locked.opened());
    const QString lockedFolder = QDir(outputFolder(out)).filePath(QStringLiteral("extract-locked"));
    QDir(lockedFolder).removeRecursively();
    Driver driver;
    // No row is chosen here, as the default choice is enough to reach the permission check.
    // Nothing is queued after the box, so this refusal must end the command without a further
    // answer.
    driver.sheet<MVExtractPagesWindowController>([&](MVExtractPagesWindowController *s) {
              s->pathChooser()->setPath(lockedFolder);
              QTest::mouseClick(s->okButton(), Qt::LeftButton);
          })
        .box();
    locked.controller->performAction("extractPages:", nullptr);
    EXPECT_TRUE(driver.done());
    ASSERT_EQ(driver.boxes.size(), 1);
    EXPECT_TRUE(driver.boxes[0].contains("This document does not permit extracting pages."));
    // The folder was removed beforehand, so its absence shows that the refusal came before
    // anything was created on disk.
    EXPECT_FALSE(QFileInfo::exists(lockedFolder));
}

// Takes over the opener of the shared workspace for as long as it lives and records each target in
// place of opening it. The opener holds a pointer to this object, so it must outlive the splits it
// watches. The destructor clears the opener. As the workspace is shared, a second one alive at the
// same time would replace the first.
struct Revealed {
    QStringList paths;
    Revealed()
    {
        cocoa::Workspace::sharedWorkspace().setOpener([this](const QString &target) {
            paths << target;
            return true;
        });
    }
    ~Revealed() { cocoa::Workspace::sharedWorkspace().setOpener({}); }
};

// Gives the page count of each part, starting at Part1 and stopping at the first number without a
// file. Counts of 4, 4, 2 therefore also show that there is no Part4, and an empty list means that
// Part1 is missing.
QList<int> partCounts(const QString &folder, const QString &stem)
{
    QList<int> counts;
    // The three values go into one arg() call, which fills the markers in a single pass. With
    // chained calls a stem such as "Q%1" would have its own "%1" filled by a later value.
    const auto part = [&](int i) { return QStringLiteral("%1/%2_Part%3.pdf").arg(folder, stem, QString::number(i)); };
    for (int i = 1; QFileInfo::exists(part(i)); ++i)
        counts << qpdfPageCount(part(i));
    return counts;
}

// Queues the answers of the split sheet; the command runs after.
void arrangeSplit(const QString &folder, int row, int maxPages, const QList<std::pair<int, int>> &ranges, Driver &driver)
{
    // Captures by value, because the handler runs after this function has returned and references
    // to its parameters could be dangling by then.
    driver.sheet<MVSplitPagesWindowController>([=](MVSplitPagesWindowController *s) {
        s->pathChooser()->setPath(folder);
        // Row 0 splits by a maximum number of pages, row 3 at the top-level bookmarks and row 4 by
        // custom ranges. The maximum is filled in for each of them, though the tests vary it just
        // for row 0.
        s->radioSplitType()->button(row)->click();
        s->edtMaxPages()->setText(QString::number(maxPages));
        addRanges(s->customPageRangeViewController(), ranges);
        QTest::mouseClick(s->okButton(), Qt::LeftButton);
    });
}

// Queues the sheet and runs the command at once, so boxes expected before the sheet must already
// be in the driver. Where a box follows the sheet, the tests call arrangeSplit, add the box and
// then run the command themselves.
void split(SheetView &view, const QString &folder, int row, int maxPages, const QList<std::pair<int, int>> &ranges,
           Driver &driver)
{
    arrangeSplit(folder, row, maxPages, ranges, driver);
    view.controller->performAction("clickSplitDocumentButton:", nullptr);
}

// Covers three ways to split: by page count, by custom ranges and by bookmarks. Every run gets a
// new folder named after the document, and the later parts of the test rely on the folders made by
// the earlier ones.
TEST(PageSheetsTest, SplitMakesAFolderOfParts)
{
    QTemporaryDir out;
    const QString folder = QDir(outputFolder(out)).filePath(QStringLiteral("split"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    Revealed revealed;
    {
        SheetView view(labelledPdf(10));
        ASSERT_TRUE(view.opened());
        // The same split twice: the second run finds "Report" taken and must use
        // "Report_Split(1)". Ten pages with at most 4 in a part give 4, 4 and 2, so Part3 holds
        // pages 9 and 10.
        for (const QString &made : {QStringLiteral("Report"), QStringLiteral("Report_Split(1)")}) {
            Driver driver;
            split(view, folder, 0, 4, {}, driver);
            EXPECT_TRUE(driver.done());
            const QString dir = QDir(folder).filePath(made);
            EXPECT_EQ(partCounts(dir, QStringLiteral("Report")), (QList<int>{4, 4, 2}));
            EXPECT_EQ(pageTexts(dir + QStringLiteral("/Report_Part3.pdf")), labels("P", {9, 10}));
            EXPECT_TRUE(qpdfChecks(dir + QStringLiteral("/Report_Part1.pdf")));
            // The folder itself is revealed, not the single parts, and it is the latest entry
            // after each run.
            EXPECT_EQ(revealed.paths.value(revealed.paths.size() - 1), dir);
        }
        // Custom ranges: those pages, then the rest.
        Driver custom;
        // Both ranges go together into the first part, 2, 3 and 9, and the pages outside them make
        // up the second. "Report" and "Report_Split(1)" exist by now, so the folder gets the
        // number 2.
        split(view, folder, 4, 1, {{2, 3}, {9, 9}}, custom);
        EXPECT_TRUE(custom.done());
        const QString dir = QDir(folder).filePath(QStringLiteral("Report_Split(2)"));
        EXPECT_EQ(pageTexts(dir + QStringLiteral("/Report_Part1.pdf")), labels("P", {2, 3, 9}));
        EXPECT_EQ(pageTexts(dir + QStringLiteral("/Report_Part2.pdf")), labels("P", {1, 4, 5, 6, 7, 8, 10}));
        // N above the page count is refused.
        Driver refused;
        // 11 is one more than the ten pages. The sheet stays open after the message, so a second
        // handler has to cancel it.
        arrangeSplit(folder, 0, 11, {}, refused);
        refused.box().sheet<MVSplitPagesWindowController>([](MVSplitPagesWindowController *s) { s->clickCancelButton(); });
        view.controller->performAction("clickSplitDocumentButton:", nullptr);
        EXPECT_TRUE(refused.done());
        ASSERT_EQ(refused.boxes.size(), 1);
        EXPECT_TRUE(refused.boxes[0].contains("Page range is invalid or out of range"));
    }

    // Top-level bookmarks on pages 1, 4 and 9 of 12.
    {
        // This view is there to make the input: it adds the bookmarks and saves. The split then
        // runs on a new view built from the saved bytes, so the bookmarks are read from the file.
        SheetView marked(labelledPdf(12), QStringLiteral("Marked.pdf"));
        auto bookmarks = marked.document->bookmarkManager();
        ASSERT_TRUE(bookmarks);
        std::shared_ptr<GXPDFBookmarkItem> after;
        for (int page : {1, 4, 9}) {
            // For the first bookmark the predecessor is null. Passing each new one on as the next
            // predecessor keeps them in the order 1, 4, 9.
            after = bookmarks->createBookmarkInsertAfter(nullptr, after);
            ASSERT_TRUE(after);
            after->setPageNumber(page);
        }
        ASSERT_TRUE(marked.document->saveToPath(marked.path));
        QFile file(marked.path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        SheetView view(file.readAll(), QStringLiteral("Marked.pdf"));
        ASSERT_TRUE(view.opened());
        Driver driver;
        split(view, folder, 3, 1, {}, driver);
        EXPECT_TRUE(driver.done());
        // Each part runs from its bookmark to the page before the next one, and the last to the
        // end: 1-3, 4-8 and 9-12, which are 3, 5 and 4 pages.
        EXPECT_EQ(partCounts(QDir(folder).filePath(QStringLiteral("Marked")), QStringLiteral("Marked")),
                  (QList<int>{3, 5, 4}));
    }
}

// A file name holding "%1" names the parts and the extracted file as it is:
// it is not read as a placeholder that the part's number fills.
TEST(PageSheetsTest, NamesWithPercentSignsAreKeptAsTheyAre)
{
    QTemporaryDir out;
    const QString folder = QDir(outputFolder(out)).filePath(QStringLiteral("split-percent"));
    QDir(folder).removeRecursively();
    // A folder the misread name would point at: nothing may land in it.
    QDir().mkpath(QDir(folder).filePath(QStringLiteral("Q1")));
    Revealed revealed;
    SheetView view(labelledPdf(10), QStringLiteral("Q%1.pdf"));
    ASSERT_TRUE(view.opened());
    Driver driver;
    split(view, folder, 0, 4, {}, driver);
    EXPECT_TRUE(driver.done());
    const QString dir = QDir(folder).filePath(QStringLiteral("Q%1"));
    // The name appears twice in each path, as the folder and as the start of the file name, and
    // must be unchanged in both.
    EXPECT_EQ(partCounts(dir, QStringLiteral("Q%1")), (QList<int>{4, 4, 2}));
    EXPECT_TRUE(QDir(QDir(folder).filePath(QStringLiteral("Q1"))).isEmpty());

    const QString extracted = QDir(folder).filePath(QStringLiteral("extract"));
    QStringList written;
    // The second round also tries the numbered name, where the counter must go into the suffix and
    // not into the "%1" of the name.
    for (int round = 0; round < 2; ++round) {
        Driver extract;
        extract.sheet<MVExtractPagesWindowController>([&](MVExtractPagesWindowController *s) {
            s->pathChooser()->setPath(extracted);
            QTest::mouseClick(s->okButton(), Qt::LeftButton);
        });
        view.controller->performAction("extractPages:", nullptr);
        EXPECT_TRUE(extract.done());
    }
    EXPECT_EQ(QDir(extracted).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name),
              (QStringList{"page from Q%1.pdf", "page from Q%1_(1).pdf"}));
}

// Works through the answers to the prompt about unsaved changes: 1002 goes on without saving, 1001
// cancels and 1000 saves first. Each time the parts must match the file on disk and not the edited
// pages in memory.
TEST(PageSheetsTest, SplitWorksOnTheStoredFile)
{
    QTemporaryDir out;
    const QString folder = QDir(outputFolder(out)).filePath(QStringLiteral("split-stored"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    Revealed revealed;
    SheetView view(labelledPdf(4));
    ASSERT_TRUE(view.opened());
    // An unsaved edit: page 1 deleted.
    ASSERT_TRUE(view.pages()->deletePagesProgress({view.pages()->pageAtIndex(0)}, nullptr));
    Driver driver;
    // Queued before the sheet, because the prompt about unsaved changes appears first.
    driver.box(1002);
    split(view, folder, 0, 4, {}, driver);
    EXPECT_TRUE(driver.done());
    ASSERT_EQ(driver.boxes.size(), 1);
    EXPECT_TRUE(driver.boxes[0].contains("Your changes will be lost if you don't save them."));
    // The part still begins with P1, which is deleted in the open document but not in the file.
    // The maximum of 4 is accepted although just three pages are open, as the stored file has
    // four.
    EXPECT_EQ(pageTexts(folder + QStringLiteral("/Report/Report_Part1.pdf")), labels("P", {1, 2, 3, 4}));
    // Going on without saving leaves the edit alone: three pages are open and the deletion can
    // still be undone.
    EXPECT_EQ(view.pages()->count(), 3);
    EXPECT_TRUE(view.document->undoManager()->canUndo());

    // Cancel in the prompt: nothing.
    Driver cancelled;
    // The box is the one queued answer, so after Cancel the split sheet must not open at all.
    cancelled.box(1001);
    view.controller->performAction("clickSplitDocumentButton:", nullptr);
    EXPECT_TRUE(cancelled.done());
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Report_Split(1)")));

    // Save: the document is saved first and split as saved.
    Driver saving;
    saving.box(1000);
    // The deletion is saved now, so the file has three pages and a maximum of 3 gives a single
    // part. The number 1 in the folder name is still free because the cancelled run made nothing.
    split(view, folder, 0, 3, {}, saving);
    EXPECT_TRUE(saving.done());
    EXPECT_FALSE(view.document->hasModify());
    EXPECT_EQ(pageTexts(folder + QStringLiteral("/Report_Split(1)/Report_Part1.pdf")), labels("P", {2, 3, 4}));
    EXPECT_EQ(pageTexts(view.path), labels("P", {2, 3, 4}));

    // A document that forbids extracting: the message, no folder, nothing revealed.
    SheetView locked(encrypted(labelledPdf(3), QString(), {QStringLiteral("--extract=n")}), QStringLiteral("Locked.pdf"));
    ASSERT_TRUE(locked.opened());
    // The earlier splits have already recorded paths, so the check below compares with this count
    // and not with zero.
    const qsizetype shown = revealed.paths.size();
    Driver refused;
    // One page per part is a valid choice for three pages, so the message can come only from the
    // permission.
    arrangeSplit(folder, 0, 1, {}, refused);
    refused.box();
    locked.controller->performAction("clickSplitDocumentButton:", nullptr);
    EXPECT_TRUE(refused.done());
    ASSERT_EQ(refused.boxes.size(), 1);
    EXPECT_TRUE(refused.boxes[0].contains("This document does not permit extracting pages."));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/Locked")));
    EXPECT_EQ(revealed.paths.size(), shown);
}

// Checks which page commands are offered for an open document, in the Tools panel and in the
// thumbnails menu, without running the commands that change pages.
TEST(PageSheetsTest, ToolsPanelAndThumbnailsMenuCarryThePageCommands)
{
    SheetView view(labelledPdf(3));
    ASSERT_TRUE(view.opened());
    // The tool box may be null. In that case the assertion below stops the test before anything is
    // called through it.
    MVToolsItemController *tools = view.controller->toolBox() ? view.controller->toolBox()->toolsItemController() : nullptr;
    ASSERT_TRUE(tools);
    tools->reset();
    // Tags of the rows in the "Pages" group. The row with tag 8 must exist like the others but be
    // disabled.
    const struct {
        qint64 tag;
        bool lit;
    } rows[] = {{0, true}, {1, true}, {2, true}, {3, true}, {4, true}, {5, true}, {6, true}, {7, true}, {8, false}};
    for (const auto &row : rows) {
        MVChildItemView *item = tools->rowView(QStringLiteral("Pages"), row.tag);
        ASSERT_TRUE(item) << row.tag;
        EXPECT_EQ(item->isEnabled(), row.lit) << row.tag;
    }
    QMenu *menu = MVRightMenu::thumbnailsMenu();
    // The menu comes from a static function and not from this view, so it is pointed at the view's
    // controller before the state of its items is read.
    MVRightMenu::retargetMenu(menu, view.controller);
    for (QAction *item : menu->actions()) {
        // Each item carries its action name in a map in its data. An item without one gives an
        // empty name, matches nothing below and is passed over.
        const QByteArray action = item->data().toMap().value(QStringLiteral("action")).toByteArray();
        if (action == "extractPages:" || action == "replacePages:" || action == "deletePages:" ||
            action == "cropPages:" || action == "rotatePages:") {
            EXPECT_TRUE(item->isEnabled()) << action.constData();
        }
    }
    // For these two it is enough that the controller answers to the action; neither is run.
    EXPECT_TRUE(view.controller->respondsToAction("insertBlankPage:"));
    EXPECT_TRUE(view.controller->respondsToAction("insertPagesFromClipboard:"));
    // The thumbnails button shows the thumbnails panel.
    view.controller->performAction("clickThumbnailButton:", nullptr);
}

} // namespace page_sheets_tests
