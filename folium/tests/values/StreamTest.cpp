/*
 * Exercises the file streams through which the engine reads and writes, on real files in a
 * temporary folder. Streams are opened by mode, over an existing descriptor, from a block of
 * bytes, or reading ahead in one file until a copy takes its place. The tests mix reads, writes
 * and seeks, then look at the position, the length and the bytes on disk. Two conventions run
 * through them: seekWhere answers true when it fails, and getLength moves the position back to the
 * start. Where ownership of files matters, the process's open descriptors are counted before and
 * after.
 */
#include "values/strings/GXPDFStream.h"
#include "values/strings/GXPDFStreamImp.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace stream_tests {

using namespace nsVellum;

namespace {

// Each test gets a temporary folder of its own, which is removed together with the fixture.
class Streams : public ::testing::Test {
protected:
    QTemporaryDir dir;

    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Opening for writing alone truncates, so earlier content is replaced. The bytes are on disk
    // on return because the QFile closes as it goes out of scope.
    static void writeFile(const QString &p, const QByteArray &data)
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    // A file that cannot be opened also gives an empty array, so an empty result does not prove
    // that the file exists.
    static QByteArray readFile(const QString &p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(Streams, ModesOpenCreateAndAllowAsDocumented)
{
    EXPECT_FALSE(GXPDFStream::pdfObjectMode(path("missing"), 0));
    EXPECT_FALSE(QFile::exists(path("missing")));
    // Modes run from 0 to 2; any stream asked for with 3 is refused.
    EXPECT_FALSE(GXPDFStream::pdfObjectMode(path("bad-mode"), 3));
    EXPECT_FALSE(GXPDFStream::pdfObjectMode(dir.path() + QStringLiteral("/no/such/folder/x"), 1));

    struct Case {
        int mode;
        bool read;
        bool write;
    };
    for (const Case c : {Case{0, true, false}, Case{1, false, true}, Case{2, true, true}}) {
        SCOPED_TRACE(c.mode);
        const QString p = path("file") + QString::number(c.mode);
        // Mode 0 needs an existing file, while modes 1 and 2 create theirs.
        if (c.mode == 0)
            writeFile(p, "x");
        auto stream = GXPDFStream::pdfObjectMode(p, c.mode);
        ASSERT_TRUE(stream);
        EXPECT_TRUE(QFile::exists(p));
        EXPECT_EQ(c.read, stream->pdfObject()->CanRead());
        EXPECT_EQ(c.write, stream->pdfObject()->CanWrite());
        EXPECT_EQ(c.write, stream->writeLength("data", 4));
        // SetLength answers 0 in all three modes, including those that may write.
        EXPECT_EQ(0, stream->pdfObject()->SetLength(100));
    }
    // The write refused in mode 0 left the file as it was.
    EXPECT_EQ(QByteArray("x"), readFile(path("file0")));
}

TEST_F(Streams, WritesAppendAndKeepWhatTheFileHeld)
{
    writeFile(path("log"), "abc");
    {
        auto appending = GXPDFStream::pdfObjectMode(path("log"), 1);
        ASSERT_TRUE(appending);
        // False means the seek worked. It still does not move where writes go: the next one lands
        // after "abc", not at the start.
        EXPECT_FALSE(appending->seekWhere(0, IPDFStream::SeekBegin));
        // The length argument decides how much is written, so only "de" of the longer text goes
        // out.
        EXPECT_TRUE(appending->writeLength("de-ignored", 2));
        EXPECT_TRUE(appending->read(10).isEmpty()); // write only
        EXPECT_TRUE(appending->flush());
    }
    // Read after the inner scope has ended, when the stream is closed and its bytes are in the
    // file.
    EXPECT_EQ(QByteArray("abcde"), readFile(path("log")));

    auto both = GXPDFStream::pdfObjectMode(path("log"), 2);
    ASSERT_TRUE(both);
    EXPECT_EQ(QByteArray("ab"), both->read(2));
    EXPECT_TRUE(both->writeLength("XY", 2)); // lands at the end, not at 2
    EXPECT_FALSE(both->seekWhere(0, IPDFStream::SeekBegin));
    EXPECT_EQ(QByteArray("abcdeXY"), both->read(100));
    // Writing nothing counts as a failure, whether the length is zero or the data is empty, even
    // if a length of 5 is claimed for it.
    EXPECT_FALSE(both->writeLength("Z", 0));
    EXPECT_FALSE(both->writeLength(QByteArray(), 5));
}

// A stream over a descriptor open for reading and writing behaves as mode 2
// does: what the file held reads back and writes land at its end.
TEST_F(Streams, ADescriptorTakenOverReadsAndAppendsAsModeTwo)
{
    writeFile(path("held"), "abcde");
    const int fd = ::open(QFile::encodeName(path("held")).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    {
        auto both = GXPDFStream::pdfObjectOnDescriptor(fd);
        ASSERT_TRUE(both);
        // The stream works on this very descriptor and not on a duplicate, which is why the test
        // does not close it itself.
        EXPECT_EQ(both->fileDescriptor(), fd);
        EXPECT_EQ(both->getLength(), 5);
        EXPECT_EQ(QByteArray("ab"), both->read(2));
        EXPECT_TRUE(both->writeLength("XY", 2));
        EXPECT_FALSE(both->seekWhere(0, IPDFStream::SeekBegin));
        EXPECT_EQ(QByteArray("abcdeXY"), both->read(100));
    }
    EXPECT_EQ(QByteArray("abcdeXY"), readFile(path("held")));
    EXPECT_FALSE(GXPDFStream::pdfObjectOnDescriptor(-1));
}

namespace {
// Counts the entries Linux lists for this process. The number includes whatever else the process
// has open, so it is meaningful only next to another count taken the same way.
int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}
} // namespace

// The stream an engine parses while the private copy is written: the user's
// file first, then the copy from where the parse stands, never the file again.
TEST_F(Streams, ReadingAheadGoesOnInTheCopyFromTheSamePlace)
{
    // The same letters in different case: every byte read back tells which of the two files it
    // came from.
    writeFile(path("user"), "ABCDEFGHIJ");
    writeFile(path("copy"), "abcdefghij");
    const int before = openDescriptors();
    {
        auto user = GXPDFStream::pdfObjectMode(path("user"), 0);
        ASSERT_TRUE(user);
        auto ahead = GXPDFStream::pdfObjectReadingAhead(*user);
        ASSERT_TRUE(ahead);
        user.reset(); // the stream holds a descriptor of its own
        IPDFStream *stream = ahead->pdfObject();
        EXPECT_EQ(ahead->getLength(), 10);
        EXPECT_EQ(QByteArray("ABCD"), ahead->read(4));
        EXPECT_FALSE(stream->CanWrite());
        EXPECT_FALSE(ahead->writeLength("no", 2));
        // Two back from the end of ten bytes is position 8, so the read of 100 returns just "IJ".
        EXPECT_FALSE(ahead->seekWhere(-2, IPDFStream::SeekEnd));
        EXPECT_EQ(QByteArray("IJ"), ahead->read(100));
        EXPECT_FALSE(ahead->seekWhere(4, IPDFStream::SeekBegin));
        // The refused seek must leave the position at 4, where the seek before it put it; the tell
        // below confirms this.
        EXPECT_TRUE(ahead->seekWhere(-1, IPDFStream::SeekBegin));
        char at[3] = {};
        // ReadAt takes its own offset and leaves the stream's position alone.
        ASSERT_EQ(stream->ReadAt(7, at, 3), 3u);
        EXPECT_EQ(QByteArray(at, 3), QByteArray("HIJ"));
        EXPECT_EQ(ahead->tell(), 4);

        const int copy = ::open(QFile::encodeName(path("copy")).constData(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(copy, 0);
        // The stream takes ownership of the descriptor and carries on at position 4. The next read
        // gives "ef" from the copy, where the user's file would have given "EF".
        ASSERT_TRUE(ahead->adoptCopy(copy));
        EXPECT_EQ(ahead->fileDescriptor(), copy);
        EXPECT_EQ(ahead->tell(), 4);
        EXPECT_EQ(QByteArray("ef"), ahead->read(2));
        ASSERT_EQ(stream->ReadAt(7, at, 3), 3u);
        EXPECT_EQ(QByteArray(at, 3), QByteArray("hij"));
        // Mode 2 from here: writes append, and the position follows them.
        EXPECT_TRUE(ahead->writeLength("XY", 2));
        // The read ended at 6, but the write went to the end of the ten bytes and took the
        // position along: 10 + 2 = 12.
        EXPECT_EQ(ahead->tell(), 12);
        EXPECT_EQ(ahead->getLength(), 12);
        // Starts at the first byte because the getLength just before it rewound the stream.
        EXPECT_EQ(QByteArray("abcdefghijXY"), ahead->read(100));
        EXPECT_TRUE(ahead->flush());
        // Only the copy is still open: the user's file is let go.
        EXPECT_EQ(openDescriptors(), before + 1);
        EXPECT_FALSE(ahead->adoptCopy(::dup(copy))) << "a second copy";
        // The refused duplicate was closed as well: adoptCopy owns the descriptor it is given even
        // when it answers false.
        EXPECT_EQ(openDescriptors(), before + 1);
    }
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_EQ(QByteArray("ABCDEFGHIJ"), readFile(path("user")));
    EXPECT_EQ(QByteArray("abcdefghijXY"), readFile(path("copy")));

    // Only a file stream of ours has a file to read ahead; a plain stream
    // takes no copy.
    writeFile(path("plain"), "x");
    auto plain = GXPDFStream::pdfObjectMode(path("plain"), 0);
    ASSERT_TRUE(plain);
    const int spare = ::open(QFile::encodeName(path("copy")).constData(), O_RDWR | O_CLOEXEC);
    EXPECT_FALSE(plain->adoptCopy(spare));
    // The one extra descriptor belongs to the plain stream itself; the spare one was closed by the
    // refusal.
    EXPECT_EQ(openDescriptors(), before + 1);
    GXPDFStream foreign(nullptr);
    EXPECT_FALSE(GXPDFStream::pdfObjectReadingAhead(foreign));
}

// A render copy's thread reads at offsets while the copy is handed over.
TEST_F(Streams, ReadsAtOffsetsGoOnWhileTheCopyIsHandedOver)
{
    QByteArray bytes;
    // The repeating alphabet makes a read from a wrong offset visible. Both files hold the same
    // bytes, so a read is correct whichever file serves it during the switch.
    for (int i = 0; i < 4096; ++i)
        bytes += char('a' + i % 26);
    writeFile(path("user"), bytes);
    writeFile(path("copy"), bytes);
    const int before = openDescriptors();
    auto user = GXPDFStream::pdfObjectMode(path("user"), 0);
    ASSERT_TRUE(user);
    auto ahead = GXPDFStream::pdfObjectReadingAhead(*user);
    user.reset();
    ASSERT_TRUE(ahead);
    std::atomic<int> wrong{0}, done{0};
    std::thread reader([&] {
        char part[64];
        for (int i = 0; i < 4000; ++i) {
            // The offsets stay below 4096 - 64 = 4032, so a full 64 bytes are available for each
            // read and a short answer counts as wrong.
            const int at = (i * 97) % (bytes.size() - int(sizeof part));
            const size_t n = ahead->pdfObject()->ReadAt(at, part, sizeof part);
            if (n != sizeof part || QByteArray(part, sizeof part) != bytes.mid(at, sizeof part))
                ++wrong;
            ++done;
        }
    });
    // Holds the handover back until the reader has done a quarter of its 4000 reads, so that the
    // switch is made with reading already under way.
    while (done < 1000)
        std::this_thread::yield();
    ASSERT_TRUE(ahead->adoptCopy(::open(QFile::encodeName(path("copy")).constData(), O_RDWR | O_CLOEXEC)));
    // The join comes before the counts are checked, since a read still running could be holding
    // the user's file open.
    reader.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(openDescriptors(), before + 1) << "the user's file is closed by the last read out";
}

TEST_F(Streams, LengthRewindsAndReadsStopAtTheEnd)
{
    // Steps of 7 run through all 256 byte values, zero included, so text handling or a stop at a
    // zero byte would show.
    QByteArray content;
    for (int i = 0; i < 5000; ++i)
        content.append(char(i * 7));
    writeFile(path("data.bin"), content);
    auto stream = GXPDFStream::pdfObjectMode(path("data.bin"), 0);
    ASSERT_TRUE(stream);

    EXPECT_FALSE(stream->seekWhere(0, IPDFStream::SeekEnd));
    EXPECT_EQ(5000, stream->tell());
    EXPECT_TRUE(stream->read(10).isEmpty());
    EXPECT_EQ(5000, stream->getLength());
    // The length query moved the position from 5000 back to 0. Code that needs its place must save
    // it before asking.
    EXPECT_EQ(0, stream->tell());
    EXPECT_EQ(content, stream->read(stream->getLength()));

    EXPECT_FALSE(stream->seekWhere(-10, IPDFStream::SeekEnd));
    EXPECT_EQ(content.right(10), stream->read(100)); // shorter than asked
    // The short read ended at 5000, so 20 back from there is 4980.
    EXPECT_FALSE(stream->seekWhere(-20, IPDFStream::SeekCurrent));
    EXPECT_EQ(4980, stream->tell());

    // Failures answer YES and leave the position.
    EXPECT_TRUE(stream->seekWhere(-1, IPDFStream::SeekBegin));
    EXPECT_TRUE(stream->seekWhere(0, static_cast<IPDFStream::SeekDirectionEnum>(3)));
    // The engine's own Seek reports failure as -1, unlike the wrapper, which answers true.
    EXPECT_EQ(-1, stream->pdfObject()->Seek(0, static_cast<IPDFStream::SeekDirectionEnum>(-1)));
    EXPECT_EQ(4980, stream->tell());
}

TEST_F(Streams, LengthCountsBytesNotYetWritten)
{
    // Appending after what the file holds, the length is the file's and the
    // buffered bytes' together, and the next read starts at the beginning.
    const struct {
        const char *name;
        QByteArray before;
        QByteArray written;
    } cases[] = {
        {"empty", QByteArray(), QByteArray("fresh bytes")},
        {"held", QByteArray("held "), QByteArray(3000, 'x')},
        {"nothing-written", QByteArray("only what was there"), QByteArray()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path(c.name), c.before);
        auto stream = GXPDFStream::pdfObjectMode(path(c.name), 2);
        ASSERT_TRUE(stream);
        // Nothing is written in the last case, which leaves the length to come from the file
        // alone.
        if (!c.written.isEmpty()) {
            ASSERT_EQ(size_t(c.written.size()),
                      stream->pdfObject()->Write(c.written.constData(), size_t(c.written.size())));
        }
        // There is no flush beforehand, so bytes still in the buffer must be counted: 5 held and
        // 3000 written make 3005.
        EXPECT_EQ(c.before.size() + c.written.size(), stream->getLength());
        EXPECT_EQ(0, stream->tell());
        // Asks for ten bytes more than there are, to show that the read stops at the true end.
        EXPECT_EQ(c.before + c.written, stream->read(c.before.size() + c.written.size() + 10));
    }
}

TEST_F(Streams, ReopeningClosesTheFormerFile)
{
    writeFile(path("a"), "first");
    writeFile(path("b"), "second");
    // Uses the engine-side object directly, because reopening is a call on it and not on the
    // wrapper.
    auto imp = Ref<GXPDFStreamImp>::adopt(new GXPDFStreamImp);
    EXPECT_FALSE(imp->CanRead());
    ASSERT_TRUE(imp->open(path("a"), 0));
    ASSERT_TRUE(imp->open(path("b"), 0));
    // Zero-filled, so the six bytes read are followed by a terminator and can be compared as a C
    // string.
    char buf[16] = {};
    EXPECT_EQ(6u, imp->Read(buf, sizeof buf));
    EXPECT_STREQ("second", buf);
    // A failed open does not fall back to the file open before: the stream ends up with no file
    // and reads nothing.
    EXPECT_FALSE(imp->open(path("missing"), 0));
    EXPECT_FALSE(imp->CanRead());
    EXPECT_EQ(0u, imp->Read(buf, sizeof buf));
}

namespace {

// Points the process's temporary folder at a folder of the test.
class TempFolder {
public:
    // The old value is saved before the new one is set. The variable belongs to the whole process,
    // so the object must live as long as the test needs the folder.
    explicit TempFolder(const QString &folder) : m_old(qgetenv("TMPDIR")) { qputenv("TMPDIR", QFile::encodeName(folder)); }
    ~TempFolder()
    {
        // A null value means the variable was not set at all; it is then removed again instead of
        // being left behind empty.
        if (m_old.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_old);
    }

private:
    QByteArray m_old;
};

} // namespace

TEST_F(Streams, ByteBlockGoesToAPrivateTemporaryFile)
{
    TempFolder temp(dir.path());
    // The explicit length is needed because the block contains a zero byte: 6 + 1 + 4 + 1 = 12.
    const QByteArray block("binary\0data\xFF", 12);
    auto stream = GXPDFStream::pdfObject(block);
    ASSERT_TRUE(stream);
    // The position stands after the block that was just written, so a reader has to go back to the
    // start first.
    EXPECT_EQ(12, stream->tell());
    EXPECT_TRUE(stream->pdfObject()->CanRead());
    // Sends buffered bytes to disk, without which the file read directly below could still be
    // incomplete.
    EXPECT_TRUE(stream->flush());

    const QString folder = dir.filePath(QStringLiteral("quireworks-%1").arg(getuid()));
    const QString file = folder + QStringLiteral("/Pagewright_Temp_File_1.");
    struct stat info {};
    ASSERT_EQ(0, ::stat(QFile::encodeName(folder).constData(), &info));
    // Folder and file are open to their owner alone: 0700 for the folder and 0600 for the file.
    EXPECT_EQ(0700u, info.st_mode & 0777);
    ASSERT_EQ(0, ::stat(QFile::encodeName(file).constData(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777);
    EXPECT_EQ(block, readFile(file));
    EXPECT_EQ(block, stream->read(stream->getLength()));

    // The next block gets a name of its own.
    auto second = GXPDFStream::pdfObject(QByteArray("2"));
    ASSERT_TRUE(second);
    ASSERT_TRUE(second->flush());
    EXPECT_EQ(QByteArray("2"), readFile(folder + QStringLiteral("/Pagewright_Temp_File_2.")));
    EXPECT_EQ(block, readFile(file));
}

TEST_F(Streams, ByteBlockNeverGoesThroughAPlantedLink)
{
    TempFolder temp(dir.path());
    const QString folder = dir.filePath(QStringLiteral("quireworks-%1").arg(getuid()));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("elsewhere")));
    // The name the stream would use for its folder already exists as a link to another folder.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("elsewhere")), folder));

    auto stream = GXPDFStream::pdfObject(QByteArray("secret"));
    // The caller still gets a working stream that returns its bytes; what must not happen is a
    // file appearing behind the link, which the last check confirms.
    ASSERT_TRUE(stream);
    EXPECT_FALSE(stream->seekWhere(0, IPDFStream::SeekBegin));
    EXPECT_EQ(QByteArray("secret"), stream->read(100));
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("elsewhere"))).isEmpty());
}

} // namespace stream_tests
