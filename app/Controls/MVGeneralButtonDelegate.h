#pragma once

class MVGeneralButton;

// Told when the pointer enters and leaves a general button. Both methods have
// empty bodies, so a delegate answering only one of them is safe.
class MVGeneralButtonDelegate {
public:
    virtual ~MVGeneralButtonDelegate() = default;
    virtual void mouseDidEnteredMVGeneralButton(MVGeneralButton *button) { (void)button; }
    virtual void mouseDidExitedMVGeneralButton(MVGeneralButton *button) { (void)button; }
};
