/*
 * Gives each window test a state of its own, although the user defaults, the document controller
 * and the status centre are shared by the whole process. Setup points the defaults at a temporary
 * directory and clears the centre; a test then writes a PDF there and opens it through the
 * controller. Teardown detaches the observer, destroys the controller and clears the centre again.
 * A test that wants the observer has to register it itself.
 */
#pragma once
// A document window with a fixture open, and an observer that records what
// the status centre tells.

#include "../ProgramTestSupport.h"

#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "DocumentView/MVDocumentViewController.h"
#include "Shell/Documents/MVDocumentWindowController.h"
#include "Shell/MVStatus.h"
#include "Shell/MVStatusCenter.h"
#include "defaults/UserDefaults.h"

#include <QApplication>
#include <QMainWindow>
#include <QTemporaryDir>

#include <array>

namespace qwapptest {

struct RecordingObserver : MVStatusCenterDelegate {
    int wills = 0;
    int dids = 0;
    std::array<qint64, 3> last{};
    void statusWillChangedNewStatus(MVStatusCenter *, const std::shared_ptr<MVStatus> &) override { ++wills; }
    void statusDidChanged(MVStatusCenter *center) override
    {
        ++dids;
        last = {center->mainMode(), center->handleType(), center->handleObject()};
    }
    // Zeroes the counts only; last keeps the values of the latest change.
    void reset() { wills = dids = 0; }
};

class ToolbarWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes the test framework skip the test body.
        ASSERT_TRUE(m_dir.isValid());
        cocoa::UserDefaults::standardUserDefaults().setSettingsPath(m_dir.filePath(QStringLiteral("settings.ini")));
        MVStatusCenter::share()->clear();
    }
    void TearDown() override
    {
        // The observer is a member of this fixture and the centre outlives it, so it must be
        // detached before the fixture goes.
        MVStatusCenter::share()->removeStatus(&observer);
        MVDocumentController::destroyShared();
        // No event loop runs here, so widgets waiting in deleteLater() are deleted by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MVStatusCenter::share()->clear();
    }
    QString writePdf(const QString &name, const QByteArray &bytes)
    {
        const QString p = m_dir.filePath(name);
        EXPECT_TRUE(writeFile(p, bytes));
        return p;
    }
    // Opens the file in the current (or a new) window, shown and active.
    MVDocumentWindowController *openShown(const QString &path)
    {
        document = MVDocumentController::share()->openAndShowPDFFile(QUrl::fromLocalFile(path));
        EXPECT_TRUE(document);
        MVDocumentWindowController *window = MVDocumentController::share()->currentDocumentWindowController();
        EXPECT_TRUE(window);
        if (!window)
            return nullptr;
        window->window()->show();
        window->window()->activateWindow();
        // Waits for activation and then lets events run for another 30 ms, so that tests begin
        // with a settled window.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window->window()));
        QTest::qWait(30);
        return window;
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    std::shared_ptr<MVDocument> document;
    RecordingObserver observer;
};

} // namespace qwapptest
