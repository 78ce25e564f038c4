/*
 * Checks the log down to its bytes: the record layout and escaping, the texts for levels, modules
 * and parameters, the restart of an old file, and the folders it creates. Most tests write into a
 * temporary folder and read the file back while the log object is still alive, so a write has to
 * reach the file without waiting for the destructor. The last test covers the log shared by the
 * whole process and runs in a child process.
 */
#include "log/GXPDFHeapLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// A file that cannot be opened gives a null array, which compares equal to an empty one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(GXPDFHeapLogTest, RecordsAreByteExact)
{
    QTemporaryDir tmp;
    GXPDFHeapLog log(tmp.path() + QStringLiteral("/LogReport"));
    ASSERT_TRUE(log.isOpen());
    // Level 1 is INFO and module 5 is AnnotModule. The message holds the five characters that get
    // escaped, plus an "@" that must pass unchanged; list items are joined with no separator, so 1
    // and 2 give "12".
    log.writeRecord(1, 5, QStringLiteral("a<b&c\"d>e'f@g"), QVariantList{1, 2}, QStringLiteral("frame <4>"));
    log.writeRecord(7, 99, QStringLiteral("Scale Page é"), QVariant(), QString());

    // Each record ends in a zero byte and a carriage return. The explicit length 2 is needed
    // because a plain C string would end at the zero byte and add nothing.
    const QByteArray expected =
        QByteArray("<key>LEVEL</key><string>INFO</string><key>MODULE</key><string>AnnotModule</string>"
                   "<key>MSG</key><string>a&lt;b&amp;c&quot;d&gt;e&apos;f@g</string>"
                   "<key>PARAM</key><string>12</string>"
                   "<key>BACKTRACE</key><string>frame &lt;4&gt;</string>")
        + QByteArray("\x00\x0d", 2)
        + QByteArray("<key>LEVEL</key><string>DEBUG</string><key>MODULE</key><string>OthersModule</string>"
                     "<key>MSG</key><string>Scale Page \xc3\xa9</string>"
                     "<key>PARAM</key><string></string><key>BACKTRACE</key><string></string>")
        + QByteArray("\x00\x0d", 2);
    EXPECT_EQ(readAll(log.logFilePath()), expected);
}

TEST(GXPDFHeapLogTest, LevelModuleAndParamValues)
{
    // Numbers outside 0 to 4 fall back to DEBUG, on both sides of the range.
    const std::pair<long, const char *> levels[] = {
        {0, "DEBUG"}, {1, "INFO"}, {2, "WARN"}, {3, "ERROR"}, {4, "FATAL"}, {7, "DEBUG"}, {-1, "DEBUG"}};
    for (const auto &[n, text] : levels)
        EXPECT_EQ(GXPDFHeapLog::levelValue(n), QLatin1String(text)) << n;
    // 15 and the unknown 99 share a text, yet 16 and 17 have names of their own, so the fallback
    // cannot be "15 and above".
    const std::pair<long, const char *> modules[] = {
        {0, "DocumentModule"}, {9, "HeaderFooterModule"}, {13, "DropBoxModule"}, {14, "UpdateModule"},
        {15, "OthersModule"},  {16, "BookmarkModule"},    {17, "SearchModule"},  {99, "OthersModule"}};
    for (const auto &[n, text] : modules)
        EXPECT_EQ(GXPDFHeapLog::moduleValue(n), QLatin1String(text)) << n;
    const std::pair<QVariant, const char *> params[] = {
        {QVariant(), ""},
        {QVariantList{1, 2}, "12"},
        {QStringList{"a", "b"}, "ab"},
        {QVariantList{}, ""},
        {QStringLiteral("page 3"), "page 3"},
        {2.5, "2.5"},
    };
    for (const auto &[param, text] : params)
        EXPECT_EQ(GXPDFHeapLog::paramDescrible(param), QLatin1String(text));
}

