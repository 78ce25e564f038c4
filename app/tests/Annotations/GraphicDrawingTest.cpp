// A graphic drawn into an image through QPainter: handles, the dashed
// focus outline, dash lengths in points, and free text fitted into its box
// (with the placeholder of an emptied box, written only while the
// annotation is being made).

#include "AnnotationFixtures.h"

#include "Annotations/MVGraphicObject.h"
#include "Annotations/MVGraphicObjectFactory.h"

#include "undo/UndoManager.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kScale = 4; // pixels per point

QImage canvas(QSize points)
{
    QImage image(points * kScale, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

bool isBlue(const QColor &c) { return c.blue() > 200 && c.red() < 80 && c.green() < 80; }
bool isWhite(const QColor &c) { return c.red() > 240 && c.green() > 240 && c.blue() > 240; }

// Runs of inked pixels and gaps along a row, in points, between two x's.
struct Runs {
    QList<double> on, off;
};
Runs runsAlongRow(const QImage &image, double yPoints, double fromPoints, double toPoints)
{
    Runs runs;
    const int y = int(yPoints * kScale);
    bool inked = !isWhite(image.pixelColor(int(fromPoints * kScale), y));
    int start = int(fromPoints * kScale);
    for (int x = start + 1; x < int(toPoints * kScale); ++x) {
        const bool now = !isWhite(image.pixelColor(x, y));
        if (now == inked)
            continue;
        (inked ? runs.on : runs.off).append(double(x - start) / kScale);
        inked = now;
        start = x;
    }
    // The first and last runs are cut by the window.
    if (!runs.on.isEmpty())
        runs.on.removeFirst();
    if (!runs.off.isEmpty())
        runs.off.removeFirst();
    return runs;
}

std::shared_ptr<MVGraphicObject> rectangleGraphic(int type, const QRectF &r, double width)
{
    auto g = std::make_shared<MVGraphicObject>();
    g->setGraphicType(type);
    g->setPoints(std::make_shared<QVariantList>(QVariantList{r.topLeft(), r.bottomRight()}));
    g->setComplete(true);
    g->setLineWidth(width);
    g->setOpacity(1);
    g->getBezierPathGraphicObj();
    return g;
}

} // namespace

TEST(GraphicDrawingTest, HandlesAreBlueDiscsAtTheirPoints)
{
    auto g = rectangleGraphic(8, QRectF(20, 20, 60, 40), 1);
    QImage image = canvas(QSize(100, 80));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(kScale, kScale);
    g->drawHandles(painter);
    painter.end();
    for (const QPointF &p : {QPointF(20, 20), QPointF(50, 20), QPointF(80, 20), QPointF(20, 40), QPointF(80, 40),
                             QPointF(20, 60), QPointF(50, 60), QPointF(80, 60)}) {
        SCOPED_TRACE(QStringLiteral("%1, %2").arg(p.x()).arg(p.y()).toStdString());
        EXPECT_TRUE(isBlue(image.pixelColor((p * kScale).toPoint())));
        // Inside the 8 x 8 square but outside the disc: untouched.
        EXPECT_TRUE(isWhite(image.pixelColor(((p + QPointF(3.7, 3.7)) * kScale).toPoint())));
        // The white rim of the disc, just inside its edge.
        EXPECT_FALSE(isBlue(image.pixelColor(((p + QPointF(3.8, 0)) * kScale).toPoint())));
    }
    EXPECT_TRUE(isWhite(image.pixelColor(50 * kScale, 40 * kScale))) << "nothing between the handles";
}

TEST(GraphicDrawingTest, FocusOutlineIsDashedThreeOnTwoOff)
{
    // A link's focus is its bounds rectangle, 1 wide, blue.
    auto g = rectangleGraphic(2, QRectF(10, 20.5, 80, 30), 0);
    g->setBounds(QRectF(10, 20.5, 80, 30));
    QImage image = canvas(QSize(100, 60));
    QPainter painter(&image);
    painter.scale(kScale, kScale);
    g->drawFocus(painter);
    painter.end();
    EXPECT_TRUE(isBlue(image.pixelColor(11 * kScale, int(20.5 * kScale))));
    const Runs runs = runsAlongRow(image, 20.5, 10, 80);
    ASSERT_GE(runs.on.size(), 5);
    for (double on : runs.on)
        EXPECT_NEAR(on, 3, 0.5);
    for (double off : runs.off)
        EXPECT_NEAR(off, 2, 0.5);
}

TEST(GraphicDrawingTest, DashLengthsArePointsWhateverTheWidth)
{
    // Dash style 2 is 4 on, 3 off: at width 4 not 16 and 12.
    auto g = rectangleGraphic(8, QRectF(10, 10, 100, 50), 4);
    g->setLineStyle(2);
    g->setLineColor(Qt::black);
    QImage image = canvas(QSize(120, 70));
    QPainter painter(&image);
    painter.scale(kScale, kScale);
    g->drawAnnotContent(painter);
    painter.end();
    // The outline is inset by w/2: its top edge runs along y = 12.
    const Runs runs = runsAlongRow(image, 12, 20, 100);
    ASSERT_GE(runs.on.size(), 6);
    for (double on : runs.on)
        EXPECT_NEAR(on, 4, 0.5);
    for (double off : runs.off)
        EXPECT_NEAR(off, 3, 0.5);
}

TEST(GraphicDrawingTest, FreeTextLinesFitTheirBox)
{
    annotfixture::Opened f(annotfixture::everyKindPdf(0), 1);
    ASSERT_TRUE(f.doc);
    const auto annot = f.annotOfKind(3);
    ASSERT_TRUE(annot);
    annot->closeUndoRedo();
    annot->setContents(QStringLiteral("one\rtwo\rthree\rfour\rfive"));
    annot->setRect(QRectF(10, 10, 200, 60));
    auto g = MVGraphicObjectFactory::MVGraphicWithAnnotationItem(annot);
    ASSERT_TRUE(g);
    g->setLineWidth(1);
    // A size at which the annotation's font has a line height near 14 (hinted
    // sizes may skip 14 itself): 13 to 16 all leave room for three lines.
    g->textAttributes();
    ASSERT_TRUE(g->attributeFont());
    const QString family = g->attributeFont()->family();
    double size = 0, lh = 0;
    for (int want : {14, 13, 15, 16})
        for (double s = 6; s < 30 && !size; s += 0.25) {
            QFont font(family);
            font.setPointSizeF(s);
            if (std::floor(QFontMetricsF(font).lineSpacing()) == want)
                size = s, lh = want;
        }
    ASSERT_GT(size, 0);
    annot->setFontSize(size);

    const auto lines = g->textLinesToDraw();
    ASSERT_EQ(lines.size(), 3) << "the fourth line would end below 10 + 60 - 1 - 5";
    const QStringList texts{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].text, texts[i]);
        EXPECT_EQ(lines[i].topLeft, QPointF(10 + 1 + 10, 10 + 1 + 5 + lh * i));
    }
    EXPECT_DOUBLE_EQ(g->attributeFont()->pointSizeF(), size);

    // Drawn: ink in the first line's band, none below the third.
    g->setOpacity(1);
    QImage image = canvas(QSize(250, 100));
    QPainter painter(&image);
    painter.scale(kScale, kScale);
    g->drawAnnotContent(painter);
    painter.end();
    auto inkedBand = [&](double y0, double y1) {
        for (int y = int(y0 * kScale); y < int(y1 * kScale); ++y)
            for (int x = 22 * kScale; x < 100 * kScale; ++x)
                if (!isWhite(image.pixelColor(x, y)))
                    return true;
        return false;
    };
    EXPECT_TRUE(inkedBand(17, 16 + lh - 1));
    EXPECT_FALSE(inkedBand(16 + 3 * lh + 1, 16 + 4 * lh)) << "the fourth line is not drawn";

    // Too narrow for one glyph box: nothing drawn, nothing reset.
    annot->setRect(QRectF(10, 10, 25, 60));
    EXPECT_TRUE(g->textLinesToDraw().isEmpty());
}

