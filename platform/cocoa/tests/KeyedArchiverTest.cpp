/*
 * Checks that values written under keys come back from the archived bytes with their kind intact.
 * Each round trip encodes into an archiver, takes its data and opens an unarchiver on it; opening
 * can fail, so the result is tested before use. The plain decode calls answer a zero value where
 * nothing fits, while the typed one answers no value at all.
 */
#include "plist/KeyedArchiver.h"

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
    // An invalid variant leaves no value under its key, so the key later reads as not contained.
    coder.encodeObjectForKey(QVariant(), "none");
    auto decoder = KeyedUnarchiver::fromData(coder.archivedData());
    ASSERT_TRUE(decoder);
    EXPECT_EQ(QStringLiteral("text"), decoder->decodeObjectForKey("t").toString());
    EXPECT_EQ(0.5, decoder->decodeDoubleForKey("half"));
    EXPECT_EQ(0, decoder->decodeInt32ForKey("half")) << "an integer read cuts the fraction";
    EXPECT_EQ(-7, decoder->decodeInt32ForKey("int"));
    // Numbers convert between kinds on reading: the integer -7 is also read as the double -7.0,
    // and 0.5 read as an integer gives 0.
    EXPECT_EQ(-7.0, decoder->decodeDoubleForKey("int"));
    EXPECT_EQ(QRectF(1.5, -2, 3, 4.25), decoder->decodeRectForKey("rect"));
    EXPECT_FALSE(decoder->containsValueForKey("none"));
    EXPECT_EQ(0, decoder->decodeDoubleForKey("missing"));
    EXPECT_EQ(0, decoder->decodeDoubleForKey("t")) << "a string is no number";
    EXPECT_EQ(QRectF(), decoder->decodeRectForKey("t"));
}

TEST(KeyedArchiver, ForeignDataIsNoArchive)
{
    // The last sample is a well-formed property list with an empty dictionary, so being readable
    // as a property list is not enough to count as an archive.
    for (const QByteArray &data : {QByteArray(), QByteArray("garbage"),
                                   QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>")}) {
        SCOPED_TRACE(data.constData());
        EXPECT_FALSE(KeyedUnarchiver::fromData(data));
    }
}

TEST(KeyedArchiver, NestedObjectsAreDataOfTheirKind)
{
    KeyedArchiver child;
    child.encodeObjectForKey(QStringLiteral("id"), "value");
    child.encodeObjectForKey(true, "on");
    KeyedArchiver coder;
    // A nested object travels as the plain map of its archiver's values, here twice in a list. To
    // read one back, its map is handed to an unarchiver directly, without going through bytes
    // again.
    coder.encodeObjectForKey(QVariantList{child.values(), child.values()}, "children");
    coder.encodeObjectForKey(QStringLiteral("[0,3]"), "days");
    auto decoder = KeyedUnarchiver::fromData(coder.archivedData());
    ASSERT_TRUE(decoder);
    const auto children = decoder->decodeValueOfTypeForKey(QMetaType::QVariantList, "children");
    ASSERT_TRUE(children);
    ASSERT_EQ(children->toList().size(), 2);
    const KeyedUnarchiver first(children->toList().first().toMap());
    EXPECT_EQ(first.decodeValueOfTypeForKey(QMetaType::QString, "value"), QVariant(QStringLiteral("id")));
    EXPECT_EQ(first.decodeValueOfTypeForKey(QMetaType::Bool, "on"), QVariant(true));
    // Another kind, or nothing: no value.
    EXPECT_FALSE(first.decodeValueOfTypeForKey(QMetaType::Bool, "value"));
    // The text stored here looks like a list, but the typed read goes by the stored kind and does
    // not parse it.
    EXPECT_FALSE(decoder->decodeValueOfTypeForKey(QMetaType::QVariantList, "days"));
    EXPECT_FALSE(decoder->decodeValueOfTypeForKey(QMetaType::QString, "missing"));
}
