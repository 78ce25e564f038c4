// Drawing into forms and pages, images with their masks, shadings and the
// byte form of resources.

#include "values/color/GXPDFColor.h"
#include "content/GXPDFContentClip.h"
#include "content/GXPDFContentImage.h"
#include "content/GXPDFContentPath.h"
#include "content/GXPDFContentText.h"
#include "content/GXPDFGraphicsState.h"
#include "content/GXPDFPath.h"
#include "content/GXPDFTextState.h"
#include "content/GXPDFContentObjectList.h"
#include "render/GXPDFContentRender.h"
#include "content/GXPDFContentShade.h"
#include "resources/GXPDFDocResources.h"
#include "document/GXPDFDocument.h"
#include "core/GXPDFFactory.h"
#include "font/GXPDFFont.h"
#include "resources/GXPDFFontManager.h"
#include "resources/GXPDFForm.h"
#include "content/GXPDFGraphics.h"
#include "resources/GXPDFImage.h"
#include "page/GXPDFPage.h"
#include "render/GXPDFPixmap.h"
#include "render/GXPDFRenderDevice.h"
#include "resources/GXPDFShade.h"
#include "values/strings/GXPDFStream.h"
#include "../ModelDocFixtures.h"
#include "testsupport/TestSupport.h"

#include <vellum/Ref.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace graphics_image_form_tests {

using namespace modeldoc;
using nsVellum::Ref;

