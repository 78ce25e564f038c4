/*
 * Lays out and paints one bookmark row and turns its read-only title field into a rename editor on
 * request. The delegate supplies the state: reset asks it for style, level and expansion and then
 * calls resize, while painting asks for selection and bottom line. The full title is kept in
 * m_title, because outside an edit the field holds a shortened form. An edit runs from startEdit
 * through the event filter to controlTextDidEndEditing, which hands the new text to the delegate.
 */
#include "MVBookmarkViewCell.h"

#include "MVBookmarkViewCellDelegate.h"

#include "graphics/Font.h"
#include "controls/ImageNamed.h"
#include "controls/LayoutMetrics.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace {

// Scales in device pixels and then marks the ratio: side 20 at ratio 2 gives a picture up to 40 by
// 40 that is shown at 20. An unknown name gives a null pixmap, which leaves the label empty.
QPixmap picture(const QString &name, double side)
{
    const QImage image = cocoa::imageNamed(name);
    if (image.isNull())
        return {};
    const double ratio = image.devicePixelRatio();
    QPixmap pixmap = QPixmap::fromImage(image.scaled(QSize(int(side * ratio), int(side * ratio)),
                                                     Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

} // namespace

MVBookmarkViewCell::MVBookmarkViewCell(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    m_iconImageView = new QLabel(this);
    m_arrowImageView = new QLabel(this);
    for (QLabel *image : {m_iconImageView, m_arrowImageView}) {
        image->setAlignment(Qt::AlignCenter);
        image->setFrameShape(QFrame::NoFrame);
        // Presses on the arrow or icon must fall through to the row and on to the outline, which
        // does the toggling.
        image->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_textField = new QLineEdit(this);
    m_textField->setFrame(false);
    m_textField->setReadOnly(true);
    m_textField->setFocusPolicy(Qt::NoFocus);
    m_textField->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_textField->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_textField->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = m_textField->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    m_textField->setPalette(palette);
    // The filter sees the keys that end an edit before the field does.
    m_textField->installEventFilter(this);
}

QColor MVBookmarkViewCell::colorWithRedGreenBlue(int red, int green, int blue)
{
    return QColor(red, green, blue);
}

void MVBookmarkViewCell::reset()
{
    if (m_delegate) {
        const int style = m_delegate->styleOfView(this);
        const int level = m_delegate->levelOfView(this);
        const bool canExpand = m_delegate->canExpand(this);
        const bool expanded = m_delegate->isExpanded(this);
        m_iconName = level == 1 ? QStringLiteral("bookmark_1") : QStringLiteral("bookmark_2");
        m_arrowName = expanded ? QStringLiteral("stop_on") : QStringLiteral("bookmark_open_on");
        // Makes resize load the pictures again even at an unchanged height; otherwise a toggled
        // row would keep its old arrow.
        m_pictureSide = -1;
        m_textField->setFont(cocoa::Font::systemFontOfSize(style == 0 ? 14 : 12).qfont());
        m_arrowImageView->setVisible(canExpand);
    }
    resize();
}

void MVBookmarkViewCell::resize()
{
    // The row's geometry is given with y up; every part is centred
    // vertically, so the same numbers hold with y down.
    const double w = width(), h = height();
    // A level below 1 would make the indentation negative.
    const int level = std::max(1, m_delegate ? m_delegate->levelOfView(this) : 1);
    // Example for level 2, width 300, height 40: d is 20 and s is 20, so the arrow sits at 20, the
    // icon at 45 and the title at 75 with a width of 300 - 20 - 40 - 75 = 165.
    const double d = 20.0 * (level - 1), s = h / 2;
    const double lineHeight = cocoa::defaultLineHeightForFont(m_textField->font());
    // Pictures follow the row's height, known once the outline placed it.
    if (s > 0 && s != m_pictureSide) {
        m_pictureSide = s;
        m_iconImageView->setPixmap(picture(m_iconName, s));
        m_arrowImageView->setPixmap(picture(m_arrowName, s));
    }
    m_arrowImageView->setGeometry(QRectF(d, h / 4, s, s).toRect());
    m_iconImageView->setGeometry(QRectF(d + s + 5, h / 4, s, s).toRect());
    const double x = d + 2 * s + 15;
    m_textField->setGeometry(QRectF(x, (h - lineHeight) / 2, w - d - 40 - x, lineHeight).toRect());
    // Must follow the new geometry, since the title is shortened to the field's width.
    showTitle();
    update();
}

QRect MVBookmarkViewCell::titleFrame() const { return m_textField->geometry(); }

QRectF MVBookmarkViewCell::arrowArea() const
{
    // Tests visibility relative to the row, so the answer holds even while the row itself is
    // hidden. A row that cannot expand gives an empty area.
    return m_arrowImageView->isVisibleTo(this) ? QRectF(m_arrowImageView->geometry()) : QRectF();
}

void MVBookmarkViewCell::setTitle(const QString &title)
{
    m_title = title;
    setToolTip(title);
    showTitle();
}

void MVBookmarkViewCell::showTitle()
{
    // Text being typed is not overwritten; a title set meanwhile appears once the edit ends.
    if (m_editing)
        return;
    // Long titles lose their middle.
    const QFontMetrics metrics(m_textField->font());
    const int room = std::max(0, m_textField->width() - 6);
    m_textField->setText(metrics.elidedText(m_title, Qt::ElideMiddle, room));
    // Keeps the start of the text in view.
    m_textField->setCursorPosition(0);
}

void MVBookmarkViewCell::startEdit()
{
    // Set before the text, so that a resize during the edit cannot put the shortened title back.
    m_editing = true;
    m_textField->setText(m_title);
    m_textField->setReadOnly(false);
    m_textField->setFocusPolicy(Qt::StrongFocus);
    m_textField->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    QPalette palette = m_textField->palette();
    palette.setColor(QPalette::Base, Qt::white);
    m_textField->setPalette(palette);
    m_textField->setFocus(Qt::OtherFocusReason);
    m_textField->selectAll();
    update();
}

// Restores the read-only look without reporting anything; the typed text stays in the field until
// showTitle runs.
void MVBookmarkViewCell::closeEdit()
{
    m_editing = false;
    m_textField->setReadOnly(true);
    m_textField->setFocusPolicy(Qt::NoFocus);
    m_textField->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = m_textField->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    m_textField->setPalette(palette);
    update();
}

void MVBookmarkViewCell::controlTextDidEndEditing()
{
    if (!m_editing)
        return;
    // The text is read and the edit closed before the delegate hears of it. The delegate may
    // rebuild the rows, and a focus loss caused by that then finds m_editing off and does not
    // report twice.
    const QString text = m_textField->text();
    closeEdit();
    if (m_delegate)
        m_delegate->bookmarkViewCellTitleDidChanged(this, text);
    // Shows the title the delegate set in its call, or the former one if it set none.
    showTitle();
}

bool MVBookmarkViewCell::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_textField && m_editing) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
                controlTextDidEndEditing();
                // The key is swallowed so that the field does not also act on it, for example by
                // moving the focus on Tab. A focus loss is passed on below, as the field needs it
                // too.
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            controlTextDidEndEditing();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MVBookmarkViewCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    resize();
}

void MVBookmarkViewCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF bounds = rect();
    p.fillRect(bounds, Qt::white);
    if (m_delegate && m_delegate->isSelected(this))
        p.fillRect(bounds, colorWithRedGreenBlue(239, 239, 239));
    const QRect title = m_textField->geometry();
    // The bottom edge (y = 0 with y up) is the widget's bottom here.
    if (m_delegate && m_delegate->shouldDrawBottomLine(this)) {
        p.setPen(QPen(colorWithRedGreenBlue(225, 225, 225), 2));
        p.drawLine(QPointF(title.x(), bounds.height()), QPointF(bounds.width(), bounds.height()));
    }
    if (m_editing) {
        // The frame reaches 1 beyond the field on both sides: a title at 75 and 165 wide gives 74
        // and 167. The half-pixel inset below puts the 1-wide pen on whole pixels.
        const QRectF frame(title.x() - 1, 1, title.width() + 2, bounds.height() - 2);
        p.fillRect(frame, Qt::white);
        p.setPen(QPen(colorWithRedGreenBlue(205, 205, 205), 1));
        p.drawRect(frame.adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

#include "moc_MVBookmarkViewCell.cpp"
