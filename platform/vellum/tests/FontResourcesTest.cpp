// Fonts and image resources of a document, checked against FreeType on the
// same font file and, after saving, with qpdf from outside the process.

#include "ReachableResource.h"
#include "RenderTestSupport.h"

#include "testsupport/TestSupport.h"
#include "vellum/Font.h"
#include "vellum/Resources.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace font_resources_tests {

using namespace nsVellum;
using rendertest::MemoryStream;

namespace {

// One blank page with neither resources nor contents, so the fonts and images found later are
// those a test has added.
std::string onePagePdf()
{
    return rendertest::buildPdf({"<</Type/Catalog/Pages 2 0 R>>", "<</Type/Pages/Kids[3 0 R]/Count 1>>",
                                 "<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]>>"});
}

// Takes over the caller's reference and gives an empty string for null. Each character is cut to
// one char, so only plain Latin text compares correctly: U+0416 would come out as 0x16.
std::string wide(IPDFWideString *s)
{
    auto held = Ref<IPDFWideString>::adopt(s);
    std::string out;
    for (size_t i = 0; held && i < held->GetLength(); ++i)
        out.push_back(char(held->GetBuffer()[i]));
    return out;
}

// Takes over the reference like the function above, but a null string reads as "<null>" and so
// differs from an empty one. The length is passed along, so zero bytes inside the string are kept.
std::string bytes(IPDFByteString *s)
{
    auto held = Ref<IPDFByteString>::adopt(s);
    return held ? std::string(held->GetBuffer(), held->GetLength()) : std::string("<null>");
}

// The initialisers run in the order of declaration and each uses the ones before it, so the
// members must not be reordered. If the document has no resources, both collections stay empty,
// and a test checks the one it needs before using it.
struct Fixture {
    Ref<IPDFDocument> doc = rendertest::openDocument(onePagePdf());
    Ref<IPDFDocResources> res = Ref<IPDFDocResources>::adopt(GetPdfDocResources(doc.get()));
    Ref<IPDFFontResources> fonts = res ? Ref<IPDFFontResources>::adopt(res->GetFontResources()) : Ref<IPDFFontResources>();
    Ref<IPDFImageResources> images =
        res ? Ref<IPDFImageResources>::adopt(res->GetImageResources()) : Ref<IPDFImageResources>();
};

// Returns the objects of a PDF as qpdf sees them, keyed like "obj:7 0 R". In this JSON format the
// "qpdf" value is an array with a header at index 0 and the object map at index 1. If the tool
// fails the result is an empty object, so a caller has to check that it found what it looked for.
QJsonObject qpdfJson(const std::string &pdf)
{
    // The tool reads from a path, so the bytes go through a directory that is removed again on
    // return.
    QTemporaryDir dir;
    const QString path = dir.filePath("out.pdf");
    rendertest::writeFile(path.toStdString(), pdf);
    QByteArray out;
    qwtest::runTool("qpdf", {"--json=2", "--json-key=qpdf", path}, &out);
    return QJsonDocument::fromJson(out).object().value("qpdf").toArray().at(1).toObject();
}

} // namespace

