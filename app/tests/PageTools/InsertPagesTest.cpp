// Inserting pages from another file and blank pages, through the real
// sheets, checked with the outside tools on the saved file.

#include "PageToolsFixtures.h"

#include "PageTools/Pages/MVCustomPageRangeViewController.h"
#include "PageTools/Pages/MVInsertBlankPageWindowController.h"
#include "PageTools/Pages/MVInsertPagesWindowController.h"

#include "Shell/PathChooser/MVPathChooser.h"
#include "undo/UndoManager.h"

#include "controls/TextField.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>

namespace insert_pages_tests {

using namespace pagetoolstest;

// labels("A", {2, 3}) gives "A2" and "A3", the texts that labelledPdf draws on its pages. A list
// of them can be compared directly with pageTexts.
QStringList labels(const QString &prefix, QList<int> numbers)
{
    QStringList texts;
    for (int n : numbers)
        texts << prefix + QString::number(n);
    return texts;
}

// A PDF on disk that lasts as long as this object; the temporary folder is deleted with it. Keep
// it alive until the insertion is over.
struct Source {
    QTemporaryDir dir;
    // Must stay declared after dir, since members are initialised in declaration order and the
    // path is built from the folder.
    QString path;
    explicit Source(const QByteArray &pdf, const QString &name = QStringLiteral("three.pdf"))
        : path(dir.filePath(name))
    {
        writeFile(path, pdf);
    }
};

TEST(InsertPagesTest, PagesLandWhereTheLocationSays)
{
    // The ten pages of the document are labelled P and the source pages A, so the expected order
    // can be read straight from the saved text.
    const struct Case {
        const char *name;
        int target;       // 0 first page, 1 last page, 2 page number
        int number;       // for the page-number location
        bool after;
        int sourcePages;
        // The ranges are entered in this order, but the pages arrive in source order: 7-7 and then
        // 2-3 gives A2, A3, A7.
        QList<std::pair<int, int>> ranges; // empty: all pages
        QStringList order;
    } cases[] = {
        {"first page, before", 0, 0, false, 3, {}, labels("A", {1, 2, 3}) + labels("P", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10})},
        {"first page, after", 0, 0, true, 3, {}, labels("P", {1}) + labels("A", {1, 2, 3}) + labels("P", {2, 3, 4, 5, 6, 7, 8, 9, 10})},
        {"last page, before", 1, 0, false, 3, {}, labels("P", {1, 2, 3, 4, 5, 6, 7, 8, 9}) + labels("A", {1, 2, 3}) + labels("P", {10})},
        {"last page, after", 1, 0, true, 3, {}, labels("P", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) + labels("A", {1, 2, 3})},
        {"page 3, before", 2, 3, false, 3, {}, labels("P", {1, 2}) + labels("A", {1, 2, 3}) + labels("P", {3, 4, 5, 6, 7, 8, 9, 10})},
        {"page 3, after", 2, 3, true, 3, {}, labels("P", {1, 2, 3}) + labels("A", {1, 2, 3}) + labels("P", {4, 5, 6, 7, 8, 9, 10})},
        {"page 10 of 10, after", 2, 10, true, 3, {}, labels("P", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}) + labels("A", {1, 2, 3})},
        {"custom 2-3 and 7-7 of 9 after page 1", 0, 0, true, 9, {{7, 7}, {2, 3}},
         labels("P", {1}) + labels("A", {2, 3, 7}) + labels("P", {2, 3, 4, 5, 6, 7, 8, 9, 10})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SheetView view(labelledPdf(10), QStringLiteral("ten.pdf"));
        ASSERT_TRUE(view.opened());
        // The baseline goes through the same saveCopy as the undone file, so the two can be
        // compared like for like. It is made before the insertion because a save would clear the
        // undo steps.
        const QString original = view.saveCopy(QStringLiteral("original.pdf"));
        Source source(labelledPdf(c.sourcePages, "A"));
        // The command asks for a file through a panel, so the answer has to be in place before
        // performAction is called.
        answerPanelsWith(source.path);
        // Runs the whole command once with a new driver. It is called twice: for the undo check
        // and then for the result that is saved.
        const auto insert = [&] {
            Driver driver;
            driver.sheet<MVInsertPagesWindowController>([&](MVInsertPagesWindowController *s) {
                EXPECT_EQ(s->pathChooser()->path(), source.path);
                if (!c.ranges.isEmpty()) {
                    // Button 1 selects custom ranges. Without it the sheet stays on all pages,
                    // which is what an empty list stands for in the table.
                    s->pageRangeTypeRadio()->button(1)->click();
                    for (const auto &[from, to] : c.ranges) {
                        s->customPageRangeViewController()->fromNumTextField()->setText(QString::number(from));
                        s->customPageRangeViewController()->toNumTextField()->setText(QString::number(to));
                        // Each range is entered by its own click on Add, after both numbers are
                        // set.
                        s->customPageRangeViewController()->btnAdd()->click();
                    }
                }
                s->pageTargetTypeRadio()->button(c.target)->click();
                // The number field matters only for the page-number location, so the other cases
                // leave it alone.
                if (c.target == 2)
                    s->insertPageNumber()->setText(QString::number(c.number));
                // Row 0 is "after" and row 1 is "before", the reverse of what a bool turned into
                // an index would give.
                s->insertPageLocationCombox()->setCurrentIndex(c.after ? 0 : 1);
                QTest::mouseClick(s->okButton(), Qt::LeftButton);
            });
            view.controller->performAction("insertPagesFromFile:", nullptr);
            EXPECT_TRUE(driver.done());
        };
        // One undo takes the whole insertion back (a save clears the undo
        // steps, so it comes first).
        insert();
        // The custom case adds three pages out of nine: one from 7-7 and two from 2-3.
        EXPECT_EQ(view.pages()->count(), 10 + (c.ranges.isEmpty() ? c.sourcePages : 3));
        view.document->undoManager()->undo();
        const QString undone = view.saveCopy(QStringLiteral("undone.pdf"));
        // The page count is compared through qpdf and the texts separately, so an extra page
        // without text would be noticed too.
        EXPECT_EQ(qpdfJsonPages(undone).size(), qpdfJsonPages(original).size());
        EXPECT_EQ(pageTexts(undone), pageTexts(original));
        insert();
        // The answerer is static and would go on answering panels. It is cleared before the ASSERT
        // below, which can leave the test early.
        cocoa::FilePanel::setAnswerer({});
        const QString saved = view.saveCopy(QStringLiteral("saved.pdf"));
        ASSERT_FALSE(saved.isEmpty());
        EXPECT_EQ(pageTexts(saved), c.order);
        EXPECT_TRUE(qpdfChecks(saved));
    }
}

