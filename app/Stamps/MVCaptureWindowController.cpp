/*
 * Runs the camera dialog in a nested modal loop and turns its outcome into an answer.
 * showCaptureWindow clears the state of the last run, starts a fresh source and blocks in exec.
 * Back, the close box and an arriving still each end in closeWindow, which ends the loop and
 * releases the source. After the loop, m_stillArrived and m_still decide between the plain answer,
 * an error message and the create-stamp-image window.
 */
#include "MVCaptureWindowController.h"

#include "MVCaptureSource.h"
#include "MVCreateStampImageWindowController.h"
#include "MVStampModalDialog.h"

#include "Shell/MVMessageBox.h"

#include "localization/MVLocalization.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QVideoWidget>

MVCaptureWindowController::MVCaptureWindowController() = default;

// The pointer is null once closeWindow has released the source, and deleting null does nothing.
MVCaptureWindowController::~MVCaptureWindowController() { delete m_source.data(); }

MVCaptureSource *MVCaptureWindowController::captureSource() const { return m_source.data(); }

MVCaptureWindowController *MVCaptureWindowController::share()
{
    return shareWindowController<MVCaptureWindowController>();
}

QDialog *MVCaptureWindowController::dialog() const { return qobject_cast<QDialog *>(loadedWindow()); }

QWidget *MVCaptureWindowController::windowFromNib(const QString &nibName)
{
    auto *d = new MVStampModalDialog([this] { windowShouldClose(dialog()); });
    d->setObjectName(nibName);
    d->setWindowTitle(getLocalizedString(QStringLiteral("Camera")));
    auto *layout = new QVBoxLayout(d);
    layout->setContentsMargins(16, 14, 16, 12);
    m_mCaptureView = new QWidget(d);
    m_mCaptureView->setObjectName(QStringLiteral("mCaptureView"));
    m_mCaptureView->setFixedSize(480, 360);
    // The preview and the notice share one stack; startCapture picks which of them shows.
    auto *stack = new QStackedLayout(m_mCaptureView);
    m_preview = new QVideoWidget(m_mCaptureView);
    m_preview->setAspectRatioMode(Qt::KeepAspectRatioByExpanding);
    m_noCameraLabel = new QLabel(getLocalizedString(QStringLiteral("No camera was found. Connect a camera and open "
                                                                   "this window again.")),
                                 m_mCaptureView);
    m_noCameraLabel->setObjectName(QStringLiteral("noCameraLabel"));
    m_noCameraLabel->setAlignment(Qt::AlignCenter);
    m_noCameraLabel->setWordWrap(true);
    m_noCameraLabel->setStyleSheet(QStringLiteral("QLabel { background: #333; color: white; padding: 24px; }"));
    stack->addWidget(m_preview);
    stack->addWidget(m_noCameraLabel);
    layout->addWidget(m_mCaptureView);
    auto *buttons = new QHBoxLayout;
    m_btnBack = new QPushButton(getLocalizedString(QStringLiteral("Back")), d);
    m_btnBack->setObjectName(QStringLiteral("btnBack"));
    m_btnAceept = new QPushButton(getLocalizedString(QStringLiteral("Accept")), d);
    m_btnAceept->setObjectName(QStringLiteral("btnAceept"));
    buttons->addWidget(m_btnBack);
    buttons->addStretch();
    buttons->addWidget(m_btnAceept);
    layout->addLayout(buttons);
    connect(m_btnBack, &QPushButton::clicked, this, [this] { clickCancelBtn(); });
    connect(m_btnAceept, &QPushButton::clicked, this, [this] { clickOKBtn(); });
    return d;
}

int MVCaptureWindowController::showCaptureWindow()
{
    QDialog *d = dialog();
    if (!d)
        return -1;
    // The controller is reused between runs, so the last answer and still must not carry over.
    m_buttonType = -1;
    m_stillArrived = false;
    m_still = QImage();
    // Sized before it is centred: a window never shown still has Qt's default size.
    d->adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = d->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        d->move(frame.topLeft());
    }
    m_btnAceept->setEnabled(false);
    startCapture();
    d->exec();
    // No still means the user left by Back (0) or the close box (-1).
    if (!m_stillArrived)
        return m_buttonType;
    if (m_still.isNull()) {
        // Nothing was taken: say so and let the chooser come back.
        MVMessageBox::showMessageBoxMessageFirstButtonSecondButtonThirdButton(
            getLocalizedString(QStringLiteral("Error")), QString(), getLocalizedString(QStringLiteral("YES")),
            QString(), QString());
        m_buttonType = 0;
        return m_buttonType;
    }
    // The member is emptied first, so the picture is not held here after the next window is done.
    // The copy is cheap, as QImage shares its data.
    const QImage still = m_still;
    m_still = QImage();
    m_buttonType = MVCreateStampImageWindowController::share()->showCreateStampIamgeWindowWithType(
        MVCreateStampImageWindowController::CreateCamera, still);
    return m_buttonType;
}

void MVCaptureWindowController::startCapture()
{
    // A source left from an earlier run goes before the new one opens the camera.
    delete m_source.data();
    m_source = new MVCaptureSource(this);
    connect(m_source, &MVCaptureSource::stillArrived, this, [this](const QImage &image) { stillArrived(image); });
    // A camera error switches Accept off and shows a message but does not close the window.
    connect(m_source, &MVCaptureSource::failed, this, [this](const QString &) {
        m_btnAceept->setEnabled(false);
        MVMessageBox::showMessageBoxMessageFirstButtonSecondButtonThirdButton(
            getLocalizedString(QStringLiteral("Error")), QString(), getLocalizedString(QStringLiteral("YES")),
            QString(), QString());
    });
    auto *stack = static_cast<QStackedLayout *>(m_mCaptureView->layout());
    const bool running = m_source->start(m_preview);
    stack->setCurrentWidget(running ? static_cast<QWidget *>(m_preview) : m_noCameraLabel);
    // Accept only with a video input.
    m_btnAceept->setEnabled(running);
}

void MVCaptureWindowController::clickOKBtn()
{
    if (!m_source || !m_source->isRunning())
        return;
    // Provisional: Back or the close box can still overwrite it before the still arrives, and the
    // create-stamp-image window's answer replaces it afterwards.
    m_buttonType = 1;
    m_btnAceept->setEnabled(false);
    // When no shot can be taken now, a null still stands in for it, so the loop ends through the
    // same path with the error message.
    if (!m_source->requestStill())
        m_source->deliverStill(QImage());
}

void MVCaptureWindowController::clickCancelBtn()
{
    m_buttonType = 0;
    closeWindow();
}

bool MVCaptureWindowController::windowShouldClose(QWidget *)
{
    m_buttonType = -1;
    closeWindow();
    // closeWindow has already ended the dialog, so the caller has nothing left to close.
    return false;
}

void MVCaptureWindowController::stillArrived(const QImage &image)
{
    // Stills are queued, so one can arrive after Back or the close box; it is dropped here.
    if (!dialog() || !dialog()->isVisible())
        return;
    // A separate flag is needed because a null image is also a result: it tells a failed shot from
    // no shot.
    m_stillArrived = true;
    m_still = image;
    closeWindow();
}

void MVCaptureWindowController::closeWindow()
{
    // The dialog's own result code is not used; the answer travels in m_buttonType.
    if (QDialog *d = dialog())
        d->done(0);
    if (m_source) {
        m_source->stop();
        // Deleted later, since this can run inside the source's own stillArrived signal, where a
        // direct delete would destroy the sender during its emit.
        m_source->deleteLater();
        m_source = nullptr;
    }
}

#include "moc_MVCaptureWindowController.cpp"
