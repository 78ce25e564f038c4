#pragma once
// Told whether the typed-text stamp panel holds text (Done is possible).

class MVContentViewControllerDelegate {
public:
    virtual ~MVContentViewControllerDelegate() = default;
    virtual void setDoneBtnState(bool) {}
};