TEST(EngineFonts, StandardFontsAnswerTheirNamesAndStyles)
{
    Fixture f;
    ASSERT_TRUE(f.fonts);
    // One row for each font picked, with the index AddStandardFont takes and the names and style
    // flags the font must report.
    struct Case {
        int index;
        const char *base;
        const char *family;
        bool bold, italic;
    } cases[] = {
        {0, "Courier", "Courier", false, false},         {3, "Courier-BoldOblique", "Courier", true, true},
        {5, "Helvetica-Bold", "Helvetica", true, false}, {6, "Helvetica-Oblique", "Helvetica", false, true},
        {8, "Times-Roman", "Times", false, false},       {11, "Times-BoldItalic", "Times", true, true},
        {12, "Symbol", "Symbol", false, false},          {13, "ZapfDingbats", "ZapfDingbats", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.base);
        auto font = Ref<IPDFFont>::adopt(f.fonts->AddStandardFont(c.index, PDFEncodingWinAnsi));
        ASSERT_TRUE(font);
        EXPECT_EQ(c.base, bytes(font->GetBaseFont()));
        // Both flags start as the opposite of what is expected, so a call that leaves them
        // unwritten fails the test.
        bool bold = !c.bold, italic = !c.italic;
        EXPECT_EQ(c.family, wide(font->GetFontName(&bold, &italic)));
        EXPECT_EQ(c.bold, bold);
        EXPECT_EQ(c.italic, italic);
        EXPECT_EQ(PDFFontType1, font->GetFontType());
        // A standard font still offers a font program to measure with, although the document does
        // not embed it.
        auto program = Ref<IFTFont>::adopt(font->GetExternalFont());
        ASSERT_TRUE(program);
        EXPECT_FALSE(program->IsEmbedded());
    }
    // The valid indexes are 0 to 13; these are the first ones outside on either side.
    EXPECT_FALSE(Ref<IPDFFont>::adopt(f.fonts->AddStandardFont(14, PDFEncodingWinAnsi)));
    EXPECT_FALSE(Ref<IPDFFont>::adopt(f.fonts->AddStandardFont(-1, PDFEncodingWinAnsi)));
}

TEST(EngineFonts, SimpleFontCodesRoundTrip)
{
    Fixture f;
    auto font = Ref<IPDFFont>::adopt(f.fonts->AddStandardFont(4, PDFEncodingWinAnsi));
    ASSERT_TRUE(font);
    EXPECT_EQ(uint32_t('A'), font->CharCodeFromUnicode('A'));
    EXPECT_EQ(0x80u, font->CharCodeFromUnicode(0x20AC)); // euro sign in WinAnsi
    EXPECT_EQ("A", wide(font->UnicodeFromCharCode('A')));
    EXPECT_EQ(1, font->CharSize('A'));

    const uint32_t text[] = {'H', 'i', '!'};
    auto encoded = Ref<IPDFByteString>::adopt(font->EncodeString(text, 3));
    ASSERT_TRUE(encoded);
    EXPECT_EQ("Hi!", std::string(encoded->GetBuffer(), encoded->GetLength()));
    // A character the font lacks fails the whole string and is named.
    const uint32_t lacking[] = {'H', 'i', 0x4E2D, 0x4E2E, '!'};
    // No valid index for a string of five, so the 2 expected below must have been written by the
    // call. It belongs to 0x4E2D, the first of the two characters the font lacks; the second, at
    // index 3, is not the one reported.
    size_t at = 99;
    // Cleared so that the code checked below comes from this call and not from an earlier one.
    SetPdfLastError(0);
    EXPECT_FALSE(Ref<IPDFByteString>::adopt(font->EncodeString(lacking, 5, &at)));
    EXPECT_EQ(2u, at);
    EXPECT_EQ(Result::ArgumentOutOfRange, GetPdfLastError());
    EXPECT_FALSE(Ref<IFontForString>::adopt(CreateFontForString(font.get(), lacking, 5)));
    EXPECT_EQ(3u, font->CountChar("Hi!", 3));
    EXPECT_EQ("Hi!", wide(font->DecodeString("Hi!", 3)));

    // The offset is both input and output: the read starts at byte 1, returns 'i' and moves the
    // offset to 2.
    size_t offset = 1;
    EXPECT_EQ(uint32_t('i'), font->NextChar("Hi!", 3, &offset));
    EXPECT_EQ(2u, offset);
    // At the end of the string there is nothing to read and the answer is 0.
    offset = 3;
    EXPECT_EQ(0u, font->NextChar("Hi!", 3, &offset));
    // The inner Ref is a temporary that lives until the whole expression ends, so the source
    // string is still there while the character is appended.
    EXPECT_EQ("ab", bytes(font->AppendChar(Ref<IPDFByteString>::adopt(new rendertest::ByteText("a")).get(), 'b')));
}

