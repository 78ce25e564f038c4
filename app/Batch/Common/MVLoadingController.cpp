/*
 * Shows progress with a picture that changes every 200 ms, two lines of text and a Cancel button.
 * startAnimate makes a timer that drives tick, and stopAnimate deletes it, so a timer exists only
 * while the animation runs. Cancel is merely passed to the delegate; stopping the work and the
 * animation is left to others.
 */
#include "MVLoadingController.h"

#include "Controls/DVCustomButton.h"
#include "controls/ImageNamed.h"
#include "localization/MVLocalization.h"

#include <QLabel>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

// The view is created first because the labels and the button take it as their parent.
MVLoadingController::MVLoadingController(QWidget *parent)
    : QObject(parent)
    , m_loadingView(new QWidget(parent))
    , m_loadingImageView(new QLabel(m_loadingView))
    , m_fileNameTextField(new QLabel(m_loadingView))
    , m_progressTextField(new QLabel(m_loadingView))
    , m_cancelButton(new DVCustomButton(m_loadingView))
{
    m_ownsView = parent == nullptr;
    auto *layout = new QVBoxLayout(m_loadingView);
    layout->addWidget(m_loadingImageView, 0, Qt::AlignHCenter);
    layout->addWidget(m_fileNameTextField, 0, Qt::AlignHCenter);
    layout->addWidget(m_progressTextField, 0, Qt::AlignHCenter);
    layout->addWidget(m_cancelButton, 0, Qt::AlignHCenter);
    m_cancelButton->setTitle(getLocalizedString(QStringLiteral("Cancel")));
    m_cancelButton->setTextColor(Qt::white);
    m_cancelButton->setAlternateTextColor(Qt::white);
    m_cancelButton->setSlipTextColor(Qt::white);
    m_cancelButton->setDisabledTextColor(Qt::white);
    m_cancelButton->setBackgroundColor(QColor(255, 199, 0));
    m_cancelButton->setSlipBackgroundColor(QColor(255, 210, 0));
    m_cancelButton->setAlternateBackgroundColor(QColor(255, 160, 0));
    m_cancelButton->setDisabledBackgroundColor(QColor(218, 218, 218));
    m_cancelButton->setMinimumSize(100, 28);
    connect(m_cancelButton, &QAbstractButton::clicked, this, [this] { clickCancelButton(m_cancelButton); });
}

MVLoadingController::~MVLoadingController()
{
    // The timer goes before the view, so no tick can reach a deleted label.
    stopAnimate();
    if (m_ownsView)
        delete m_loadingView;
}

void MVLoadingController::startAnimate()
{
    // A second start replaces the running timer instead of adding one that would double the speed.
    stopAnimate();
    m_count = 1;
    // On the main thread: the picture is an interface object. The batch
    // work runs on workers, so the main thread stays free to move it.
    m_timer = new QTimer(this);
    // The first picture appears 200 ms after the start, and the eight frames take 1.6 seconds a
    // round.
    m_timer->setInterval(200);
    connect(m_timer, &QTimer::timeout, this, &MVLoadingController::tick);
    m_timer->start();
}

void MVLoadingController::stopAnimate()
{
    // Makes repeated stops harmless, as well as a stop before the first start.
    if (!m_timer)
        return;
    m_timer->stop();
    delete m_timer;
    m_timer = nullptr;
}

void MVLoadingController::tick()
{
    // m_count holds the next frame: after frame 8 it is 9, which falls back to 1 and leaves 2 for
    // the following tick.
    const long frame = m_count <= 8 ? m_count : 1;
    m_count = frame + 1;
    m_shownFrame = frame;
    m_loadingImageView->setPixmap(
        QPixmap::fromImage(cocoa::imageNamed(QStringLiteral("loading%1").arg(frame))));
}

void MVLoadingController::setFileName(const QString &text) { m_fileNameTextField->setText(text); }

void MVLoadingController::setProgress(const QString &text) { m_progressTextField->setText(text); }

void MVLoadingController::clickCancelButton(QObject *sender)
{
    // Without a delegate the click has no effect.
    if (m_delegate)
        m_delegate->loadingControllerCancelAction(this, sender);
}
