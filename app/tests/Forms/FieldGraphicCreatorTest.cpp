// The field appearance builder: content rectangles, border paths by style,
// comb dividers, dash, bevel bands and colours, the description handed to
// the model, and a base view painting its border through it.

#include "Forms/MVFieldBaseView.h"
#include "Forms/MVFieldGraphicCreator.h"

#include "../FieldProperties/FieldFixtures.h"

#include "form/GXPDFFieldGraphic.h"
#include "testsupport/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace field_graphic_creator_tests {

namespace {

// Compares each coordinate within 1e-3, because the expected insets in the tables are written with
// four decimals.
void expectRect(const QRectF &got, const QRectF &want)
{
    EXPECT_NEAR(got.x(), want.x(), 1e-3);
    EXPECT_NEAR(got.y(), want.y(), 1e-3);
    EXPECT_NEAR(got.width(), want.width(), 1e-3);
    EXPECT_NEAR(got.height(), want.height(), 1e-3);
}

// x of every vertical line segment (a move then a line at the same x).
QList<double> dividers(const cocoa::BezierPath &path)
{
    // Only a line directly after a move counts, so sides that continue from a previous line are
    // left out. The x values are compared exactly, which suits dividers whose two ends use the
    // same number.
    QList<double> xs;
    for (int i = 0; i + 1 < path.elementCount(); ++i) {
        const auto &a = path.elementAt(i), &b = path.elementAt(i + 1);
        if (a.type == cocoa::BezierPath::MoveTo && b.type == cocoa::BezierPath::LineTo && a.points[0].x() == b.points[0].x())
            xs << a.points[0].x();
    }
    return xs;
}

} // namespace

