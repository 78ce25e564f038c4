/*
 * Checks a progress sheet over a document window in two forms: a controller that reports to a
 * delegate, and a bare widget. Each controller test connects an owner window, the sheet and a
 * recording listener before showing the sheet, then ends it by a button or by a call from a second
 * thread. The listener notes the code and the bar's value at the moment it is told, which makes
 * the order of reset and callback visible. The second thread needs the main thread's event loop,
 * so the test keeps that running until the call returns.
 */
#include "windows/Application.h"
#include "Shell/MVProgressWidget.h"
#include "Shell/MVProgressWindowController.h"
#include "Shell/MVProgressWindowDelegate.h"
#include "controllers/WindowController.h"

#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Supplies a plain 600 by 400 widget as the owner's window, so the sheet has a real, visible
// parent to attach to.
class DocumentWindow : public cocoa::WindowController {
protected:
    QWidget *windowFromNib(const QString &) override
    {
        auto *w = new QWidget;
        w->resize(600, 400);
        return w;
    }
};

class Listener : public MVProgressWindowDelegate {
public:
    void progressWindowClose(qint64 code) override
    {
        codes << code;
        // Read inside the callback: a bar reset only after the delegate was told would leave 50
        // here instead of 0.
        valueWhenTold = sheet->progressValue();
        // Ends the sheet again from within its own ending, to show that this neither hangs nor
        // reports a second time.
        if (endAgain)
            sheet->endSheetInSafelyWay();
    }
    MVProgressWindowController *sheet = nullptr;
    QList<qint64> codes;
    // Starts at a value the tests never set, so a callback that never came cannot pass for a reset
    // to 0.
    double valueWhenTold = -1;
    bool endAgain = false;
};

} // namespace

TEST(ProgressSheetTest, ButtonsTellTheDelegateAndResetTheBar)
{
    DocumentWindow owner;
    owner.showWindow();
    MVProgressWindowController sheet;
    Listener listener;
    listener.sheet = &sheet;
    sheet.setWindowController(&owner);
    sheet.setDelegate(&listener);
    EXPECT_TRUE(sheet.btnOK()->isHidden());

    struct Case {
        const char *name;
        bool pressOK;
        qint64 code;
    } cases[] = {{"Cancel", false, 0}, {"OK", true, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        listener.codes.clear();
        // The OK button starts hidden, and the second case needs it visible to click it.
        sheet.setOKBtnHidden(false);
        sheet.showMVProgressWindow();
        ASSERT_TRUE(sheet.window()->isVisible());
        EXPECT_EQ(sheet.window()->parentWidget(), owner.window());
        sheet.setMaxValue(200);
        sheet.setProgressValue(50);
        sheet.setLabTxtValue(QStringLiteral("Saving"));
        // 50 of 200 is a quarter, whatever range the bar uses internally.
        EXPECT_EQ(sheet.progress()->value(), sheet.progress()->maximum() / 4);
        EXPECT_EQ(sheet.txtValue()->text(), QStringLiteral("Saving"));
        QTest::mouseClick(c.pressOK ? sheet.btnOK() : sheet.btnCancel(), Qt::LeftButton);
        EXPECT_EQ(listener.codes, QList<qint64>{c.code});
        EXPECT_EQ(listener.valueWhenTold, 0);
        EXPECT_EQ(sheet.progress()->value(), 0);
        EXPECT_FALSE(sheet.window()->isVisible());
    }
}

TEST(ProgressSheetTest, EndingFromAnotherThreadWaitsForTheSheet)
{
    DocumentWindow owner;
    owner.showWindow();
    MVProgressWindowController sheet;
    Listener listener;
    listener.sheet = &sheet;
    sheet.setWindowController(&owner);
    sheet.setDelegate(&listener);

    for (bool endAgain : {false, true}) {
        SCOPED_TRACE(endAgain ? "delegate ends it again" : "plain");
        listener.codes.clear();
        listener.endAgain = endAgain;
        sheet.showMVProgressWindow();
        ASSERT_TRUE(sheet.window()->isVisible());
        // The worker writes these while the main thread polls, hence atomics; -1 below means the
        // worker never got as far as counting.
        std::atomic<bool> returned{false};
        std::atomic<bool> hiddenOnReturn{false};
        std::atomic<int> toldOnReturn{-1};
        std::thread worker([&] {
            sheet.endSheetInSafelyWay();
            // Read by the main thread only after the join below.
            toldOnReturn = int(listener.codes.size());
            hiddenOnReturn = !sheet.window()->isVisible();
            returned = true;
        });
        // Runs events while the worker is inside its call; joining straight away would block the
        // thread the worker waits for. It is an EXPECT because leaving the test with the thread
        // unjoined would terminate the whole process.
        EXPECT_TRUE(QTest::qWaitFor([&] { return returned.load(); }, 5000));
        worker.join();
        EXPECT_TRUE(hiddenOnReturn);
        // The delegate had been told before the call returned, and only once, even when it ended
        // the sheet again itself.
        EXPECT_EQ(toldOnReturn, 1);
        EXPECT_EQ(listener.codes, QList<qint64>{cocoa::Application::ModalResponseStop});
    }
    // On the main thread, a sheet not showing ends without a word.
    sheet.endSheetInSafelyWay();
    EXPECT_EQ(listener.codes.size(), 1);
}

TEST(ProgressSheetTest, WidgetStartsAtZeroAndHides)
{
    QWidget documentWindow;
    documentWindow.resize(500, 300);
    documentWindow.show();
    auto widget = MVProgressWidget::widgetWithParentWindow(&documentWindow);
    // These values are set before showing on purpose: showing has to put both the progress and the
    // running flag back.
    widget->setMaxProgressValue(100);
    widget->setProgressValue(70);
    widget->setIsRunning(true);
    widget->showAsModalSheet();
    EXPECT_EQ(widget->progressValue(), 0);
    EXPECT_FALSE(widget->isRunning());
    EXPECT_TRUE(widget->window()->isVisible());
    EXPECT_EQ(widget->window()->windowModality(), Qt::WindowModal);
    widget->setProgressValue(100);
    EXPECT_EQ(widget->progressBar()->value(), widget->progressBar()->maximum());
    widget->hide();
    EXPECT_FALSE(widget->window()->isVisible());
    EXPECT_FALSE(cocoa::Application::isSheetShowing(qobject_cast<QDialog *>(widget->window())));
}
