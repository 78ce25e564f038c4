/*
 * Checks a file-backed settings store by writing through one object and reading through another on
 * the same path. The tests run in a temporary directory that the fixture creates, so stored values
 * do not leak from one test to the next. They cover typed round trips, registered defaults lying
 * below stored values, the shared instance moving between files, text conversion and a failing
 * write. A store is synchronized before a second object reads its file, so that the second one has
 * a written state to look at.
 */
#include "defaults/UserDefaults.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class UserDefaultsTest : public ::testing::Test {
protected:
    // A fatal failure here makes googletest skip the test body, so no test runs with an unusable
    // path.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path() const { return m_dir.filePath(QStringLiteral("defaults.ini")); }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(UserDefaultsTest, TypedValuesSurviveAReopen)
{
    QVariantMap map{{QStringLiteral("a"), 1}, {QStringLiteral("b"), QStringLiteral("two")}};
    {
        // The inner block ends the writer's life before the reader is built, so the checks below
        // cannot be answered by the object that took the values.
        cocoa::UserDefaults d(path());
        d.setBoolForKey(true, QStringLiteral("flag"));
        d.setBoolForKey(false, QStringLiteral("off"));
        // This number does not fit in 32 bits, so a narrowing to int on the way would show up.
        d.setIntegerForKey(-1234567890123LL, QStringLiteral("int"));
        d.setDoubleForKey(2.5, QStringLiteral("double"));
        // The equals sign and the comma have a meaning in ini syntax and the accented letter is
        // not ASCII, so the text survives only if it is escaped properly.
        d.setStringForKey(QStringLiteral("h\u00e9llo, w=rld"), QStringLiteral("string"));
        // The second entry contains a comma and a space: joining and splitting the list naively
        // would return three entries instead of two.
        d.setStringArrayForKey({QStringLiteral("x"), QStringLiteral("y, z")}, QStringLiteral("list"));
        d.setStringArrayForKey({}, QStringLiteral("emptyList"));
        d.setDictionaryForKey(map, QStringLiteral("map"));
        // The length is given because the first byte is zero; without it the array would end there
        // and be empty.
        d.setDataForKey(QByteArray("\0\x01\xff", 3), QStringLiteral("data"));
        EXPECT_TRUE(d.synchronize());
    }
    cocoa::UserDefaults d(path());
    EXPECT_TRUE(d.boolForKey(QStringLiteral("flag")));
    EXPECT_FALSE(d.boolForKey(QStringLiteral("off")));
    EXPECT_EQ(d.integerForKey(QStringLiteral("int")), -1234567890123LL);
    EXPECT_DOUBLE_EQ(d.doubleForKey(QStringLiteral("double")), 2.5);
    EXPECT_EQ(d.stringForKey(QStringLiteral("string")), QStringLiteral("h\u00e9llo, w=rld"));
    EXPECT_EQ(d.stringArrayForKey(QStringLiteral("list")), (QStringList{QStringLiteral("x"), QStringLiteral("y, z")}));
    EXPECT_EQ(d.arrayForKey(QStringLiteral("list")).size(), 2);
    // An empty list must remain a stored key, which the getter alone cannot show, since it answers
    // an empty list for a missing key too.
    EXPECT_TRUE(d.hasStoredObjectForKey(QStringLiteral("emptyList")));
    EXPECT_TRUE(d.stringArrayForKey(QStringLiteral("emptyList")).isEmpty());
    const QVariantMap back = d.dictionaryForKey(QStringLiteral("map"));
    EXPECT_EQ(back.value(QStringLiteral("a")).toInt(), 1);
    EXPECT_EQ(back.value(QStringLiteral("b")).toString(), QStringLiteral("two"));
    EXPECT_EQ(d.dataForKey(QStringLiteral("data")), QByteArray("\0\x01\xff", 3));

    // Wrong kinds answer the empty value of the getter.
    EXPECT_TRUE(d.dictionaryForKey(QStringLiteral("string")).isEmpty());
    // isNull is stricter than isEmpty: a present but empty array would fail here.
    EXPECT_TRUE(d.dataForKey(QStringLiteral("list")).isNull());
    EXPECT_TRUE(d.arrayForKey(QStringLiteral("string")).isEmpty());
    EXPECT_EQ(d.integerForKey(QStringLiteral("string")), 0);
    EXPECT_TRUE(d.stringForKey(QStringLiteral("missing")).isNull());
}

