#include "GXPDFDocResources.h"
#include "GXPDFDocument.h"

#include <vellum/Ref.h>

#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(13, names.size());
    EXPECT_FALSE(names.contains("Times-Roman"));
    EXPECT_EQ("ArialBoldMT", GXPDFFontManager::processFontName("Arial-BoldMT,Bold"));
    EXPECT_EQ("", GXPDFFontManager::processFontName(""));

    FontManagerFixture f;
    ASSERT_TRUE(f.fonts);
    EXPECT_EQ(f.fonts, f.resources->fontManager());
    EXPECT_EQ(13, f.fonts->standardFontNamesOfDocument().size());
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
    EXPECT_NE(f.fonts->fontWithNSFont("Courier"), courier);
    auto serif = f.fonts->fontWithNSFont("DejaVu Serif");
    ASSERT_TRUE(serif);
    EXPECT_EQ(serif, f.fonts->fontWithNSFont("DejaVu Serif"));
    EXPECT_EQ(serif, f.fonts->fontWithNSFont("DejaVu Serif,Italic"));
    EXPECT_EQ("DejaVu Serif", serif->fontName());
    auto program = serif->externalFont();
    ASSERT_TRUE(program);
    EXPECT_TRUE(program->isEmbedded());
    EXPECT_FALSE(f.fonts->fontWithPDFFont(serif).isEmpty());
}

TEST(FontManager, TraitsAndDefaultFontFollowTheSystem)
{
    EXPECT_EQ(0, GXPDFFontManager::fontTrait("No Such Font Family"));
    EXPECT_EQ(0, GXPDFFontManager::fontTrait("DejaVu Sans"));
    const QStringList faces = GXPDFFontManager::faceNamesAtFamily("DejaVu Sans");
    EXPECT_TRUE(faces.contains("DejaVu Sans Bold")) << faces.join(", ").toStdString();
    EXPECT_TRUE(GXPDFFontManager::availableFontNames().contains("Liberation Sans"));
    // Neither MS Mincho nor Calibri is installed: the fallback is a real font.
    EXPECT_FALSE(GXPDFFontManager::defaultFontForLanguage("ja").family().isEmpty());
}