TEST(EngineFonts, SystemFontIsEmbeddedWithFreeTypeMetrics)
{
    // Asks fontconfig for the path of the same face the engine should pick, so that FreeType can
    // be the judge of the numbers below. The test needs this font installed.
    QByteArray file;
    ASSERT_EQ(0, qwtest::runTool("fc-match", {"-f", "%{file}", "DejaVu Sans:bold"}, &file));

    Fixture f;
    auto font = Ref<IPDFFont>::adopt(f.fonts->AddLocalFont("DejaVu Sans", 700, 0, 0));
    ASSERT_TRUE(font);
    // Each flag starts as the opposite of the expected answer.
    bool bold = false, italic = true;
    EXPECT_EQ("DejaVu Sans", wide(font->GetFontName(&bold, &italic)));
    EXPECT_TRUE(bold);
    EXPECT_FALSE(italic);
    // Type 0 is the composite font type, which allows codes of more than one byte.
    EXPECT_EQ(PDFFontType0, font->GetFontType());
    auto program = Ref<IFTFont>::adopt(font->GetExternalFont());
    ASSERT_TRUE(program);
    EXPECT_TRUE(program->IsEmbedded());
    EXPECT_TRUE(program->IsTTFont());
    EXPECT_EQ("DejaVu Sans", bytes(program->GetFamilyName()));

    // Two-byte identity codes: the code of a character is its glyph.
    FT_Library lib = nullptr;
    ASSERT_EQ(0, FT_Init_FreeType(&lib));
    FT_Face face = nullptr;
    ASSERT_EQ(0, FT_New_Face(lib, file.constData(), 0, &face));
    // FreeType gives these in unscaled font units, so the engine has to hand them out unscaled
    // too.
    EXPECT_EQ(face->ascender, program->GetAscent());
    EXPECT_EQ(face->descender, program->GetDescent());
    for (uint32_t ch : {uint32_t('A'), uint32_t('g'), 0x416u /* Cyrillic Zhe */}) {
        SCOPED_TRACE(ch);
        const FT_UInt gid = FT_Get_Char_Index(face, ch);
        // Glyph 0 stands for a missing character; comparing it would prove nothing about the
        // mapping.
        ASSERT_NE(0u, gid);
        EXPECT_EQ(gid, font->CharCodeFromUnicode(ch));
        EXPECT_EQ(2, font->CharSize(gid));
        // Without scaling, the advance and the outline box stay in font units and compare directly
        // with the engine's values.
        ASSERT_EQ(0, FT_Load_Glyph(face, gid, FT_LOAD_NO_SCALE));
        EXPECT_EQ(face->glyph->advance.x, program->GetGlyphWidth(gid));
        FT_BBox cbox;
        FT_Outline_Get_CBox(&face->glyph->outline, &cbox);
        PDFRectF box;
        ASSERT_TRUE(program->GetGlyphBBox(gid, &box));
        EXPECT_EQ(float(cbox.xMin), box.left);
        EXPECT_EQ(float(cbox.xMax), box.right);
        EXPECT_EQ(float(cbox.yMin), box.bottom);
        EXPECT_EQ(float(cbox.yMax), box.top);
    }
    PDFRectF untouched{1, 2, 3, 4};
    // Glyph numbers end at num_glyphs - 1, so this one does not exist. The call must say so and
    // leave the caller's box as it was.
    EXPECT_FALSE(program->GetGlyphBBox(uint32_t(face->num_glyphs) + 5, &untouched));
    EXPECT_EQ(1.f, untouched.left);
    // The face goes first, because closing the library would free it as well and leave this
    // pointer dangling.
    FT_Done_Face(face);
    FT_Done_FreeType(lib);

    const uint32_t text[] = {'O', 'k'};
    auto encoded = Ref<IPDFByteString>::adopt(font->EncodeString(text, 2));
    ASSERT_TRUE(encoded);
    // Two characters at two bytes each.
    EXPECT_EQ(4u, encoded->GetLength());
    EXPECT_EQ("Ok", wide(font->DecodeString(encoded->GetBuffer(), encoded->GetLength())));
    size_t offset = 0;
    const uint32_t first = font->NextChar(encoded->GetBuffer(), 4, &offset);
    // A second offset starting from 0 must give the same code, so reading keeps no position
    // besides the one passed in.
    size_t again = 0;
    EXPECT_EQ(first, font->NextChar(encoded->GetBuffer(), 4, &again));
    EXPECT_EQ(2u, offset);
}

