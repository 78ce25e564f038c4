/*
 * Checks that a tree of values survives being written as an XML property list and read again, from
 * memory and from a file. Reading answers an optional, so unreadable input gives no value, and
 * writing answers whether it succeeded. The second test feeds broken input and a value that cannot
 * be written, and checks that a failed write keeps the earlier file.
 */
#include "plist/PropertyList.h"

#include <QDateTime>
#include <QPointF>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using cocoa::PropertyList;

TEST(PropertyList, EveryValueKindRoundTripsThroughXmlAndAFile)
{
    // The values sit where a round trip could lose something: text beyond ASCII, an integer wider
    // than 32 bits, and a date in UTC with whole seconds. The byte array gives its length, 10,
    // because its first byte is zero and would otherwise end it at once. The fractions 0.5 and
    // 3.25 are exact in binary, so they can be compared for equality.
    const QVariantMap root{
        {QStringLiteral("name"), QStringLiteral("Approved ✓ 報告 😀")},
        {QStringLiteral("flag"), true},
        {QStringLiteral("count"), qint64(-42)},
        {QStringLiteral("big"), qint64(1) << 40},
        {QStringLiteral("scale"), 0.5},
        {QStringLiteral("bytes"), QByteArray("\x00\xff\x01 binary", 10)},
        {QStringLiteral("when"), QDateTime(QDate(2026, 12, 17), QTime(1, 2, 3), QTimeZone::utc())},
        {QStringLiteral("list"), QVariantList{1, QStringLiteral("two"), QVariantMap{{QStringLiteral("k"), 3.25}}}},
    };
    const QByteArray xml = PropertyList::toXml(root);
    ASSERT_TRUE(xml.startsWith("<?xml"));
    const auto back = PropertyList::fromData(xml);
    ASSERT_TRUE(back.has_value());
    const QVariantMap m = back->toMap();
    EXPECT_EQ(m.value("name").toString(), root.value("name").toString());
    EXPECT_TRUE(m.value("flag").toBool());
    EXPECT_EQ(m.value("count").toLongLong(), -42);
    EXPECT_EQ(m.value("big").toLongLong(), qint64(1) << 40);
    EXPECT_EQ(m.value("scale").toDouble(), 0.5);
    EXPECT_EQ(m.value("bytes").toByteArray(), root.value("bytes").toByteArray());
    EXPECT_EQ(m.value("when").toDateTime(), root.value("when").toDateTime());
    // Reaches through the list into the map at index 2, so nesting is checked two levels down.
    EXPECT_EQ(m.value("list").toList().at(2).toMap().value("k").toDouble(), 3.25);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Stamps.plist"));
    ASSERT_TRUE(PropertyList::writeFile(path, root));
    EXPECT_EQ(PropertyList::readFile(path)->toMap().value("name"), root.value("name"));
}

TEST(PropertyList, BadInputAnswersNothingAndWritesNothing)
{
    // No bytes, a list cut off after a key, plain text and a missing file all give the same
    // answer: no value.
    EXPECT_FALSE(PropertyList::fromData(QByteArray()).has_value());
    EXPECT_FALSE(PropertyList::fromData("<plist><dict><key>a</key>").has_value());
    EXPECT_FALSE(PropertyList::fromData("not a property list at all").has_value());
    EXPECT_FALSE(PropertyList::readFile(QStringLiteral("/nonexistent/x.plist")).has_value());

    // A value with no property-list form leaves the existing file untouched.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.plist"));
    ASSERT_TRUE(PropertyList::writeFile(path, QVariantMap{{QStringLiteral("a"), 1}}));
    EXPECT_FALSE(PropertyList::writeFile(path, QVariantMap{{QStringLiteral("bad"), QVariant::fromValue(QPointF(1, 2))}}));
    EXPECT_EQ(PropertyList::readFile(path)->toMap().value("a").toInt(), 1);
}
