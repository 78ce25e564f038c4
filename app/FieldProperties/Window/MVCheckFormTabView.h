#pragma once
// The tab set of a check box: General, Appearance, Options and Actions.

#include "MVFormTabViewController.h"

class MVCheckFormTabView : public MVFormTabViewController {
    Q_OBJECT
public:
    using MVFormTabViewController::MVFormTabViewController;

    void setCheckFormData() { loadSelectedPage(); }
    void setCheckFormTabViewActiveEnable(bool enable) { enableSelectedPage(enable); }

protected:
    int optionsSubPage() const override { return 1; }
};
