#pragma once
// A 6-point flat scroll bar: the slot patterned with "ocr-scroller-knob",
// the knob a grey strip half as wide as the slot.

#include <QScrollBar>

#include <typeinfo>

class DVPreferencesScroller : public QScrollBar {
    Q_OBJECT
public:
    explicit DVPreferencesScroller(Qt::Orientation orientation = Qt::Vertical, QWidget *parent = nullptr);

    // Only this class itself, not a subclass, works as an overlay scroller.
    virtual bool isCompatibleWithOverlayScrollers() const { return typeid(*this) == typeid(DVPreferencesScroller); }
    static qreal scrollerWidthForControlSizeScrollerStyle(int controlSize, int scrollerStyle);

    QSize sizeHint() const override;
    QRectF knobRect() const;
    QRectF knobSlotRect() const;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void drawKnob(QPainter &p);
    void drawKnobSlotInRectHighlight(QPainter &p, const QRectF &slot, bool highlight);
};