TEST(GXPDFHeapLogTest, OldLogIsStartedAgainFromThirtySixHours)
{
    struct Case {
        int hours;
        bool kept;
    };
    // The limit is inclusive: 35 hours keeps the file and 36 starts it again. At -2 the clock is
    // behind the file, which must not count as old.
    for (const Case c : {Case{35, true}, Case{36, false}, Case{-2, true}}) {
        QTemporaryDir tmp;
        const QString folder = tmp.path() + QStringLiteral("/LogReport");
        QString file;
        {
            // The inner scope closes the first log before the second one opens the same file.
            GXPDFHeapLog first(folder);
            first.append(QStringLiteral("earlier"));
            file = first.logFilePath();
        }
        const QDateTime later = QDateTime::currentDateTimeUtc().addSecs(qint64(c.hours) * 3600);
        // The clock is passed in, so the file ages without waiting: its own time stays at the
        // present while "now" moves on by the given hours.
        GXPDFHeapLog next(folder, [later] { return later; });
        next.append(QStringLiteral("now"));
        EXPECT_EQ(readAll(file), c.kept ? QByteArray("earlier\rnow\r") : QByteArray("now\r")) << c.hours;
    }
}

TEST(GXPDFHeapLogTest, FoldersAreMadeAndFailureWritesNothing)
{
    QTemporaryDir tmp;
    const QString folder = tmp.path() + QStringLiteral("/deep/er/LogReport");
    {
        GXPDFHeapLog log(folder);
        log.append(QStringLiteral("first"));
        EXPECT_EQ(readAll(folder + QStringLiteral("/Log/Log.txt")), QByteArray("first\r"));
    }
    // "Log" is a file: the log cannot open and stays silent.
    const QString blocked = tmp.path() + QStringLiteral("/blocked");
    QDir().mkpath(blocked);
    // An ordinary file takes the name that the log needs for its subfolder, so the folder cannot
    // be made.
    QFile f(blocked + QStringLiteral("/Log"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    GXPDFHeapLog log(blocked);
    EXPECT_FALSE(log.isOpen());
    log.writeRecord(1, 1, QStringLiteral("x"), QVariant(), QString());
    // Size 0 shows that the refused record did not end up in the blocking file either.
    EXPECT_EQ(QFileInfo(blocked + QStringLiteral("/Log")).size(), 0);
}

TEST(GXPDFHeapLogTest, SharedLogLivesUnderTheApplicationDataFolder)
{
    // In a fresh process: the shared log is made once per process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir home;
    // The data folder variable is set before the first call into the log, since the shared log
    // keeps the place it was made with.
    EXPECT_EXIT(
        {
            qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
            const QString folder = GXPDFHeapLog::defaultFolderPath();
            GXPDFHeapLog::info(1, QStringLiteral("Rotate Page"), QVariantList{90});
            const QString path = GXPDFHeapLog::pdfHeapLog()->logFilePath();
            const QByteArray bytes = readAll(path);
            auto check = [&](bool ok, const char *what) {
                // A failed expectation in the child would not reach the parent, so a failed check
                // is turned into exit code 1, which the expected code 0 rejects.
                if (!ok) {
                    // The printout stops at the first zero byte, which is where the first record's
                    // text ends.
                    fprintf(stderr, "%s\n%s\n", what, bytes.constData());
                    std::_Exit(1);
                }
            };
            check(folder.startsWith(home.path()) && folder.endsWith(QStringLiteral("/LogReport")), "folder");
            check(path == folder + QStringLiteral("/Log/Log.txt"), "file");
            check(bytes.startsWith("<key>LEVEL</key><string>INFO</string><key>MODULE</key><string>PageModule</string>"
                                   "<key>MSG</key><string>Rotate Page</string><key>PARAM</key><string>90</string>"
                                   "<key>BACKTRACE</key><string>"),
                  "record");
            check(bytes.endsWith(QByteArray("</string>\x00\x0d", 11)), "record end");
            // The backtrace names the code that asked for the record: this test program.
            check(bytes.contains("folium_tests"), "backtrace");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
