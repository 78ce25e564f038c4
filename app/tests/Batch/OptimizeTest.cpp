// The size-reduction sheet on a real document: a smaller file with its
// images down-sampled, the document untouched, the percentage texts, repeated
// presets, an atomic Save As and nothing left after Cancel.

#include "BatchTestSupport.h"

#include "Batch/Optimize/MVOptimizePDFWindowController.h"
#include "DocumentView/MVDocumentViewController.h"
#include "Shell/Documents/MVDocument.h"
#include "undo/UndoManager.h"
#include "values/strings/GXPDFStream.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace optimize_tests {

using namespace batchtest;

namespace {

// Two A4 pages, each one photo-like image of 2480 x 3508 pixels (300 ppi at
// full page), made by the creator as JPEG and PNG.
QString imageHeavyPdf(const QTemporaryDir &dir)
{
    QList<std::shared_ptr<RPDFFileItemEntity>> inputs;
    for (const char *format : {"JPEG", "PNG"}) {
        QImage image(2480, 3508, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 2480, 3508);
        gradient.setColorAt(0, QColor(20, 80, 160));
        gradient.setColorAt(1, QColor(240, 200, 60));
        painter.fillRect(image.rect(), gradient);
        // The modulo steps scatter 400 coloured squares over the smooth gradient, giving the
        // pictures hard edges as well as soft areas. For i = 30 the square lies at (2910 % 2480,
        // 1830) = (430, 1830) with hue 210. Squares that reach past the right or bottom edge are
        // clipped by the painter.
        for (int i = 0; i < 400; ++i)
            painter.fillRect(QRect((i * 97) % 2480, (i * 61) % 3508, 30, 30), QColor::fromHsv((i * 7) % 360, 200, 220));
        painter.end();
        // The lower-cased format serves as the suffix, giving photo.jpeg and photo.png, so the
        // second picture does not overwrite the first.
        const QString file = dir.filePath(QStringLiteral("photo.") + QString::fromLatin1(format).toLower());
        image.save(file, format, 95);
        inputs << entity(file);
    }
    RPDFCreator creator;
    creator.setPaperSize(RPDFCreator::a4Size());
    const QString out = dir.filePath(QStringLiteral("report.pdf"));
    writeFile(out, createOnWorker(creator, inputs));
    return out;
}

// Hashes the whole content, so two equal results mean equal bytes. The tests use it both to show
// that the source file stayed as it was and that a saved copy matches the result.
QByteArray checksum(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Sets the file URL first and then opens the PDF. A result other than Opened becomes a null
// pointer, which the caller must check before using the document.
std::shared_ptr<MVDocument> openDocument(const QString &path)
{
    auto document = MVDocument::document();
    document->setFileURL(QUrl::fromLocalFile(path));
    if (document->openPassword(GXPDFStream::pdfObjectMode(path, 0), QStringLiteral("")) != GXPDFDocument::Opened)
        return nullptr;
    return document;
}

// Waits until no run is active and a result can be previewed; checking only the first would also
// accept a sheet that has not produced anything yet. Events are processed meanwhile, so a worker
// can report back. Returns false after 120 seconds.
bool waitForRun(MVOptimizePDFWindowController &sheet)
{
    return QTest::qWaitFor([&] { return !sheet.optimizing() && sheet.canPreview(); }, 120000);
}

} // namespace

TEST(OptimizeSheet, PercentTexts)
{
    // The percentage is a size of change without a sign: 10000000 to 2500000 gives 75.00%, and
    // 10000000 to 10500000 gives 5.00%, not -5.00%. The direction is carried by `smaller`, and an
    // equal size counts as not smaller.
    struct Case {
        const char *name;
        uint64_t origin;
        uint64_t result;
        const char *percent;
        bool smaller;
    } cases[] = {
        {"reduced to a quarter", 10000000, 2500000, "75.00%", true},
        {"grew", 10000000, 10500000, "5.00%", false},
        {"unchanged", 1000, 1000, "0.00%", false},
    };
    MVOptimizePDFWindowController sheet;
    sheet.window();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MVOptimizePDFWindowController::percentText(c.origin, c.result), QString::fromLatin1(c.percent));
        // finishRun() is given only the result size, so the original size has to be in place
        // before it. Calling it by hand with a path that does not exist tests the texts without
        // running an optimization.
        sheet.setOriginFileSize(c.origin);
        sheet.finishRun(c.result, QStringLiteral("/nonexistent/result.pdf"));
        EXPECT_EQ(sheet.canOptimize(), c.smaller);
        EXPECT_EQ(sheet.cannotOptimize(), !c.smaller);
        EXPECT_TRUE(sheet.sizeReducedString().contains(QString::fromLatin1(c.percent)));
        // A growth is never shown as a reduction.
        const QString shown = sheet.resultLabel()->text();
        EXPECT_EQ(shown, c.smaller ? sheet.sizeReducedString() : sheet.cannotOptimizeString());
        if (!c.smaller) {
            // The unchanged case takes this branch too, so its text carries 0.00%.
            EXPECT_EQ(shown, QStringLiteral("This setting makes the file %1 larger.").arg(QString::fromLatin1(c.percent)));
        }
    }
}

