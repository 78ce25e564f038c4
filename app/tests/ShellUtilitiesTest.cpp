/*
 * Exercises stateless helpers: string conversion, typed access to a QVariantMap, named colours,
 * image saving and scaling, rectangle centres and Bezier paths. The dictionary test writes values
 * through SETCOLOR and reads them back through VALUEFORKEY, so the two must agree on the stored
 * form. The path test measures its results with the same centre helper that is checked alone on
 * plain numbers beforehand. No state passes between the tests, since each builds its own inputs.
 */
#include "Shell/Addtions.h"
#include "Shell/DVExtensions.h"
#include "Shell/MVCenterPointInRect.h"
#include "Shell/MVPDFExtensions.h"
#include "Shell/NSBezierPathMVExtensions.h"
#include "Shell/NSImageMVExtensions.h"
#include "Shell/SETCOLOR.h"
#include "Shell/VALUEFORKEY.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ShellUtilitiesTest, StringConversionsRoundTrip)
{
    // The inputs cover null, empty, ASCII, two- and three-byte UTF-8, and a code point that takes
    // two UTF-16 units. QString compares null and empty as equal, so the round trip does not tell
    // these two apart.
    const QString texts[] = {QString(), QStringLiteral(""), QStringLiteral("plain"),
                             QString::fromUtf8("\xc3\xa9t\xc3\xa9 \xe4\xb8\xad"), QString::fromUtf8("a\xf0\x9f\x98\x80z")};
    for (const QString &t : texts) {
        SCOPED_TRACE(t.toStdString());
        // Both destinations start filled, so a converter that appends, or leaves them alone for an
        // empty input, fails.
        std::string narrow = "junk";
        std::u32string wide = U"junk";
        MVPDFExtensions::getSTLString(t, narrow);
        MVPDFExtensions::getSTLWString(t, wide);
        EXPECT_EQ(narrow, t.toStdString());
        EXPECT_EQ(MVPDFExtensions::stringWithSTLString(narrow), t);
        EXPECT_EQ(MVPDFExtensions::wstringToNSString(wide), t);
        EXPECT_EQ(MVPDFExtensions::stringWithSTLWString(wide), t);
    }
    // One wide element per code point: the emoji is one element.
    std::u32string wide;
    MVPDFExtensions::NSStringToSTLWStringDestWString(QString::fromUtf8("a\xf0\x9f\x98\x80z"), wide);
    EXPECT_EQ(wide, std::u32string(U"a\U0001F600z"));
    std::string narrow;
    MVPDFExtensions::NSStringToSTLStringDestString(QStringLiteral(""), narrow);
    EXPECT_TRUE(narrow.empty());
}

