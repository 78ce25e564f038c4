// Bates numbering: the window's options sheet and slots, the multi-file
// run (numbers across files, output names, numbering in place with a
// backup, cancel), the batch window gathering the files, and the commands.

#include "PageToolsFixtures.h"

#include "Batch/Common/MVBatchFileItem.h"
#include "Batch/Common/MVBatchProcessor.h"
#include "Batch/Operations/MVBatchBatesNumberActuator.h"
#include "PageTools/Bates/MVBatesController.h"
#include "PageTools/Bates/MVBatesItem.h"
#include "PageTools/Decorations/MVHeaderAndFooterWindowController.h"

#include "Controls/MVMenuButton.h"
#include "core/GXPDFFactory.h"
#include "decoration/GXPDFBatesNumber.h"
#include "decoration/GXPDFBatesNumberManager.h"
#include "decoration/GXPDFTaggedElement.h"
#include "decoration/GXPDFTaggedFactory.h"
#include "decoration/GXPDFTaggedText.h"

#include "workspace/Workspace.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace bates_numbering_tests {

using namespace pagetoolstest;
using W = MVHeaderAndFooterWindowController;

// Numbers PDF files through the one shared Bates controller, which run() answers, and through the
// windows that lead to it: the batch window gathers the files, the header and footer window makes
// the number. The controller keeps its items between runs, so a test hands it items and an output
// folder, starts it, and waits until isRunning is false. QuietRun takes out the pauses for a test,
// then waits for the run and empties the controller so that the next test starts clean. Results
// are read back from the written files as page text or bytes.
MVBatesController *run() { return MVBatesController::sharedBatesController(); }

// No pauses, no done-sheet stay, reveals recorded.
struct QuietRun {
    QStringList revealed;
    QuietRun()
    {
        MVBatesController::setPauseAfterFile(std::chrono::microseconds(0));
        MVBatesController::setDoneSheetDuration(0);
        MVBatchProcessor::setStartDelay(0);
        cocoa::Workspace::sharedWorkspace().setOpener([this](const QString &target) {
            revealed << target;
            return true;
        });
    }
    // A failed ASSERT can leave a test in the middle of a run, so the end of the run is awaited
    // before anything is put back.
    ~QuietRun()
    {
        (void)QTest::qWaitFor([] { return !run()->isRunning(); }, 60000);
        // Has to come after the wait, because the controller refuses new items while it is
        // running.
        run()->initWithBatesItemsOutputFolder({}, {});
        // The opener holds this object's address and must not outlive `revealed`.
        cocoa::Workspace::sharedWorkspace().setOpener({});
        MVBatesController::setPauseAfterFile(MVBatesController::kPauseAfterFile);
        MVBatesController::setDoneSheetDuration(3000);
        MVBatchProcessor::setStartDelay(500);
    }
};

// Runs the event loop while it waits, for up to a minute, and answers false if the run is still
// going then.
bool waitForRun() { return QTest::qWaitFor([] { return !run()->isRunning(); }, 60000); }

// An item as a run takes it. Reading the file fills in its page count and status: a damaged file
// gets 0 pages and is not normal, which the run uses to pass over it.
std::shared_ptr<MVBatesItem> gathered(const QString &path, const QString &folder)
{
    auto item = std::make_shared<MVBatesItem>();
    item->setOutputFolder(folder);
    item->readInfoFromURL(QUrl::fromLocalFile(path));
    return item;
}

// ABC and six digits from `start` in the footer's right slot.
std::shared_ptr<GXPDFBatesNumber> abc(long start, bool withContents = false)
{
    auto item = GXPDFBatesNumber::pdfObject();
    item->setPrefix(QStringLiteral("ABC"));
    item->setSuffix(QString());
    item->setNumberOfDigits(6);
    item->setStartNumber(start);
    item->setIsIncrement(true);
    item->setOnEveryPage(true);
    // Positions used by these tests: 0 is the header's left slot, and 2, 5 and 8 are the footer's
    // left, centre and right.
    item->addPosition(8);
    auto e = item->taggedElement(8);
    e->setFontSize(10);
    // The controller's runs take the item without these texts. They are asked for where the item
    // is added straight to a document's manager.
    if (withContents) {
        auto f = GXPDFFactory::shareFactory()->createTaggedFactory();
        auto c = f->createTaggedTextBatesNumberContainer();
        auto p = f->createTaggedTextString(), s = f->createTaggedTextString();
        auto n = f->createTaggedTextNumber(0);
        p->setString(QStringLiteral("ABC"));
        s->setString(QString());
        // The same width as the number of digits above, so that 1 is written 000001.
        n->setWidth(6);
        n->setNumber(start);
        c->setTexts({p, n, s});
        e->setContents(c);
    }
    // Set back at its position, so that size and contents count whether taggedElement answered the
    // kept element or a copy.
    item->setTaggedElementPos(e, 8);
    return item;
}

