#pragma once
// A box filled in the product's brand colour.

#include <QFrame>

class MVTitleBoxView : public QFrame {
    Q_OBJECT
public:
    // The interface-file path: the fill colour follows the brand.
    explicit MVTitleBoxView(QWidget *parent = nullptr);

    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &color) { m_fillColor = color; update(); }
    static QColor brandFillColor(bool norvale);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QColor m_fillColor;
};