TEST(FieldGraphicCreatorTest, StylesTable)
{
    // The bevel inset for a border of width 2: w * (1 + sqrt(0.5)) = 2 * 1.7071 = 3.414.
    const double d2 = 2 * (1 + std::sqrt(0.5));
    struct Case {
        const char *name;
        qint64 style, shape;
        double width;
        quint64 comb;
        QRectF inner;
        bool bands;
        QList<double> combX;
        QList<double> dash;
    };
    const QRectF r(4, 4, 100, 20);
    // Insets grow with the border width w: solid and dashed use half of w * (1 + sqrt(0.5)),
    // 0.8536 for width 1, while the two styles with bands use all of it, 1.7071. Comb cells divide
    // the full border rectangle and not the inset one: 100 / 5 = 20, so from x = 4 the four
    // dividers stand at 24, 44, 64 and 84.
    const Case cases[] = {
        {"solid comb of 5", 3, 0, 1, 5, r.adjusted(0.8536, 0.8536, -0.8536, -0.8536), false, {24, 44, 64, 84}, {}},
        {"dashed: 4 on 4 off phase 1", 1, 0, 1, 0, r.adjusted(0.8536, 0.8536, -0.8536, -0.8536), false, {}, {4, 4}},
        {"beveled width 2: inset 3.414", 0, 0, 2, 0, r.adjusted(d2, d2, -d2, -d2), true, {}, {}},
        {"inset has bands too", 2, 0, 1, 0, r.adjusted(1.7071, 1.7071, -1.7071, -1.7071), true, {}, {}},
        {"underline: the border rectangle", 4, 0, 1, 0, r, false, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MVFieldGraphicCreator creator(r);
        creator.setBorderStyle(c.style);
        creator.setShape(c.shape);
        creator.setBorderWidth(c.width);
        creator.setCombLength(c.comb);
        expectRect(creator.innerRect(), c.inner);
        const auto path = creator.bezierBorderPath();
        // The path is optional and is dereferenced on the next lines, so a missing one has to stop
        // the test here.
        ASSERT_TRUE(path.has_value());
        EXPECT_EQ(dividers(*path), c.combX);
        EXPECT_EQ(path->lineDash(), c.dash);
        // The phase says something only when there is a dash pattern, so it is checked for the
        // dashed row alone.
        if (!c.dash.isEmpty()) {
            EXPECT_EQ(path->lineDashPhase(), 1);
        }
        const QVariantMap dict = creator.graphicDictionary();
        // Band paths and band colours appear together or not at all, for beveled and inset. The
        // pressed fill colour is in the description for every style in the table.
        EXPECT_EQ(dict.contains(GXPDFFieldBorderLeftTopPath), c.bands);
        EXPECT_EQ(dict.contains(GXPDFFieldMouseUpInsertLeftTopColor), c.bands);
        EXPECT_EQ(dict.contains(GXPDFFieldMouseDownInsertRightButtomColor), c.bands);
        EXPECT_TRUE(dict.contains(GXPDFFieldMouseDownFillColor));
        // Both sides go through float, so a width that is held in single precision still compares
        // equal.
        EXPECT_EQ(dict.value(GXPDFFieldBorderWidth).toFloat(), float(c.width));
    }
    // Style 7 is outside the known range. The builder reports it by returning no path, and the
    // description leaves the key out instead of carrying an empty path. Operate values end at 3 in
    // the same way.
    MVFieldGraphicCreator unknown(r);
    unknown.setBorderStyle(7);
    EXPECT_FALSE(unknown.bezierBorderPath().has_value());
    EXPECT_FALSE(unknown.graphicDictionary().contains(GXPDFFieldBorderPath));
    EXPECT_FALSE(unknown.colorsWithOperate(4).has_value());
}

TEST(FieldGraphicCreatorTest, UnderlineIsOneLineOverARectangleFillAndAnOvalIsSolid)
{
    MVFieldGraphicCreator creator(QRectF(4, 4, 100, 20));
    creator.setBorderStyle(4);
    creator.setBorderWidth(2);
    const QVariantMap dict = creator.graphicDictionary();
    const auto border = dict.value(GXPDFFieldBorderPath).value<cocoa::BezierPath>();
    // A move and a line, nothing else. The count guards the indexed access below.
    ASSERT_EQ(border.elementCount(), 2);
    // y up in the model's space: the line sits just above the bottom edge (y 4 + w/2).
    EXPECT_NEAR(border.elementAt(0).points[0].y(), 5, 1e-9);
    // The fill does not follow the single line of the border: it covers the whole 100 x 20
    // rectangle, as do the border bounds.
    const auto fill = dict.value(GXPDFFieldFillPath).value<cocoa::BezierPath>();
    expectRect(fill.bounds(), QRectF(4, 4, 100, 20));
    expectRect(dict.value(GXPDFFieldBorderBounds).toRectF(), QRectF(4, 4, 100, 20));

    MVFieldGraphicCreator oval(QRectF(4, 4, 40, 40));
    oval.setBorderStyle(4);
    oval.setShape(1);
    MVFieldGraphicCreator solidOval(QRectF(4, 4, 40, 40));
    solidOval.setBorderStyle(3);
    solidOval.setShape(1);
    // An oval has no bottom edge to underline, so with shape 1 style 4 draws the same outline as
    // style 3.
    EXPECT_EQ(*oval.bezierBorderPath(), *solidOval.bezierBorderPath());
}

TEST(FieldGraphicCreatorTest, ColoursPerOperate)
{
    const QColor fill(200, 100, 50), border(0, 0, 255);
    // An opaque grey of the given level. The casts match the float parameters of QColor.
    auto white = [](double v) { return QColor::fromRgbF(float(v), float(v), float(v), 1.0f); };
    struct Case {
        const char *name;
        qint64 style, operate;
        QString key;
        QColor want;
    };
    // Operate 0 is the normal look and fills the mouse-up keys; 1 push, 2 outline and 3 invert
    // fill the mouse-down keys. Worked through for red, where 200 / 255 = 0.784: the beveled
    // right-bottom band is halfway to 0.1, (0.784 + 0.1) / 2 = 0.442, and the inverted fill is 1 -
    // 0.784 = 0.216.
    const Case cases[] = {
        {"beveled normal left-top: white", 0, 0, GXPDFFieldMouseUpInsertLeftTopColor, white(1)},
        {"beveled normal right-bottom: fill half to white 0.1", 0, 0, GXPDFFieldMouseUpInsertRightButtomColor,
         MVFieldGraphicCreator::blend(fill, white(0.1), 0.5)},
        {"inset normal left-top: white 0.4", 2, 0, GXPDFFieldMouseUpInsertLeftTopColor, white(0.4)},
        {"inset push left-top: black", 2, 1, GXPDFFieldMouseDownInsertLeftTopColor, QColor(Qt::black)},
        {"push fill", 3, 1, GXPDFFieldMouseDownFillColor, MVFieldGraphicCreator::blend(fill, white(0.2), 0.4)},
        {"outline border", 3, 2, GXPDFFieldMouseDownBorderColor, MVFieldGraphicCreator::blend(border, white(0.1), 0.5)},
        {"invert fill", 3, 3, GXPDFFieldMouseDownFillColor, QColor::fromRgbF(1 - fill.redF(), 1 - fill.greenF(), 1 - fill.blueF())},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MVFieldGraphicCreator creator(QRectF(4, 4, 100, 20));
        creator.setBorderStyle(c.style);
        creator.setFillColor(fill);
        creator.setBorderColor(border);
        const auto colors = creator.colorsWithOperate(c.operate);
        ASSERT_TRUE(colors.has_value());
        const QColor got = colors->value(c.key).value<QColor>();
        EXPECT_NEAR(got.redF(), c.want.redF(), 1e-3);
        EXPECT_NEAR(got.greenF(), c.want.greenF(), 1e-3);
        EXPECT_NEAR(got.blueF(), c.want.blueF(), 1e-3);
        EXPECT_NEAR(got.alphaF(), c.want.alphaF(), 1e-3);
    }
    // From fully transparent to opaque by half gives an alpha of 0.5.
    const QColor half = MVFieldGraphicCreator::blend(QColor(0, 0, 0, 0), QColor(255, 255, 255, 255), 0.5);
    EXPECT_NEAR(half.alphaF(), 0.5, 1e-3) << "alpha blends too";
}

TEST(FieldGraphicCreatorTest, BaseViewPaintsBandsFillAndNoFillWhenClear)
{
    struct Case {
        const char *name;
        qint64 style;
        QColor fill;
        bool filled;
        bool lightTopLeft;
    };
    const Case cases[] = {
        {"beveled, coloured fill: raised", 0, QColor(255, 255, 0), true, true},
        {"inset, clear fill: sunken", 2, QColor(0, 0, 0, 0), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The view is larger than the field by a margin of 4 on each side, so a field of 100 x 40
        // has its centre at pixel (54, 24).
        MVFieldBaseView view(QRectF(0, 0, 100, 40));
        view.setBorderWidth(2);
        view.setBorderStyle(c.style);
        view.setBorderColor(Qt::black);
        view.setFillColor(c.fill);
        view.setScale(1);
        view.setNeedsDisplay();
        // Starts fully transparent, so a pixel nobody paints keeps alpha 0. The render flags leave
        // out the window background, which would otherwise fill the image and hide a clear fill.
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        view.render(&image, {}, {}, QWidget::DrawChildren);
        const QColor centre = image.pixelColor(54, 24);
        // Strong red with little blue is the yellow fill. The clear case must fail this test and
        // also leave alpha at exactly 0.
        EXPECT_EQ(centre.alpha() > 200 && centre.red() > 200 && centre.blue() < 60, c.filled);
        if (!c.filled) {
            EXPECT_EQ(centre.alpha(), 0);
        }
        // The bands inside the black stroke: raised is light at the top left, sunken the reverse.
        const QColor lt = image.pixelColor(20, 7), rb = image.pixelColor(80, 41);
        // Both sample points must be painted before they are compared, because the lightness of an
        // empty pixel says nothing about a band.
        EXPECT_GT(lt.alpha(), 200);
        EXPECT_GT(rb.alpha(), 200);
        EXPECT_EQ(lt.lightness() > rb.lightness(), c.lightTopLeft);
    }
}

TEST(FieldGraphicCreatorTest, SavedAppearanceFollowsTheDescription)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.pdf"));
    ASSERT_TRUE(fieldfixtures::writeFile(in, fieldfixtures::textFieldsPdf({"dashed", "beveled"})));
    auto doc = fieldfixtures::openDocument(in);
    ASSERT_TRUE(doc);
    struct Case {
        const char *name;
        qint64 style;
    };
    const Case cases[] = {{"dashed", 1}, {"beveled", 0}};
    for (const Case &c : cases) {
        auto field = fieldfixtures::fieldNamed(*doc, QString::fromLatin1(c.name));
        ASSERT_TRUE(field);
        MVFieldBaseView view;
        // The view is set up from the field first, and the style and colours are set after it, so
        // the description is built from the values given here.
        view.initWithPageField(field);
        view.setBorderStyle(c.style);
        view.setBorderColor(Qt::blue);
        view.setFillColor(QColor(255, 255, 0));
        view.setNeedsDisplay();
        // The description is handed to the field before the update, which builds the appearance
        // from it.
        field->setGraphicInfo(view.graphicDictionary());
        field->updateAppearance();
    }
    const QString out = dir.filePath(QStringLiteral("out.pdf"));
    ASSERT_TRUE(doc->saveToPathSecurityProgress(out, nullptr, nullptr));
    qwtest::keepOutput(out, QStringLiteral("field-appearance.pdf"));
    const QString qdf = dir.filePath(QStringLiteral("qdf.pdf"));
    // qpdf's QDF form writes streams uncompressed and, with object streams disabled, objects as
    // plain text, so drawing operators can be found by a simple byte search.
    ASSERT_EQ(qwtest::runTool(QStringLiteral("qpdf"),
                              {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), out, qdf}),
              0);
    QFile file(qdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The PDF dash operator with its array and phase: 4 on, 4 off, starting 1 unit in, the same
    // numbers that the style table expects from the path.
    EXPECT_TRUE(bytes.contains("[4 4] 1 d")) << "the dashed border's pattern";
}

} // namespace field_graphic_creator_tests
