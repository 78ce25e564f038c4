/*
 * Checks that replacing a file either takes full effect or leaves the old file alone. One test
 * makes a write fail partway by capping the file size, then repeats it without the cap. The other
 * follows a partial file from the choice of its name, through writing, to the swap with the
 * target.
 */
#include "files/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>

namespace {

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Caps the size of files this process may write while it lives.
class FileSizeCap {
public:
    explicit FileSizeCap(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // Writing past the limit raises SIGXFSZ, which by default ends the process. With the
        // signal ignored the write fails with an error instead, which the code under test can
        // report.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit capped = m_old;
        // Only the soft limit drops: an unprivileged process could not raise a lowered hard limit
        // again, and the destructor has to restore the old values.
        capped.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &capped);
    }
    ~FileSizeCap()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_old{};
    void (*m_handler)(int) = nullptr;
};

} // namespace

TEST(AtomicFile, WriteCutShortLeavesTheTargetAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("target.bin"));
    ASSERT_TRUE(cocoa::writeFileAtomically(path, "old"));
    EXPECT_EQ(contents(path), QByteArray("old"));

    // Small enough to sit in Qt's write buffer: the case a buffered QSaveFile
    // reports as success.
    const QByteArray data(11591, 'x');
    bool written = true;
    {
        // The cap is 11591 - 64 = 11527 bytes, so the data cannot fit. The inner scope lifts it
        // before the checks and the second write.
        FileSizeCap cap(rlim_t(data.size() - 64));
        written = cocoa::writeFileAtomically(path, data);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(contents(path), QByteArray("old"));
    // Hidden files are listed too, so a temporary file left behind by the failed write would show
    // up here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("target.bin")});

    ASSERT_TRUE(cocoa::writeFileAtomically(path, data));
    EXPECT_EQ(contents(path), data);
}

TEST(AtomicFile, PartialFileTakesThePlaceAndPermissionsOfTheTarget)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("target.pdf"));
    ASSERT_TRUE(cocoa::writeFileAtomically(path, "old"));
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));

    const QString partial = cocoa::partialPathBeside(path);
    EXPECT_EQ(QFileInfo(partial).absolutePath(), QFileInfo(path).absolutePath());
    ASSERT_TRUE(cocoa::writeFileAtomically(partial, "new"));
    EXPECT_NE(cocoa::partialPathBeside(path), partial) << "a name in use is not offered again";
    ASSERT_TRUE(cocoa::replaceWithPartial(partial, path));
    EXPECT_EQ(contents(path), QByteArray("new"));
    const QFile::Permissions kept = QFile::permissions(path);
    EXPECT_TRUE(kept.testFlags(QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_FALSE(kept & (QFile::ReadGroup | QFile::ReadOther));
    EXPECT_FALSE(QFileInfo::exists(partial));

    // A partial file that is not there replaces nothing.
    EXPECT_FALSE(cocoa::replaceWithPartial(partial, path));
    EXPECT_EQ(contents(path), QByteArray("new"));
    EXPECT_TRUE(cocoa::syncPath(dir.path()));
    EXPECT_FALSE(cocoa::syncPath(dir.filePath(QStringLiteral("missing"))));
}
