/*
 * Checks how addresses and files are handed to the desktop, either by really launching a script or
 * through an opener callback that records the targets. The opener belongs to the shared workspace,
 * so a test that sets one clears it again with an empty function; otherwise later tests would
 * record instead of launching. Environment changes go through a guard that undoes them at the end
 * of the test. Launched scripts run on their own, so their result is awaited by polling for the
 * file they write.
 */
#include "workspace/Workspace.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include "testsupport/TestSupport.h"

namespace {

// Restores the environment variables a test changed.
class EnvironmentGuard {
public:
    // The old value has to be remembered before the change, or the guard would restore the new
    // one.
    void set(const char *name, const QByteArray &value)
    {
        remember(name);
        qputenv(name, value);
    }
    void unset(const char *name)
    {
        remember(name);
        qunsetenv(name);
    }
    // A variable that did not exist before is unset again instead of being left empty, since
    // programs may treat the two differently.
    ~EnvironmentGuard()
    {
        for (auto it = m_saved.cbegin(); it != m_saved.cend(); ++it) {
            if (it.value().has_value())
                qputenv(it.key().constData(), *it.value());
            else
                qunsetenv(it.key().constData());
        }
    }

private:
    // Saves a name the first time it is seen, so changing one variable twice still restores the
    // value from before the first change.
    void remember(const char *name)
    {
        if (!m_saved.contains(name))
            m_saved.insert(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    }
    QMap<QByteArray, std::optional<QByteArray>> m_saved;
};

// Polls every 50 ms for up to 15 seconds. The trailing newline marks the output as complete, so a
// half-written file is read again later; it is cut off before returning. On timeout the result is
// empty and the caller's comparison fails.
QByteArray waitForFile(const QString &path)
{
    QDeadlineTimer deadline(15000);
    while (!deadline.hasExpired()) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray content = f.readAll();
            if (content.endsWith('\n'))
                return content.chopped(1);
        }
        QThread::msleep(50);
    }
    return QByteArray();
}

} // namespace

TEST(Workspace, StartsXdgOpenWithTheAddressUnchanged)
{
    QByteArray out;
    if (qwtest::runTool(QStringLiteral("xdg-open"), {QStringLiteral("--version")}, &out) != 0)
        GTEST_SKIP() << "xdg-open is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString record = dir.filePath(QStringLiteral("opened.txt"));
    const QString browser = dir.filePath(QStringLiteral("browser.sh"));
    {
        // The block closes the script before it is run: its text is then flushed, and the system
        // does not refuse to execute a file still open for writing.
        QFile script(browser);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Writes its first argument and a newline to opened.txt beside the script, which is the
        // form waitForFile expects.
        script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" > \"$(dirname \"$0\")/opened.txt\"\n");
    }
    QFile::setPermissions(browser, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // xdg-open's generic mode: no desktop, no display, no session bus.
    EnvironmentGuard env;
    for (const char *name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID",
                             "DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "MATE_DESKTOP_SESSION_ID"})
        env.unset(name);
    env.set("BROWSER", QFile::encodeName(browser));

    // The encoded space, the encoded semicolon and the ampersand would not arrive unchanged if the
    // address were decoded or passed unquoted through a shell on the way.
    const QByteArray address = "https://example.invalid/a%20b/page?x=1&y=%3Bz#part";
    ASSERT_TRUE(cocoa::Workspace::sharedWorkspace().openURL(QUrl::fromEncoded(address, QUrl::StrictMode)));
    EXPECT_EQ(waitForFile(record), address);
}

TEST(Workspace, RecordingOpenerSeesWhatWouldBeOpened)
{
    QStringList opened;
    auto &ws = cocoa::Workspace::sharedWorkspace();
    ws.setOpener([&](const QString &target) {
        opened << target;
        return true;
    });
    QTemporaryDir dir;
    // A bare name starting with a dash would look like an option to a command; the expected target
    // is the full path.
    const QString file = dir.filePath(QStringLiteral("-rf"));
    // The file has to exist, because openFile refuses a missing one, as checked below.
    QFile(file).open(QIODevice::WriteOnly);

    EXPECT_TRUE(ws.openURL(QUrl(QStringLiteral("https://example.invalid/help"))));
    EXPECT_TRUE(ws.openFile(file));
    EXPECT_TRUE(ws.openURL(QUrl::fromLocalFile(file)));
    // Nothing to open: nothing is started.
    EXPECT_FALSE(ws.openURL(QUrl()));
    EXPECT_FALSE(ws.openURL(QUrl(QStringLiteral("relative/page.html"))));
    EXPECT_FALSE(ws.openFile(QString()));
    EXPECT_FALSE(ws.openFile(dir.filePath(QStringLiteral("missing.pdf"))));
    ws.setOpener({});

    // Three entries for seven calls: the refused targets never reached the opener.
    EXPECT_EQ(opened, (QStringList{QStringLiteral("https://example.invalid/help"), file, file}));
}

TEST(Workspace, SelectFileShowsTheFileOrElseOpensItsFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("a b.pdf"));
    QFile(file).open(QIODevice::WriteOnly);
    auto &ws = cocoa::Workspace::sharedWorkspace();

    QStringList selected;
    ws.setOpener([&](const QString &target) {
        selected << target;
        return true;
    });
    EXPECT_TRUE(ws.selectFile(file));
    EXPECT_FALSE(ws.selectFile(dir.filePath(QStringLiteral("gone.pdf"))));
    // Without an opener the workspace launches programs again, which the second half needs.
    ws.setOpener({});
    EXPECT_EQ(selected, QStringList{file});

    // No session bus, so no file manager answers: the folder opens instead.
    const QString bin = dir.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString fake = bin + QStringLiteral("/xdg-open");
    {
        QFile script(fake);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" > \"$(dirname \"$0\")/opened.txt\"\n");
    }
    QFile::setPermissions(fake, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EnvironmentGuard env;
    env.unset("DBUS_SESSION_BUS_ADDRESS");
    // The folder of the fake comes first so that it wins over an installed xdg-open; the old
    // entries stay because the script itself calls dirname.
    env.set("PATH", QFile::encodeName(bin) + ":" + qgetenv("PATH"));
    ASSERT_TRUE(ws.selectFile(file));
    // The recorded argument is the containing folder, not the file.
    EXPECT_EQ(waitForFile(bin + QStringLiteral("/opened.txt")), QFile::encodeName(dir.path()));
}
