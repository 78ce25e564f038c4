// Stamp pictures: turned with the page, fitted, split into colour and alpha.

#include "annotation/GXPDFAnnotStampPicture.h"

#include <gtest/gtest.h>

namespace {

// Left half red, right half blue, the top-right pixel transparent.
QImage sample()
{
    QImage image(4, 2, QImage::Format_ARGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            image.setPixelColor(x, y, x < 2 ? QColor(255, 0, 0) : QColor(0, 0, 255));
    image.setPixelColor(3, 0, QColor(0, 0, 0, 0));
    return image;
}

} // namespace

TEST(AnnotStampPicture, TurnsPositiveAnglesCounterClockwise)
{
    // The sample's red outer corner is pixel (0, 0). A quarter turn swaps the sides, 4 x 2 to 2 x
    // 4, and counter-clockwise it brings that corner down to the bottom left, (0, 3). Turned
    // clockwise it would land at (1, 0), which is the row for 270.
    const struct {
        double degrees;
        QSize size;
        QPoint red; // where the red half's outer corner lands
    } rows[] = {
        {0, {4, 2}, {0, 0}},
        {90, {2, 4}, {0, 3}},
        {180, {4, 2}, {3, 1}},
        {270, {2, 4}, {1, 0}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.degrees);
        const QImage turned = GXPDFAnnotStampPicture::rotateImage(sample(), r.degrees);
        ASSERT_EQ(turned.size(), r.size);
        const QColor c = turned.pixelColor(r.red);
        EXPECT_GT(c.red(), 200);
        EXPECT_LT(c.blue(), 50);
    }
    EXPECT_EQ(GXPDFAnnotStampPicture::transformImage(sample(), nullptr), sample());
}

TEST(AnnotStampPicture, PlanesKeepColoursUnpremultipliedAndAlphaApart)
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, QColor(200, 100, 50, 128));
    image.setPixelColor(1, 0, QColor(0, 0, 0, 0));
    const auto planes = GXPDFAnnotStampPicture::planesOfSize(image, QSizeF(2, 1));
    ASSERT_EQ(planes.size, QSize(2, 1));
    // Colour takes three bytes a pixel and alpha one, with no padding: two pixels give 6 and 2.
    ASSERT_EQ(planes.color.size(), 6);
    ASSERT_EQ(planes.alpha.size(), 2);
    // Premultiplied by the alpha of 128, red would read about 100 instead of 200. The tolerance of
    // 2 leaves room for rounding.
    EXPECT_NEAR(uchar(planes.color[0]), 200, 2);
    EXPECT_NEAR(uchar(planes.color[1]), 100, 2);
    EXPECT_NEAR(uchar(planes.color[2]), 50, 2);
    EXPECT_EQ(uchar(planes.alpha[0]), 128);
    EXPECT_EQ(uchar(planes.alpha[1]), 0);

    // Fitted to the size drawn at: 8 x 6 pixels from the 4 x 2 sample.
    const auto fitted = GXPDFAnnotStampPicture::planesOfSize(sample(), QSizeF(8.2, 5.8));
    // Each side is rounded to the nearest pixel: 8.2 goes down to 8, 5.8 up to 6.
    EXPECT_EQ(fitted.size, QSize(8, 6));
    EXPECT_EQ(fitted.color.size(), 8 * 6 * 3);
    EXPECT_EQ(uchar(fitted.alpha[7]), 0) << "the transparent corner stays transparent";
    // Index 8 * 5 is the first pixel of the bottom row, inside the opaque red half.
    EXPECT_EQ(uchar(fitted.alpha[8 * 5]), 255);

    EXPECT_TRUE(GXPDFAnnotStampPicture::planesOfSize(QImage(), QSizeF(5, 5)).isNull());
    EXPECT_TRUE(GXPDFAnnotStampPicture::planesOfSize(sample(), QSizeF(0, 5)).isNull());
}