namespace {

// Success is the answer 1 from openPassword; anything else gives a null pointer, which the tests
// assert on before they use the document.
std::shared_ptr<GXPDFDocument> openBytes(const QTemporaryDir &dir, const QByteArray &pdf, const QString &name)
{
    const QString path = dir.filePath(name);
    writeFile(path, pdf);
    auto doc = GXPDFDocument::newDocument();
    if (doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != 1)
        return nullptr;
    return doc;
}

// Text and content stay at their defaults, so what a test finds on such a page is what it drew
// there.
PageSetup sized(double width, double height)
{
    PageSetup setup;
    setup.mediaBox = QRectF(0, 0, width, height);
    return setup;
}

// A PDF of the objects (numbered from 1; object 1 the catalog) with a correct cross-reference table.
QByteArray objectsPdf(const QList<QByteArray> &objects)
{
    QByteArray out = "%PDF-1.7\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is appended, because a cross-reference entry
        // points at the first byte of "1 0 obj". The header is 9 bytes long, so object 1 starts at
        // 9.
        offsets << out.size();
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    // Object 0 is the head of the free list and needs an entry too, hence one more than the number
    // of objects both here and in /Size.
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // Each entry must be exactly 20 bytes, since readers seek to it by number. Offset 9 is written
    // as 0000000009, then the generation, the letter n, a space and the newline.
    for (qsizetype off : offsets)
        out += QByteArray::number(off).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<</Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R>>\nstartxref\n"
        + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

QByteArray stream(const QByteArray &dict, const QByteArray &data)
{
    // /Length counts the data alone; the line break before endstream is not part of it.
    return "<<" + dict + " /Length " + QByteArray::number(data.size()) + ">>\nstream\n" + data + "\nendstream";
}

// A page placing a 2x1 image (red, blue) with a soft mask (0, 255) and a
// stencil mask that hides the blue pixel, and a shading with a background.
QByteArray maskedPdf(const QByteArray &shadingSpace, const QByteArray &background)
{
    // The place in this list is the object number: image 5, soft mask 6, stencil 7, shading 8. A
    // new entry in the middle would shift every reference after it. The samples carry explicit
    // lengths because they contain zero bytes, at which a plain C string would end. The image
    // fills the lower left 50 by 50 and the shading is clipped to the top 40, so they do not
    // touch.
    return objectsPdf({
        "<</Type /Catalog /Pages 2 0 R>>",
        "<</Type /Pages /Kids [3 0 R] /Count 1>>",
        "<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R"
        " /Resources <</XObject <</Im1 5 0 R>> /Shading <</Sh1 8 0 R>>>>>>",
        stream("", "q 50 0 0 50 0 0 cm /Im1 Do Q q 0 60 100 40 re W n /Sh1 sh Q"),
        stream("/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB /BitsPerComponent 8"
               " /SMask 6 0 R /Mask 7 0 R",
               QByteArray("\xff\x00\x00\x00\x00\xff", 6)),
        stream("/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceGray /BitsPerComponent 8",
               QByteArray("\x00\xff", 2)),
        // Stencil: sample 1 (the second pixel) is masked out.
        stream("/Type /XObject /Subtype /Image /Width 2 /Height 1 /ImageMask true /BitsPerComponent 1",
               QByteArray("\x40", 1)),
        "<</ShadingType 2 /ColorSpace " + shadingSpace + " /Coords [0 0 100 0] /Background " + background
            + " /Function <</FunctionType 2 /Domain [0 1] /C0 [0 0 0] /C1 [1 1 1] /N 1>>>>",
    });
}

// A pixmap of ours in any engine pixel format.
class FormatPixmap final : public nsVellum::CPdfUnknown<nsVellum::IPDFPixmap> {
public:
    // The format is taken as a plain integer, so a test can also pass one that the engine does not
    // know, such as 77.
    FormatPixmap(int32_t format, int32_t width, int32_t height, QByteArray samples, int32_t stride)
        : m_format(format), m_width(width), m_height(height), m_samples(std::move(samples)), m_stride(stride)
    {
    }
    bool Clear(int32_t) override { return false; }
    // Refusing to convert forces the code under test to read the samples in the format they came
    // in.
    bool Convert(FormatKindEnum) override { return false; }
    FormatKindEnum GetFormat() override { return FormatKindEnum(m_format); }
    int32_t GetWidth() override { return m_width; }
    int32_t GetHeight() override { return m_height; }
    int32_t GetBytesPerRow() override { return m_stride; }
    // The pointer reaches into m_samples and is good as long as this pixmap lives. data() first
    // detaches from an array shared with the caller, so a write through it cannot reach the test's
    // table.
    uint8_t *GetSamples() override { return reinterpret_cast<uint8_t *>(m_samples.data()); }
    IPDFPixmap *GetAlphaMask() override { return nullptr; }

private:
    int32_t m_format, m_width, m_height;
    QByteArray m_samples;
    int32_t m_stride;
};

std::shared_ptr<GXPDFPixmap> formatPixmap(int32_t format, int32_t width, const QByteArray &samples, int32_t stride)
{
    // The pixmap is one row high. The local reference ends on return, so the wrapper made from the
    // raw pointer has to hold one of its own.
    auto p = Ref<FormatPixmap>::adopt(new FormatPixmap(format, width, 1, samples, stride));
    return std::make_shared<GXPDFPixmap>(p.get());
}

QImage renderForm(const std::shared_ptr<GXPDFForm> &form, int size)
{
    auto render = GXPDFFactory::shareFactory()->createRender();
    auto pixmap = render->createPixmapSize(32, QSizeF(size, size));
    auto device = render->createRenderDevice(pixmap);
    // clear() also sets the background: the tests expect untouched pixels to be white.
    if (!pixmap || !device || !pixmap->clear())
        return {};
    // The matrix turns the form's y-up space into rows counted from the top. With size 40, form
    // height 0 lands on row 40 and height 40 on row 0.
    if (!render->renderFormUsageKindRenderDeviceMatrixRenderPause(form, 0, device, QTransform(1, 0, 0, -1, 0, size),
                                                                  nullptr))
        return {};
    // A deep copy, because the pixmap goes away when this function returns.
    return pixmap->image().copy();
}

} // namespace

TEST(Graphics, DrawnFormRendersThroughRenderForm)
{
    QTemporaryDir dir;
    auto doc = openBytes(dir, makePdf({sized(100, 100)}), "form.pdf");
    ASSERT_TRUE(doc);
    auto form = doc->resourceManager()->addForm(QRectF(0, 0, 40, 40));
    ASSERT_TRUE(form);
    auto first = form->graphics();
    auto second = form->graphics();
    ASSERT_TRUE(first && second);
    // Two wrappers, one writer: what one sets the other draws with.
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->clear());
    // The colour's alpha does not reach the engine: the red is solid.
    EXPECT_TRUE(first->setFillColor(QColor(255, 0, 0, 128)));
    EXPECT_TRUE(second->fillRectangle(QRectF(0, 0, 20, 40)));
    // No dash list at all is refused, while an empty one is accepted.
    EXPECT_FALSE(first->setLineDashPhase(std::nullopt, 0));
    EXPECT_TRUE(first->setLineDashPhase(QList<double>{}, 0));
    EXPECT_TRUE(first->setStrokeColor(QColor(Qt::blue)));
    // A width of 4 around x = 30 covers 28 to 32, and the red ends at 20. Pixel 24 therefore lies
    // between the two shapes and must stay white.
    EXPECT_TRUE(first->setLineWidth(4));
    cocoa::BezierPath line;
    line.moveTo({30, 0});
    line.lineTo({30, 40});
    EXPECT_TRUE(first->drawPathPoints(1, line));
    // The save and restore keep the zero matrix to this one rectangle. Under a normal matrix the
    // rectangle would paint all 40 by 40 red, which pixel 24 would show.
    EXPECT_TRUE(first->saveState());
    EXPECT_TRUE(first->modifyCTM(std::nullopt)); // all zeros: nothing after it shows
    EXPECT_TRUE(first->fillRectangle(QRectF(0, 0, 40, 40)));
    EXPECT_TRUE(first->restoreState());
    EXPECT_TRUE(first->markedContentBegin("Tx"));
    EXPECT_TRUE(first->markedContentEnd());
    EXPECT_FALSE(first->markedContentBeginWithPropertyProperty(QVariant(), QVariant()));
    // The drawing has to be generated into the form before rendering or listing it; the opacity
    // set further down likewise needs a second call.
    ASSERT_TRUE(form->generateContent());