// A file that cannot be opened gives the same empty array as an empty file.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(BatesNumberingTest, WindowOptionsSheetAndSlots)
{
    QuietRun quiet;
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("ten.pdf"));
    writeFile(source, labelledPdf(10));
    const QString out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    // The controller needs its file before the window opens, because the window edits that file:
    // ten pages below, not the two of the view's document.
    ASSERT_TRUE(run()->initWithBatesItemsOutputFolder({gathered(source, out)}, QUrl::fromLocalFile(out)));
    SheetView view(labelledPdf(2));
    ASSERT_TRUE(view.opened());

    Driver driver;
    driver.sheet<W>([](W *s) {
        EXPECT_EQ(s->sheet()->windowTitle(), QStringLiteral("Add Bates Numbering"));
        // Nothing to apply until a slot holds a number; the same question is answered with true
        // after the sheet is accepted.
        EXPECT_FALSE(s->canAddBatesNumber());
        EXPECT_EQ(s->editDocument()->pageCount(), 10);
        // The sheet: sample, maximum by digits, corrections.
        s->mvMenuButtonClick(s->slotButton(W::FooterRight));
        // Goes to the slot whose menu button was clicked last, which is why each insert and clear
        // here follows such a click.
        s->insertBatesNumber();
        EXPECT_TRUE(s->batesOptionsPanel()->isVisible());
        s->prefixTextField()->setText(QStringLiteral("ABC"));
        EXPECT_EQ(s->previewBatesTextField()->text(), QStringLiteral("ABC000001"));
        s->numberOfDigitsComboBox()->setEditText(QStringLiteral("3"));
        // Three digits end at 999. Ten pages from 990 use 990 to 999, so a higher start would run
        // out of digits.
        EXPECT_EQ(s->maxStartNumber(), 990);
        const struct {
            const char *typed, *kept;
        } starts[] = {{"995", "990"}, {"0", "1"}, {"42", "42"}};
        for (const auto &c : starts) {
            s->startNumberTextField()->setText(QString::fromLatin1(c.typed));
            // Setting the text does not correct it; this call does. 995 comes down to the maximum
            // 990, 0 goes up to 1, 42 stays, and the stepper follows the corrected value.
            s->startNumberDidChange();
            EXPECT_EQ(s->startNumberTextField()->text(), QString::fromLatin1(c.kept)) << c.typed;
            EXPECT_EQ(s->startNumberStepper()->value(), QString::fromLatin1(c.kept).toInt());
        }
        EXPECT_EQ(s->previewBatesTextField()->text(), QStringLiteral("ABC042"));
        // Back to six digits and a start of 1, since the slots and pages checked below expect
        // ABC000001.
        s->numberOfDigitsComboBox()->setEditText(QStringLiteral("6"));
        s->startNumberTextField()->setText(QStringLiteral("1"));
        s->startNumberDidChange();
        s->continueAddBatesNumber();
        EXPECT_FALSE(s->batesOptionsPanel()->isVisible());
        EXPECT_EQ(s->slotField(W::FooterRight)->text(), QStringLiteral("ABC000001"));
        EXPECT_TRUE(s->canAddBatesNumber());
        EXPECT_TRUE(s->batesItem()->containsPosition(8));
        // Typed text equal to the sample is the number; other text is text.
        s->slotField(W::FooterLeft)->setText(QStringLiteral("ABC000001"));
        // Prefix, number and suffix: the typed sample was turned into the parts of a number and
        // not kept as one text.
        EXPECT_EQ(s->editItem()->taggedElement(2)->contents()->texts()->size(), 3);
        EXPECT_TRUE(s->batesItem()->containsPosition(2));
        // Not the sample, as the zeros are missing, so the centre slot holds plain text and
        // position 5 stays out of the item.
        s->slotField(W::FooterCenter)->setText(QStringLiteral("ABC1"));
        EXPECT_FALSE(s->batesItem()->containsPosition(5));
        // Emptied so that the plain text is not written to the pages.
        s->slotField(W::FooterCenter)->clear();
        // A number put in the header and cleared again leaves nothing there.
        s->mvMenuButtonClick(s->slotButton(W::HeaderLeft));
        s->insertBatesNumber();
        s->prefixTextField()->setText(QStringLiteral("ABC"));
        s->continueAddBatesNumber();
        EXPECT_TRUE(s->batesItem()->containsPosition(0));
        s->mvMenuButtonClick(s->slotButton(W::HeaderLeft));
        s->clearBatesNumber();
        EXPECT_TRUE(s->slotField(W::HeaderLeft)->text().isEmpty());
        EXPECT_FALSE(s->batesItem()->containsPosition(0));
        s->clickOKButton();
    });
    auto window = MVWindowController::windowController<W>();
    window->initAsBatesNumberingWithItemCount(1);
    // Answers 1 once the window is closed with OK. The steps that work the window and close it
    // therefore have to be queued before this call.
    EXPECT_EQ(window->showEditWindowDocumentUpdateItem(W::EditAdd, view.document.get(), nullptr), 1);
    ASSERT_TRUE(driver.done());
    ASSERT_TRUE(waitForRun());
    const QStringList pages = pageTexts(out + QStringLiteral("/ten.pdf"));
    ASSERT_EQ(pages.size(), 10);
    // Twice on each page, from the left and the right footer slot. The tenth page has 1 + 9 = 10.
    EXPECT_EQ(pages[0].count(QStringLiteral("ABC000001")), 2) << pages[0].toStdString();
    EXPECT_EQ(pages[9].count(QStringLiteral("ABC000010")), 2);
    EXPECT_EQ(quiet.revealed, QStringList{QFileInfo(out + QStringLiteral("/ten.pdf")).absoluteFilePath()});
}

