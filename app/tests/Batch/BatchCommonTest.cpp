// The batch window's records, helpers and panes: PDF probes over real
// fixtures, decrypted private copies, joining onto paper, output names,
// paper sizes and the progress panel's frames.

#include "BatchTestSupport.h"

#include "Batch/Common/MVBatchFileItem.h"
#include "Batch/Common/MVBatchProcessor.h"
#include "Batch/Common/MVFileSizeController.h"
#include "Batch/Common/MVLoadingController.h"
#include "Batch/Common/MVOutputOptionsController.h"
#include "common/GXPDFCommon.h"

#include <pdfkit/PDFDocument.h>

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace batch_common_tests {

using namespace batchtest;

namespace {

// Names of the files now in the private folder, sorted by name as entryList does by default, so
// lists taken before and after a call can be compared directly. Another program writing to that
// folder in between would upset the comparison.
QStringList privateFiles()
{
    return QDir(GXPDFCommon::privateTempFolder()).entryList(QDir::Files);
}

} // namespace

TEST(BatchFileItem, ProbesOverRealFixtures)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
    ASSERT_TRUE(writeFile(plain, wordsPdf({{QStringLiteral("x")}})));
    // The first copy needs a password to open. The second has an empty user password and so opens
    // without one, but it must still count as encrypted.
    ASSERT_TRUE(encrypt(plain, dir.filePath(QStringLiteral("user.pdf")), QStringLiteral("u"), QStringLiteral("o")));
    ASSERT_TRUE(encrypt(plain, dir.filePath(QStringLiteral("owner.pdf")), QString(), QStringLiteral("o")));
    // Cut short: not a PDF the engine can open, and not an encrypted one.
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("truncated.pdf")), wordsPdf({{QStringLiteral("x")}}).left(60)));
    ASSERT_TRUE(QFile::copy(dir.filePath(QStringLiteral("user.pdf")), dir.filePath(QStringLiteral("X.PDF"))));
    // A valid image, to show that a file of another type is reported as neither encrypted nor
    // damaged.
    QImage(4, 4, QImage::Format_RGB32).save(dir.filePath(QStringLiteral("pic.png")));
    struct Case {
        const char *name;
        bool encrypted;
        bool damaged;
    } cases[] = {
        // (A damaged file the engine repairs on opening is reported by its own probe's tests.)
        {"plain.pdf", false, false}, {"user.pdf", true, false}, {"owner.pdf", true, false},
        {"truncated.pdf", false, false}, {"X.PDF", false, false}, {"pic.png", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MVBatchFileItem item(dir.filePath(QString::fromLatin1(c.name)));
        EXPECT_EQ(item.isEncrypted(), c.encrypted);
        EXPECT_EQ(item.isDamaged(), c.damaged);
        EXPECT_EQ(item.fileSize(), uint64_t(QFileInfo(item.srcFilePath()).size()));
    }
    MVBatchFileItem owner(dir.filePath(QStringLiteral("owner.pdf")));
    // A refused password must leave the item as it was: still encrypted, and with a null password,
    // not the one that was tried.
    EXPECT_FALSE(owner.tryDecryptPDFFile(QStringLiteral("wrong")));
    EXPECT_TRUE(owner.isEncrypted());
    EXPECT_TRUE(owner.password().isNull());
    EXPECT_TRUE(owner.tryDecryptPDFFile(QStringLiteral("o")));
    // The flag turns false once a password has been accepted, and the item keeps that password for
    // later use.
    EXPECT_FALSE(owner.isEncrypted());
    EXPECT_EQ(owner.password(), QStringLiteral("o"));
}

