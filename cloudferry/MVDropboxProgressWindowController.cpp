/*
 * Shows a transfer's file name and progress in a sheet and reports a wish to cancel. The owner
 * sets the label, feeds percentages to setProgress and ends the sheet itself. The Cancel button
 * and the dialog's reject both lead to clickCancel, which tells the delegate and leaves the sheet
 * up.
 */
#include "MVDropboxProgressWindowController.h"

#include "MVCloudferry.h"
#include "MVProgressDelegate.h"

#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Escape asks for the same as Cancel and never ends the sheet by itself.
class ProgressDialog : public QDialog {
public:
    explicit ProgressDialog(std::function<void()> onCancel) : m_onCancel(std::move(onCancel)) {}
    // QDialog also calls reject() when its window is closed. The base version is deliberately not
    // called, so the dialog stays until the owner ends the sheet.
    void reject() override { m_onCancel(); }

private:
    std::function<void()> m_onCancel;
};

} // namespace

MVDropboxProgressWindowController::MVDropboxProgressWindowController()
    : cocoa::WindowController(QStringLiteral("MVDropboxProgressWindow"))
{
}

MVDropboxProgressWindowController::~MVDropboxProgressWindowController() = default;

QWidget *MVDropboxProgressWindowController::windowFromNib(const QString &)
{
    auto *dialog = new ProgressDialog([this] { clickCancel(); });
    cloudferry::dressWindow(dialog, QStringLiteral("MVDropboxProgressWindow"));
    dialog->setFixedWidth(420);

    m_intro = new QLabel(dialog);
    m_label = new QLabel(dialog);
    // The label shows a file name, which must appear as written even if it looks like markup.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_bar = new QProgressBar(dialog);
    // The bar counts tenths of a percent, which moves more smoothly than 100 steps; setProgress
    // and progress() both convert by 10.
    m_bar->setRange(0, 1000);
    m_bar->setTextVisible(false);
    m_cancel = new QPushButton(cloudferry::text(QStringLiteral("MVCancel")), dialog);
    connect(m_cancel, &QPushButton::clicked, this, [this] { clickCancel(); });

    auto *top = new QHBoxLayout;
    top->addWidget(m_intro);
    top->addWidget(m_label, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(dialog);
    layout->addLayout(top);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);
    return dialog;
}

QDialog *MVDropboxProgressWindowController::sheet()
{
    // The cast holds because windowFromNib returns a QDialog subclass.
    return static_cast<QDialog *>(window());
}

void MVDropboxProgressWindowController::setProgress(double value)
{
    // Called for its effect: the bar must exist before it is set. setLabelText does the same for
    // its labels.
    sheet();
    // Values outside 0 to 100 are clamped, then rounded to a tenth: 42.37 sets the bar to 424 and
    // progress() answers 42.4, while 150 sets it to 1000.
    m_bar->setValue(int(std::lround(std::clamp(value, 0.0, 100.0) * 10.0)));
}

double MVDropboxProgressWindowController::progress() const
{
    return m_bar ? m_bar->value() / 10.0 : 0.0;
}

void MVDropboxProgressWindowController::setLabelText(const QString &path, bool isUpload)
{
    sheet();
    // Only the last component is shown, in quotes: "/a/b.pdf" appears as "b.pdf".
    m_label->setText(QStringLiteral("\"%1\"").arg(QFileInfo(path).fileName()));
    m_intro->setText(cloudferry::text(isUpload ? QStringLiteral("MVUploading") : QStringLiteral("MVDownloading")));
}

void MVDropboxProgressWindowController::clickCancel()
{
    // The delegate has to end the sheet and stop the transfer; without one, Cancel does nothing.
    if (m_delegate)
        m_delegate->cancelProgress(this);
}
