#pragma once
// The Calculate page of the field properties window, held to the height of the
// page layout it lays out into: an empty view of its height for now.

#include "FieldProperties/Window/MVFormViewController.h"

class MVCalculateViewController : public MVFormViewController {
    Q_OBJECT
public:
    using MVFormViewController::MVFormViewController;

    void setCalculateViewActiveData() {}
    void setCalculateViewActiveEnable(bool enable) { (void)enable; }
    // Which rows the page offers; kept for the page's layout.
    void setCalculateViewActiveHidden(bool flag) { m_calculateViewActiveHidden = flag; }
    bool calculateViewActiveHidden() const { return m_calculateViewActiveHidden; }

    void loadActiveData() override { setCalculateViewActiveData(); }
    void setActiveEnable(bool enable) override { setCalculateViewActiveEnable(enable); }

protected:
    QWidget *viewFromNib(const QString &nibName) override;

private:
    bool m_calculateViewActiveHidden = false;
};
