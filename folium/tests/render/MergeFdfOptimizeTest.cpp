/*
 * Exercises merging, form data files and image reduction by writing real files to a temporary
 * directory and letting outside tools judge the result. Documents are built in memory, pushed
 * through the merger, FDF object or optimizer, saved, and then read back with qpdf, pdftotext,
 * pdfinfo or mutool, so an error shared by writer and reader would still show. The call order
 * matters: a merge is started, fed and finished, and an optimizer gets its preset, pages and
 * monitor before its run. Failure cases check that a target file is replaced once the new one is
 * whole.
 */
#include "RenderFixtures.h"

#include "testsupport/TestSupport.h"

#include "render/GXPDFContentRender.h"
#include "merge/GXPDFDocMerge.h"
#include "document/GXPDFDocument.h"
#include "merge/GXPDFFDocument.h"
#include "core/GXPDFFactory.h"
#include "optimize/GXPDFOptimaizer.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "values/strings/GXPDFStream.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimeZone>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace merge_fdf_optimize_tests {

using namespace renderfix;

namespace {

// Blank pages are dropped, so a position in the list equals a page position only when all pages
// carry text.
QStringList pagesText(const QString &path)
{
    QByteArray out;
    // The "-" sends the text to standard output, where runTool collects it. The check is an EXPECT
    // because ASSERT needs a function returning void.
    EXPECT_EQ(0, qwtest::runTool("pdftotext", {path, "-"}, &out));
    QStringList texts;
    // pdftotext ends a page with a form feed, so two pages split into three parts, "Page 1", "Page
    // 2" and an empty tail that the trim test discards.
    for (const QByteArray &page : out.split('\f'))
        if (!page.trimmed().isEmpty())
            texts << QString::fromUtf8(page.trimmed());
    return texts;
}

} // namespace

TEST(DocMerge, ThreeFilesMergeInOrderWithAnOutlineItemEach)
{
    QTemporaryDir dir;
    // The second argument is the number printed on the first page: a reads 1 and 2, b reads 11 to
    // 13, c reads 21. No text occurs twice, so the merged order can be read from the text alone.
    auto a = openBytes(numberedPdf(2, 1));
    auto b = openBytes(numberedPdf(3, 11));
    auto c = openBytes(numberedPdf(1, 21));
    ASSERT_TRUE(a && b && c);
    auto merge = GXPDFFactory::shareFactory()->createDocMerge();
    ASSERT_TRUE(merge);
    const QString path = dir.filePath("merged.pdf");
    ASSERT_TRUE(merge->start(GXPDFStream::pdfObjectMode(path, 1)));
    ASSERT_TRUE(merge->addPageNumsBookmarkProgress(a, {}, QStringLiteral("Alpha"), nullptr)); // no numbers: all
    // Numbers count from 1 and their order is kept: {3, 1} of b gives Page 13 before Page 11, and
    // Page 12 is left out.
    ASSERT_TRUE(merge->addPageNumsBookmarkProgress(b, {3, 1}, QStringLiteral("Beta"), nullptr));
    // An empty bookmark name still yields an outline item, which is why three are expected below.
    ASSERT_TRUE(merge->addPageNumsBookmarkProgress(c, {1}, QString(), nullptr));
    ASSERT_TRUE(merge->setTitle(QStringLiteral("Merged")));
    ASSERT_TRUE(merge->setModifyDate(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC)));
    ASSERT_TRUE(merge->finish());

    EXPECT_EQ(0, qwtest::runTool("qpdf", {"--check", path}));
    EXPECT_EQ((QStringList{"Page 1", "Page 2", "Page 13", "Page 11", "Page 21"}), pagesText(path));
    QByteArray json;
    ASSERT_EQ(0, qwtest::runTool("qpdf", {"--json", "--json-key=outlines", path}, &json));
    const QJsonArray outlines = QJsonDocument::fromJson(json).object()["outlines"].toArray();
    ASSERT_EQ(3, outlines.size());
    EXPECT_EQ("Alpha", outlines[0].toObject()["title"].toString());
    EXPECT_EQ("Beta", outlines[1].toObject()["title"].toString());
    // The unnamed third item is checked by its target instead of its title: two pages of a and two
    // of b come first, so c starts at page 5.
    EXPECT_EQ(5, outlines[2].toObject()["destpageposfrom1"].toInt());
    QByteArray info;
    // With -rawdates the date string is printed as stored, so the UTC offset can be compared
    // without the machine's time zone playing a part.
    ASSERT_EQ(0, qwtest::runTool("pdfinfo", {"-rawdates", path}, &info));
    EXPECT_TRUE(info.contains("D:20250102030405+00'00'")) << info.toStdString();
    // simplified() collapses the column padding pdfinfo puts between the label and its value.
    EXPECT_TRUE(info.simplified().contains("Title: Merged")) << info.toStdString();
}