TEST(ShellUtilitiesTest, StoredDictionariesAndNamedColours)
{
    QVariantMap dict;
    // A missing key gives a neutral value: 0, false, 0.0, an invalid colour or an invalid
    // QVariant.
    EXPECT_EQ(VALUEFORKEY::integerForKey(dict, QStringLiteral("n")), 0);
    EXPECT_FALSE(VALUEFORKEY::boolForKey(dict, QStringLiteral("b")));
    EXPECT_EQ(VALUEFORKEY::cgfloatForKey(dict, QStringLiteral("f")), 0.0);
    EXPECT_FALSE(VALUEFORKEY::colorForKey(dict, QStringLiteral("c")).isValid());
    EXPECT_FALSE(VALUEFORKEY::stringForKey(dict, QStringLiteral("s")).isValid());

    // QColor holds 16 bits per channel and compares them exactly. Red 0.1 is about 6554 of 65535,
    // while the nearest 8-bit steps are 6425 and 6682, so an archive rounded to 8 bits would fail
    // the comparison below.
    const QColor colour = QColor::fromRgbF(0.1f, 0.7f, 0.33f, 0.4f);
    SETCOLOR::setColorForKey(dict, colour, QStringLiteral("c"));
    SETCOLOR::setIntegerForKey(dict, -7, QStringLiteral("n"));
    SETCOLOR::setBoolForKey(dict, true, QStringLiteral("b"));
    SETCOLOR::setCGFloatForKey(dict, 2.25, QStringLiteral("f"));
    // An integer goes in under the key read by the string getter, to show that no conversion to
    // text takes place.
    dict.insert(QStringLiteral("s"), 12);
    EXPECT_EQ(dict.value(QStringLiteral("c")).typeId(), QMetaType::QByteArray); // stored as the archive
    EXPECT_EQ(VALUEFORKEY::colorForKey(dict, QStringLiteral("c")), colour);
    EXPECT_EQ(VALUEFORKEY::integerForKey(dict, QStringLiteral("n")), -7);
    EXPECT_TRUE(VALUEFORKEY::boolForKey(dict, QStringLiteral("b")));
    EXPECT_EQ(VALUEFORKEY::cgfloatForKey(dict, QStringLiteral("f")), 2.25);
    EXPECT_EQ(VALUEFORKEY::stringForKey(dict, QStringLiteral("s")), QVariant(12)); // returned unchanged
    // Bytes that are no archive must give an invalid colour, the same answer as a missing key.
    dict.insert(QStringLiteral("c"), QByteArray("garbage"));
    EXPECT_FALSE(VALUEFORKEY::colorForKey(dict, QStringLiteral("c")).isValid());

    const QColor red = DVExtensions::rgbColorWithRedGreenBlueAlpha(255, 0, 0, 0.5);
    EXPECT_EQ(red.red(), 255);
    EXPECT_EQ(red.green(), 0);
    // Half of 255 is 127.5, and the expected alpha is the rounded-up 128.
    EXPECT_EQ(red.alpha(), 128);
    const struct {
        const char *name;
        QColor colour;
        QRgb rgb;
    } named[] = {{"grayColor104", DVExtensions::grayColor104(), qRgb(104, 104, 104)},
                 {"ocrLangOnColor", DVExtensions::ocrLangOnColor(), qRgb(27, 179, 255)},
                 {"preferencesCheckBoxOffColor", DVExtensions::preferencesCheckBoxOffColor(), qRgb(170, 170, 170)},
                 {"preferencesBackgroundColor", DVExtensions::preferencesBackgroundColor(), qRgb(241, 241, 241)},
                 {"redColorOnDVProduct", DVExtensions::redColorOnDVProduct(), qRgb(249, 105, 107)},
                 {"blueColorOnDVProduct", DVExtensions::blueColorOnDVProduct(), qRgb(102, 182, 243)},
                 {"purpleColorOnDVProduct", DVExtensions::purpleColorOnDVProduct(), qRgb(126, 155, 212)}};
    // qRgb sets alpha to 255, so comparing rgba() also requires the named colours to be opaque.
    for (const auto &n : named) {
        SCOPED_TRACE(n.name);
        EXPECT_EQ(n.colour.rgba(), n.rgb);
    }
    // 10 + 30/2 = 25 and 20 + 40/2 = 40.
    EXPECT_EQ(MVCenterPointInRect(QRectF(10, 20, 30, 40)), QPointF(25, 40));
}

TEST(ShellUtilitiesTest, SaveToFileAnswersWhetherTheFileWasWritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage image(8, 6, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30, 255));
    const QString good = dir.filePath(QStringLiteral("stamp.png"));
    EXPECT_TRUE(Addtions::saveToFile(image, good));
    // PNG is lossless, so the reloaded pixel must match exactly.
    EXPECT_EQ(QImage(good).pixel(3, 3), image.pixel(3, 3));

    // A folder that does not exist, a path that is a folder, a null image:
    // each answers false and leaves nothing half-written.
    EXPECT_FALSE(Addtions::saveToFile(image, dir.filePath(QStringLiteral("missing/stamp.png"))));
    // The folder has to exist first, so that the next save targets a directory and not a free file
    // name.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    EXPECT_FALSE(Addtions::saveToFile(image, dir.filePath(QStringLiteral("folder"))));
    EXPECT_FALSE(Addtions::saveToFile(QImage(), dir.filePath(QStringLiteral("null.png"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("null.png"))));
}