TEST(EngineFonts, EmbeddedFontSurvivesSaveAndSubsetsOnlyForTheSave)
{
    Fixture f;
    auto font = Ref<IPDFFont>::adopt(f.fonts->AddLocalFont("DejaVu Serif", 400, 0, 0));
    ASSERT_TRUE(font);
    // The page has to name the font, or a save could leave it out as unused. The refusal to remove
    // it at the end of the test rests on the same reference.
    ASSERT_TRUE(reachable::useOnFirstPage(f.doc.get(), font.get(), "Font", "F9"));
    // Every save subsets and restores by itself; explicit calls around a
    // save change nothing, and the full program is back after each save.
    const std::string saved = rendertest::saveToMemory(f.doc.get());
    ASSERT_TRUE(f.fonts->SubsetFonts());
    const std::string subset = rendertest::saveToMemory(f.doc.get());
    ASSERT_TRUE(f.fonts->RestoreFonts());
    const std::string again = rendertest::saveToMemory(f.doc.get());
    ASSERT_FALSE(saved.empty());
    // Nothing shows the font: only glyph 0 remains of a 380 KB program.
    EXPECT_LT(saved.size(), 40000u);
    // Equal sizes show that the explicit subset call did not cut the font a second time, and that
    // restoring it did not make the next save write it whole.
    EXPECT_EQ(saved.size(), subset.size());
    EXPECT_EQ(saved.size(), again.size());

    // From here on only the written bytes count; the first document is not consulted again.
    auto reopened = rendertest::openDocument(subset);
    ASSERT_TRUE(reopened);
    auto res = Ref<IPDFDocResources>::adopt(GetPdfDocResources(reopened.get()));
    auto fonts = Ref<IPDFFontResources>::adopt(res->GetFontResources());
    // One font in the page's resources and one in the list, so the save left no second copy
    // behind.
    ASSERT_EQ(1, fonts->GetCount());
    auto back = Ref<IPDFFont>::adopt(fonts->GetFont(0));
    ASSERT_TRUE(back);
    // The style flags are optional: null is accepted for both.
    EXPECT_EQ("DejaVu Serif", wide(back->GetFontName(nullptr, nullptr)));
    const std::string base = bytes(back->GetBaseFont());
    // A subset font's name starts with six capital letters and a plus sign, as in "ABCDEF+Name",
    // so the plus sits at index 6.
    EXPECT_EQ('+', base.at(6)) << base;
    auto program = Ref<IFTFont>::adopt(back->GetExternalFont());
    ASSERT_TRUE(program);
    EXPECT_TRUE(program->IsEmbedded());
    // The page names the font: it stays.
    EXPECT_FALSE(fonts->RemoveAt(0));
    EXPECT_EQ(1, fonts->GetCount());
}

