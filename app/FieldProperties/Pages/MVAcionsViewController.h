#pragma once
// The Actions page of the field properties window, held to the height of the
// page layout it lays out into: an empty view of its height for now.

#include "FieldProperties/Window/MVFormViewController.h"

class MVAcionsViewController : public MVFormViewController {
    Q_OBJECT
public:
    using MVFormViewController::MVFormViewController;

    void setActionsViewData() {}
    void setActionsViewEnable(bool enable) { (void)enable; }

    void loadActiveData() override { setActionsViewData(); }
    void setActiveEnable(bool enable) override { setActionsViewEnable(enable); }

protected:
    QWidget *viewFromNib(const QString &nibName) override;
};
