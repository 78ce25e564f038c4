// The program as a child process: roles chosen by argv, one program per
// user, and the local crash report.

#include "ProgramTestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <csignal>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace program_process_tests {

using namespace qwapptest;

namespace {

// Keeps all that a child may touch inside one temporary folder, so a run neither reads nor changes
// the settings, log or socket of a program the user has running. The children are judged from
// outside, by exit state, written files and /proc.
class ProgramProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const char *sub : {"home", "config", "data", "run", "docs"})
            QDir().mkpath(m_dir.filePath(QString::fromLatin1(sub)));
        // The XDG rules want the runtime folder open to its owner alone, and Qt checks this, so
        // the mode is set explicitly instead of being left to the umask.
        QFile::setPermissions(m_dir.filePath(QStringLiteral("run")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    void TearDown() override
    {
        // A failed assertion leaves its children running. They are ended and reaped here, before
        // the destruction of m_dir removes the folders they write to.
        for (QProcess *p : m_started) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
            delete p;
        }
    }
    // A private home, settings, data and runtime folder; no display unless asked.
    QProcessEnvironment environment(bool withDisplay) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("run")));
        // Matters in AddressSanitizer builds: the sanitizer then leaves SIGSEGV and SIGABRT to the
        // program, which the crash report test depends on, and leaks do not change the exit code.
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0:handle_segv=0:handle_abort=0"));
        if (withDisplay)
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }
    QProcess *start(const QStringList &args, bool withDisplay)
    {
        // Not the first launch: the welcome carousel would hold the files back.
        const QString settings = m_dir.filePath(QStringLiteral("config/Brightfold/Quireworks.ini"));
        // The file is seeded only when absent, so a later start in the same test keeps the
        // settings as they are. The server role is left out because its test expects an empty
        // config folder. With no arguments, value(0) gives an empty string, so start({}) is fine.
        if (args.value(0) != QLatin1String("-ocrserver") && !QFileInfo::exists(settings)
            && QDir().mkpath(QFileInfo(settings).absolutePath()))
            writeFile(settings, "[General]\nisFirstRun=true\n");
        auto *process = new QProcess;
        process->setProcessEnvironment(environment(withDisplay));
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral(QW_PROGRAM_PATH), args);
        // The fixture owns the process from here and deletes it in TearDown. The start is not
        // awaited, so callers must wait for a sign of life themselves.
        m_started.append(process);
        return process;
    }
    QString logPath() const
    {
        return m_dir.filePath(QStringLiteral("data/Brightfold/Quireworks/LogReport/Log/Log.txt"));
    }
    // Records of the operation log that hold every text.
    int logRecords(const QStringList &texts) const
    {
        int count = 0;
        // Records end in a zero byte, so a text must match within one record, not across two. The
        // empty piece that split() leaves after the last separator holds no text and is not
        // counted.
        for (const QByteArray &record : readFile(logPath()).split('\0')) {
            bool all = true;
            for (const QString &text : texts)
                all = all && record.contains(text.toUtf8());
            count += all ? 1 : 0;
        }
        return count;
    }
    bool waitFor(const std::function<bool()> &condition, int ms = 20000) const
    {
        // Checks about every 50 ms, so the default allows 400 rounds, and once more after the last
        // wait. The time spent in the condition itself is not counted. qWait() keeps the event
        // loop turning, which QProcess needs to notice that a child has ended.
        for (int waited = 0; waited < ms; waited += 50) {
            if (condition())
                return true;
            QTest::qWait(50);
        }
        return condition();
    }
    QStringList filesUnder(const QString &sub) const
    {
        QStringList files;
        QDirIterator it(m_dir.filePath(sub), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    }

    QTemporaryDir m_dir;
    QList<QProcess *> m_started;
};

} // namespace

TEST_F(ProgramProcessTest, OcrServerRoleOnlyInTheFirstPlace)
{
    QProcess *server = start({QStringLiteral("-ocrserver")}, false);
    ASSERT_TRUE(server->waitForFinished(15000));
    EXPECT_EQ(server->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(server->exitCode(), 0);
    // Without a listening parent it ends; no window or settings were made,
    // only its own log.
    EXPECT_TRUE(filesUnder(QStringLiteral("config")).isEmpty()) << filesUnder(QStringLiteral("config")).join(' ').toStdString();
    // Comparing the whole list also fails on any additional file, hidden ones included.
    EXPECT_EQ(filesUnder(QStringLiteral("data")),
              QStringList{m_dir.filePath(QStringLiteral("data/Brightfold/Quireworks/srv_ocr.log"))});

    // Later on the command line it is no role: the interface starts.
    QProcess *ui = start({QStringLiteral("x"), QStringLiteral("-ocrserver")}, true);
    EXPECT_TRUE(waitFor([&] { return logRecords({QStringLiteral("Program Startup Succeed!")}) == 1; }));
    EXPECT_EQ(ui->state(), QProcess::Running);
}

// The OCR server children of a process, by /proc.
QList<pid_t> ocrServersOf(qint64 parent)
{
    QList<pid_t> found;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = pid_t(entry.toInt(&number));
        if (!number)
            continue;
        const QByteArray stat = readFile(QStringLiteral("/proc/%1/stat").arg(pid));
        // The line reads "pid (name) state parent ...", and the name may itself hold spaces or
        // brackets, so the cut is made after the last bracket. "42 (a b) S 7 1" leaves "S 7 1":
        // field 0 is the state, field 1 the parent 7.
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        // A process may end between the listing and the read. The size check keeps an empty or
        // short line from being indexed.
        if (fields.size() > 1 && fields[1].toLongLong() == parent
            && readFile(QStringLiteral("/proc/%1/cmdline").arg(pid)).contains("-ocrserver"))
            found << pid;
    }
    return found;
}

