#pragma once

class MVRightMenuTableView;

// Told when Delete or Forward Delete is pressed in the table view.
class MVRightMenuTableViewDelegate {
public:
    virtual ~MVRightMenuTableViewDelegate() = default;
    virtual void deleteKeyPressedInTableView(MVRightMenuTableView *) {}
};
