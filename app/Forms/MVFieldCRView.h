#pragma once
// What check boxes and radio buttons share: the symbol (check, circle,
// diamond, cross, square or star) in its font and colour, drawn inside the
// border while the field is on, and the pressed look while the mouse is down.

#include "MVFieldBaseView.h"

#include <optional>

class MVFieldCRView : public MVFieldBaseView {
public:
    using MVFieldBaseView::MVFieldBaseView;

    // The symbol font, sized in PDF points; always one that draws the symbols.
    QFont textFont() const override { return m_textFont.value_or(QFont()); }
    void setTextFont(const QFont &font) override;
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color) { m_textColor = color; }
    // The symbol font as shown at the view's scale.
    QFont textFontWithScale() const;
    void setInnerShape(qint64 shape) override;
    void autoMatchFont();
    // The symbol in the view's coordinates; none without a font or for an unknown style.
    std::optional<cocoa::BezierPath> innerShapeBezierPath() const;
    QVariantMap graphicDictionary() const override;
    bool drawsContent() const override { return true; }

    // The family the symbols are drawn in when the field's font lacks them.
    static QFont symbolFont(double pointSize);

protected:
    // Reads the symbol's font, colour, style and on state after the base view.
    void readSymbol(const std::shared_ptr<GXPDFPageField> &field);
    // Symbols that always fill the square inside the border.
    virtual bool symbolFillsBox() const { return false; }
    // The inset of the circle's box, as a fraction of the box's width.
    virtual double circleInset() const { return 1.0 / 13; }

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::optional<QFont> m_textFont;
    QColor m_textColor = Qt::black;
};