TEST_F(ProgramProcessTest, TheProgramsOcrServerEndsWithIt)
{
    const struct {
        const char *name;
        // SIGKILL cannot be caught, so in that case the program gets no chance to stop its server,
        // which has to end by itself.
        int signal;
    } cases[] = {{"quit", SIGTERM}, {"killed", SIGKILL}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QProcess *program = start({}, true);
        ASSERT_TRUE(program->waitForStarted(10000));
        const qint64 pid = program->processId();
        QList<pid_t> servers;
        // The assignment inside the condition keeps the list of the last poll, so the server's pid
        // is still known after its parent is gone.
        ASSERT_TRUE(waitFor([&] { return !(servers = ocrServersOf(pid)).isEmpty(); }));
        ASSERT_EQ(servers.size(), 1);
        // Announced: the program's monitor logged the server's READY.
        const QString monitorLog = m_dir.filePath(QStringLiteral("data/Brightfold/Quireworks/mon_ocr.log"));
        EXPECT_TRUE(waitFor([&] { return readFile(monitorLog).contains("MVIPC_STATUS_OCR_SERVER_READY"); }));
        ::kill(pid_t(pid), c.signal);
        ASSERT_TRUE(program->waitForFinished(10000));
        // Gone, or a zombie its new parent has not reaped yet.
        const QString stat = QStringLiteral("/proc/%1/stat").arg(servers.first());
        EXPECT_TRUE(waitFor([&] {
            const QByteArray line = readFile(stat);
            return line.isEmpty() || line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
        }, 2000));
        // Both cases share one data folder. A READY left by the first would satisfy the second
        // case's wait before its own server had announced itself.
        QFile::remove(monitorLog);
    }
}

TEST_F(ProgramProcessTest, SecondProgramHandsItsFilesToTheFirstAndCrashesLeaveALocalReport)
{
    const QString a = m_dir.filePath(QStringLiteral("docs/a.pdf"));
    const QString c = m_dir.filePath(QStringLiteral("docs/c.pdf"));
    ASSERT_TRUE(writeFile(a, plainPdf()));
    ASSERT_TRUE(writeFile(c, plainPdf(2)));
    QProcess *first = start({a}, true);
    // The first program must be up before another is started, otherwise there would be nobody to
    // hand the file to. Its own log record is the sign.
    ASSERT_TRUE(waitFor([&] { return logRecords({QStringLiteral("Open Document"), a}) == 1; }));
    const QFileInfo socket(m_dir.filePath(QStringLiteral("run/Quireworks.socket")));
    ASSERT_TRUE(socket.exists());

    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        // Started without a display: a program that only hands over its files must manage without
        // one and exit with 0.
        QProcess *second = start({c}, false);
        ASSERT_TRUE(second->waitForFinished(15000));
        EXPECT_EQ(second->exitCode(), 0);
        EXPECT_TRUE(waitFor([&] { return logRecords({QStringLiteral("Open Document"), c}) >= 1; }));
    }
    // In round two the record from round one already satisfies the wait above. This pause gives a
    // wrong second "Open Document" record time to appear before the exact count.
    QTest::qWait(500);
    // The second hand-over only selects the open tab.
    EXPECT_EQ(logRecords({QStringLiteral("Open Document"), c}), 1);
    EXPECT_EQ(first->state(), QProcess::Running);

    // Taken while the program runs, since processId() returns 0 once it has ended and the report's
    // name contains the pid.
    const qint64 pid = first->processId();
    ::kill(pid_t(pid), SIGSEGV);
    ASSERT_TRUE(first->waitForFinished(15000));
    // Writing the report must not turn the crash into an ordinary exit: QProcess reports CrashExit
    // when the signal itself ended the child.
    EXPECT_EQ(first->exitStatus(), QProcess::CrashExit);
    const QString report =
        m_dir.filePath(QStringLiteral("data/Brightfold/Quireworks/CrashReports/crash-%1.txt").arg(pid));
    const QByteArray text = readFile(report);
    EXPECT_TRUE(text.contains("Backtrace:")) << report.toStdString();
    EXPECT_TRUE(text.contains("Focused document:"));
    EXPECT_TRUE(text.contains("Program Startup Succeed!"));
    // A path at most; never the document itself.
    EXPECT_FALSE(text.contains("%PDF"));
    // Masks out all but the read bits of group and others, which must both be clear: mode 0600
    // passes, 0640 or 0644 fails.
    EXPECT_EQ(QFile::permissions(report) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
}

} // namespace program_process_tests
