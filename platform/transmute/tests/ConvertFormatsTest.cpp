// Each writable format over pages 1 and 3 of the fixture, checked by the
// programs people read such files with.
#include "TransmuteFixtures.h"

#include "testsupport/PdfBuilder.h"

#include "transmute/DVConfig.h"
#include "transmute/DVConvertObject.h"
#include "transmute/DVFileItem.h"
#include "transmute/DVTables.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace transmutetest;

namespace {

// A file that cannot be opened reads as empty text, so a check that something is present fails,
// but a check that something is absent passes.
QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Runs outside_text.py on the output and returns what it prints, so the text is judged by a reader
// that shares no code with the converter. The interpreter is chosen once and kept for the whole
// process.
QString outsideText(const char *kind, const QString &path)
{
    // Debian's interpreter, which has the readers' modules, before any other on the path.
    static const QString python = QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                          : QStringLiteral("python3");
    return QString::fromUtf8(tool(python,
                                  {QStringLiteral(QW_TEST_DATA_DIR "/outside_text.py"), QString::fromLatin1(kind), path}));
}

// Every XML part of a zip is well formed.
void expectZipClean(const QString &path, const QString &scratch)
{
    int code = 0;
    tool(QStringLiteral("unzip"), {QStringLiteral("-tq"), path}, &code);
    EXPECT_EQ(code, 0) << "unzip -t " << path.toStdString();
    // The folder name is fixed because SecondTypesAndTypedCells reads parts from scratch/unzipped
    // after this call.
    const QString into = QDir(scratch).filePath(QStringLiteral("unzipped"));
    tool(QStringLiteral("unzip"), {QStringLiteral("-oq"), path, QStringLiteral("-d"), into}, &code);
    // ASSERT_EQ leaves this helper only; the calling test records the failure and goes on.
    ASSERT_EQ(code, 0);
    QDirIterator it(into, QDir::Files, QDirIterator::Subdirectories);
    int parts = 0;
    while (it.hasNext()) {
        const QString part = it.next();
        if (!part.endsWith(QLatin1String(".xml")) && !part.endsWith(QLatin1String(".rels"))
            && !part.endsWith(QLatin1String(".xhtml")) && !part.endsWith(QLatin1String(".opf")))
            continue;
        ++parts;
        tool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), part}, &code);
        EXPECT_EQ(code, 0) << "xmllint " << part.toStdString();
    }
    // Guards against an archive in which the loop found next to nothing to check and so could not
    // fail.
    EXPECT_GT(parts, 2);
}

// Mean difference of two pictures as a share of full scale.
double meanDifference(const QImage &a, const QImage &b)
{
    // Different sizes count as the largest difference. A picture that did not load has size 0 by 0
    // and ends here when the other did load; if neither loaded, the division below gives NaN,
    // which fails the caller's EXPECT_LE as well.
    if (a.size() != b.size())
        return 1.0;
    // One common format gives both pictures the same three bytes a pixel, whatever they were
    // stored as. The loop reads 3 * width bytes of each row and so leaves out any padding at its
    // end.
    const QImage x = a.convertToFormat(QImage::Format_RGB888);
    const QImage y = b.convertToFormat(QImage::Format_RGB888);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const uchar *p = x.constScanLine(row);
        const uchar *q = y.constScanLine(row);
        for (int i = 0; i < 3 * x.width(); ++i)
            sum += std::abs(int(p[i]) - int(q[i]));
    }
    // Channels that are all off by 51 give 51 / 255 = 0.2. The limit of 0.01 used below allows
    // about 2.5 levels on average, enough for small rounding differences but not for a wrong page.
    return sum / (255.0 * 3 * x.width() * x.height());
}

// One row of the format table. The test converts to format, then lets check do what is special to
// it; the returned text goes through the word checks that the formats share.
struct FormatCase {
    int format;
    const char *name;
    // Checks the output at path (a file, Index.html or the image folder); returns its text.
    std::function<QString(const QString &path, const QString &scratch)> check;
};

} // namespace

// Skips rather than fails where the fixtures could not be made or an outside program is missing:
// GTEST_SKIP returns from SetUp, and the test body is then not run.
class ConvertFormats : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fixtures().ok)
            GTEST_SKIP() << fixtures().problem.toStdString();
        for (const char *program : {"python3", "unzip", "xmllint", "unrtf", "mutool", "zipinfo"})
            if (!haveTool(QString::fromLatin1(program)))
                GTEST_SKIP() << program << " is not installed";
    }
};

