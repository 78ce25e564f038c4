#pragma once
// Receives the wheel movements over the page column of the go-to-page dialog.

class QWheelEvent;

class MVFormGotoPageViewDelegate {
public:
    virtual ~MVFormGotoPageViewDelegate() = default;
    virtual void scrollWheelEnvet(QWheelEvent *) {}
};
