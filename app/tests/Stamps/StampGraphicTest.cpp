// Stamp graphics: sizes, text layout, border shapes, the description a
// placed stamp is drawn from, and the palette pictures.

#include "StampStoreFixtures.h"

#include "annotation/GXPDFAnnotGraphic.h"
#include "Stamps/MVStampGraphicCreator.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Measures text with the same class that holds stamp lines, so the expected sizes follow the
// installed fonts and need no fixed numbers.
QSizeF lineSize(const QString &text, const QFont &font)
{
    GXPDFAttributedString line;
    line.setText(text);
    line.setFont(font);
    return line.textSize();
}

// A variant that holds no path gives a default, empty one, which the callers' checks on emptiness
// and element count then catch.
cocoa::BezierPath pathOf(const QVariant &v)
{
    return v.value<cocoa::BezierPath>();
}

QImage picture(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image;
}

} // namespace

TEST(StampGraphic, SizesShapesAndDescriptionsOfEachKind)
{
    const QColor green = MVStampData::greenLineColor();
    const QFont font20 = MVStampData::defaultFont(), font12 = MVStampData::defaultDynamicTextFont();
    const QSizeF signHere = lineSize(QStringLiteral("SIGN HERE"), font20);
    const QSizeF revised = lineSize(QStringLiteral("REVISED"), font20);
    const QSizeF date = lineSize(MVStampData::currentStampDateDescription(), font12);

    auto imageOnly = std::make_shared<MVCustomStampData>();
    imageOnly->setImage(picture(40, 30));
    // Text stamps add 20 to the text width and 10 to its height. Type 101 takes the wider of its
    // two lines and puts 1 between them, and type 203 is half as wide again. With nothing to
    // measure the size is 80 by 50, which scale 2 doubles to 160 by 100.
    const struct {
        const char *name;
        std::shared_ptr<MVStampData> stamp;
        double scale;
        QSizeF size;
        int lines;
        bool border;
        bool image;
    } rows[] = {
        {"204 tick", MVStampData::stampDataWithStampType(204), 1, {100, 70}, 0, true, false},
        {"203 sign here", MVStampData::stampDataWithStampType(203), 1,
         {1.5 * (signHere.width() + 20), signHere.height() + 10}, 1, true, false},
        {"101 revised", MVStampData::stampDataWithStampType(101), 1,
         {std::max(revised.width(), date.width()) + 20, revised.height() + date.height() + 1 + 10}, 2, true, false},
        {"image only at scale 2", imageOnly, 2, {80, 60}, 0, false, true},
        {"empty custom at scale 2", std::make_shared<MVCustomStampData>(), 2, {160, 100}, 0, false, false},
        {"unknown type", MVStampData::stampDataWithStampType(999), 1, {80, 50}, 0, false, false},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        MVStampGraphicCreator creator(r.stamp);
        // The scale is set before the size is asked for, since the size depends on it: the 40 by
        // 30 picture becomes 80 by 60.
        creator.setScale(r.scale);
        const QSizeF size = creator.stampSize();
        EXPECT_NEAR(size.width(), r.size.width(), 0.01);
        EXPECT_NEAR(size.height(), r.size.height(), 0.01);
        // An origin away from zero shows that the bounds and the text paths are both moved to the
        // requested point.
        const QVariantMap d = creator.stampDescriptionAtPoint(QPointF(10, 20));
        EXPECT_EQ(d.value(GXPDFGraphicBounds).toRectF(), QRectF(QPointF(10, 20), size));
        EXPECT_EQ(d.contains(GXPDFGraphicBorderPath), r.border);
        // A missing key yields an empty list, so rows without text compare as 0 lines.
        EXPECT_EQ(d.value(GXPDFGraphicPathAndColorArray).toList().size(), r.lines);
        EXPECT_EQ(d.contains(GXPDFGraphicImage), r.image);
        for (const QVariant &entry : d.value(GXPDFGraphicPathAndColorArray).toList()) {
            const cocoa::BezierPath path = pathOf(entry.toMap().value(GXPDFGraphicPath));
            EXPECT_FALSE(path.isEmpty());
            // One unit of slack on each side allows for glyph outlines that reach slightly past
            // the measured box.
            EXPECT_TRUE(QRectF(QPointF(10, 20), size).adjusted(-1, -1, 1, 1).contains(path.bounds()));
            EXPECT_TRUE(entry.toMap().value(GXPDFGraphicFillColor).value<QColor>().isValid());
        }
        // Holds for the last two rows, the empty custom stamp and the unknown type. They still
        // have a size, but their picture must be fully transparent.
        if (!r.border && !r.image && r.lines == 0) {
            EXPECT_EQ(d.size(), 1) << "nothing drawn but the bounds";
            const QImage pic = creator.stampImage();
            // Both loops stop at the first pixel with any alpha.
            bool blank = true;
            for (int y = 0; y < pic.height() && blank; ++y)
                for (int x = 0; x < pic.width() && blank; ++x)
                    blank = qAlpha(pic.pixel(x, y)) == 0;
            EXPECT_TRUE(blank);
        }
    }

    // The tick: stroked green, filled green blended half with white, hanging from the top.
    MVStampGraphicCreator tick(MVStampData::stampDataWithStampType(204));
    const QVariantMap t = tick.stampDescriptionAtPoint(QPointF(0, 0));
    EXPECT_EQ(t.value(GXPDFGraphicBorderColor).value<QColor>().rgb(), green.rgb());
    const QColor fill = t.value(GXPDFGraphicFillColor).value<QColor>();
    // Halfway to white on each channel: a value of 0.2 would become (0.2 + 1) / 2 = 0.6.
    EXPECT_NEAR(fill.redF(), (green.redF() + 1) / 2, 0.01);
    EXPECT_NEAR(fill.greenF(), (green.greenF() + 1) / 2, 0.01);
    const cocoa::BezierPath tickPath = pathOf(t.value(GXPDFGraphicBorderPath));
    EXPECT_NEAR(tickPath.bounds().top(), 0, 0.01);
    EXPECT_EQ(tickPath.lineJoinStyle(), cocoa::BezierPath::RoundJoin);
    EXPECT_DOUBLE_EQ(tickPath.lineWidth(), 2);

    // The arrow points left: its leftmost point is at half height.
    MVStampGraphicCreator arrow(MVStampData::stampDataWithStampType(203));
    const QVariantMap a = arrow.stampDescriptionAtPoint(QPointF(0, 0));
    const cocoa::BezierPath arrowPath = pathOf(a.value(GXPDFGraphicBorderPath));
    // Asserted before element 4, the tip, is read. The tip lies 1 unit in from the left edge,
    // halfway down.
    ASSERT_EQ(arrowPath.elementCount(), 6);
    EXPECT_DOUBLE_EQ(arrowPath.elementAt(4).points[0].x(), 1);
    EXPECT_DOUBLE_EQ(arrowPath.elementAt(4).points[0].y(), a.value(GXPDFGraphicBounds).toRectF().height() / 2);
    EXPECT_EQ(arrowPath.lineJoinStyle(), cocoa::BezierPath::BevelJoin);

    // 101: "REVISED" above the date, the first line the taller.
    MVStampGraphicCreator dyn(MVStampData::stampDataWithStampType(101));
    const QVariantList lines = dyn.stampDescriptionAtPoint(QPointF()).value(GXPDFGraphicPathAndColorArray).toList();
    ASSERT_EQ(lines.size(), 2);
    const QRectF first = pathOf(lines[0].toMap().value(GXPDFGraphicPath)).bounds();
    const QRectF second = pathOf(lines[1].toMap().value(GXPDFGraphicPath)).bounds();
    // y grows downwards here, so the first line's bottom must be less than the second line's top;
    // overlapping lines fail as well.
    EXPECT_LT(first.bottom(), second.top());
    // The first line uses the 20-point font and the date the 12-point one.
    EXPECT_GT(first.height(), second.height());
    EXPECT_EQ(lines[0].toMap().value(GXPDFGraphicFillColor).value<QColor>().rgb(), MVStampData::redLineColor().rgb());
}

