#pragma once
// The Appearance page of the field properties window, held to the height of the
// page layout it lays out into: an empty view of its height for now.

#include "FieldProperties/Window/MVFormViewController.h"

class MVAppearanceViewController : public MVFormViewController {
    Q_OBJECT
public:
    using MVFormViewController::MVFormViewController;

    void setAppearanceActiveData() {}
    void setAppearanceActiveEnable(bool enable) { (void)enable; }

    void loadActiveData() override { setAppearanceActiveData(); }
    void setActiveEnable(bool enable) override { setAppearanceActiveEnable(enable); }

protected:
    QWidget *viewFromNib(const QString &nibName) override;
};
