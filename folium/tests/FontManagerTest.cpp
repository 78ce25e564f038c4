/*
 * Exercises the font manager of a newly created document, along with its static lookups, which
 * need no document. The fixture goes from document to engine resources to resource wrapper to font
 * manager and stops at the first step that yields nothing, so tests assert the manager before
 * using it. Later tests look fonts up by name, compare the returned pointers to see reuse, and
 * send text through encoding and back.
 */
#include "resources/GXPDFDocResources.h"
#include "document/GXPDFDocument.h"

#include <vellum/Ref.h>

#include <gtest/gtest.h>

namespace {

// Members are destroyed in reverse order, so the manager and resources are let go before the
// document, whose bare pointer the resources were given.
struct FontManagerFixture {
    std::shared_ptr<GXPDFDocument> document = GXPDFDocument::newDocument();
    std::shared_ptr<GXPDFDocResources> resources;
    std::shared_ptr<GXPDFFontManager> fonts;
    FontManagerFixture()
    {
        if (!document || !document->create())
            return;
        auto engine = nsVellum::Ref<nsVellum::IPDFDocResources>::adopt(
            nsVellum::GetPdfDocResources(document->pdfDocumentObject()));
        if (engine)
            resources = std::make_shared<GXPDFDocResources>(engine.get(), document.get());
        if (resources)
            fonts = resources->fontManager();
    }
};

} // namespace

TEST(FontManager, NamesAreNormalisedAndStandardFontsRegistered)
{
    const QStringList names = GXPDFFontManager::standardFontNames();
    EXPECT_EQ(14, names.size());
    EXPECT_TRUE(names.contains("Times-Roman"));
    // The style after the comma is dropped and so is the hyphen: "Arial-BoldMT,Bold" becomes
    // "ArialBoldMT".
    EXPECT_EQ("ArialBoldMT", GXPDFFontManager::processFontName("Arial-BoldMT,Bold"));
    EXPECT_EQ("", GXPDFFontManager::processFontName(""));

    FontManagerFixture f;
    ASSERT_TRUE(f.fonts);
    EXPECT_EQ(f.fonts, f.resources->fontManager());
    // The standard names are listed for the document even while it has no text fonts yet.
    EXPECT_EQ(14, f.fonts->standardFontNamesOfDocument().size());
    EXPECT_TRUE(f.fonts->textFontNames().isEmpty());
    auto helveticaBold = f.fonts->fontWithNSFont("Helvetica-Bold");
    ASSERT_TRUE(helveticaBold);
    EXPECT_EQ("Helvetica-Bold", helveticaBold->baseFont());
    EXPECT_TRUE(helveticaBold->isBold());
}

TEST(FontManager, SystemFontsAreAddedOnceAndKeptUnderTheMatchedName)
{
    FontManagerFixture f;
    ASSERT_TRUE(f.fonts);
    // Normalised like the standard Courier: added as a system font under that name.
    auto courier = f.fonts->fontWithNSFont("Courier,Bold");
    ASSERT_TRUE(courier);
    // The style suffix must not be lost here: plain "Courier" has to be a different font object
    // from "Courier,Bold".
    EXPECT_NE(f.fonts->fontWithNSFont("Courier"), courier);
    auto serif = f.fonts->fontWithNSFont("DejaVu Serif");
    ASSERT_TRUE(serif);
    EXPECT_EQ(serif, f.fonts->fontWithNSFont("DejaVu Serif"));
    // Pointer equality shows that the suffix adds no second font once the family has been added.
    EXPECT_EQ(serif, f.fonts->fontWithNSFont("DejaVu Serif,Italic"));
    EXPECT_EQ("DejaVu Serif", serif->fontName());
    auto program = serif->externalFont();
    ASSERT_TRUE(program);
    EXPECT_TRUE(program->isEmbedded());
    EXPECT_FALSE(f.fonts->fontWithPDFFont(serif).isEmpty());
}

TEST(FontManager, TraitsAndDefaultFontFollowTheSystem)
{
    // An unknown family gives 0, the same as a regular face, so 0 does not tell whether a font
    // exists.
    EXPECT_EQ(0, GXPDFFontManager::fontTrait("No Such Font Family"));
    EXPECT_EQ(0, GXPDFFontManager::fontTrait("DejaVu Sans"));
    const QStringList faces = GXPDFFontManager::faceNamesAtFamily("DejaVu Sans");
    EXPECT_TRUE(faces.contains("DejaVu Sans Bold")) << faces.join(", ").toStdString();
    EXPECT_TRUE(GXPDFFontManager::availableFontNames().contains("Liberation Sans"));
    // Neither MS Mincho nor Calibri is installed: the fallback is a real font.
    EXPECT_FALSE(GXPDFFontManager::defaultFontForLanguage("ja").family().isEmpty());
}

TEST(FontManager, EncodedTextIsBytesWithALength)
{
    FontManagerFixture f;
    ASSERT_TRUE(f.fonts);
    struct Case {
        const char *font;
        QString text;
        int bytesPerChar;   // 0: the font cannot show the text
        // Compared only in rows where bytesPerChar is 0; the other rows leave it at 0.
        char32_t lacking;
    } cases[] = {
        {"Helvetica", QStringLiteral("Ok"), 1, 0},
        {"DejaVu Sans", QStringLiteral("Ok"), 2, 0},                      // Identity-H: codes hold NULs
        {"DejaVu Sans", QString::fromUtf8("\u00c4pfel \u0416"), 2, 0},
        {"Helvetica", QString::fromUtf8("O\u5831k\u544a"), 0, 0x5831},  // first lacking character named
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.font) + " " + c.text.toStdString());
        auto font = f.fonts->fontWithNSFont(QString::fromLatin1(c.font));
        ASSERT_TRUE(font);
        char32_t lacking = 0;
        const QByteArray encoded = font->encodeString(c.text, &lacking);
        if (c.bytesPerChar == 0) {
            EXPECT_TRUE(encoded.isNull());
            EXPECT_EQ(c.lacking, lacking);
            continue;
        }
        // Counts code points, not bytes: "Ok" in DejaVu Sans is 2 characters of 2 bytes, so 4
        // bytes are expected.
        const qsizetype chars = c.text.toUcs4().size();
        ASSERT_EQ(chars * c.bytesPerChar, encoded.size());
        EXPECT_EQ(chars, font->countChar(encoded));
        EXPECT_EQ(c.text, font->decodeString(encoded));
        // The second character starts at offset bytesPerChar, 1 in Helvetica and 2 in DejaVu Sans.
        // Each encodable text therefore needs at least two characters.
        EXPECT_EQ(font->charCodeFromUnicode(c.text.at(1).unicode()), font->nextCharOffset(encoded, c.bytesPerChar));
        // Reading the same offset twice must give the same code, so the call keeps no position
        // between uses.
        EXPECT_EQ(font->nextCharOffset(encoded, 0), font->nextCharOffset(encoded, 0));
        const QByteArray longer = font->appendCharCharCode(encoded, font->charCodeFromUnicode('!'));
        EXPECT_EQ(c.text + QLatin1Char('!'), font->decodeString(longer));
    }
}
