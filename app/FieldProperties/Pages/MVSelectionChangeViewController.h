#pragma once
// The Selection Change page of the field properties window, held to the height of the
// page layout it lays out into: an empty view of its height for now.

#include "FieldProperties/Window/MVFormViewController.h"

class MVSelectionChangeViewController : public MVFormViewController {
    Q_OBJECT
public:
    using MVFormViewController::MVFormViewController;

    void setSelectionChangeViewActiveData() {}
    void setSelectionChangeViewActiveEnable(bool enable) { (void)enable; }

    void loadActiveData() override { setSelectionChangeViewActiveData(); }
    void setActiveEnable(bool enable) override { setSelectionChangeViewActiveEnable(enable); }

protected:
    QWidget *viewFromNib(const QString &nibName) override;
};
