#pragma once

#include "MVGeneralButton.h"

// A general button that takes the "gray" skin when it awakes from its
// interface file.
class MVGrayImageButton : public MVGeneralButton {
    Q_OBJECT
public:
    using MVGeneralButton::MVGeneralButton;
    void awakeFromNib() override { setImageName(QStringLiteral("gray")); }
};
