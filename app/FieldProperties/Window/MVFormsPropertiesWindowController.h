#pragma once
// The field properties window: one modeless tool window showing the
// property pages of one field widget, with a tab set per field kind (the
// window's own tab view serves signature fields). The pages write into the
// field as the user edits; the window itself writes only the lock flag.
// The field layer opens, re-points, refreshes and closes it.

#include "DocumentView/MVWindowController.h"
#include "form/GXPDFPageFieldsDelegate.h"

#include <QPointer>
#include <QRect>

#include <memory>

class GXPDFDocument;
class GXPDFPageField;
class GXPDFPageFields;
class MVAcionsViewController;
class MVAppearanceViewController;
class MVButtonFormTabView;
class MVCalculateViewController;
class MVCheckFormTabView;
class MVCombBoxFormTabView;
class MVFormTabViewController;
class MVFormViewController;
class MVFormatViewController;
class MVGeneralViewController;
class MVListBoxFormTabView;
class MVOptionsViewController;
class MVPageView;
class MVRadioFormTabView;
class MVSelectionChangeViewController;
class MVSignedViewController;
class MVTextFormTabView;
class MVValidateViewController;
class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace cocoa {
class UndoManager;
}

class MVFormsPropertiesWindowController : public MVWindowController, public GXPDFPageFieldsDelegate {
    Q_OBJECT
public:
    MVFormsPropertiesWindowController();
    ~MVFormsPropertiesWindowController() override;
    QString windowNibName() const override { return QStringLiteral("MVFormsPropertiesWindow"); }

    // The one window of the process.
    static MVFormsPropertiesWindowController *share();

    // Shows the window for the field (none: no field, pages disabled),
    // raised and active. The page view is kept with the field.
    void showFormsPropertiesWindowPageView(const std::shared_ptr<GXPDFPageField> &field, MVPageView *pageView);
    // Reloads the selected page from the field after the model changed it.
    void freshCurrSelectedFormsData();
    // Hides the window and forgets the field and the page view.
    void clickCloseBtn(QObject *sender = nullptr);
    // Title-bar close: as clickCloseBtn, but the field stays remembered.
    bool windowShouldClose(QWidget *sender) override;
    bool isVisible() const;

    std::shared_ptr<GXPDFPageField> pdfPageField() const { return m_pdfPageField; }
    std::shared_ptr<GXPDFPageField> selectedFormItem() const { return m_pdfPageField; }
    MVPageView *pageView() const;

    void clcikLockFormsProperties();
    // The delegate of all seven tab views.
    void tabViewDidSelectTabViewItem(QTabWidget *tabView, int index);

    // Loading and enabling the selected page of the visible tab set.
    void setCurrTabViewActiveData();
    void setCurrTabViewActiveEnable(bool enable);
    void setSignFormData();
    void setSignFormTabViewActiveEnable(bool enable);

    // The tab set for a field kind (none for signatures).
    MVFormTabViewController *tabSetForKind(quint32 kind) const;
    // The tab view on show.
    QTabWidget *visibleTabView() const;
    MVTextFormTabView *textFormTabView() const { return m_textFormTabView.get(); }
    MVCheckFormTabView *checkFormTabView() const { return m_checkFormTabView.get(); }
    MVRadioFormTabView *radioFormTabView() const { return m_radioFormTabView.get(); }
    MVListBoxFormTabView *listBoxFormTabView() const { return m_listBoxFormTabView.get(); }
    MVCombBoxFormTabView *combBoxFormTabView() const { return m_combBoxFormTabView.get(); }
    MVButtonFormTabView *buttonFormTabView() const { return m_buttonFormTabView.get(); }
    QTabWidget *tabViewFormsProperties() const { return m_tabViewFormsProperties; }
    MVGeneralViewController *generalViewController() const { return m_generalViewController.get(); }
    // The signature field's Actions and Signed pages.
    MVAcionsViewController *signatureActionsViewController() const { return m_actionsViewController.get(); }
    MVSignedViewController *signedViewController() const { return m_signedViewController.get(); }
    QCheckBox *btnLock() const { return m_btnLock; }
    QPushButton *btnClose() const { return m_btnClose; }
    QLabel *txtLabForbit() const { return m_txtLabForbit; }
    QRect showOptionsRect() const { return m_showOptionsRect; }
    QRect showValidateRect() const { return m_showValidateRect; }
    QRect showCalculateRect() const { return m_showCalculateRect; }

