// Appearances of shapes, lines, clouds, ink and link borders drawn from the
// annotation's drawing path, checked in renders of the saved file.

#include "AppearanceFixture.h"

#include "GXPDFAnnotGraphic.h"

#include <gtest/gtest.h>

using namespace appearance;

namespace {
std::shared_ptr<cocoa::BezierPath> ovalIn(const QRectF &rect)
{
    return std::make_shared<cocoa::BezierPath>(cocoa::BezierPath::fromOvalInRect(rect));
}
} // namespace

TEST(ShapeAppearance, SquareAndCircleAreFilledThenStroked)
{
    PageFixture f;
    ASSERT_TRUE(f.list);
    auto circle = f.add(GXPDFPageAnnotKindCircle, QRectF(50, 50, 100, 100));
    circle->setPath(ovalIn(QRectF(55, 55, 90, 90)));
    circle->setFillColor(QColor(0, 0, 255));
    circle->setBorderColor(QColor(255, 0, 0));
    circle->setBorderWidth(6);
    f.draw(circle);
    const QString out = f.save(QStringLiteral("circle.pdf"));
    ASSERT_FALSE(out.isEmpty());
    for (const QImage &image : {pdftoppm(out), mutoolDraw(out)}) {
        ASSERT_FALSE(image.isNull());
        const QColor centre = pixelAt(image, {100, 100});
        EXPECT_GT(centre.blue(), 200);
        EXPECT_LT(centre.red(), 60);
        const QColor rim = pixelAt(image, {55.5, 100});
        EXPECT_GT(rim.red(), 200);
        EXPECT_LT(rim.blue(), 60);
        EXPECT_FALSE(inked(image, {52, 52}));
    }
    EXPECT_FALSE(inked(pdftoppm(out, true), {100, 100}));
}
