#pragma once
// The Signed page of the field properties window, held to the height of the
// page layout it lays out into: an empty view of its height for now.

#include "FieldProperties/Window/MVFormViewController.h"

class MVSignedViewController : public MVFormViewController {
    Q_OBJECT
public:
    using MVFormViewController::MVFormViewController;

    void setSignedViewActiveData() {}
    void setSignedViewActiveEnable(bool enable) { (void)enable; }

    void loadActiveData() override { setSignedViewActiveData(); }
    void setActiveEnable(bool enable) override { setSignedViewActiveEnable(enable); }

protected:
    QWidget *viewFromNib(const QString &nibName) override;
};
