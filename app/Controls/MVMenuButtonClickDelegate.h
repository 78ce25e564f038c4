#pragma once

class MVMenuButton;

// Told on every accepted click of a menu button, before its menu opens.
class MVMenuButtonClickDelegate {
public:
    virtual ~MVMenuButtonClickDelegate() = default;
    virtual void mvMenuButtonClick(MVMenuButton *button) { (void)button; }
};
