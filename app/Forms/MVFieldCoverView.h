#pragma once
// The edit overlay of a field view in form design: a transparent child
// covering the view. It draws the field's border, name, tab number and,
// when the field is selected, eight resize handles, and turns presses,
// double clicks and right clicks into reports to its delegate and a drag
// into move or resize steps.
//
// The overlay counts y upward (the page and field views count it down):
// toOverlay() turns a widget point into overlay coordinates and
// toWidget() a rectangle back, so the handle, anchor and factor tables
// below are in overlay coordinates throughout. The border rectangle is the
// bounds inset by half a handle, the field's own rectangle.

#include <QColor>
#include <QRectF>
#include <QTransform>
#include <QWidget>

#include <memory>

class MVFieldCoverViewDelegate;
class QMouseEvent;

class MVFieldCoverView : public QWidget {
    Q_OBJECT
public:
    explicit MVFieldCoverView(QWidget *parent = nullptr);
    ~MVFieldCoverView() override;

    MVFieldCoverViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(MVFieldCoverViewDelegate *delegate) { m_delegate = delegate; }
    // In overlay coordinates.
    QRectF borderRect() const;
    qint64 handlePos() const { return m_handlePos; }

    bool needDrawHandle() const { return m_needDrawHandle; }
    void setNeedDrawHandle(bool on);
    bool needHighlightFormLabel() const { return m_needHighlightFormLabel; }
    void setNeedHighlightFormLabel(bool on);
    QString formLabelString() const { return m_formLabelString; }
    void setFormLabelString(const QString &label);
    QString tabNumber() const { return m_tabNumber; }
    void setTabNumber(const QString &number);
    double fontScale() const { return m_fontScale; }
    void setFontScale(double scale);
    // The colour of the border and the label's ground at the last draw.
    QColor borderColor() const { return m_borderColor; }

    // The flip at the overlay's boundary.
    QPointF toOverlay(const QPointF &widgetPoint) const;
    QRectF toWidget(const QRectF &overlayRect) const;

    // 1 or 2: a press that follows a single one within 0.4 s as a multiple click is a double click.
    int calcClickCount(QMouseEvent *event);

    // Handles are numbered clockwise from the top left as seen on screen:
    // 1 top left, 2 top middle, 3 top right, 4 right middle, 5 bottom right,
    // 6 bottom middle, 7 bottom left, 8 left middle. Rectangles here are in
    // y-up coordinates unless isFlipped says otherwise.
    static QPointF handlePoint(qint64 handle, const QRectF &rect);
    // The point that stays while the handle is dragged; zero for any other number.
    static QPointF baselinePointWithHandlePos(qint64 handle, const QRectF &rect, bool isFlipped);
    // The handle whose 8 x 8 square holds the point (tested 7, 3, 5, 1, 6, 4, 8, 2),
    // else 0 inside the rectangle, else -1.
    static qint64 handleUnderPoint(const QPointF &point, const QRectF &rect);
    // A flipped (y-down) rectangle resized about the handle's anchor by the
    // scale; a negative factor mirrors it about the anchor.
    static QRectF transformRect(const QRectF &rect, qint64 handle, const QTransform &transform);
    // The handle a drag goes on with after a step turned the field inside out.
    static qint64 invertHandlePosByScale(qint64 handle, double scaleX, double scaleY);
    // The scale of one resize step with the handle towards the point (both y up).
    static QTransform resizeFactors(qint64 handle, const QRectF &borderRect, const QPointF &point);
    // The label's ground: centred in the border rectangle, never past it.
    static QRectF centerLabelRect(const QSizeF &textSize, const QRectF &rect);
    static QRectF processRectByBorderRect(const QRectF &rect, const QRectF &border);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void press(QMouseEvent *event);
    void release(QMouseEvent *event);
    QTransform transformOfResize(const QPointF &point);
    void sendStep(QMouseEvent *event, const QTransform &transform, bool end);
    QFont labelFont() const;

    MVFieldCoverViewDelegate *m_delegate = nullptr;
    qint64 m_handlePos = -1;
    QPointF m_pressPoint;
    bool m_pressed = false;
    bool m_dragged = false;
    // The last event of a drag, ending it when its release never comes.
    std::unique_ptr<QMouseEvent> m_lastEvent;
    double m_preScaleX = 0;
    double m_preScaleY = 0;
    quint64 m_mouseDownCount = 0;
    double m_mouseDownTime = -1;
    bool m_needDrawHandle = false;
    bool m_needHighlightFormLabel = false;
    QString m_formLabelString;
    QString m_tabNumber;
    double m_fontScale = 1;
    QColor m_borderColor = Qt::black;
};
