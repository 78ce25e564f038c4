#pragma once

class MVSegmentControl;

// Told of each click on a segment, after the click's event; optional.
class MVSegmentControlDelegate {
public:
    virtual ~MVSegmentControlDelegate() = default;
    // `index` is the first selected segment, -1 when none.
    virtual void segmentControlDidSelectItemAtIndex(MVSegmentControl *control, long long index)
    {
        (void)control;
        (void)index;
    }
};
