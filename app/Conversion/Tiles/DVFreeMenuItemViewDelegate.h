#pragma once

class DVFreeMenuItemView;
class QEvent;

// Told of presses on a menu row and of the pointer entering and leaving it.
class DVFreeMenuItemViewDelegate {
public:
    virtual ~DVFreeMenuItemViewDelegate() = default;
    virtual void menuItemViewMouseDown(DVFreeMenuItemView *view, QEvent *event) { (void)view, (void)event; }
    virtual void menuItemViewMouseEntered(DVFreeMenuItemView *view, QEvent *event) { (void)view, (void)event; }
    virtual void menuItemViewMouseExited(DVFreeMenuItemView *view, QEvent *event) { (void)view, (void)event; }
};
