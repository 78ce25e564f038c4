// Saving chosen pages as one picture through the real sheet: the stacked
// size, the names, the limits, the messages, a cancelled save and where
// the pages are rendered.

#include "TurnAndCropFixtures.h"

#include "PageTools/Pages/MVCustomPageRangeViewController.h"
#include "PageTools/Pages/MVPagesToImageController.h"

#include "render/GXPDFRenderPauseImp.h"

#include "controls/TextField.h"
#include "notifications/NotificationCenter.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStorageInfo>

#include <mutex>
#include <set>
#include <thread>

namespace pages_to_image_tests {

using namespace pagetoolstest;

// The sheet's controller is one shared object that outlives the sheet, so tests can still read its
// last result after the sheet has closed. What one save sets may also be there for the next.
MVPagesToImageController *imageSheet() { return MVWindowController::shareWindowController<MVPagesToImageController>(); }

// The scale typed into the pop-up's field and its editing ended.
void typeScale(MVPagesToImageController *s, const QString &text)
{
    // Setting the text from code does not end the editing, so the handler is called by hand. It
    // turns the text into a scale: "10" reads back as "10%", and "350", being out of range, as
    // "100%".
    s->imageScalesComboBox()->setEditText(text);
    s->scaleDidEndEditing();
}

QStringList filesIn(const QString &folder)
{
    // Hidden files are listed too, so a leftover dot file fails an exact comparison. Sorting by
    // name gives the expected lists a fixed order.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QStringList temporaries(const QString &name)
{
    // This looks in the system's temporary folder, which other programs share, so the name must be
    // particular to the test's document. The parentheses are literal in the pattern and only the
    // star is a wildcard.
    return QDir(QDir::tempPath()).entryList({name + QStringLiteral("(tmp)*")}, QDir::Files);
}

TEST(PagesToImageTest, PagesStackCentredUnderTheFirstFreeName)
{
    QList<PageShape> pages(3);
    pages[1].width = 400;
    pages[1].height = 500;
    pages[2].width = 300;
    pages[2].height = 300;
    SheetView view(boxedPdf(pages), QStringLiteral("report.pdf"));
    ASSERT_TRUE(view.opened());
    QTemporaryDir fallback;
    const QString out = QDir(outputFolder(fallback)).filePath(QStringLiteral("pages-to-image"));
    // The folder may be the lasting one from the environment. A picture from an earlier run would
    // take the first free name and shift the names expected below.
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    // Both rounds save the same pages to the same folder. The second finds report_100%.png taken
    // and has to go on to report_100%_1.png.
    for (int round = 0; round < 2; ++round) {
        Driver driver;
        driver.sheet<MVPagesToImageController>([&](MVPagesToImageController *s) {
            EXPECT_EQ(s->imageTypesComboBox()->currentIndex(), MVPagesToImageController::TypePNG);
            EXPECT_EQ(s->imageScalesComboBox()->currentText(), QStringLiteral("100%"));
            EXPECT_TRUE(s->pageRangeRadioGroup()->button(MVPagesToImageController::RowEvenPages)->isEnabled());
            s->setOutputDirectory(out);
            s->pageRangeRadioGroup()->button(MVPagesToImageController::RowAllPages)->click();
            QTest::mouseClick(s->okButton(), Qt::LeftButton);
        });
        view.controller->performAction("click_Save_Pages_As_One_Image:", nullptr);
        ASSERT_TRUE(driver.done());
        // An empty step list only means that the action on the sheet has been queued. The files
        // may be looked at once the sheet is gone, as it stays up while the save runs.
        ASSERT_TRUE(QTest::qWaitFor([] { return !shownSheet<MVPagesToImageController>(); }, 20000));
    }
    EXPECT_EQ(filesIn(out), (QStringList{QStringLiteral("report_100%.png"), QStringLiteral("report_100%_1.png")}));
    EXPECT_EQ(imageSheet()->imagePath(), QDir(out).filePath(QStringLiteral("report_100%_1.png")));
    EXPECT_TRUE(temporaries(QStringLiteral("report")).isEmpty());
    const QString first = QDir(out).filePath(QStringLiteral("report_100%.png"));
    QByteArray size;
    ASSERT_EQ(0, qwtest::runTool(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%wx%h"), first},
                                 &size));
    // Page 1 keeps the default 612 x 792, so the width is 612 and the height 792 + 500 + 300 =
    // 1592.
    EXPECT_EQ(size.trimmed(), QByteArray("612x1592")) << "as wide as the widest, as high as the three";
    const QImage image(first);
    // Page 2 (400 wide) starts 106 in, page 3 (300 wide) 156 in; the square
    // near each page's lower left is dark blue.
    const struct {
        const char *name;
        // In picture pixels from the top left: y is the height of the pages above plus an offset
        // into the page. Page 2 spans x from (612 - 400) / 2 = 106 to 506, so 108 lies on it while
        // 100 and 510 lie beside it. Page 3 starts at y = 792 + 500 = 1292.
        QPoint at;
        bool covered;
    } probes[] = {{"page 1's corner", {1, 1}, true},
                  {"left of page 2", {100, 792 + 250}, false},
                  {"page 2's left edge", {108, 792 + 250}, true},
                  {"right of page 2", {510, 792 + 250}, false},
                  {"left of page 3", {150, 1292 + 150}, false},
                  {"page 3's square", {156 + 80, 1292 + 300 - 80}, true}};
    // Only full opacity counts as covered. The strips beside the narrower pages must stay
    // transparent in the PNG, not be filled with white.
    for (const auto &p : probes)
        EXPECT_EQ(qAlpha(image.pixel(p.at)) == 255, p.covered) << p.name;
    EXPECT_LT(qRed(image.pixel(156 + 80, 1292 + 300 - 80)), 40);
    EXPECT_GT(qBlue(image.pixel(156 + 80, 1292 + 300 - 80)), 120);
}

// A plain rename cannot cross file systems, so the move has to copy the bytes. The copy must end
// up complete, with ordinary permissions and with no partial file beside it.
TEST(PagesToImageTest, AMoveToAnotherFileSystemIsWholeAndAsReadableAsARename)
{
    // /dev/shm is a memory file system on Linux: moving from there to the
    // temporary folder crosses file systems whenever the two differ.
    QTemporaryDir memory(QStringLiteral("/dev/shm/qw-move-XXXXXX")), out;
    if (!memory.isValid() || QStorageInfo(memory.path()).device() == QStorageInfo(out.path()).device())
        GTEST_SKIP() << "no second file system";
    const QString from = memory.filePath(QStringLiteral("joined(tmp).png"));
    const QByteArray bytes(3 << 20, 'p');
    {
        // The inner block closes the file, which writes out what is still buffered before the move
        // reads it.
        QFile source(from);
        ASSERT_TRUE(source.open(QIODevice::WriteOnly));
        source.write(bytes);
    }
    const QString plain = out.filePath(QStringLiteral("plain"));
    {
        // A file created the ordinary way shows which permissions the process gives by default.
        // The moved file is compared with it, so the test holds under any umask.
        QFile made(plain);
        ASSERT_TRUE(made.open(QIODevice::WriteOnly));
    }
    const QString to = out.filePath(QStringLiteral("joined_100%.png"));
    ASSERT_TRUE(MVPagesToImageController::moveItemAtPathToPath(from, to));
    QFile moved(to);
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    // Comparing inside EXPECT_TRUE keeps a failure from printing two arrays of 3 MiB.
    EXPECT_TRUE(moved.readAll() == bytes);
    EXPECT_EQ(QFileInfo(to).permissions(), QFileInfo(plain).permissions()) << "not private to the owner";
    EXPECT_EQ(filesIn(out.path()), (QStringList{QStringLiteral("joined_100%.png"), QStringLiteral("plain")}));
}

// Each case runs the command anew against the same folder. The one that saves must stay last,
// since the failing cases expect the folder to be empty.
TEST(PagesToImageTest, LimitsAndFailuresAreSaidAndNothingIsWritten)
{
    // One page more than the limit, so that all pages fail while a range of 100 can still be
    // chosen.
    SheetView view(labelledPdf(101), QStringLiteral("report.pdf"));
    ASSERT_TRUE(view.opened());
    QTemporaryDir out;
    const struct {
        const char *name;
        std::function<void(MVPagesToImageController *)> choose;
        const char *box; // null: saved
    } cases[] = {
        {"a missing folder",
         [&](MVPagesToImageController *s) { s->setOutputDirectory(out.filePath(QStringLiteral("gone"))); },
         "Output directory does not exist."},
        {"101 pages in the list",
         [](MVPagesToImageController *s) {
             s->pageRangeRadioGroup()->button(MVPagesToImageController::RowAllPages)->click();
         },
         "Up to 100 pages !"},
        {"101 pages in the editor",
         [](MVPagesToImageController *s) {
             s->pageRangeRadioGroup()->button(MVPagesToImageController::RowCustomPages)->click();
             s->pageRangeEditor()->fromNumTextField()->setText(QStringLiteral("1"));
             s->pageRangeEditor()->toNumTextField()->setText(QStringLiteral("101"));
             s->pageRangeEditor()->btnAdd()->click();
         },
         "Up to 100 pages !"},
        {"100 A4 pages are too high for JPEG",
         [](MVPagesToImageController *s) {
             // Changing the index from code does not count as a choice by the user, so the handler
             // is called directly. At 100 % the pages stack to 100 x 842 = 84200 pixels, above the
             // 65535 a JPEG can hold in one direction.
             s->imageTypesComboBox()->setCurrentIndex(MVPagesToImageController::TypeJPEG);
             s->chooseImageType();
             EXPECT_DOUBLE_EQ(s->compressFactor(), 0.7);
             s->pageRangeRadioGroup()->button(MVPagesToImageController::RowCustomPages)->click();
             s->pageRangeEditor()->fromNumTextField()->setText(QStringLiteral("1"));
             s->pageRangeEditor()->toNumTextField()->setText(QStringLiteral("100"));
             s->pageRangeEditor()->btnAdd()->click();
         },
         "The pages are too large for one image of this format."},
        {"exactly 100 pages at 10 %",
         [](MVPagesToImageController *s) {
             // Set explicitly, so that the case does not depend on the type the JPEG case chose in
             // the shared sheet.
             s->imageTypesComboBox()->setCurrentIndex(MVPagesToImageController::TypePNG);
             s->chooseImageType();
             typeScale(s, QStringLiteral("10"));
             EXPECT_EQ(s->imageScalesComboBox()->currentText(), QStringLiteral("10%"));
             s->pageRangeRadioGroup()->button(MVPagesToImageController::RowCustomPages)->click();
             // Both ends count: 2 to 101 is exactly 100 pages, the most that is allowed.
             s->pageRangeEditor()->fromNumTextField()->setText(QStringLiteral("2"));
             s->pageRangeEditor()->toNumTextField()->setText(QStringLiteral("101"));
             s->pageRangeEditor()->btnAdd()->click();
         },
         nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Driver driver;
        driver.sheet<MVPagesToImageController>([&](MVPagesToImageController *s) {
            // The valid folder goes in first, so that a case can replace it with a missing one.
            s->setOutputDirectory(out.path());
            c.choose(s);
            QTest::mouseClick(s->okButton(), Qt::LeftButton);
        });
        if (c.box) {
            // These steps must be queued before the command starts. The first answers the message;
            // the second closes the sheet, which a refused save leaves open.
            driver.box().sheet<MVPagesToImageController>([](MVPagesToImageController *s) {
                EXPECT_TRUE(s->isIdle()) << "the sheet stays, ready again";
                s->cancelSave();
            });
        }
        view.controller->performAction("click_Save_Pages_As_One_Image:", nullptr);
        ASSERT_TRUE(driver.done(60000));
        if (c.box) {
            ASSERT_EQ(driver.boxes.size(), 1);
            // The recorded text also holds the titles of the buttons, so the message is looked for
            // within it.
            EXPECT_TRUE(driver.boxes[0].contains(QString::fromLatin1(c.box))) << driver.boxes[0].toStdString();
            EXPECT_TRUE(filesIn(out.path()).isEmpty());
        } else {
            ASSERT_TRUE(QTest::qWaitFor([] { return !shownSheet<MVPagesToImageController>(); }, 60000));
            EXPECT_TRUE(driver.boxes.isEmpty());
            EXPECT_EQ(filesIn(out.path()), QStringList{QStringLiteral("report_10%.png")});
            // Each page is rounded before stacking: 842 at 10 % is 84.2, thus 84 rows, and 8400 in
            // all rather than 8420.
            EXPECT_EQ(QImage(out.filePath(QStringLiteral("report_10%.png"))).height(), 100 * 84);
        }
    }
    // A typed scale out of range becomes 100 %.
    MVPagesToImageController *s = imageSheet();
    typeScale(s, QStringLiteral("350"));
    EXPECT_EQ(s->imageScalesComboBox()->currentText(), QStringLiteral("100%"));
    EXPECT_DOUBLE_EQ(s->scaleFactor(), 1.0);
}

TEST(PagesToImageTest, CancelWaitsForTheWorkerAndLeavesNoFile)
{
    SheetView view(labelledPdf(100), QStringLiteral("cancelled.pdf"));
    ASSERT_TRUE(view.opened());
    QTemporaryDir out;
    bool waited = false;
    Driver driver;
    driver.sheet<MVPagesToImageController>([&](MVPagesToImageController *s) {
        s->setOutputDirectory(out.path());
        s->pageRangeRadioGroup()->button(MVPagesToImageController::RowAllPages)->click();
        QTest::mouseClick(s->okButton(), Qt::LeftButton);
        // The save is already running when the click returns, so the next click cancels work in
        // progress. If this fails, only the lambda ends, and the flag left false fails the test
        // below.
        ASSERT_TRUE(s->isSaving());
        QTest::mouseClick(s->cancelButton(), Qt::LeftButton);
        // Until the worker's word comes, the sheet stays with its buttons off.
        waited = s->sheet()->isVisible() && !s->okButton()->isEnabled() && !s->cancelButton()->isEnabled() &&
                 !s->imageTypesComboBox()->isEnabled();
    });
    view.controller->performAction("click_Save_Pages_As_One_Image:", nullptr);
    ASSERT_TRUE(driver.done());
    EXPECT_TRUE(waited);
    EXPECT_FALSE(shownSheet<MVPagesToImageController>());
    EXPECT_FALSE(imageSheet()->isSaving());
    EXPECT_TRUE(driver.boxes.isEmpty()) << "a cancel says nothing";
    EXPECT_TRUE(filesIn(out.path()).isEmpty());
    EXPECT_TRUE(temporaries(QStringLiteral("cancelled")).isEmpty());
}

TEST(PagesToImageTest, NoPageIsRenderedOnTheMainThreadAndAClosingDocumentStopsTheSave)
{
    SheetView view(labelledPdf(44), QStringLiteral("threads.pdf"));
    ASSERT_TRUE(view.opened());
    // The observer cannot tell whose rendering it hears. The pause gives the document window time
    // to finish its own before listening starts.
    QTest::qWait(300);
    QTemporaryDir out;
    std::mutex lock;
    std::set<std::thread::id> threads;
    // Only the address matters: it identifies the observer when it is removed.
    int observer = 0;
    cocoa::NotificationCenter::defaultCenter().addObserver(&observer, GXPDFRenderNeedToPauseNotification,
                                                           [&](const cocoa::Notification &) {
                                                               // The handler runs on the thread that posts the
                                                               // notification, so several rendering threads may
                                                               // insert at once.
                                                               std::lock_guard<std::mutex> guard(lock);
                                                               threads.insert(std::this_thread::get_id());
                                                           });
    Driver driver;
    driver.sheet<MVPagesToImageController>([&](MVPagesToImageController *s) {
        s->setOutputDirectory(out.path());
        s->pageRangeRadioGroup()->button(MVPagesToImageController::RowAllPages)->click();
        typeScale(s, QStringLiteral("20%"));
        QTest::mouseClick(s->okButton(), Qt::LeftButton);
    });
    view.controller->performAction("click_Save_Pages_As_One_Image:", nullptr);
    ASSERT_TRUE(driver.done());
    ASSERT_TRUE(QTest::qWaitFor([] { return !shownSheet<MVPagesToImageController>(); }, 30000));
    // Removed before the second save, so that its rendering does not add to the set, which is read
    // below without the lock.
    cocoa::NotificationCenter::defaultCenter().removeObserver(&observer);
    EXPECT_EQ(filesIn(out.path()), QStringList{QStringLiteral("threads_20%.png")});
    EXPECT_GE(threads.size(), 4u) << "four threads for 44 pages";
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);

    // A document closed while its pages are being saved: the save stops and
    // the sheet ends.
    Driver second;
    second.sheet<MVPagesToImageController>([&](MVPagesToImageController *s) {
        // A different scale gives a different file name, so anything this save wrote would show up
        // beside threads_20%.png.
        typeScale(s, QStringLiteral("100%"));
        QTest::mouseClick(s->okButton(), Qt::LeftButton);
        view.controller->closeDocument();
        // Checked with no waiting in between: closing the document must have ended the save by the
        // time it returns. The sheet itself may take longer to go.
        EXPECT_FALSE(s->isSaving());
    });
    view.controller->performAction("click_Save_Pages_As_One_Image:", nullptr);
    ASSERT_TRUE(second.done());
    EXPECT_TRUE(QTest::qWaitFor([] { return !shownSheet<MVPagesToImageController>(); }, 10000));
    EXPECT_EQ(filesIn(out.path()), QStringList{QStringLiteral("threads_20%.png")});
}

} // namespace pages_to_image_tests