TEST(FDocument, OpensAndSavesFormDataFiles)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("in.fdf");
    QFile f(source);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The doubled backslash puts the four characters \374 in the file, a PDF octal escape for a
    // byte outside ASCII. It tests that such a value survives the round trip.
    f.write("%FDF-1.2\n1 0 obj\n<</FDF <</Fields [<</T (city) /V (Z\\374rich)>>]>>>>\nendobj\n"
            "trailer\n<</Root 1 0 R>>\n%%EOF\n");
    // Closing flushes the buffered bytes; the open below reads the same path.
    f.close();

    auto fdf = GXPDFFDocument::pdfObject();
    ASSERT_TRUE(fdf);
    ASSERT_TRUE(fdf->open(GXPDFStream::pdfObjectMode(source, 0)));
    const QString target = dir.filePath("out.fdf");
    ASSERT_TRUE(fdf->saveAs(GXPDFStream::pdfObjectMode(target, 1)));
    ASSERT_TRUE(fdf->close());

    QFile out(target);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_TRUE(out.readAll().startsWith("%FDF-1.2"));
    auto again = GXPDFFDocument::pdfObject();
    EXPECT_TRUE(again->open(GXPDFStream::pdfObjectMode(target, 0)));
    QByteArray shown;
    // mutool counts array entries from 1, so Fields/1 is the one field written above.
    ASSERT_EQ(0, qwtest::runTool("mutool", {"show", target, "trailer/Root/FDF/Fields/1/V"}, &shown));
    EXPECT_EQ("(Z\\374rich)", shown.trimmed()) << shown.toStdString();

    auto empty = GXPDFFDocument::pdfObject();
    // A refused open leaves the object without a document, so the save that follows has nothing to
    // write and must fail too.
    EXPECT_FALSE(empty->open(nullptr));
    EXPECT_FALSE(empty->saveAs(GXPDFStream::pdfObjectMode(dir.filePath("x.fdf"), 1)));
}

namespace {

// Records what a run reports. The maximum starts at -1 so that being told 0 differs from never
// being told, and the values are kept in order of arrival, so repeats or gaps show.
class Monitor : public GXPDFOptimizerPageProgressMonitor {
public:
    void setMaxPageProgressValue(long value) override { maximum = value; }
    void setPageProgressValue(long value) override { values.append(value); }
    long maximum = -1;
    QList<long> values;
};

// Gives the dictionary of the first page's Im1 on a single line; without simplified() a line break
// could part a key from its value and the contains() checks would miss it.
QByteArray imageDictionary(const QString &path)
{
    QByteArray shown;
    EXPECT_EQ(0, qwtest::runTool("mutool", {"show", path, "trailer/Root/Pages/Kids/1/Resources/XObject/Im1"}, &shown));
    return shown.simplified();
}

} // namespace

