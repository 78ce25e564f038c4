/*
 * Checks what MVProduct tells about the program and about the system it runs on. Each test hands
 * it made-up input: a bundle built from a property map, a folder with a strings table, files laid
 * beside a temporary executable, or a system version text from a replaceable provider. The two
 * helpers build such a bundle and create empty files. The strings tables, the main bundle, the
 * environment and the version provider belong to the whole process, so a test that changes one
 * sets it back once its checks are done.
 */
#include "bundle/Bundle.h"
#include "Shell/MVProduct.h"
#include "strings/StringsTables.h"
#include "system/SystemVersion.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The fixed entries are the values the tests compare with, such as "P-1", "2.5" and "de". The
// executable path matters only where files beside the program are looked for, so it may stay
// empty.
std::shared_ptr<cocoa::Bundle> bundle(const QString &identifier, const QString &executable = QString())
{
    return std::make_shared<cocoa::Bundle>(
        QVariantMap{{QStringLiteral("CFBundleIdentifier"), identifier},
                    {QStringLiteral("CFBundleName"), QStringLiteral("Quireworks")},
                    {QStringLiteral("CFBundleShortVersionString"), QStringLiteral("2.5")},
                    {QStringLiteral("PID"), QStringLiteral("P-1")},
                    {QStringLiteral("Language"), QStringLiteral("de")}},
        executable);
}

// Opening for writing creates the file or empties an existing one, so the result has length zero.
// It is closed when f goes out of scope. False means that the open failed, as it does in a folder
// that is not there.
bool touch(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly);
}

} // namespace

TEST(ProductTest, IdentityFromTheBundle)
{
    // The company is the second dot-separated part in lower case: "org.EXAMPLE.a.b" gives
    // "example", whatever follows. "single" has no second part and gives an empty text.
    const struct {
        const char *identifier;
        const char *company;
    } rows[] = {{"com.BrightFold.quireworks", "brightfold"}, {"org.EXAMPLE.a.b", "example"}, {"single", ""}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.identifier);
        EXPECT_EQ(MVProduct(bundle(QString::fromLatin1(r.identifier))).productCompany(), QString::fromLatin1(r.company));
    }
    const MVProduct product(bundle(QStringLiteral("com.brightfold.quireworks")));
    EXPECT_EQ(product.pID(), QStringLiteral("P-1"));
    EXPECT_EQ(product.productVersion(), QStringLiteral("2.5"));
    EXPECT_EQ(product.localLanguage(), QStringLiteral("de"));
    // The company gets a capital first letter here, while productCompany() keeps it in lower case.
    EXPECT_EQ(product.fullProductName(), QStringLiteral("Brightfold Quireworks"));
    EXPECT_FALSE(MVProduct::isAppStore());
    EXPECT_FALSE(MVProduct::isDebug());
    EXPECT_FALSE(MVProduct::isNorvale());

    // The shipped information property list.
    const MVProduct shipped(cocoa::Bundle::bundleWithInfoPlist(QStringLiteral(":/Info.plist"), QString()));
    EXPECT_EQ(shipped.productName(), QStringLiteral("Quireworks"));
    EXPECT_EQ(shipped.productCompany(), QStringLiteral("brightfold"));
    EXPECT_FALSE(shipped.productVersion().isEmpty());
    EXPECT_FALSE(shipped.pID().isEmpty());
    EXPECT_EQ(shipped.localLanguage(), QStringLiteral("en"));

    // The product name follows a localised "CFBundleName", read anew each time.
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("fr")));
    QFile table(dir.filePath(QStringLiteral("fr/InfoPlist.strings")));
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write("\"CFBundleName\" = \"Quireworks FR\";\n");
    table.close();
    cocoa::StringsTables &tables = cocoa::StringsTables::shared();
    // Kept for the restore below: dir is deleted at the end of the test, and the shared tables
    // would go on pointing into it.
    const QString oldDir = tables.directory();
    const QStringList oldLanguages = tables.preferredLanguages();
    tables.setDirectory(dir.path());
    tables.setPreferredLanguages({QStringLiteral("fr")});
    EXPECT_EQ(product.productName(), QStringLiteral("Quireworks FR"));
    tables.setDirectory(oldDir);
    tables.setPreferredLanguages(oldLanguages);
    EXPECT_EQ(product.productName(), QStringLiteral("Quireworks"));
}

TEST(ProductTest, OcrPluginAndPath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto previous = cocoa::Bundle::mainBundle();
    // An unset variable comes back as a null array. The restore at the end tests for that, so as
    // to unset the variable again instead of setting it to nothing.
    const QByteArray oldPrefix = qgetenv("TESSDATA_PREFIX");
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("with blank")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("data")));
    const QString exe = dir.filePath(QStringLiteral("with blank/Quireworks"));
    ASSERT_TRUE(touch(exe));
    cocoa::Bundle::setMainBundle(bundle(QStringLiteral("a.b.c"), exe));
    qputenv("TESSDATA_PREFIX", QFile::encodeName(dir.filePath(QStringLiteral("data"))));

    // No plug-in: not included, and nothing to call invalid (a blank in the
    // path is no fault of ours on Linux).
    EXPECT_FALSE(MVProduct::isIncludeOCRModle());
    EXPECT_FALSE(MVProduct::isInvalidOCRPath());
    // A plug-in but no English data yet.
    ASSERT_TRUE(touch(dir.filePath(QStringLiteral("with blank/libtextsight.so"))));
    EXPECT_FALSE(MVProduct::isIncludeOCRModle());
    // Both files are empty, yet this one completes the set: the check asks whether they are there,
    // not what they hold.
    ASSERT_TRUE(touch(dir.filePath(QStringLiteral("data/eng.traineddata"))));
    EXPECT_TRUE(MVProduct::isIncludeOCRModle());
    // An empty file is no library: the loader's words are kept.
    EXPECT_TRUE(MVProduct::isInvalidOCRPath());
    EXPECT_FALSE(MVProduct::ocrPluginError().isEmpty());

    cocoa::Bundle::setMainBundle(previous);
    if (oldPrefix.isNull())
        qunsetenv("TESSDATA_PREFIX");
    else
        qputenv("TESSDATA_PREFIX", oldPrefix);
}

TEST(ProductTest, SystemVersionComparisons)
{
    cocoa::SystemVersion::setProvider([] { return QStringLiteral("Version 10.9.5 (Build 13F34)"); });
    // The sign of the system's version against the row's. "10.9" is earlier than 10.9.5, which has
    // a part more. "10.10" is later because the parts compare as numbers, 10 against 9; compared
    // as text it would come out earlier.
    const struct {
        const char *version;
        int order;
    } rows[] = {{"10.9.5", 0}, {"10.8", 1}, {"10.9", 1}, {"10.10", -1}, {"11", -1}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.version);
        EXPECT_EQ(MVProduct::compareSystemVersion(QString::fromLatin1(r.version)), r.order);
        EXPECT_EQ(MVProduct::isGreaterEqualSystemVersion(QString::fromLatin1(r.version)), r.order >= 0);
    }
    // Takes the made-up text away again; the last check needs the platform's own answer.
    cocoa::SystemVersion::setProvider({});
    // Linux has no version text: every comparison answers "later".
    EXPECT_TRUE(MVProduct::isGreaterEqualSystemVersion(QStringLiteral("99")));
}