    const QImage pic = renderForm(form, 40);
    ASSERT_FALSE(pic.isNull());
    EXPECT_EQ(pic.pixel(10, 20), qRgb(255, 0, 0));
    EXPECT_EQ(pic.pixel(30, 20), qRgb(0, 0, 255));
    EXPECT_EQ(pic.pixel(24, 20), qRgb(255, 255, 255));

    // The form's content list sees what was drawn.
    auto list = form->contentList();
    ASSERT_TRUE(list);
    // The three are the red rectangle, the line and the invisible rectangle; the marked content
    // pair adds no object of its own.
    EXPECT_EQ(list->count(), 3); // the rectangle drawn under the zero matrix is there too
    EXPECT_TRUE(form->parseContent());

    // Opacity is written with the drawn content.
    form->setOpacity(0.5);
    EXPECT_DOUBLE_EQ(form->opacity(), 0.5);
    ASSERT_TRUE(form->generateContent());
    // Half red over white keeps red at 255 and brings green and blue to about 128, half of the
    // white beneath.
    const QColor half = renderForm(form, 40).pixelColor(10, 20);
    EXPECT_EQ(half.red(), 255);
    EXPECT_NEAR(half.green(), 128, 3);
}

TEST(Graphics, PageDrawingWithAFontThatLacksCharactersEmbedsThem)
{
    QTemporaryDir dir;
    auto doc = openBytes(dir, makePdf({sized(300, 200)}), "cjk.pdf");
    ASSERT_TRUE(doc);
    auto page = doc->pageAtIndex(0);
    auto graphics = page->pdfGraphics();
    ASSERT_TRUE(graphics);
    // A page hands out the same graphics object each time, unlike a form, whose graphics() makes a
    // new wrapper per call.
    EXPECT_EQ(graphics, page->pdfGraphics());
    auto helvetica = doc->resourceManager()->fontManager()->addStandardFontEncoding(4, 2);
    ASSERT_TRUE(helvetica);
    // The string mixes letters the font has with two characters it lacks. Both kinds must come out
    // as readable text, so drawing them as mere shapes would not pass.
    ASSERT_TRUE(graphics->drawAnyStringSizePositionContentEmbedded(helvetica, 20, QPointF(20, 100),
                                                                   QString::fromUtf8("CJK \u4F60\u597D"), true));
    ASSERT_TRUE(graphics->drawStringSizePositionContent(helvetica, 20, QPointF(20, 50), "Plain"));
    ASSERT_TRUE(graphics->flush());
    const QString path = dir.filePath("cjk-out.pdf");
    ASSERT_TRUE(doc->saveToPathSecurityProgress(path, nullptr, nullptr));
    qwtest::keepOutput(path, "graphics-cjk.pdf");
    // simplified() folds line breaks and runs of spaces into one space, so the layout chosen by
    // the text extractor does not matter.
    const QString text = pageText(path, 1).simplified();
    EXPECT_TRUE(text.contains(QString::fromUtf8("CJK \u4F60\u597D"))) << text.toStdString();
    EXPECT_TRUE(text.contains("Plain")) << text.toStdString();
    QByteArray mutoolText;
    // A second reader checks the two Chinese characters, with "-o -" sending the text to standard
    // output for capture. Text that just one tool can map back would fail here.
    ASSERT_EQ(qwtest::runTool("mutool", {"draw", "-q", "-F", "txt", "-o", "-", path}, &mutoolText), 0);
    EXPECT_TRUE(QString::fromUtf8(mutoolText).contains(QString::fromUtf8("\u4F60\u597D")));
}