TEST_F(UserDefaultsTest, RegisteredDefaultsUnderStoredValues)
{
    cocoa::UserDefaults d(path());
    d.registerDefaults({{QStringLiteral("zoom"), 150}, {QStringLiteral("name"), QStringLiteral("def")}});
    EXPECT_EQ(d.integerForKey(QStringLiteral("zoom")), 150);
    // A registered value answers the getters without counting as stored.
    EXPECT_FALSE(d.hasStoredObjectForKey(QStringLiteral("zoom")));

    d.setIntegerForKey(75, QStringLiteral("zoom"));
    EXPECT_EQ(d.integerForKey(QStringLiteral("zoom")), 75);
    // Registering again replaces the lower layer while 75 still hides it; the 200 appears once the
    // stored value is removed below.
    d.registerDefaults({{QStringLiteral("zoom"), 200}});
    EXPECT_EQ(d.integerForKey(QStringLiteral("zoom")), 75);

    d.removeObjectForKey(QStringLiteral("zoom"));
    EXPECT_EQ(d.integerForKey(QStringLiteral("zoom")), 200);
    d.setStringForKey(QStringLiteral("mine"), QStringLiteral("name"));
    d.setObjectForKey(QVariant(), QStringLiteral("name")); // nil removes
    EXPECT_EQ(d.stringForKey(QStringLiteral("name")), QStringLiteral("def"));

    // Registered defaults are never written to the file.
    ASSERT_TRUE(d.synchronize());
    // This second object has registered nothing, so an invalid answer shows that zoom never
    // reached the file.
    cocoa::UserDefaults other(path());
    EXPECT_FALSE(other.objectForKey(QStringLiteral("zoom")).isValid());
    EXPECT_EQ(d.dictionaryRepresentation().value(QStringLiteral("zoom")).toInt(), 200);
}

TEST_F(UserDefaultsTest, SharedInstanceFollowsItsSettingsPath)
{
    cocoa::UserDefaults &shared = cocoa::UserDefaults::standardUserDefaults();
    EXPECT_EQ(&shared, &cocoa::UserDefaults::standardUserDefaults());
    // The shared instance outlives this test, so its path is kept here and put back at the end.
    const QString before = shared.settingsPath();
    EXPECT_FALSE(before.isEmpty());

    shared.setSettingsPath(path());
    shared.setStringForKey(QStringLiteral("v"), QStringLiteral("k"));
    ASSERT_TRUE(shared.synchronize());
    EXPECT_EQ(cocoa::UserDefaults(path()).stringForKey(QStringLiteral("k")), QStringLiteral("v"));
    shared.setSettingsPath(m_dir.filePath(QStringLiteral("other.ini")));
    EXPECT_TRUE(shared.stringForKey(QStringLiteral("k")).isNull());
    shared.setSettingsPath(before);
}

TEST_F(UserDefaultsTest, TextValuesConvertLikeTheTypedGetters)
{
    // Text can be true as a bool and still be 0 as a number, as with "YES". "2.75" is cut to 2 as
    // an integer, and "1e300" exceeds the qint64 range, so the integer is 0 while the double keeps
    // its value.
    struct Case {
        const char *text;
        bool b;
        qint64 i;
        double d;
    } cases[] = {
        {"YES", true, 0, 0.0}, {"true", true, 1, 1.0}, {"0", false, 0, 0.0},
        {"12", true, 12, 12.0}, {"2.75", true, 2, 2.75}, {"no", false, 0, 0.0},
        {"1e300", true, 0, 1e300},
    };
    cocoa::UserDefaults d(path());
    for (const Case &c : cases) {
        d.setStringForKey(QString::fromUtf8(c.text), QStringLiteral("t"));
        EXPECT_EQ(d.boolForKey(QStringLiteral("t")), c.b) << c.text;
        EXPECT_EQ(d.integerForKey(QStringLiteral("t")), c.i) << c.text;
        EXPECT_DOUBLE_EQ(d.doubleForKey(QStringLiteral("t")), c.d) << c.text;
    }
}

TEST_F(UserDefaultsTest, UnwritableFileReportsFailure)
{
    cocoa::UserDefaults d(m_dir.filePath(QStringLiteral("missing-folder/sub/x.ini")));
    // A plain file takes the name of the parent folder, so missing-folder/sub cannot be created
    // and synchronize has to report the failure.
    QFile blocker(m_dir.filePath(QStringLiteral("missing-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
    blocker.close();
    d.setBoolForKey(true, QStringLiteral("k"));
    EXPECT_FALSE(d.synchronize());
}
