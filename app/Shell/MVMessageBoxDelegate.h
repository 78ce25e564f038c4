#pragma once

class MVMessageBox;

class MVMessageBoxDelegate {
public:
    virtual ~MVMessageBoxDelegate() = default;
    // Told at the click on the check box, before the box closes.
    virtual void messageBoxDonotShowAgainState(MVMessageBox *, bool) {}
};
