#pragma once
// The Validate page of the field properties window, held to the height of the
// page layout it lays out into: an empty view of its height for now.

#include "FieldProperties/Window/MVFormViewController.h"

class MVValidateViewController : public MVFormViewController {
    Q_OBJECT
public:
    using MVFormViewController::MVFormViewController;

    void setValidateViewActiveData() {}
    void setValidateViewActiveEnable(bool enable) { (void)enable; }
    // Which rows the page offers; kept for the page's layout.
    void setValidateViewActiveHidden(bool flag) { m_validateViewActiveHidden = flag; }
    bool validateViewActiveHidden() const { return m_validateViewActiveHidden; }

    void loadActiveData() override { setValidateViewActiveData(); }
    void setActiveEnable(bool enable) override { setValidateViewActiveEnable(enable); }

protected:
    QWidget *viewFromNib(const QString &nibName) override;

private:
    bool m_validateViewActiveHidden = false;
};
