/*
 * Renders small documents and reads single pixels back to check page images, pixmaps, pauses and
 * drawing through a device. A renderer either makes a page image itself at a scale, or draws
 * through a device that the test creates over a pixmap or a painter, placed by a matrix. The
 * target is made white first, so a white pixel means that nothing was drawn there. A pause links a
 * renderer to its delegates: a poll asks them, one of them may pause, and continuing the pause
 * completes the drawing in the same pixmap. Pixel positions count from the top left.
 */
#include "RenderFixtures.h"

#include "render/GXPDFContentRender.h"
#include "resources/GXPDFDocResources.h"
#include "document/GXPDFDocument.h"
#include "core/GXPDFFactory.h"
#include "resources/GXPDFForm.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "render/GXPDFPixmap.h"
#include "render/GXPDFRenderDevice.h"
#include "render/GXPDFRenderPause.h"
#include "render/GXPDFRenderPauseImp.h"

#include <gtest/gtest.h>

#include <QPainter>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace content_render_tests {

using namespace renderfix;

namespace {

// Returns null when there is no shared factory.
std::shared_ptr<GXPDFContentRender> newRender()
{
    const auto factory = GXPDFFactory::shareFactory();
    return factory ? factory->createRender() : nullptr;
}

// The result is fully opaque, so a comparison with QImage::pixel also fails on a pixel that is the
// right colour but partly transparent.
QRgb rgb(Qt::GlobalColor c) { return QColor(c).rgb(); }

} // namespace

TEST(ContentRender, PageImagesAtAScaleShowTheCropBoxInPlace)
{
    auto doc = openBytes(colourPdf(0));
    ASSERT_TRUE(doc);
    auto page = doc->pageAtIndex(0);
    auto render = newRender();
    ASSERT_TRUE(render);
    const struct {
        double scale;
        double factor; // scale 0 means 1
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {0.5, 0.5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.scale);
        const QImage image = render->renderPageScale(page, c.scale);
        // The size is that of the crop box, 540 by 720, not of the larger media box; at scale 0.5
        // it is 270 by 360.
        ASSERT_EQ(QSize(qRound(540 * c.factor), qRound(720 * c.factor)), image.size());
        const double f = c.factor;
        // The sample points are fixed at scale 1 and multiplied by the factor: (15, 705) becomes
        // (30, 1410) at 2 and, cut to whole pixels, (7, 352) at 0.5.
        EXPECT_EQ(rgb(Qt::red), image.pixel(int(15 * f), int(705 * f)));
        EXPECT_EQ(rgb(Qt::blue), image.pixel(int(525 * f), int(15 * f)));
        EXPECT_EQ(rgb(Qt::green), image.pixel(int(274 * f), int(346 * f))) << "previews show annotations";
        EXPECT_EQ(rgb(Qt::white), image.pixel(int(270 * f), int(500 * f)));
        // One renderer serves all the cases, so its size has to follow the latest image.
        EXPECT_EQ(QSizeF(image.size()), render->size());
    }
    // Page content only leaves the annotation out.
    const QImage contentOnly = render->renderPageScaleContentKind(page, 1, nsVellum::IPDFRender::ContentPage);
    EXPECT_EQ(rgb(Qt::white), contentOnly.pixel(274, 346));
    EXPECT_TRUE(render->renderPageScale(nullptr, 1).isNull());
}

TEST(ContentRender, MediaBoxRenderOfARotatedPageKeepsTheCropBox)
{
    auto doc = openBytes(colourPdf(90));
    ASSERT_TRUE(doc);
    auto page = doc->pageAtIndex(0);
    const QRectF cropBefore = page->cropBox();
    auto render = newRender();
    const QImage image = render->renderOrigionPageScale(page, 0.5);
    // The media box of 612 by 792 is turned on its side by the rotation and then halved: 792 / 2 =
    // 396 and 612 / 2 = 306.
    ASSERT_EQ(QSize(396, 306), image.size());
    // Turned clockwise: the media box's lower-left corner shows top-left.
    EXPECT_EQ(rgb(Qt::red), image.pixel(7, 7));
    EXPECT_EQ(1, render->usageKind());
    EXPECT_EQ(cropBefore, page->cropBox());
    // The engine's page object is asked as well as the model's page, since the two boxes could
    // come apart if the render changed only one and left it so.
    const auto engineCrop = page->pdfPageObject()->GetCropBox();
    EXPECT_FLOAT_EQ(36, engineCrop.left);
    EXPECT_FLOAT_EQ(576, engineCrop.right);
    EXPECT_FLOAT_EQ(756, engineCrop.top);
}