TEST(Graphics, InsertedTextIsWhatPdftotextExtracts)
{
    QTemporaryDir dir;
    auto doc = openBytes(dir, makePdf({sized(300, 200)}), "insert.pdf");
    ASSERT_TRUE(doc);
    auto page = doc->pageAtIndex(0);
    auto font = doc->resourceManager()->fontManager()->addStandardFontEncoding(4, 2);
    auto list = page->pdfContentObjectList();
    // The matrix carries both size and place: scale 14, origin at (30, 80). The page was empty, so
    // the extracted text must equal the string and not merely contain it.
    ASSERT_TRUE(list->insertTextMatrixStringFont(0, QTransform(14, 0, 0, 14, 30, 80), "Inserted words", font));
    const QString path = dir.filePath("insert-out.pdf");
    ASSERT_TRUE(doc->saveToPathSecurityProgress(path, nullptr, nullptr));
    qwtest::keepOutput(path, "graphics-insert-text.pdf");
    EXPECT_EQ(pageText(path, 1), "Inserted words");
}

TEST(Images, MasksComposeIntoTheImageAndTheSoftMaskWins)
{
    QTemporaryDir dir;
    auto doc = openBytes(dir, maskedPdf("/DeviceRGB", "[1 0 0]"), "masked.pdf");
    ASSERT_TRUE(doc);
    auto list = doc->pageAtIndex(0)->pdfContentObjectList();
    // The soft mask and the stencil are image streams as well, but they belong to the image and
    // must not be listed beside it.
    ASSERT_EQ(list->contentImages().size(), 1);
    auto image = list->contentImages()[0]->image();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->imageSize(), QSize(2, 1));
    EXPECT_EQ(image->colorSpace(), GXPDFColorSpace::DeviceRGB);
    // The stream gives the stored samples, three bytes for each of the two pixels, with neither
    // mask applied.
    EXPECT_EQ(image->imageStream(), QByteArray("\xff\x00\x00\x00\x00\xff", 6));

    // The stencil alone hides the blue pixel.
    const QImage stencilled = image->createImageWithMask(image->mask()->pixmap());
    // In a premultiplied format a fully hidden pixel loses its colour, so only alpha is compared
    // for the second pixel below.
    ASSERT_EQ(stencilled.format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(stencilled.pixelColor(0, 0), QColor(255, 0, 0, 255));
    EXPECT_EQ(stencilled.pixelColor(1, 0).alpha(), 0);

    // Both masks: the soft mask's result (red hidden, blue shown).
    const QImage picture = image->image();
    // The masks are opposites: the soft mask hides the first pixel and the stencil the second.
    // Applying both would hide everything, so a visible blue pixel shows that the stencil was left
    // out.
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.pixelColor(0, 0).alpha(), 0);
    EXPECT_EQ(picture.pixelColor(1, 0), QColor(0, 0, 255, 255));

    // A mask set later does not change the kept picture.
    image->setSoftMask(nullptr);
    // The composed picture is kept from the first call of image(), so a mask must be set before
    // that call to have an effect.
    EXPECT_EQ(image->image(), picture);
    EXPECT_FALSE(image->softMask());
}