TEST(InsertPagesTest, ABlankPageIsA4WhereTheLocationSays)
{
    // With a first or last page target the before/after box has no effect: "first page" has the
    // box on "after" and the blank still lands at index 0. For page 2 of 3 the box decides, index
    // 2 after it and index 1 before it.
    const struct Case {
        const char *name;
        int target;
        int number;
        bool after;
        int blankAt; // 0-based index of the new page
    } cases[] = {
        {"first page", 0, 0, true, 0},
        {"last page, whatever the box shows", 1, 0, false, 3},
        {"page 2, after", 2, 2, true, 2},
        {"page 2, before", 2, 2, false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SheetView view(labelledPdf(3));
        ASSERT_TRUE(view.opened());
        Driver driver;
        driver.sheet<MVInsertBlankPageWindowController>([&](MVInsertBlankPageWindowController *s) {
            // The sheet opens with "before" selected, so the cases that need "after" have to
            // change it.
            EXPECT_EQ(s->insertPageLocationCombox()->currentIndex(), 1);
            s->pageTargetTypeRadio()->button(c.target)->click();
            if (c.target == 2)
                s->insertPageNumber()->setText(QString::number(c.number));
            s->insertPageLocationCombox()->setCurrentIndex(c.after ? 0 : 1);
            QTest::mouseClick(s->okButton(), Qt::LeftButton);
        });
        view.controller->performAction("insertBlankPage:", nullptr);
        EXPECT_TRUE(driver.done());
        const QString saved = view.saveCopy(QStringLiteral("saved.pdf"));
        // This has to hold before the text is looked at: value() also returns an empty string for
        // an index past the end, which would pass for a blank page.
        ASSERT_EQ(qpdfPageCount(saved), 4);
        EXPECT_TRUE(pageTexts(saved).value(c.blankAt).isEmpty());
        QByteArray boxes;
        // pdfinfo counts pages from 1. The same number is given as first and last page, so only
        // the new page's boxes are printed.
        const QString n = QString::number(c.blankAt + 1);
        qwtest::runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-box"), QStringLiteral("-f"), n, QStringLiteral("-l"), n, saved}, &boxes);
        // pdfinfo pads its columns with spaces, and simplified() reduces them to single ones so
        // the four numbers can be searched as one text. The size is A4 in points.
        EXPECT_TRUE(boxes.contains("MediaBox:") && boxes.simplified().contains("0.00 0.00 595.35 841.95")) << boxes.toStdString();
    }

    // A page number out of range is refused and the sheet stays.
    SheetView view(labelledPdf(3));
    Driver driver;
    // The steps are answered in the order queued: the sheet, the refusal, then the sheet again.
    // The last step can be met only if the refusal left the sheet open, and it closes it.
    driver.sheet<MVInsertBlankPageWindowController>([](MVInsertBlankPageWindowController *s) {
              s->pageTargetTypeRadio()->button(2)->click();
              // One past the last of three pages, the smallest number that is out of range.
              s->insertPageNumber()->setText(QStringLiteral("4"));
              QTest::mouseClick(s->okButton(), Qt::LeftButton);
          })
        .box()
        .sheet<MVInsertBlankPageWindowController>([](MVInsertBlankPageWindowController *s) { s->clickCloseBtn(); });
    view.controller->performAction("insertBlankPage:", nullptr);
    EXPECT_TRUE(driver.done());
    ASSERT_EQ(driver.boxes.size(), 1);
    EXPECT_TRUE(driver.boxes[0].contains("Page range is invalid or out of range"));
    EXPECT_EQ(view.pages()->count(), 3);
}

TEST(InsertPagesTest, SourcesThatCannotBeUsedAreRefused)
{
    SheetView view(labelledPdf(10), QStringLiteral("ten.pdf"));
    ASSERT_TRUE(view.opened());
    // The document's own file: the command refuses it at once.
    answerPanelsWith(view.path);
    // Only a box is queued, because the refusal comes before a sheet is shown.
    Driver own;
    own.box();
    view.controller->performAction("insertPagesFromFile:", nullptr);
    EXPECT_TRUE(own.done());
    ASSERT_EQ(own.boxes.size(), 1);
    EXPECT_TRUE(own.boxes[0].contains("A document cannot be inserted into itself. Please select a different document."));

    // Another open document's file, chosen inside the sheet.
    SheetView other(labelledPdf(2), QStringLiteral("other.pdf"));
    // The sheet is first opened with a usable file, so there is an earlier choice to return to
    // when the second one is refused.
    Source good(labelledPdf(3, "A"));
    answerPanelsWith(good.path);
    Driver inside;
    inside.sheet<MVInsertPagesWindowController>([&](MVInsertPagesWindowController *s) {
              // The path chooser's own button picks the file.
              s->pathChooser()->setPath(other.path);
              // The callback is made by hand after setPath, so the controller handles the new path
              // as it would a choice made in the sheet.
              s->pathDidChangedByPathChooser(s->pathChooser());
          })
        .box()
        .sheet<MVInsertPagesWindowController>([&](MVInsertPagesWindowController *s) {
            // The previous choice stays.
            EXPECT_EQ(s->pathChooser()->path(), good.path);
            s->clickCancelButton();
        });
    view.controller->performAction("insertPagesFromFile:", nullptr);
    EXPECT_TRUE(inside.done());
    ASSERT_EQ(inside.boxes.size(), 1);
    EXPECT_TRUE(inside.boxes[0].contains("A document cannot be inserted into itself."));

    // Encrypted, damaged, skipped: what each leaves.
    Source locked(encrypted(labelledPdf(3, "A"), QStringLiteral("u")), QStringLiteral("locked.pdf"));
    // It has a PDF header line but no objects after it, so the file cannot be opened as a
    // document.
    Source damaged(QByteArray("%PDF-1.7\nthis is not a PDF"), QStringLiteral("damaged.pdf"));
    // prompt says whether a password is asked for at all, and an empty password means that the
    // prompt is skipped. The page count after the run is 10 + 3 = 13 when the source opens and 10
    // when it does not.
    const struct Case {
        const char *name;
        QString path;
        QString password; // empty: skip the prompt
        bool prompt;
        int pagesAfter;
    } cases[] = {
        {"the right password", locked.path, QStringLiteral("u"), true, 13},
        {"the prompt skipped", locked.path, QString(), true, 10},
        {"a damaged file", damaged.path, QString(), false, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SheetView fresh(labelledPdf(10), QStringLiteral("ten.pdf"));
        answerPanelsWith(c.path);
        Driver driver;
        // The password is asked for before the sheet appears, so this step is queued ahead of it.
        if (c.prompt)
            driver.password(c.password);
        // OK is clicked in every case. With an opened source it inserts the pages; without one it
        // brings up the box queued below.
        driver.sheet<MVInsertPagesWindowController>([](MVInsertPagesWindowController *s) {
            QTest::mouseClick(s->okButton(), Qt::LeftButton);
        });
        // Ten pages means that nothing was inserted, so this count also selects the cases that
        // expect a refusal.
        if (c.pagesAfter == 10)
            driver.box().sheet<MVInsertPagesWindowController>([](MVInsertPagesWindowController *s) {
                // A file that could not be opened is not left in the chooser, so the sheet has no
                // source and OK has nothing to insert.
                EXPECT_TRUE(s->pathChooser()->path().isEmpty());
                s->clickCancelButton();
            });
        fresh.controller->performAction("insertPagesFromFile:", nullptr);
        EXPECT_TRUE(driver.done());
        if (c.pagesAfter == 10) {
            ASSERT_EQ(driver.boxes.size(), 1);
            EXPECT_TRUE(driver.boxes[0].contains("No file is selected."));
        }
        EXPECT_EQ(fresh.pages()->count(), c.pagesAfter);
        // The count is checked in the saved file as well, so the document in memory and the
        // written one have to agree.
        const QString saved = fresh.saveCopy(QStringLiteral("saved.pdf"));
        EXPECT_EQ(qpdfPageCount(saved), c.pagesAfter);
    }
    // The answerer outlives the test, so it is cleared here to keep later panels from receiving
    // these paths.
    cocoa::FilePanel::setAnswerer({});
}

TEST(InsertPagesTest, AClipboardFileThatIsNoPdfOpensTheSheetWithoutASource)
{
    SheetView view(labelledPdf(4));
    ASSERT_TRUE(view.opened());
    QTemporaryDir dir;
    const QString made = dir.filePath(QStringLiteral("From Clipboard.txt"));
    // Plain text under a .txt name, so the created file exists but cannot serve as a source of
    // pages.
    writeFile(made, "some copied text");
    Driver driver;
    driver.sheet<MVInsertPagesWindowController>([](MVInsertPagesWindowController *s) {
              EXPECT_TRUE(s->pathChooser()->path().isEmpty());
              QTest::mouseClick(s->okButton(), Qt::LeftButton);
          })
        .box()
        .sheet<MVInsertPagesWindowController>([](MVInsertPagesWindowController *s) { s->clickCloseBtn(); });
    // The call is made directly with the finished path, so the test needs nothing on the real
    // clipboard. The folder must still exist while the sheet runs.
    view.controller->documentControllerCreatedDocumentAtPath(made);
    EXPECT_TRUE(driver.done());
    ASSERT_EQ(driver.boxes.size(), 1);
    EXPECT_TRUE(driver.boxes[0].contains("No file is selected."));
    EXPECT_EQ(view.pages()->count(), 4);
}

TEST(InsertPagesTest, ARefusedInsertChangesNothingAndSaysSo)
{
    // The user password is empty, so the document opens without a prompt, while --modify=none
    // withholds the right to change it. The refusal therefore comes at the insertion and not at
    // opening.
    SheetView view(encrypted(labelledPdf(4), QString(), {QStringLiteral("--modify=none")}), QStringLiteral("locked.pdf"));
    ASSERT_TRUE(view.opened());
    Source source(labelledPdf(2, "A"));
    answerPanelsWith(source.path);
    Driver driver;
    // No sheet is queued after the box, unlike the case without a source, where the sheet comes
    // back for another choice.
    driver.sheet<MVInsertPagesWindowController>([](MVInsertPagesWindowController *s) {
              QTest::mouseClick(s->okButton(), Qt::LeftButton);
          })
        .box();
    view.controller->performAction("insertPagesFromFile:", nullptr);
    EXPECT_TRUE(driver.done());
    cocoa::FilePanel::setAnswerer({});
    ASSERT_EQ(driver.boxes.size(), 1);
    EXPECT_TRUE(driver.boxes[0].contains("This document does not permit changing its pages."));
    EXPECT_EQ(view.pages()->count(), 4);
    // A refused insertion must not leave an undo step behind, since there would be nothing for it
    // to take back.
    EXPECT_FALSE(view.document->undoManager()->canUndo());
}

TEST(InsertPagesTest, CorpusSharedResourcesAreCopiedOnce)
{
    const QString corpus = QStringLiteral(QW_SHARED_DIR "/corpus/pdf/pdfjs-freeculture.pdf");
    // The corpus is optional on a machine, so its absence skips the test instead of failing it.
    if (!QFileInfo::exists(corpus))
        GTEST_SKIP() << "no corpus";
    SheetView view(labelledPdf(10), QStringLiteral("ten.pdf"));
    ASSERT_TRUE(view.opened());
    answerPanelsWith(corpus);
    Driver driver;
    driver.sheet<MVInsertPagesWindowController>([](MVInsertPagesWindowController *s) {
        // Last page together with row 0, "after", so the source is appended to the ten pages.
        s->pageTargetTypeRadio()->button(1)->click();
        s->insertPageLocationCombox()->setCurrentIndex(0);
        QTest::mouseClick(s->okButton(), Qt::LeftButton);
    });
    view.controller->performAction("insertPagesFromFile:", nullptr);
    // The limit is raised because the whole corpus file is copied in one run.
    EXPECT_TRUE(driver.done(120000));
    cocoa::FilePanel::setAnswerer({});
    QTemporaryDir out;
    const QString saved = QDir(outputFolder(out)).filePath(QStringLiteral("freeculture-into-ten.pdf"));
    // A file left from an earlier run could otherwise be measured in place of the new one.
    // Removing a file that is not there does no harm.
    QFile::remove(saved);
    ASSERT_TRUE(view.document->saveToPath(saved));
    const int sourcePages = qpdfPageCount(corpus);
    EXPECT_EQ(qpdfPageCount(saved), 10 + sourcePages);
    const qint64 inputs = QFileInfo(corpus).size() + QFileInfo(view.path).size();
    // The result may be at most a fifth larger than both inputs together. Copying shared fonts or
    // images again for each page would go past that.
    EXPECT_LE(QFileInfo(saved).size(), qint64(1.2 * double(inputs)));
    EXPECT_TRUE(qpdfChecks(saved));
}

} // namespace insert_pages_tests

namespace insert_pages_tests {

// Twenty pages that all draw one large form XObject.
QByteArray sharedResourcePdf(int pages, int bigBytes)
{
    // The filler sits behind "% ", so it is a comment in the content stream and draws nothing.
    // Each number comes from the current length: 2 * 7919 = 15838, then 8 * 7919 = 63352. The
    // changing digits keep the form from shrinking to almost nothing if it is compressed.
    QByteArray big = "% ";
    while (big.size() < bigBytes)
        big += QByteArray::number(big.size() * 7919 % 1000003) + ' ';
    // The line break ends the comment. Without it the drawing commands would be part of the
    // filler.
    big += "\n0 0 m 10 10 l S\n";
    // An object's number is its place in this list, counted from 1: the catalog is 1, the page
    // tree 2 and the form 3. The page tree stays empty until the page numbers are known.
    QList<QByteArray> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "",
                                 "<< /Type /XObject /Subtype /Form /BBox [0 0 100 100] /Length " +
                                     QByteArray::number(big.size()) + " >>\nstream\n" + big + "\nendstream"};
    QByteArray kids;
    for (int i = 1; i <= pages; ++i) {
        // Each page takes two places, itself and then its content. The first page is object 4 with
        // content 5, the next is 6 with 7. Nothing may be appended between the two, or /Contents
        // would point to the wrong object.
        const qsizetype pageNum = objects.size() + 1;
        kids += QByteArray::number(pageNum) + " 0 R ";
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /XObject << /X1 3 0 R >> >> "
                   "/Contents " + QByteArray::number(pageNum + 1) + " 0 R >>";
        const QByteArray content = "q /X1 Do Q\n";
        objects << "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream";
    }
    // Index 1 is object 2, the page tree, now filled in with the collected page references.
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>";
    return qwtest::pdfFromObjects(objects, "%PDF-1.7\n");
}

TEST(InsertPagesTest, ResourcesSharedByThePagesAreCopiedOnce)
{
    constexpr int kBig = 200000;
    SheetView view(labelledPdf(10), QStringLiteral("ten.pdf"));
    ASSERT_TRUE(view.opened());
    Source source(sharedResourcePdf(20, kBig), QStringLiteral("shared.pdf"));
    // This test calls the page manager directly and not the sheet, so it opens the source itself.
    // It stays open until both the insertion and the extraction have read from it.
    auto shared = MVDocumentController::share()->openPDFFilePassword(QUrl::fromLocalFile(source.path), QString());
    ASSERT_TRUE(shared && shared->openStatus() == GXPDFDocument::Opened);
    const auto pages = shared->pageManager()->pages();
    // Inserted, and extracted into a new file: one copy of the form either way.
    ASSERT_TRUE(view.pages()->insertPagesPosProgress(pages, 3, nullptr));
    const QString saved = view.saveCopy(QStringLiteral("saved.pdf"));
    EXPECT_EQ(qpdfPageCount(saved), 30);
    // The form is about 200000 bytes. One copy fits under the limit of 400000, while a copy for
    // each of the 20 pages could reach 4000000.
    EXPECT_LT(QFileInfo(saved).size(), 2 * kBig);
    const QString extracted = view.dir.filePath(QStringLiteral("extracted.pdf"));
    // Extraction writes a new file from the same pages, so sharing has to hold here without help
    // from the document used above.
    ASSERT_TRUE(shared->pageManager()->extractPagesFileNameProgress(pages, extracted, nullptr));
    EXPECT_EQ(qpdfPageCount(extracted), 20);
    EXPECT_LT(QFileInfo(extracted).size(), 2 * kBig);
    EXPECT_TRUE(qpdfChecks(saved) && qpdfChecks(extracted));
    // Closed last, because the pages used above belong to this document.
    shared->close();
}

} // namespace insert_pages_tests
