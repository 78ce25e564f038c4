#pragma once
// The mode tool bar under the document toolbar: the tools of the current
// mode (comments and links, form fields, editing with its font controls).
// Each tool button writes mode, handling and tool into the status bus in one
// status group; as a status observer the bar shows the set of the mode and
// presses the button of the current tool. A mode's tools stay disabled until
// the focused view has that mode's handler family installed.

#include "Shell/MVStatusCenterDelegate.h"
#include "controllers/ViewController.h"

#include <QList>

#include <memory>

class MVColorWell;
class MVDocumentViewController;
class MVFontButton;
class MVFontSizeButton;
class MVFontStyleButton;
class MVGeneralButton;
class MVRemoveAnnotsWindowController;
class QMenu;
class QStackedWidget;

namespace cocoa {
class Button;
}

class MVCustomToolBarController : public cocoa::ViewController, public MVStatusCenterDelegate {
    Q_OBJECT
public:
    MVCustomToolBarController();
    ~MVCustomToolBarController() override;

    // The edition that offers the form templates page.
    static QString formTipsProductIdentifier() { return QStringLiteral("QWPRO"); }
    static QString formTipsURLString() { return QStringLiteral("https://quireworks.example/form-templates"); }

    void setStatusHandleTypeHandleObject(qint64 mainMode, qint64 handleType, qint64 handleObject);
    // With a button: it gets the state and every other tool button 0; with
    // null every tool button gets the state.
    void setMutexButtonStatusStatus(cocoa::Button *button, int status);
    void switchViewWithMainMode(qint64 mainMode);
    void setAnnotButtonStatusHandleObject(qint64 handleType, qint64 handleObject);
    void setLinkButtonStatusHandleObject(qint64 handleType, qint64 handleObject);
    void setFieldButtonStatusHandleObject(qint64 handleType, qint64 handleObject);
    void setEditButtonStatusHandleObject(qint64 handleType, qint64 handleObject);

    void clickSelectButton(cocoa::Button *sender);
    // Every two-state tool button of the table.
    void clickToolButton(cocoa::Button *sender);
    void clickGraphicButton(cocoa::Button *sender);
    // The drawing menu's item of an annotation kind.
    void clickGraphicMenuItem(QAction *item);
    void clickFontButton();
    void clickFontStyleButton();
    void clickFontSizeButton();
    void clickFontColorButton();
    void clickHideOrShowAnotationButton(cocoa::Button *sender);
    // Opens a new remove-comments sheet, kept until the next one.
    void clickBatchDeleteAnnotaitonButton(cocoa::Button *sender);
    MVRemoveAnnotsWindowController *removeAnnotsWindowController() const { return m_removeAnnotsWindowController.get(); }
    void openFormTips();

    // MVStatusCenterDelegate
    QString indentifierOfStatus(MVStatusCenter *) override;
    void statusDidChanged(MVStatusCenter *center) override;

    // The six properties; the setters store and update the bound controls.
    bool canEdit() const { return m_canEdit; }
    void setCanEdit(bool value);
    bool canAddComments() const { return m_canAddComments; }
    void setCanAddComments(bool value);
    bool canAddForms() const { return m_canAddForms; }
    void setCanAddForms(bool value);
    bool hideFormTips() const { return m_hideFormTips; }
    void setHideFormTips(bool value);
    bool hideAnotationGroup() const { return m_hideAnotationGroup; }
    void setHideAnotationGroup(bool value);
    bool canDeleteAnnots() const { return m_canDeleteAnnots; }
    void setCanDeleteAnnots(bool value);
    // Enables the tools from the properties and the focused view's families.
    void updateControlsEnabled();

    QStackedWidget *switchView() const { return m_switchView; }
    QWidget *annotView() const { return m_annotView; }
    QWidget *formView() const { return m_formView; }
    QWidget *editView() const { return m_editView; }
    QMenu *graphicMenu() const { return m_graphicMenu; }
    // The twenty tool buttons, in the table's order.
    QList<cocoa::Button *> toolButtons() const { return m_toolButtons; }
    cocoa::Button *buttonNamed(const QString &name) const;
    cocoa::Button *selectButton() const { return m_selectButton; }
    cocoa::Button *graphicButton() const { return m_graphicButton; }
    cocoa::Button *showorHideAnnotationButton() const { return m_showorHideAnnotationButton; }
    cocoa::Button *batchDeleteButton() const { return m_batchDeleteButton; }
    MVFontButton *fontButton() const { return m_fontButton; }
    MVFontStyleButton *fontStyleButton() const { return m_fontStyleButton; }
    MVFontSizeButton *fontSizeButton() const { return m_fontSizeButton; }
    MVColorWell *fontColorButton() const { return m_fontColorButton; }
    MVGeneralButton *formTipsButton() const { return m_formTipsButton; }

protected:
    QWidget *viewFromNib(const QString &nibName) override;
    void viewDidLoad() override { awakeFromNib(); }

private:
    void awakeFromNib();
    MVDocumentViewController *focusDocViewController() const;
    void showHideButtonFollowsView();

    QStackedWidget *m_switchView = nullptr;
    QWidget *m_annotView = nullptr;
    QWidget *m_formView = nullptr;
    QWidget *m_editView = nullptr;
    QWidget *m_annotGroup = nullptr;
    QList<cocoa::Button *> m_toolButtons;
    QList<cocoa::Button *> m_annotButtons;
    QList<cocoa::Button *> m_formButtons;
    QList<cocoa::Button *> m_editButtons;
    cocoa::Button *m_selectButton = nullptr;
    cocoa::Button *m_graphicButton = nullptr;
    cocoa::Button *m_showorHideAnnotationButton = nullptr;
    cocoa::Button *m_batchDeleteButton = nullptr;
    MVFontButton *m_fontButton = nullptr;
    MVFontStyleButton *m_fontStyleButton = nullptr;
    MVFontSizeButton *m_fontSizeButton = nullptr;
    MVColorWell *m_fontColorButton = nullptr;
    MVGeneralButton *m_formTipsButton = nullptr;
    QMenu *m_graphicMenu = nullptr;
    std::unique_ptr<MVRemoveAnnotsWindowController> m_removeAnnotsWindowController;

    bool m_canEdit = false;
    bool m_canAddComments = false;
    bool m_canAddForms = false;
    bool m_hideFormTips = false;
    bool m_hideAnotationGroup = false;
    bool m_canDeleteAnnots = false;
};
