// The program as a child process ended by a signal: SIGTERM, SIGINT and
// SIGHUP quit it as Quit does, without asking and without touching the
// user's files, also with a document edited and not saved (a note added
// under a virtual display); private copies of a program that could not clean up
// (SIGKILL) go at the next start, while another running program's stay.

#include "ProgramTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>

#include <gtest/gtest.h>
#include <unistd.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace program_signal_tests {

using namespace qwapptest;

namespace {

// One page with a text field (a form, as users fill and leave unsaved).
QByteArray fieldPdf()
{
    // Objects are numbered by their place in this list, starting at 1, so 4 0 R is the field and 5
    // 0 R its font; an object put in between shifts the references after it. Object 4 is both form
    // field and page annotation, hence its place in /Fields and in /Annots, and its rectangle
    // covers the whole page.
    return qwtest::pdfFromObjects(
        {"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R] /DA (/Helv 12 Tf 0 g) "
         "/DR << /Font << /Helv 5 0 R >> >> >> >>",
         "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 300] /Annots [4 0 R] >>",
         "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Note) /Rect [0 0 400 300] /P 3 0 R /F 4 "
         "/DA (/Helv 12 Tf 0 g) >>",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
        "%PDF-1.7\n");
}

// A virtual X display of its own (Xvfb picks a free number), gone with it.
class VirtualDisplay {
public:
    // Returns with m_name still empty on each failure path (no start, early exit, ten seconds
    // without a number), so callers test name() before using the display.
    VirtualDisplay()
    {
        // With -displayfd 1 the server picks a free display number and writes it to its standard
        // output, which the loop below reads.
        m_server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                                 QStringLiteral("-screen"), QStringLiteral("0"),
                                                 QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                                 QStringLiteral("tcp")});
        if (!m_server.waitForStarted(5000))
            return;
        QByteArray number;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The newline marks the number as complete: a first read may bring only "1" of "12\n". The
        // loop also ends when the server dies, so a failed start does not use up the whole ten
        // seconds.
        while (!number.contains('\n') && std::chrono::steady_clock::now() < deadline
               && m_server.state() == QProcess::Running) {
            m_server.waitForReadyRead(200);
            number += m_server.readAllStandardOutput();
        }
        if (number.contains('\n'))
            m_name = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    }
    // Asks first, so that the server can remove its own lock and socket files, and kills it only
    // after five seconds. The last wait collects a killed server and returns at once when it has
    // already ended.
    ~VirtualDisplay()
    {
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
        m_server.waitForFinished(5000);
    }
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;
    // Empty when the server did not start.
    QString name() const { return m_name; }
    // xdotool on this display; its standard output, trimmed.
    QByteArray xdotool(const QStringList &args, bool *ok = nullptr) const
    {
        // Blocks the caller until the tool ends, for ten seconds at most. Output is returned even
        // when the tool fails, so a caller without `ok` must judge by the text, as the polls in
        // the test do with an empty answer.
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_name);
        tool.setProcessEnvironment(env);
        tool.start(QStringLiteral("xdotool"), args);
        // The exit code means something only once the process has finished, so the wait has to
        // come first.
        const bool done = tool.waitForFinished(10000) && tool.exitCode() == 0;
        if (ok)
            *ok = done;
        return tool.readAllStandardOutput().trimmed();
    }

private:
    QProcess m_server;
    QString m_name;
};

bool hasProgram(const QString &name) { return !QStandardPaths::findExecutable(name).isEmpty(); }

