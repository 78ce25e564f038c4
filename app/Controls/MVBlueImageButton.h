#pragma once

#include "MVGeneralButton.h"

// A general button that takes the "blue" skin when it awakes from its
// interface file.
class MVBlueImageButton : public MVGeneralButton {
    Q_OBJECT
public:
    using MVGeneralButton::MVGeneralButton;
    void awakeFromNib() override { setImageName(QStringLiteral("blue")); }
};