TEST(GraphicDrawingTest, EmptiedFreeTextWritesOnlyWhileBeingMade)
{
    const struct {
        const char *name;
        bool recording;
        QRectF rectAfter;
        QString contentsAfter;
    } rows[] = {{"being made: takes the default box and text", false, {10, 10, 300, 225}, QStringLiteral("Text")},
                {"on the page: drawn, document unchanged", true, {10, 10, 120, 60}, QString()}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        annotfixture::Opened f(annotfixture::everyKindPdf(0), 1.5);
        ASSERT_TRUE(f.doc);
        const auto annot = f.annotOfKind(3);
        annot->closeUndoRedo();
        annot->setRect(QRectF(10, 10, 120, 60));
        annot->setContents(QString());
        r.recording ? annot->openUndoRedo() : annot->closeUndoRedo();
        auto *undo = f.doc->undoManager();
        undo->closeAutomaticGroup();
        const int steps = undo->undoCount();

        auto g = MVGraphicObjectFactory::MVGraphicWithAnnotationItem(annot);
        g->setOpacity(1);
        bool emptied = false;
        const auto lines = g->textLinesToDraw(&emptied);
        EXPECT_TRUE(emptied);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines[0].text, QStringLiteral("Text"));

        QImage image = canvas(QSize(350, 250));
        QPainter painter(&image);
        painter.scale(kScale, kScale);
        g->drawAnnotContent(painter);
        painter.end();
        undo->closeAutomaticGroup();
        EXPECT_EQ(undo->undoCount(), steps) << "drawing records no undo step";
        const QRectF after = annot->rect();
        EXPECT_NEAR(after.width(), r.rectAfter.width(), 0.01);
        EXPECT_NEAR(after.height(), r.rectAfter.height(), 0.01);
        EXPECT_EQ(annot->contents(), r.contentsAfter);
    }
}
