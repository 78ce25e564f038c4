#pragma once

class MVFreeMenuItemView;
class QMouseEvent;

// Told of a press on a free menu item view; optional.
class MVFreeMenuItemViewDelegate {
public:
    virtual ~MVFreeMenuItemViewDelegate() = default;
    virtual void menuItemViewMouseDown(MVFreeMenuItemView *view, QMouseEvent *event)
    {
        (void)view;
        (void)event;
    }
};
