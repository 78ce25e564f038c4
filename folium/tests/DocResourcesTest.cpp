// The resource manager of an opened document: forms, actions, file
// specifications, images and the default style, checked in the model and,
// after a save, with qpdf from outside.

#include "action/GXPDFAction.h"
#include "values/color/GXPDFColor.h"
#include "resources/GXPDFDocResources.h"
#include "document/GXPDFDocument.h"
#include "attachment/GXPDFFileSpecification.h"
#include "font/GXPDFFontForString.h"
#include "values/strings/GXPDFStream.h"
#include "ModelDocFixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRawFont>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// One single-page document, opened from a folder of its own. The constructor asserts nothing: if a
// step fails, resources stays null, and tests check that before use. The members are destroyed in
// reverse order, so the folder goes last, after the objects made from the file in it.
struct OpenedDocument {
    QTemporaryDir dir;
    std::shared_ptr<GXPDFDocument> doc;
    std::shared_ptr<GXPDFDocResources> resources;

    OpenedDocument()
    {
        // The rotation gives the page something that addForm() must leave out of its box.
        modeldoc::PageSetup page;
        page.rotate = 90;
        page.text = QStringLiteral("Resources");
        const QString path = dir.filePath(QStringLiteral("in.pdf"));
        modeldoc::writeFile(path, modeldoc::makePdf({page}, QStringLiteral("1.7"), modeldoc::keepNewObjects()));
        doc = GXPDFDocument::newDocument();
        if (doc && doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) == GXPDFDocument::Opened)
            resources = doc->resourceManager();
    }

    // The saved document's objects as qpdf reads them ("obj:N 0 R" keys).
    QJsonObject savedObjects()
    {
        // Any failure here, in saving or in qpdf, gives an empty object. Lookups in it give empty
        // values, so the caller's comparisons fail instead of crashing. Each call overwrites the
        // same out.pdf.
        const QString out = dir.filePath(QStringLiteral("out.pdf"));
        if (!doc->saveToPathSecurityProgress(out, nullptr, nullptr))
            return {};
        QByteArray json;
        if (modeldoc::qpdf({QStringLiteral("--json=2"), QStringLiteral("--json-key=qpdf"), out}, &json) != 0)
            return {};
        const QJsonArray qpdf = QJsonDocument::fromJson(json).object().value(QStringLiteral("qpdf")).toArray();
        // In version 2 of the JSON the "qpdf" key holds a pair: a header first, then the map of
        // objects. A missing second entry turns into an empty object.
        return qpdf.at(1).toObject();
    }
};

// Finds an object's dictionary by its number, always with generation 0: 12 becomes "obj:12 0 R".
// qpdf puts a stream's dictionary under "stream" and "dict", and other objects directly under
// "value". An unknown number gives an empty object.
QJsonObject objectOf(const QJsonObject &objects, uint64_t id)
{
    const QJsonObject entry = objects.value(QStringLiteral("obj:%1 0 R").arg(id)).toObject();
    return entry.contains(QStringLiteral("stream")) ? entry.value(QStringLiteral("stream")).toObject()
                                                      .value(QStringLiteral("dict")).toObject()
                                                : entry.value(QStringLiteral("value")).toObject();
}

} // namespace

TEST(DocResources, MakesFormsActionsAndAttachmentsAndKeepsItsManagers)
{
    OpenedDocument f;
    ASSERT_TRUE(f.resources);
    f.doc->setScale(2.0);
    // The box is taken as given: neither the page's rotation nor the scale.
    auto form = f.resources->addForm(QRectF(10, 20, 30, 40));
    ASSERT_TRUE(form);
    EXPECT_EQ(QRectF(10, 20, 30, 40), form->box());
    // Every call makes a new form, so two of them must have different object numbers.
    EXPECT_NE(form->ID(), f.resources->addForm(QRectF(0, 0, 1, 1))->ID());

    auto uri = f.resources->createAction(2);
    ASSERT_TRUE(uri);
    EXPECT_TRUE(uri->isURLAction());
    auto js = f.resources->createAction(8);
    ASSERT_TRUE(js);
    EXPECT_TRUE(js->isJavaScriptAction());
    // A kind that does not exist gives a null action, not a generic one.
    EXPECT_FALSE(f.resources->createAction(-1));
    EXPECT_TRUE(f.resources->createFileAttachment());

    // Each manager is made once and is the one the class operations answer.
    auto fonts = f.resources->fontManager();
    auto images = f.resources->imageManager();
    auto style = f.resources->defaultStyleUtility();
    ASSERT_TRUE(fonts && images && style);
    EXPECT_EQ(fonts, f.resources->fontManager());
    EXPECT_EQ(images, f.resources->imageManager());
    EXPECT_EQ(style, f.resources->defaultStyleUtility());
    EXPECT_EQ(fonts, GXPDFFontManager::pdfObject(f.doc.get()));
    EXPECT_EQ(images, GXPDFImageManager::pdfObject(f.doc.get()));
    EXPECT_EQ(style, GXPDFAPDefaultStyleUtility::pdfObject(f.doc.get()));
    EXPECT_TRUE(GXPDFFontManager::textFontNames(f.doc.get()).isEmpty());
    EXPECT_FALSE(GXPDFImageManager::pdfObject(nullptr));

    const QJsonObject saved = f.savedObjects();
    // The form was given as position and size, 10, 20, 30, 40, but a PDF box lists corners, so the
    // saved one ends at 10 + 30 = 40 and 20 + 40 = 60.
    const QJsonObject box = objectOf(saved, form->ID());
    EXPECT_EQ("/Form", box.value("/Subtype").toString().toStdString());
    EXPECT_EQ(QJsonArray({10, 20, 40, 60}), box.value("/BBox").toArray());
}

