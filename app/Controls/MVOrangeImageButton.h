#pragma once

#include "MVGeneralButton.h"

// A general button that takes the "orange" skin when it awakes from its
// interface file.
class MVOrangeImageButton : public MVGeneralButton {
    Q_OBJECT
public:
    using MVGeneralButton::MVGeneralButton;
    void awakeFromNib() override { setImageName(QStringLiteral("orange")); }
};