// Runs one conversion per format, each into a fresh folder, and compares events, status, path and
// leftovers before the content. Page 2 is left out of the choice on purpose, so that an ignored
// page selection shows up as its words in the output.
TEST_F(ConvertFormats, ChosenPagesInOrderReadByOutsidePrograms)
{
    const std::vector<FormatCase> cases = {
        {DVOutputFormatDocx, "docx", [](const QString &path, const QString &) { return outsideText("docx", path); }},
        {DVOutputFormatXlsx, "xlsx", [](const QString &path, const QString &) { return outsideText("xlsx", path); }},
        {DVOutputFormatPptx, "pptx",
         [](const QString &path, const QString &scratch) {
             expectZipClean(path, scratch);
             const QString text = outsideText("pptx", path);
             // Two lines have one newline between them once the trailing ones are trimmed, so a
             // third slide, or a missing one, changes the count.
             EXPECT_EQ(text.trimmed().count(QLatin1Char('\n')), 1) << "two slides";
             return text;
         }},
        {DVOutputFormatHtml, "html",
         [](const QString &path, const QString &) {
             int code = 0;
             tool(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--noout"), path}, &code);
             EXPECT_EQ(code, 0);
             const QString html = readText(path);
             // Pictures must be files of their own; the loop below then looks for each src
             // relative to the folder of Index.html.
             EXPECT_FALSE(html.contains(QLatin1String("data:")));
             static const QRegularExpression src(QStringLiteral("src=\"([^\"]+)\""));
             int images = 0;
             for (const auto &m : src.globalMatch(html)) {
                 ++images;
                 EXPECT_TRUE(QFileInfo::exists(QFileInfo(path).dir().filePath(m.captured(1)))) << m.captured(1).toStdString();
             }
             EXPECT_GE(images, 1) << "page 1's picture";
             // Dropping the tags leaves plain text for the word checks, which would otherwise meet
             // markup between words.
             return QString(html).remove(QRegularExpression(QStringLiteral("<[^>]+>")));
         }},
        {DVOutputFormatTxt, "txt",
         [](const QString &path, const QString &) {
             const QString text = readText(path);
             // The form feed separates pages and does not end them: two pages give one, with none
             // after the last.
             EXPECT_EQ(text.count(QLatin1Char('\f')), 1) << "a form feed between the two pages";
             return text;
         }},
        {DVOutputFormatEpub, "epub",
         [](const QString &path, const QString &scratch) {
             expectZipClean(path, scratch);
             const QStringList names =
                 QString::fromUtf8(tool(QStringLiteral("zipinfo"), {QStringLiteral("-1"), path})).split(QLatin1Char('\n'));
             // EPUB requires the mimetype entry to come first in the archive and to be stored
             // uncompressed, so that a reader can recognise the file from its first bytes. zipinfo
             // shows a stored entry as "stor".
             EXPECT_EQ(names.value(0), QStringLiteral("mimetype"));
             const QString verbose = QString::fromUtf8(tool(QStringLiteral("zipinfo"), {path, QStringLiteral("mimetype")}));
             EXPECT_TRUE(verbose.contains(QLatin1String(" stor "))) << verbose.toStdString();
             EXPECT_TRUE(names.contains(QStringLiteral("OEBPS/images/cover.png")));
             return outsideText("epub", path);
         }},
        {DVOutputFormatImage, "image",
         [](const QString &path, const QString &scratch) {
             const QStringList files = QDir(path).entryList(QDir::Files, QDir::Name);
             // Pictures are numbered by their page in the source, not by their place in the
             // choice: the second one is plain_3, not plain_2.
             EXPECT_EQ(files, (QStringList{QStringLiteral("plain_1.png"), QStringLiteral("plain_3.png")}));
             const QString pattern = QDir(scratch).filePath(QStringLiteral("ref-%d.png"));
             // Draws the same pages with MuPDF's own tool as the reference. The resolution must
             // match the one the converter uses by default, or the sizes differ and
             // meanDifference() returns 1.0.
             tool(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-r"),
                                             QStringLiteral("150"), QStringLiteral("-o"), pattern, fixtures().plain,
                                             QStringLiteral("1,3")});
             for (int page : {1, 3}) {
                 const QImage ours(QDir(path).filePath(QStringLiteral("plain_%1.png").arg(page)));
                 const QImage theirs(QDir(scratch).filePath(QStringLiteral("ref-%1.png").arg(page)));
                 EXPECT_LE(meanDifference(ours, theirs), 0.01) << "page " << page;
             }
             // Pictures have no text to return; the main loop stops before the word checks for
             // this format.
             return QString();
         }},
        {DVOutputFormatRtf, "rtf",
         [](const QString &path, const QString &) {
             EXPECT_TRUE(readText(path).startsWith(QLatin1String("{\\rtf1\\ansi")));
             return QString::fromUtf8(tool(QStringLiteral("unrtf"), {QStringLiteral("--text"), path}));
         }},
    };
    // Page 1's words, then page 3's heading and its table (read by rows or by
    // columns, as a reader may lay the table out).
    QStringList wanted = pageWords(1);
    // Only the first three entries of page 3 have a fixed place in the reading order. The others
    // are table cells, looked for below without regard to order.
    wanted += pageWords(3).mid(0, 3);
    const QStringList cells = pageWords(3).mid(3);
    for (const FormatCase &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir out;
        auto item = DVFileItem::fileItemWithFile(fixtures().plain);
        item->setOutFormat(c.format);
        item->setPageIndexes({1, 3});
        // HTML and images get a folder of their own, since they may write several files: for HTML
        // the path names Index.html inside it, for images the folder itself. The other formats
        // write one file.
        const QString dest = c.format == DVOutputFormatHtml ? out.filePath(QStringLiteral("plain/Index.html"))
                             : c.format == DVOutputFormatImage
                                 ? out.filePath(QStringLiteral("plain"))
                                 : out.filePath(QStringLiteral("plain.") + item->outputExtensionName());
        item->setDestFilePath(dest);
        const Outcome outcome = convert({item});
        // The whole sequence is compared, so a repeated or missing event fails too. Progress
        // counts chosen pages: 1 of 2 is 50, 2 of 2 is 100.
        EXPECT_EQ(outcome.events, (QStringList{QStringLiteral("all-start"), QStringLiteral("will plain.pdf"),
                                               QStringLiteral("progress plain.pdf 50"),
                                               QStringLiteral("progress plain.pdf 100"),
                                               QStringLiteral("finish plain.pdf"), QStringLiteral("all-finish")}));
        EXPECT_FALSE(outcome.offMainThread);
        EXPECT_EQ(item->status(), 1);
        EXPECT_EQ(item->destFilePath(), dest);
        // Only the output: no hidden temporary is left beside it.
        EXPECT_EQ(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QFileInfo(c.format == DVOutputFormatHtml ? QFileInfo(dest).path() : dest).fileName()});
        // Kept apart from out, and made after out was listed, so that unzipped parts and reference
        // pictures are not taken for leftovers of the run.
        QTemporaryDir scratch;
        const QString text = c.check(dest, scratch.path());
        if (c.format == DVOutputFormatImage)
            continue;
        QString why;
        EXPECT_TRUE(wordsInOrder(text, wanted, &why)) << why.toStdString();
        // Cells are searched only from the last ordered word onwards, so the same string earlier
        // in the text does not count.
        const QString table = text.mid(text.indexOf(wanted.last()));
        for (const QString &cell : cells)
            EXPECT_TRUE(table.contains(cell)) << cell.toStdString() << " in " << table.toStdString();
        EXPECT_TRUE(noneOf(text, pageWords(2), &why)) << why.toStdString();
    }
}

