#pragma once
// The tab set of a text field: General, Appearance, Options, Actions, Format, Validate and Calculate.

#include "MVFormTabViewController.h"

class MVTextFormTabView : public MVFormTabViewController {
    Q_OBJECT
public:
    using MVFormTabViewController::MVFormTabViewController;

    void setTextFormActiveData() { loadSelectedPage(); }
    void setTextFormTabViewAciveEnable(bool enable) { enableSelectedPage(enable); }

protected:
    int optionsSubPage() const override { return 0; }
    bool hasScriptPages() const override { return true; }
};
