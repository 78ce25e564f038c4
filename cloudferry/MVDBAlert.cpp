/*
 * Shows one shared modal alert and blocks the caller until it is closed. The widgets are built
 * once and reused: runModalWithTitle refills them, centres the window and enters the modal loop,
 * and clickCloseBtn ends that loop. Because the instance and its labels are shared, a new call
 * replaces the texts of the one before.
 */
#include "MVDBAlert.h"

#include "MVCloudferry.h"
#include "windows/Application.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

MVDBAlert::MVDBAlert()
    : cocoa::WindowController(QStringLiteral("MVDBAlert"))
{
    // Builds the window at once, so the widget accessors can be used straight after share(). The
    // call belongs in this constructor: in the base one, the virtual windowFromNib would not yet
    // reach this class.
    window();
}

MVDBAlert *MVDBAlert::share()
{
    static MVDBAlert *alert = new MVDBAlert;
    return alert;
}

QWidget *MVDBAlert::windowFromNib(const QString &)
{
    // CustomizeWindowHint turns off the default title bar buttons, leaving a title without a close
    // box, so the Close button is the way out.
    auto *w = new QWidget(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    cloudferry::dressWindow(w, QStringLiteral("MVDBAlert"));
    w->setFixedWidth(420);

    m_defaultImage = cloudferry::image(QStringLiteral("MVFailIcon"), QSize(48, 48));
    m_image = new QLabel(w);
    m_image->setFixedSize(48, 48);
    m_image->setPixmap(QPixmap::fromImage(m_defaultImage));
    m_title = new QLabel(w);
    // Titles and messages may carry names or service text; plain text keeps any markup in them
    // from being rendered.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_message = new QLabel(w);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_close = new QPushButton(cloudferry::text(QStringLiteral("MVClose")), w);
    m_close->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, [this] { clickCloseBtn(); });

    auto *texts = new QVBoxLayout;
    texts->addWidget(m_title);
    texts->addWidget(m_message);
    auto *top = new QHBoxLayout;
    top->addWidget(m_image, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(w);
    layout->addLayout(top);
    layout->addLayout(buttons);
    return w;
}

void MVDBAlert::runModalWithTitle(const QString &title, const QString &message, const QImage &icon)
{
    QWidget *w = window();
    m_title->setText(title.isNull() ? QString() : title);
    m_message->setText(message.isNull() ? QString() : message);
    m_image->setPixmap(QPixmap::fromImage(icon.isNull() ? m_defaultImage : icon));
    // The size must follow the new texts before the window is centred, since the move uses half
    // its width and height. With a screen centre of (960, 540) and a window of 420 by 160, the
    // corner goes to (750, 460).
    w->adjustSize();
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        w->move(area.center() - QPoint(w->width() / 2, w->height() / 2));
    }
    cloudferry::log(QStringLiteral("alert: %1 %2").arg(title, message));
    // Does not return until the modal loop ends, so code after an alert runs once the user has
    // dismissed it.
    cocoa::Application::runModalForWindow(w);
    w->hide();
}

void MVDBAlert::clickCloseBtn()
{
    cocoa::Application::abortModal();
    window()->hide();
}
