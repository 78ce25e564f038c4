#pragma once

class MVCustomPageRangeViewController;

// Told after every Add, valid or not, and every edit of the tokens.
class MVCustomPageRangeDelegate {
public:
    virtual ~MVCustomPageRangeDelegate() = default;
    virtual void pageRangeUpdated(MVCustomPageRangeViewController *) {}
};
