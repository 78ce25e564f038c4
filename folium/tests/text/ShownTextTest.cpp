// The text a page shows, as search and selection see it: appearances of
// annotations and widgets, ligature parts, the crop box, user units and
// page dictionaries stored in place; and the corpus against mutool.

#include "common/GXPDFCommon.h"
#include "content/GXPDFContentImage.h"
#include "content/GXPDFContentObjectList.h"
#include "content/GXPDFContentPath.h"
#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"
#include "page/GXPDFPageManager.h"
#include "values/strings/GXPDFStream.h"
#include "text/GXPDFTextFinder.h"
#include "text/GXPDFTextSelector.h"
#include "../ModelDocFixtures.h"
#include "testsupport/PdfBuilder.h"
#include "testsupport/TestSupport.h"

#include <QChar>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace shown_text_tests {

using namespace modeldoc;

namespace {

QByteArray stream(const QByteArray &data, const QByteArray &dict = {})
{
    return "<< /Length " + QByteArray::number(data.size()) + " " + dict + " >>\nstream\n" + data + "\nendstream";
}

const QByteArray kHelvetica = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";

// One page (object 3) with Helvetica as /F1 (object 5) and the content
// (object 4); `pageExtra` goes into the page dictionary, `more` are objects
// 6 and on, `catalogExtra` into the catalog.
QByteArray onePage(const QByteArray &content, const QByteArray &pageExtra = {}, const QList<QByteArray> &more = {},
                   const QByteArray &catalogExtra = {}, const QByteArray &mediaBox = "[0 0 612 792]")
{
    QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R " + catalogExtra + " >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox " + mediaBox
            + " /Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R " + pageExtra + " >>",
        stream(content),
        kHelvetica,
    };
    objects += more;
    return qwtest::pdfFromObjects(objects, "%PDF-1.7\n");
}

// An appearance form showing one line of Helvetica.
QByteArray appearance(const QByteArray &text, const QByteArray &rect = "[0 0 200 30]")
{
    return stream("BT /F1 12 Tf 4 10 Td (" + text + ") Tj ET",
                  "/Type /XObject /Subtype /Form /BBox " + rect + " /Resources << /Font << /F1 5 0 R >> >>");
}

QByteArray freeTextPdf()
{
    return onePage("BT /F1 12 Tf 72 700 Td (Page words) Tj ET", "/Annots [6 0 R 8 0 R 10 0 R]",
                   {"<< /Type /Annot /Subtype /FreeText /Rect [100 500 300 530] /F 4 /DA (/Helv 12 Tf) "
                    "/Contents (Annotated remark) /AP << /N 7 0 R >> >>",
                    appearance("Annotated remark"),
                    // Hidden, and not shown on screen: neither is page text.
                    "<< /Type /Annot /Subtype /FreeText /Rect [100 400 300 430] /F 2 /AP << /N 9 0 R >> >>",
                    appearance("Concealed remark"),
                    "<< /Type /Annot /Subtype /FreeText /Rect [100 300 300 330] /F 32 /AP << /N 11 0 R >> >>",
                    appearance("Unviewed remark")});
}

QByteArray textFieldPdf()
{
    return onePage("BT /F1 12 Tf 72 700 Td (Form page) Tj ET", "/Annots [6 0 R]",
                   {"<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (Filled value) /Rect [72 600 272 624] "
                    "/F 4 /P 3 0 R /DA (/F1 12 Tf 0 g) /AP << /N 7 0 R >> >>",
                    stream("/Tx BMC BT /F1 12 Tf 2 6 Td (Filled value) Tj ET EMC",
                           "/Type /XObject /Subtype /Form /BBox [0 0 200 24] /Resources << /Font << /F1 5 0 R >> >>")},
                   "/AcroForm << /Fields [6 0 R] /DA (/F1 12 Tf 0 g) >>");
}

// Helvetica's code 0xAE is its "fi" glyph; the ToUnicode map gives it as two letters.
QByteArray ligaturePdf()
{
    const QByteArray cmap = "/CIDInit /ProcSet findresource begin 12 dict begin begincmap "
                            "/CMapName /Lig def 1 begincodespacerange <00> <FF> endcodespacerange "
                            "1 beginbfchar <AE> <00660069> endbfchar "
                            "1 beginbfrange <20> <7E> <0020> endbfrange endcmap "
                            "CMapName currentdict /CMap defineresource pop end end";
    QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> >> "
        "/Contents 4 0 R >>",
        stream("BT /F1 24 Tf 72 700 Td (\256rst and \256ne) Tj ET"),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /ToUnicode 6 0 R >>",
        stream(cmap),
    };
    return qwtest::pdfFromObjects(objects, "%PDF-1.7\n");
}

