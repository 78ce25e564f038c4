#pragma once
// A button whose title is drawn left-aligned in its own colour (grey 104 by
// default) and the button's font.

#include "controls/Button.h"

#include <QColor>

class MVButtonCell : public cocoa::Button {
    Q_OBJECT
public:
    explicit MVButtonCell(QWidget *parent = nullptr) : cocoa::Button(parent) {}
    MVButtonCell(cocoa::FromInterfaceFile tag, QWidget *parent = nullptr) : cocoa::Button(tag, parent) {}
    // Applies the title rules to the title from the interface file.
    void awakeFromNib() override { setTitle(title()); }

    // The attributed title becomes the title in textColor and the font,
    // aligned left.
    void setTitle(const QString &title) override;
    QColor textColor() const { return m_textColor; }
    // Recolours the current title at once.
    void setTextColor(const QColor &color);

private:
    QColor m_textColor;
};
