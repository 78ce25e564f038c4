#pragma once
// The right-hand pane of a document view: a tab bar over one panel at a time
// (Tools, Forms, Comments). The Edit panel is made and reloaded with the
// others but has no tab and is never shown here.

#include "MVToolBoxBar.h"
#include "MVToolBoxBarDelegate.h"
#include "MVView.h"
#include "DocumentView/MVViewController.h"

#include <QPointer>

#include <memory>

class MVAnnotItemController;
class MVDocumentViewController;
class MVFormItemController;
class MVItemController;
class MVTextItemController;
class MVToolBoxBar;
class MVToolsItemController;

class MVToolBox : public MVViewController, public MVToolBoxBarDelegate {
    Q_OBJECT
public:
    MVToolBox();
    ~MVToolBox() override;

    // Panels 0 (Tools), 2 (Forms) and 3 (Comments); any other index, 1
    // included, changes nothing. viewIndex stays as it is.
    void switchViewAtIndex(int index);
    void restoreView();
    void toolBoxBarActionAtIndex(MVToolBoxBar *bar, int index) override;
    void reloadView() override;

    int viewIndex() const { return m_viewIndex; }
    // The panel now in the switch view; null before set-up.
    MVItemController *shownPanel() const;

    MVToolsItemController *toolsItemController() const { return m_toolsItemController.get(); }
    MVTextItemController *textItemController() const { return m_textItemController.get(); }
    MVFormItemController *formItemController() const { return m_formItemController.get(); }
    MVAnnotItemController *annotItemController() const { return m_annotItemController.get(); }
    MVDocumentViewController *docViewController() const { return m_docViewController; }
    void setDocViewController(MVDocumentViewController *controller) { m_docViewController = controller; }
    MVToolBoxBar *toolBoxBar() const { return m_toolBoxBar; }
    MVView *switchView() const { return m_switchView; }

protected:
    QWidget *viewFromNib(const QString &nibName) override;
    void viewDidLoad() override;

private:
    void awakeFromNib();

    QPointer<MVToolBoxBar> m_toolBoxBar;
    QPointer<MVView> m_switchView;
    std::unique_ptr<MVToolsItemController> m_toolsItemController;
    std::unique_ptr<MVTextItemController> m_textItemController;
    std::unique_ptr<MVFormItemController> m_formItemController;
    std::unique_ptr<MVAnnotItemController> m_annotItemController;
    int m_viewIndex = 0;
    MVDocumentViewController *m_docViewController = nullptr;
};
