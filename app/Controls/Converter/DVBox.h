#pragma once
// A box drawn by an exchangeable drawing function; without one it draws as
// a plain box. The built-in function draws a grey border broken by short
// white gaps.

#include <QFrame>

#include <functional>

class DVBox : public QFrame {
    Q_OBJECT
public:
    using DrawRectHandler = std::function<void(QPainter &painter, const QRectF &rect)>;

    explicit DVBox(QWidget *parent = nullptr);

    static DrawRectHandler grayDashBorderHandler();
    void setDrawRectHandler(DrawRectHandler handler);
    const DrawRectHandler &drawRectHandler() const { return m_drawRectHandler; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    DrawRectHandler m_drawRectHandler;
};