TEST(ContentRender, PixmapsOverOurMemory)
{
    auto render = newRender();
    auto pixmap = render->createPixmapSize(32, QSizeF(10.7, 3.2));
    ASSERT_TRUE(pixmap);
    // Fractions are cut off, not rounded: 10.7 by 3.2 gives 10 by 3.
    EXPECT_EQ(QSize(10, 3), pixmap->size());
    // Ten pixels of four bytes need 40, yet a row takes 42, so code that walks the rows must step
    // by bytesPerRow and not by width times four.
    EXPECT_EQ(42, pixmap->bytesPerRow());
    EXPECT_EQ(136, pixmap->buffer().size());
    EXPECT_EQ(32, pixmap->format());
    // The same address means that the engine draws straight into our buffer, without a copy.
    // constData matters here, as data() on a shared QByteArray would detach it and give another
    // address.
    EXPECT_EQ(reinterpret_cast<const uint8_t *>(pixmap->buffer().constData()), pixmap->pixmapObject()->GetSamples());
    ASSERT_TRUE(pixmap->clear());
    // The samples are just the rows, 3 * 42 = 126 bytes; the buffer holds 10 more.
    EXPECT_EQ(126, pixmap->samples().size());
    const QImage image = pixmap->image();
    ASSERT_EQ(QSize(10, 3), image.size());
    // The last pixel of the last row is wrong if the image is read with a row length other than
    // 42.
    EXPECT_EQ(qRgb(255, 255, 255), image.pixel(9, 2));

    EXPECT_FALSE(render->createPixmapSize(16, QSizeF(4, 4))) << "unknown format";
    // A width of 0.5 is cut to 0, and a pixmap without pixels is refused.
    EXPECT_FALSE(render->createPixmapSize(32, QSizeF(0.5, 4)));

    // Our own pixmap: 32-bit, converts nothing, carries its pixels.
    auto own = GXPDFPixmap::pdfObject(QSizeF(3.9, 2.1));
    EXPECT_EQ(QSize(3, 2), own->size());
    // Three pixels of four bytes with no padding, unlike the rows of the engine's pixmap above.
    EXPECT_EQ(12, own->bytesPerRow());
    EXPECT_TRUE(own->clear());
    EXPECT_FALSE(render->createRenderDevice(own)) << "the engine draws only into its own pixmaps";
}

TEST(ContentRender, PixelWordsAreBlueGreenRedIgnored)
{
    auto render = newRender();
    auto pixmap = render->createPixmapSize(32, QSizeF(2, 1));
    ASSERT_TRUE(pixmap);
    uint8_t *s = pixmap->pixmapObject()->GetSamples();
    const uint8_t words[8] = {0, 0, 255, 0, 255, 0, 0, 17}; // red, then blue
    std::memcpy(s, words, 8);
    const QImage image = pixmap->formatRgb32Image();
    // qRgb is opaque, so the fourth byte, 0 in one word and 17 in the other, must not end up as
    // alpha.
    EXPECT_EQ(qRgb(255, 0, 0), image.pixel(0, 0));
    EXPECT_EQ(qRgb(0, 0, 255), image.pixel(1, 0));
}

namespace {

// Counts the polls that reach it and pauses on a chosen one. The count goes up before the
// comparison, so 1 means the first poll, and the default of 0 never matches.
class PausingDelegate : public GXPDFRenderPauseDelegate {
public:
    void needToPauseRender(GXPDFRenderPause *pause) override
    {
        ++calls;
        if (pauseOnCall == calls)
            pause->pause();
    }
    int calls = 0;
    int pauseOnCall = 0;
};

} // namespace

TEST(ContentRender, OnlyThePolledPausesDelegatesHearOfThePoll)
{
    auto first = GXPDFRenderPause::pdfObject();
    auto second = GXPDFRenderPause::pdfObject();
    PausingDelegate a, b;
    first->addDelegate(&a);
    second->addDelegate(&b);
    // Only the first pause is polled, so the second one's delegate must stay at 0 calls.
    EXPECT_FALSE(first->pauseImp()->NeedToPauseNow());
    EXPECT_EQ(1, a.calls);
    EXPECT_EQ(0, b.calls);

    // A delegate that pauses during the poll makes this poll answer true;
    // while paused, polls answer at once without asking.
    a.pauseOnCall = 2;
    EXPECT_TRUE(first->pauseImp()->NeedToPauseNow());
    EXPECT_TRUE(first->pauseImp()->NeedToPauseNow());
    EXPECT_EQ(2, a.calls);
    // The delegates are locals handed over by raw pointer and are destroyed before the pauses, so
    // they are taken off first.
    first->removeDelegate(&a);
    second->removeDelegate(&b);
}

