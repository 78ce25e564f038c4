/*
 * Checks a bundle built from a property list and the archiving of colours. The bundle test writes
 * its own list and translation table to a temporary folder, points the shared tables there, and
 * compares raw values with localised ones. The colour test sends colours through archive and back,
 * then feeds in damaged data.
 */
#include "bundle/Bundle.h"
#include "archive/ColorArchive.h"
#include "plist/PropertyList.h"
#include "strings/StringsTables.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(BundleTest, InfoPlistWithLocalisedValues)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QVariantMap info{{QStringLiteral("CFBundleName"), QStringLiteral("Quireworks")},
                           {QStringLiteral("CFBundleIdentifier"), QStringLiteral("com.example.app")},
                           {QStringLiteral("PID"), QStringLiteral("1")},
                           {QStringLiteral("Count"), qint64(3)}};
    const QString plist = dir.filePath(QStringLiteral("Info.plist"));
    ASSERT_TRUE(cocoa::PropertyList::writeFile(plist, info));

    // A translation table of our own for "InfoPlist".
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("loc/de")));
    QFile table(dir.filePath(QStringLiteral("loc/de/InfoPlist.strings")));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write("\"CFBundleName\" = \"Quirewerk\";\n");
    table.close();
    // These tables serve the whole process, so the old folder and languages are remembered here
    // and put back below. Otherwise later tests would look for translations in a temporary folder
    // that is gone.
    cocoa::StringsTables &tables = cocoa::StringsTables::shared();
    const QString oldDir = tables.directory();
    const QStringList oldLanguages = tables.preferredLanguages();
    // Setting the folder also drops tables loaded earlier, so an "InfoPlist" table read by another
    // test cannot answer here.
    tables.setDirectory(dir.filePath(QStringLiteral("loc")));
    tables.setPreferredLanguages({QStringLiteral("de")});

    auto bundle = cocoa::Bundle::bundleWithInfoPlist(plist, QStringLiteral("/opt/q/bin/quireworks"));
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->bundleIdentifier(), QStringLiteral("com.example.app"));
    EXPECT_EQ(bundle->infoDictionary().value(QStringLiteral("CFBundleName")).toString(), QStringLiteral("Quireworks"));
    // The same key gives two answers: infoDictionary keeps the list's own text, while this lookup
    // prefers the translation from the table.
    EXPECT_EQ(bundle->objectForInfoDictionaryKey(QStringLiteral("CFBundleName")).toString(),
              QStringLiteral("Quirewerk"));
    // The table has no entry for "PID", so the localised dictionary falls back to the list's
    // value. The number under "Count" likewise comes through the lookup below unchanged.
    EXPECT_EQ(bundle->localizedInfoDictionary().value(QStringLiteral("PID")).toString(), QStringLiteral("1"));
    EXPECT_EQ(bundle->objectForInfoDictionaryKey(QStringLiteral("Count")).toLongLong(), 3);
    EXPECT_EQ(bundle->executableDirectory(), QStringLiteral("/opt/q/bin"));

    tables.setDirectory(oldDir);
    tables.setPreferredLanguages(oldLanguages);

    // Missing or non-dictionary lists give no bundle.
    EXPECT_FALSE(cocoa::Bundle::bundleWithInfoPlist(dir.filePath(QStringLiteral("none.plist")), QString()));
    const QString arrayPlist = dir.filePath(QStringLiteral("array.plist"));
    ASSERT_TRUE(cocoa::PropertyList::writeFile(arrayPlist, QVariantList{1, 2}));
    EXPECT_FALSE(cocoa::Bundle::bundleWithInfoPlist(arrayPlist, QString()));

    // Tests may replace the main bundle.
    const auto previous = cocoa::Bundle::mainBundle();
    cocoa::Bundle::setMainBundle(bundle);
    EXPECT_EQ(cocoa::Bundle::mainBundle(), bundle);
    // The main bundle is process-wide as well, so the previous one goes back in place for the
    // tests that follow.
    cocoa::Bundle::setMainBundle(previous);
}

TEST(ColorArchiveTest, ComponentsComeBackExactlyAndDamageReadsAsNoColour)
{
    const QColor colours[] = {QColor::fromRgbF(105 / 255.0, 213 / 255.0, 0), QColor(Qt::transparent),
                              QColor::fromRgbF(0.123456, 0.5, 0.987654, 0.2), QColor::fromCmykF(0.1, 0.2, 0.3, 0.4),
                              QColor::fromRgbF(0.5, 0.5, 0.5).toExtendedRgb()};
    for (const QColor &c : colours) {
        SCOPED_TRACE(c.name(QColor::HexArgb).toStdString());
        const QColor back = cocoa::ColorArchive::unarchiveColor(cocoa::ColorArchive::archivedDataWithColor(c));
        EXPECT_EQ(back, c);
        // The colour model has to survive too: a CMYK or extended RGB colour must not come back
        // converted to plain RGB.
        EXPECT_EQ(back.spec(), c.spec());
    }
    const QByteArray good = cocoa::ColorArchive::archivedDataWithColor(Qt::red);
    // In order: nothing at all, data cut short, one byte too many, a changed first byte, and
    // unrelated text. Since surplus bytes count as damage, a reader must check that the data ends
    // where the colour does.
    const QByteArray damaged[] = {QByteArray(), good.left(5), good + "x", QByteArray("\x7f") + good.mid(1),
                                  QByteArray("not a colour")};
    for (const QByteArray &d : damaged) {
        SCOPED_TRACE(d.toHex().toStdString());
        EXPECT_FALSE(cocoa::ColorArchive::unarchiveColor(d).isValid());
    }
}