// Three words, only the first inside the crop box.
QByteArray cropPdf()
{
    return onePage("BT /F1 20 Tf 72 700 Td (Credit shown) Tj ET BT /F1 20 Tf 72 100 Td (Credit cut) Tj ET "
                   "BT /F1 20 Tf 700 700 Td (Credit beside) Tj ET",
                   "/CropBox [0 400 612 792]");
}

// Two points per unit: text at (36, 350) in units stands at (72, 700) in points.
QByteArray userUnitPdf()
{
    return onePage("BT /F1 10 Tf 36 350 Td (Unitwide text) Tj ET", "/UserUnit 2", {}, {}, "[0 0 306 396]");
}

// The page dictionary stored in the Kids array itself, not as an object.
QByteArray directPagePdf()
{
    QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] "
        "/Resources << /Font << /F1 5 0 R >> >> /Contents 4 0 R >>] /Count 1 >>",
        "<< >>",
        stream("BT /F1 20 Tf 72 700 Td (Direct page) Tj ET 0 0 1 rg 72 600 100 50 re f"),
        kHelvetica,
    };
    return qwtest::pdfFromObjects(objects, "%PDF-1.7\n");
}

struct Opened {
    QTemporaryDir dir;
    std::shared_ptr<GXPDFDocument> doc;
    std::shared_ptr<GXPDFPage> page;
    bool open(const QByteArray &pdf, const char *name)
    {
        const QString path = dir.filePath(QString::fromUtf8(name) + QStringLiteral(".pdf"));
        if (!writeFile(path, pdf))
            return false;
        qwtest::keepOutput(path);
        doc = GXPDFDocument::newDocument();
        if (doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != 1)
            return false;
        page = doc->pageManager()->pages().value(0);
        return page != nullptr;
    }
    ~Opened()
    {
        if (doc)
            doc->close();
    }
};

// Hits of a word and the display rectangles of the first one.
int countHits(GXPDFPage *page, const QString &word, bool wholeWord = false, QList<QRectF> *firstRects = nullptr)
{
    page->releaseTextFinder();
    auto finder = page->textFinder();
    if (!finder || !finder->findStartMatchCaseMatchWholeWordStartIndex(word, false, wholeWord, 0))
        return -1;
    int hits = 0;
    while (finder->findNext()) {
        if (hits == 0 && firstRects)
            *firstRects = finder->currentAllFindRects();
        ++hits;
    }
    return hits;
}

QString cropText(GXPDFPage *page)
{
    return page->textSelector()->boundedText(page->storageCropBox()).simplified();
}

} // namespace

