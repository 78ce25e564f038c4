/*
 * Checks file, user, time, log, command and mail helpers against the running system, with real
 * files, descriptors and child processes. FilesTest gives each of its tests a fresh temporary
 * folder; a test writes its input there, calls the helper and often reads the outcome back with
 * readAll. Some tests change state of the whole process, such as standard error, the mail program
 * or the XDG variables. They save the old value first and put it back at the end, so later tests
 * in the same process see the usual surroundings.
 */
#include "mail/MVSendMail.h"
#include "system/MVSystemFunctions.h"
#include "utils/MVUtils.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "QtPrinters.h"

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace files_and_system_tests {

namespace {

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const char *name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    // Uses EXPECT_TRUE because the ASSERT macros return without a value and so cannot stand in a
    // function that returns one. The file is closed on return, so its bytes can be read at once
    // through the path handed back.
    QString writeFile(const char *name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    QTemporaryDir m_dir;
};

QByteArray readAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(FilesTest, ReadOnlyLockedAndMissingFiles)
{
    const QString plain = writeFile("plain.txt", "x");
    const QString readOnly = writeFile("ro.txt", "x");
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup));

    EXPECT_FALSE(MVUtils::isReadOnlyFile(plain));
    EXPECT_TRUE(MVUtils::isReadOnlyFile(readOnly));
    // A missing file is not read-only, yet it does count as locked below, as does a null path.
    EXPECT_FALSE(MVUtils::isReadOnlyFile(path("missing")));

    EXPECT_FALSE(MVUtils::isLockedFile(plain));
    EXPECT_TRUE(MVUtils::isLockedFile(path("missing")));
    EXPECT_TRUE(MVUtils::isLockedFile(QString()));

    // The immutable attribute needs a privileged user and a file system that
    // keeps it; check it wherever both are at hand.
    const QString immutable = writeFile("immutable.txt", "x");
    if (qwtest::runTool(QStringLiteral("chattr"), {QStringLiteral("+i"), immutable}) == 0) {
        EXPECT_TRUE(MVUtils::isLockedFile(immutable));
        // The attribute has to come off again, since an immutable file cannot be deleted and would
        // keep the temporary folder from being removed.
        EXPECT_EQ(qwtest::runTool(QStringLiteral("chattr"), {QStringLiteral("-i"), immutable}), 0);
        EXPECT_FALSE(MVUtils::isLockedFile(immutable));
    }
}

TEST_F(FilesTest, SizesReadTheLinkNotItsTarget)
{
    const QString big = writeFile("big.bin", QByteArray(1500, 'a'));
    const QString link = path("link");
    ASSERT_TRUE(QFile::link(big, link));

    EXPECT_EQ(get_file_size(QFile::encodeName(big).constData()), 1500);
    // The size of a symbolic link is the byte length of the path stored in it, not the 1500 bytes
    // of the file it points to.
    EXPECT_EQ(get_file_size(QFile::encodeName(link).constData()), QFile::encodeName(big).size());
    EXPECT_EQ(get_file_size(QFile::encodeName(path("missing")).constData()), 0);
    EXPECT_EQ(get_file_size(nullptr), 0);

    // The name holds characters outside ASCII and is passed as UTF-8 bytes.
    const QString named = writeFile("n\u00e4me \u65e5.bin", QByteArray(10, 'b'));
    EXPECT_EQ(get_file_size(named.toUtf8().constData()), 10);

    // Units step by 1000: 1500 bytes give 1.50 KB, where steps of 1024 would give 1.46.
    EXPECT_EQ(MVUtils::fileSizeStringWithFile(big), QStringLiteral("1.50 KB"));
    EXPECT_EQ(MVUtils::fileSizeStringWithFile(path("missing")), QStringLiteral("0 B"));
}

TEST_F(FilesTest, UserAndFolders)
{
    // Looks up the effective user, which can differ from the real one and from what the
    // environment says.
    const struct passwd *pw = getpwuid(geteuid());
    ASSERT_NE(pw, nullptr);
    EXPECT_EQ(MVUtils::homeUserName(), QString::fromLocal8Bit(pw->pw_name));
    EXPECT_FALSE(MVUtils::userDocumentDir().isEmpty());

    // Without a URL the answer is a null string. With one, the text in front of /Users/x depends
    // on where the temporary folder is mounted, so only the start and the end are checked.
    EXPECT_TRUE(MVUtils::volumeNameForPathUrlPath(QStringLiteral("/Users/x"), QUrl()).isNull());
    const QString onVolume =
        MVUtils::volumeNameForPathUrlPath(QStringLiteral("/Users/x"), QUrl::fromLocalFile(m_dir.path()));
    EXPECT_TRUE(onVolume.startsWith(QLatin1Char('/')));
    EXPECT_TRUE(onVolume.endsWith(QStringLiteral("/Users/x")));

    EXPECT_EQ(MVUtils::getOSXVersionNumber(), 0);
}

