#pragma once

#include "MVGeneralButton.h"

// A general button that takes the "green" skin when it awakes from its
// interface file.
class MVGreenImageButton : public MVGeneralButton {
    Q_OBJECT
public:
    using MVGeneralButton::MVGeneralButton;
    void awakeFromNib() override { setImageName(QStringLiteral("green")); }
};
