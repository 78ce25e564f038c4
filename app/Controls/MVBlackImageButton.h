#pragma once

#include "MVGeneralButton.h"

// A general button that takes the "black" skin when it awakes from its
// interface file.
class MVBlackImageButton : public MVGeneralButton {
    Q_OBJECT
public:
    using MVGeneralButton::MVGeneralButton;
    void awakeFromNib() override { setImageName(QStringLiteral("black")); }
};