TEST(BatchProcessor, DecryptedCopiesLiveAsLongAsTheirHandle)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
    ASSERT_TRUE(writeFile(plain, wordsPdf({{QStringLiteral("Secret")}})));
    const QString locked = dir.filePath(QStringLiteral("locked.pdf"));
    ASSERT_TRUE(encrypt(plain, locked, QStringLiteral("u"), QStringLiteral("o")));
    // The baseline for the next two calls, which must not leave a new file in the folder.
    const QStringList before = privateFiles();

    // A file without encryption needs no copy, so the handle points at the source itself.
    auto same = MVBatchProcessor::decryptPDFFilePassword(QUrl::fromLocalFile(plain), QString());
    EXPECT_EQ(same->url(), QUrl::fromLocalFile(plain));
    EXPECT_EQ(privateFiles(), before);

    auto wrong = MVBatchProcessor::decryptPDFFilePassword(QUrl::fromLocalFile(locked), QStringLiteral("x"));
    // A wrong password also gives back the source's address and no error. A caller that must know
    // whether decryption worked has to compare the addresses.
    EXPECT_EQ(wrong->url(), QUrl::fromLocalFile(locked));
    EXPECT_EQ(privateFiles(), before);

    // Declared outside the block so that the path can still be checked after the handle is gone.
    QString copy;
    {
        auto right = MVBatchProcessor::decryptPDFFilePassword(QUrl::fromLocalFile(locked), QStringLiteral("o"));
        copy = right->url().toLocalFile();
        // Stops the test here if no copy was made; the checks below would otherwise look at the
        // locked source.
        ASSERT_NE(copy, locked);
        EXPECT_TRUE(copy.startsWith(GXPDFCommon::privateTempFolder()));
        // The copy is readable text from a locked document, so neither the group nor other users
        // may read it.
        EXPECT_EQ(QFileInfo(copy).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
        QByteArray out;
        // Asks a separate tool, so the result does not rest on the same code that made the copy.
        qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--show-encryption"), copy}, &out);
        EXPECT_TRUE(out.contains("File is not encrypted")) << out.toStdString();
        EXPECT_TRUE(pdfText(copy).contains(QStringLiteral("Secret")));
    }
    EXPECT_FALSE(QFileInfo::exists(copy)) << "gone with its handle";
}