// The second type of each format that has one, and Excel's typed cells.
TEST_F(ConvertFormats, SecondTypesAndTypedCells)
{
    // DVConfig::share() is one object for the whole process, so what is set here would also apply
    // to tests that run later.
    DVConfig &config = DVConfig::share();
    config.setOutputHtmlType(1);
    config.setOutputEPubType(1);
    config.setOutputImageType(1);
    config.setOutputExcelType(1);
    config.setOutputExcelFormatting(1);
    QTemporaryDir out;
    // The items share one output folder and the same two pages, and differ in format and
    // destination.
    auto make = [&](int format, const QString &dest) {
        auto file = DVFileItem::fileItemWithFile(fixtures().plain);
        file->setOutFormat(format);
        file->setPageIndexes({1, 3});
        file->setDestFilePath(out.filePath(dest));
        return file;
    };
    auto html = make(DVOutputFormatHtml, QStringLiteral("web/Index.html"));
    auto epub = make(DVOutputFormatEpub, QStringLiteral("book.epub"));
    auto images = make(DVOutputFormatImage, QStringLiteral("pictures"));
    auto xlsx = make(DVOutputFormatXlsx, QStringLiteral("table.xlsx"));
    // All four go through a single run, which reads the second types set above. They are put back
    // to 0 straight after it, before any check.
    convert({html, epub, images, xlsx});
    for (const char *key : {DVPrefKey_outputHtmlType, DVPrefKey_outputEPubType, DVPrefKey_outputImageType,
                            DVPrefKey_outputExcelType, DVPrefKey_outputExcelFormatting})
        config.setValueForKey(0, QString::fromLatin1(key));

    // Flowing XHTML is XML throughout.
    int code = 0;
    tool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), html->destFilePath()}, &code);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(readText(html->destFilePath()).contains(QLatin1String("Cassiopeia")));

    // Pre-paginated: each page a picture.
    QTemporaryDir scratch;
    expectZipClean(epub->destFilePath(), scratch.path());
    // Relies on expectZipClean() having just unpacked the book into this scratch folder.
    const QString opf = readText(QDir(scratch.path()).filePath(QStringLiteral("unzipped/OEBPS/content.opf")));
    EXPECT_TRUE(opf.contains(QLatin1String("pre-paginated")));
    EXPECT_TRUE(QFileInfo::exists(QDir(scratch.path()).filePath(QStringLiteral("unzipped/OEBPS/images/page-3.png"))));

    // The pictures the pages hold: page 1's one.
    EXPECT_EQ(QDir(images->destFilePath()).entryList(QDir::Files), QStringList{QStringLiteral("plain_1_1.png")});

    // One sheet; numbers and dates typed, the table's two columns kept apart.
    const QString cells = outsideText("xlsx", xlsx->destFilePath());
    // In the script's listing a tab parts the cells of a row and a prefix gives the type.
    // "str:Widgets", tab, "int:42" therefore shows two separate cells, the second a real number
    // and not the text 42.
    EXPECT_EQ(cells.count(QLatin1Char('[')), 1) << cells.toStdString();
    EXPECT_TRUE(cells.contains(QLatin1String("str:Widgets\tint:42"))) << cells.toStdString();
    EXPECT_TRUE(cells.contains(QLatin1String("str:Shipped\tdatetime:2024-03-15"))) << cells.toStdString();
}

