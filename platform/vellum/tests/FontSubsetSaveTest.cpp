// Saving cuts embedded system fonts down to the glyphs the pages show;
// checked from outside with pdffonts and pdftotext. Also the engine's
// default-style parser and font-string pairs.

#include "ReachableResource.h"
#include "RenderTestSupport.h"

#include "testsupport/TestSupport.h"
#include "vellum/Color.h"
#include "vellum/Font.h"
#include "vellum/Resources.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace font_subset_save_tests {

using namespace nsVellum;

namespace {

// One page showing `codes` (hex) in font F1, which is object `fontObject`
// (absent until the test adds the font and it lands on that number).
std::string pageShowing(int fontObject, const std::string &codes)
{
    // The codes stand in a hexadecimal string, so "0034" shows one two-byte code. Empty input
    // gives "<>", a valid string that shows nothing.
    const std::string content = "BT /F1 24 Tf 20 100 Td <" + codes + "> Tj ET";
    return rendertest::buildPdf(
        {"<</Type/Catalog/Pages 2 0 R>>", "<</Type/Pages/Kids[3 0 R]/Count 1>>",
         "<</Type/Page/Parent 2 0 R/MediaBox[0 0 300 200]/Resources<</Font<</F1 " + std::to_string(fontObject)
             + " 0 R>>>>/Contents 4 0 R>>",
         rendertest::streamObject("", content)});
}

// Takes over the reference and writes two digits for each byte, so 0x2D becomes "2D" and a
// two-byte code takes four digits. A null string gives an empty result.
std::string hexOf(IPDFByteString *s)
{
    auto held = Ref<IPDFByteString>::adopt(s);
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; held && i < held->GetLength(); ++i) {
        // Made unsigned before the shift: where char is signed, 0xF3 would be negative and index
        // in front of the digit table.
        const auto b = static_cast<unsigned char>(held->GetBuffer()[i]);
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Takes over the reference. A missing string reads as "<null>", which the tests use to tell it
// from an empty one.
std::u32string wideOf(IPDFWideString *s)
{
    auto held = Ref<IPDFWideString>::adopt(s);
    return held ? std::u32string(reinterpret_cast<const char32_t *>(held->GetBuffer()), held->GetLength())
                : std::u32string(U"<null>");
}

// Object number of the first Type0 font (of that encoding, when given) of a
// saved file; 0 when none.
int type0Object(const std::string &pdf, const QString &encoding = QStringLiteral("Identity-H"))
{
    // Starts at "N 0 obj <<" and steps forward without crossing an endobj, so the type and the
    // encoding must stand in the same object as the number. It needs /Subtype before /Encoding and
    // objects written as plain text, not packed into an object stream.
    const QRegularExpression re(
        QStringLiteral(R"((\d+) 0 obj\s*<<(?:(?!endobj).)*?/Subtype\s*/Type0(?:(?!endobj).)*?/Encoding\s*/%1)")
            .arg(encoding),
        QRegularExpression::DotMatchesEverythingOption);
    // Latin-1 turns each byte into exactly one character, so compressed data elsewhere in the file
    // cannot upset the search.
    const auto m = re.match(QString::fromLatin1(pdf.data(), qsizetype(pdf.size())));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// A document with a system font embedded in it. The tests open it twice: a probe to learn which
// codes and which object number the font gets, then a page written to show those codes in that
// object.
struct EmbeddedText {
    Ref<IPDFDocument> doc;
    Ref<IPDFFontResources> fonts;
    Ref<IPDFFont> font;

    // Opens the page referring to object `fontObject` and embeds DejaVu Serif.
    bool open(int fontObject, const std::string &codes, bool vertical = false)
    {
        return openPdf(pageShowing(fontObject, codes), vertical);
    }
    bool openPdf(const std::string &pdf, bool vertical)
    {
        // Each step runs only if the one before it succeeded, so a failure anywhere leaves the
        // font empty and ends in false at the return.
        doc = rendertest::openDocument(pdf);
        auto res = doc ? Ref<IPDFDocResources>::adopt(GetPdfDocResources(doc.get())) : Ref<IPDFDocResources>();
        fonts = res ? Ref<IPDFFontResources>::adopt(res->GetFontResources()) : Ref<IPDFFontResources>();
        // The last argument chooses vertical writing, which shows up in the saved file as
        // Identity-V instead of Identity-H.
        font = fonts ? Ref<IPDFFont>::adopt(fonts->AddLocalFont("DejaVu Serif", 400, 0, vertical ? 1 : 0))
                     : Ref<IPDFFont>();
        // Kept by saves before the page refers to it by number.
        return font && reachable::useOnFirstPage(doc.get(), font.get(), "Font", "FProbe");
    }
};

} // namespace

TEST(FontSubsetOnSave, ShownGlyphsSurviveAndTheFileNamesASubset)
{
    const std::u32string text = U"Quire works!";
    // First find the object number the font gets, then show text in it.
    EmbeddedText probe;
    // The page of four objects has no object 999, so its F1 leads nowhere, and with no codes the
    // page shows nothing.
    ASSERT_TRUE(probe.open(999, ""));
    const std::string codes =
        hexOf(probe.font->EncodeString(reinterpret_cast<const uint32_t *>(text.data()), text.size()));
    // Twelve characters of two bytes each make 48 hexadecimal digits.
    ASSERT_EQ(text.size() * 4, codes.size());
    const int fontObject = type0Object(rendertest::saveToMemory(probe.doc.get()));
    ASSERT_GT(fontObject, 0);

    EmbeddedText shown;
    // Goes through the same steps as the probe, so the font should land on the same number. The
    // page already points there before the font exists.
    ASSERT_TRUE(shown.open(fontObject, codes));
    const std::string saved = rendertest::saveToMemory(shown.doc.get());
    // Confirms the guess. If the number had moved, the page would refer to some other object and
    // the glyph checks would mean nothing.
    ASSERT_EQ(fontObject, type0Object(saved));
    // A second save after the first restored the full program is the same.
    EXPECT_EQ(saved, rendertest::saveToMemory(shown.doc.get()));
    EXPECT_LT(saved.size(), 60000u) << "the 380 KB program went out whole";

    QTemporaryDir dir;
    const QString path = dir.filePath("subset.pdf");
    rendertest::writeFile(path.toStdString(), saved);
    QByteArray fontsOut, textOut;
    ASSERT_EQ(0, qwtest::runTool("pdffonts", {path}, &fontsOut));
    const QString listing = QString::fromUtf8(fontsOut);
    // Six capitals and a plus mark a subset. The three "yes" columns of pdffonts say that the font
    // is embedded, is a subset and has a map back to Unicode.
    static const QRegularExpression subsetLine(QStringLiteral(R"([A-Z]{6}\+DejaVu ?Serif.*CID TrueType\s+Identity-H\s+yes\s+yes\s+yes)"));
    EXPECT_TRUE(subsetLine.match(listing).hasMatch()) << listing.toStdString();
    // The dash sends the text to standard output. Finding the words shows that the map back to
    // Unicode still fits the cut font.
    ASSERT_EQ(0, qwtest::runTool("pdftotext", {path, "-"}, &textOut));
    EXPECT_TRUE(QString::fromUtf8(textOut).contains("Quire works!")) << textOut.toStdString();

    QByteArray info;
    // A second reader of the file has to see the subset name on the composite font too.
    ASSERT_EQ(0, qwtest::runTool("mutool", {"info", "-F", path}, &info));
    EXPECT_TRUE(QString::fromUtf8(info).contains(QRegularExpression(QStringLiteral(R"(Type0 '[A-Z]{6}\+DejaVu)"))))
        << info.toStdString();
}

namespace {

// The ways a page can refer to a font. In the hidden appearance and the two layer cases the text
// is not visible on screen, yet its glyphs are still needed in the file.
enum class Shown { PageText, HiddenAppearanceState, FormDefaultResources, LayerSwitchedOff, PrintOnlyLayer };

// A page that uses font object `fontObject` in the given way.
std::string usingFont(Shown where, int fontObject, const std::string &codes)
{
    const std::string ref = std::to_string(fontObject) + " 0 R";
    const std::string text = "BT /F1 12 Tf 5 20 Td <" + codes + "> Tj ET";
    switch (where) {
    case Shown::PageText:
        return pageShowing(fontObject, codes);
    case Shown::HiddenAppearanceState:
        // A hidden annotation whose "On" appearance, not the current one,
        // shows the text; the page itself shows nothing.
        return rendertest::buildPdf(
            {"<</Type/Catalog/Pages 2 0 R>>", "<</Type/Pages/Kids[3 0 R]/Count 1>>",
             "<</Type/Page/Parent 2 0 R/MediaBox[0 0 300 200]/Annots[4 0 R]>>",
             "<</Type/Annot/Subtype/Square/Rect[10 10 110 60]/F 2/AS/Off/AP<</N<</On 5 0 R/Off 6 0 R>>>>>>",
             rendertest::streamObject("/Type/XObject/Subtype/Form/BBox[0 0 100 50]/Resources<</Font<</F1 " + ref
                                          + ">>>>",
                                      text),
             rendertest::streamObject("/Type/XObject/Subtype/Form/BBox[0 0 100 50]", "")});
    case Shown::LayerSwitchedOff:
    case Shown::PrintOnlyLayer: {
        // Both cases wrap the text in the same layer. One lists it as off in the default
        // configuration; the other leaves it on there and turns it off through its usage entry,
        // which applies to viewing.
        const bool off = where == Shown::LayerSwitchedOff;
        return rendertest::buildPdf(
            {"<</Type/Catalog/Pages 2 0 R/OCProperties<</OCGs[5 0 R]/D<<" + std::string(off ? "/OFF[5 0 R]" : "")
                 + "/AS[<</Event/View/Category[/View]/OCGs[5 0 R]>>]>>>>>>",
             "<</Type/Pages/Kids[3 0 R]/Count 1>>",
             "<</Type/Page/Parent 2 0 R/MediaBox[0 0 300 200]/Resources<</Font<</F1 " + ref
                 + ">>/Properties<</L1 5 0 R>>>>/Contents 4 0 R>>",
             rendertest::streamObject("", "/OC /L1 BDC " + text + " EMC"),
             std::string("<</Type/OCG/Name(Layer)") + (off ? "" : "/Usage<</View<</ViewState/OFF>>>>") + ">>"});
    }
    case Shown::FormDefaultResources:
        // The font stands in the form's default resources as well as on the page. Text entered
        // into a field later may need any glyph, so the glyphs shown today say nothing about which
        // can go.
        return rendertest::buildPdf(
            {"<</Type/Catalog/Pages 2 0 R/AcroForm<</Fields[]/DR<</Font<</F1 " + ref + ">>>>>>>>",
             "<</Type/Pages/Kids[3 0 R]/Count 1>>",
             "<</Type/Page/Parent 2 0 R/MediaBox[0 0 300 200]/Resources<</Font<</F1 " + ref
                 + ">>>>/Contents 4 0 R>>",
             rendertest::streamObject("", text)});
    }
    // Each of the enumerators returns inside the switch; this covers a value outside them.
    return {};
}

// Outline points of each glyph of the saved file's embedded program.
std::vector<int> outlinePoints(const std::string &pdf, const std::vector<unsigned> &glyphs)
{
    // Takes the first embedded TrueType program in the file, so it suits files that embed a single
    // one.
    static const QRegularExpression fontFile(QStringLiteral(R"(/FontFile2\s+(\d+) 0 R)"));
    const auto m = fontFile.match(QString::fromLatin1(pdf.data(), qsizetype(pdf.size())));
    QTemporaryDir dir;
    const QString path = dir.filePath("font.pdf");
    rendertest::writeFile(path.toStdString(), pdf);
    QByteArray program;
    // The match is tested first because the command uses its captured number. Either failure
    // returns an empty list, which callers notice by its size.
    if (!m.hasMatch()
        || qwtest::runTool("qpdf", {"--show-object=" + m.captured(1), "--filtered-stream-data", path}, &program) != 0)
        return {};
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    std::vector<int> points;
    // FreeType does not copy the buffer, so the program's bytes must stay alive until the face is
    // closed.
    if (FT_Init_FreeType(&lib) == 0
        && FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte *>(program.constData()), FT_Long(program.size()), 0,
                              &face)
            == 0) {
        // Yields the number of points, 0 for a glyph whose outline was emptied, or -1 for one that
        // does not load.
        for (unsigned g : glyphs)
            points.push_back(FT_Load_Glyph(face, g, FT_LOAD_NO_SCALE) == 0 ? int(face->glyph->outline.n_points) : -1);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    return points;
}

} // namespace

TEST(FontSubsetOnSave, GlyphsOfEveryUseSurviveAndFormFontsStayWhole)
{
    // The last column says whether the saved program must be cut. Only the font in the form's
    // default resources has to stay whole.
    const struct {
        const char *name;
        Shown where;
        bool vertical;
        bool subset;
    } cases[] = {
        {"page text", Shown::PageText, false, true},
        {"vertical text", Shown::PageText, true, true},
        {"appearance state not shown", Shown::HiddenAppearanceState, false, true},
        {"form default resources", Shown::FormDefaultResources, false, false},
        {"layer switched off", Shown::LayerSwitchedOff, false, true},
        {"layer shown only on paper", Shown::PrintOnlyLayer, false, true},
    };
    // Two characters, so the codes are eight digits, four for each glyph.
    const std::u32string text = U"QR";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString encoding = c.vertical ? QStringLiteral("Identity-V") : QStringLiteral("Identity-H");
        EmbeddedText probe;
        // Probed anew for each case: the pages have different numbers of objects, so the font gets
        // a different number.
        ASSERT_TRUE(probe.openPdf(usingFont(c.where, 999, ""), c.vertical));
        const std::string codes =
            hexOf(probe.font->EncodeString(reinterpret_cast<const uint32_t *>(text.data()), text.size()));
        const int fontObject = type0Object(rendertest::saveToMemory(probe.doc.get()), encoding);
        ASSERT_GT(fontObject, 0);

        EmbeddedText shown;
        ASSERT_TRUE(shown.openPdf(usingFont(c.where, fontObject, codes), c.vertical));
        const std::string saved = rendertest::saveToMemory(shown.doc.get());
        ASSERT_EQ(fontObject, type0Object(saved, encoding));
        // Glyph numbers are the codes (Identity); Z is shown nowhere.
        const uint32_t z = 'Z';
        // Encoded after the save was taken, so asking for Z cannot have made it count as used in
        // those bytes.
        const std::string zCode = hexOf(shown.font->EncodeString(&z, 1));
        // Each group of four digits is read as one hexadecimal number: "0034" is glyph 52.
        const std::vector<unsigned> glyphs = {unsigned(std::stoul(codes.substr(0, 4), nullptr, 16)),
                                              unsigned(std::stoul(codes.substr(4, 4), nullptr, 16)),
                                              unsigned(std::stoul(zCode, nullptr, 16))};
        const std::vector<int> points = outlinePoints(saved, glyphs);
        // An empty list means the program could not be found or opened; the indexing below depends
        // on this check.
        ASSERT_EQ(3u, points.size());
        EXPECT_GT(points[0], 0);
        EXPECT_GT(points[1], 0);
        if (c.subset) {
            // Both 0 and -1 pass: the glyph may be emptied or gone altogether.
            EXPECT_LE(points[2], 0) << "an unused glyph was kept";
        } else {
            // The same unused glyph has to be intact here, which shows that the whole program was
            // written.
            EXPECT_GT(points[2], 0) << "a form font was cut";
        }
    }
}

TEST(FontSubsetOnSave, DocumentWithoutEmbeddedFontsSavesUnchanged)
{
    // Standard fonts are never cut: nothing of theirs is embedded.
    auto doc = rendertest::openDocument(pageShowing(5, "48"));
    ASSERT_TRUE(doc);
    auto res = Ref<IPDFDocResources>::adopt(GetPdfDocResources(doc.get()));
    auto fonts = Ref<IPDFFontResources>::adopt(res->GetFontResources());
    auto helvetica = Ref<IPDFFont>::adopt(fonts->AddStandardFont(4, PDFEncodingWinAnsi));
    ASSERT_TRUE(helvetica);
    const std::string saved = rendertest::saveToMemory(doc.get());
    ASSERT_FALSE(saved.empty());
    // A cut font would carry a prefix ending in a plus sign directly before its name.
    EXPECT_EQ(std::string::npos, saved.find("+Helvetica"));
    EXPECT_NE(std::string::npos, saved.find("/BaseFont/Helvetica"));
}

TEST(FontForString, PairsTheStringWithItsEncoding)
{
    EmbeddedText f;
    // No page object is needed here, only the embedded font, so the page refers to a number that
    // does not exist.
    ASSERT_TRUE(f.open(999, ""));
    const std::u32string text = U"Abc";
    auto pair = Ref<IFontForString>::adopt(
        CreateFontForString(f.font.get(), reinterpret_cast<const uint32_t *>(text.data()), text.size()));
    ASSERT_TRUE(pair);
    // The pair keeps the font object it was given, not an equal one.
    EXPECT_EQ(f.font.get(), pair->GetPDFFont());
    EXPECT_EQ(text, wideOf(pair->GetSrcString()));
    auto enc = Ref<IPDFByteString>::adopt(pair->GetEncString());
    ASSERT_TRUE(enc);
    // Three characters of two bytes each.
    EXPECT_EQ(6u, enc->GetLength());
    EXPECT_EQ(U"Abc", wideOf(f.font->DecodeString(enc->GetBuffer(), enc->GetLength())));

    // U+E000 is a private-use code DejaVu Serif has no glyph for: no pair
    // with the character left out.
    const std::u32string lacking = U"Ab\uE000c";
    // The bad character stands between good ones, so a pair made from the rest would be noticed
    // here.
    EXPECT_EQ(nullptr, CreateFontForString(f.font.get(), reinterpret_cast<const uint32_t *>(lacking.data()),
                                           lacking.size()));
    const char32_t unknown[] = U"\uE000";
    EXPECT_EQ(nullptr, CreateFontForString(f.font.get(), reinterpret_cast<const uint32_t *>(unknown), 1));
    // Without a font there is nothing to encode with, and the answer is null as well.
    EXPECT_EQ(nullptr, CreateFontForString(nullptr, reinterpret_cast<const uint32_t *>(unknown), 1));
}

namespace {

// Holds a new reference to the parser, or nothing when the document has no resources.
Ref<IPDFAPDefaultStyleUtility> newStyleUtility(IPDFDocument *doc)
{
    auto res = Ref<IPDFDocResources>::adopt(GetPdfDocResources(doc));
    return res ? Ref<IPDFAPDefaultStyleUtility>::adopt(res->GetAPDefaultStyleUtility())
               : Ref<IPDFAPDefaultStyleUtility>();
}

bool load(IPDFAPDefaultStyleUtility *u, const std::u32string &s)
{
    return u->Load(reinterpret_cast<const uint32_t *>(s.data()), s.size());
}

} // namespace

TEST(DefaultStyle, ReadsTheFieldsOfCommonStyleStrings)
{
    auto doc = rendertest::openDocument(pageShowing(5, ""));
    ASSERT_TRUE(doc);
    auto u = newStyleUtility(doc.get());
    ASSERT_TRUE(u);
    // A style string and everything that must be read from it. The name "<null>" stands for a
    // style that gives no font.
    struct Case {
        std::u32string style;
        std::u32string font;
        float size;
        float rgb[3];
        uint32_t align;
        bool bold, italic;
    };
    // The rows cover the short and the long form of the font properties, a quoted name whose
    // fallback is dropped, weight 700 as bold, and three ways to write a colour: #00f and rgb(0,
    // 255, 0) must become components from 0 to 1. The empty row shows the defaults: 12 points,
    // black, left.
    const Case cases[] = {
        {U"font: 12pt Helvetica; text-align:left; color:#FF0000", U"Helvetica", 12, {1, 0, 0}, PDFAlignLeft, false,
         false},
        {U"font: bold italic 10.5pt 'Times New Roman', serif; text-align:center", U"Times New Roman", 10.5f,
         {0, 0, 0}, PDFAlignCenter, true, true},
        {U"font-family: Arial; font-size: 9pt; font-weight: 700; color: rgb(0, 255, 0); text-align: right",
         U"Arial", 9, {0, 1, 0}, PDFAlignRight, true, false},
        {U"font: 14pt \u5B8B\u4F53; color:#00f", U"\u5B8B\u4F53", 14, {0, 0, 1}, PDFAlignLeft, false, false},
        {U"", U"<null>", 12, {0, 0, 0}, PDFAlignLeft, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.style.begin(), c.style.end()));
        // The same object loads every row, so each load has to clear what the previous one set.
        // The empty row must return to 12 points after the 14 of the row before it.
        ASSERT_TRUE(load(u.get(), c.style));
        EXPECT_EQ(c.font, wideOf(u->GetFontName()));
        EXPECT_FLOAT_EQ(c.size, u->GetFontSize());
        EXPECT_EQ(c.align, u->GetAlign());
        EXPECT_EQ(c.bold, u->IsBold());
        EXPECT_EQ(c.italic, u->IsItalic());
        auto color = Ref<IPDFColor>::adopt(u->GetFontColor());
        ASSERT_TRUE(color);
        // No colour component is negative, so any value left unwritten fails the comparison.
        float rgb[3] = {-1, -1, -1};
        ASSERT_EQ(3, color->GetComponentCount());
        ASSERT_TRUE(color->GetComponents(rgb));
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(c.rgb[i], rgb[i]);
    }
}

