#pragma once
// A round wheel with a draggable knob that picks an angle from 0 to 360
// degrees, clockwise from the top. The view is y-down, like the page views.

#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <functional>

class MVDegreeWheel : public QWidget {
    Q_OBJECT
public:
    explicit MVDegreeWheel(QWidget *parent = nullptr);

    long degree() const { return m_degree; }
    // Places the knob; a value outside 0 to 360 puts it at the centre and is kept.
    void setDegree(long degree);
    // The degree of the point, as a drag to it gives it; the centre keeps the degree.
    void moveHandleToPosition(const QPointF &point);

    // Told on every drag step and on mouse up.
    void setAction(std::function<void(MVDegreeWheel *)> action) { m_action = std::move(action); }

    double offset() const { return m_offset; }
    QRectF handleArea() const { return m_handleArea; }
    double handleRadil() const { return m_handleRadil; }
    QPointF handlePosition() const { return m_handlePosition; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void updateGeometryFields();
    void tell();

    double m_offset = 1;
    QRectF m_handleArea;
    double m_handleRadil = 0;
    QPointF m_handlePosition;
    long m_degree = 0;
    std::function<void(MVDegreeWheel *)> m_action;
};