// A font that maps a code to a control character: MuPDF's XHTML writes it as
// a character reference XML does not allow, and readers refuse the page.
TEST_F(ConvertFormats, ControlCharactersStayOutOfXml)
{
    QTemporaryDir out;
    // The octal escape puts the single byte 0x18 between the two words; it ends after three
    // digits, so the O of Omega is not part of it.
    const QByteArray content = "BT /F1 24 Tf 72 700 Td (Alpha\030Omega) Tj ET";
    // Maps each code from 00 to FF to the Unicode value of the same number: A (0x41) stays A, and
    // byte 0x18 becomes U+0018, a control character that XML 1.0 forbids even as a reference.
    const QByteArray cmap = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Id def\n"
                            "1 begincodespacerange <00> <FF> endcodespacerange\n"
                            "1 beginbfrange <00> <FF> <0000> endbfrange\n"
                            "endcmap CMapName currentdict /CMap defineresource pop end end";
    const QString pdf = out.filePath(QStringLiteral("control.pdf"));
    {
        // The inner scope closes the file, and so flushes it, before the conversion opens it. Both
        // stream lengths are taken from the data, so the content or the map can change without
        // breaking the PDF.
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(qwtest::pdfFromObjects(
            {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
             "/Resources << /Font << /F1 5 0 R >> >> >>",
             "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
             "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 6 0 R >>",
             "<< /Length " + QByteArray::number(cmap.size()) + " >>\nstream\n" + cmap + "\nendstream"},
            "%PDF-1.4\n"));
    }
    DVConfig &config = DVConfig::share();
    config.setOutputHtmlType(1);
    auto make = [&](int format, const QString &dest) {
        auto file = DVFileItem::fileItemWithFile(pdf);
        file->setOutFormat(format);
        file->setDestFilePath(out.filePath(dest));
        return file;
    };
    auto html = make(DVOutputFormatHtml, QStringLiteral("web/Index.html"));
    auto epub = make(DVOutputFormatEpub, QStringLiteral("book.epub"));
    convert({html, epub});
    // Put back before the ASSERTs: a failing one leaves the test at once, and the setting would
    // stay for later tests.
    config.setOutputHtmlType(0);
    ASSERT_EQ(html->status(), 1);
    ASSERT_EQ(epub->status(), 1);

    int code = 0;
    tool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), html->destFilePath()}, &code);
    EXPECT_EQ(code, 0);
    // Omega stands after the control character, so finding it shows that the text was not cut off
    // there.
    EXPECT_TRUE(readText(html->destFilePath()).contains(QLatin1String("Omega")));
    QTemporaryDir scratch;
    // Here the xmllint pass over the XHTML parts is the point: a reference to U+0018 left in a
    // page would make it fail.
    expectZipClean(epub->destFilePath(), scratch.path());
}
