#pragma once
// A tab set of the field properties window: a tab view whose tabs are the
// property pages of one field kind, each page an instance of its own. The
// window is the delegate of the tab view; only the selected page is loaded
// and enabled.

#include "DocumentView/MVViewController.h"

#include <QList>

#include <memory>

class GXPDFPageField;
class MVAcionsViewController;
class MVAppearanceViewController;
class MVCalculateViewController;
class MVFormViewController;
class MVFormatViewController;
class MVFormsPropertiesWindowController;
class MVGeneralViewController;
class MVOptionsViewController;
class MVSelectionChangeViewController;
class MVValidateViewController;
class QTabWidget;

class MVFormTabViewController : public MVViewController {
    Q_OBJECT
public:
    explicit MVFormTabViewController(QObject *parent = nullptr);
    ~MVFormTabViewController() override;

    void setFormDelegate(MVFormsPropertiesWindowController *delegate) { m_formDelegate = delegate; }
    MVFormsPropertiesWindowController *formDelegate() const { return m_formDelegate; }
    QTabWidget *tabView();

    // Hands the field to every page of the set.
    void setPageField(const std::shared_ptr<GXPDFPageField> &field);
    // The field of the General page.
    std::shared_ptr<GXPDFPageField> selectedFormItem() const;
    // Sets the label, identifier and, when given, the view of the tab at
    // `index` (a tab past the end is added).
    void setTabViewItemLableIdentifierSetView(int index, const QString &label, const QString &identifier,
                                              QWidget *view);
    QString identifierAt(int index) const;
    // The page behind the tab at `index`; null for an index the set does not hold.
    MVFormViewController *pageAt(int index) const;

    // Load and enable the selected page.
    void loadSelectedPage();
    void enableSelectedPage(bool enable);

    // The text and combo box sets pass these to their script pages.
    void setValidateViewActiveHidden(bool flag);
    void setCalculateViewActiveHidden(bool flag);
    void setFormatViewActiveShowModel(bool flag);

    MVGeneralViewController *generalViewController() const { return m_general.get(); }
    MVAppearanceViewController *appearanceViewController() const { return m_appearance.get(); }
    MVOptionsViewController *optionsViewController() const { return m_options.get(); }
    MVAcionsViewController *actionsViewController() const { return m_actions.get(); }
    MVFormatViewController *formatViewController() const { return m_format.get(); }
    MVValidateViewController *validateViewController() const { return m_validate.get(); }
    MVCalculateViewController *calculateViewController() const { return m_calculate.get(); }
    MVSelectionChangeViewController *selectionChangeViewController() const { return m_selectionChange.get(); }

protected:
    // The Options sub-page of the set's kind.
    virtual int optionsSubPage() const = 0;
    // Whether the set has the Format, Validate and Calculate tabs.
    virtual bool hasScriptPages() const { return false; }
    virtual bool hasSelectionChangePage() const { return false; }

    QWidget *viewFromNib(const QString &nibName) override;
    void addPageTab(MVFormViewController *page, const QString &englishLabel, const QString &identifier);

    std::unique_ptr<MVGeneralViewController> m_general;
    std::unique_ptr<MVAppearanceViewController> m_appearance;
    std::unique_ptr<MVOptionsViewController> m_options;
    std::unique_ptr<MVAcionsViewController> m_actions;
    std::unique_ptr<MVFormatViewController> m_format;
    std::unique_ptr<MVValidateViewController> m_validate;
    std::unique_ptr<MVCalculateViewController> m_calculate;
    std::unique_ptr<MVSelectionChangeViewController> m_selectionChange;
    // The page of each tab, in tab order.
    QList<MVFormViewController *> m_tabPages;

private:
    MVFormsPropertiesWindowController *m_formDelegate = nullptr;
};