// Runs real program processes inside one temporary folder per test. They share settings, data, log
// and temporary files there, while the runtime folder is chosen per process; the tests follow the
// programs only from outside, through the log, the private copies, the socket file and the exit
// status.
class ProgramSignalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Two runtime folders let two programs run side by side, each with its own socket path,
        // while still sharing the one "tmp" that holds the private copies.
        for (const char *sub : {"home", "config", "data", "run", "run2", "docs", "tmp"})
            QDir().mkpath(m_dir.filePath(QString::fromLatin1(sub)));
        // A runtime folder is expected to be open to its owner only (mode 0700); Qt complains
        // about other permissions.
        for (const char *sub : {"run", "run2"})
            QFile::setPermissions(m_dir.filePath(QString::fromLatin1(sub)),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // writeFile does not create folders, so the settings folder has to exist before the file
        // is written.
        const QString settings = m_dir.filePath(QStringLiteral("config/Brightfold/Quireworks.ini"));
        QDir().mkpath(QFileInfo(settings).absolutePath());
        // Not the first launch: the welcome carousel would hold the files back.
        writeFile(settings, "[General]\nisFirstRun=true\n");
    }
    // Runs after a failed ASSERT too, when programs may still be up. They are killed here, before
    // m_dir goes with the fixture and takes their files away.
    void TearDown() override
    {
        for (QProcess *p : m_started) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
            delete p;
        }
    }
    QProcessEnvironment environment(const QString &run, const QString &display) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The desktop running the tests must not leak in: an inherited display could put windows
        // on the user's screen. QT_QPA_PLATFORM is set again below, WAYLAND_DISPLAY stays out.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("HOME"), m_dir.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(run));
        env.insert(QStringLiteral("TMPDIR"), m_dir.filePath(QStringLiteral("tmp")));
        // The exit code has to be the program's own: a leak report at exit would turn 0 into a
        // failure, and the sanitizer's handlers for SIGSEGV and SIGABRT would replace the
        // program's handling of them.
        env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0:handle_segv=0:handle_abort=0"));
        // Without a display the program runs on Qt's offscreen platform, which is enough where
        // nothing is clicked; xdotool needs the real X window of the other branch.
        if (display.isEmpty()) {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        } else {
            env.insert(QStringLiteral("DISPLAY"), display);
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        }
        return env;
    }
    // Does not wait for the process to be up. The pointer belongs to m_started and is deleted in
    // TearDown, so tests must not delete it. Error output goes straight to the test's own, where
    // it helps to explain a failure.
    QProcess *start(const QString &program, const QStringList &args, const QProcessEnvironment &env)
    {
        auto *process = new QProcess;
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(program, args);
        m_started.append(process);
        return process;
    }
    QProcess *startProgram(const QStringList &files, const QString &run = QStringLiteral("run"),
                           const QString &display = QString())
    {
        return start(QStringLiteral(QW_PROGRAM_PATH), files, environment(run, display));
    }
    // Counts the log records that contain all of the texts, in any order. A log not written yet
    // reads as empty and gives 0, so this can be polled from the moment a program starts.
    int logRecords(const QStringList &texts) const
    {
        const QString log = m_dir.filePath(QStringLiteral("data/Brightfold/Quireworks/LogReport/Log/Log.txt"));
        int count = 0;
        // Records end with a zero byte: "A\0B\0" splits into "A", "B" and an empty tail, which
        // matches no non-empty text.
        for (const QByteArray &record : readFile(log).split('\0')) {
            bool all = true;
            for (const QString &text : texts)
                all = all && record.contains(text.toUtf8());
            count += all ? 1 : 0;
        }
        return count;
    }
    // True for any opening since the test began, as the log is never cleared here. It suits a file
    // opened once; the signal test opens the same file for each row and compares counts instead.
    bool opened(const QString &file) const { return logRecords({QStringLiteral("Open Document"), file}) >= 1; }
    // Keeps the test's own event loop running between checks and returns as soon as the condition
    // holds, so the long default costs time only on failure.
    static bool waitFor(const std::function<bool()> &condition, int ms = 20000)
    {
        return QTest::qWaitFor(condition, ms);
    }
    // The documents' private copies in the private temporary folder.
    QStringList privateCopies() const
    {
        // The folder name carries the user id. If the folder does not exist the list is empty,
        // which counts as no copies left. Names come sorted, so two lists can be compared
        // directly.
        const QDir folder(m_dir.filePath(QStringLiteral("tmp/quireworks-%1").arg(::getuid())));
        static const QRegularExpression name(QStringLiteral("^Pagewright_Temp_File_\\d+\\.pdf$"));
        return folder.entryList(QDir::Files).filter(name);
    }
    QString socket(const QString &run = QStringLiteral("run")) const
    {
        return m_dir.filePath(run + QStringLiteral("/Quireworks.socket"));
    }
    QTemporaryDir m_dir;
    QList<QProcess *> m_started;
};

} // namespace