TEST(BatchProcessor, ExtensionTests)
{
    struct Case {
        const char *name;
        bool pdf;
        // The cases fix three rules: letter case does not matter, webp is not taken as an image,
        // and a file named just "pdf" has no extension. The files are not created, as only the
        // name counts.
        bool image;
    } cases[] = {{"X.PDF", true, false}, {"a.pdf", true, false}, {"X.JPEG", false, true},
                 {"b.tif", false, true}, {"c.webp", false, false}, {"pdf", false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QUrl url = QUrl::fromLocalFile(QStringLiteral("/tmp/") + QString::fromLatin1(c.name));
        EXPECT_EQ(MVBatchProcessor::isPDFExtensionWithURL(url), c.pdf);
        EXPECT_EQ(MVBatchProcessor::isImageExtensionWithURL(url), c.image);
    }
}

TEST(BatchProcessor, JoiningPlacesPagesOnThePaper)
{
    QTemporaryDir dir;
    const QSizeF a4(595.35, 841.95);
    struct Case {
        const char *name;
        QByteArray box;
        // An empty size asks for pages to be copied at their own size.
        QSizeF paper;
        // The smaller of the two ratios sets the scale. Letter: 595.35 / 612 = 0.973, so 792
        // becomes about 770.5, and half of the remaining 71.5 goes above it. The tall page: 841.95
        // / 1200 = 0.702, so 300 becomes about 210.5, and it stays at the left edge instead of
        // being centred.
        QRectF drawn; // y down from the top, as mutool reports it
    } cases[] = {
        // Rounded outward: y 36.05 -> 36, height 770.4 -> 771.
        {"letter, centred", "[0 0 612 792]", a4, QRectF(0, 35.5, 595.35, 770.5)},
        {"landscape", "[0 0 842 595]", a4, QRectF(0, 210, 595.35, 422)},
        {"tall, left edge", "[0 0 300 1200]", a4, QRectF(0, 0, 211, 841.95)},
        {"original size kept", "[0 0 300 200]", QSizeF(0, 0), QRectF(0, 0, 300, 200)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray data =
            MVBatchProcessor::combinePDFPaperSize({wordsPdf({{QStringLiteral("Page")}}, c.box)}, c.paper);
        const QString out = dir.filePath(QStringLiteral("joined.pdf"));
        ASSERT_TRUE(writeFile(out, data));
        const QList<QSizeF> boxes = mediaBoxes(out);
        ASSERT_EQ(boxes.size(), 1);
        // Without a paper size the page must keep its source size, which for that case is the
        // drawn rectangle, 300 by 200.
        const QSizeF paper = c.paper.isEmpty() ? c.drawn.size() : c.paper;
        EXPECT_NEAR(boxes[0].width(), paper.width(), 0.01);
        EXPECT_NEAR(boxes[0].height(), paper.height(), 0.01);
        EXPECT_TRUE(pdfText(out).contains(QStringLiteral("Page"))) << "placed as vector content";
        if (c.paper.isEmpty())
            continue; // copied as it is
        const QRectF drawn = drawnBox(out, 1);
        EXPECT_NEAR(drawn.left(), c.drawn.left(), 1.01);
        EXPECT_NEAR(drawn.top(), c.drawn.top(), 1.01);
        // Sizes get more room than positions because rounding outward can move both edges. The
        // landscape page comes to 595 * 0.707 = 420.7 high, while 422 is expected.
        EXPECT_NEAR(drawn.width(), c.drawn.width(), 1.51);
        EXPECT_NEAR(drawn.height(), c.drawn.height(), 1.51);
    }
    // A zero box gives a blank sheet of paper.
    const QByteArray blank = MVBatchProcessor::combinePDFPaperSize({wordsPdf({{QStringLiteral("Z")}}, "[0 0 0 500]")}, a4);
    auto zero = pdfkit::PDFDocument::openData(blank);
    ASSERT_TRUE(zero);
    // A box of zero width cannot be scaled, but it still takes up one sheet, so the page count
    // stays in step with the input.
    EXPECT_EQ(zero->pageCount(), 1);
    EXPECT_NEAR(zero->pageAtIndex(0).boundsSize().width(), 595.35, 0.01);

    // 3 + 2 pages joined into 5, in order.
    const QByteArray joined = MVBatchProcessor::combinePDFPaperSize(
        {wordsPdf({{QStringLiteral("One")}, {QStringLiteral("Two")}, {QStringLiteral("Three")}}),
         wordsPdf({{QStringLiteral("Four")}, {QStringLiteral("Five")}})},
        a4);
    const QString out = dir.filePath(QStringLiteral("five.pdf"));
    ASSERT_TRUE(writeFile(out, joined));
    EXPECT_EQ(mediaBoxes(out).size(), 5);
    EXPECT_TRUE(inOrder(pdfText(out), {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three"),
                                      QStringLiteral("Four"), QStringLiteral("Five")}));
    // No input gives a null array, not a document without pages.
    EXPECT_TRUE(MVBatchProcessor::combinePDFPaperSize({}, a4).isNull());
}

TEST(BatchPanes, OutputNames)
{
    // One pane serves the whole table, so each case sets both texts and the choice again.
    MVOutputOptionsController options;
    struct Case {
        const char *name;
        bool add;
        const char *before;
        const char *after;
        const char *input;
        // Only the last extension is set aside: notes.tar.pdf becomes A_ + notes.tar + _B + .pdf.
        // An empty name still gets both texts when adding, which gives A__B.
        const char *output;
    } cases[] = {
        {"keep", false, "A_", "_B", "report.pdf", "report.pdf"},
        {"add", true, "A_", "_B", "report.pdf", "A_report_B.pdf"},
        {"add, inner dot", true, "A_", "_B", "notes.tar.pdf", "A_notes.tar_B.pdf"},
        {"add, empty texts", true, "", "", "report.pdf", "report.pdf"},
        {"no extension", true, "A_", "_B", "readme", "A_readme_B"},
        {"empty name, add", true, "A_", "_B", "", "A__B"},
        {"empty name, keep", false, "A_", "_B", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The texts are filled in for the keep cases too, to show that they are then ignored.
        options.insertBeforeTextField()->setText(QString::fromLatin1(c.before));
        options.insertAfterTextField()->setText(QString::fromLatin1(c.after));
        c.add ? options.clickAddNameButton() : options.clickKeepNameButton();
        EXPECT_EQ(options.insertBeforeTextField()->isEnabled(), c.add);
        EXPECT_EQ(options.keepNameButton()->isChecked(), !c.add);
        EXPECT_EQ(options.outputFileName(QString::fromLatin1(c.input)), QString::fromLatin1(c.output));
    }
}

TEST(BatchPanes, PaperSizes)
{
    MVFileSizeController pane;
    // Keeping the original size is the choice a new pane starts with.
    EXPECT_TRUE(pane.keepsOriginalSize());
    struct Case {
        const char *name;
        std::function<void()> choose;
        // For the original size the pane still reports A4 here, so the size alone does not tell
        // the two apart; keepsOriginalSize() has to be asked as well.
        QSizeF size;
        bool original;
    } cases[] = {
        {"original size", [&] { pane.clickOriginalSizeButton(); }, {595.35, 841.95}, true},
        {"A4", [&] { pane.clickA4Button(); }, {595.35, 841.95}, false},
        {"A3", [&] { pane.clickA3Button(); }, {841.95, 1190.7}, false},
        {"US Letter", [&] { pane.clickUSLetterButton(); }, {612.1, 792.1}, false},
        {"US Legal", [&] { pane.clickUSLegalButton(); }, {612.1, 1008.15}, false},
        {"custom 10 x 500",
         [&] {
             // Custom is chosen first, and textDidChange() is then called by hand, as nobody is
             // typing. The width of 10 is replaced by 595.35 while the height of 500 is kept, so
             // each side is judged on its own.
             pane.clickCustomButton();
             pane.widthTextField()->setText(QStringLiteral("10"));
             pane.heightTextField()->setText(QStringLiteral("500"));
             pane.textDidChange();
         },
         {595.35, 500},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.choose();
        EXPECT_EQ(pane.paperSize(), c.size);
        EXPECT_EQ(pane.keepsOriginalSize(), c.original);
        // True just for names that start with "custom", the one choice that lets the user type a
        // size.
        EXPECT_EQ(pane.widthTextField()->isEnabled(), std::string(c.name).rfind("custom", 0) == 0);
    }
    // The typed values stay for the next custom choice.
    pane.clickA3Button();
    // The field keeps the typed 10 and not the 595.35 used in its place, so choosing custom again
    // works the size out anew from the same text.
    EXPECT_EQ(pane.widthTextField()->text(), QStringLiteral("10"));
    pane.clickCustomButton();
    EXPECT_EQ(pane.paperSize(), QSizeF(595.35, 500));
}

TEST(BatchPanes, ProgressPanelFrames)
{
    MVLoadingController panel;
    panel.startAnimate();
    QTimer *first = panel.timer();
    panel.startAnimate();
    EXPECT_NE(panel.timer(), nullptr);
    // Counts the timers the panel owns. A replaced timer that was merely waiting to be deleted
    // would still be found and make this two.
    EXPECT_EQ(panel.findChildren<QTimer *>().size(), 1) << "one timer after two starts";
    (void)first;
    QList<long> frames;
    for (int i = 0; i < 10; ++i) {
        // Called directly, and with no event loop running the real timer cannot add steps of its
        // own.
        panel.tick();
        frames << panel.shownFrame();
        EXPECT_FALSE(panel.loadingImageView()->pixmap().isNull());
    }
    // Frames count from 1 to 8 and then start over, so the ninth and tenth ticks show 1 and 2.
    EXPECT_EQ(frames, (QList<long>{1, 2, 3, 4, 5, 6, 7, 8, 1, 2}));
    panel.stopAnimate();
    // Stopping also clears the pointer, so a null timer means that the panel is not animating.
    EXPECT_EQ(panel.timer(), nullptr);

    struct Delegate : MVLoadingControllerDelegate {
        int calls = 0;
        void loadingControllerCancelAction(MVLoadingController *, QObject *) override { ++calls; }
    } delegate;
    panel.setDelegate(&delegate);
    // The sender may be null; the delegate must still be told, and exactly once.
    panel.clickCancelButton(nullptr);
    EXPECT_EQ(delegate.calls, 1);
}

} // namespace batch_common_tests