TEST(EngineFonts, FontProgramsFromDataAndDescription)
{
    // The ten characters of the text without its closing zero: enough bytes to look at, but no
    // font.
    EXPECT_EQ(nullptr, CreateFTFontFromMemory("not a font", 10));
    EXPECT_EQ(nullptr, CreateFTFontFromMemory(nullptr, 0));
    auto described = Ref<IFTFont>::adopt(CreateFTFontFromDescription("DejaVu Sans Mono", 1, 1, 400, 0, 0, 0));
    ASSERT_TRUE(described);
    EXPECT_TRUE(described->IsFixedWidth());
    EXPECT_TRUE(described->IsTTFont());
    EXPECT_EQ("DejaVu Sans Mono", bytes(described->GetFamilyName()));
    // The PostScript name is a separate name from the family and is written without spaces.
    EXPECT_EQ("DejaVuSansMono", wide(described->GetPostScriptName()));

    QByteArray file;
    ASSERT_EQ(0, qwtest::runTool("fc-match", {"-f", "%{file}", "Liberation Serif:italic"}, &file));
    QFile in(QString::fromLocal8Bit(file));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    auto stream = Ref<MemoryStream>::adopt(new MemoryStream(in.readAll().toStdString()));
    // Left at its end on purpose: a loader that read on from the current position would find no
    // bytes.
    stream->Seek(0, IPDFStream::SeekEnd);
    auto fromStream = Ref<IFTFont>::adopt(CreateFTFontFromStream(stream.get()));
    ASSERT_TRUE(fromStream);
    EXPECT_TRUE(fromStream->IsItalic());
    // A program loaded from a stream belongs to no document yet, so it does not count as embedded,
    // although its file is at hand.
    EXPECT_FALSE(fromStream->IsEmbedded());

    Fixture f;
    auto added = Ref<IPDFFont>::adopt(f.fonts->AddFont(fromStream.get(), 0, 1));
    ASSERT_TRUE(added);
    // Again the opposite of what an upright-weight italic face must report.
    bool bold = true, italic = false;
    EXPECT_EQ("Liberation Serif", wide(added->GetFontName(&bold, &italic)));
    EXPECT_TRUE(italic);
    EXPECT_FALSE(bold);
}