TEST(SystemTest, DateTimeInfo)
{
    struct tm info {};
    const time_t before = ::time(nullptr);
    ASSERT_EQ(get_datetime_info(&info), &info);
    // Local time: converting it back gives the current moment.
    const time_t back = ::mktime(&info);
    // Both times are whole seconds, and five seconds of slack allow for a slow machine. A result
    // filled in as UTC would miss this window wherever local time differs from UTC.
    EXPECT_GE(back, before);
    EXPECT_LE(back, before + 5);
    EXPECT_EQ(get_datetime_info(nullptr), nullptr);
}

TEST_F(FilesTest, RawLogWritesWholeCutLines)
{
    const QString logPath = path("srv_ocr.log");
    const int fd = ::open(QFile::encodeName(logPath).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Besides catching a failed open, this makes sure the log is not one of the three standard
    // descriptors, as descriptor 2 is refused further down.
    ASSERT_GE(fd, 3);
    mv_write_log(fd, "task %d: %s\n", 7, "done");
    const std::string huge(5000, 'z');
    mv_write_log(fd, "%s", huge.c_str());
    mv_write_log(-1, "nothing %d", 1);
    ::close(fd);
    const QByteArray written = readAll(logPath);
    // The 5000 letters are cut to 4095 and no line break is added after the cut. The call with
    // descriptor -1 leaves no trace.
    EXPECT_EQ(written, QByteArray("task 7: done\n") + QByteArray(4095, 'z'));

    // Standard error gets nothing.
    int pipeFds[2];
    // Non-blocking, so that the read below returns at once even if the pipe is empty and a write
    // end is still open somewhere.
    ASSERT_EQ(::pipe2(pipeFds, O_NONBLOCK), 0);
    // Descriptor 2 points at the pipe only for the one call. The copy kept here brings the real
    // standard error back before the result is checked.
    const int savedErr = ::dup(2);
    ::dup2(pipeFds[1], 2);
    mv_write_log(2, "must not appear");
    ::dup2(savedErr, 2);
    ::close(savedErr);
    ::close(pipeFds[1]);
    char buffer[64];
    // Zero means end of file and -1 means nothing to read; both show that no byte was written.
    EXPECT_LE(::read(pipeFds[0], buffer, sizeof buffer), 0);
    ::close(pipeFds[0]);
}

TEST_F(FilesTest, CommandRunnerCutsLongLinesAndAnswersTheStatus)
{
    // The answer is a raw wait status, not the exit code, so it must be unpacked with the wait
    // macros.
    const int status = mv_run_command("exit %d", 3);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);

    // The output file is named before the cut; the letters run past it.
    const QString out = path("out.txt");
    // The exec redirection applies to the rest of the shell line, so the output file is already
    // set when printf runs, however much of the letters is cut off.
    const std::string prefix = "exec > '" + out.toStdString() + "'; printf %s ";
    const std::string line = prefix + std::string(3000 - prefix.size(), 'a');
    ASSERT_EQ(line.size(), 3000u);
    // The line goes in as an argument of "%s", because it contains a percent sign itself and would
    // be misread as a format.
    EXPECT_EQ(mv_run_command("%s", line.c_str()), 0);
    // The command is cut to 2047 characters, prefix included. With a prefix of 60 characters, 1987
    // letters would remain.
    EXPECT_EQ(readAll(out), QByteArray(int(2047 - prefix.size()), 'a'));
}

