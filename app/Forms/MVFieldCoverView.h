#pragma once
// The edit overlay of a field view in form design: a transparent child
// covering the view that turns presses, double clicks and right clicks
// into reports to its delegate, and a drag into move or resize steps.
// Coordinates are the view's (y down); the border rectangle is the bounds
// inset by half a handle, the field's own rectangle.

#include <QRectF>
#include <QTransform>
#include <QWidget>

class MVFieldCoverViewDelegate;

class MVFieldCoverView : public QWidget {
    Q_OBJECT
public:
    explicit MVFieldCoverView(QWidget *parent = nullptr);

    MVFieldCoverViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(MVFieldCoverViewDelegate *delegate) { m_delegate = delegate; }
    QRectF borderRect() const;
    qint64 handlePos() const { return m_handlePos; }

    // 1 or 2: a press that follows a single one within 0.4 s as a multiple click is a double click.
    int calcClickCount(QMouseEvent *event);

    // Handles are numbered clockwise from the top left as seen on screen:
    // 1 top left, 2 top middle, 3 top right, 4 right middle, 5 bottom right,
    // 6 bottom middle, 7 bottom left, 8 left middle.
    static QPointF handlePoint(qint64 handle, const QRectF &rect);
    // The point that stays while the handle is dragged (y down); zero for any other number.
    static QPointF baselinePoint(qint64 handle, const QRectF &rect);
    // The handle whose 8 x 8 square holds the point (tested 7, 3, 5, 1, 6, 4, 8, 2),
    // else 0 inside the rectangle, else -1.
    static qint64 handleUnderPoint(const QPointF &point, const QRectF &rect);
    // The rectangle resized about the handle's anchor by the scale; a
    // negative factor mirrors it about the anchor.
    static QRectF transformRect(const QRectF &rect, qint64 handle, const QTransform &transform);
    // The handle a drag goes on with after a step turned the field inside out.
    static qint64 invertHandlePos(qint64 handle, double scaleX, double scaleY);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void press(QMouseEvent *event);
    // The scale of one resize step towards the point.
    QTransform transformOfResize(const QPointF &point);
    void sendStep(QMouseEvent *event, const QTransform &transform, bool end);

    MVFieldCoverViewDelegate *m_delegate = nullptr;
    qint64 m_handlePos = -1;
    QPointF m_pressPoint;
    bool m_pressed = false;
    bool m_dragged = false;
    double m_preScaleX = 0;
    double m_preScaleY = 0;
    quint64 m_mouseDownCount = 0;
    double m_mouseDownTime = -1;
};
