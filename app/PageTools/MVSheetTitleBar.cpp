/*
 * Draws a title strip for frameless windows, with a working close button, and moves the window
 * when the strip is dragged. install() prepares a dialog with the strip on top and hands back a
 * layout for the content. The strip only emits closeClicked; install() doesn't connect it to the
 * dialog, so what closing means is left to the caller. A drag is a press that stores the pointer's
 * offset in the window, moves that use it and a release that ends it.
 */
#include "MVSheetTitleBar.h"

#include "Controls/MVImageButton.h"
#include "controls/ImageNamed.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

MVSheetTitleBar::MVSheetTitleBar(QWidget *parent) : QFrame(parent)
{
    setFixedHeight(kHeight);
    setAutoFillBackground(true);
    QPalette strip = palette();
    strip.setColor(QPalette::Window, QColor(236, 236, 236));
    setPalette(strip);
    m_closeBtn = new MVImageButton(this);
    m_minimizeBtn = new MVImageButton(this);
    m_resizeBtn = new MVImageButton(this);
    // Places the buttons at 8, 28 and 48; the last ends at 62, before the title's left edge at 70
    // in resizeEvent.
    int x = 8;
    for (MVImageButton *b : {m_closeBtn, m_minimizeBtn, m_resizeBtn}) {
        b->setGeometry(x, 5, 14, 14);
        x += 20;
    }
    m_closeBtn->setObjectName(QStringLiteral("closeBtn"));
    m_closeBtn->setAccessibleName(QStringLiteral("Close"));
    m_closeBtn->setNormalImage(cocoa::imageNamed(QStringLiteral("btn_close_normal.png")));
    m_closeBtn->setMouseOnImage(cocoa::imageNamed(QStringLiteral("btn_enter_close.png")));
    m_closeBtn->setMouseDownImage(cocoa::imageNamed(QStringLiteral("btn_click_close.png")));
    const QImage disabled = cocoa::imageNamed(QStringLiteral("btn_disable_close.png"));
    // These two only complete the row: they are disabled, and no signal of theirs is connected.
    for (MVImageButton *b : {m_minimizeBtn, m_resizeBtn}) {
        b->setNormalImage(disabled);
        b->setDisableImage(disabled);
        b->setEnabled(false);
    }
    m_toolBarTitle = new QLabel(this);
    m_toolBarTitle->setObjectName(QStringLiteral("toolBarTitle"));
    m_toolBarTitle->setAlignment(Qt::AlignCenter);
    // Presses on the title reach the strip, which moves the window.
    m_toolBarTitle->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_closeBtn, &cocoa::Button::action, this, &MVSheetTitleBar::closeClicked);
}

void MVSheetTitleBar::setTitle(const QString &title) { m_toolBarTitle->setText(title); }

// Expects a dialog without a layout and a non-null `content`, which is written unconditionally.
// Call it before showing the dialog, since changing window flags hides a visible window.
MVSheetTitleBar *MVSheetTitleBar::install(QDialog *dialog, const QString &title, QVBoxLayout **content)
{
    dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    dialog->setWindowTitle(title);
    dialog->setAutoFillBackground(true);
    QPalette white = dialog->palette();
    white.setColor(QPalette::Window, Qt::white);
    dialog->setPalette(white);
    auto *outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *bar = new MVSheetTitleBar(dialog);
    bar->setTitle(title);
    outer->addWidget(bar);
    auto *inner = new QVBoxLayout;
    inner->setContentsMargins(16, 12, 16, 14);
    // The stretch of 1 gives the content all the spare height; the strip keeps its fixed 24.
    outer->addLayout(inner, 1);
    *content = inner;
    // The frameless window keeps a thin border.
    dialog->setStyleSheet(QStringLiteral("QDialog { border: 1px solid rgb(190, 190, 190); }"));
    return bar;
}

void MVSheetTitleBar::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // Equal margins of 70 keep the title centred in the strip: at a width of 440 it spans 70 to
    // 370. Below 140 the width would turn negative, so it stops at 0.
    m_toolBarTitle->setGeometry(70, 0, std::max(0, width() - 140), kHeight);
}

void MVSheetTitleBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        // Kept in global coordinates, because local ones shift as the window moves. Pressed at
        // (500, 300) with the frame at (400, 290) the offset is (100, 10); moving the pointer to
        // (520, 330) puts the frame at (420, 320).
        m_dragOffset = event->globalPosition().toPoint() - window()->frameGeometry().topLeft();
    }
    QFrame::mousePressEvent(event);
}

void MVSheetTitleBar::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        window()->move(event->globalPosition().toPoint() - m_dragOffset);
    QFrame::mouseMoveEvent(event);
}

void MVSheetTitleBar::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QFrame::mouseReleaseEvent(event);
}

void MVSheetTitleBar::centre(QWidget *window)
{
    if (!window)
        return;
    // Sized first, as the position is worked out from the final width and height.
    window->adjustSize();
    QWidget *over = QApplication::activeWindow();
    // A window that is itself active can't serve as its own reference, so its screen is used then,
    // as it is when no window is active. With neither, the rectangle is invalid and the window
    // stays where it is.
    const QRect area = over && over != window ? over->frameGeometry()
                       : window->screen()      ? window->screen()->availableGeometry()
                                               : QRect();
    if (area.isValid())
        window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
}

#include "moc_MVSheetTitleBar.cpp"
