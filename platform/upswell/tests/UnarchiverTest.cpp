// The piped unarchiver on real zip and tar archives: what it unpacks, what
// it refuses, and that a refused archive leaves nothing beside itself.

#include "upswell/MVPipedUnarchiver.h"
#include "UpswellFixture.h"
#include "testsupport/ArchiveMaker.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace unarchiver_tests {

using qwtest::ArchiveEntry;

namespace {

// Counts the delegate's calls. The length is summed because each report is taken as a further
// step, not as a total. Finished and failed are counters rather than flags, so that a second
// outcome for one archive shows.
struct Recorder : MVPipedUnarchiverDelegate {
    quint64 length = 0;
    int finished = 0;
    int failed = 0;
    void unarchiverExtractedLength(MVPipedUnarchiver *, quint64 l) override { length += l; }
    void unarchiverDidFinish(MVPipedUnarchiver *) override { ++finished; }
    void unarchiverDidFail(MVPipedUnarchiver *) override { ++failed; }
};

// Makes a regular file entry. The fifth field, empty here, holds the target in the link entries
// below.
ArchiveEntry file(const QString &name, const QByteArray &data, int mode = 0644)
{
    return {name, ArchiveEntry::File, data, mode, {}, {}};
}

// Packs entries into a real archive and unpacks it again. The folder, archive path, error and
// recorder describe the latest run() only; the next one overwrites them.
class UnarchiverTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a usable folder.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    // Unpacks in a folder of its own; true when it finished.
    bool run(const QString &name, const QList<ArchiveEntry> &entries,
             const std::function<void(MVPipedUnarchiver &)> &setUp = {})
    {
        // Folders are numbered from 1 inside the temporary directory, so one case does not meet
        // what another left. The last test relies on this numbering to fill a folder beforehand.
        const QString folder = m_dir.filePath(QString::number(++m_count));
        // Succeeds when the folder is already there and keeps its content.
        QDir().mkpath(folder);
        m_folder = folder;
        m_archive = folder + QLatin1Char('/') + name;
        EXPECT_TRUE(qwtest::makeArchive(m_archive, entries)) << name.toStdString();
        auto unarchiver = MVPipedUnarchiver::unarchiverForPath(m_archive);
        EXPECT_TRUE(unarchiver);
        if (!unarchiver)
            return false;
        // Cleared before start(), or the wait below would end at once on the previous run's
        // outcome.
        m_recorder = {};
        unarchiver->setDelegate(&m_recorder);
        // Limits and the expected digest go in before start(), so they are in place when unpacking
        // begins.
        if (setUp)
            setUp(*unarchiver);
        unarchiver->start();
        // The outcome comes through the delegate. Adding both counters lets a refused archive end
        // the wait as soon as a good one.
        EXPECT_TRUE(upswelltest::waitFor([this] { return m_recorder.finished + m_recorder.failed > 0; }));
        // Another turn of the event loop gives a second outcome the chance to arrive, which the
        // check for exactly 1 would then catch.
        QCoreApplication::processEvents();
        EXPECT_EQ(m_recorder.finished + m_recorder.failed, 1);
        m_error = unarchiver->errorString();
        return m_recorder.finished == 1;
    }
    // What lies beside the archive, the archive left out.
    QStringList beside() const
    {
        // Hidden and System are asked for too, so that a leftover with a dot name or a dangling
        // link is seen.
        QStringList names = QDir(m_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        names.removeAll(QFileInfo(m_archive).fileName());
        return names;
    }

    QTemporaryDir m_dir;
    int m_count = 0;
    QString m_folder;
    QString m_archive;
    QString m_error;
    Recorder m_recorder;
};

} // namespace

TEST_F(UnarchiverTest, UnpacksEachKindBesideItselfAndCountsArchiveBytes)
{
    const QByteArray data(200000, 'd');
    for (const char *name : {"plugin.zip", "plugin.tar", "plugin.tar.gz", "plugin.tar.bz2", "plugin.tbz"}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(run(QString::fromLatin1(name),
                        {{QStringLiteral("FREngine.framework"), ArchiveEntry::Folder, {}, 0755, {}, {}},
                         file(QStringLiteral("FREngine.framework/tessdata/eng.traineddata"), data),
                         file(QStringLiteral("./FREngine.framework/tessdata/run.sh"), "#!/bin/sh\n", 0755)}))
            << m_error.toStdString();
        // The path starting with "./" must land in the same folder as the others, so a single name
        // is expected.
        EXPECT_EQ(beside(), QStringList{QStringLiteral("FREngine.framework")});
        QFile out(m_folder + QStringLiteral("/FREngine.framework/tessdata/eng.traineddata"));
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        EXPECT_EQ(out.readAll(), data);
        // Execute bits come through, for the installer's own check to see.
        EXPECT_TRUE(QFileInfo(m_folder + QStringLiteral("/FREngine.framework/tessdata/run.sh")).isExecutable());
        EXPECT_GT(m_recorder.length, 0u);
        // The 200000 equal bytes shrink to far less under gzip and bzip2. A sum of unpacked bytes
        // would pass this bound there.
        EXPECT_LE(m_recorder.length, quint64(QFileInfo(m_archive).size()));
    }
}

