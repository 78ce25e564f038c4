#pragma once
// A radio matrix whose cells show the page-range radio pictures.

#include "controls/Matrix.h"

class MVRadioGroup : public cocoa::Matrix {
    Q_OBJECT
public:
    explicit MVRadioGroup(QWidget *parent = nullptr) : cocoa::Matrix(parent) {}
    // Gives every cell its unselected and selected (alternate) picture.
    void awakeFromNib();

protected:
    std::unique_ptr<cocoa::Cell> makeCellAtRowColumn(int row, int column) override;
};
