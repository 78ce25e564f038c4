/*
 * Links one recent-file cell with the controller above it, which receives the cell's Clear All.
 */
#pragma once
// The controller of one recent-file entry of the Home tab.

#include "controllers/ViewController.h"

class MVUserGuideViewController;
class TemplateCellView;

class MVRecentCellViewController : public cocoa::ViewController {
    Q_OBJECT
public:
    explicit MVRecentCellViewController(MVUserGuideViewController *parent = nullptr);

    void clearAllRecent();
    TemplateCellView *templateCellView();
    // Hides QObject::parent(): this is a plain back pointer that owns nothing and may be null, in
    // which case clearAllRecent does nothing.
    MVUserGuideViewController *parent() const { return m_parent; }
    void setParent(MVUserGuideViewController *parent) { m_parent = parent; }

protected:
    QWidget *viewFromNib(const QString &nibName) override;

private:
    TemplateCellView *m_templateCellView = nullptr;
    MVUserGuideViewController *m_parent = nullptr;
};
