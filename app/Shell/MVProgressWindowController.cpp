/*
 * Runs a progress sheet and reports how it ended to a delegate. The constructor builds the window
 * at once, so the setters can use the controls directly. Range, value and the two mode flags all
 * pass through updateBar, which alone decides what the bar shows. Cancel, OK and
 * endSheetInSafelyWay each end the sheet, and its end handler clears the value and tells the
 * delegate.
 */
#include "MVProgressWindowController.h"

#include "windows/Application.h"
#include "MVProgressWindowDelegate.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
// The bar counts in steps of 1/10000 of the range, so any double range shows.
constexpr int kWindowSteps = 10000;
} // namespace

// Loading here matters because the setters do not check the control pointers. During construction
// virtual calls reach this class's overrides, not those of a subclass.
MVProgressWindowController::MVProgressWindowController()
{
    initWithWindowNibName(QStringLiteral("MVProgressWindow"));
    window();
}

QWidget *MVProgressWindowController::windowFromNib(const QString &)
{
    auto *dialog = new QDialog;
    dialog->setFixedSize(420, 110);
    m_txtValue = new QLabel(dialog);
    m_progress = new QProgressBar(dialog);
    m_progress->setTextVisible(false);
    m_btnCancel = new QPushButton(QStringLiteral("Cancel"), dialog);
    m_btnOK = new QPushButton(QStringLiteral("OK"), dialog);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_btnCancel);
    buttons->addWidget(m_btnOK);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(m_txtValue);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
    QObject::connect(m_btnCancel, &QPushButton::clicked, this, &MVProgressWindowController::clickCancelBtn);
    QObject::connect(m_btnOK, &QPushButton::clicked, this, &MVProgressWindowController::clickOKBtn);
    return dialog;
}

void MVProgressWindowController::windowDidLoad()
{
    initProgressWindowData();
}

QDialog *MVProgressWindowController::sheet()
{
    return qobject_cast<QDialog *>(window());
}

// Returns the sheet to its defaults, also for reuse: a bar from 0 to 100, Cancel shown and OK
// hidden, both enabled. Label text, delegate and window controller are kept. The fields are set
// before updateBar reads them.
void MVProgressWindowController::initProgressWindowData()
{
    m_indeterminate = false;
    m_animating = false;
    m_min = 0;
    m_max = 100;
    m_value = 0;
    m_progress->setRange(0, kWindowSteps);
    m_progress->setMaximumHeight(12);
    m_progress->show();
    updateBar();
    m_btnCancel->show();
    m_btnOK->hide();
    m_btnCancel->setEnabled(true);
    m_btnOK->setEnabled(true);
}

void MVProgressWindowController::updateBar()
{
    if (m_indeterminate) {
        // Qt animates a bar without range; a still one shows empty.
        m_progress->setRange(0, m_animating ? 0 : kWindowSteps);
        m_progress->setValue(0);
        return;
    }
    // The range is set again because the indeterminate mode may have left it at 0 to 0.
    m_progress->setRange(0, kWindowSteps);
    const double span = m_max - m_min;
    // With the default range, 37.5 gives the fraction 0.375 and bar position 3750. Values outside
    // the range are clamped, and a maximum not above the minimum shows an empty bar.
    const double fraction = span > 0 ? std::clamp((m_value - m_min) / span, 0.0, 1.0) : 0.0;
    m_progress->setValue(int(std::lround(fraction * kWindowSteps)));
}

void MVProgressWindowController::setMinValue(double value)
{
    m_min = value;
    updateBar();
}

void MVProgressWindowController::setMaxValue(double value)
{
    m_max = value;
    updateBar();
}

void MVProgressWindowController::setProgressValue(double value)
{
    m_value = value;
    updateBar();
    // repaint draws now, whereas update would wait for an event loop that may be blocked by the
    // operation.
    m_progress->repaint();
}

void MVProgressWindowController::setLabTxtValue(const QString &text)
{
    m_txtValue->setText(text);
    m_txtValue->repaint();
}

void MVProgressWindowController::setCancelHidden(bool hidden)
{
    m_btnCancel->setHidden(hidden);
}

void MVProgressWindowController::setOKBtnHidden(bool hidden)
{
    m_btnOK->setHidden(hidden);
}

void MVProgressWindowController::setProgressHidden(bool hidden)
{
    m_progress->setHidden(hidden);
}

void MVProgressWindowController::setOKEnable(bool enabled)
{
    m_btnOK->setEnabled(enabled);
}

void MVProgressWindowController::setCancelEnalbe(bool enabled)
{
    m_btnCancel->setEnabled(enabled);
}

void MVProgressWindowController::setNSProgressIndicator(bool indeterminate)
{
    m_indeterminate = indeterminate;
    updateBar();
}

// Shows only together with the indeterminate mode; the two flags may be set in either order.
// Showing the sheet or restoring its defaults clears both.
void MVProgressWindowController::setStartAnimation()
{
    m_animating = true;
    updateBar();
}

void MVProgressWindowController::showMVProgressWindow()
{
    // The sheet opens as a measured bar, so choose the indeterminate mode after this call, not
    // before. The range and value are kept.
    m_indeterminate = false;
    m_animating = false;
    updateBar();
    QWidget *parent = m_windowController ? m_windowController->window() : nullptr;
    cocoa::Application::beginSheet(sheet(), parent,
                                   [this](int code) { progressWindowEndSheetReturnCode(code); });
}

void MVProgressWindowController::clickCancelBtn()
{
    cocoa::Application::endSheet(sheet(), 0);
}

void MVProgressWindowController::clickOKBtn()
{
    cocoa::Application::endSheet(sheet(), 1);
}

void MVProgressWindowController::progressWindowEndSheetReturnCode(qint64 code)
{
    // The value is cleared before the delegate hears, so a delegate that shows the sheet again
    // starts from 0.
    setProgressValue(0);
    if (m_delegate)
        m_delegate->progressWindowClose(code);
}

void MVProgressWindowController::endSheetOnMainThread()
{
    // The dialog is used again after endSheet, so the delegate must not destroy it while handling
    // the close.
    QDialog *dialog = sheet();
    cocoa::Application::endSheet(dialog);
    while (dialog->isVisible())
        dialog->hide();
    dialog->close();
}

void MVProgressWindowController::endSheetInSafelyWay()
{
    // A blocking queued call to one's own thread would deadlock, so on the controller's thread the
    // work runs directly. From another thread, the controller's thread must be processing events
    // and must not be waiting for the caller.
    if (QThread::currentThread() == thread()) {
        endSheetOnMainThread();
        return;
    }
    // The caller waits until the sheet is gone and the delegate has heard.
    QMetaObject::invokeMethod(this, [this] { endSheetOnMainThread(); }, Qt::BlockingQueuedConnection);
}

#include "moc_MVProgressWindowController.cpp"
