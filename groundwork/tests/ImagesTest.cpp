/*
 * Checks the image helpers of MVUtils with tiny pictures whose pixels can be followed by hand:
 * transforming, cropping, inverting and making thumbnails. Most tests build an image in memory,
 * call one helper and compare size and single pixels. The thumbnail tests save pictures to a
 * temporary folder instead, since that helper starts from a file URL, and one of them redirects
 * the cache folder of the desktop for its duration.
 */
#include "utils/MVUtils.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "QtPrinters.h"

namespace {

// Pixels given row by row as colours; every pixel opaque.
QImage imageOf(const QList<QList<QRgb>> &rows)
{
    // The width comes from the first row, so there must be at least one row and no row may be
    // shorter than the first.
    QImage image(int(rows.first().size()), int(rows.size()), QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, rows[y][x]);
    return image;
}

// qRgb sets alpha to 255, and comparing whole pixel values therefore checks opacity as well as
// colour.
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);

} // namespace

TEST(ImageTransformTest, NoTransformAnswersTheSameImage)
{
    const QImage source = imageOf({{kRed, kBlue}});
    const QImage same = MVUtils::transformImageTransform(source, nullptr);
    // Equal cache keys mean that both images share the same data, so a null transform makes no
    // copy. For the identity transform only the pixels are compared.
    EXPECT_EQ(same.cacheKey(), source.cacheKey());
    const QTransform identity;
    EXPECT_EQ(MVUtils::transformImageTransform(source, &identity).pixel(1, 0), kBlue);
}

TEST(ImageTransformTest, RotateFlipScaleAndCrop)
{
    const QImage wide = imageOf({{kRed, kBlue}});
    // Positive degrees turn counter-clockwise: the right end goes up.
    const QImage turned = MVUtils::rotateImageRotate(wide, 90);
    // Two by one becomes one by two. Blue, at the right end, lands on top; turning by -90 puts red
    // there instead.
    ASSERT_EQ(turned.size(), QSize(1, 2));
    EXPECT_EQ(turned.pixel(0, 0), kBlue);
    EXPECT_EQ(turned.pixel(0, 1), kRed);
    EXPECT_EQ(MVUtils::rotateImageRotate(wide, -90).pixel(0, 0), kRed);

    const QImage tall = imageOf({{kRed}, {kBlue}});
    const QImage flipped = MVUtils::flipImage(tall);
    ASSERT_EQ(flipped.size(), QSize(1, 2));
    EXPECT_EQ(flipped.pixel(0, 0), kBlue);
    EXPECT_EQ(flipped.pixel(0, 1), kRed);

    QImage square(4, 4, QImage::Format_ARGB32);
    square.fill(kRed);
    EXPECT_EQ(MVUtils::scaleImageScale(square, 2).size(), QSize(8, 8));
    // The factors apply per axis: 4 times 2 is 8 across, 4 times 0.5 is 2 down.
    EXPECT_EQ(MVUtils::scaleImageXByYBy(square, 2, 0.5).size(), QSize(8, 2));

    // The crop starts at column 2, so the blue pixel at column 3 of the top row must turn up at
    // column 1. This also proves that y counts from the top.
    square.setPixel(3, 0, kBlue);
    const QImage corner = MVUtils::cropImageCropRect(square, QRectF(2, 0, 2, 2));
    ASSERT_EQ(corner.size(), QSize(2, 2));
    EXPECT_EQ(corner.pixel(1, 0), kBlue);
    // The rectangle is clipped to the image: from (3, 3) only one pixel of the 4 by 4 square is
    // left. A rectangle wholly outside gives a null image.
    EXPECT_EQ(MVUtils::cropImageCropRect(square, QRectF(3, 3, 10, 10)).size(), QSize(1, 1));
    EXPECT_TRUE(MVUtils::cropImageCropRect(square, QRectF(10, 10, 2, 2)).isNull());
}

