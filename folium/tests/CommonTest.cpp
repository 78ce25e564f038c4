/*
 * Pins down exact results of the static helpers in GXPDFCommon: PDF date strings, digits and dash
 * styles, conversions between Qt and engine geometry, and the choice of temporary and output file
 * names. The value tests run mostly over small tables and share no state. The PrivateTemp tests
 * each get a fresh temporary root through TMPDIR, and inside them the order of calls matters,
 * because a name handed out exists as a file from then on and the next call has to avoid it. The
 * output name helper creates nothing, so its test puts the files in the way itself.
 */
#include "common/GXPDFCommon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

TEST(GXPDFCommonTest, PdfDatesRoundTripWithTheirOffset)
{
    // Offsets are in seconds: the first after zero is 19800, or +05'30'. Negative ones with a half
    // hour, and -1800 with no full hour at all, are where splitting into hours and minutes goes
    // wrong most easily.
    const int offsets[] = {0, 3600 * 5 + 1800, -(3 * 3600 + 1800), -1800, 14 * 3600, -12 * 3600};
    for (int offset : offsets) {
        const QDateTime date(QDate(2023, 11, 5), QTime(7, 8, 9), Qt::OffsetFromUTC, offset);
        const QString text = GXPDFCommon::convertNSDateToPdfString(date);
        const QDateTime back = GXPDFCommon::convertPdfStringToNSDate(text);
        EXPECT_EQ(back, date) << text.toStdString();
        // QDateTime compares moments, so 07:08:09 at +05:30 equals 01:38:09 UTC and the check
        // above would pass with a lost offset. The offset therefore needs a check of its own.
        EXPECT_EQ(back.offsetFromUtc(), offset) << text.toStdString();
    }
    auto text = [](int offset) {
        return GXPDFCommon::convertNSDateToPdfString(
            QDateTime(QDate(2024, 2, 29), QTime(23, 59, 1), Qt::OffsetFromUTC, offset));
    };
    // The sign stands once, before the hours, and both parts are taken from the absolute value:
    // 12600 seconds are 3 hours and 30 minutes. Rounding the negative hours down would give
    // -04'30' instead.
    EXPECT_EQ(text(-(3 * 3600 + 1800)), QStringLiteral("D:20240229235901-03'30'"));
    // The hour part is zero here, so the minus cannot come from printing a negative hour number.
    EXPECT_EQ(text(-1800), QStringLiteral("D:20240229235901-00'30'"));
    EXPECT_EQ(text(0), QStringLiteral("D:20240229235901+00'00'"));
    // An invalid date gives a null string, which is stricter than an empty one.
    EXPECT_TRUE(GXPDFCommon::convertNSDateToPdfString(QDateTime()).isNull());
}

TEST(GXPDFCommonTest, PdfDateParsing)
{
    struct Case {
        const char *text;
        QDateTime expected; // invalid: no date
    };
    // The offset defaults to zero, so a text with no zone, or with Z, is expected to read as UTC.
    auto at = [](int y, int mo, int d, int h, int mi, int s, int offset = 0) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::OffsetFromUTC, offset);
    };
    // The "D:" prefix is optional, and parts left out take their first value: month 1, day 1,
    // midnight. Zone minutes may be missing, as in "-08", which is -28800 seconds. A half-written
    // day is dropped, but a half-written zone such as "+5'" makes the whole text invalid.
    const Case cases[] = {
        {"D:2023", at(2023, 1, 1, 0, 0, 0)},
        {"1999", at(1999, 1, 1, 0, 0, 0)},
        {"D:202307", at(2023, 7, 1, 0, 0, 0)},
        {"D:2023071", at(2023, 7, 1, 0, 0, 0)}, // an unfinished day is dropped
        {"D:20230102030405Z", at(2023, 1, 2, 3, 4, 5)},
        {"D:20230102030405Z07'00'", at(2023, 1, 2, 3, 4, 5)},
        {"D:20230102030405+05'30'", at(2023, 1, 2, 3, 4, 5, 19800)},
        {"D:20230102030405-08'00", at(2023, 1, 2, 3, 4, 5, -28800)},
        {"D:20230102030405-08", at(2023, 1, 2, 3, 4, 5, -28800)},
        {"D:20230102030405", at(2023, 1, 2, 3, 4, 5)},
        {"D:2023-01-02", QDateTime()},
        {"D:20230102030405+5'", QDateTime()},
        {"D:20230102030405+05'3x'", QDateTime()},
        {"D:20230102030405?", QDateTime()},
        {"D:20231301", QDateTime()}, // month 13
        {"D:", QDateTime()},
        {"", QDateTime()},
    };
    for (const Case &c : cases) {
        const QDateTime got = GXPDFCommon::convertPdfStringToNSDate(QString::fromLatin1(c.text));
        EXPECT_EQ(got.isValid(), c.expected.isValid()) << c.text;
        // For a row that expects no date, the validity check above has already settled the matter;
        // comparing two invalid dates would add nothing.
        if (c.expected.isValid()) {
            EXPECT_EQ(got, c.expected) << c.text;
            EXPECT_EQ(got.offsetFromUtc(), c.expected.offsetFromUtc()) << c.text;
        }
    }
    // The table can only produce empty strings through fromLatin1(""); a null QString is tried
    // separately.
    EXPECT_FALSE(GXPDFCommon::convertPdfStringToNSDate(QString()).isValid());
}

