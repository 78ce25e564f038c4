/*
 * Tells the user that an upload has finished, on one shared sheet that ends by itself after a
 * count-down. A caller gives the path with setFilePath, then calls initBeforeShow to fill the
 * label and start the animation, and only then begins the sheet. The Close button and the end of
 * the count-down both lead to finish, which stops the animation and ends the sheet, so the
 * caller's end handler runs the same way for either.
 */
#include "MVUploadSuccessWindowController.h"

#include "MVAnimationView.h"
#include "MVCloudferry.h"
#include "windows/Application.h"

#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

MVUploadSuccessWindowController::MVUploadSuccessWindowController()
    : cocoa::WindowController(QStringLiteral("MVUploadSuccessWindow"))
{
    // Builds the widgets now, since initBeforeShow uses them without asking for the window. In the
    // base constructor the call to windowFromNib would not reach this class yet.
    window();
}

MVUploadSuccessWindowController *MVUploadSuccessWindowController::defaultWindowCtrl()
{
    static MVUploadSuccessWindowController *controller = new MVUploadSuccessWindowController;
    return controller;
}

QWidget *MVUploadSuccessWindowController::windowFromNib(const QString &)
{
    auto *dialog = new QDialog;
    cloudferry::dressWindow(dialog, QStringLiteral("MVUploadSuccessWindow"));
    dialog->setFixedWidth(400);

    m_animation = new MVAnimationView(dialog);
    m_animation->setFixedSize(64, 64);
    QList<QImage> frames;
    // The number is padded to two digits, so the names run from MVCountdown_03_01 to
    // MVCountdown_03_10.
    for (int i = 1; i <= 10; ++i)
        frames << cloudferry::image(QStringLiteral("MVCountdown_03_%1").arg(i, 2, 10, QLatin1Char('0')), QSize(128, 128));
    m_animation->setPlayInterval(0.1);
    m_animation->setCountDown(4);
    m_animation->setSequenceImages(frames);
    m_animation->setDelegate(this);

    m_message = new QLabel(cloudferry::text(QStringLiteral("MVUploadSucced")), dialog);
    m_message->setWordWrap(true);
    m_label = new QLabel(dialog);
    // A file name holding markup such as <b> is shown as typed.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    m_close = new QPushButton(cloudferry::text(QStringLiteral("MVClose")), dialog);
    m_close->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, [this] { clickClose(); });

    auto *texts = new QVBoxLayout;
    texts->addWidget(m_message);
    texts->addWidget(m_label);
    auto *top = new QHBoxLayout;
    top->addWidget(m_animation, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(dialog);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // Escape is the same as Close: the animation stops with the sheet.
    connect(dialog, &QDialog::finished, this, [this] { m_animation->stopAnimation(); });
    return dialog;
}

QDialog *MVUploadSuccessWindowController::sheet()
{
    return static_cast<QDialog *>(window());
}

void MVUploadSuccessWindowController::setFilePath(const QString &path)
{
    m_fileName = QFileInfo(path).fileName();
}

void MVUploadSuccessWindowController::initBeforeShow()
{
    m_label->setText(QStringLiteral("\"%1\"").arg(m_fileName));
    m_animation->startAnimation();
}

void MVUploadSuccessWindowController::finish()
{
    // Stopped first, so no tick can end the count on a sheet already gone.
    m_animation->stopAnimation();
    cocoa::Application::endSheet(sheet(), 0);
}

void MVUploadSuccessWindowController::clickClose()
{
    finish();
}

void MVUploadSuccessWindowController::countDownEnd(MVAnimationView *)
{
    finish();
}
