// What a paragraph edit must keep of the page: word gaps made by offsets,
// typed characters that show and advance, the marked content (spans and
// layers) of each run; and "Zq" typed into the corpus, saved and reverted.

#include "text/GXPDFChar.h"
#include "content/GXPDFContentMark.h"
#include "content/GXPDFContentObjectList.h"
#include "content/GXPDFContentText.h"
#include "text/GXPDFCursorPosition.h"
#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "text/GXPDFPageLayout.h"
#include "page/GXPDFPageManager.h"
#include "text/GXPDFParagraph.h"
#include "geometry/GXPDFQuadrangle.h"
#include "core/GXPDFReversibleOperation.h"
#include "values/strings/GXPDFStream.h"
#include "../ModelDocFixtures.h"
#include "testsupport/PdfBuilder.h"
#include "testsupport/TestSupport.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace edit_keeps_tests {

using namespace modeldoc;

namespace {

using Op = std::shared_ptr<GXPDFReversibleOperation>;

QByteArray stream(const QByteArray &data)
{
    return "<< /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// One page with the content and /F1 as given; `resources` adds entries to
// the page's resources, `more` objects from 6 on, `catalogExtra` to the catalog.
QByteArray pagePdf(const QByteArray &content, const QByteArray &font, const QByteArray &resources = {},
                   const QList<QByteArray> &more = {}, const QByteArray &catalogExtra = {})
{
    QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R " + catalogExtra + " >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> " + resources
            + " >> /Contents 4 0 R >>",
        stream(content),
        font,
    };
    objects += more;
    return qwtest::pdfFromObjects(objects, "%PDF-1.7\n");
}

const QByteArray kHelvetica = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";

// A Japanese font of the reader's own (not embedded), written top to bottom.
const QByteArray kVertical = "<< /Type /Font /Subtype /Type0 /BaseFont /KozMinPr6N-Regular /Encoding /90ms-RKSJ-V "
                             "/DescendantFonts [6 0 R] >>";
const QByteArray kVerticalDescendant = "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /KozMinPr6N-Regular "
                                       "/CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 6 >> "
                                       "/FontDescriptor 7 0 R >>";
const QByteArray kVerticalDescriptor = "<< /Type /FontDescriptor /FontName /KozMinPr6N-Regular /Flags 4 "
                                       "/FontBBox [-437 -340 1147 1317] /ItalicAngle 0 /Ascent 1317 /Descent -349 "
                                       "/CapHeight 742 /StemV 80 >>";

// A Type 3 font drawn in units of its own (a unit matrix, letters 40 units
// wide), shown at 0.24: its letters are 9.6 pt wide.
QByteArray ownUnitsPdf(const QByteArray &content)
{
    const QByteArray font = "<< /Type /Font /Subtype /Type3 /FontBBox [0 -14 64 58] /FontMatrix [1 0 0 1 0 0] "
                            "/CharProcs << /a 6 0 R /b 6 0 R >> /Encoding << /Differences [97 /a /b] >> "
                            "/FirstChar 97 /LastChar 98 /Widths [40 40] >>";
    return pagePdf(content, font, {}, {stream("40 0 0 -14 40 58 d1 2 0 36 50 re f")});
}

// Each letter placed by its own move, 6 pt on (narrower than the letters'
// advances, 8.7 and 10 pt), a word gap 12 pt.
QByteArray placedOneByOne(const QByteArray &text)
{
    QByteArray content = "BT /F1 12 Tf 441 700 Td";
    for (char c : text) {
        if (c == ' ')
            content += " 6 0 Td";
        else
            content += " (" + QByteArray(1, c) + ") Tj 6 0 Td";
    }
    return content + " ET";
}

QString tool(const QString &program, const QStringList &args)
{
    QByteArray out;
    qwtest::runTool(program, args, &out);
    return QString::fromUtf8(out).simplified();
}

QString poppler(const QString &pdf) { return tool(QStringLiteral("pdftotext"), {"-f", "1", "-l", "1", pdf, "-"}); }
QString mupdf(const QString &pdf) { return tool(QStringLiteral("mutool"), {"draw", "-q", "-F", "txt", "-o", "-", pdf, "1"}); }

struct Edited {
    QTemporaryDir dir;
    QString path;
    std::shared_ptr<GXPDFDocument> doc;
    std::shared_ptr<GXPDFPage> page;
    std::shared_ptr<GXPDFParagraph> first;
    bool open(const QByteArray &pdf, const QString &name)
    {
        path = dir.filePath(name + QStringLiteral(".pdf"));
        if (!writeFile(path, pdf))
            return false;
        doc = GXPDFDocument::newDocument();
        if (doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != 1)
            return false;
        page = doc->pageManager()->pages().value(0);
        GXPDFPageLayout::setInitKind(2);
        const auto list = page ? page->textLayout()->paragraphs().value_or(QList<std::shared_ptr<GXPDFParagraph>>())
                               : QList<std::shared_ptr<GXPDFParagraph>>();
        // The first paragraph the page shows: text beyond the crop box is
        // still content, but no reader sees what is typed there.
        if (!page)
            return false;
        const QRectF shown = page->showRect();
        for (const auto &p : list) {
            const auto b = p ? p->bound() : nullptr;
            if (b && b->rect().intersects(shown)) {
                first = p;
                break;
            }
        }
        return first != nullptr;
    }
    QString save(const QString &name)
    {
        const QString saved = dir.filePath(name + QStringLiteral(".pdf"));
        if (!doc->saveToPathSecurityProgress(saved, nullptr, nullptr))
            return QString();
        qwtest::keepOutput(saved);
        return saved;
    }
    ~Edited()
    {
        if (doc)
            doc->close();
    }
};

// "Potato" on a page, and a trailer entry naming an object whose object
// stream ends inside a string: readers take that object for null, and a
// writer that reads every object stops on it.
QByteArray brokenObjectStreamPdf()
{
    const QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> >> "
        "/Contents 4 0 R >>",
        stream("BT /F1 24 Tf 72 700 Td (Potato) Tj ET"),
        kHelvetica,
        "<< /Type /ObjStm /N 1 /First 4 /Length 12 >>\nstream\n7 0\n(potato.\nendstream",
    };
    QByteArray pdf = "%PDF-1.5\n";
    QByteArray entries;
    auto entry = [&](int type, qsizetype field2, int field3) {
        entries += char(type);
        for (int shift = 24; shift >= 0; shift -= 8)
            entries += char((field2 >> shift) & 0xFF);
        entries += char((field3 >> 8) & 0xFF);
        entries += char(field3 & 0xFF);
    };
    entry(0, 0, 65535);
    for (qsizetype i = 0; i < objects.size(); ++i) {
        entry(1, pdf.size(), 0);
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    entry(2, 6, 0); // object 7, first in the object stream 6
    const qsizetype xref = pdf.size();
    entry(1, xref, 0);
    pdf += "8 0 obj\n<< /Type /XRef /Size 9 /W [1 4 2] /Root 1 0 R /Extra [7 0 R] /Length "
           + QByteArray::number(entries.size()) + " >>\nstream\n" + entries + "\nendstream\nendobj\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// A Chinese font (not embedded) declared as a Western TrueType font, each
// byte 500 units wide: MuPDF reads its codes as two-byte Chinese ones with
// widths of its own. Each letter is shown with a blank after it, and the next
// letter is moved back over the blank.
QByteArray letterAndBlankPdf()
{
    QByteArray widths;
    for (int i = 0; i < 256; ++i)
        widths += " 500";
    const QByteArray font = "<< /Type /Font /Subtype /TrueType /BaseFont /#CB#CE#CC#E5 /Encoding /WinAnsiEncoding "
                            "/FirstChar 0 /LastChar 255 /Widths [" + widths + " ] /FontDescriptor 6 0 R >>";
    const QByteArray descriptor = "<< /Type /FontDescriptor /FontName <CBCECCE5> /Flags 4 /MissingWidth 1000 "
                                  "/Ascent 1000 /Descent -200 /CapHeight 1000 /FontBBox [0 -200 1000 1000] "
                                  "/ItalicAngle 0 /StemV 100 >>";
    return pagePdf("BT /F1 16 Tf 200 700 Td <C4BF20> Tj 15.99 0 Td <A1A120> Tj 15.99 0 Td <A1A120> Tj "
                   "15.99 0 Td <C2BC20> Tj ET",
                   font, {}, {descriptor});
}

// An icon drawn in two layers, a light background and a dark sign over it,
// each a glyph of a font without a map to text: MuPDF reads both as one
// unknown character, pdftotext reads their glyph numbers as letters ("A"
// and "B").
QByteArray iconLayersPdf()
{
    const QByteArray font = "<< /Type /Font /Subtype /Type0 /BaseFont /Icons /Encoding /Identity-H "
                            "/DescendantFonts [6 0 R] >>";
    return pagePdf("BT 0.8 g /F1 20 Tf 72 700 Td <00410041> Tj ET BT 0 g /F1 20 Tf 72 700 Td <00420042> Tj ET", font,
                   {},
                   {"<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Icons /CIDSystemInfo << /Registry (Adobe) "
                    "/Ordering (Identity) /Supplement 0 >> /FontDescriptor 7 0 R /DW 1000 >>",
                    "<< /Type /FontDescriptor /FontName /Icons /Flags 4 /FontBBox [0 0 1000 1000] /ItalicAngle 0 "
                    "/Ascent 1000 /Descent 0 /CapHeight 1000 /StemV 80 >>"});
}

// Four runs side by side on one line, each in a layer of its own; only the
// first layer is on.
QByteArray layersPdf()
{
    QByteArray content;
    const char *digits[] = {"1", "2", "3", "4"};
    for (int i = 0; i < 4; ++i)
        content += "/OC /L" + QByteArray::number(i + 1) + " BDC BT /F1 20 Tf " + QByteArray::number(72 + 12 * i)
                   + " 700 Td (" + digits[i] + ") Tj ET EMC\n";
    return pagePdf(content, kHelvetica,
                   "/Properties << /L1 6 0 R /L2 7 0 R /L3 8 0 R /L4 9 0 R >>",
                   {"<< /Type /OCG /Name (one) >>", "<< /Type /OCG /Name (two) >>", "<< /Type /OCG /Name (three) >>",
                    "<< /Type /OCG /Name (four) >>"},
                   "/OCProperties << /OCGs [6 0 R 7 0 R 8 0 R 9 0 R] /D << /Order [6 0 R 7 0 R 8 0 R 9 0 R] "
                   "/OFF [7 0 R 8 0 R 9 0 R] >> >>");
}

} // namespace

// Each fixture is one way an edit used to change more than what was typed:
// "Zq" typed at the paragraph's start must read back as typed, with the rest
// as it was, from both outside readers.
TEST(EditKeeps, TypedTextAndWhatItStandsBeside)
{
    struct Case {
        const char *name;
        QByteArray pdf;
        const char *after; // what the readers find, whitespace collapsed
        bool mupdfReads = true; // false where MuPDF reads even the page before apart
    } cases[] = {
        {"word gaps made by offsets",
         pagePdf("BT /F1 14 Tf 72 700 Td [(T)74(race-based)-250(Just-in-T)18(ime)-250(Type)-250(Specialization)] TJ ET",
                 kHelvetica),
         "ZqTrace-based Just-in-Time Type Specialization"},
        {"word gaps made by word spacing",
         pagePdf("BT /F1 14 Tf 6 Tw 72 700 Td (alpha beta gamma) Tj ET", kHelvetica), "Zqalpha beta gamma"},
        {"a span standing for a space",
         pagePdf("BT /F1 14 Tf 72 700 Td (Alpha) Tj /Span << /ActualText (\\t) >> BDC ( ) Tj EMC (beta gamma) Tj ET",
                 kHelvetica),
         "ZqAlpha beta gamma"},
        {"a paragraph opening with a span",
         pagePdf("BT /F1 14 Tf 72 700 Td /Span << /ActualText (\\t) >> BDC ( ) Tj EMC (Alpha beta gamma) Tj ET",
                 kHelvetica),
         "Zq Alpha beta gamma"},
        {"runs in four layers", layersPdf(), "Zq1"},
        // Moved letters keep their distances: laid out by the font's
        // advances the line would run 63 pt longer, past the page's edge.
        {"letters placed one by one", pagePdf(placedOneByOne("mwmwmw mwmwmw mwmwmw mwmw"), kHelvetica),
         "Zqmwmwmw mwmwmw mwmwmw mwmw"},
        // Each letter placed by its own matrix, a hair closer than its
        // advance: one line, and "Zq" as tall as the letters. MuPDF takes
        // the font's size for its em and reads a gap there.
        {"a type 3 font in units of its own",
         ownUnitsPdf("BT /F1 0.24 Tf 1 0 0 1 72 700 Tm (a) Tj 1 0 0 1 81.36 700 Tm (ba) Tj "
                     "1 0 0 1 100.56 700 Tm (b) Tj ET"),
         "Zqabab", false},
        // The line ends 1 pt before the page's edge: what "Zq" pushes past it wraps.
        {"a line at the page's edge", pagePdf("BT /F1 14 Tf 495 700 Td (alpha beta gamma) Tj ET", kHelvetica),
         "Zqalpha beta gamma"},
        // A line at the page's foot, 10 pt short of its edge: no line below
        // it shows, so it grows on its line (its last letter still starts
        // inside) rather than send "gamma" below the page.
        {"a line at the page's foot", pagePdf("BT /F1 14 Tf 486 10 Td (alpha beta gamma) Tj ET", kHelvetica),
         "Zqalpha beta gamma"},
        // "Zq1" is wider than all the room up to the page's edge: kept whole,
        // the "1" would start past the edge and show nowhere.
        {"a word wider than the room there is", pagePdf("BT /F1 300 Tf 280 400 Td (1) Tj ET", kHelvetica), "Zq 1"},
        // A word already running off the page: what is typed against it
        // takes a line of its own, and the word shows the letters it showed.
        {"a word running off the page",
         pagePdf("BT /F1 24 Tf 72 700 Td (" + QByteArray(40, 'W') + ") Tj 0 -39 Td (Potato) Tj ET", kHelvetica),
         "Zq WWWWWWWWWWWWWWWWWWWWWWWW Potato"},
        // In a clip drawn tight around its words, typed text stays with the
        // word it was typed against (the line below shows too).
        {"words in a tight clip",
         pagePdf("q 60 660 50 60 re W n BT /F1 14 Tf 72 700 Td (alpha) Tj 0 -16 Td (beta) Tj ET Q", kHelvetica),
         "Zqalpha beta"},
        // Only the last letter runs past the edge, and it starts inside: the
        // word stays whole.
        {"a word cut by the page's edge", pagePdf("BT /F1 14 Tf 565 700 Td (alpha) Tj ET", kHelvetica), "Zqalpha"},
        // An outline drawn over its fill a hair off: one paragraph, and both
        // copies take the typed letters and move with them. MuPDF reads
        // each copy.
        {"text drawn twice over",
         pagePdf("BT /F1 14 Tf 1 Tr 72 700 Td (alpha beta) Tj 0 Tr 0.3 0.2 Td (alpha beta) Tj ET", kHelvetica),
         "Zqalpha beta", false},
        // Letters written down a column: "Zq" goes above them, not over the next ones.
        {"a vertical column",
         pagePdf("BT /F1 36 Tf 300 700 Td (abc) Tj ET", kVertical, {}, {kVerticalDescendant, kVerticalDescriptor}),
         "Zqabc"},
        // One line: "Zq" moves every letter alike, by the advance all
        // readers give it. pdftotext reads the bytes as Western letters.
        {"letters each shown with a blank the next starts over", letterAndBlankPdf(),
         "Zq\u00c4\u00bf\u00a1\u00a1\u00a1\u00a1\u00c2\u00bc", false},
        // A paragraph whose first line stands above the page: what is typed
        // at its start goes where its text shows.
        {"a paragraph begun above the page",
         pagePdf("BT /F1 14 Tf 72 800 Td (alpha) Tj 0 -16 Td (beta) Tj ET", kHelvetica), "Zqbeta"},
        // Typed once, in the sign's colour: one "Zq" to read, and both
        // layers move by it alike.
        {"an icon drawn in layers", iconLayersPdf(), "ZqAA BB", false},
        // The broken object shows nowhere: the file saves as it showed.
        {"a damaged file", brokenObjectStreamPdf(), "ZqPotato"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Edited e;
        ASSERT_TRUE(e.open(c.pdf, QStringLiteral("keeps")));
        const QString before = e.save(QStringLiteral("before"));
        const QString originalPoppler = poppler(before), originalMupdf = mupdf(before);
        const Op op = e.first->insertPos(QStringLiteral("Zq"), e.first->beginCursorPosition());
        ASSERT_TRUE(op);
        const QString edited = e.save(QStringLiteral("edited"));
        EXPECT_EQ(poppler(edited), QString::fromUtf8(c.after));
        if (c.mupdfReads) {
            EXPECT_EQ(mupdf(edited), QString::fromUtf8(c.after));
        }
        ASSERT_TRUE(op->revert());
        const QString reverted = e.save(QStringLiteral("reverted"));
        EXPECT_EQ(poppler(reverted), originalPoppler);
        EXPECT_EQ(mupdf(reverted), originalMupdf);
    }
}

// After the edit each hidden run is still in its own layer.
TEST(EditKeeps, HiddenRunsStayInTheirLayers)
{
    Edited e;
    ASSERT_TRUE(e.open(layersPdf(), QStringLiteral("layers")));
    ASSERT_TRUE(e.first->insertPos(QStringLiteral("Zq"), e.first->beginCursorPosition()));
    const QString saved = e.save(QStringLiteral("layers-edited"));
    Edited reread;
    ASSERT_TRUE(reread.open(readFile(saved), QStringLiteral("layers-reread")));
    auto list = reread.page->pdfContentObjectList();
    ASSERT_TRUE(list);
    int marked = 0;
    for (const auto &text : list->contentTexts())
        marked += text->contentMark() ? 1 : 0;
    EXPECT_EQ(marked, int(list->contentTexts().size()));
    EXPECT_GE(marked, 4);
}

// A character the run's font cannot draw (no outline, or no advance) is
// set in a substitute face, and moves what follows.
TEST(EditKeeps, TypedCharactersShowAndAdvance)
{
    // Type 3 with procedures for "a" and "b" only, though its encoding names more.
    const QByteArray box = "500 0 0 0 500 700 d1 0 0 500 700 re f";
    const QByteArray type3 = "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 500 700] /FontMatrix [0.001 0 0 0.001 0 0] "
                             "/CharProcs << /a 6 0 R /b 6 0 R >> /Encoding << /Differences [90 /Z 97 /a /b 113 /q] >> "
                             "/FirstChar 90 /LastChar 113 /Widths [500 0 0 0 0 0 0 500 500 0 0 0 0 0 0 0 0 0 0 0 0 0 0 500] >>";
    // Helvetica whose widths cover "a" and "b" only: other codes have no advance.
    const QByteArray narrow = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 97 /LastChar 98 "
                              "/Widths [556 556] >>";
    struct Case {
        const char *name;
        QByteArray pdf;
    } cases[] = {
        {"type 3 without the procedures", pagePdf("BT /F1 20 Tf 72 700 Td (abab) Tj ET", type3, {}, {stream(box)})},
        {"font without the widths", pagePdf("BT /F1 20 Tf 72 700 Td (abab) Tj ET", narrow)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Edited e;
        ASSERT_TRUE(e.open(c.pdf, QStringLiteral("typed")));
        ASSERT_TRUE(e.first->insertPos(QStringLiteral("Zq"), e.first->beginCursorPosition()));
        auto at = e.first->beginCursorPosition();
        const QRectF z = at->charAfter()->bound()->rect();
        at->NextChars(1);
        const QRectF q = at->charAfter()->bound()->rect();
        at->NextChars(1);
        const QRectF a = at->charAfter()->bound()->rect();
        EXPECT_GT(z.width(), 1);
        EXPECT_GE(q.left(), z.right() - 0.5);
        EXPECT_GE(a.left(), q.right() - 0.5);
        const QString saved = e.save(QStringLiteral("typed-edited"));
        EXPECT_TRUE(poppler(saved).startsWith(QStringLiteral("Zq"))) << qPrintable(poppler(saved));
        // The typed letters have ink.
        QTemporaryDir out;
        const QString png = out.filePath(QStringLiteral("p.png"));
        ASSERT_EQ(qwtest::runTool(QStringLiteral("mutool"), {"draw", "-q", "-r", "72", "-o", png, saved, "1"}), 0);
        const QImage image(png);
        ASSERT_FALSE(image.isNull());
        int ink = 0;
        for (int y = int(z.top()); y < int(z.bottom()); ++y)
            for (int x = int(z.left()); x < int(q.right()); ++x)
                ink += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        EXPECT_GT(ink, 10);
    }
}

// A string begun in one content stream and ended in the next reads as one
// word, as other readers read it, and is written back whole.
TEST(EditKeeps, StringSplitBetweenStreamsStaysOneWord)
{
    const QByteArray pdf = qwtest::pdfFromObjects(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> >> "
         "/Contents [4 0 R 6 0 R] >>",
         stream("BT /F1 24 Tf 72 700 Td (Pot"), kHelvetica, stream("ato) Tj ET")},
        "%PDF-1.7\n");
    Edited e;
    ASSERT_TRUE(e.open(pdf, QStringLiteral("split")));
    EXPECT_EQ(e.first->stringTo(e.first->beginCursorPosition(), e.first->endCursorPosition()), QStringLiteral("Potato"));
    const Op op = e.first->insertPos(QStringLiteral("Zq"), e.first->beginCursorPosition());
    ASSERT_TRUE(op);
    EXPECT_EQ(poppler(e.save(QStringLiteral("split-edited"))), QStringLiteral("ZqPotato"));
    ASSERT_TRUE(op->revert());
    EXPECT_EQ(poppler(e.save(QStringLiteral("split-reverted"))), QStringLiteral("Potato"));
}

// Text that clips what follows (render modes 4 to 7) cannot move with the
// letters typed into it: the edit is refused and the page stays as it was.
TEST(EditKeeps, ClippingTextIsNotEdited)
{
    for (const char *mode : {"7", "4"}) {
        SCOPED_TRACE(mode);
        Edited e;
        ASSERT_TRUE(e.open(pagePdf(QByteArray("q BT ") + mode
                                       + " Tr /F1 40 Tf 72 700 Td (Alpha beta) Tj ET 0 0 1 rg 60 680 400 80 re f Q",
                                   kHelvetica),
                           QStringLiteral("clip")));
        const QString before = e.save(QStringLiteral("clip-before"));
        EXPECT_FALSE(e.first->insertPos(QStringLiteral("Zq"), e.first->beginCursorPosition()));
        const QString after = e.save(QStringLiteral("clip-after"));
        EXPECT_EQ(poppler(after), poppler(before));
        EXPECT_EQ(poppler(after), QStringLiteral("Alpha beta"));
    }
}

namespace {

QImage renderFirstPage(const QString &pdf, const QString &png)
{
    if (qwtest::runTool(QStringLiteral("mutool"), {"draw", "-q", "-r", "72", "-o", png, pdf, "1"}) != 0)
        return QImage();
    return QImage(png);
}

// Pixels that differ between two renders inside a display rectangle.
int changedPixels(const QImage &a, const QImage &b, const QRectF &rect)
{
    if (a.size() != b.size())
        return -1;
    const QRect r = rect.toAlignedRect().intersected(a.rect());
    int changed = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            changed += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return changed;
}

} // namespace

// "Zq" typed at the start of the first paragraph of every corpus file's
// first page, saved: pdftotext reads "Zq" and otherwise the page's words, and
// the new letters have ink; reverted and saved: the page reads as before.
TEST(EditKeepsCorpus, TypedTextSavedAndRevertedReadsRight)
{
    const QStringList files = qwtest::corpusFiles();
    if (files.isEmpty())
        GTEST_SKIP() << "no corpus";
    int withParagraph = 0, typedRight = 0, revertedRight = 0, inked = 0;
    QTemporaryDir dir;
    // QW_CORPUS_ONLY narrows the run to the files whose names contain it.
    const QString only = qEnvironmentVariable("QW_CORPUS_ONLY");
    for (const QString &path : files) {
        const QString name = QFileInfo(path).fileName();
        if (!only.isEmpty() && !name.contains(only))
            continue;
        const QString original = poppler(path);
        Edited e;
        if (!e.open(readFile(path), QStringLiteral("corpus")))
            continue;
        const QString text = e.first->stringTo(e.first->beginCursorPosition(), e.first->endCursorPosition());
        // A page pdftotext reads nothing of cannot show what was typed.
        if (text.trimmed().isEmpty() || original.isEmpty())
            continue;
        ++withParagraph;
        const Op op = e.first->insertPos(QStringLiteral("Zq"), e.first->beginCursorPosition());
        if (!op) {
            std::printf("edit refused: %s\n", qPrintable(name));
            continue;
        }
        auto at = e.first->beginCursorPosition();
        QRectF typed;
        for (int i = 0; i < 2 && at; ++i, at->NextChars(1))
            if (auto c = at->charAfter())
                typed = typed.united(c->bound()->rect());
        const QString edited = e.save(QStringLiteral("edited"));
        const QString after = poppler(edited);
        QString rest = after;
        const qsizetype zq = rest.indexOf(QStringLiteral("Zq"));
        if (zq >= 0)
            rest.remove(zq, 2);
        if (zq >= 0 && rest.simplified() == original)
            ++typedRight;
        else {
            // From where the two first differ.
            const QString read = rest.simplified();
            qsizetype from = 0;
            while (from < read.size() && from < original.size() && read[from] == original[from])
                ++from;
            from = std::max<qsizetype>(0, from - 40);
            std::printf("typed text reads wrong: %s\n  paragraph: %s\n  before: %s\n  after:  %s\n",
                        qPrintable(name), qPrintable(text.simplified().left(80)), qPrintable(original.mid(from, 160)),
                        qPrintable(read.mid(from, 160)));
        }
        const QImage a = renderFirstPage(e.path, dir.filePath(QStringLiteral("a.png")));
        const QImage b = renderFirstPage(edited, dir.filePath(QStringLiteral("b.png")));
        if (changedPixels(a, b, typed) > 0)
            ++inked;
        else
            std::printf("typed text has no ink: %s\n", qPrintable(name));
        if (op->revert()) {
            const QString reverted = e.save(QStringLiteral("reverted"));
            if (poppler(reverted) == original)
                ++revertedRight;
            else
                std::printf("reverted text reads wrong: %s\n", qPrintable(name));
        }
    }
    std::printf("edit corpus: of %d paragraphs, typed text right %d, inked %d, reverted right %d\n", withParagraph,
                typedRight, inked, revertedRight);
    ASSERT_GT(withParagraph, 0);
    // What still misses: single lines filling tiny pages with no line below
    // them shown (they grow past the edge, and pdftotext reads no letter
    // that starts there), lines pdftotext reads in another order
    // (right-to-left, sheared, a wrapped line its letters' boxes overlap)
    // or with a word gap it did not read before (its gap measure changes
    // once the line's first word has more than one letter), a font it reads
    // otherwise (single-byte codes of a Chinese font as full-width letters),
    // and text that clips (refused).
    EXPECT_GE(double(typedRight) / withParagraph, 0.97);
    EXPECT_GE(double(inked) / withParagraph, 0.96);
    EXPECT_GE(double(revertedRight) / withParagraph, 0.99);
}

} // namespace edit_keeps_tests
