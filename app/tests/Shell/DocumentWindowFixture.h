/*
 * Gives each test a fresh set of shared state: the user defaults point at a file in a temporary
 * directory, the status center is emptied, and a new window is shown and made active. Tests then
 * pass PDF bytes or a path, which go through the shared document controller to become an open
 * document. Teardown destroys that controller before the next test asks for it.
 */
#pragma once
// A shown document window with settings of its own, for tests that go
// through the window's menus, quick buttons and tabs.

#include "../ProgramTestSupport.h"

#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "Shell/Documents/MVDocumentWindowController.h"
#include "Controls/MVGeneralImageButton.h"
#include "Shell/MVStatusCenter.h"
#include "defaults/UserDefaults.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace qwapptest {

class DocumentWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        cocoa::UserDefaults::standardUserDefaults().setSettingsPath(m_dir.filePath(QStringLiteral("settings.ini")));
        MVStatusCenter::share()->clear();
        m_window = MVDocumentWindowController::documentWindowController();
        m_window->window()->resize(1000, 800);
        m_window->window()->show();
        m_window->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_window->window()));
    }
    void TearDown() override
    {
        MVDocumentController::destroyShared();
        // Objects given to deleteLater are only queued. The null receiver flushes that queue for
        // all objects.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MVStatusCenter::share()->clear();
    }
    std::shared_ptr<MVDocument> openBytes(const QString &name, const QByteArray &pdf)
    {
        const QString p = m_dir.filePath(name);
        EXPECT_TRUE(writeFile(p, pdf));
        return openPath(p);
    }
    std::shared_ptr<MVDocument> openPath(const QString &p)
    {
        auto document = MVDocumentController::share()->openAndShowPDFFile(QUrl::fromLocalFile(p));
        // Runs the event loop briefly, so work posted during opening is handled before the test
        // goes on.
        QTest::qWait(20);
        return document;
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    MVDocumentWindowController *m_window = nullptr;
};

} // namespace qwapptest