TEST(Optimaizer, PresetsReachTheEngineAsTheTableGives)
{
    // The second number of a record is the target resolution, as the 150 ppi case below shows; 50
    // for preset 0 is what the next test relies on.
    const auto &p = GXPDFOptimaizer::presets();
    EXPECT_EQ((GXPDFImageParam{1, 150, 1, 2}), p[5].colorAndGrey);
    EXPECT_EQ((GXPDFImageParam{1, 150, 4, 2}), p[5].mono);
    EXPECT_EQ((GXPDFImageParam{1, 50, 2, 1}), p[0].colorAndGrey);
    EXPECT_EQ((GXPDFImageParam{1, 600, 4, 2}), p[9].mono);

    auto doc = openBytes(largeImagePdf());
    auto optimizer = GXPDFOptimaizer::pdfObject(doc.get());
    ASSERT_TRUE(optimizer);
    optimizer->setImageParamWithIndex(5);
    EXPECT_EQ((GXPDFImageParam{1, 150, 1, 2}), optimizer->colorImageParam());
    EXPECT_EQ(optimizer->colorImageParam(), optimizer->grepImageParam());
    EXPECT_EQ((GXPDFImageParam{1, 150, 4, 2}), optimizer->monoImageParam());
    // The values just outside 0 to 9. A refused index must keep the former records instead of
    // clearing them.
    for (long refused : {-1L, 10L}) {
        optimizer->setImageParamWithIndex(refused);
        EXPECT_EQ((GXPDFImageParam{1, 150, 1, 2}), optimizer->colorImageParam()) << refused;
    }
    // Setting a record alone does not reach the engine: the image stays.
    optimizer->setColorImageParam({1, 10, 2, 1});
    // Works on one page directly, without setPages or startOptimizeProgress. At the 10 ppi just
    // recorded, the 2 inch image would shrink to 20 pixels; the width of 300 proves that 150 was
    // used.
    optimizer->reduceImagesSizeMustReduceSize(doc->pageAtIndex(0), true);
    // The 150 ppi preset did reach it: 2 inches at 150 ppi.
    QTemporaryDir dir;
    const QString path = dir.filePath("out.pdf");
    ASSERT_TRUE(doc->saveAsSecurityProgress(GXPDFStream::pdfObjectMode(path, 1), nullptr, nullptr));
    EXPECT_TRUE(imageDictionary(path).contains("/Width 300")) << imageDictionary(path).toStdString();
    EXPECT_FALSE(GXPDFOptimaizer::pdfObject(nullptr));
}

TEST(Optimaizer, PresetZeroMakesASmallerFileWithImagesAtTheTargetResolution)
{
    QTemporaryDir dir;
    const QByteArray original = largeImagePdf();
    auto doc = openBytes(original);
    auto optimizer = GXPDFOptimaizer::pdfObject(doc.get());
    optimizer->setImageParamWithIndex(0);
    // Pages, preset and monitor are all set before the start, as the run takes them from the
    // optimizer.
    optimizer->setPages({doc->pageAtIndex(0)});
    Monitor monitor;
    optimizer->setPageProgressMonitor(&monitor);
    optimizer->startOptimizeProgress();
    // One page gives a maximum of 1 and a single report of 1, so progress counts finished pages
    // and does not begin with a 0.
    EXPECT_EQ(1, monitor.maximum);
    EXPECT_EQ((QList<long>{1}), monitor.values);

    const QString path = dir.filePath("small.pdf");
    ASSERT_TRUE(doc->saveAsSecurityProgress(GXPDFStream::pdfObjectMode(path, 1), nullptr, nullptr));
    // The saved file must be less than a twentieth of the original size.
    EXPECT_LT(QFileInfo(path).size() * 20, original.size());
    EXPECT_EQ(0, qwtest::runTool("qpdf", {"--check", path}));
    const QByteArray image = imageDictionary(path);
    // 2 inches at 50 ppi make 100 pixels each way, down from 600.
    EXPECT_TRUE(image.contains("/Width 100") && image.contains("/Height 100")) << image.toStdString();
    EXPECT_TRUE(image.contains("/DCTDecode")) << image.toStdString();
    // Reopens the saved bytes, not the document in memory, so the render below shows what a reader
    // of the file would get.
    auto reopened = openBytes([&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }());
    ASSERT_TRUE(reopened);
    auto render = GXPDFFactory::shareFactory()->createRender();
    const QImage shown = render->renderPageScale(reopened->pageAtIndex(0), 1);
    ASSERT_EQ(QSize(288, 288), shown.size());
    // The middle of the page lies under the image; white there would mean that it no longer draws
    // after being recoded.
    EXPECT_NE(QColor(Qt::white).rgb(), shown.pixel(144, 144));
}