TEST(BatesNumberingTest, RunNumbersAcrossFilesNamesAndInPlace)
{
    QuietRun quiet;
    QTemporaryDir dir;
    const QString out = QDir(outputFolder(dir)).filePath(QStringLiteral("bates-run"));
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    QList<std::shared_ptr<MVBatesItem>> items;
    const struct {
        const char *name;
        int pages;
    } files[] = {{"five.pdf", 5}, {"broken.pdf", 0}, {"ten.pdf", 10}, {"three.pdf", 3}};
    for (const auto &f : files) {
        const QString path = dir.filePath(QString::fromLatin1(f.name));
        writeFile(path, f.pages ? labelledPdf(f.pages) : QByteArray("%PDF-1.4\nnothing here\n"));
        items << gathered(path, out);
    }
    // The damage is known from the gathering on, before any run.
    EXPECT_FALSE(items[1]->isNormal());
    EXPECT_EQ(items[1]->statusImage(), QStringLiteral("XFileItemFailNormal"));
    EXPECT_EQ(items[1]->pageCount(), 0);
    // Two inputs of one output name.
    const QString twin = dir.filePath(QStringLiteral("twin.pdf"));
    writeFile(twin, labelledPdf(2));
    for (int i = 0; i < 2; ++i) {
        items << gathered(twin, out);
        items.last()->setFilename(QStringLiteral("same.pdf"));
    }
    ASSERT_TRUE(run()->initWithBatesItemsOutputFolder(items, QUrl::fromLocalFile(out)));
    ASSERT_TRUE(run()->startCommitBatesNumber(abc(100)));
    ASSERT_TRUE(waitForRun());
    // The count goes on from file to file: five.pdf takes 100 to 104, the damaged file takes no
    // numbers, ten.pdf takes 105 to 114 and three.pdf starts at 115.
    EXPECT_EQ(items[0]->batesStartNumber(), 100);
    EXPECT_EQ(items[2]->batesStartNumber(), 105);
    EXPECT_EQ(items[3]->batesStartNumber(), 115);
    EXPECT_EQ(run()->numberedCount(), 5);
    EXPECT_EQ(run()->addInfo()->text(), QStringLiteral("Bates Numbering has been successfully applied to 6 of 6 PDF files. "));
    const struct {
        const char *file;
        int page;
        const char *number;
    } expected[] = {{"five.pdf", 0, "ABC000100"}, {"five.pdf", 4, "ABC000104"}, {"ten.pdf", 0, "ABC000105"},
                    {"ten.pdf", 9, "ABC000114"}, {"three.pdf", 0, "ABC000115"}, {"three.pdf", 2, "ABC000117"},
                    {"same.pdf", 0, "ABC000118"}, {"same_(1).pdf", 1, "ABC000121"}};
    for (const auto &e : expected) {
        SCOPED_TRACE(e.file);
        const QStringList pages = pageTexts(out + QLatin1Char('/') + QString::fromLatin1(e.file));
        ASSERT_GT(pages.size(), e.page);
        EXPECT_TRUE(pages[e.page].contains(QString::fromLatin1(e.number))) << pages[e.page].toStdString();
    }
    // The second twin must not write over the first: both files exist, are sound and have their
    // two pages.
    for (const char *name : {"same.pdf", "same_(1).pdf"}) {
        EXPECT_TRUE(qpdfChecks(out + QLatin1Char('/') + QString::fromLatin1(name))) << name;
        EXPECT_EQ(qpdfPageCount(out + QLatin1Char('/') + QString::fromLatin1(name)), 2) << name;
    }
    EXPECT_FALSE(QFileInfo::exists(out + QStringLiteral("/broken.pdf")));
    // One reveal for each file written, none for the damaged one.
    EXPECT_EQ(quiet.revealed.size(), 5);

    // No output folder any more: numbered in place, the original kept aside.
    const QString report = dir.filePath(QStringLiteral("report.pdf"));
    const QByteArray original = labelledPdf(3, "R");
    writeFile(report, original);
    const QString gone = dir.filePath(QStringLiteral("gone"));
    QDir().mkpath(gone);
    auto inPlace = gathered(report, gone);
    // The folder is there when the item is gathered and gone when the run starts; a missing output
    // folder is what makes the run number the source file itself.
    QDir(gone).removeRecursively();
    // The second turn numbers the report that the first has already numbered. Its backup takes the
    // next free name, and leaves the first one alone.
    for (const char *backup : {"report_bak.pdf", "report_bak_1.pdf"}) {
        SCOPED_TRACE(backup);
        ASSERT_TRUE(run()->initWithBatesItemsOutputFolder({inPlace}, QUrl::fromLocalFile(gone)));
        // Read anew on each turn, because the second backup must hold the report as the first turn
        // left it, not the original.
        const QByteArray before = bytesOf(report);
        ASSERT_TRUE(run()->startCommitBatesNumber(abc(1)));
        ASSERT_TRUE(waitForRun());
        EXPECT_EQ(bytesOf(dir.filePath(QString::fromLatin1(backup))), before);
        EXPECT_TRUE(qpdfChecks(report));
        EXPECT_TRUE(qpdfChecks(dir.filePath(QString::fromLatin1(backup))));
        EXPECT_TRUE(pageTexts(report).value(2).contains(QStringLiteral("ABC000003")));
    }
    // The oldest backup still holds the untouched original after two runs.
    EXPECT_EQ(bytesOf(dir.filePath(QStringLiteral("report_bak.pdf"))), original);
    // No hidden working file stays beside the report.
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral(".*.pdf")}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST(BatesNumberingTest, CancelTakesBackTheRunAndAHandOverIsRefused)
{
    QuietRun quiet;
    // Set after QuietRun, which has just put the pause to 0. With 30 ms after each file the run
    // lasts long enough to be cancelled in the middle.
    MVBatesController::setPauseAfterFile(std::chrono::milliseconds(30));
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    const QByteArray pdf = labelledPdf(30);
    QList<std::shared_ptr<MVBatesItem>> items;
    QStringList sources;
    for (int i = 0; i < 20; ++i) {
        const QString path = dir.filePath(QStringLiteral("in%1.pdf").arg(i));
        writeFile(path, pdf);
        sources << path;
        // Every other file is numbered in place, with a backup.
        items << gathered(path, i % 2 ? out : dir.filePath(QStringLiteral("none")));
    }
    ASSERT_TRUE(run()->initWithBatesItemsOutputFolder(items, QUrl::fromLocalFile(out)));
    ASSERT_TRUE(run()->startCommitBatesNumber(abc(1)));
    // A second start during a run is refused and does not disturb the first.
    EXPECT_FALSE(run()->startCommitBatesNumber(abc(1)));
    // By index 4 the run has passed files of both kinds, 0 and 2 numbered in place and 1 and 3
    // into the folder, so the cancel has both to take back.
    ASSERT_TRUE(QTest::qWaitFor([] { return run()->indexBeingParsed() >= 4; }, 30000));
    // The hand-over is refused as a whole: the twenty items stay.
    EXPECT_FALSE(run()->initWithBatesItemsOutputFolder({}, QUrl::fromLocalFile(out)));
    EXPECT_EQ(run()->batesItems().size(), 20);
    run()->cancelButton()->click();
    // The click only asks for the end; the files are looked at once the run has stopped and
    // cleaned up.
    ASSERT_TRUE(waitForRun());
    EXPECT_EQ(run()->numberedCount(), 0);
    // Hidden entries are listed too, so that a working file left behind would show.
    EXPECT_TRUE(QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    left.sort();
    QStringList expected;
    for (int i = 0; i < 20; ++i)
        expected << QStringLiteral("in%1.pdf").arg(i);
    // Sorted like the names found: as text, in10.pdf comes before in2.pdf, which is not the order
    // of the loop.
    expected.sort();
    EXPECT_EQ(left, expected);
    // Also the files numbered in place before the cancel are back byte for byte, and the list
    // above shows that their backups are gone.
    for (const QString &source : sources)
        EXPECT_EQ(bytesOf(source), pdf) << source.toStdString();
    // Nothing is revealed, although files had been numbered before the cancel.
    EXPECT_TRUE(quiet.revealed.isEmpty());
}

// Starts the batch window's run into `folder` once it shows.
void gatherInto(Driver &driver, const QString &folder, const QStringList &more)
{
    // The button says Next because this batch window only gathers: the number is still to be made
    // in the window that follows. Folder and files are captured by value, as the step runs after
    // this function has returned.
    driver.sheet<MVBatchProcessor>([folder, more](MVBatchProcessor *p) {
        EXPECT_EQ(p->controlButton()->text(), QStringLiteral("Next"));
        for (const QString &file : more)
            p->addFileItem(std::make_shared<MVBatchFileItem>(file));
        answerPanelsWith(folder);
        p->controlButton()->click();
    });
}

// The command takes the kind of decoration from its sender's data; 4 is Bates numbering for adding
// and for removing.
void performKind(SheetView &view, const char *action, long kind)
{
    QAction sender;
    sender.setData(qlonglong(kind));
    view.controller->performAction(action, &sender);
}

TEST(BatesNumberingTest, AddGathersFilesAndNumbersThemOnIntoTheirFolder)
{
    QuietRun quiet;
    SheetView view(labelledPdf(3), QStringLiteral("first.pdf"));
    ASSERT_TRUE(view.opened());
    QTemporaryDir dir;
    const QString second = dir.filePath(QStringLiteral("second.pdf"));
    const QString damaged = dir.filePath(QStringLiteral("damaged.pdf"));
    // Named like the open document but in another folder, so the two meet under one output name
    // and this one becomes first_(1).pdf.
    const QString third = dir.filePath(QStringLiteral("sub/first.pdf"));
    QDir().mkpath(dir.filePath(QStringLiteral("sub")));
    writeFile(second, labelledPdf(2, "S"));
    writeFile(damaged, "%PDF-1.4\nnot a PDF\n");
    writeFile(third, labelledPdf(4, "T"));
    const QString chosen = QDir(outputFolder(dir)).filePath(QStringLiteral("bates-add"));
    QDir(chosen).removeRecursively();
    QDir().mkpath(chosen);

    Driver driver;
    // Steps run in the order they are queued: the batch window first, then the number's window.
    gatherInto(driver, chosen, {second, damaged, third});
    driver.sheet<W>([](W *s) {
        // Four files were gathered, the open document among them, and the damaged one is dropped
        // before this window opens.
        EXPECT_EQ(s->batesItemCount(), 3);
        EXPECT_FALSE(s->btnPageUp()->isEnabled());
        EXPECT_FALSE(s->btnPageDown()->isEnabled());
        s->mvMenuButtonClick(s->slotButton(W::FooterRight));
        s->insertBatesNumber();
        s->prefixTextField()->setText(QStringLiteral("ABC"));
        s->startNumberTextField()->setText(QStringLiteral("100"));
        s->startNumberDidChange();
        s->continueAddBatesNumber();
        s->clickOKButton();
    });
    performKind(view, "clickTaggedAddMenuItem:", 4);
    ASSERT_TRUE(driver.done(60000));
    ASSERT_TRUE(waitForRun());
    const QString folder = chosen + QStringLiteral("/Bates Numbering");
    EXPECT_EQ(run()->outputFolder().toLocalFile().toStdString(), folder.toStdString());
    ASSERT_EQ(run()->batesItems().size(), 3);
    // Listed by name, not in the order of numbering.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{"first.pdf", "first_(1).pdf", "second.pdf"}));
    const struct {
        const char *file;
        int page;
        const char *number;
    } expected[] = {{"first.pdf", 0, "ABC000100"}, {"first.pdf", 2, "ABC000102"}, {"second.pdf", 0, "ABC000103"},
                    {"first_(1).pdf", 0, "ABC000105"}, {"first_(1).pdf", 3, "ABC000108"}};
    for (const auto &e : expected) {
        SCOPED_TRACE(e.file);
        const QStringList pages = pageTexts(folder + QLatin1Char('/') + QString::fromLatin1(e.file));
        ASSERT_GT(pages.size(), e.page);
        EXPECT_TRUE(pages[e.page].contains(QString::fromLatin1(e.number))) << pages[e.page].toStdString();
    }
}

TEST(BatesNumberingTest, ReplaceWaitsForOKAndRemoveTakesTheNumbersOff)
{
    QuietRun quiet;
    SheetView view(labelledPdf(2), QStringLiteral("numbered.pdf"));
    ASSERT_TRUE(view.opened());
    // Goes to the document's manager directly, so it needs its texts built in. The pages are
    // zero-based: both pages of the document.
    auto numbered = abc(1, true);
    numbered->setPages({0, 1});
    ASSERT_TRUE(view.document->batesNumberManager()->add(numbered));
    QCoreApplication::processEvents();
    // Shows that the number does reach a saved copy, without which its absence at the end would
    // prove nothing.
    ASSERT_TRUE(pageTexts(view.saveCopy(QStringLiteral("has.pdf"))).join(QLatin1Char(' ')).contains(QStringLiteral("ABC000001")));
    QTemporaryDir dir;

    Driver driver;
    // Queued ahead of the batch window, because the question about the existing number comes
    // before it.
    driver.box(1000);
    gatherInto(driver, dir.path(), {});
    driver.sheet<W>([](W *s) { s->clickCancelButton(); });
    performKind(view, "clickTaggedAddMenuItem:", 4);
    ASSERT_TRUE(driver.done(60000));
    ASSERT_EQ(driver.boxes.size(), 1);
    EXPECT_TRUE(driver.boxes[0].contains(QStringLiteral(
        "This file already contains a Bates Numbering. Would you like to replace the existing Bates Numbering with "
        "the one you are adding?")));
    EXPECT_TRUE(driver.boxes[0].contains(
        QStringLiteral("Note: If you choose to add another Bates Numbering, it might overlap the existing one.")));
    // Agreeing to replace takes nothing off yet. The window was cancelled, so the old number is
    // still there.
    EXPECT_EQ(view.document->batesNumberManager()->count(), 1);

    driver.box(1000);
    performKind(view, "clickTaggedRemoveMenuItem:", 4);
    ASSERT_TRUE(driver.done());
    // The driver keeps the boxes of both commands, so the question about removing is the last one.
    EXPECT_TRUE(driver.boxes.last().contains(
        QStringLiteral("Are you sure you want to permanently remove the bates numbering?")));
    // Removing acts once its question is answered, with no further window, and the text is gone
    // from a saved copy as well as from the manager.
    EXPECT_EQ(view.document->batesNumberManager()->count(), 0);
    EXPECT_FALSE(pageTexts(view.saveCopy(QStringLiteral("none.pdf"))).join(QLatin1Char(' ')).contains(QStringLiteral("ABC")));
}

} // namespace bates_numbering_tests