TEST(GXPDFCommonTest, DigitsAndZeroFill)
{
    EXPECT_TRUE(GXPDFCommon::isDigitalCharacter(QLatin1Char('0')));
    EXPECT_TRUE(GXPDFCommon::isDigitalCharacter(QLatin1Char('9')));
    EXPECT_FALSE(GXPDFCommon::isDigitalCharacter(QLatin1Char('a')));
    // QChar::isDigit() answers true for this character, so the helper cannot be replaced by it.
    EXPECT_FALSE(GXPDFCommon::isDigitalCharacter(QChar(0x0663))); // Arabic-Indic three
    // The length is a minimum, not a limit: 5 fills up to "0005", while 12345 keeps all five
    // digits at length 4. Zero still yields digits, "00", and a length of 0 adds nothing.
    const std::tuple<long, long, const char *> fills[] = {
        {5, 4, "0005"}, {12345, 4, "12345"}, {1234, 4, "1234"}, {0, 2, "00"}, {7, 0, "7"}};
    for (const auto &[value, length, text] : fills)
        EXPECT_EQ(GXPDFCommon::fillZeroFitLengthLength(value, length), QLatin1String(text));
}

TEST(GXPDFCommonTest, DashStyles)
{
    // Styles 1 to 4 stand for a dash of style + 2 and a gap of style + 1, so 4 gives {6, 5}. Style
    // 0 and numbers outside the range give an empty array.
    const std::pair<long, QList<float>> styles[] = {
        {0, {}}, {1, {3, 2}}, {2, {4, 3}}, {3, {5, 4}}, {4, {6, 5}}, {5, {}}, {-1, {}}};
    for (const auto &[style, array] : styles) {
        EXPECT_EQ(GXPDFCommon::dashArraysWithDashStyle(style), array) << style;
        // Only 0 to 4 can make the way back: 5 and -1 also give the empty array, and that reads as
        // style 0.
        if (style >= 0 && style <= 4) {
            EXPECT_EQ(GXPDFCommon::dashStyleWithDashArrays(array), style);
        }
    }
    // The first entry decides, cut to a whole number. 6.9 becomes 6 and gives style 4 although the
    // gap is 0 and not 5, and a lone 3 is enough for style 1. 2.5 becomes 2 and matches nothing,
    // where rounding up would have made it style 1.
    const std::pair<QList<float>, long> arrays[] = {
        {{4, 3}, 2}, {{7, 1}, 0}, {{}, 0}, {{6.9f, 0}, 4}, {{2.5f}, 0}, {{3}, 1}, {{-4, 1}, 0}};
    for (const auto &[array, style] : arrays)
        EXPECT_EQ(GXPDFCommon::dashStyleWithDashArrays(array), style);
}