TEST_F(UnarchiverTest, RefusedArchivesLeaveNothingBehind)
{
    const QByteArray data("abc");
    // A well-formed SHA-256, but of other data than the archive.
    const QByteArray digest = QCryptographicHash::hash("other", QCryptographicHash::Sha256).toHex();
    // Each case holds one reason to refuse. Several begin with an entry that is good by itself,
    // such as ok/a or d/a, and that must not remain either. "ok/../../x" steps out of ok and then
    // out of the target folder. "too many entries" has 3 against a limit of 2. "too big" has 5000
    // equal bytes against 4096; bzip2 packs them far smaller, so the limit must bear on the
    // unpacked size.
    struct Case {
        const char *name;
        const char *archive;
        QList<ArchiveEntry> entries;
        std::function<void(MVPipedUnarchiver &)> setUp;
    } cases[] = {
        {"dot-dot", "a.zip", {file(QStringLiteral("ok/a"), data), file(QStringLiteral("ok/../../x"), data)}, {}},
        {"dot-dot in tar", "a.tar", {file(QStringLiteral("../x"), data)}, {}},
        {"absolute", "a.tar", {file(QStringLiteral("/tmp/qw-unarchiver-absolute"), data)}, {}},
        {"symlink", "a.tar.gz",
         {file(QStringLiteral("d/a"), data), {QStringLiteral("d/link"), ArchiveEntry::SymLink, {}, 0777, QStringLiteral("/etc/passwd"), {}}},
         {}},
        {"symlink in zip", "a.zip", {{QStringLiteral("link"), ArchiveEntry::SymLink, {}, 0777, QStringLiteral("/etc"), {}}}, {}},
        {"hard link", "a.tar", {file(QStringLiteral("d/a"), data), {QStringLiteral("d/b"), ArchiveEntry::HardLink, {}, 0644, QStringLiteral("d/a"), {}}}, {}},
        {"fifo", "a.tar", {{QStringLiteral("d/pipe"), ArchiveEntry::Fifo, {}, 0644, {}, {}}}, {}},
        {"same name twice", "a.tar", {file(QStringLiteral("d/a"), data), file(QStringLiteral("d/a"), "again")}, {}},
        {"too many entries", "a.zip", {file(QStringLiteral("d/1"), data), file(QStringLiteral("d/2"), data), file(QStringLiteral("d/3"), data)},
         [](MVPipedUnarchiver &u) { u.setMaximumEntries(2); }},
        {"too big", "a.tar.bz2", {file(QStringLiteral("d/big"), QByteArray(5000, 'x'))},
         [](MVPipedUnarchiver &u) { u.setMaximumSize(4096); }},
        {"wrong digest", "a.zip", {file(QStringLiteral("d/a"), data)},
         [digest](MVPipedUnarchiver &u) { u.setExpectedSHA256(QString::fromLatin1(digest)); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(run(QString::fromLatin1(c.archive), c.entries, c.setUp));
        EXPECT_FALSE(m_error.isEmpty());
        EXPECT_TRUE(beside().isEmpty()) << beside().join(' ').toStdString();
    }
    // The absolute entry names a place beside() does not look at, so it is checked by its own
    // path. That path must be free before the test starts.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/qw-unarchiver-absolute")));
}

TEST_F(UnarchiverTest, NeverWritesOverWhatIsThereAndKnowsItsEndings)
{
    // run() raises m_count before using it, so in this new fixture both arrive at folder 1 and the
    // file made here is waiting when the archive is unpacked.
    const QString folder = m_dir.filePath(QString::number(m_count + 1));
    QDir().mkpath(folder + QStringLiteral("/FREngine.framework"));
    QFile kept(folder + QStringLiteral("/FREngine.framework/mine"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("mine");
    // Closed first, so that the bytes are on disk before run() starts.
    kept.close();
    // The archive brings the same path with other bytes. The run must fail as a whole and the file
    // keep its content.
    EXPECT_FALSE(run(QStringLiteral("p.zip"), {file(QStringLiteral("FREngine.framework/mine"), "theirs")}));
    QFile again(folder + QStringLiteral("/FREngine.framework/mine"));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("mine"));

    // These paths name no archive made here, so the kind has to come from the ending alone. Case
    // does not matter (TBZ, ZIP), and an unknown ending gives null.
    EXPECT_FALSE(MVPipedUnarchiver::unarchiverForPath(QStringLiteral("/x/plugin.rar")));
    EXPECT_EQ(MVPipedUnarchiver::unarchiverForPath(QStringLiteral("/x/a.tar.gz"))->kind(), MVPipedUnarchiver::TarGzip);
    EXPECT_EQ(MVPipedUnarchiver::unarchiverForPath(QStringLiteral("/x/a.TBZ"))->kind(), MVPipedUnarchiver::TarBzip2);
    EXPECT_TRUE(MVPipedUnarchiver::isArchiveName(QStringLiteral("x.ZIP")));
    EXPECT_FALSE(MVPipedUnarchiver::isArchiveName(QStringLiteral("FREngine.framework")));
}

} // namespace unarchiver_tests