TEST(Images, MaskPixelFormatsDecideTheBitsRead)
{
    struct Case {
        const char *name;
        int32_t format;
        QByteArray samples;
        int32_t stride;
        QList<int> grey; // empty: refused
    };
    // Single bits are read from the top: a0 is 1010 0000, so the first three pixels are 255, 0,
    // 255. In the 32-bit case the first byte of every four is the grey value, 10, 20 and 30 in
    // hex, and the 01 02 03 after it must be ignored.
    const Case cases[] = {
        {"1 bit", 257, QByteArray("\xa0", 1), 1, {255, 0, 255}},
        {"1 bit, 1025", 1025, QByteArray("\x40", 1), 1, {0, 255, 0}},
        {"8 bits", 8, QByteArray("\x00\x80\xff", 3), 3, {0, 128, 255}},
        {"8 bits in 32-bit pixels", 1568, QByteArray("\x10\x01\x02\x03\x20\x01\x02\x03\x30\x01\x02\x03", 12), 12,
         {16, 32, 48}},
        {"unknown format", 77, QByteArray("\x00\x80\xff", 3), 3, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage grey = GXPDFImage::createCGImageMaskWithPixmap(formatPixmap(c.format, 3, c.samples, c.stride));
        // An unknown format has to give a null image, not pixels guessed from eight-bit data.
        if (c.grey.isEmpty()) {
            EXPECT_TRUE(grey.isNull());
            continue;
        }
        ASSERT_EQ(grey.size(), QSize(3, 1));
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(qGray(grey.pixel(x, 0)), c.grey[x]) << x;
    }
    EXPECT_EQ(GXPDFImage::bitsPerComponentOfFormat(257), 1);
    // The answer is per component, so a format with 32-bit pixels still gives 8. A format it does
    // not know gives 0.
    EXPECT_EQ(GXPDFImage::bitsPerComponentOfFormat(1568), 8);
    EXPECT_EQ(GXPDFImage::bitsPerComponentOfFormat(16), 0);
}

TEST(Shades, BackgroundByColourSpace)
{
    struct Case {
        const char *name;
        QByteArray space;
        QByteArray background;
        QColor expected; // invalid: none
    };
    // Lab has three numbers just like RGB, so the refusal has to come from the colour space and
    // not from the length of the array.
    const Case cases[] = {
        {"rgb", "/DeviceRGB", "[1 0 0]", QColor(255, 0, 0)},
        {"grey", "/DeviceGray", "[0.5]", GXPDFColor::deviceGray(0.5f)},
        {"lab", "[/Lab <</WhitePoint [0.9505 1 1.089]>>]", "[50 0 0]", QColor()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        auto doc = openBytes(dir, maskedPdf(c.space, c.background), "shade.pdf");
        ASSERT_TRUE(doc);
        auto list = doc->pageAtIndex(0)->pdfContentObjectList();
        ASSERT_EQ(list->contentShades().size(), 1);
        auto shade = list->contentShades()[0]->shade();
        ASSERT_TRUE(shade);
        // The kind is the /ShadingType of the fixture. Its dictionary has no anti-alias entry,
        // which reads as false.
        EXPECT_EQ(shade->kind(), 2u);
        EXPECT_FALSE(shade->isAntiAlias());
        const QColor bg = shade->background();
        // Validity is compared first, because an invalid colour also has an rgb value and would
        // compare as black.
        EXPECT_EQ(bg.isValid(), c.expected.isValid());
        if (c.expected.isValid()) {
            EXPECT_EQ(bg.rgb(), c.expected.rgb());
            EXPECT_EQ(bg.alpha(), 255);
        }
    }
}

TEST(Serializable, FormsCopyFromTheirBytesAndRefuseBadOnes)
{
    QTemporaryDir dir;
    auto doc = openBytes(dir, makePdf({sized(100, 100)}), "serial.pdf");
    ASSERT_TRUE(doc);
    auto drawn = doc->resourceManager()->addForm(QRectF(0, 0, 30, 30));
    auto graphics = drawn->graphics();
    graphics->setFillColor(QColor(Qt::green));
    graphics->fillRectangle(QRectF(0, 0, 30, 30));
    // serialize() follows generateContent(), so the bytes hold the green rectangle and not just an
    // empty box.
    ASSERT_TRUE(drawn->generateContent());
    const QByteArray bytes = drawn->serialize();
    ASSERT_FALSE(bytes.isEmpty());

    auto copy = doc->resourceManager()->addForm(QRectF(0, 0, 5, 5));
    // Drawn but not generated: forgotten once the form becomes a copy.
    copy->graphics()->fillRectangle(QRectF(0, 0, 5, 5));
    // The unchanged 5 by 5 box after each refusal shows that deserialize touches the form only
    // once the bytes have proved good.
    for (const QByteArray &bad : {QByteArray("garbage"), bytes.left(8), QByteArray()}) {
        EXPECT_FALSE(copy->deserialize(bad));
        EXPECT_EQ(copy->box(), QRectF(0, 0, 5, 5));
    }
    ASSERT_TRUE(copy->deserialize(bytes));
    EXPECT_EQ(copy->box(), QRectF(0, 0, 30, 30));
    // Generating after the copy must not bring back the small rectangle drawn earlier, so the list
    // below holds one object and not two.
    EXPECT_TRUE(copy->generateContent());
    EXPECT_EQ(renderForm(copy, 30).pixel(15, 15), qRgb(0, 255, 0));
    EXPECT_EQ(copy->contentList()->count(), 1);
    // An image's bytes are not a form's.
    auto image = GXPDFImage::pdfObjectBy(QImage(4, 4, QImage::Format_RGB32), doc.get());
    ASSERT_TRUE(image);
    // These bytes are whole, so the refusal has to rest on what kind of object they describe, not
    // on damage.
    EXPECT_FALSE(copy->deserialize(image->serialize()));
}

TEST(ContentStates, TextStateFontAndClipOfObjects)
{
    QTemporaryDir dir;
    PageSetup setup = sized(300, 300);
    setup.text = "Stated";
    // The clip is 50 by 50 and the painted rectangle 10 by 10, so the bounds tell which path was
    // read. W, unlike W*, sets a clip with the nonzero rule.
    setup.content = "q 0 0 50 50 re W n 0 0 10 10 re f Q";
    auto doc = openBytes(dir, makePdf({setup}), "states.pdf");
    ASSERT_TRUE(doc);
    auto list = doc->pageAtIndex(0)->pdfContentObjectList();
    ASSERT_EQ(list->contentTexts().size(), 1);
    auto state = list->contentTexts()[0]->textState();
    ASSERT_TRUE(state);
    auto font = state->font();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->baseFont(), "Helvetica");
    EXPECT_GT(state->fontSize(), 0);
    EXPECT_EQ(state->renderingMode(), 0u);

    // The clipping rectangle is ended with n and paints nothing, so it counts as part of the clip
    // and not as a path object of the page.
    ASSERT_EQ(list->contentPaths().size(), 1);
    auto clip = list->contentPaths()[0]->graphicsState()->contentClip();
    ASSERT_TRUE(clip);
    ASSERT_EQ(clip->pathCount(), 1);
    EXPECT_FALSE(clip->isPathEvenOddRuleAtIndex(0));
    EXPECT_EQ(clip->pathAtIndex(0)->bound(QTransform()), QRectF(0, 0, 50, 50));
    // Asking past the last path gives a null pointer instead of failing.
    EXPECT_FALSE(clip->pathAtIndex(1));
    EXPECT_EQ(clip->textCount(), 0);
}

} // namespace graphics_image_form_tests