TEST(ImageInvertTest, FilterKeepsAlphaDrawingIsOpaque)
{
    QImage source(2, 1, QImage::Format_ARGB32);
    source.setPixel(0, 0, kRed);
    source.setPixel(1, 0, qRgba(0, 0, 0, 0));

    const QImage filtered = MVUtils::invertFormImageUseCIImage(source);
    // Each channel becomes 255 minus its value, so red (255, 0, 0) turns into (0, 255, 255).
    EXPECT_EQ(filtered.pixel(0, 0), qRgb(0, 255, 255));
    EXPECT_EQ(qAlpha(filtered.pixel(1, 0)), 0);

    const QImage drawn = MVUtils::invertFormImage(source);
    ASSERT_EQ(drawn.size(), QSize(2, 1));
    EXPECT_EQ(drawn.pixel(0, 0), qRgb(0, 255, 255));
    EXPECT_EQ(drawn.pixel(1, 0), qRgb(255, 255, 255)); // transparent over white stays white
    EXPECT_TRUE(MVUtils::invertFormImage(QImage()).isNull());
}

TEST(ThumbnailTest, PictureFilesGiveExactSizeOthersNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(kRed);
    const QString png = dir.filePath(QStringLiteral("wide.png"));
    ASSERT_TRUE(picture.save(png));

    // Fitting 40 by 20 into 10 by 10 scales by 0.25 to 10 by 5. Centred, that leaves about 2.5
    // rows free above and below, so row 0 is transparent and row 5 shows the picture.
    const QImage thumb = MVUtils::allocThumbnailByURLWithSize(QUrl::fromLocalFile(png), QSizeF(10, 10));
    ASSERT_EQ(thumb.size(), QSize(10, 10));
    EXPECT_EQ(qAlpha(thumb.pixel(5, 0)), 0);     // letterboxed: aspect kept
    EXPECT_EQ(thumb.pixel(5, 5), kRed);

    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    // Closing flushes the text to disk before the helper opens the file.
    f.close();
    EXPECT_TRUE(MVUtils::allocThumbnailByURLWithSize(QUrl::fromLocalFile(text), QSizeF(10, 10)).isNull());
    EXPECT_TRUE(MVUtils::allocThumbnailByURLWithSize(QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone.png"))),
                                                     QSizeF(10, 10))
                    .isNull());
}

TEST(ThumbnailTest, CurrentDesktopThumbnailIsPreferred)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // qgetenv gives a null array for an unset variable, which the end of the test uses to choose
    // between unsetting and restoring.
    const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(dir.filePath(QStringLiteral("cache"))));

    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(kRed);
    const QString png = dir.filePath(QStringLiteral("pic.png"));
    ASSERT_TRUE(picture.save(png));

    // Desktop thumbnails are named after the MD5 of the encoded file URI in hex, so the URI must
    // be built exactly this way or the cached file is not found.
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(png).absoluteFilePath()).toEncoded();
    const QString cached = dir.filePath(QStringLiteral("cache/thumbnails/normal/"))
                           + QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex())
                           + QStringLiteral(".png");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(cached).absolutePath()));
    auto writeCached = [&](qint64 mtime) {
        QImage thumb(4, 4, QImage::Format_RGB32);
        thumb.fill(kBlue);
        thumb.setText(QStringLiteral("Thumb::MTime"), QString::number(mtime));
        ASSERT_TRUE(thumb.save(cached));
    };
    const qint64 mtime = QFileInfo(png).lastModified().toSecsSinceEpoch();

    // The cached image is blue and the picture red, so one pixel tells which was used. The cached
    // one counts only while its stored time matches that of the file in whole seconds.
    writeCached(mtime);
    EXPECT_EQ(MVUtils::allocThumbnailByURLWithSize(QUrl::fromLocalFile(png), QSizeF(6, 6)).pixel(3, 3), kBlue);
    writeCached(mtime - 100); // made for an older version of the file
    EXPECT_EQ(MVUtils::allocThumbnailByURLWithSize(QUrl::fromLocalFile(png), QSizeF(6, 6)).pixel(3, 3), kRed);

    if (oldCache.isNull())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", oldCache);
}
