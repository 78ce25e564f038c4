/*
 * Checks two value helpers: a quadrangle built from a rectangle, passed through its engine form
 * and back, and reduced to its bounding box; and hex text written from bytes and parsed back.
 * Parsing must answer bad text with nullopt, which stays distinct from the empty array that empty
 * text gives.
 */
#include "geometry/GXPDFQuadrangle.h"
#include "geometry/QHex.h"

#include <gtest/gtest.h>

TEST(GXPDFQuadrangle, RectRoundTripsAndEngineFormKeepsPointOrder)
{
    // QRectF takes x, y, width and height, so the far edges are 10 + 30 = 40 and 20 + 40 = 60.
    // Points 0 and 1 share the left edge, points 2 and 3 the right one.
    const auto q = GXPDFQuadrangle::pdfObjectWithRect(QRectF(10, 20, 30, 40));
    EXPECT_EQ(q->point0(), QPointF(10, 20));
    EXPECT_EQ(q->point1(), QPointF(10, 60));
    EXPECT_EQ(q->point2(), QPointF(40, 20));
    EXPECT_EQ(q->point3(), QPointF(40, 60));
    EXPECT_EQ(q->rect(), QRectF(10, 20, 30, 40));

    const auto back = GXPDFQuadrangle::pdfObjectWithQuadrangle(q->pdfQuadrangle());
    EXPECT_EQ(back->point0(), q->point0());
    EXPECT_EQ(back->point1(), q->point1());
    EXPECT_EQ(back->point2(), q->point2());
    EXPECT_EQ(back->point3(), q->point3());

    const auto zero = GXPDFQuadrangle::pdfObject();
    EXPECT_EQ(zero->rect(), QRectF(0, 0, 0, 0));
}

TEST(GXPDFQuadrangle, RectOfTurnedQuadrangleIsItsBoundingBox)
{
    // A square of side sqrt(2)*10 turned by 45 degrees around (50, 50).
    GXPDFQuadrangle q;
    q.setPoint0(QPointF(50, 40));
    q.setPoint1(QPointF(40, 50));
    q.setPoint2(QPointF(60, 50));
    q.setPoint3(QPointF(50, 60));
    EXPECT_EQ(q.rect(), QRectF(40, 40, 20, 20));
}

TEST(QHex, BytesToTextAndBack)
{
    const unsigned char bytes[] = {0x00, 0xAB, 0x10};
    EXPECT_EQ(QHex::hexStringWithBytes(bytes, 3), QStringLiteral("00ab10"));
    EXPECT_EQ(QHex::hexStringWithBytes(bytes, 0), QStringLiteral(""));
    EXPECT_EQ(QHex::hexStringWithData(QByteArray::fromHex("ff7f")), QStringLiteral("ff7f"));

    struct Case {
        const char *text;
        std::optional<QByteArray> bytes;
    };
    const Case cases[] = {
        {"00AB10", QByteArray("\x00\xab\x10", 3)},
        {"00ab10", QByteArray("\x00\xab\x10", 3)},
        {"", QByteArray()},
        {"0AB", std::nullopt},  // odd length
        {"0g", std::nullopt},   // not a hex digit
        {"+f", std::nullopt},   // a sign is not a digit
        {" f", std::nullopt},
    };
    // One assertion serves the whole table, so the trace is what tells which text failed.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(QHex::dataWithHexString(QString::fromLatin1(c.text)), c.bytes);
    }
}
