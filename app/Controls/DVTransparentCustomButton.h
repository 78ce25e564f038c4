#pragma once

#include "DVCustomButton.h"

// A converter-style button with clear backgrounds, showing only its picture
// and title; the slip background is left as it is.
class DVTransparentCustomButton : public DVCustomButton {
    Q_OBJECT
public:
    using DVCustomButton::DVCustomButton;
    void awakeFromNib() override
    {
        m_backgroundColor = QColor(Qt::transparent);
        m_alternateBackgroundColor = QColor(Qt::transparent);
        m_disabledBackgroundColor = QColor(Qt::transparent);
    }
};
