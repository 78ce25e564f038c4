/*
 * Checks the lookup order of the settings, first with the shipped list alone and then with values
 * put into the user defaults. The defaults are one object for the whole process, so the fixture
 * moves them to a file in a temporary folder before each test and back after it. The locale is
 * process-wide too and is reset the same way.
 */
#include "refreshbay/Refreshbay.h"

#include "defaults/UserDefaults.h"

#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class RefreshbayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_oldPath = defaults().settingsPath();
        defaults().setSettingsPath(m_dir.filePath(QStringLiteral("defaults.ini")));
    }
    void TearDown() override
    {
        // Runs before m_dir is destroyed, so the defaults have left the folder by the time it is
        // deleted.
        defaults().setSettingsPath(m_oldPath);
        QLocale::setDefault(QLocale::c());
    }
    static cocoa::UserDefaults &defaults() { return cocoa::UserDefaults::standardUserDefaults(); }

    QTemporaryDir m_dir;
    QString m_oldPath;
};

} // namespace

TEST_F(RefreshbayTest, ShippedSettingsNameNoHost)
{
    const QVariantMap shipped = Refreshbay::shippedSettings();
    for (const QString &key : {Refreshbay::PublicCastBaseURLsKey, Refreshbay::TestCastBaseURLsKey,
                               Refreshbay::PublicOCRCastURLsKey, Refreshbay::TestOCRCastURLsKey,
                               Refreshbay::LanguageURLsKey}) {
        SCOPED_TRACE(key.toStdString());
        // Needed before the next check, since a missing key would give an empty map as well.
        ASSERT_TRUE(shipped.contains(key));
        EXPECT_TRUE(shipped.value(key).toMap().isEmpty());
    }
    EXPECT_TRUE(shipped.contains(Refreshbay::UpdateHVRUrlKey));
    EXPECT_TRUE(shipped.value(Refreshbay::UpdateHVRUrlKey).toString().isEmpty());
    EXPECT_TRUE(shipped.value(Refreshbay::CompanionStoreURLKey).toString().isEmpty());
    EXPECT_TRUE(Refreshbay::share().defaultLanURLs().isEmpty());
    // The shipped table is empty, so the method returns before it writes anything.
    EXPECT_FALSE(Refreshbay::share().autoSaveUpdateReserve());
}

TEST_F(RefreshbayTest, LinksOfTheCurrentLanguageFromAUserDefault)
{
    // The single space under "en" is there to be dropped as blank; "pt" beside "pt_BR" shows that
    // the full name is tried first.
    const QVariantMap table{
        {QStringLiteral("en"), QVariantMap{{QStringLiteral("HelpOnlineURL"), QStringLiteral("http://127.0.0.1/en")},
                                           {QStringLiteral("SupportURL"), QStringLiteral(" ")}}},
        {QStringLiteral("pt"), QVariantMap{{QStringLiteral("HelpOnlineURL"), QStringLiteral("http://127.0.0.1/pt")}}},
        {QStringLiteral("pt_BR"), QVariantMap{{QStringLiteral("HelpOnlineURL"), QStringLiteral("http://127.0.0.1/br")}}},
    };
    defaults().setDictionaryForKey(table, Refreshbay::LanguageURLsKey);
    // en_US and pt_PT have no entry of their own and take "en" and "pt", pt_BR matches in full,
    // and de_DE finds neither, so its address comes out empty.
    struct Case {
        QLocale::Language language;
        QLocale::Territory territory;
        QString expected;
    } cases[] = {
        {QLocale::English, QLocale::UnitedStates, QStringLiteral("http://127.0.0.1/en")},
        {QLocale::Portuguese, QLocale::Portugal, QStringLiteral("http://127.0.0.1/pt")},
        {QLocale::Portuguese, QLocale::Brazil, QStringLiteral("http://127.0.0.1/br")},
        {QLocale::German, QLocale::Germany, QString()},
    };
    for (const Case &c : cases) {
        // defaultLanURLs() takes its locale from a default-constructed QLocale, which follows this
        // call.
        QLocale::setDefault(QLocale(c.language, c.territory));
        SCOPED_TRACE(QLocale().name().toStdString());
        const QVariantMap links = Refreshbay::share().defaultLanURLs();
        EXPECT_EQ(links.value(QStringLiteral("HelpOnlineURL")).toString(), c.expected);
        EXPECT_FALSE(links.contains(QStringLiteral("SupportURL"))); // blank addresses are left out
    }
    // A user default replaces the shipped entry.
    defaults().setStringForKey(QStringLiteral("http://127.0.0.1/news?version="), Refreshbay::UpdateHVRUrlKey);
    EXPECT_EQ(Refreshbay::productSetting(Refreshbay::UpdateHVRUrlKey).toString(),
              QStringLiteral("http://127.0.0.1/news?version="));
    // True because the table stored above already counts as kept.
    EXPECT_TRUE(Refreshbay::share().autoSaveUpdateReserve());
}