TEST(NetworkTest, EmailAddressFormat)
{
    // The last part of the domain decides several cases: two letters (io) and four (info) pass,
    // while one (c) and six (museum) fail. Two at signs, none at all, a space or an empty text
    // fail too.
    const struct {
        const char *address;
        bool valid;
    } cases[] = {
        {"someone@example.com", true},   {"Some.One+tag@Mail.Example.ORG", true}, {"a@b.io", true},
        {"x@example.info", true},        {"x@example.museum", false},             {"a@b@example.com", false},
        {"no-at-sign.example.com", false}, {"a@example.c", false},               {"", false},
        {"a b@example.com", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MVUtils::validateEmailAddressFormat(QString::fromUtf8(c.address)), c.valid) << c.address;
}

TEST_F(FilesTest, MailHandOffPassesArgumentsAsAVector)
{
    // A recorder in place of the mail client: one argument per line.
    const QString record = path("args.txt");
    // The script writes to a fixed path quoted inside it, so the test can find the arguments
    // without sharing anything else with the process.
    const QString recorder = writeFile("mailer.sh", QByteArray("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '")
                                                        + QFile::encodeName(record) + "'\n");
    ASSERT_TRUE(QFile::setPermissions(recorder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString before = MVSendMail::mailProgram();
    MVSendMail::setMailProgram(recorder);

    // Polls for the record, giving up after ten seconds with an empty result. The shell creates
    // the file before the loop prints into it, hence the short extra wait. Removing the record
    // makes the next call wait for a new one instead of reading the old.
    auto waitForRecord = [&] {
        QElapsedTimer timer;
        timer.start();
        while (!QFile::exists(record) && timer.elapsed() < 10000)
            QThread::msleep(20);
        QThread::msleep(50); // let the recorder finish its line
        const QByteArray args = readAll(record);
        QFile::remove(record);
        return args;
    };

    // A shell that saw this name would split it at the semicolon and run the touch command.
    const QString document = writeFile("-odd name; $(touch pwned).pdf", "%PDF");
    EXPECT_TRUE(MVSendMail::sendMail2SubjectMessageFileSendNow(QStringLiteral("a@b.com"),
                                                                QStringLiteral("Re: \"x\" $(touch pwned)"),
                                                                QStringLiteral("body`id`"), document, true));
    // Only the option and the document path arrive; address, subject and message are not handed to
    // the mail program here.
    EXPECT_EQ(waitForRecord(), QByteArray("--attach\n") + QFile::encodeName(document) + "\n");
    // A touch run by a shell would leave its file in the working folder of that shell, so both
    // likely places are checked.
    EXPECT_FALSE(QFile::exists(path("pwned")));
    EXPECT_FALSE(QFile::exists(QStringLiteral("pwned")));

    EXPECT_TRUE(MVSendMail::openMail());
    EXPECT_EQ(waitForRecord(), QByteArray("mailto:\n"));

    MVSendMail::setMailProgram(before);
}

TEST_F(FilesTest, MailAccountIsTheDesktopMailHandler)
{
    // The desktop's handler settings, kept to this test's folder.
    const char *vars[] = {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CURRENT_DESKTOP"};
    // The optional keeps a variable that was unset apart from one set to an empty text, so that
    // each can be restored exactly.
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> saved;
    for (const char *v : vars)
        saved.emplace_back(v, qEnvironmentVariableIsSet(v) ? std::optional(qgetenv(v)) : std::nullopt);
    QDir(m_dir.path()).mkpath(QStringLiteral("config"));
    QDir(m_dir.path()).mkpath(QStringLiteral("data/applications"));
    // The home and the system-wide variables point to the same folder, which hides the handlers
    // installed on the machine.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(path("config")));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(path("config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(path("data")));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(path("data")));
    qunsetenv("XDG_CURRENT_DESKTOP");

    // No handler: no account, so the caller opens a blank message.
    auto none = MVSendMail::getAccounts();
    // An empty list is a valid answer here and differs from an optional without a value.
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->isEmpty());

    // The entry declares that it handles mailto, and the list written next makes it the default
    // for that scheme. The account is then expected under the plain Name, not the German one.
    writeFile("data/applications/test-mailer.desktop",
              "[Desktop Entry]\nType=Application\nName=Test Mailer\nName[de]=Testpost\nExec=true %u\n"
              "MimeType=x-scheme-handler/mailto;\n");
    writeFile("config/mimeapps.list", "[Default Applications]\nx-scheme-handler/mailto=test-mailer.desktop\n");
    EXPECT_EQ(MVUtils::defaultMailClient(), path("data/applications/test-mailer.desktop"));
    // One account: the caller takes the path that attaches the document.
    EXPECT_EQ(MVSendMail::getAccounts(), std::optional(QStringList{QStringLiteral("Test Mailer")}));

    for (const auto &[name, value] : saved) {
        if (value)
            qputenv(name.constData(), *value);
        else
            qunsetenv(name.constData());
    }
}

} // namespace files_and_system_tests