// Each row starts the program with both files, optionally edits one, sends the signal and checks
// the traces left. An edited document is the hard case, since an ordinary close could stop at a
// question about saving.
TEST_F(ProgramSignalTest, TermIntAndHupQuitWithoutAskingAndLeaveNothingBehind)
{
    if (!hasProgram(QStringLiteral("Xvfb")) || !hasProgram(QStringLiteral("xdotool")))
        GTEST_SKIP() << "needs Xvfb and xdotool (scripts/setup-deps.sh)";
    const QString form = m_dir.filePath(QStringLiteral("docs/form.pdf"));
    const QString plain = m_dir.filePath(QStringLiteral("docs/plain.pdf"));
    ASSERT_TRUE(writeFile(form, fieldPdf()));
    ASSERT_TRUE(writeFile(plain, plainPdf(2)));
    const QByteArray formBytes = readFile(form), plainBytes = readFile(plain);

    const struct {
        const char *name;
        int signal;
        bool edited;
    } rows[] = {{"SIGTERM", SIGTERM, false}, {"SIGTERM, a note added", SIGTERM, true},
                {"SIGINT, a note added", SIGINT, true}, {"SIGHUP, a note added", SIGHUP, true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // One display per row, destroyed at the end of the iteration, so the window search cannot
        // meet a window from an earlier row.
        const VirtualDisplay display;
        ASSERT_FALSE(display.name().isEmpty()) << "Xvfb did not start";
        // The log keeps the records of earlier rows, so from the second row on the form is already
        // listed; only a count above this one shows that the new process opened it.
        const int before = logRecords({QStringLiteral("Open Document"), form});
        QProcess *ui = startProgram({form, plain}, QStringLiteral("run"), display.name());
        ASSERT_TRUE(waitFor([&] { return logRecords({QStringLiteral("Open Document"), form}) > before; }));
        // The log wait covers only the form. Two copies show that the plain file has been taken in
        // as well, before any click or signal.
        ASSERT_TRUE(waitFor([&] { return privateCopies().size() == 2; })) << privateCopies().join(' ').toStdString();
        ASSERT_TRUE(QFileInfo::exists(socket()));
        if (row.edited) {
            // The plain document's tab is in front (opened last). Markup,
            // its Note tool, a click in the middle of the page area: a note
            // is added and the title shows the unsaved-changes mark. The
            // tools sit at the toolbar's left, at these points of the window.
            const QString pid = QString::number(ui->processId());
            // Takes the first window id of the answer. While nothing matches, the output is empty
            // and so is value(0), and the poll goes on.
            QByteArray window;
            ASSERT_TRUE(waitFor([&] {
                window = display.xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                          QStringLiteral("--pid"), pid, QStringLiteral("--name"),
                                          QStringLiteral("plain")})
                             .split('\n')
                             .value(0);
                return !window.isEmpty();
            }));
            const QString id = QString::fromLatin1(window);
            // A default QSize is -1 by -1 and counts as empty until both sides are above zero, so
            // the poll ends only when width and height have both been read.
            QSize size;
            ASSERT_TRUE(waitFor([&] {
                for (const QByteArray &line :
                     display.xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id}).split('\n')) {
                    // mid(6) skips "WIDTH=" and, below, mid(7) skips "HEIGHT=": "WIDTH=1280" gives
                    // 1280.
                    if (line.startsWith("WIDTH="))
                        size.setWidth(line.mid(6).toInt());
                    if (line.startsWith("HEIGHT="))
                        size.setHeight(line.mid(7).toInt());
                }
                return !size.isEmpty();
            }));
            // A window can report its size before it is ready for input, so it gets a second to
            // settle.
            QTest::qWait(1000);
            // Moves and presses in one xdotool call, with x and y counted from the window's
            // top-left corner, then gives the program time to react before the next click.
            const auto click = [&](int x, int y) {
                display.xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), id, QString::number(x),
                                 QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
                QTest::qWait(400);
            };
            // Fixed pixel positions: a change to the toolbar's layout means measuring them again.
            // A miss shows up as the missing mark in the title below.
            click(451, 81);
            click(398, 117);
            click(size.width() / 2, size.height() / 2);
            // Not an ASSERT, so the row still goes on to the signal and its checks when the edit
            // did not take.
            EXPECT_TRUE(waitFor([&] { return display.xdotool({QStringLiteral("getwindowname"), id}).contains('*'); },
                                5000))
                << "the title never showed the document edited: "
                << display.xdotool({QStringLiteral("getwindowname"), id}).toStdString();
        }
        // Read just before the signal, so the one further record expected below can come only from
        // this ending.
        const int ended = logRecords({QStringLiteral("Program End!")});

        ::kill(pid_t(ui->processId()), row.signal);
        // A question about unsaved changes would keep the process waiting for an answer, so this
        // short limit is also the check that none is asked.
        ASSERT_TRUE(ui->waitForFinished(2000));
        // A process ended by the signal's default action would be reported as CrashExit;
        // NormalExit shows that the program handled the signal and returned by itself.
        EXPECT_EQ(ui->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(ui->exitCode(), 0);
        // Quit's own ending, not a death.
        EXPECT_EQ(logRecords({QStringLiteral("Program End!")}), ended + 1);
        EXPECT_EQ(privateCopies(), QStringList());
        EXPECT_FALSE(QFileInfo::exists(socket()));
        // Compared byte by byte with the contents read before the first row, so a save during any
        // row so far would show, the edited ones included.
        EXPECT_EQ(readFile(form), formBytes);
        EXPECT_EQ(readFile(plain), plainBytes);
    }
}

