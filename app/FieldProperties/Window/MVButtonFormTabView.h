#pragma once
// The tab set of a button: General, Appearance, Options and Actions.

#include "MVFormTabViewController.h"

class MVButtonFormTabView : public MVFormTabViewController {
    Q_OBJECT
public:
    using MVFormTabViewController::MVFormTabViewController;

    void setButtonFormData() { loadSelectedPage(); }
    void setButtonFormTabViewActiveEnable(bool enable) { enableSelectedPage(enable); }

protected:
    int optionsSubPage() const override { return 5; }
};