// Each fixture shows one way the text a user sees was missed or mangled.
TEST(ShownText, FixturesFindSelectAndBoundWhatThePageShows)
{
    struct Case {
        const char *name;
        QByteArray pdf;
        const char *word;
        int hits;
        const char *text;     // the crop box's text, whitespace collapsed
        QRectF hitDisplay;    // where the first hit must lie (display space); null: anywhere
    } cases[] = {
        {"free text annotation", freeTextPdf(), "remark", 1, "Page words Annotated remark",
         QRectF(100, 792 - 530, 200, 30)},
        {"filled text field", textFieldPdf(), "Filled value", 1, "Form page Filled value",
         QRectF(72, 792 - 624, 200, 24)},
        {"ligature mapped to two letters", ligaturePdf(), "first", 1, "first and fine", QRectF()},
        {"text beyond the crop box", cropPdf(), "Credit", 1, "Credit shown", QRectF(0, 0, 612, 392)},
        {"user unit 2", userUnitPdf(), "Unitwide", 1, "Unitwide text", QRectF(70, 792 - 722, 90, 32)},
        {"page stored in place", directPagePdf(), "Direct", 1, "Direct page", QRectF(70, 792 - 725, 70, 32)},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        Opened o;
        ASSERT_TRUE(o.open(c.pdf, c.name));
        QList<QRectF> rects;
        EXPECT_EQ(countHits(o.page.get(), QString::fromUtf8(c.word), false, &rects), c.hits);
        EXPECT_EQ(cropText(o.page.get()), QString::fromUtf8(c.text));
        if (!c.hitDisplay.isNull()) {
            EXPECT_FALSE(rects.isEmpty());
            for (const QRectF &r : rects)
                EXPECT_TRUE(c.hitDisplay.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x"
                                                      << r.height();
        }
    }
}

// Content models of pages the engine used to read wrongly: a user unit, a
// page dictionary stored in place, an inline image asking for smoothing.
// Each is edited, saved and read back from outside.
TEST(ShownText, ContentModelsOfUnusualPages)
{
    // 2 x 2 grey samples, smoothed.
    const QByteArray inlineImage = QByteArray("q 100 0 0 100 72 600 cm BI /W 2 /H 2 /BPC 8 /CS /G /I true ID ")
                                   + QByteArray("\x10\x80\x80\xf0", 4) + " EI Q 0 0 1 rg 300 600 50 50 re f";
    struct Case {
        const char *name;
        QByteArray pdf;
        QRectF pathDisplay;   // the path object's rectangle
        const char *written;  // a pattern of what the saved file holds (uncompressed)
    } cases[] = {
        {"user unit 2", onePage("0 0 1 rg 36 300 50 25 re f", "/UserUnit 2", {}, {}, "[0 0 306 396]"),
         QRectF(72, 792 - 650, 100, 50), "/UserUnit 2"},
        {"page stored in place", directPagePdf(), QRectF(72, 792 - 650, 100, 50), "/Kids \\[\\s*\\d+ 0 R\\s*\\]"},
        {"inline image smoothed", onePage(inlineImage), QRectF(300, 792 - 650, 50, 50), "/Interpolate true"},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        Opened o;
        ASSERT_TRUE(o.open(c.pdf, c.name));
        auto list = o.page->pdfContentObjectList();
        ASSERT_TRUE(list);
        ASSERT_EQ(list->contentPaths().size(), 1);
        auto path = list->contentPaths().first();
        const QRectF r = path->rect();
        EXPECT_NEAR(r.x(), c.pathDisplay.x(), 0.5);
        EXPECT_NEAR(r.y(), c.pathDisplay.y(), 0.5);
        EXPECT_NEAR(r.width(), c.pathDisplay.width(), 0.5);
        EXPECT_NEAR(r.height(), c.pathDisplay.height(), 0.5);
        // A move of 10 points is 10 points on the page, whatever its unit.
        path->setMatrix(QTransform::fromTranslate(10, 0));
        EXPECT_NEAR(path->rect().x(), c.pathDisplay.x() + 10, 0.5);
        const QString saved = o.dir.filePath(QStringLiteral("saved.pdf"));
        ASSERT_TRUE(o.doc->saveToPathSecurityProgress(saved, nullptr, nullptr));
        const QString plain = o.dir.filePath(QStringLiteral("plain.pdf"));
        ASSERT_EQ(qpdf({"--qdf", "--object-streams=disable", saved, plain}), 0);
        EXPECT_TRUE(QString::fromLatin1(readFile(plain)).contains(QRegularExpression(QString::fromLatin1(c.written))));
        Opened again;
        ASSERT_TRUE(again.open(readFile(saved), "again"));
        auto reread = again.page->pdfContentObjectList();
        ASSERT_EQ(reread->contentPaths().size(), 1);
        EXPECT_NEAR(reread->contentPaths().first()->rect().x(), c.pathDisplay.x() + 10, 0.5);
        EXPECT_EQ(reread->contentImages().size(), list->contentImages().size());
    }
}

// A ligature's letters and zero-width characters go with the character
// they belong to, whichever part of the line a region takes.
TEST(ShownText, ClustersStayWholeInRegions)
{
    Opened o;
    ASSERT_TRUE(o.open(ligaturePdf(), "ligature"));
    auto selector = o.page->textSelector();
    const QString all = selector->textAtIndexCount(0, selector->countChars());
    EXPECT_EQ(all.simplified(), QStringLiteral("first and fine"));
    // The region of the first word only: its ligature's box starts it.
    const QRectF first = selector->charBoxAtIndex(0).united(selector->charBoxAtIndex(4));
    const QString word = selector->boundedText(GXPDFCommon::transformRect_Display_To_Storage(first, o.page.get()));
    EXPECT_EQ(word.simplified(), QStringLiteral("first"));
    // A region that starts after the ligature takes none of it.
    const QRectF rest = selector->charBoxAtIndex(2).united(selector->charBoxAtIndex(8));
    EXPECT_EQ(selector->boundedText(GXPDFCommon::transformRect_Display_To_Storage(rest, o.page.get())).simplified(),
              QStringLiteral("rst and"));
}

// Hiding or removing an annotation changes what a kept finder and selector read.
TEST(ShownText, AnnotationChangesAreReadAgain)
{
    Opened o;
    ASSERT_TRUE(o.open(freeTextPdf(), "freetext"));
    auto selector = o.page->textSelector();
    EXPECT_EQ(cropText(o.page.get()), QStringLiteral("Page words Annotated remark"));
    auto annots = o.page->pdfPageAnnots();
    ASSERT_TRUE(annots);
    ASSERT_EQ(annots->annots().size(), 3);
    auto shown = annots->annots().first();
    shown->setIsHidden(true);
    EXPECT_EQ(cropText(o.page.get()), QStringLiteral("Page words"));
    EXPECT_EQ(countHits(o.page.get(), QStringLiteral("remark")), 0);
    shown->setIsHidden(false);
    EXPECT_EQ(countHits(o.page.get(), QStringLiteral("remark")), 1);
    ASSERT_TRUE(annots->removeAnnot(shown));
    EXPECT_EQ(selector->boundedText(o.page->storageCropBox()).simplified(), QStringLiteral("Page words"));
}

namespace {

std::u32string folded(const QString &s)
{
    std::u32string out;
    for (char32_t c : s.toUcs4())
        out.push_back(char32_t(QChar::toCaseFolded(c)));
    return out;
}

bool wordChar(char32_t c) { return QChar::isLetterOrNumber(c); }

// Whole-word, case-folded occurrences, one after another as the finder steps.
int countWord(const std::u32string &text, const std::u32string &word)
{
    int n = 0;
    size_t at = 0;
    while ((at = text.find(word, at)) != std::u32string::npos) {
        const bool before = at == 0 || !wordChar(text[at - 1]);
        const bool after = at + word.size() >= text.size() || !wordChar(text[at + word.size()]);
        if (before && after) {
            ++n;
            at += word.size();
        } else {
            ++at;
        }
    }
    return n;
}

// Up to `most` distinct words of the text (runs of letters and digits),
// taken evenly over the page.
QStringList wordsOf(const QString &text, int most)
{
    QStringList all;
    QString word;
    for (char32_t c : text.toUcs4()) {
        if (wordChar(c)) {
            word += QString::fromUcs4(&c, 1);
        } else {
            if (!word.isEmpty() && !all.contains(word))
                all << word;
            word.clear();
        }
    }
    if (!word.isEmpty() && !all.contains(word))
        all << word;
    if (all.size() <= most)
        return all;
    QStringList picked;
    for (int i = 0; i < most; ++i)
        picked << all[qsizetype(i) * all.size() / most];
    return picked;
}

} // namespace

// The first three pages of every corpus file that opens: counts of words
// taken from mutool's text of a page, and the text of the crop box, agree
// with mutool's. The kinds of disagreement left are listed as they come.
TEST(ShownTextCorpus, SearchAndRegionTextAgreeWithMutool)
{
    const QStringList files = qwtest::corpusFiles();
    if (files.isEmpty())
        GTEST_SKIP() << "no corpus";
    long queries = 0, queriesAgreed = 0, pagesWithText = 0, pagesAgreed = 0;
    for (const QString &path : files) {
        auto doc = GXPDFDocument::newDocument();
        if (doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != 1)
            continue;
        const auto pages = doc->pageManager()->pages();
        const int count = int(std::min<qsizetype>(pages.size(), 3));
        QByteArray out;
        if (count == 0
            || qwtest::runTool(QStringLiteral("mutool"),
                               {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("txt"),
                                QStringLiteral("-o"), QStringLiteral("-"), path,
                                QStringLiteral("1-%1").arg(count)},
                               &out, nullptr, 60000)
                   != 0) {
            doc->close();
            continue;
        }
        const QStringList texts = QString::fromUtf8(out).split(QLatin1Char('\f'));
        const QString name = QFileInfo(path).fileName();
        for (int i = 0; i < count && i < texts.size(); ++i) {
            const QString theirs = texts[i].simplified();
            if (theirs.isEmpty())
                continue;
            ++pagesWithText;
            GXPDFPage *page = pages[i].get();
            const QString ours = cropText(page);
            if (ours == theirs)
                ++pagesAgreed;
            else
                std::printf("text differs: %s page %d\n  ours:   %s\n  mutool: %s\n", qPrintable(name), i + 1,
                            qPrintable(ours.left(160)), qPrintable(theirs.left(160)));
            const std::u32string reference = folded(theirs);
            for (const QString &word : wordsOf(theirs, 6)) {
                ++queries;
                const int expected = countWord(reference, folded(word));
                const int found = countHits(page, word, true);
                if (found == expected)
                    ++queriesAgreed;
                else
                    std::printf("count differs: %s page %d \"%s\": ours %d, mutool %d\n", qPrintable(name), i + 1,
                                qPrintable(word), found, expected);
            }
        }
        doc->close();
    }
    std::printf("shown text corpus: %ld of %ld queries agree, %ld of %ld pages with text agree\n", queriesAgreed,
                queries, pagesAgreed, pagesWithText);
    ASSERT_GT(queries, 0);
    EXPECT_GE(double(queriesAgreed) / double(queries), 0.98);
    EXPECT_GE(double(pagesAgreed) / double(pagesWithText), 0.97);
}

} // namespace shown_text_tests