TEST(GXPDFCommonTest, ValueConversions)
{
    // A reversed rectangle is carried over without being normalized: the width is 4 - 10 = -6 and
    // the height 5 - 20 = -15, with the origin at left and bottom.
    nsVellum::PDFRectF reversed;
    reversed.left = 10;
    reversed.right = 4;
    reversed.bottom = 20;
    reversed.top = 5;
    EXPECT_EQ(GXPDFCommon::convertPDFRectToNSRect(reversed), QRectF(10, 20, -6, -15));

    // The y of the Qt rectangle becomes the bottom, and the height is added upwards: 2.25 + 4 =
    // 6.25 for the top.
    const nsVellum::PDFRectF r = GXPDFCommon::convertNSRectToPDFRect(QRectF(1.5, 2.25, 3, 4));
    EXPECT_FLOAT_EQ(r.left, 1.5f);
    EXPECT_FLOAT_EQ(r.right, 4.5f);
    EXPECT_FLOAT_EQ(r.bottom, 2.25f);
    EXPECT_FLOAT_EQ(r.top, 6.25f);

    // Edges are added up first and then cut towards zero: -1.7 + 10.5 = 8.8 gives 8, and 2.9 + 3.2
    // = 6.1 gives 6. Cutting position and size first would give 9 and 5, and rounding down would
    // make the left edge -2.
    const nsVellum::PDFBoxI box = GXPDFCommon::convertNSRectToPDFBox(QRectF(-1.7, 2.9, 10.5, 3.2));
    EXPECT_EQ(box.left, -1);
    EXPECT_EQ(box.top, 2);
    EXPECT_EQ(box.right, 8);
    EXPECT_EQ(box.bottom, 6);
    // In a box the top is the smaller y, unlike in the float rectangle above, so y comes from top
    // and the height is 22 - 2 = 20.
    nsVellum::PDFBoxI ltrb;
    ltrb.left = 1;
    ltrb.top = 2;
    ltrb.right = 11;
    ltrb.bottom = 22;
    EXPECT_EQ(GXPDFCommon::convertPDFBoxToNSRect(ltrb), QRectF(1, 2, 10, 20));

    nsVellum::TPDFMatrix<float> m{1, 2, 3, 4, 5, 6};
    const QTransform t = GXPDFCommon::convertPDFMatrixToNSTransform(m);
    EXPECT_EQ(t, QTransform(1, 2, 3, 4, 5, 6));
    const auto back = GXPDFCommon::convertNSTransformToPDFMatrix(t);
    EXPECT_EQ((std::array{back.a, back.b, back.c, back.d, back.e, back.f}), (std::array{1.f, 2.f, 3.f, 4.f, 5.f, 6.f}));
    // No transform gives a matrix of zeros, not the identity. A caller that passes the result on
    // has to expect that.
    const auto none = GXPDFCommon::convertNSTransformToPDFMatrix(std::nullopt);
    EXPECT_EQ((std::array{none.a, none.b, none.c, none.d, none.e, none.f}), (std::array{0.f, 0.f, 0.f, 0.f, 0.f, 0.f}));

    // Both 0.5 and -2 are exact in a float, so the round trip can be compared without a tolerance.
    const QPointF p = GXPDFCommon::convertPDFPointToNSPoint(GXPDFCommon::convertNSPointToPDFPoint(QPointF(0.5, -2)));
    EXPECT_EQ(p, QPointF(0.5, -2));
    EXPECT_EQ(GXPDFCommon::imageSizeToNSTransform(QSizeF(30, 60)), QTransform(10, 0, 0, 20, 10, 400));
}

namespace {
// Points the system temporary folder at a folder of the test's own.
class PrivateTemp : public ::testing::Test {
protected:
    // The root folder was already created with the fixture object, under the old TMPDIR. Only
    // paths asked for from here on land inside it.
    void SetUp() override
    {
        saved = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(root.path()));
    }
    void TearDown() override
    {
        // A null value means the variable was not set before, so it is removed again; setting it
        // to an empty value would leave a different environment for later tests.
        if (saved.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", saved);
    }
    // Uses lstat() so that a link is reported as itself and not as its target. A path that cannot
    // be read gives -1, which equals none of the expected modes.
    static int modeOf(const QString &path)
    {
        struct stat st;
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    }
    QTemporaryDir root;
    QByteArray saved;
};
} // namespace

TEST_F(PrivateTemp, NamesKeepTheirFormAndAreReservedPrivately)
{
    const QString folder = root.path() + QStringLiteral("/quireworks-") + QString::number(::getuid());
    struct Case {
        const char *token;
        const char *first;
        const char *second;
    };
    // The token goes in parentheses behind the base name, and an empty token leaves the
    // parentheses out too. The second call names another source folder but the same base name, so
    // it meets the first file and gets "_1".
    for (const Case &c : {Case{"tmp", "report(tmp).png", "report(tmp)_1.png"}, Case{"", "report.png", "report_1.png"}}) {
        const QString a = GXPDFCommon::tempPathByNameAndTypeWithToken(QStringLiteral("/any/where/report.pdf"),
                                                                      QStringLiteral("png"), QLatin1String(c.token));
        const QString b = GXPDFCommon::tempPathByNameAndTypeWithToken(QStringLiteral("/else/report.pdf"),
                                                                      QStringLiteral("png"), QLatin1String(c.token));
        EXPECT_EQ(a, folder + u'/' + QLatin1String(c.first));
        EXPECT_EQ(b, folder + u'/' + QLatin1String(c.second));
        EXPECT_EQ(modeOf(a), 0600);
        // The reservation is an empty file on disk, which is what makes the second call move on to
        // another name.
        EXPECT_EQ(QFileInfo(a).size(), 0);
    }
    EXPECT_EQ(modeOf(folder), 0700);
    // These names are numbered from 1, while the ones above start without a number.
    EXPECT_EQ(GXPDFCommon::tempFilePath(QStringLiteral("pdf")), folder + QStringLiteral("/Pagewright_Temp_File_1.pdf"));
    EXPECT_EQ(GXPDFCommon::tempFilePath(QStringLiteral("pdf")), folder + QStringLiteral("/Pagewright_Temp_File_2.pdf"));
    // A name with '%' and digits stays as it is.
    EXPECT_EQ(GXPDFCommon::tempPathByNameAndTypeWithToken(QStringLiteral("a%1b.pdf"), QStringLiteral("x"),
                                                          QStringLiteral("%2")),
              folder + QStringLiteral("/a%1b(%2).x"));
}