TEST(OptimizeSheet, RunsOnAWorkerAndLeavesTheDocumentAlone)
{
    QTemporaryDir dir;
    const QString path = imageHeavyPdf(dir);
    ASSERT_GT(QFileInfo(path).size(), 0);
    // Taken before the document is opened, so that a change made by opening it would show up as
    // well.
    const QByteArray before = checksum(path);
    auto document = openDocument(path);
    ASSERT_TRUE(document);
    QWidget host;
    host.show();
    host.activateWindow();

    MVOptimizePDFWindowController sheet;
    sheet.window();
    sheet.showOptimizePDFWindow(document);
    ASSERT_TRUE(waitForRun(sheet));
    // Showing the sheet has already started one run, without a preset being chosen here. Its file
    // is entry 0 of resultFiles().
    const QString first = sheet.tempFile();
    // Preset 4: 150 dpi, low quality.
    sheet.optimizeWithPreset(4);
    sheet.optimizeWithPreset(4); // queued behind the first, never alongside it
    // Three files are expected: one from showing the sheet and one for each of the two preset
    // calls. Entries 1 and 2 therefore come from the same preset.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet.optimizing() && sheet.resultFiles().size() == 3; }, 120000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet.optimizing(); }, 120000));
    const QString result = sheet.tempFile();
    EXPECT_NE(result, first);
    EXPECT_TRUE(result.contains(QStringLiteral("(150 dpi low quality)")));
    EXPECT_TRUE(sheet.resultFiles().at(1).endsWith(QStringLiteral("(150 dpi low quality).pdf")));
    EXPECT_NE(sheet.resultFiles().at(1), sheet.resultFiles().at(2)) << "the repeat gets a counter name";
    EXPECT_LT(QFileInfo(result).size(), QFileInfo(path).size());
    EXPECT_TRUE(sheet.canOptimize());
    EXPECT_EQ(qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), result}), 0);
    QByteArray list;
    qwtest::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), result}, &list);
    // The source images are 2480 pixels wide at 300 ppi, so half the resolution gives 1240. The
    // extra pixel allows for rounding.
    for (const ImageRow &row : imageList(result))
        EXPECT_LE(row.width, 1240 + 1) << "at most 150 ppi on an A4 page";
    // The file's bytes, the undo stack and the modified flag are checked separately, since a
    // change held only in memory would not alter the checksum.
    EXPECT_EQ(checksum(path), before);
    EXPECT_FALSE(document->undoManager()->canUndo());
    EXPECT_FALSE(document->hasModify());

    // Save As replaces the file there only once the copy is whole.
    // A file of the folder that happens to carry a temporary-looking name stays.
    const QString target = dir.filePath(QStringLiteral("report_Optimize.pdf"));
    ASSERT_TRUE(writeFile(target, "old"));
    ASSERT_TRUE(writeFile(target + QStringLiteral(".part"), "mine"));
    EXPECT_TRUE(sheet.saveResultTo(target));
    EXPECT_EQ(checksum(target), checksum(result));
    QFile mine(target + QStringLiteral(".part"));
    ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
    EXPECT_EQ(mine.readAll(), QByteArray("mine"));
    // The two names are the target and the .part file written above. Hidden files are listed too,
    // so a leftover whose name starts with a dot would be counted if it contains the target's
    // name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("report_Optimize")).size(), 2)
        << "no temporary left beside it";
    EXPECT_FALSE(sheet.saveResultTo(dir.filePath(QStringLiteral("missing-folder/x.pdf"))));

    // Cancel ends the sheet and removes every temporary file it made.
    const QStringList made = sheet.resultFiles() + QStringList{sheet.workingCopy()};
    // The paths were copied into `made` before this click, so the check does not depend on what
    // the sheet still lists after it is cancelled.
    sheet.cancelButton()->click();
    for (const QString &file : made)
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
    // The saved copy belongs to the user, so the clean-up must leave it in place.
    EXPECT_TRUE(QFileInfo::exists(target));
    document->close();
}

} // namespace optimize_tests
