/*
 * Draws an editable combo box by hand and shares its text with the line edit inside it. Focus on
 * the line edit decides who draws: eventFilter swallows the line edit's paints without focus, and
 * paintEvent leaves out the text with it. The press flag picks the arrow picture, and both the
 * box's release and hidePopup clear it. Resizing recomputes the text frame that paintEvent uses.
 */
#include "MVComboBox.h"

#include "controls/ImageNamed.h"
#include "SkinnedColors.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionComboBox>

MVComboBox::MVComboBox(QWidget *parent) : QComboBox(parent)
{
    // This comes first: QComboBox has a line edit only while it is editable, and the lines below
    // use it.
    setEditable(true);
    // The box paints the text when not editing; the line edit only shows
    // what is being typed, on the box's white.
    lineEdit()->setFrame(false);
    QPalette pal = lineEdit()->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    lineEdit()->setPalette(pal);
    lineEdit()->installEventFilter(this);
    m_customImageNormal = cocoa::imageNamed(QStringLiteral("view_arrow-1_normal"));
    m_customImageDown = cocoa::imageNamed(QStringLiteral("view_arrow-1_down"));
    updateTrackingAreas();
}

// A border colour set earlier is kept, while the title alignment becomes centred whatever it was
// before.
void MVComboBox::awakeFromNib()
{
    m_customImageNormal = cocoa::imageNamed(QStringLiteral("view_arrow-1_normal"));
    m_customImageDown = cocoa::imageNamed(QStringLiteral("view_arrow-1_down"));
    updateTextFrame();
    if (!m_borderColor.isValid())
        m_borderColor = skinned::systemGray();
    m_titleAlignment = 2;
    update();
}

bool MVComboBox::isEditing() const
{
    return lineEdit() && lineEdit()->hasFocus();
}

// During editing the width follows the line edit: a box 100 wide with a line edit of 78 leaves 22.
qreal MVComboBox::arrowAreaWidth() const
{
    return isEditing() ? qreal(width() - lineEdit()->width()) : 24.0;
}

// Centres the picture in the arrow area and lifts it by 3. In a box of 100 by 26 that is not being
// edited, a 10 by 8 arrow lands at x = 76 + 7 = 83 and y = 9 - 3 = 6.
QRectF MVComboBox::arrowRect() const
{
    const QSizeF s = m_customImageDown.isNull() ? QSizeF() : m_customImageDown.deviceIndependentSize();
    const qreal c = arrowAreaWidth();
    return QRectF(width() - c + (c - s.width()) / 2, (height() - s.height()) / 2 - 3, s.width(), s.height());
}

void MVComboBox::updateTrackingAreas()
{
    m_mouseTrack.remove();
    m_mouseTrack.install(cocoa::TrackingArea::MouseEnteredAndExited | cocoa::TrackingArea::ActiveInActiveApp);
}

void MVComboBox::updateTextFrame()
{
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    m_textFrame = QRectF(style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this));
}

void MVComboBox::resizeEvent(QResizeEvent *e)
{
    QComboBox::resizeEvent(e);
    // The text is drawn in the edit field of the current size, also for a
    // box made in code that is never sent awakeFromNib.
    updateTextFrame();
    updateTrackingAreas();
}

bool MVComboBox::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == lineEdit()) {
        if (e->type() == QEvent::Paint && !lineEdit()->hasFocus())
            return true;
        // Both painters change roles with the focus, so both are repainted; update() only
        // schedules, and the paint sees the settled focus.
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
            update();
            lineEdit()->update();
        }
    }
    return QComboBox::eventFilter(watched, e);
}

void MVComboBox::mousePressEvent(QMouseEvent *e)
{
    if (!isEnabled())
        return;
    // Set before the base call, which may open the list: hidePopup can then clear the flag even if
    // the list closes within that call.
    m_mouseDidDown = true;
    update();
    QComboBox::mousePressEvent(e);
}

void MVComboBox::mouseReleaseEvent(QMouseEvent *e)
{
    if (!isEnabled())
        return;
    m_mouseDidDown = false;
    update();
    QComboBox::mouseReleaseEvent(e);
}

void MVComboBox::hidePopup()
{
    // The release of an opening press goes to the list, not to the box.
    m_mouseDidDown = false;
    QComboBox::hidePopup();
    update();
}

void MVComboBox::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    p.fillRect(QRectF(e->rect()).intersected(rect()), Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset centres the 1-wide pen on whole pixels, keeping the straight edges
    // sharp.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    p.setPen(QPen(m_borderColor.isValid() ? m_borderColor : skinned::systemGray(), 1));
    p.drawPath(path);
    p.setClipPath(path);
    const QImage arrow = m_mouseDidDown ? m_customImageDown : m_customImageNormal;
    if (!arrow.isNull())
        p.drawImage(arrowRect(), arrow);
    if (isEditing())
        return;
    // Values other than 1 and 2 draw at the left.
    int align = Qt::AlignLeft;
    if (m_titleAlignment == 1)
        align = Qt::AlignRight;
    else if (m_titleAlignment == 2)
        align = Qt::AlignHCenter;
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    p.drawText(m_textFrame, align | Qt::AlignVCenter | Qt::TextSingleLine, currentText());
}

#include "moc_MVComboBox.cpp"
