/*
 * Exercises controllers that build their window or view on first use, nested modal runs, and
 * sheets. Two small subclasses replace nib loading with plain widgets and count the calls. A modal
 * run blocks its caller, so the tests queue the stopping call on a zero timer first and let the
 * run's own event loop fire it. A sheet does not block and hands its code to a callback instead.
 * The widgets need a QApplication that exists before the tests start.
 */
#include "windows/Application.h"
#include "controllers/ViewController.h"
#include "controllers/WindowController.h"

#include <QDialog>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class CountingWindowController : public cocoa::WindowController {
public:
    using cocoa::WindowController::WindowController;
    int built = 0;
    int closeRequests = 0;
    bool allowClose = true;
    QString builtFor;

    // The answer decides whether the close goes through; refused and accepted requests are both
    // counted.
    bool windowShouldClose(QWidget *) override
    {
        ++closeRequests;
        return allowClose;
    }

protected:
    // Reads no nib: it returns an empty widget and keeps the requested name so that the test can
    // compare it.
    QWidget *windowFromNib(const QString &nibName) override
    {
        ++built;
        builtFor = nibName;
        return new QWidget;
    }
};

class LabelViewController : public cocoa::ViewController {
public:
    using cocoa::ViewController::ViewController;
    int built = 0;

protected:
    QWidget *viewFromNib(const QString &nibName) override
    {
        ++built;
        return new QLabel(nibName);
    }
};

} // namespace

TEST(WindowsTest, ControllersLoadOnceAndHearCloseRequests)
{
    CountingWindowController controller(QStringLiteral("Sheet"));
    EXPECT_FALSE(controller.isWindowLoaded());
    QWidget *w = controller.window();
    ASSERT_TRUE(w);
    EXPECT_EQ(controller.window(), w);
    EXPECT_EQ(controller.built, 1);
    EXPECT_EQ(controller.builtFor, QStringLiteral("Sheet"));

    controller.showWindow();
    controller.allowClose = false;
    // A refused close returns false and leaves the window visible. Together with the accepted one
    // below, the controller has heard two requests.
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    controller.allowClose = true;
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(controller.closeRequests, 2);

    LabelViewController views(QStringLiteral("Panel"));
    QWidget host;
    QWidget *v = views.view();
    // The host now owns the view as its Qt parent, yet the controller must keep answering the same
    // view and not build another. The host is declared later, so it is destroyed first and takes
    // the view with it.
    v->setParent(&host);
    EXPECT_EQ(views.view(), v);
    EXPECT_EQ(views.built, 1);
    EXPECT_EQ(static_cast<QLabel *>(v)->text(), QStringLiteral("Panel"));
}

TEST(WindowsTest, ModalRunsAnswerTheirStopCode)
{
    // Nothing runs: stopping is harmless.
    cocoa::Application::stopModal();
    // A stop remembered from here would end the first run below early and with the wrong code.
    cocoa::Application::abortModal();
    EXPECT_EQ(cocoa::Application::modalWindow(), nullptr);

    struct Case {
        const char *name;
        std::function<void()> stop;
        int expected;
    } cases[] = {{"with code", [] { cocoa::Application::stopModalWithCode(1002); }, 1002},
                 {"stop", [] { cocoa::Application::stopModal(); }, -1000},
                 {"abort", [] { cocoa::Application::abortModal(); }, -1001}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        QWidget *seen = nullptr;
        // Queued before the run starts, because runModalForWindow does not return until something
        // stops it. The captured locals stay alive meanwhile, as this scope is blocked in the
        // call.
        QTimer::singleShot(0, [&] {
            seen = cocoa::Application::modalWindow();
            c.stop();
        });
        EXPECT_EQ(cocoa::Application::runModalForWindow(&window), c.expected);
        EXPECT_EQ(seen, &window);
        EXPECT_EQ(window.windowModality(), Qt::NonModal);
    }

    // Nested runs: the inner one stops first.
    QWidget outer, inner;
    int innerCode = 0;
    // The outer run fires this timer, which queues a second one and enters the inner run. The
    // second timer ends the inner run with 7, and after that the 8 ends the outer run.
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(0, [] { cocoa::Application::stopModalWithCode(7); });
        innerCode = cocoa::Application::runModalForWindow(&inner);
        cocoa::Application::stopModalWithCode(8);
    });
    EXPECT_EQ(cocoa::Application::runModalForWindow(&outer), 8);
    EXPECT_EQ(innerCode, 7);

    // A window destroyed during its run aborts it.
    auto *doomed = new QWidget;
    // The window lives on the heap because it is deleted inside its own run; the run must notice
    // this and answer the abort code.
    QTimer::singleShot(0, [doomed] { delete doomed; });
    EXPECT_EQ(cocoa::Application::runModalForWindow(doomed), -1001);
}

TEST(WindowsTest, SheetsEndOnceWithTheirCode)
{
    QWidget parent;
    parent.resize(300, 200);
    parent.show();
    // beginSheet makes the sheet a child of parent. Being declared later, it is destroyed first
    // and leaves its parent's child list, so the parent does not try to delete a stack object.
    QDialog sheet;
    QList<int> codes;
    cocoa::Application::beginSheet(&sheet, &parent, [&](int code) { codes << code; });
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_EQ(sheet.windowModality(), Qt::WindowModal);
    EXPECT_EQ(sheet.parentWidget(), &parent);
    EXPECT_TRUE(cocoa::Application::isSheetShowing(&sheet));

    cocoa::Application::endSheet(&sheet, 1);
    cocoa::Application::endSheet(&sheet, 2); // not showing: nothing
    EXPECT_FALSE(sheet.isVisible());
    EXPECT_EQ(codes, QList<int>{1});

    // Without a code the stop code; a dialog finishing by itself ends its sheet.
    cocoa::Application::beginSheet(&sheet, &parent, [&](int code) { codes << code; });
    cocoa::Application::endSheet(&sheet);
    cocoa::Application::beginSheet(&sheet, &parent, [&](int code) { codes << code; });
    sheet.reject();
    // One code per begun sheet: the explicit 1, the default -1000, and the dialog's own result
    // from reject().
    EXPECT_EQ(codes, (QList<int>{1, -1000, QDialog::Rejected}));
    EXPECT_FALSE(cocoa::Application::isSheetShowing(&sheet));
}
