#pragma once
// The tab set of a list box: General, Appearance, Options, Actions, and
// Selection Change while the field has a keystroke action.

#include "MVFormTabViewController.h"

class MVListBoxFormTabView : public MVFormTabViewController {
    Q_OBJECT
public:
    using MVFormTabViewController::MVFormTabViewController;

    void setListBoxFormData() { loadSelectedPage(); }
    void setListBoxFormTabViewActiveEnable(bool enable) { enableSelectedPage(enable); }
    // Adds the fifth tab "Selection Change" when set and the set has four
    // tabs; removes it when clear and the set has five.
    void setListBoxFormTabViewMode(bool flag);

protected:
    int optionsSubPage() const override { return 3; }
    bool hasSelectionChangePage() const override { return true; }
};