TEST(DocResources, ResourcesOfADocumentThatIsNotOpenAnswerNothing)
{
    auto doc = GXPDFDocument::newDocument();
    ASSERT_TRUE(doc);
    EXPECT_FALSE(doc->resourceManager());
    // An unopened document hands out no manager, so one is built directly to reach the calls
    // behind it. Each of them has to answer null by itself.
    GXPDFDocResources closed(doc.get());
    EXPECT_FALSE(closed.addForm(QRectF(0, 0, 10, 10)));
    EXPECT_FALSE(closed.fontManager());
    EXPECT_FALSE(closed.imageManager());
    EXPECT_FALSE(closed.defaultStyleUtility());
    EXPECT_FALSE(closed.createAction(2));
}

TEST(ImageManager, AddsImagesAsJpegOrRawSamples)
{
    // Row widths are rounded up to a multiple of four: 101 becomes 104 and 1 becomes 4, while 100
    // and 0 stay.
    const struct {
        int pixels;
        quint32 handed;
    } widths[] = {{101, 104}, {100, 100}, {1, 4}, {0, 0}};
    for (const auto &w : widths)
        EXPECT_EQ(w.handed, GXPDFImageManager::jpegRowWidth(w.pixels)) << w.pixels;

    OpenedDocument f;
    ASSERT_TRUE(f.resources);
    auto images = f.resources->imageManager();
    ASSERT_TRUE(images);
    // Later counts are compared with this one, so the test does not depend on what the document
    // starts with.
    const qint64 before = images->count();
    EXPECT_FALSE(images->add(QImage()));

    // 101 is not a multiple of four, so the width handed along, 104, differs from the real one and
    // a mix-up would show in the size.
    QImage picture(101, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    auto jpeg = GXPDFImage::pdfObjectBy(picture, f.doc.get());
    ASSERT_TRUE(jpeg);
    // The JPEG's own header gives the pixel size, whatever width went along.
    EXPECT_EQ(QSize(101, 40), jpeg->imageSize());
    EXPECT_EQ(quint32(nsVellum::PDFImageJPEG), jpeg->imageStreamKind());

    // The length is given because the data begins with a zero byte, which would otherwise end the
    // string at once.
    const QByteArray alpha("\x00\x40\x80\xff\x10\x20", 6);
    // The size is cut to whole pixels, 3 by 2, and at one byte per gray sample that takes exactly
    // the six bytes given. Rounding 3.9 up would need eight and fail.
    auto mask = images->pdfImageSizeKindColorSpace(alpha, QSizeF(3.9, 2.2), nsVellum::PDFImageRaw,
                                                   nsVellum::PDFImageGray);
    ASSERT_TRUE(mask);
    EXPECT_EQ(QSize(3, 2), mask->imageSize());
    EXPECT_EQ(8u, mask->bitPerComponent());
    jpeg->setSoftMask(mask);
    ASSERT_TRUE(jpeg->softMask());
    EXPECT_EQ(mask->ID(), jpeg->softMask()->ID());
    // A soft mask is kept apart from the other kind of mask and must not be reported as one.
    EXPECT_FALSE(jpeg->mask());

    // Too few samples for the size, negative sizes and unknown kinds fail.
    EXPECT_FALSE(images->pdfImageSizeKindColorSpace(alpha, QSizeF(4, 2), nsVellum::PDFImageRaw,
                                                    nsVellum::PDFImageGray));
    // The product of the sizes is negative here, so a check for too few samples alone would let it
    // through.
    EXPECT_FALSE(images->pdfImageSizeKindColorSpace(alpha, QSizeF(-3, 2), nsVellum::PDFImageRaw,
                                                    nsVellum::PDFImageGray));
    // Size and samples fit this time, which leaves the kind 7 as the only reason to refuse.
    EXPECT_FALSE(images->pdfImageSizeKindColorSpace(alpha, QSizeF(3, 2), 7, nsVellum::PDFImageGray));
    // The soft mask belongs to its image and is not listed of its own.
    EXPECT_EQ(before + 1, images->count());
    // The newest image has the last index, and the index equal to the count is already outside and
    // gives null.
    ASSERT_TRUE(images->imageAtIndex(images->count() - 1));
    EXPECT_EQ(jpeg->ID(), images->imageAtIndex(images->count() - 1)->ID());
    EXPECT_FALSE(images->imageAtIndex(images->count()));

    const QJsonObject saved = f.savedObjects();
    const QJsonObject image = objectOf(saved, jpeg->ID());
    EXPECT_EQ("/DCTDecode", image.value("/Filter").toString().toStdString());
    // The file has to carry the picture's own width, 101, and not the padded 104.
    EXPECT_EQ(101, image.value("/Width").toInt());
    EXPECT_EQ(QStringLiteral("%1 0 R").arg(mask->ID()), image.value("/SMask").toString());

    // An image nothing shows can go.
    auto extra = images->add(picture);
    ASSERT_TRUE(extra);
    // The extra image was added last, so removing the last index takes it away and leaves the one
    // with the soft mask, as the count confirms.
    EXPECT_TRUE(images->removAtIndex(images->count() - 1));
    EXPECT_EQ(before + 1, images->count());
}

TEST(ImageManager, APictureWithClearPartsKeepsThemAsASoftMask)
{
    OpenedDocument f;
    auto images = f.resources ? f.resources->imageManager() : nullptr;
    ASSERT_TRUE(images);
    QImage clear(8, 4, QImage::Format_ARGB32_Premultiplied);
    clear.fill(Qt::transparent);
    // Columns 0 to 2 become opaque, column 3 half clear, and columns 4 to 7 stay fully clear, so
    // the picture has all three degrees of alpha.
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
            clear.setPixelColor(x, y, QColor(0, 0, 255, x == 3 ? 128 : 255));
    auto seeThrough = images->add(clear);
    ASSERT_TRUE(seeThrough);
    auto clearMask = seeThrough->softMask();
    ASSERT_TRUE(clearMask);
    EXPECT_EQ(QSize(8, 4), clearMask->imageSize());
    // An opaque picture with an alpha channel gets none.
    QImage solid(8, 4, QImage::Format_ARGB32);
    // Every pixel is opaque, so the format alone would suggest a mask and only the pixel values
    // tell that none is needed.
    solid.fill(Qt::blue);
    auto opaque = images->add(solid);
    ASSERT_TRUE(opaque);
    EXPECT_FALSE(opaque->softMask());
}

TEST(FontManager, MatchFontFindsTheFontThatShowsTheText)
{
    // The font asked for covers this text, so it comes back unchanged, at a size of 12 points.
    // This needs DejaVu Sans on the machine.
    const QFont latin = GXPDFFontManager::matchFontString(QStringLiteral("DejaVu Sans"), QStringLiteral("Hello"));
    EXPECT_EQ("DejaVu Sans", latin.family().toStdString());
    EXPECT_EQ(12, latin.pointSize());

    const QString han = QStringLiteral("\u6F22\u5B57");
    const QFont cjk = GXPDFFontManager::matchFontString(QStringLiteral("DejaVu Sans"), han);
    EXPECT_NE("DejaVu Sans", cjk.family().toStdString());
    // Which family steps in depends on the fonts installed, so the test asks whether the font has
    // the character instead of naming one.
    EXPECT_TRUE(QRawFont::fromFont(cjk).supportsCharacter(han.at(0))) << cjk.family().toStdString();

    // A name the system lacks starts from the default font.
    const QFont unknown = GXPDFFontManager::matchFontString(QStringLiteral("No Such Family"), QString());
    // The default family differs between systems, so it is compared with what defaultFont()
    // answers.
    EXPECT_EQ(GXPDFFontManager::defaultFont().family(), unknown.family());
}

TEST(FontManager, FontForStringPairsTextWithAStandardFont)
{
    OpenedDocument f;
    ASSERT_TRUE(f.resources);
    auto helvetica = f.resources->fontManager()->fontWithNSFont(QStringLiteral("Helvetica"));
    ASSERT_TRUE(helvetica);
    const QString text = QStringLiteral("Caf\u00e9");
    auto pair = GXPDFFontForString::pdfObject(helvetica, text);
    ASSERT_TRUE(pair);
    EXPECT_EQ(text, pair->srcString());
    // The accented letter is a single byte, 0xE9, in WinAnsi, so the encoded text has four bytes
    // where UTF-8 would have five.
    EXPECT_EQ(QByteArray("Caf\xe9"), pair->encString());
    // WinAnsi has no Omega: no pair with it left out.
    EXPECT_FALSE(GXPDFFontForString::pdfObject(helvetica, QStringLiteral("Caf\u03A9e")));
    ASSERT_TRUE(pair->pdfFont());
    EXPECT_EQ("Helvetica", pair->pdfFont()->baseFont().toStdString());
    EXPECT_FALSE(GXPDFFontForString::pdfObject(nullptr, QStringLiteral("x")));
}

TEST(DefaultStyleUtility, LoadsChangesAndWritesTheStyleString)
{
    OpenedDocument f;
    ASSERT_TRUE(f.resources);
    auto style = f.resources->defaultStyleUtility();
    ASSERT_TRUE(style);
    ASSERT_TRUE(style->load(QStringLiteral("font: italic 10pt Helvetica; text-align:center; color:#FF0000")));
    EXPECT_EQ("Helvetica", style->fontName().toStdString());
    EXPECT_DOUBLE_EQ(10.0, style->fontSize());
    EXPECT_EQ(1u, style->align());
    EXPECT_TRUE(style->isItalic());
    EXPECT_FALSE(style->isBold());
    EXPECT_EQ(QColor(255, 0, 0), style->fontColor());

    // Changes each of the loaded properties that are checked again below, so a setter without
    // effect would leave a Helvetica, italic, red or 10 point value behind.
    style->setFontName(QStringLiteral("DejaVu Sans"));
    style->setBold(true);
    style->setItalic(false);
    style->setFontColor(GXPDFColor::deviceGray(0.5f));
    style->setFontSize(9);
    const QString written = style->data();
    ASSERT_FALSE(written.isNull());
    // Loads a different style in between. Without it, the checks after loading the written string
    // would also pass on values left over from the setters.
    ASSERT_TRUE(style->load(QStringLiteral("font: 12pt Courier")));
    ASSERT_TRUE(style->load(written));
    EXPECT_EQ("DejaVu Sans", style->fontName().toStdString());
    EXPECT_TRUE(style->isBold());
    EXPECT_FALSE(style->isItalic());
    EXPECT_DOUBLE_EQ(9.0, style->fontSize());
    // Gray 0.5 of 255 is 127.5 and comes back rounded up to 128. The next check makes sure the
    // colour is still a gray.
    EXPECT_EQ(128, style->fontColor().red());
    EXPECT_EQ(style->fontColor().red(), style->fontColor().blue());

    EXPECT_FALSE(style->load(QStringLiteral("color: nonsense")));
    // A failed load must leave the style as it was. The comparison also shows that loading the
    // written string and writing it again gives the same text.
    EXPECT_EQ(written, style->data());
}

TEST(FontManager, SystemFontsOfADocumentAreSavedAsSubsets)
{
    OpenedDocument f;
    ASSERT_TRUE(f.resources);
    auto serif = f.resources->fontManager()->fontWithNSFont(QStringLiteral("DejaVu Serif"));
    ASSERT_TRUE(serif);
    const QJsonObject saved = f.savedObjects();
    ASSERT_FALSE(saved.isEmpty());
    int type0 = 0;
    for (auto it = saved.begin(); it != saved.end(); ++it) {
        // Streams have no "value" key, so they give an empty dictionary here and are skipped by
        // the subtype check.
        const QJsonObject dict = it.value().toObject().value(QStringLiteral("value")).toObject();
        if (dict.value(QStringLiteral("/Subtype")).toString() != QLatin1String("/Type0"))
            continue;
        ++type0;
        // A subset's name starts with six capital letters and a plus sign, such as
        // "/ABCDEF+DejaVuSerif".
        EXPECT_TRUE(dict.value(QStringLiteral("/BaseFont")).toString().contains(QRegularExpression("^/[A-Z]{6}\\+")))
            << dict.value(QStringLiteral("/BaseFont")).toString().toStdString();
    }
    // Besides catching a font written twice, the count shows that the loop found a font to check;
    // with none, the name check would never have run.
    EXPECT_EQ(1, type0);
    // The document keeps the whole program for later edits.
    EXPECT_EQ("DejaVu Serif", serif->fontName().toStdString());
    // Saving puts the subset prefix in the file only; the font object in memory must still carry
    // the plain name afterwards.
    EXPECT_FALSE(serif->baseFont().contains(QLatin1Char('+'))) << serif->baseFont().toStdString();
}