TEST(DefaultStyle, WrittenStringsReadBackAndMalformedOnesChangeNothing)
{
    auto doc = rendertest::openDocument(pageShowing(5, ""));
    auto u = newStyleUtility(doc.get());
    ASSERT_TRUE(u);
    ASSERT_TRUE(load(u.get(), U"font: 12pt Helvetica; color:#102030; line-height: 1.5"));
    const std::u32string name = U"DejaVu Sans";
    u->SetFontName(reinterpret_cast<const uint32_t *>(name.data()), name.size());
    u->SetFontSize(18);
    u->SetFontSize(-3); // ignored
    u->SetBold(true);
    u->SetAlign(PDFAlignJustify);
    // Comes out in the parser's own spelling: the space after the colon in the input is gone.
    const std::u32string written = wideOf(u->GetData());
    EXPECT_NE(std::u32string::npos, written.find(U"line-height:1.5")) << "unknown declarations are kept";

    // A new object, so the values checked next can only come from the written string.
    auto v = newStyleUtility(doc.get());
    ASSERT_TRUE(load(v.get(), written));
    EXPECT_EQ(name, wideOf(v->GetFontName()));
    EXPECT_FLOAT_EQ(18, v->GetFontSize());
    EXPECT_TRUE(v->IsBold());
    EXPECT_FALSE(v->IsItalic());
    EXPECT_EQ(uint32_t(PDFAlignJustify), v->GetAlign());
    // Reading and writing again gives the same text, so the written form is stable.
    EXPECT_EQ(written, wideOf(v->GetData()));

    // In turn: a missing colon, a colour with too few digits, an unknown alignment, a size that is
    // no number and a declaration without a name.
    for (const std::u32string bad : {U"font 12pt Helvetica", U"color: #12", U"text-align: sideways",
                                     U"font-size: big", U": x"}) {
        SCOPED_TRACE(std::string(bad.begin(), bad.end()));
        EXPECT_FALSE(load(v.get(), bad));
        // A refused string must not be applied in part: the object still writes the last good
        // style.
        EXPECT_EQ(written, wideOf(v->GetData()));
    }
    // A null pointer with a length above zero is refused before it is read.
    EXPECT_FALSE(v->Load(nullptr, 3));
}

