#pragma once
// The Format page of the field properties window, held to the height of the
// page layout it lays out into: an empty view of its height for now.

#include "FieldProperties/Window/MVFormViewController.h"

class MVFormatViewController : public MVFormViewController {
    Q_OBJECT
public:
    using MVFormViewController::MVFormViewController;

    void setFormatViewActiveData() {}
    void setFormatViewActiveEnable(bool enable) { (void)enable; }
    // Which rows the page offers; kept for the page's layout.
    void setFormatViewActiveShowModel(bool flag) { m_formatViewActiveShowModel = flag; }
    bool formatViewActiveShowModel() const { return m_formatViewActiveShowModel; }

    void loadActiveData() override { setFormatViewActiveData(); }
    void setActiveEnable(bool enable) override { setFormatViewActiveEnable(enable); }

protected:
    QWidget *viewFromNib(const QString &nibName) override;

private:
    bool m_formatViewActiveShowModel = false;
};