TEST(Optimaizer, WithoutPagesTheCleanUpStillRuns)
{
    QTemporaryDir dir;
    auto doc = openBytes(largeImagePdf());
    auto optimizer = GXPDFOptimaizer::pdfObject(doc.get());
    Monitor monitor;
    optimizer->setPageProgressMonitor(&monitor);
    optimizer->startOptimizeProgress();
    // 0 and not the initial -1: the monitor is told the page count even when there are no pages,
    // and then gets no values.
    EXPECT_EQ(0, monitor.maximum);
    EXPECT_TRUE(monitor.values.isEmpty());
    // The object nothing refers to is gone; the image is untouched.
    const QString path = dir.filePath("clean.pdf");
    ASSERT_TRUE(doc->saveAsSecurityProgress(GXPDFStream::pdfObjectMode(path, 1), nullptr, nullptr));
    QByteArray shown;
    // Object 6 is the unreferenced one; mutool prints a freed object as null.
    EXPECT_EQ(0, qwtest::runTool("mutool", {"show", path, "6"}, &shown));
    EXPECT_EQ("6 0 obj null endobj", shown.simplified()) << shown.toStdString();
    EXPECT_TRUE(imageDictionary(path).contains("/Width 600"));

    // A monitor of no protocol hears nothing and the run is the same.
    GXPDFDelegate silent;
    optimizer->setPageProgressMonitor(&silent);
    optimizer->setPages({doc->pageAtIndex(0)});
    // No value is checked here: the test passes if the run completes with a delegate that lacks
    // the monitor's methods.
    optimizer->startOptimizeProgress();
}

TEST(DocMerge, MergeAndFormDataReplaceTheirFileOnlyWhenWhole)
{
    QTemporaryDir dir;
    // Files being written carry ".saving" in their names. Hidden is included so that a name
    // starting with a dot is found too.
    const auto leftovers = [&] { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(".saving"); };
    // A file that cannot be opened reads as empty, which never equals the old text, so a vanished
    // file fails the comparisons.
    const auto contents = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QString merged = dir.filePath("merged.pdf");
    const QString data = dir.filePath("data.fdf");
    for (const QString &path : {merged, data}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's old file");
    }

    // Until the merge finishes, the old file stays as it was.
    auto a = openBytes(numberedPdf(2, 1));
    ASSERT_TRUE(a);
    auto merge = GXPDFFactory::shareFactory()->createDocMerge();
    ASSERT_TRUE(merge->startPath(merged));
    ASSERT_TRUE(merge->addPageNumsBookmarkProgress(a, {2}, QStringLiteral("Alpha"), nullptr));
    // Checked between adding and finishing, when a merge writing straight into its target would
    // already have damaged it.
    EXPECT_EQ("the user's old file", contents(merged));
    ASSERT_TRUE(merge->finish());
    EXPECT_EQ(0, qwtest::runTool("qpdf", {"--check", merged}));
    EXPECT_EQ(QStringList{"Page 2"}, pagesText(merged));

    // A merge whose file cannot be put in place leaves no partial file.
    const QString blocked = dir.filePath("blocked.pdf");
    // A directory with something in it cannot be replaced by a file, which makes the final step
    // fail.
    ASSERT_TRUE(QDir(dir.path()).mkpath("blocked.pdf/inside"));
    auto refused = GXPDFFactory::shareFactory()->createDocMerge();
    // Starting and adding still succeed on the blocked path; the refusal comes from finish(), so
    // callers must check its result.
    ASSERT_TRUE(refused->startPath(blocked));
    ASSERT_TRUE(refused->addPageNumsBookmarkProgress(a, {1}, QString(), nullptr));
    EXPECT_FALSE(refused->finish());
    EXPECT_TRUE(QFileInfo(blocked).isDir());

    // Form data that cannot be written leaves the old file alone.
    auto empty = GXPDFFDocument::pdfObject();
    // This object never opened anything, so there is no data to save.
    EXPECT_FALSE(empty->saveAsPath(data));
    EXPECT_EQ("the user's old file", contents(data));
    // Looked at last, so it covers the finished merge, the refused merge and the refused form data
    // save together.
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
}

} // namespace merge_fdf_optimize_tests
