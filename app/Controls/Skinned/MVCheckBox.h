#pragma once
// A check box (a switch button) showing the skinned unchecked and checked
// pictures.

#include "controls/Button.h"

class MVCheckBox : public cocoa::Button {
    Q_OBJECT
public:
    explicit MVCheckBox(QWidget *parent = nullptr);
    MVCheckBox(cocoa::FromInterfaceFile, QWidget *parent = nullptr) : MVCheckBox(parent) {}
    void awakeFromNib() override;
};
