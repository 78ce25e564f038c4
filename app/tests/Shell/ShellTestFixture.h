/*
 * Swaps process-wide state for the length of one test and puts it back afterwards. SetUp remembers
 * the shared defaults' settings path and the main bundle, then installs its own; TearDown restores
 * both and clears the opener. A test acts on the shell, lets waitFor run the event loop, and reads
 * the outcome from m_opened, storedSettings() or the requests m_server has seen.
 */
#pragma once
// User defaults in a temporary file, a main bundle of the test's own, a
// recording opener and a loopback server, for the shell's window and update
// tests.

#include "bundle/Bundle.h"
#include "testsupport/LoopbackHttpServer.h"
#include "defaults/UserDefaults.h"
#include "workspace/Workspace.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace shelltest {

// Runs the event loop until done() holds or ms milliseconds pass. done() is called once more at
// the end, so a result arriving in the last round still counts; it therefore runs at least twice
// and must not have side effects.
inline bool waitFor(const std::function<bool()> &done, int ms = 15000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

inline QVariantMap testInfo()
{
    return {{QStringLiteral("CFBundleName"), QStringLiteral("Quireworks")},
            {QStringLiteral("CFBundleIdentifier"), QStringLiteral("org.quireworks.tests")},
            {QStringLiteral("CFBundleShortVersionString"), QStringLiteral("1.1")},
            {QStringLiteral("CFBundleVersion"), QStringLiteral("110")},
            {QStringLiteral("MVBundleVersion"), QStringLiteral("1.1.0")},
            {QStringLiteral("Language"), QStringLiteral("en")},
            {QStringLiteral("HelpOnlineURL"), QStringLiteral("https://example.invalid/bundle-help")}};
}

class ShellFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_oldPath = defaults().settingsPath();
        m_settings = m_dir.filePath(QStringLiteral("defaults.ini"));
        defaults().setSettingsPath(m_settings);
        m_oldBundle = cocoa::Bundle::mainBundle();
        setInfo(testInfo());
        cocoa::Workspace::sharedWorkspace().setOpener([this](const QString &target) {
            m_opened << target;
            return true;
        });
    }
    void TearDown() override
    {
        // The opener captures this, so it has to go before the fixture is destroyed.
        cocoa::Workspace::sharedWorkspace().setOpener({});
        cocoa::Bundle::setMainBundle(m_oldBundle);
        defaults().setSettingsPath(m_oldPath);
    }
    void setInfo(const QVariantMap &info)
    {
        cocoa::Bundle::setMainBundle(std::make_shared<cocoa::Bundle>(info, QCoreApplication::applicationFilePath()));
    }
    static cocoa::UserDefaults &defaults() { return cocoa::UserDefaults::standardUserDefaults(); }
    // What another reader of the settings file sees.
    QVariantMap storedSettings()
    {
        // Written out first, because the second UserDefaults reads the file and not the shared
        // object's memory.
        defaults().synchronize();
        return cocoa::UserDefaults(m_settings).dictionaryRepresentation();
    }

    QTemporaryDir m_dir;
    QString m_oldPath;
    QString m_settings;
    std::shared_ptr<cocoa::Bundle> m_oldBundle;
    QStringList m_opened;
    qwtest::LoopbackHttpServer m_server;
};

} // namespace shelltest
