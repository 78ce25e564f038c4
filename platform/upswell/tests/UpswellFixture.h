/*
 * Gives each test its own state in place of the process-wide one and records what the tested code
 * sends out. SetUp points the shared defaults, workspace opener and notification centre at members
 * of the fixture. TearDown has to undo all three, because they outlive it and would call into a
 * destroyed object. waitFor() turns the event loop, which a test does not otherwise run.
 */
#pragma once
// Shared set-up of the updater tests: user defaults in a temporary file, a
// host bundle, a recording opener and a loopback server.

#include "bundle/Bundle.h"
#include "testsupport/LoopbackHttpServer.h"
#include "notifications/NotificationCenter.h"
#include "defaults/UserDefaults.h"
#include "workspace/Workspace.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace upswelltest {

inline bool waitFor(const std::function<bool()> &done, int ms = 15000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more, so a condition met in the last pass counts even when time is up.
    return done();
}

inline QByteArray rss(const QByteArray &items)
{
    // Items go in as they stand, so broken markup can be passed too. The up prefix is declared
    // here for names such as up:version.
    return "<?xml version=\"1.0\"?><rss version=\"2.0\" xmlns:up=\"urn:upswell\"><channel><title>Feed</title>" + items
           + "</channel></rss>";
}

class UpswellFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_oldPath = defaults().settingsPath();
        defaults().setSettingsPath(m_dir.filePath(QStringLiteral("defaults.ini")));
        // The three versions differ in text (1.1, 110, 1.1.0), so a comparison using the wrong key
        // can show.
        m_host = std::make_shared<cocoa::Bundle>(
            QVariantMap{{QStringLiteral("CFBundleName"), QStringLiteral("Quireworks")},
                        {QStringLiteral("CFBundleIdentifier"), QStringLiteral("org.quireworks.test")},
                        {QStringLiteral("CFBundleShortVersionString"), QStringLiteral("1.1")},
                        {QStringLiteral("CFBundleVersion"), QStringLiteral("110")},
                        {QStringLiteral("MVBundleVersion"), QStringLiteral("1.1.0")}},
            QString());
        cocoa::Workspace::sharedWorkspace().setOpener([this](const QString &target) {
            m_opened << target;
            // Read at each call, so a test can make opening fail halfway through.
            return m_openerWorks;
        });
        cocoa::NotificationCenter::defaultCenter().addObserver(
            this, QString(), [this](const cocoa::Notification &n) {
                // Other notifications are left out, as tests compare exact counts and lists.
                if (n.name.startsWith(QLatin1String("MV")))
                    m_notes << n;
            });
    }
    void TearDown() override
    {
        cocoa::NotificationCenter::defaultCenter().removeObserver(this);
        cocoa::Workspace::sharedWorkspace().setOpener({});
        defaults().setSettingsPath(m_oldPath);
    }
    static cocoa::UserDefaults &defaults() { return cocoa::UserDefaults::standardUserDefaults(); }
    QStringList noteNames() const
    {
        QStringList names;
        for (const auto &n : m_notes)
            names << n.name;
        return names;
    }

    QTemporaryDir m_dir;
    QString m_oldPath;
    std::shared_ptr<cocoa::Bundle> m_host;
    qwtest::LoopbackHttpServer m_server;
    QStringList m_opened;
    bool m_openerWorks = true;
    QList<cocoa::Notification> m_notes;
};

} // namespace upswelltest