TEST_F(PrivateTemp, ThreadsNeverShareAName)
{
    std::mutex mutex;
    QStringList all;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        // The thread number is captured by value because the loop changes it while the threads
        // run. Everything else is shared by reference and outlives the threads, which are joined
        // below.
        threads.emplace_back([&, t] {
            QStringList mine;
            for (int i = 0; i < 40; ++i) {
                mine << GXPDFCommon::tempPathByNameAndTypeWithToken(QStringLiteral("doc.pdf"), QStringLiteral("pdf"),
                                                                    QStringLiteral("copy"));
                // Each thread mixes in the second kind of name on 10 of its 40 rounds, at a
                // shifted round, which makes 50 names per thread and 400 in all.
                if (i % 4 == t % 4)
                    mine << GXPDFCommon::tempFilePath(QStringLiteral("tmp"));
            }
            // Names are gathered per thread and merged once at the end. Taking the lock inside the
            // loop would put the naming calls in step and hide the collisions this test looks for.
            std::lock_guard lock(mutex);
            all += mine;
        });
    }
    for (auto &t : threads)
        t.join();
    const QSet<QString> distinct(all.begin(), all.end());
    EXPECT_EQ(distinct.size(), all.size());
    // A single failed call would add one empty string, which is still distinct, so the size
    // comparison alone would miss it.
    EXPECT_FALSE(distinct.contains(QString()));
    for (const QString &path : all)
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
}

TEST_F(PrivateTemp, AFolderThatIsNotOursIsNotUsed)
{
    // Somebody placed a link under our folder name, pointing elsewhere.
    QTemporaryDir elsewhere;
    const QString folder = root.path() + QStringLiteral("/quireworks-") + QString::number(::getuid());
    // The link has to be in place before the first call, so that the helper meets it and has not
    // already made the folder itself.
    ASSERT_TRUE(QFile::link(elsewhere.path(), folder));
    const QString path = GXPDFCommon::tempFilePath(QStringLiteral("pdf"));
    ASSERT_FALSE(path.isEmpty());
    const QString used = QFileInfo(path).absolutePath();
    EXPECT_NE(used, folder);
    // Nothing may have been created through the link, not even a file that was abandoned later.
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    EXPECT_EQ(modeOf(used), 0700);
    EXPECT_EQ(modeOf(path), 0600);
    EXPECT_EQ(GXPDFCommon::privateTempFolder(), used) << "the same fallback for the rest of the run";

    // A folder of ours with a loose mode is tightened.
    QDir(folder).removeRecursively();
    // The path is still the link, which has to be unlinked like a file. As long as it is there,
    // mkdir() below fails.
    QFile::remove(folder);
    // The mode is set by a separate chmod() because the process umask would cut down the one given
    // at creation.
    ASSERT_TRUE(QDir().mkdir(folder));
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    // The usual folder is looked at again on this call and wins over the earlier fallback once it
    // is a real directory.
    EXPECT_EQ(GXPDFCommon::privateTempFolder(), folder);
    EXPECT_EQ(modeOf(folder), 0700);
}

TEST(GXPDFCommonTest, OutputNamesInAFolder)
{
    QTemporaryDir dir;
    long hint = -1;
    // Only the last suffix is replaced, so "scan.v2.pdf" keeps its ".v2". The hint goes in as -1
    // and comes back as the number used, 0 for a name without one.
    const QString first = GXPDFCommon::pathFromFilenameToDirectoryWithTypeFillTokenHint(
        QStringLiteral("/in/scan.v2.pdf"), dir.path(), QStringLiteral("docx"), QStringLiteral("ocr"), &hint);
    EXPECT_EQ(first, dir.path() + QStringLiteral("/scan.v2_ocr.docx"));
    EXPECT_EQ(hint, 0);
    EXPECT_FALSE(QFileInfo::exists(first)) << "nothing is created in the user's folder";
    // Occupies the plain name and number 1, so the next call has to arrive at 2 and report it in
    // the hint.
    for (const QString &name : {first, dir.path() + QStringLiteral("/scan.v2_ocr_1.docx")}) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(GXPDFCommon::pathFromFilenameToDirectoryWithTypeFillTokenHint(
                  QStringLiteral("/in/scan.v2.pdf"), dir.path(), QStringLiteral("docx"), QStringLiteral("ocr"), &hint),
              dir.path() + QStringLiteral("/scan.v2_ocr_2.docx"));
    EXPECT_EQ(hint, 2);
}
