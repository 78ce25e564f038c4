/*
 * Paints a flat scroll bar itself while Qt's style still decides where the knob lies. The
 * constructor and sizeHint hold the thickness at 6, and the length stays free. On each paint the
 * slot pattern goes down first and the grey knob strip over it.
 */
#include "DVPreferencesScroller.h"

#include "Shell/DVExtensions.h"
#include "controls/ImageNamed.h"

#include <QPainter>
#include <QStyleOptionSlider>

namespace {
QImage slotImage()
{
    // Loaded at the first call and then shared by every bar.
    static const QImage image = cocoa::imageNamed(QStringLiteral("ocr-scroller-knob"));
    return image;
}
} // namespace

DVPreferencesScroller::DVPreferencesScroller(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent)
{
    if (orientation == Qt::Vertical)
        setFixedWidth(6);
    else
        setFixedHeight(6);
}

qreal DVPreferencesScroller::scrollerWidthForControlSizeScrollerStyle(int, int)
{
    return 6;
}

QSize DVPreferencesScroller::sizeHint() const
{
    const QSize s = QScrollBar::sizeHint();
    return orientation() == Qt::Vertical ? QSize(6, s.height()) : QSize(s.width(), 6);
}

QRectF DVPreferencesScroller::knobRect() const
{
    // The option carries the bar's current range, value and page step, so the painted knob matches
    // the geometry that the base class uses for dragging.
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    return QRectF(style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarSlider, this));
}

QRectF DVPreferencesScroller::knobSlotRect() const
{
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    return QRectF(style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarGroove, this));
}

void DVPreferencesScroller::drawKnobSlotInRectHighlight(QPainter &p, const QRectF &slot, bool)
{
    if (slotImage().isNull())
        return;
    // The image serves as a texture brush, so it repeats over the slot instead of stretching.
    p.fillRect(slot, QBrush(slotImage()));
}

void DVPreferencesScroller::drawKnob(QPainter &p)
{
    const QRectF k = knobRect();
    const QColor grey = DVExtensions::preferencesCheckBoxOffColor();
    // The strip is half the knob's thickness, centred: a vertical knob 6 wide at x 0 is filled
    // from 1.5 to 4.5. Its length is left whole.
    if (orientation() == Qt::Vertical)
        p.fillRect(QRectF(k.x() + k.width() / 4, k.y(), k.width() / 2, k.height()), grey);
    else
        p.fillRect(QRectF(k.x(), k.y() + k.height() / 4, k.width(), k.height() / 2), grey);
}

void DVPreferencesScroller::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The whole bar is the slot: the arrows the style may place draw nothing.
    drawKnobSlotInRectHighlight(p, QRectF(rect()), false);
    drawKnob(p);
}

#include "moc_DVPreferencesScroller.cpp"