TEST(StampGraphic, CreatorScaleCacheAndWhatCannotBeDrawn)
{
    // The creator sets a custom stamp's stored scale; the getters scale, the archive does not.
    auto custom = stamptest::textStamp(QStringLiteral("mine"));
    custom->setBorderWidth(3);
    custom->setImage(picture(10, 6));
    MVStampGraphicCreator creator(custom);
    creator.setScale(2);
    // Once the size has been taken, the stamp itself reports scale 2: its border of 3 reads as 6
    // and its 10 by 6 picture as 20 by 12.
    const QSizeF atTwo = creator.stampSize();
    EXPECT_DOUBLE_EQ(custom->scale(), 2);
    EXPECT_DOUBLE_EQ(custom->borderWidth(), 6);
    EXPECT_EQ(custom->image().size(), QSize(20, 12));
    // The archive keeps the unscaled values with the scale beside them. Storing scaled ones would
    // apply the factor again on reading, turning a border of 3 into 12 instead of 6.
    auto back = MVCustomStampData::unarchiveObjectWithData(custom->archivedData());
    ASSERT_TRUE(back);
    EXPECT_DOUBLE_EQ(back->storedBorderWidth(), 3);
    EXPECT_EQ(back->storedImage().size(), QSize(10, 6));
    EXPECT_DOUBLE_EQ(back->scale(), 2);
    creator.setScale(1);
    // Text does not scale exactly with font size, so the doubled width may be off by up to 1.5.
    EXPECT_NEAR(creator.stampSize().width() * 2, atTwo.width(), 1.5);
    // Compares buffer addresses, not pixels: at scale 1 the getter must share the stored image's
    // data instead of making a copy.
    EXPECT_TRUE(custom->image().constBits() == custom->storedImage().constBits()) << "scale 1 answers the stored image";

    // Built-in pictures are drawn once; custom ones every time.
    auto builtIn = MVStampData::stampDataWithStampType(301);
    EXPECT_FALSE(builtIn->hasCachedImage());
    // Asking for the picture is what fills the cache, so the flag is checked before and after.
    const QImage pic = builtIn->stampImage();
    EXPECT_FALSE(pic.isNull());
    EXPECT_TRUE(builtIn->hasCachedImage());
    // A custom stamp's border and picture can be changed through its setters, and a kept picture
    // would miss that.
    EXPECT_FALSE(custom->stampImage().isNull());
    EXPECT_FALSE(custom->hasCachedImage());

    // A plain stamp of the custom type has nothing to draw: no graphic, no picture.
    auto plain = std::make_shared<MVStampData>(0);
    MVStampGraphicCreator none(plain);
    EXPECT_FALSE(none.stampGraphic());
    EXPECT_TRUE(none.stampSize().isEmpty());
    EXPECT_TRUE(none.stampDescriptionAtPoint(QPointF()).isEmpty());
    EXPECT_TRUE(plain->stampImage().isNull());
    QImage canvas(10, 10, QImage::Format_ARGB32);
    QPainter painter(&canvas);
    // No expectation follows: the call has to return normally with no graphic to draw.
    none.drawStampGraphicAtPoint(painter, QPointF());
}

