/*
 * Shows a modal sheet with a label, a progress bar, a busy indicator and an OK button. Nearly
 * every setter stores its value and calls updateWindow, which writes the whole state to the
 * controls again, so setters may come in any order. OK calls hide, which ends the sheet, and the
 * end handler then hides the window.
 */
#include "MVProgressWidget.h"

#include "windows/Application.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
// QProgressBar counts in whole numbers, so the fraction is scaled to this many steps.
constexpr int kSteps = 10000;
} // namespace

MVProgressWidget::MVProgressWidget() = default;

std::unique_ptr<MVProgressWidget> MVProgressWidget::widgetWithParentWindow(QWidget *parentWindow)
{
    auto widget = std::make_unique<MVProgressWidget>();
    widget->setParentWindow(parentWindow);
    return widget;
}

QWidget *MVProgressWidget::windowFromNib(const QString &)
{
    auto *dialog = new QDialog;
    dialog->setFixedSize(380, 110);
    m_labelField = new QLabel(dialog);
    m_bar = new QProgressBar(dialog);
    m_bar->setTextVisible(false);
    m_bar->setRange(0, kSteps);
    m_busy = new QProgressBar(dialog);
    // Equal limits of 0 make Qt draw a moving busy bar instead of a share.
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    m_busy->setFixedWidth(40);
    m_ok = new QPushButton(QStringLiteral("OK"), dialog);
    // The Cancel button does nothing in this design, so none is shown.
    auto *row = new QHBoxLayout;
    row->addWidget(m_bar);
    row->addWidget(m_busy);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(m_labelField);
    layout->addLayout(row);
    layout->addLayout(buttons);
    QObject::connect(m_ok, &QPushButton::clicked, this, &MVProgressWidget::hide);
    return dialog;
}

void MVProgressWidget::updateWindow()
{
    // The control pointers are null until windowFromNib has run, so the window is asked for before
    // they are used.
    QWidget *w = window();
    w->setWindowTitle(m_windowTitle);
    m_labelField->setText(m_label);
    const double span = m_max - m_min;
    // With min 0, max 8 and value 2 the fraction is 0.25 and the bar stands at 2500. A zero or
    // negative span gives an empty bar and avoids the division.
    const double fraction = span > 0 ? std::clamp((m_value - m_min) / span, 0.0, 1.0) : 0.0;
    m_bar->setValue(int(std::lround(fraction * kSteps)));
    m_busy->setVisible(m_running);
    m_ok->setHidden(m_hideOK);
}

void MVProgressWidget::reset()
{
    m_value = 0;
    m_running = false;
    updateWindow();
}

void MVProgressWidget::showAsModalSheet()
{
    // Showing clears the value and the busy state, so set these after this call; range, label and
    // title may be set before.
    reset();
    // The handler holds a bare this, so the widget must live until the sheet has ended.
    cocoa::Application::beginSheet(qobject_cast<QDialog *>(window()), m_parentWindow,
                                   [this](int code) { sheetDidEndReturnCode(code); });
}

void MVProgressWidget::hide()
{
    cocoa::Application::endSheet(qobject_cast<QDialog *>(window()), 1);
}

void MVProgressWidget::sheetDidEndReturnCode(qint64)
{
    window()->hide();
}

void MVProgressWidget::setWindowTitle(const QString &title)
{
    m_windowTitle = title;
    updateWindow();
}

void MVProgressWidget::setLabel(const QString &label)
{
    m_label = label;
    updateWindow();
}

void MVProgressWidget::setMinProgressValue(double value)
{
    m_min = value;
    updateWindow();
}

void MVProgressWidget::setMaxProgressValue(double value)
{
    m_max = value;
    updateWindow();
}

void MVProgressWidget::setProgressValue(double value)
{
    m_value = value;
    updateWindow();
}

void MVProgressWidget::setIsRunning(bool running)
{
    m_running = running;
    updateWindow();
}

void MVProgressWidget::setHideOKButton(bool hide)
{
    m_hideOK = hide;
    updateWindow();
}

void MVProgressWidget::setHideCancelButton(bool hide)
{
    // Only stored, with no refresh, since no control depends on it.
    m_hideCancel = hide;
}

#include "moc_MVProgressWidget.cpp"
