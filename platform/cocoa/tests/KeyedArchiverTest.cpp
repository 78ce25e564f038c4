#include "KeyedArchiver.h"

#include <gtest/gtest.h>

using cocoa::KeyedArchiver;
using cocoa::KeyedUnarchiver;

TEST(KeyedArchiver, ValuesComeBackByKeyWithTheirNumberKinds)
{
    KeyedArchiver coder;
    coder.encodeObjectForKey(QStringLiteral("text"), "t");
    coder.encodeDoubleForKey(0.5, "half");
    coder.encodeInt32ForKey(-7, "int");
    coder.encodeRectForKey(QRectF(1.5, -2, 3, 4.25), "rect");
    coder.encodeObjectForKey(QVariant(), "none");
    auto decoder = KeyedUnarchiver::fromData(coder.archivedData());
    ASSERT_TRUE(decoder);
    EXPECT_EQ(QStringLiteral("text"), decoder->decodeObjectForKey("t").toString());
    EXPECT_EQ(0.5, decoder->decodeDoubleForKey("half"));
    EXPECT_EQ(0, decoder->decodeInt32ForKey("half")) << "an integer read cuts the fraction";
    EXPECT_EQ(-7, decoder->decodeInt32ForKey("int"));
    EXPECT_EQ(-7.0, decoder->decodeDoubleForKey("int"));
    EXPECT_EQ(QRectF(1.5, -2, 3, 4.25), decoder->decodeRectForKey("rect"));
    EXPECT_FALSE(decoder->containsValueForKey("none"));
    EXPECT_EQ(0, decoder->decodeDoubleForKey("missing"));
    EXPECT_EQ(0, decoder->decodeDoubleForKey("t")) << "a string is no number";
    EXPECT_EQ(QRectF(), decoder->decodeRectForKey("t"));
}

TEST(KeyedArchiver, ForeignDataIsNoArchive)
{
    for (const QByteArray &data : {QByteArray(), QByteArray("garbage"),
                                   QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>")}) {
        SCOPED_TRACE(data.constData());
        EXPECT_FALSE(KeyedUnarchiver::fromData(data));
    }
}
