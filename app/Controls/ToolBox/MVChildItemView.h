#pragma once
// A tool-box entry: a picture and a title with an optional line under them.
// A press inside an enabled entry toggles its selected flag and sends the
// action at once. Click style 0: the active look (alternate picture, blue
// text and line) lasts while the button is held; click style 1: it follows
// the selected flag and stays. With the slip feature on, the pointer over
// the entry shows the slip picture and a thicker blue line.

#include "MVToolBoxItemView.h"

class MVChildItemView : public MVToolBoxItemView {
    Q_OBJECT
public:
    explicit MVChildItemView(QWidget *parent = nullptr);

    QImage slipImage() const { return m_slipImage; }
    void setSlipImage(const QImage &image) { m_slipImage = image; setNeedsDisplay(); }

    bool isDrawShadowLine() const { return m_isDrawShadowLine; }
    void setDrawShadowLine(bool draw);
    long long clickStyle() const { return m_clickStyle; }
    void setClickStyle(long long style) { m_clickStyle = style; }
    bool isMouseDown() const { return m_isMouseDown; }

    // As the pointer leaving, without an event.
    void clearSlipFeature();

    // Brings the picture and the text colour up to date, then redraws.
    void setNeedsDisplay() override;
    bool isActive() const;
    // The line under the entry as drawn: colour and width (none when the
    // entry draws no line).
    QColor lineColor() const;
    qreal lineWidth() const;
    QColor textColor() const;

signals:
    void action(MVChildItemView *sender);

protected:
    void changeEvent(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    bool ignoresPointer() const;
    bool isHovered() const { return m_isMouseEnter && m_openSlipFeature; }

    bool m_isDrawShadowLine = false;
    bool m_isMouseDown = false;
    QImage m_slipImage;
    long long m_clickStyle = 0;
};
