/*
 * Exercises the stored annotation styles against a real ini file in a temporary directory. Asking
 * the manager for a kind builds that kind's style when none is stored and puts it into one
 * dictionary shared by the kinds, where colours lie as archives; the manager hands them back as
 * QColor. Where a test looks at the file through a second UserDefaults, it calls synchronize() on
 * the first one beforehand. The last test uses only the static key and style functions, so it
 * needs no file.
 */
#include "archive/ColorArchive.h"
#include "Shell/MVDefaultDataManager.h"
#include "defaults/UserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DefaultDataManagerTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp() makes gtest skip the test body, so no test runs with an unusable
    // path.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path() const { return m_dir.filePath(QStringLiteral("defaults.ini")); }
    // The stored dictionary of every kind, read by a fresh object as after a restart.
    QVariantMap storedInfo() const
    {
        cocoa::UserDefaults fresh(path());
        return fresh.dictionaryForKey(QStringLiteral("kMVInspectorAnnotationInfo"));
    }
    // gtest builds a new fixture for each test, so each one starts in an empty directory that is
    // removed with the fixture.
    QTemporaryDir m_dir;
};

// A missing key gives an invalid QColor. Its alpha is 255, so the checks for alpha 0 fail when the
// key is absent instead of passing by accident.
QColor colour(const QVariantMap &style, const QString &key)
{
    return style.value(key).value<QColor>();
}

} // namespace

TEST_F(DefaultDataManagerTest, BuiltInStylesAreStoredOnFirstRead)
{
    {
        // The inner scope ends the life of these two objects before storedInfo() opens the same
        // file.
        cocoa::UserDefaults defaults(path());
        MVDefaultDataManager manager(defaults);
        const QVariantMap highlight = manager.readAnntoDefaultData(13);
        EXPECT_EQ(colour(highlight, MVInspectorColor), QColor::fromRgbF(1, 1, 0));
        EXPECT_EQ(colour(highlight, MVInspectorBorderColor), QColor::fromRgbF(1, 0, 0));
        EXPECT_EQ(colour(highlight, MVInspectorFillColor).alpha(), 0);
        EXPECT_EQ(highlight.value(MVInspectorBorderWidth).toInt(), 1);
        EXPECT_EQ(highlight.value(MVInspectorBorderStyle).toInt(), 0);
        EXPECT_EQ(highlight.value(MVInspectorLineBeginStyle).toInt(), 9);
        EXPECT_EQ(highlight.value(MVInspectorLineEndStyle).toInt(), 9);
        EXPECT_EQ(highlight.value(MVInspectorOpacity).toInt(), 1);
        EXPECT_TRUE(highlight.value(MVInspectorContinueAppend).toBool());
        EXPECT_FALSE(highlight.contains(MVInspectorAddTextFontName));

        // The callout differs from the highlight in two ways: it carries font name, size and
        // colour, and its line end is 4 instead of 9.
        const QVariantMap callout = manager.readAnntoDefaultData(4);
        EXPECT_EQ(callout.value(MVInspectorLineEndStyle).toInt(), 4);
        EXPECT_EQ(colour(callout, MVInspectorAddTextFontColor), QColor(Qt::black));
        EXPECT_FALSE(callout.value(MVInspectorAddTextFontName).toString().isEmpty());
        EXPECT_GT(callout.value(MVInspectorAddTextFontSize).toDouble(), 0);
        EXPECT_EQ(colour(callout, MVInspectorFillColor), QColor::fromRgbF(1, 1, 1));

        // Read after the callout, the line shows that neither the text keys nor the end style 4
        // carry over from one kind to the next.
        const QVariantMap line = manager.readAnntoDefaultData(6);
        EXPECT_EQ(line.value(MVInspectorLineEndStyle).toInt(), 9);
        EXPECT_FALSE(line.contains(MVInspectorAddTextFontName));
        EXPECT_FALSE(line.contains(MVInspectorAddTextFontColor));
        EXPECT_FALSE(line.contains(MVInspectorAddTextFontSize));
        ASSERT_TRUE(defaults.synchronize());
    }
    const QVariantMap info = storedInfo();
    // QVariantMap sorts its keys, so the expected list is alphabetical although the highlight was
    // read first. A kind that was not asked for has no entry.
    EXPECT_EQ(info.keys(), (QStringList{QStringLiteral("kGXPDFPageAnnotKindCallout"),
                                        QStringLiteral("kGXPDFPageAnnotKindHighlight"),
                                        QStringLiteral("kGXPDFPageAnnotKindLine")}));
    // Stored colours are archives.
    const QVariantMap storedHighlight = info.value(QStringLiteral("kGXPDFPageAnnotKindHighlight")).toMap();
    EXPECT_EQ(cocoa::ColorArchive::unarchiveColor(storedHighlight.value(MVInspectorColor).toByteArray()),
              QColor::fromRgbF(1, 1, 0));
}

