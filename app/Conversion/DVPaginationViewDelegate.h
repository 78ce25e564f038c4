#pragma once

class DVPaginationView;

// Told the current page after every click on the converter's pager, also
// when the page did not change.
class DVPaginationViewDelegate {
public:
    virtual ~DVPaginationViewDelegate() = default;
    virtual void paginationViewPaginationDidChange(DVPaginationView *view, unsigned long long pagination) = 0;
};
