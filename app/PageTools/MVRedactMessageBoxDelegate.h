#pragma once

class MVRedactMessageBox;

class MVRedactMessageBoxDelegate {
public:
    virtual ~MVRedactMessageBoxDelegate() = default;
    // `showAgain` is NO when the do-not-show-again box is ticked.
    virtual void redactMessageBoxShowAgain(MVRedactMessageBox *box, bool showAgain) = 0;
};