TEST_F(DefaultDataManagerTest, WrittenStylesSurviveARestartAndKeepOtherKinds)
{
    // The alpha of 0.8 is part of the comparison after the restart, so an archive that kept only
    // red, green and blue would fail.
    const QColor border = QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.8f);
    {
        cocoa::UserDefaults defaults(path());
        MVDefaultDataManager manager(defaults);
        // Puts a second kind into the dictionary before the write, which has to replace the entry
        // of kind 8 and leave this one in place.
        manager.readAnntoDefaultData(13);
        QVariantMap square = manager.readAnntoDefaultData(8);
        square.insert(MVInspectorBorderColor, border);
        square.insert(MVInspectorBorderWidth, qint64(5));
        // 0.25 has an exact binary form, so the reloaded value can be compared with == and needs
        // no tolerance.
        square.insert(MVInspectorOpacity, 0.25);
        EXPECT_TRUE(manager.writeAnnotDefaultDataType(square, 8));
        ASSERT_TRUE(defaults.synchronize());
    }
    cocoa::UserDefaults defaults(path());
    MVDefaultDataManager manager(defaults);
    const QVariantMap square = manager.readAnntoDefaultData(8);
    EXPECT_EQ(colour(square, MVInspectorBorderColor), border);
    EXPECT_EQ(square.value(MVInspectorBorderWidth).toInt(), 5);
    EXPECT_EQ(square.value(MVInspectorOpacity).toDouble(), 0.25);
    EXPECT_TRUE(storedInfo().contains(QStringLiteral("GXPDFPageAnnotKindSquare")));
    EXPECT_EQ(colour(manager.readAnntoDefaultData(13), MVInspectorColor), QColor::fromRgbF(1, 1, 0));
}

TEST_F(DefaultDataManagerTest, TypewriterAfterSquigglyStillGetsItsTextStyle)
{
    cocoa::UserDefaults defaults(path());
    MVDefaultDataManager manager(defaults);
    // Kinds 15 and 5 map to the same key. Reading squiggly first leaves an entry without text keys
    // there, and the typewriter must get its font from elsewhere when it finds that entry.
    const QVariantMap squiggly = manager.readAnntoDefaultData(15);
    EXPECT_EQ(colour(squiggly, MVInspectorFillColor).alpha(), 0);
    EXPECT_FALSE(squiggly.contains(MVInspectorAddTextFontName));

    const QVariantMap typewriter = manager.readAnntoDefaultData(5);
    EXPECT_FALSE(typewriter.value(MVInspectorAddTextFontName).toString().isEmpty());
    EXPECT_GT(typewriter.value(MVInspectorAddTextFontSize).toDouble(), 0);
    EXPECT_EQ(colour(typewriter, MVInspectorAddTextFontColor), QColor(Qt::black));
    // The shared entry itself stays as squiggly made it.
    const QVariantMap shared = defaults.dictionaryForKey(QStringLiteral("kMVInspectorAnnotationInfo"))
                                   .value(QStringLiteral("kMVPDFKEY"))
                                   .toMap();
    EXPECT_FALSE(shared.contains(MVInspectorAddTextFontName));
    EXPECT_EQ(cocoa::ColorArchive::unarchiveColor(shared.value(MVInspectorFillColor).toByteArray()).alpha(), 0);
}

TEST_F(DefaultDataManagerTest, DamagedColourArchiveReadsAsNoColour)
{
    cocoa::UserDefaults defaults(path());
    // generateAnnotDefault() returns the stored form, with colours already archived, so the map
    // can go into the dictionary as it is after one value is replaced.
    QVariantMap ink = MVDefaultDataManager::generateAnnotDefault(20);
    ink.insert(MVInspectorBorderColor, QByteArray("\x01\x02"));
    defaults.setDictionaryForKey({{QStringLiteral("kGXPDFPageAnnotKindInk"), ink}},
                                 QStringLiteral("kMVInspectorAnnotationInfo"));
    MVDefaultDataManager manager(defaults);
    const QVariantMap read = manager.readAnntoDefaultData(20);
    // The unreadable value is dropped from the result, not returned as an invalid colour, and it
    // does not cost the entry its other values.
    EXPECT_FALSE(read.contains(MVInspectorBorderColor));
    EXPECT_EQ(colour(read, MVInspectorFillColor).alpha(), 0);
    EXPECT_TRUE(read.value(MVInspectorContinueAppend).toBool());
}

TEST(DefaultDataManagerKeys, KindKeys)
{
    // Styles are saved under these strings, so a changed spelling would leave users' stored styles
    // unread. The keys are not uniform: 8, 10 and 11 lack the leading "k", while 5, 15 and the
    // unknown kind 99 share one fallback key.
    const struct {
        qint64 kind;
        const char *key;
    } rows[] = {{1, "kGXPDFPageAnnotKindComment"}, {8, "GXPDFPageAnnotKindSquare"},
                {10, "GXPDFPageAnnotKindPolygon"},  {11, "GXPDFPageAnnotKindPolyLine"},
                {5, "kMVPDFKEY"},                   {15, "kMVPDFKEY"},
                {23, "kGXPDFPageAnnotKindRedact"},  {99, "kMVPDFKEY"}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.kind);
        EXPECT_EQ(MVDefaultDataManager::annotTypeMap(r.kind), QString::fromLatin1(r.key));
    }
    const QVariantMap redact = MVDefaultDataManager::generateAnnotDefault(23);
    EXPECT_EQ(cocoa::ColorArchive::unarchiveColor(redact.value(MVInspectorAddTextFontColor).toByteArray()),
              QColor::fromRgbF(1, 0, 0));
    EXPECT_EQ(cocoa::ColorArchive::unarchiveColor(redact.value(MVInspectorBorderColor).toByteArray()),
              QColor::fromRgbF(0, 0, 0));
}
