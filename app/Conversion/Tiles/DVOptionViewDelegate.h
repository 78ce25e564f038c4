#pragma once

class DVOptionView;

// Told when an option view's apply-to-all box is clicked.
class DVOptionViewDelegate {
public:
    virtual ~DVOptionViewDelegate() = default;
    virtual void optionViewApplyToAll(DVOptionView *view, bool applyToAll) { (void)view, (void)applyToAll; }
};
