#pragma once
// The tab set of a radio button: General, Appearance, Options and Actions.

#include "MVFormTabViewController.h"

class MVRadioFormTabView : public MVFormTabViewController {
    Q_OBJECT
public:
    using MVFormTabViewController::MVFormTabViewController;

    void setRadioFormData() { loadSelectedPage(); }
    void setRadioFormTabViewActiveEnable(bool enable) { enableSelectedPage(enable); }

protected:
    int optionsSubPage() const override { return 2; }
};
