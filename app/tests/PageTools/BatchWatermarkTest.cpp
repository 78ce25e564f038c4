// The batch window with the watermark operation: a watermark made in the
// window's batch mode put on several files, failed rows for protected and
// damaged files, free output names, cancelling and taking watermarks off.

#include "PageToolsFixtures.h"

#include "Batch/Common/MVBatchFileItem.h"
#include "Batch/Common/MVBatchProcessor.h"
#include "Batch/Operations/MVBatchWatermarkActuator.h"
#include "PageTools/Decorations/MVWatermarkWindowController.h"

#include "decoration/GXPDFTaggedElement.h"
#include "decoration/GXPDFWatermark.h"

#include "workspace/Workspace.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QDir>
#include <QListWidget>
#include <QPushButton>

namespace batch_watermark_tests {

using namespace pagetoolstest;

// Runs the batch window and its watermark actuator over PDF files in temporary folders and checks
// row states, output names and page text. A test queues steps on a Driver before the window opens,
// and each step acts on the sheet it waits for; runInto queues the two steps of a run, its start
// and its end. QuietRuns sets the start delay to 0 and swaps the workspace's opener for one that
// records its targets, and its destructor puts 500 and an empty opener back. Both settings are
// shared by the whole process, so it has to live until the runs of its test are over.
struct QuietRuns {
    QStringList opened;
    QuietRuns()
    {
        MVBatchProcessor::setStartDelay(0);
        cocoa::Workspace::sharedWorkspace().setOpener([this](const QString &target) {
            opened << target;
            return true;
        });
    }
    ~QuietRuns()
    {
        // The recording opener holds this object's address, so it has to go before `opened` does.
        cocoa::Workspace::sharedWorkspace().setOpener({});
        MVBatchProcessor::setStartDelay(500);
    }
};

// A watermark made without the window, for the test that hands one straight to the actuator. The
// element gets its text and size before setElement, so nothing rests on whether the watermark
// keeps that object or a copy.
std::shared_ptr<GXPDFWatermark> draft()
{
    auto w = GXPDFWatermark::pdfObject();
    auto e = GXPDFTaggedElement::pdfObjectForText();
    e->contents()->setString(QStringLiteral("DRAFT"));
    e->setFontSize(36);
    w->setElement(e);
    w->setIsShowOnScreen(true);
    w->setIsShowOnPrint(true);
    w->setIsTop(true);
    w->setOpacity(1);
    w->setAligment({0, 1, 1, 0, 0});
    return w;
}

// Starts the run into `folder` and waits for its end; the window then closes.
void runInto(Driver &driver, const QString &folder, const std::function<void(MVBatchProcessor *)> &before,
             const std::function<void(MVBatchProcessor *)> &after)
{
    // Folder and callbacks are captured by value because runInto returns before the driver runs
    // these steps. Whatever the callbacks themselves hold by reference, such as `rows` and
    // `states`, must live until driver.done has returned.
    driver.sheet<MVBatchProcessor>([folder, before](MVBatchProcessor *p) {
        if (before)
            before(p);
        // The answer for the folder panel has to be in place before the click that starts the run.
        answerPanelsWith(folder);
        p->controlButton()->click();
    });
    // Asked again until it answers true. A window whose run has not begun is also neither
    // processing nor scheduled, so it is the button's text Reset that tells the end of a run from
    // the time before it.
    driver.steps.push_back([after] {
        MVBatchProcessor *p = shownSheet<MVBatchProcessor>();
        if (!p || p->isProcessing() || p->isScheduled() || p->controlButton()->text() != QStringLiteral("Reset"))
            return false;
        // Rows and states are read while the window is still open.
        if (after)
            after(p);
        p->windowWillClose();
        return true;
    });
}

TEST(BatchWatermarkTest, BatchAddWritesTheGoodFilesAndMarksTheOthersFailed)
{
    QuietRuns quiet;
    SheetView view(labelledPdf(3), QStringLiteral("current.pdf"));
    ASSERT_TRUE(view.opened());
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.pdf"));
    const QString locked = dir.filePath(QStringLiteral("locked.pdf"));
    const QString damaged = dir.filePath(QStringLiteral("damaged.pdf"));
    writeFile(good, labelledPdf(4, "G"));
    writeFile(locked, encrypted(labelledPdf(2, "L"), QStringLiteral("pw")));
    writeFile(damaged, "%PDF-1.4\nthis is no PDF at all\n");
    // Emptied first: a Watermark folder left here would send the run to "Watermark (1)", while the
    // checks below read "Watermark".
    const QString out = QDir(outputFolder(dir)).filePath(QStringLiteral("batch-out"));
    QDir(out).removeRecursively();
    QDir().mkpath(out);

    QStringList rows;
    QList<int> states;
    Driver driver;
    driver.sheet<MVWatermarkWindowController>([](MVWatermarkWindowController *s) {
        EXPECT_EQ(s->okButton()->text(), QStringLiteral("Next"));
        // QButtonGroup::button answers null for an id it does not hold, so in batch mode there is
        // no custom page range to choose.
        EXPECT_FALSE(s->radioPageRangeType()->button(MVDecorationWindowController::RangeCustom));
        s->edtText()->setText(QStringLiteral("DRAFT"));
        s->radioPageRangeType()->button(MVDecorationWindowController::RangeOdd)->click();
        s->clickOKButton();
    });
    runInto(
        driver, out,
        [&](MVBatchProcessor *p) {
            EXPECT_EQ(p->controlButton()->text(), QStringLiteral("OK"));
            // The open document already has the first row; these three follow it in this order.
            for (const QString &file : {good, locked, damaged})
                p->addFileItem(std::make_shared<MVBatchFileItem>(file));
        },
        [&](MVBatchProcessor *p) {
            for (const auto &item : p->fileItems())
                states << p->stateOfItem(item);
            for (int i = 0; i < p->fileList()->count(); ++i)
                rows << p->fileList()->item(i)->text();
        });
    QAction sender;
    sender.setData(0);
    view.controller->performAction("clickTaggedBatchAddMenuItem:", &sender);
    ASSERT_TRUE(driver.done(60000));
    // In row order: current.pdf and good.pdf end at 1, the protected and the damaged file at -1.
    // Two failures do not stop the run or spoil the good files.
    EXPECT_EQ(states, (QList<int>{1, 1, -1, -1}));
    ASSERT_EQ(rows.size(), 4);
    EXPECT_TRUE(rows[0].endsWith(QStringLiteral("ok")));
    EXPECT_TRUE(rows[3].endsWith(QStringLiteral("failed")));
    const QDir written(out + QStringLiteral("/Watermark"));
    EXPECT_EQ(written.entryList(QDir::Files, QDir::Name), (QStringList{"current.pdf", "good.pdf"}));
    const QStringList pages = pageTexts(written.filePath(QStringLiteral("good.pdf")));
    ASSERT_EQ(pages.size(), 4);
    // The odd range counts pages from 1 and the index from 0: pages 1 and 3 of good.pdf, at
    // indexes 0 and 2, carry the text.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pages[i].contains(QStringLiteral("DRAFT")), i % 2 == 0) << i;
    // One target for the whole run, the subfolder written to, not one for each file.
    EXPECT_EQ(quiet.opened, QStringList{written.absolutePath()});

    // Batch Remove over the outputs takes the watermark off again.
    const QString cleaned = QDir(outputFolder(dir)).filePath(QStringLiteral("batch-clean"));
    QDir(cleaned).removeRecursively();
    QDir().mkpath(cleaned);
    // An actuator that was given no watermark item is the removing one, as its button title shows;
    // setWatermarkItem is what makes it add.
    auto remover = MVBatchWatermarkActuator::batchActuator();
    EXPECT_EQ(remover->controllerButtonTitle(), QStringLiteral("Remove"));
    auto processor = MVBatchProcessor::batchProcessor(remover);
    for (const QString &name : {QStringLiteral("current.pdf"), QStringLiteral("good.pdf")})
        processor->addFileItem(std::make_shared<MVBatchFileItem>(written.filePath(name)));
    Driver again;
    // Queued before showWindow, since these steps are what starts the run and closes the window.
    runInto(again, cleaned, {}, {});
    processor->showWindow();
    ASSERT_TRUE(again.done(60000));
    for (const QString &name : {QStringLiteral("current.pdf"), QStringLiteral("good.pdf")}) {
        const QStringList texts = pageTexts(cleaned + QStringLiteral("/Watermark/") + name);
        // Without this an output with no pages to read would pass the next check, which only looks
        // for missing text.
        ASSERT_FALSE(texts.isEmpty()) << name.toStdString();
        EXPECT_FALSE(texts.join(QLatin1Char(' ')).contains(QStringLiteral("DRAFT"))) << name.toStdString();
    }
}

TEST(BatchWatermarkTest, OutputNamesAndSubfoldersAreFree)
{
    QTemporaryDir dir;
    auto actuator = MVBatchWatermarkActuator::batchActuator();
    auto processor = MVBatchProcessor::batchProcessor(actuator);
    actuator->setOutputFolder(dir.path());
    // The rows build on each other in one folder, so their order matters. In the third, base.pdf
    // is still there from the second, and with base_(1).pdf added the next free name is
    // base_(2).pdf. A name without an extension gets its counter at the end.
    const struct {
        const char *existing;
        const char *asked;
        const char *answer;
    } cases[] = {{nullptr, "base.pdf", "base.pdf"},
                 {"base.pdf", "base.pdf", "base_(1).pdf"},
                 {"base_(1).pdf", "base.pdf", "base_(2).pdf"},
                 {"readme", "readme", "readme_(1)"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        if (c.existing)
            writeFile(dir.filePath(QString::fromLatin1(c.existing)), "x");
        EXPECT_EQ(processor->outputFileNameOrigion(actuator.get(), QString::fromLatin1(c.asked)),
                  QString::fromLatin1(c.answer));
    }
    // The first call makes the folder, so the same question asked again finds the name taken and
    // gets a counter.
    EXPECT_EQ(MVBatchActuator::createSubfolderName(dir.path(), QStringLiteral("Watermark")),
              dir.filePath(QStringLiteral("Watermark")));
    EXPECT_EQ(MVBatchActuator::createSubfolderName(dir.path(), QStringLiteral("Watermark")),
              dir.filePath(QStringLiteral("Watermark (1)")));
    // A plain file in the way is no folder to count on from: the answer is empty, not "Plain (1)".
    writeFile(dir.filePath(QStringLiteral("Plain")), "x");
    EXPECT_TRUE(MVBatchActuator::createSubfolderName(dir.path(), QStringLiteral("Plain")).isEmpty());
    // Zero-based indexes for a page count: 1 gives the even pages (2 and 4 of five), 2 the odd
    // ones (1, 3 and 5), 3 all of them.
    EXPECT_EQ(MVBatchWatermarkActuator::resetPageRange(1, 5), (QList<long>{1, 3}));
    EXPECT_EQ(MVBatchWatermarkActuator::resetPageRange(2, 5), (QList<long>{0, 2, 4}));
    EXPECT_EQ(MVBatchWatermarkActuator::resetPageRange(3, 3), (QList<long>{0, 1, 2}));
}

TEST(BatchWatermarkTest, CancelDuringARunLeavesNothingBehind)
{
    QuietRuns quiet;
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    // There before the run, to show that cancelling takes away the run's own output and not the
    // folder's other content.
    writeFile(out + QStringLiteral("/mine.txt"), "kept");
    auto actuator = MVBatchWatermarkActuator::batchActuator();
    actuator->setWatermarkItem(draft());
    auto processor = MVBatchProcessor::batchProcessor(actuator);
    // Twenty files of forty pages keep the run going long enough for the next step to see it; a
    // run already over would leave that step waiting until the driver gives up.
    const QByteArray pdf = labelledPdf(40);
    for (int i = 0; i < 20; ++i) {
        const QString file = dir.filePath(QStringLiteral("in%1.pdf").arg(i));
        writeFile(file, pdf);
        processor->addFileItem(std::make_shared<MVBatchFileItem>(file));
    }
    QList<int> states;
    Driver driver;
    driver.sheet<MVBatchProcessor>([out](MVBatchProcessor *p) {
        answerPanelsWith(out);
        p->controlButton()->click();
    });
    driver.steps.push_back([] {
        MVBatchProcessor *p = shownSheet<MVBatchProcessor>();
        if (!p || !p->isProcessing())
            return false;
        p->loadingController()->clickCancelButton(nullptr);
        return true;
    });
    driver.steps.push_back([&states] {
        MVBatchProcessor *p = shownSheet<MVBatchProcessor>();
        if (!p || p->isProcessing())
            return false;
        // A cancelled run puts the button back to OK, where a finished one shows Reset.
        EXPECT_EQ(p->controlButton()->text(), QStringLiteral("OK"));
        for (const auto &item : p->fileItems())
            states << p->stateOfItem(item);
        p->windowWillClose();
        return true;
    });
    EXPECT_EQ(processor->showWindow(), 0);
    ASSERT_TRUE(driver.done(60000));
    // All twenty rows are back at 0, also those of files done before the cancel.
    EXPECT_EQ(states, QList<int>(20, 0));
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"mine.txt"});
    EXPECT_TRUE(quiet.opened.isEmpty());
}

} // namespace batch_watermark_tests