TEST(ShellUtilitiesTest, PathsTurnOverAndTextReadsUpright)
{
    cocoa::BezierPath path;
    path.moveTo({0, 0});
    path.lineTo({10, 0});
    path.lineTo({0, 20});
    path.setLineWidth(1);
    // The expected result is y' = 21 - y with x unchanged: 0 becomes 21 and 20 becomes 1. That is
    // the rectangle's height of 20 plus 1, the same figure as the line width.
    NSBezierPathMVExtensions::invertBezierPathInRect(path, QRectF(0, 0, 10, 20));
    EXPECT_EQ(path.elementAt(0).points[0], QPointF(0, 21));
    EXPECT_EQ(path.elementAt(2).points[0], QPointF(0, 1));

    // Centred on another rectangle: the bounds centre lands on its centre.
    cocoa::BezierPath moved;
    moved.moveTo({0, 0});
    moved.lineTo({10, 20});
    // Zero keeps the line width out of the expected centre, (100 + 10/2, 50 + 20/2).
    moved.setLineWidth(0);
    NSBezierPathMVExtensions::invertBezierPathInRect(moved, QRectF(100, 50, 10, 20));
    EXPECT_EQ(MVCenterPointInRect(moved.bounds()), QPointF(105, 60));

    // "T" drawn from its path in widget space: the bar is at the top.
    QFont font(QStringLiteral("DejaVu Sans"));
    // A pixel size keeps the glyphs independent of the screen's DPI.
    font.setPixelSize(40);
    const QRectF rect(0, 0, 60, 60);
    const cocoa::BezierPath text = NSBezierPathMVExtensions::bezierPathWithStringFontInRect(QStringLiteral("T"), font,
                                                                                        rect);
    ASSERT_FALSE(text.isEmpty());
    const QRectF b = text.bounds();
    EXPECT_NEAR(MVCenterPointInRect(b).x(), 30, 0.5);
    QImage canvas(60, 60, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    {
        // The block ends the painter before the canvas is read.
        QPainter p(&canvas);
        p.fillPath(text.toQPainterPath(), Qt::black);
    }
    // Two pixels in from the outline's edges, so both rows cross the letter itself.
    const int topRow = int(b.top()) + 2, bottomRow = int(b.bottom()) - 2;
    int topInk = 0, bottomInk = 0;
    for (int x = 0; x < 60; ++x) {
        // The comparison adds 1 for a dark pixel and 0 otherwise, which measures the ink's width
        // in that row.
        topInk += qGray(canvas.pixel(x, topRow)) < 128;
        bottomInk += qGray(canvas.pixel(x, bottomRow)) < 128;
    }
    // An upside-down T would have its narrow stem in the top row, and the counts would swap.
    EXPECT_GT(topInk, 2 * bottomInk) << "the T's bar must be at the top";

    // Text with and without descenders is centred alike, inside its rectangle.
    for (const QString &word : {QStringLiteral("Tom"), QStringLiteral("Approved"), QStringLiteral("gyp")}) {
        SCOPED_TRACE(word.toStdString());
        const QRectF box(10, 10, 200, 60);
        const QRectF w = NSBezierPathMVExtensions::bezierPathWithStringFontInRect(word, font, box).bounds();
        // The outline's own bounds are centred, not the font's line box, which would shift "gyp"
        // against "Tom".
        EXPECT_NEAR(MVCenterPointInRect(w).y(), MVCenterPointInRect(box).y(), 1.5);
        EXPECT_TRUE(box.contains(w));
    }
}

TEST(ShellUtilitiesTest, ImageWithScale)
{
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const QImage half = NSImageMVExtensions::imageWithScale(image, 0.5);
    EXPECT_EQ(half.size(), QSize(20, 15));
    // The source is one flat colour, so smoothing during scaling cannot alter the sample.
    EXPECT_EQ(half.pixelColor(10, 7), QColor(Qt::red));
    // A scale of 0 leaves no pixels, and the answer is a null image.
    EXPECT_TRUE(NSImageMVExtensions::imageWithScale(image, 0).isNull());
}
