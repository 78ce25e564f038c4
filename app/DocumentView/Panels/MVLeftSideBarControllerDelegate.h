#pragma once
// What the left side bar tells its owner when a panel button is pressed.

#include <QtGlobal>

class MVLeftSideBarControllerDelegate {
public:
    virtual ~MVLeftSideBarControllerDelegate() = default;
    // The button's row (the panel type) and whether a button is now pressed.
    virtual void selectLeftSideBarTypeIsExpand(qint64 type, bool isExpand) = 0;
};
