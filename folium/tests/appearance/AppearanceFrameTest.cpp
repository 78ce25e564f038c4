// The frame of the appearance generator: which annotations get a drawing,
// which an empty form, and what stays.

#include "AppearanceFixture.h"

#include "GXPDFAnnotGraphic.h"

#include <gtest/gtest.h>

using namespace appearance;

TEST(AppearanceFrame, NilAnnotationChangesNothing)
{
    EXPECT_FALSE(GXPDFAnnotGraphic::drawAnnotGraphicStream(nullptr));
}

TEST(AppearanceFrame, KindsWithoutDrawerAndRefusedDrawingGetEmptyNormalAppearance)
{
    struct Case {
        const char *name;
        quint32 kind;
        bool canDraw;
    };
    const Case cases[] = {
        {"squiggly", GXPDFPageAnnotKindSquiggly, true},
        {"caret", GXPDFPageAnnotKindCaret, true},
        {"replace", GXPDFPageAnnotKindReplace, true},
        {"attachment", GXPDFPageAnnotKindAttachment, true},
        {"watermark", GXPDFPageAnnotKindWatermark, true},
        {"square that may not draw", GXPDFPageAnnotKindSquare, false},
        {"highlight that may not draw", GXPDFPageAnnotKindHighlight, false},
    };
    PageFixture f;
    ASSERT_TRUE(f.list);
    QList<QRectF> rects;
    for (const Case &c : cases) {
        const QRectF rect(10 + 50 * rects.size(), 40, 40, 40);
        rects << rect;
        auto annot = f.add(c.kind, rect);
        ASSERT_TRUE(annot) << c.name;
        annot->setPath(std::make_shared<cocoa::BezierPath>(cocoa::BezierPath::fromRect(rect)));
        annot->setQuadPoints({GXPDFPageAnnot::getPointsFromRect(rect)});
        annot->setColor(Qt::blue);
        annot->setFillColor(Qt::blue);
        annot->setBorderColor(Qt::blue);
        annot->setCanDrawAppearance(c.canDraw);
        f.draw(annot);
    }
    const QString out = f.save(QStringLiteral("empty.pdf"));
    const auto streams = normalAppearances(out);
    // A replace mark is two annotations in the file; its strike-out part has
    // no appearance of its own, which other readers draw their own way.
    ASSERT_EQ(streams.size(), qsizetype(std::size(cases)) + 1);
    // Poppler draws highlights its own way whatever their appearance says.
    const QImage image = mutoolDraw(out);
    for (qsizetype i = 0, file = 0; i < qsizetype(std::size(cases)); ++i, ++file) {
        SCOPED_TRACE(cases[i].name);
        ASSERT_TRUE(streams[file].has_value());
        EXPECT_TRUE(streams[file]->trimmed().isEmpty()) << streams[file]->constData();
        if (cases[i].kind == GXPDFPageAnnotKindReplace)
            ++file;
        else
            EXPECT_FALSE(inked(image, rects[i].center()));
    }
}
