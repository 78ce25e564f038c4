/*
 * Draws a fixed-height strip in place of a system title bar and lets the user drag the window by
 * it. The constructor places the three buttons at fixed coordinates, while resizeEvent refits the
 * title between equal margins. A press records where the window was grabbed, and later moves use
 * that offset. Closing is only signalled; the owner decides what it means.
 */
#include "MVPageSheetTitleBar.h"

#include "Controls/MVImageButton.h"

#include "controls/ImageNamed.h"

#include <QLabel>
#include <QMouseEvent>

MVPageSheetTitleBar::MVPageSheetTitleBar(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("toolBar"));
    setFixedHeight(kHeight);
    // A plain child widget does not paint its palette's window colour unless this is on, so the
    // grey set below would not show.
    setAutoFillBackground(true);
    QPalette strip = palette();
    strip.setColor(QPalette::Window, QColor(236, 236, 236));
    setPalette(strip);
    m_closeBtn = new MVImageButton(this);
    m_minimizeBtn = new MVImageButton(this);
    m_resizeBtn = new MVImageButton(this);
    m_closeBtn->setObjectName(QStringLiteral("closeBtn"));
    m_minimizeBtn->setObjectName(QStringLiteral("minimizeBtn"));
    m_resizeBtn->setObjectName(QStringLiteral("resizeBtn"));
    // The buttons start at x 8, 28 and 48. The last ends at 62, which leaves 8 pixels before the
    // title at 70.
    int x = 8;
    for (MVImageButton *button : {m_closeBtn, m_minimizeBtn, m_resizeBtn}) {
        button->setGeometry(x, 5, 14, 14);
        x += 20;
    }
    m_closeBtn->setNormalImage(cocoa::imageNamed(QStringLiteral("btn_close_normal.png")));
    m_closeBtn->setMouseOnImage(cocoa::imageNamed(QStringLiteral("btn_enter_close.png")));
    m_closeBtn->setMouseDownImage(cocoa::imageNamed(QStringLiteral("btn_click_close.png")));
    const QImage disabled = cocoa::imageNamed(QStringLiteral("btn_disable_close.png"));
    for (MVImageButton *button : {m_minimizeBtn, m_resizeBtn}) {
        button->setNormalImage(disabled);
        button->setDisableImage(disabled);
        button->setEnabled(false);
    }
    m_toolBarTitle = new QLabel(this);
    m_toolBarTitle->setObjectName(QStringLiteral("toolBarTitle"));
    m_toolBarTitle->setAlignment(Qt::AlignCenter);
    // Presses on the title reach the strip, which moves the window.
    m_toolBarTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_closeBtn, &cocoa::Button::action, this, &MVPageSheetTitleBar::closeClicked);
}

void MVPageSheetTitleBar::setTitle(const QString &title) { m_toolBarTitle->setText(title); }

void MVPageSheetTitleBar::resizeEvent(QResizeEvent *e)
{
    QFrame::resizeEvent(e);
    // The 70 pixels kept free on both sides keep the title centred on the strip. A width of 420
    // gives a label of 280; below 140 the width stays at 0 and does not go negative.
    m_toolBarTitle->setGeometry(70, 0, std::max(0, width() - 140), kHeight);
}

void MVPageSheetTitleBar::mousePressEvent(QMouseEvent *e)
{
    // Grabbing at (500, 300) a window whose frame starts at (400, 280) stores (100, 20). Moving
    // the pointer to (510, 305) then puts the frame at (410, 285).
    m_pressOffset = e->globalPosition().toPoint() - window()->frameGeometry().topLeft();
    QFrame::mousePressEvent(e);
}

void MVPageSheetTitleBar::mouseMoveEvent(QMouseEvent *e)
{
    // buttons() holds the buttons kept down during a move, whereas button() reports none for move
    // events.
    if (e->buttons() & Qt::LeftButton)
        window()->move(e->globalPosition().toPoint() - m_pressOffset);
    QFrame::mouseMoveEvent(e);
}

#include "moc_MVPageSheetTitleBar.cpp"