TEST(EngineImages, JpegAndRgbaImagesAreSavedWithSizeColourSpaceAndSoftMask)
{
    Fixture f;
    ASSERT_TRUE(f.images);
    // A 3x2 RGB image with a grey alpha channel as its soft mask.
    std::string rgb, alpha;
    // Six pixels for 3x2. Pixel 0 is (0, 255, 7) with alpha 0 and pixel 5 is (200, 55, 7) with
    // alpha 250, so every value fits a byte. That makes 18 colour bytes and 6 alpha bytes.
    for (int i = 0; i < 6; ++i) {
        rgb += std::string{char(40 * i), char(255 - 40 * i), char(7)};
        alpha.push_back(char(i * 50));
    }
    auto rgbStream = Ref<MemoryStream>::adopt(new MemoryStream(rgb));
    auto alphaStream = Ref<MemoryStream>::adopt(new MemoryStream(alpha));
    auto image = Ref<IPDFImage>::adopt(f.images->AddImage(PDFImageRaw, PDFImageRGB, rgbStream.get(), 3, 2));
    auto mask = Ref<IPDFImage>::adopt(f.images->AddImage(PDFImageRaw, PDFImageGray, alphaStream.get(), 3, 2));
    ASSERT_TRUE(image && mask);
    // An image that masked itself would make a reference loop.
    EXPECT_FALSE(image->SetSoftMask(image.get()));
    EXPECT_FALSE(mask->SetSoftMask(image.get())) << "a three-component soft mask";
    ASSERT_TRUE(image->SetSoftMask(mask.get()));
    auto readMask = Ref<IPDFImage>::adopt(image->GetSoftMask());
    ASSERT_TRUE(readMask);
    // Compared by object ID, since the getter may hand out another object for the same image.
    EXPECT_EQ(mask->GetID(), readMask->GetID());
    EXPECT_EQ(3u, image->GetComponentCount());
    EXPECT_EQ(8u, image->GetBitPerComponent());

    // Raw data shorter than the size says is refused.
    auto shortStream = Ref<MemoryStream>::adopt(new MemoryStream(rgb.substr(0, 10)));
    // Ten bytes are offered where 3 * 2 pixels of three components need 18.
    EXPECT_FALSE(Ref<IPDFImage>::adopt(f.images->AddImage(PDFImageRaw, PDFImageRGB, shortStream.get(), 3, 2)));
    // Does not begin with the JPEG start marker, so there is no header to take a size from.
    auto junk = Ref<MemoryStream>::adopt(new MemoryStream("\x89PNG not a jpeg"));
    EXPECT_FALSE(Ref<IPDFImage>::adopt(f.images->AddImage(PDFImageJPEG, PDFImageRGB, junk.get(), 4, 4)));

    // A JPEG made by Qt, 5x3 pixels; the size given is not the JPEG's and the
    // JPEG's own header wins.
    QImage picture(5, 3, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "JPEG"));
    auto jpegStream = Ref<MemoryStream>::adopt(new MemoryStream(jpeg.toStdString()));
    // The 8x2 passed here disagrees with the 5x3 of the data, so the sizes checked below show
    // which of the two was used.
    auto photo = Ref<IPDFImage>::adopt(f.images->AddImage(PDFImageJPEG, PDFImageRGB, jpegStream.get(), 8, 2));
    ASSERT_TRUE(photo);
    EXPECT_EQ(PDFImageJPEG, photo->GetImageStreamKind());
    EXPECT_EQ(5u, photo->GetImageSize().width);
    EXPECT_EQ(3u, photo->GetImageSize().height);
    // The two are the RGB image and the photo. The refused images must not have left entries
    // behind either.
    EXPECT_EQ(2, f.images->GetCount()) << "the soft mask is part of its image";
    // Both images are named by the page so that the save writes them; otherwise the loop below
    // would have nothing to count.
    ASSERT_TRUE(reachable::useOnFirstPage(f.doc.get(), photo.get(), "XObject", "Im8"));
    ASSERT_TRUE(reachable::useOnFirstPage(f.doc.get(), image.get(), "XObject", "Im9"));

    const QJsonObject objects = qpdfJson(rendertest::saveToMemory(f.doc.get()));
    int images = 0;
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        // A missing key gives an empty value, so objects that are not streams end up with an empty
        // dictionary and are passed over.
        const QJsonObject dict = it.value().toObject().value("stream").toObject().value("dict").toObject();
        // The RGB image is known by its soft mask and the photo by its JPEG filter. The mask is an
        // image as well but has neither, so it is skipped here and looked at through its owner.
        if (dict.value("/Subtype").toString() != "/Image" || dict.contains("/SMask") == false) {
            if (dict.value("/Filter").toString() == "/DCTDecode") {
                ++images;
                EXPECT_EQ(5, dict.value("/Width").toInt());
                EXPECT_EQ(3, dict.value("/Height").toInt());
                EXPECT_EQ("/DeviceRGB", dict.value("/ColorSpace").toString());
            }
            continue;
        }
        ++images;
        EXPECT_EQ(3, dict.value("/Width").toInt());
        EXPECT_EQ(2, dict.value("/Height").toInt());
        EXPECT_EQ("/DeviceRGB", dict.value("/ColorSpace").toString());
        const QString maskRef = dict.value("/SMask").toString();
        // The reference reads like "7 0 R", and with "obj:" in front it is the key of the mask's
        // own entry.
        const QJsonObject maskDict =
            objects.value("obj:" + maskRef).toObject().value("stream").toObject().value("dict").toObject();
        EXPECT_EQ("/DeviceGray", maskDict.value("/ColorSpace").toString()) << maskRef.toStdString();
        EXPECT_EQ(3, maskDict.value("/Width").toInt());
    }
    // The checks inside the loop run only for images that were found, so this count is what fails
    // when one is lost or the tool's output is empty.
    EXPECT_EQ(2, images);
}

TEST(EngineResources, FormsKeepTheirBoxAndNeedAnOpenDocument)
{
    Fixture f;
    // The box is given as left, right, bottom, top: 100 wide and 50 high. Four different numbers
    // reveal a swapped pair.
    auto form = Ref<IPDFForm>::adopt(f.res->AddForm(PDFRectF{10, 110, 20, 70}));
    ASSERT_TRUE(form);
    const PDFRectF box = form->GetBox();
    EXPECT_EQ(10.f, box.left);
    EXPECT_EQ(110.f, box.right);
    EXPECT_EQ(20.f, box.bottom);
    EXPECT_EQ(70.f, box.top);
    TPDFMatrix<float> m;
    m.e = 5;
    EXPECT_TRUE(form->SetMatrix(m));
    EXPECT_EQ(5.f, form->GetMatrix().e);

    // A document that was created but has opened no file has no resources to give, and a null
    // document is answered the same way.
    auto empty = Ref<IPDFDocument>::adopt(rendertest::factory()->CreateDocument());
    EXPECT_EQ(nullptr, GetPdfDocResources(empty.get()));
    EXPECT_EQ(nullptr, GetPdfDocResources(nullptr));
    // A closed document's resources refuse work instead of touching freed objects.
    f.doc->Close();
    EXPECT_FALSE(Ref<IPDFForm>::adopt(f.res->AddForm(PDFRectF{0, 1, 0, 1})));
    EXPECT_FALSE(Ref<IPDFFont>::adopt(f.fonts->AddStandardFont(0, PDFEncodingWinAnsi)));
}

