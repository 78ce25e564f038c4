#pragma once

class MVPaginationView;

// Told the current page after every user action on the pager; optional.
class MVPaginationViewDelegate {
public:
    virtual ~MVPaginationViewDelegate() = default;
    virtual void paginationViewPaginationDidChange(MVPaginationView *view, unsigned long long pagination)
    {
        (void)view;
        (void)pagination;
    }
};
