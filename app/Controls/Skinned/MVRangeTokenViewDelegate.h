#pragma once

// Told that the page-range tokens may have changed (after each key release);
// optional.
class MVRangeTokenViewDelegate {
public:
    virtual ~MVRangeTokenViewDelegate() = default;
    virtual void tokenModified() {}
};