TEST(EngineFonts, CharactersBeyondTheBasicPlaneEncodeAndReadBack)
{
    Fixture f;
    // A face with mathematical letters beyond U+FFFF beside plain ones.
    auto font = Ref<IPDFFont>::adopt(f.fonts->AddLocalFont("DejaVu Math TeX Gyre", 400, 0, 0));
    ASSERT_TRUE(font);
    // A plain A, then the mathematical bold capital A, small a and digit zero. The last three
    // would each take two units in UTF-16.
    for (uint32_t u : {0x41u, 0x1D400u, 0x1D41Au, 0x1D7CEu}) {
        SCOPED_TRACE(u);
        const uint32_t code = font->CharCodeFromUnicode(u);
        ASSERT_NE(0u, code);
        auto text = Ref<IPDFWideString>::adopt(font->UnicodeFromCharCode(code));
        ASSERT_TRUE(text);
        // One unit for each character, even above U+FFFF: the string holds whole code points, not
        // surrogate pairs.
        ASSERT_EQ(1u, text->GetLength());
        EXPECT_EQ(u, text->GetBuffer()[0]);
    }
}

TEST(EngineFonts, SecondDocumentEmbeddingAProgramReadsItAfterTheFirstCloses)
{
    // Documents that embed the same system program share its loaded form;
    // the second keeps its font working once the first is gone.
    const uint32_t chars[] = {0x41u, 0x1D400u};
    // Plain numbers, kept outside the block because the font they come from does not outlive it.
    uint32_t firstCodes[2] = {};
    {
        // Lives only inside these braces, so the first document and its font are released before
        // the second document is opened.
        Fixture first;
        auto font = Ref<IPDFFont>::adopt(first.fonts->AddLocalFont("DejaVu Math TeX Gyre", 400, 0, 0));
        ASSERT_TRUE(font);
        for (int i = 0; i < 2; ++i)
            firstCodes[i] = font->CharCodeFromUnicode(chars[i]);
    }
    Fixture second;
    auto font = Ref<IPDFFont>::adopt(second.fonts->AddLocalFont("DejaVu Math TeX Gyre", 400, 0, 0));
    ASSERT_TRUE(font);
    EXPECT_EQ("DejaVu Math TeX Gyre", wide(font->GetFontName(nullptr, nullptr)));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(chars[i]);
        const uint32_t code = font->CharCodeFromUnicode(chars[i]);
        ASSERT_NE(0u, code);
        // A code is a glyph number of the program, so the same program must give the same codes in
        // both documents.
        EXPECT_EQ(firstCodes[i], code);
        auto text = Ref<IPDFWideString>::adopt(font->UnicodeFromCharCode(code));
        ASSERT_TRUE(text);
        ASSERT_EQ(1u, text->GetLength());
        EXPECT_EQ(chars[i], text->GetBuffer()[0]);
    }
    auto program = Ref<IFTFont>::adopt(font->GetExternalFont());
    ASSERT_TRUE(program);
    EXPECT_TRUE(program->IsEmbedded());
    // The font still saves whole and subset from its kept program.
    ASSERT_TRUE(reachable::useOnFirstPage(second.doc.get(), font.get(), "Font", "F9"));
    // Cutting and restoring both need the program's bytes, which must not have gone away with the
    // first document.
    ASSERT_TRUE(second.fonts->SubsetFonts());
    ASSERT_TRUE(second.fonts->RestoreFonts());
    EXPECT_FALSE(rendertest::saveToMemory(second.doc.get()).empty());
}

} // namespace font_resources_tests