    // The document closes: no page may keep a field of it, shown or not.
    void pdfDocumentWillClose(GXPDFDocument *document);
    // The one window if it was made, else none; for callers that must not make it.
    static MVFormsPropertiesWindowController *existingShare();

    // GXPDFPageFieldsDelegate: a shown field that leaves its page.
    void pdfPageFieldsRemoveFields(GXPDFPageFields *list, GXPDFPageFieldList fields) override;

protected:
    QWidget *windowFromNib(const QString &nibName) override;
    void loadWindow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setFormsTabItems();
    void setScriptShowModels(MVFormTabViewController *set);
    void setFormsPorpertiesViewFrame(const QRect &pageRect, QTabWidget *tabView);
    void showNoField();
    void endEditing();
    void watchField();
    void unwatchField();
    // Whether the shown field is still on its page's list.
    bool fieldIsOnItsPage() const;
    void documentDidUndoOrRedo();
    void keepTextBoxesOutOfUndo(QWidget *root);
    void handFieldToEveryPage(const std::shared_ptr<GXPDFPageField> &field);

    std::shared_ptr<GXPDFPageField> m_pdfPageField;
    QPointer<QObject> m_pageView;
    std::weak_ptr<GXPDFPageFields> m_watchedList;
    cocoa::UndoManager *m_watchedUndo = nullptr;

    std::unique_ptr<MVTextFormTabView> m_textFormTabView;
    std::unique_ptr<MVCheckFormTabView> m_checkFormTabView;
    std::unique_ptr<MVRadioFormTabView> m_radioFormTabView;
    std::unique_ptr<MVListBoxFormTabView> m_listBoxFormTabView;
    std::unique_ptr<MVCombBoxFormTabView> m_combBoxFormTabView;
    std::unique_ptr<MVButtonFormTabView> m_buttonFormTabView;
    std::unique_ptr<MVGeneralViewController> m_generalViewController;
    std::unique_ptr<MVAppearanceViewController> m_appearanceViewController;
    std::unique_ptr<MVAcionsViewController> m_actionsViewController;
    std::unique_ptr<MVSignedViewController> m_signedViewController;
    // Give the heights of the pages the window does not show itself.
    std::unique_ptr<MVOptionsViewController> m_optionsViewController;
    std::unique_ptr<MVFormatViewController> m_formatViewController;
    std::unique_ptr<MVValidateViewController> m_validateViewController;
    std::unique_ptr<MVCalculateViewController> m_calculateViewController;
    std::unique_ptr<MVSelectionChangeViewController> m_selectionChangeViewController;

    QTabWidget *m_tabViewFormsProperties = nullptr;
    QCheckBox *m_btnLock = nullptr;
    QPushButton *m_btnClose = nullptr;
    QLabel *m_txtLabForbit = nullptr;
    QWidget *m_bottomBar = nullptr;

    QRect m_formsPropertiesWndRect;
    QRect m_tabViewRecrt;
    QRect m_generalViewRect, m_appearanceViewRect, m_optionsViewRect, m_actionsViewRect, m_formatViewRect,
        m_validateViewRect, m_calculateViewRect, m_selectionChangeViewRect, m_signedViewRect;
    QRect m_showOptionsRect, m_showValidateRect, m_showCalculateRect;
    int m_windowWidth = 535;
    int m_tabViewWidth = 509;
    bool m_building = false;
    bool m_destroying = false;
};
