// The stamp store: first use, every change on disk at once, group IDs across
// languages, the recent list, damaged files and failed writes.

#include "StampStoreFixtures.h"

#include "plist/KeyedArchiver.h"
#include "plist/PropertyList.h"

#include <QBuffer>
#include <QImageWriter>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using stamptest::StoreHome;
using stamptest::textStamp;

namespace {

// A missing key gives an empty array, and so does the error object that readByPython returns on
// failure. An expectation of no groups therefore proves nothing alone and needs a second check on
// the same object.
QJsonArray groups(const QJsonObject &o)
{
    return o[QStringLiteral("groups")].toArray();
}

// Both keys are written even when their lists are empty, because the Python reader indexes them
// directly and would fail on a missing one.
QByteArray storeWith(const QVariantList &groups, const QVariantList &recent = {})
{
    return cocoa::PropertyList::toXml(QVariantMap{{QStringLiteral("StampGroups"), groups},
                                                   {QStringLiteral("RecentStamps"), recent}});
}

// An invalid QVariant as the ID, which is what {} gives, leaves StampGroupID out altogether
// instead of storing an empty value, so the group can only be found by name.
QVariantMap groupEntry(const QString &name, const QVariant &id, const QList<QByteArray> &items)
{
    QVariantList stamps;
    for (const QByteArray &i : items)
        stamps << QVariantMap{{QStringLiteral("CUSTOMSTAMPITEM_New"), i}};
    QVariantMap g{{QStringLiteral("StampGroupName"), name}, {QStringLiteral("CustomStamps"), stamps}};
    if (id.isValid())
        g.insert(QStringLiteral("StampGroupID"), id);
    return g;
}

// The CRC-32 that PNG chunks use, one bit at a time with the reflected polynomial. The term 0u -
// (c & 1u) is a mask: all ones when the low bit is set, else zero. So c = 2 just shifts to 1,
// while c = 1 shifts to 0 and becomes 0xEDB88320.
quint32 crc32(const QByteArray &bytes)
{
    quint32 c = 0xFFFFFFFFu;
    for (char ch : bytes) {
        // Without the cast a signed char such as 0xFF would widen to 0xFFFFFFFF and disturb the
        // upper 24 bits too.
        c ^= quint8(ch);
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// A real small PNG whose header claims 60000 x 60000 pixels.
QByteArray hugePng()
{
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    QImage small(4, 4, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so it is filled before it is encoded.
    small.fill(Qt::red);
    QImageWriter(&b, "png").write(small);
    // The 8-byte signature and the 4-byte chunk length come first, so the chunk type starts at 12.
    // The length is left out because the checksum covers only type and data.
    QByteArray ihdr = png.mid(12, 17); // "IHDR" + 13 bytes
    // PNG numbers are big-endian: 60000 is 0x0000EA60 and goes in as 00 00 EA 60.
    auto put = [&](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            ihdr[at + i] = char((v >> (24 - 8 * i)) & 0xFF);
    };
    // Offsets count from the chunk type: 4 is the width, right after "IHDR", and 8 is the height.
    put(4, 60000);
    put(8, 60000);
    png.replace(12, 17, ihdr);
    // The checksum has to match the changed header, or a decoder could reject the file as corrupt
    // before it ever considers the size. It sits at 29, which is 12 + 17.
    const quint32 crc = crc32(ihdr);
    for (int i = 0; i < 4; ++i)
        png[29 + i] = char((crc >> (24 - 8 * i)) & 0xFF);
    return png;
}

// Starts from a complete, valid stamp and lets edit encode further values into the same archiver
// before the bytes are taken, so each damaged archive differs from a good one only in what edit
// touches.
QByteArray archiveWith(const std::function<void(cocoa::KeyedArchiver &)> &edit)
{
    cocoa::KeyedArchiver coder;
    textStamp(QStringLiteral("x"))->encodeWithCoder(coder);
    edit(coder);
    return coder.archivedData();
}

// A folder nobody may write into: by its mode, or for root (who ignores the
// mode) by the immutable flag. False when neither can be set here.
bool setFolderReadOnly(const QString &folder, bool readOnly)
{
    const QByteArray path = QFile::encodeName(folder);
    // Both ways stop entries from being created, renamed or removed in the folder, but not writing
    // into a file that already exists. The failed-write test thus relies on a save needing a new
    // entry in the folder.
    if (::geteuid() != 0)
        return ::chmod(path.constData(), readOnly ? 0555 : 0755) == 0;
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return false;
    // The current flags are read first so that only the immutable bit changes. On a file system
    // without such flags the first ioctl fails, the second is skipped and the result is false.
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = readOnly ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

} // namespace

TEST(StampStore, FirstUseWritesBuiltInsAndFiveRecentStamps)
{
    StoreHome home;
    auto mgr = MVStampGroupMgr::sharedStampGroupMgr();
    ASSERT_EQ(mgr->stampGroups().size(), 3);
    EXPECT_EQ(mgr->stampGroups()[0]->groupID(), QStringLiteral("0"));
    EXPECT_EQ(mgr->stampGroups()[2]->fixedStamplist().size(), 12);
    QList<quint32> recent;
    for (const auto &s : mgr->recentStamps())
        recent << s->stampType();
    // Order counts here: the list starts with the first fixed types, not just any five.
    EXPECT_EQ(recent, (QList<quint32>{301, 302, 303, 304, 305}));
    // Nothing has been changed or saved explicitly, so whatever Python finds was written by first
    // use itself. The three built-in groups hold no custom stamps and are left out of the file.
    const QJsonObject file = home.readByPython();
    EXPECT_TRUE(groups(file).isEmpty()) << qPrintable(QJsonDocument(file).toJson());
    EXPECT_EQ(file[QStringLiteral("recent")].toArray().size(), 5);
    EXPECT_TRUE(home.messages.isEmpty());
    EXPECT_TRUE(home.path().endsWith(QStringLiteral("/data/QuireworksTests/QuireworksTests/Stamp/Stamps.plist")))
        << qPrintable(home.path());
}

TEST(StampStore, EveryChangeIsInTheFileWhenTheCallReturns)
{
    StoreHome home;
    auto mgr = MVStampGroupMgr::sharedStampGroupMgr();
    // The pointers are kept because the later move and delete calls identify a stamp by its
    // object, not by its name.
    auto a = textStamp(QStringLiteral("A")), b = textStamp(QStringLiteral("B"));
    mgr->addStampDataWithGroupName(a, QStringLiteral("Mine"));
    mgr->addStampDataWithGroupName(b, QStringLiteral("Mine"));
    QJsonArray g = groups(home.readByPython());
    ASSERT_EQ(g.size(), 1);
    EXPECT_EQ(g[0][QStringLiteral("name")].toString(), QStringLiteral("Mine"));
    // A group the user made has no StampGroupID in the file; Python's get turns that into null.
    EXPECT_TRUE(g[0][QStringLiteral("id")].isNull());
    EXPECT_EQ(g[0][QStringLiteral("count")].toInt(), 2);

    // "Other" does not exist yet, so the move also has to create it.
    mgr->moveStampObjectToOtherGroupNameGroupName(b, QStringLiteral("Other"));
    g = groups(home.readByPython());
    ASSERT_EQ(g.size(), 2);
    EXPECT_EQ(g[1][QStringLiteral("name")].toString(), QStringLiteral("Other"));

    // The same move, in the order of the custom list, reaches the file.
    mgr->addStampDataWithGroupName(textStamp(QStringLiteral("C")), QStringLiteral("Mine"));
    // Index 5 lies past the end of the two stamps A and C, and A is expected to land last.
    mgr->moveStampObjectInGroupIndex(a, 5);
    EXPECT_EQ(mgr->stampGroupOfName(QStringLiteral("Mine"))->customStamplist().last(), a);

    mgr->deleteStampData(b);
    g = groups(home.readByPython());
    // B was the only stamp in "Other", so that group disappears from the file with it. The count
    // of 2 is A and C.
    ASSERT_EQ(g.size(), 1);
    EXPECT_EQ(g[0][QStringLiteral("count")].toInt(), 2);

    // A stamp read back in a new store equals the one written.
    MVStampGroupMgr::ReleaseShareStampGroupMgr();
    mgr = MVStampGroupMgr::sharedStampGroupMgr();
    const auto mine = mgr->stampGroupOfName(QStringLiteral("Mine"));
    ASSERT_TRUE(mine);
    ASSERT_EQ(mine->customStamplist().size(), 2);
    // Finding A last shows that the reordering was stored too, as the new store knows only the
    // file.
    auto back = std::dynamic_pointer_cast<MVCustomStampData>(mine->customStamplist().last());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->stampSubject(), QStringLiteral("A"));
    ASSERT_EQ(back->storedAttributedStrings().size(), 1);
    EXPECT_EQ(back->storedAttributedStrings()[0].text(), QStringLiteral("Hi"));
    EXPECT_TRUE(home.messages.isEmpty());
}

TEST(StampStore, GroupIDsNamesAndTheRecentList)
{
    StoreHome home;
    const QByteArray item = textStamp(QStringLiteral("S"))->archivedData();
    // Each group takes a different route. "Dynamisch" has ID 0 and joins built-in group 0 despite
    // its name; "Seven" has an ID that no built-in group uses and becomes a fourth group;
    // "Standard Business" has no ID and joins group 2 by name.
    home.writeStore(storeWith(
        {groupEntry(QStringLiteral("Dynamisch"), QStringLiteral("0"), {item}),
         groupEntry(QStringLiteral("Seven"), QStringLiteral("7"), {item}),
         groupEntry(QStringLiteral("Standard Business"), QVariant(), {item})},
        {QVariantMap{{QStringLiteral("StampGroupName"), QStringLiteral("Seven")}, {QStringLiteral("RecentIndex"), 0}},
         QVariantMap{{QStringLiteral("StampGroupName"), QStringLiteral("Seven")}, {QStringLiteral("RecentIndex"), 9}},
         QVariantMap{{QStringLiteral("StampGroupName"), QStringLiteral("Dynamic")},
                     {QStringLiteral("RecentIndex"), 5}}}));
    auto mgr = MVStampGroupMgr::sharedStampGroupMgr();
    ASSERT_EQ(mgr->stampGroups().size(), 4);
    EXPECT_EQ(mgr->stampGroups()[0]->customStamplist().size(), 1) << "ID 0 finds Dynamic under another name";
    EXPECT_EQ(mgr->stampGroups()[3]->groupName(), QStringLiteral("Seven")) << "ID 7 is ignored";
    EXPECT_EQ(mgr->stampGroups()[2]->customStamplist().size(), 1) << "a category named like a built-in group";

    const auto recent = mgr->recentStamps();
    // Seven/0 resolves and Seven/9 is out of range. Dynamic/5 is the first custom stamp of that
    // group, since the index counts its five fixed stamps, 0 to 4, first. That leaves two entries,
    // and 301, 302 and 303 fill the list up to five.
    ASSERT_EQ(recent.size(), 5);
    EXPECT_EQ(recent[0], mgr->stampGroups()[3]->customStamplist()[0]);
    EXPECT_EQ(recent[1], mgr->stampGroups()[0]->customStamplist()[0]) << "index 9 of Seven is skipped";
    EXPECT_EQ(recent[2]->stampType(), 301u);
    EXPECT_EQ(recent[4]->stampType(), 303u);

    // No change was made through the manager, so the file is written explicitly here. Built-in
    // groups come out first, with their own names and IDs: "Dynamisch" is now "Dynamic", and
    // "Seven" moves to the end without its ID.
    ASSERT_TRUE(mgr->saveData());
    const QJsonObject file = home.readByPython();
    const QJsonArray g = groups(file);
    ASSERT_EQ(g.size(), 3);
    EXPECT_EQ(g[0][QStringLiteral("name")].toString(), QStringLiteral("Dynamic"));
    EXPECT_EQ(g[0][QStringLiteral("id")].toString(), QStringLiteral("0"));
    EXPECT_EQ(g[1][QStringLiteral("id")].toString(), QStringLiteral("2"));
    EXPECT_TRUE(g[2][QStringLiteral("id")].isNull());
    const QJsonArray r = file[QStringLiteral("recent")].toArray();
    ASSERT_EQ(r.size(), 5);
    EXPECT_EQ(r[0].toArray()[0].toString(), QStringLiteral("Seven"));
    EXPECT_EQ(r[1].toArray()[1].toInt(), 5);
    EXPECT_EQ(r[2].toArray()[0].toString(), QStringLiteral("Standard Business"));
}

TEST(StampStore, DamagedFilesNeitherCrashNorLoseAnything)
{
    cocoa::KeyedArchiver plain;
    MVStampData(0).encodeWithCoder(plain);
    // The odd number is a marker that can be found in the archive's text and swapped for "nan".
    // Replacing it with a shorter word works only because the archive is text with no byte offsets
    // to keep right.
    const QByteArray nanScale = archiveWith([](cocoa::KeyedArchiver &c) {
        c.encodeDoubleForKey(12345.5, QStringLiteral("MVStampDataScale"));
    }).replace("12345.5", "nan");
    const QByteArray negativeWidth = archiveWith(
        [](cocoa::KeyedArchiver &c) { c.encodeDoubleForKey(-2, QStringLiteral("MVCustomStampDataBorderWidth")); });
    const QByteArray badStyle = archiveWith(
        [](cocoa::KeyedArchiver &c) { c.encodeInt32ForKey(9, QStringLiteral("MVCustomStampDataBorderStyle")); });
    const QByteArray huge = archiveWith(
        [](cocoa::KeyedArchiver &c) { c.encodeObjectForKey(hugePng(), QStringLiteral("MVCustomStampDataImage")); });
    const QByteArray good = textStamp(QStringLiteral("good"))->archivedData();
    const QByteArray wholeXml = storeWith({});

    // The flag separates files that cannot be used as a whole from files in which only single
    // entries are bad. The garbage row passes its length, 11 bytes plus the literal's closing
    // zero, because its first byte is zero and would otherwise end the string at once.
    const struct {
        const char *name;
        QByteArray file;
        bool unreadable;
    } rows[] = {
        {"garbage bytes", QByteArray("\x00\x01garbage\xff\xfe", 12), true},
        {"truncated XML", wholeXml.left(wholeXml.size() / 2), true},
        {"root array", cocoa::PropertyList::toXml(QVariantList{1, 2}), true},
        {"undecodable item", storeWith({groupEntry("Mine", {}, {good, QByteArray("not an archive")})}), false},
        {"plain stamp of type 0", storeWith({groupEntry("Mine", {}, {plain.archivedData(), good})}), false},
        {"NaN scale", storeWith({groupEntry("Mine", {}, {good, nanScale})}), false},
        {"negative width and style 9", storeWith({groupEntry("Mine", {}, {negativeWidth, good, badStyle})}), false},
        {"PNG claiming 60000 x 60000", storeWith({groupEntry("Mine", {}, {huge, good})}), false},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        StoreHome home;
        // The file must be in place before the first call for the shared manager, which is when it
        // is loaded.
        home.writeStore(r.file);
        auto mgr = MVStampGroupMgr::sharedStampGroupMgr();
        const QStringList beside = QDir(QFileInfo(home.path()).absolutePath())
                                       .entryList({QStringLiteral("Stamps.plist.damaged-*")}, QDir::Files);
        if (r.unreadable) {
            ASSERT_EQ(home.messages.size(), 1);
            ASSERT_EQ(beside.size(), 1);
            EXPECT_TRUE(home.messages[0].contains(beside[0])) << qPrintable(home.messages[0]);
            QFile kept(QFileInfo(home.path()).absolutePath() + QLatin1Char('/') + beside[0]);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), r.file) << "the unreadable file is kept as it was";
            EXPECT_EQ(mgr->groupListWithNoEmpty().size(), 3);
            EXPECT_EQ(home.readByPython()[QStringLiteral("recent")].toArray().size(), 5) << "a fresh store";
            continue;
        }
        // Bad single entries are passed over quietly: no message, and no copy set aside.
        EXPECT_TRUE(home.messages.isEmpty());
        EXPECT_TRUE(beside.isEmpty());
        const auto mine = mgr->stampGroupOfName(QStringLiteral("Mine"));
        ASSERT_TRUE(mine);
        ASSERT_EQ(mine->customStamplist().size(), 1) << "only the good stamp decodes";
        EXPECT_EQ(mine->customStamplist()[0]->stampSubject(), QStringLiteral("good"));
        // A change writes the store; the entries that did not decode stay where they were.
        mgr->addStampDataWithGroupName(textStamp(QStringLiteral("new")), QStringLiteral("Mine"));
        // Every failure in this chain ends in an empty list, which the size check below then
        // catches, as it expects at least one entry.
        const QVariantMap root = cocoa::PropertyList::readFile(home.path()).value_or(QVariant()).toMap();
        const QVariantList items =
            root.value(QStringLiteral("StampGroups")).toList().value(0).toMap().value(QStringLiteral("CustomStamps")).toList();
        const QVariantList before = cocoa::PropertyList::fromData(r.file)
                                        .value_or(QVariant())
                                        .toMap()
                                        .value(QStringLiteral("StampGroups"))
                                        .toList()
                                        .value(0)
                                        .toMap()
                                        .value(QStringLiteral("CustomStamps"))
                                        .toList();
        ASSERT_EQ(items.size(), before.size() + 1);
        for (qsizetype i = 0; i < before.size(); ++i) {
            const QByteArray was = before[i].toMap().value(QStringLiteral("CUSTOMSTAMPITEM_New")).toByteArray();
            // Only the entries that did not decode are compared byte for byte. With negative
            // width, good and style 9 in the file, the result has four entries, and 0 and 2 must
            // still be the old bytes.
            if (was != good) {
                EXPECT_EQ(items[i].toMap().value(QStringLiteral("CUSTOMSTAMPITEM_New")).toByteArray(), was) << i;
            }
        }
    }

    // A second damaged file keeps the first one kept; the message names the
    // whole path of the new one.
    StoreHome home;
    // Both rounds share one folder, so the second finds damaged-1 taken and must move on to
    // damaged-2 instead of overwriting it.
    for (const QString &expected : {QStringLiteral("Stamps.plist.damaged-1"), QStringLiteral("Stamps.plist.damaged-2")}) {
        // Released first: the store is written as it goes.
        MVStampGroupMgr::ReleaseShareStampGroupMgr();
        home.writeStore(QByteArray("garbage"));
        home.messages.clear();
        // Called only for its effect: loading meets the garbage, sets it aside and reports it.
        MVStampGroupMgr::sharedStampGroupMgr();
        const QString kept = QFileInfo(home.path()).absolutePath() + QLatin1Char('/') + expected;
        EXPECT_TRUE(QFileInfo::exists(kept)) << qPrintable(kept);
        ASSERT_EQ(home.messages.size(), 1);
        EXPECT_TRUE(home.messages[0].contains(QDir::toNativeSeparators(kept))) << qPrintable(home.messages[0]);
    }
}

TEST(StampStore, FailedWriteIsToldOnceKeepsTheOldFileAndIsRetried)
{
    StoreHome home;
    auto mgr = MVStampGroupMgr::sharedStampGroupMgr();
    mgr->addStampDataWithGroupName(textStamp(QStringLiteral("A")), QStringLiteral("Mine"));
    const QByteArray before = home.storeBytes();
    ASSERT_FALSE(before.isEmpty());
    const QString folder = QFileInfo(home.path()).absolutePath();
    if (!setFolderReadOnly(folder, true))
        GTEST_SKIP() << "no read-only folder can be made here";

    // Two saves fail in a row, yet only one message is expected, so a lasting fault does not
    // report itself at each change.
    mgr->addStampDataWithGroupName(textStamp(QStringLiteral("B")), QStringLiteral("Mine"));
    mgr->addStampDataWithGroupName(textStamp(QStringLiteral("C")), QStringLiteral("Mine"));
    ASSERT_EQ(home.messages.size(), 1);
    EXPECT_TRUE(home.messages[0].contains(home.path())) << qPrintable(home.messages[0]);
    EXPECT_EQ(home.storeBytes(), before);
    EXPECT_EQ(mgr->stampGroupOfName(QStringLiteral("Mine"))->customStamplist().size(), 3) << "kept in memory";

    // Needed for the retry, and also so that the temporary folder can be deleted at the end.
    ASSERT_TRUE(setFolderReadOnly(folder, false));
    // Any change will do here. This one touches no group, so a count of 3 shows that a save writes
    // the whole state, including B and C from the failed attempts.
    mgr->deleteRecentStamp(mgr->recentStamps().last());
    EXPECT_EQ(groups(home.readByPython())[0][QStringLiteral("count")].toInt(), 3) << "written at the next change";
    EXPECT_EQ(home.messages.size(), 1);
}