TEST(ContentRender, ADelegateThatPausesStopsTheRenderAndContinueCompletesIt)
{
    auto doc = openBytes(colourPdf(0));
    auto page = doc->pageAtIndex(0);
    auto render = newRender();
    auto pause = render->renderPause();
    ASSERT_EQ(render, pause->pdfRender());
    PausingDelegate stopper;
    // Stops at the first poll only. Polls made after the pause is continued count from 2 and no
    // longer match, so the render can run to its end.
    stopper.pauseOnCall = 1;
    pause->addDelegate(&stopper);

    auto pixmap = render->createPixmapSize(32, QSizeF(540, 720));
    ASSERT_TRUE(pixmap->clear());
    auto device = render->createRenderDevice(pixmap);
    const QTransform matrix = page->displayMatrixRotate(QRectF(0, 0, 540, 720), 0);
    // False does not mean failure here; the status tells a paused render from a failed one.
    EXPECT_FALSE(render->renderPageContentKindUsageKindRenderDeviceMatrixRenderPause(page, 5, 0, device, matrix, pause));
    EXPECT_EQ(nsVellum::IPDFRender::StatusPaused, pause->status());
    EXPECT_EQ(rgb(Qt::white), pixmap->image().pixel(15, 705)) << "stopped before drawing";

    // Takes no page, device or matrix: the paused render goes on with those it was started with,
    // and the same pixmap receives the drawing.
    EXPECT_TRUE(pause->continue_());
    EXPECT_EQ(nsVellum::IPDFRender::StatusFinished, render->status());
    const QImage image = pixmap->image();
    EXPECT_EQ(rgb(Qt::red), image.pixel(15, 705));
    EXPECT_EQ(rgb(Qt::green), image.pixel(274, 346));
    pause->removeDelegate(&stopper);
}

TEST(ContentRender, QuartzDeviceDrawsIntoAPainterAtTwiceTheSize)
{
    auto doc = openBytes(colourPdf(0));
    auto page = doc->pageAtIndex(0);
    auto render = newRender();
    // As a page view does: the show rectangle doubled, minus twice the
    // drawn part's origin (here the part from (250, 330)).
    QImage bitmap(540, 720, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::white);
    {
        // The inner block ends the painting before the bitmap is read; the device, made later,
        // goes before the painter it draws into.
        QPainter painter(&bitmap);
        auto device = render->createQuartzRenderDeviceContextKind(&painter, 1);
        ASSERT_TRUE(device);
        QTransform matrix = page->displayMatrixRotate(QRectF(0, 0, 1080, 1440), 0);
        // Multiplied from the right, the shift applies after the doubling and so is in bitmap
        // pixels: 2 * 250 = 500 and 2 * 330 = 660.
        matrix *= QTransform::fromTranslate(-500, -660);
        ASSERT_TRUE(render->renderPageContentKindUsageKindRenderDeviceMatrixRenderPause(page, 5, 0, device, matrix,
                                                                                          nullptr));
    }
    // The blue square (display 510..540, 0..30) is outside the part; the
    // annotation (display 264..284, 336..356) is at 2 * (x - 250, y - 330).
    EXPECT_EQ(rgb(Qt::green), bitmap.pixel(40, 30));
    // The annotation covers 28..68 by 12..52 in the bitmap (2 * 264 - 500 = 28, 2 * 336 - 660 =
    // 12), so x = 24 lies just left of it and (30, 14) just inside its corner.
    EXPECT_EQ(rgb(Qt::white), bitmap.pixel(24, 30));
    EXPECT_EQ(rgb(Qt::green), bitmap.pixel(30, 14));
    EXPECT_EQ(rgb(Qt::white), bitmap.pixel(100, 100));
    EXPECT_FALSE(render->createQuartzRenderDeviceContextKind(nullptr, 2));
}

TEST(ContentRender, FormsOfTheDocumentResourcesRenderThroughTheEngine)
{
    auto doc = openBytes(colourPdf(0));
    ASSERT_TRUE(doc);
    auto form = doc->resourceManager()->addForm(QRectF(0, 0, 20, 10));
    ASSERT_TRUE(form);
    auto render = newRender();
    auto pixmap = render->createPixmapSize(32, QSizeF(20, 10));
    auto device = render->createRenderDevice(pixmap);
    ASSERT_TRUE(pixmap && device);
    ASSERT_TRUE(pixmap->clear());
    // A new form has no content: the render succeeds and leaves the pixels.
    EXPECT_TRUE(render->renderFormUsageKindRenderDeviceMatrixRenderPause(form, 0, device, QTransform(1, 0, 0, -1, 0, 10),
                                                                         render->renderPause()));
    EXPECT_EQ(nsVellum::IPDFRender::StatusFinished, render->status());
    EXPECT_EQ(qRgb(255, 255, 255), pixmap->image().pixel(10, 5));

    EXPECT_FALSE(render->renderFormUsageKindRenderDeviceMatrixRenderPause(nullptr, 0, device, QTransform(), nullptr));
    ASSERT_TRUE(doc->close());
    // The form pointer is still held after the close, but with its document closed the render must
    // fail and say so in the status.
    EXPECT_FALSE(render->renderFormUsageKindRenderDeviceMatrixRenderPause(form, 0, device, QTransform(), nullptr));
    EXPECT_EQ(nsVellum::IPDFRender::StatusFailed, render->status());
}

} // namespace content_render_tests
