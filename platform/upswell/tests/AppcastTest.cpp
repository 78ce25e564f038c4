/*
 * Checks the two feed readers on bodies written out in the tests: RSS through MVAppcast::fromRSS
 * and the service document through MVAppcast::fromServiceDocument. Both return an optional, and
 * the tests keep two outcomes apart: a feed that reads but holds no items has a value with an
 * empty list, while one that cannot be read has no value. Nothing is fetched, so no event loop is
 * needed.
 */
#include "upswell/MVAppcast.h"

#include "UpswellFixture.h"

#include <gtest/gtest.h>

using upswelltest::rss;

TEST(Appcast, ItemPropertiesHoldChildrenReleaseNotesAndEnclosure)
{
    // The first enclosure carries up:version 1.2 next to useForVersion 1.1.0, so the
    // versionString() check below also shows that the second does not win.
    const QByteArray body = rss(
        "<item><title>One</title><supportLowestVersion>1.0</supportLowestVersion>"
        "<up:releaseNotesLink>https://example.invalid/notes.html</up:releaseNotesLink>"
        "<description><![CDATA[<b>bold</b>]]></description>"
        "<enclosure url=\"https://example.invalid/get.html\" up:version=\"1.2\" useForVersion=\"1.1.0\""
        " upgradeType=\"IncrementType\" shortVersionString=\"1.2 beta\"/></item>"
        "<item><title>Two</title><enclosure version=\"2.0\" isOCRUpdate=\"YES\"/></item>");
    QString error;
    const auto cast = MVAppcast::fromRSS(body, &error);
    ASSERT_TRUE(cast.has_value()) << error.toStdString();
    ASSERT_EQ(cast->items().size(), 2);
    const auto first = cast->items().at(0);
    EXPECT_EQ(first->title(), QStringLiteral("One"));
    EXPECT_EQ(first->propertiesDictionary().value(QStringLiteral("supportLowestVersion")).toString(),
              QStringLiteral("1.0"));
    EXPECT_EQ(first->releaseNotesURL(), QUrl(QStringLiteral("https://example.invalid/notes.html")));
    EXPECT_EQ(first->itemDescription(), QStringLiteral("<b>bold</b>"));
    EXPECT_EQ(first->versionString(), QStringLiteral("1.2"));
    EXPECT_EQ(first->displayVersionString(), QStringLiteral("1.2 beta"));
    EXPECT_EQ(first->fileURL(), QUrl(QStringLiteral("https://example.invalid/get.html")));
    EXPECT_EQ(first->enclosure().value(QStringLiteral("upgradeType")).toString(), QStringLiteral("IncrementType"));
    // The second enclosure has no url and its item no notes link; both addresses must then be
    // empty.
    EXPECT_TRUE(cast->items().at(1)->releaseNotesURL().isEmpty());
    EXPECT_TRUE(cast->items().at(1)->fileURL().isEmpty());

    // Rebuilding an item from its dictionary keeps everything.
    MVAppcastItem copy(first->propertiesDictionary());
    EXPECT_EQ(copy.versionString(), first->versionString());
    EXPECT_EQ(MVAppcast::fromRSS(rss(""))->items().size(), 0);
}

TEST(Appcast, MalformedFeedsAreRefused)
{
    // "cut short" keeps 80 bytes: 21 of declaration, 42 of the rss tag, 9 of channel, 7 of title
    // and the F of Feed. The last case closes its root and breaks only afterwards, so items
    // already read must not save the feed.
    const struct {
        const char *name;
        QByteArray body;
    } cases[] = {
        {"empty", QByteArray()},
        {"not xml", "this is not a feed"},
        {"other root", "<html><body/></html>"},
        {"no channel", "<rss version=\"2.0\"></rss>"},
        {"cut short", rss("<item><title>One</title>").left(80)},
        {"broken after the items", rss("<item><title>x</title></item>") + "<extra"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh for each case, so a reason left by the case before cannot satisfy the check.
        QString error;
        EXPECT_FALSE(MVAppcast::fromRSS(c.body, &error).has_value());
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(Appcast, ServiceDocumentRecord)
{
    // WhatNews lists version 1.2 as well, but only the FullInstaller record becomes an item: one
    // item, version 2.0.
    const auto cast = MVAppcast::fromServiceDocument(
        "<Respone><WhatNews><Item><Version>1.2</Version></Item></WhatNews>"
        "<FullInstaller><Version>2.0</Version><URL>https://example.invalid/full.html</URL>"
        "<Description>Big release</Description></FullInstaller></Respone>");
    ASSERT_TRUE(cast.has_value());
    ASSERT_EQ(cast->items().size(), 1);
    EXPECT_EQ(cast->items().at(0)->versionString(), QStringLiteral("2.0"));
    EXPECT_EQ(cast->items().at(0)->fileURL(), QUrl(QStringLiteral("https://example.invalid/full.html")));
    EXPECT_EQ(cast->items().at(0)->itemDescription(), QStringLiteral("Big release"));
    EXPECT_TRUE(MVAppcast::fromServiceDocument("<Respone/>")->items().isEmpty());
    EXPECT_FALSE(MVAppcast::fromServiceDocument("<Respone><FullInstaller>").has_value());
}