TEST(StampData, TableOfTypes)
{
    // A null subject marks a row whose first line is not compared; for type 105 the ending is
    // checked after the loop instead.
    const struct {
        quint32 type;
        const char *name;
        const char *subject;
        QColor colour;
        quint32 style;
    } rows[] = {
        {101, "#Revised", "REVISED", MVStampData::redLineColor(), 1},
        {105, "#DConfidential", nullptr, MVStampData::redLineColor(), 1},
        {203, "SHSignHere", "SIGN HERE", MVStampData::redLineColor(), 2},
        {206, "", "", MVStampData::greenLineColor(), 3},
        {301, "SBApproved", "APPROVED", MVStampData::greenLineColor(), 1},
        {0, "SB", "", QColor(0, 0, 0), 0},
        {999, "SB", "", QColor(), 0},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.type);
        EXPECT_EQ(MVStampData::defaultStampNameWithStampType(r.type), QString::fromLatin1(r.name));
        const QString subject = MVStampData::defaultStampSubjectWithStampType(r.type);
        if (r.subject) {
            // A subject can span several lines, so just the part before the first newline is
            // compared.
            EXPECT_EQ(subject.section(QLatin1Char('\n'), 0, 0), QString::fromLatin1(r.subject));
        }
        // Type 0 is black while the unknown type 999 has an invalid colour; QColor treats these as
        // different, so the two cases stay apart.
        EXPECT_EQ(MVStampData::defaultStampColorWithStampType(r.type), r.colour);
        EXPECT_EQ(MVStampData::defaultStampBorderStyleWithStampType(r.type), r.style);
    }
    EXPECT_TRUE(MVStampData::defaultStampSubjectWithStampType(105).endsWith(QStringLiteral("\nCONFIDENTIAL")));
    EXPECT_EQ(MVStampData::defaultFont().pointSizeF(), 20);
    EXPECT_EQ(MVStampData::defaultDynamicTextFont().pointSizeF(), 12);
}
