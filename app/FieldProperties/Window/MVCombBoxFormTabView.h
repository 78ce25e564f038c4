#pragma once
// The tab set of a combo box: General, Appearance, Options, Actions, Format, Validate and Calculate.

#include "MVFormTabViewController.h"

class MVCombBoxFormTabView : public MVFormTabViewController {
    Q_OBJECT
public:
    using MVFormTabViewController::MVFormTabViewController;

    void setComboBoxFormData() { loadSelectedPage(); }
    void setCombBoxTabViewActiveEnable(bool enable) { enableSelectedPage(enable); }

protected:
    int optionsSubPage() const override { return 4; }
    bool hasScriptPages() const override { return true; }
};