// Real-world files: their fonts and images list without crash, and with a
// system font added they save (subsetting runs over every page and
// appearance) into files that reopen with the same page count.
TEST(FontSubsetOnSave, CorpusFilesListResourcesAndSaveWithAnEmbeddedFont)
{
    const QStringList files = qwtest::corpusFiles();
    if (files.isEmpty())
        GTEST_SKIP() << "no corpus";
    QElapsedTimer timer;
    timer.start();
    int saved = 0;
    int listed = 0;
    for (const QString &file : files) {
        // Larger files are passed over to keep the run short.
        if (QFileInfo(file).size() > 1000000)
            continue;
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = in.readAll();
        // Built with an explicit length, because a PDF may contain zero bytes.
        auto doc = rendertest::openDocument(std::string(bytes.constData(), size_t(bytes.size())));
        if (!doc)
            continue;
        // Names the file in any failure up to the end of this round of the loop.
        SCOPED_TRACE(QFileInfo(file).fileName().toStdString());
        auto res = Ref<IPDFDocResources>::adopt(GetPdfDocResources(doc.get()));
        ASSERT_TRUE(res);
        auto fonts = Ref<IPDFFontResources>::adopt(res->GetFontResources());
        auto images = Ref<IPDFImageResources>::adopt(res->GetImageResources());
        ASSERT_TRUE(fonts && images);
        // At most five entries, and an entry that cannot be made into a font is tolerated: the aim
        // is only that listing does not crash.
        for (int i = 0, n = std::min(fonts->GetCount(), 5); i < n; ++i) {
            auto font = Ref<IPDFFont>::adopt(fonts->GetFont(i));
            if (font)
                Ref<IPDFWideString>::adopt(font->GetFontName(nullptr, nullptr));
        }
        for (int i = 0, n = std::min(images->GetCount(), 5); i < n; ++i)
            Ref<IPDFImage>::adopt(images->GetImage(i));
        // Saving is slow under the sanitizers: every tenth file is enough.
        if (++listed % 10 != 0 || !Ref<IPDFFont>::adopt(fonts->AddLocalFont("DejaVu Sans", 400, 0, 0)))
            continue;
        auto pages = Ref<IPDFDocPages>::adopt(doc->GetDocPages());
        // Read before the save, so it is the count of the original document that the reopened file
        // must match.
        const int pageCount = pages ? pages->GetPageCount() : -1;
        const std::string out = rendertest::saveToMemory(doc.get());
        if (out.empty())
            continue; // a failed save is reported, and that is all it must do
        ++saved;
        auto reopened = rendertest::openDocument(out);
        // A save that reports success has to produce a file the engine itself can open again.
        ASSERT_TRUE(reopened);
        auto reopenedPages = Ref<IPDFDocPages>::adopt(reopened->GetDocPages());
        ASSERT_TRUE(reopenedPages);
        EXPECT_EQ(pageCount, reopenedPages->GetPageCount());
    }
    // Guards against a run in which nearly every file was skipped. As only each tenth listed file
    // is saved, more than 30 saves need at least 310 listed files.
    EXPECT_GT(saved, 30);
    std::printf("corpus: %d files saved with an embedded font, %lld ms\n", saved,
                static_cast<long long>(timer.elapsed()));
}

} // namespace font_subset_save_tests
