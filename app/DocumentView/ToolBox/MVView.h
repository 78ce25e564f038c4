#pragma once
// A plain view with a background colour and hooks before and after its
// background is drawn. The clear colour (the default) fills nothing.

#include <QColor>
#include <QRectF>
#include <QWidget>

class MVView : public QWidget {
    Q_OBJECT
public:
    explicit MVView(QWidget *parent = nullptr);

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    // Whether the last paint filled its rectangle (the clear colour does not).
    bool lastPaintFilled() const { return m_lastPaintFilled; }

protected:
    virtual void willDrawRect(QPainter &, const QRectF &) {}
    virtual void didDrawRect(QPainter &, const QRectF &) {}
    void paintEvent(QPaintEvent *e) override;

private:
    QColor m_backgroundColor = QColor(Qt::transparent);
    bool m_lastPaintFilled = false;
};