// Three programs run offscreen: one is killed, one keeps running, and a third starts and has to
// tell their copies apart in the shared temporary folder.
TEST_F(ProgramSignalTest, CopiesOfAKilledProgramGoAtTheNextStartThoseOfARunningOneStay)
{
    const QString a = m_dir.filePath(QStringLiteral("docs/a.pdf"));
    const QString b = m_dir.filePath(QStringLiteral("docs/b.pdf"));
    ASSERT_TRUE(writeFile(a, plainPdf()));
    ASSERT_TRUE(writeFile(b, plainPdf(3)));
    QProcess *killed = startProgram({a});
    ASSERT_TRUE(waitFor([&] { return opened(a); }));
    // Checked while only one program runs, so the single name found must be the copy of a. It is
    // kept in `left` to identify the other one later.
    ASSERT_EQ(privateCopies().size(), 1);
    const QStringList left = privateCopies();
    // Another program of the same user (a session of its own) holds b.
    QProcess *other = startProgram({b}, QStringLiteral("run2"));
    ASSERT_TRUE(waitFor([&] { return opened(b); }));
    ASSERT_EQ(privateCopies().size(), 2);
    // Two copies less the one known from before leaves exactly the running program's copy,
    // whatever number its name carries.
    QStringList held = privateCopies();
    held.removeAll(left.first());
    ASSERT_EQ(held.size(), 1);

    ::kill(pid_t(killed->processId()), SIGKILL);
    // Once the wait returns the process is really gone, so the next start cannot take it for a
    // running one.
    ASSERT_TRUE(killed->waitForFinished(5000));
    EXPECT_EQ(privateCopies().size(), 2) << "SIGKILL leaves the copy";

    // All programs write to one log, so the two earlier starts are counted first and the wait is
    // for one more.
    const int started = logRecords({QStringLiteral("Program Startup Succeed!")});
    // Starts in the killed program's runtime folder and without files, so it adds no copy of its
    // own to the comparison below.
    QProcess *next = startProgram({});
    ASSERT_TRUE(waitFor([&] { return logRecords({QStringLiteral("Program Startup Succeed!")}) > started; }));
    // Equality checks both halves at once: the killed program's copy is gone, and the copy of the
    // program still running is there.
    EXPECT_EQ(privateCopies(), held);

    // Both remaining programs end by SIGTERM, after which the copy that was spared has to be gone
    // too, removed by its owner.
    for (QProcess *p : {next, other}) {
        ::kill(pid_t(p->processId()), SIGTERM);
        ASSERT_TRUE(p->waitForFinished(5000));
        EXPECT_EQ(p->exitCode(), 0);
    }
    EXPECT_EQ(privateCopies(), QStringList());
}

} // namespace program_signal_tests
