/*
 * Builds the tabbed pages for one kind of field and passes the window's requests on to them.
 * viewFromNib makes the tab widget and the pages the subclass asks for through its virtual
 * functions. From then on m_tabPages mirrors the tab order, so a tab index leads straight to its
 * page. setPageField gives the pages their field, loadSelectedPage and enableSelectedPage act on
 * the current tab, and a tab change is reported to the delegate, which calls back to load the new
 * page.
 */
#include "MVFormTabViewController.h"

#include "MVFormsPropertiesWindowController.h"

#include "FieldProperties/Pages/MVAcionsViewController.h"
#include "FieldProperties/Pages/MVAppearanceViewController.h"
#include "FieldProperties/Pages/MVCalculateViewController.h"
#include "FieldProperties/Pages/MVFormatViewController.h"
#include "FieldProperties/Pages/MVGeneralViewController.h"
#include "FieldProperties/Pages/MVOptionsViewController.h"
#include "FieldProperties/Pages/MVSelectionChangeViewController.h"
#include "FieldProperties/Pages/MVValidateViewController.h"
#include "localization/MVLocalization.h"

#include <QTabBar>
#include <QTabWidget>

MVFormTabViewController::MVFormTabViewController(QObject *parent) : MVViewController(QString(), parent) {}

// The body runs before the members are destroyed, so the currentChanged handler already finds a
// null delegate while the pages go.
MVFormTabViewController::~MVFormTabViewController()
{
    // The pages go before the tab view: their tabs leave without a selection.
    m_formDelegate = nullptr;
}

// The cast holds because viewFromNib makes the view a QTabWidget.
QTabWidget *MVFormTabViewController::tabView() { return static_cast<QTabWidget *>(view()); }

// Must not be reached from this class's constructor: optionsSubPage() is pure virtual here and
// needs the finished subclass.
QWidget *MVFormTabViewController::viewFromNib(const QString &nibName)
{
    auto *tabs = new QTabWidget;
    tabs->setObjectName(nibName);
    tabs->setDocumentMode(false);
    // The view exists from here on: the pages' tabs go into it.
    m_general = std::make_unique<MVGeneralViewController>();
    m_appearance = std::make_unique<MVAppearanceViewController>();
    m_options = std::make_unique<MVOptionsViewController>();
    m_actions = std::make_unique<MVAcionsViewController>();
    // Appends to the tab widget and to m_tabPages in one step, which keeps their indexes equal.
    // The English label is stored as tab data so that the window can recognise the tab whatever
    // the display language.
    auto add = [&](MVFormViewController *page, const QString &label, QWidget *pageView) {
        const int index = tabs->addTab(pageView, getLocalizedString(label));
        tabs->tabBar()->setTabData(index, label);
        m_tabPages.append(page);
    };
    add(m_general.get(), QStringLiteral("General"), m_general->view());
    add(m_appearance.get(), QStringLiteral("Appearance"), m_appearance->view());
    add(m_options.get(), QStringLiteral("Options"), m_options->optionView(optionsSubPage()));
    add(m_actions.get(), QStringLiteral("Actions"), m_actions->view());
    // In sets without script pages these three pointers stay null, and the code that uses them has
    // to check.
    if (hasScriptPages()) {
        m_format = std::make_unique<MVFormatViewController>();
        m_validate = std::make_unique<MVValidateViewController>();
        m_calculate = std::make_unique<MVCalculateViewController>();
        add(m_format.get(), QStringLiteral("Format"), m_format->view());
        add(m_validate.get(), QStringLiteral("Validate"), m_validate->view());
        add(m_calculate.get(), QStringLiteral("Calculate"), m_calculate->view());
    }
    if (hasSelectionChangePage()) {
        // Made now, shown as a tab only while the field has a keystroke action.
        m_selectionChange = std::make_unique<MVSelectionChangeViewController>();
        // As a child of the tab widget the page does not become a window of its own, and a search
        // through the window's children finds its text boxes.
        m_selectionChange->view()->setParent(tabs);
        m_selectionChange->view()->hide();
    }
    tabs->setCurrentIndex(0);
    // Connected after the tabs are in, because adding the first tab to a QTabWidget already
    // changes the current index.
    connect(tabs, &QTabWidget::currentChanged, this, [this, tabs](int index) {
        if (m_formDelegate)
            m_formDelegate->tabViewDidSelectTabViewItem(tabs, index);
    });
    return tabs;
}

// Adds at the end of both the tab widget and m_tabPages; adding to one alone would make pageAt
// return the wrong page.
void MVFormTabViewController::addPageTab(MVFormViewController *page, const QString &englishLabel,
                                         const QString &identifier)
{
    QTabWidget *tabs = tabView();
    const int index = tabs->addTab(page->view(), getLocalizedString(englishLabel));
    tabs->tabBar()->setTabData(index, identifier);
    m_tabPages.append(page);
}

void MVFormTabViewController::setPageField(const std::shared_ptr<GXPDFPageField> &field)
{
    // Forces the pages into existence, since viewFromNib creates them; before that the list below
    // would hold only nulls.
    view();
    for (MVFormViewController *page : {static_cast<MVFormViewController *>(m_general.get()),
                                       static_cast<MVFormViewController *>(m_appearance.get()),
                                       static_cast<MVFormViewController *>(m_options.get()),
                                       static_cast<MVFormViewController *>(m_actions.get()),
                                       static_cast<MVFormViewController *>(m_format.get()),
                                       static_cast<MVFormViewController *>(m_validate.get()),
                                       static_cast<MVFormViewController *>(m_calculate.get()),
                                       static_cast<MVFormViewController *>(m_selectionChange.get())})
        if (page)
            page->setPdfPageField(field);
}

std::shared_ptr<GXPDFPageField> MVFormTabViewController::selectedFormItem() const
{
    // One page can answer for the set because setPageField gives them all the same field.
    return m_general ? m_general->pdfPageField() : nullptr;
}

void MVFormTabViewController::setTabViewItemLableIdentifierSetView(int index, const QString &label,
                                                                   const QString &identifier, QWidget *pageView)
{
    QTabWidget *tabs = tabView();
    if (index < 0)
        return;
    // The index is replaced by the one addTab returns: with four tabs, a request for index 9 ends
    // up at 4.
    if (index >= tabs->count()) {
        if (!pageView)
            return;
        index = tabs->addTab(pageView, label);
    } else if (pageView && tabs->widget(index) != pageView) {
        // Removing the current tab makes Qt select a neighbour, so the selection is remembered and
        // restored.
        const bool current = tabs->currentIndex() == index;
        tabs->removeTab(index);
        tabs->insertTab(index, pageView, label);
        if (current)
            tabs->setCurrentIndex(index);
    }
    tabs->setTabText(index, label);
    tabs->tabBar()->setTabData(index, identifier);
}

QString MVFormTabViewController::identifierAt(int index) const
{
    auto *tabs = static_cast<QTabWidget *>(const_cast<MVFormTabViewController *>(this)->view());
    return index >= 0 && index < tabs->count() ? tabs->tabBar()->tabData(index).toString() : QString();
}

MVFormViewController *MVFormTabViewController::pageAt(int index) const
{
    return index >= 0 && index < m_tabPages.size() ? m_tabPages[index] : nullptr;
}

void MVFormTabViewController::loadSelectedPage()
{
    // With no current tab the index is -1, pageAt gives null and nothing is loaded.
    if (MVFormViewController *page = pageAt(tabView()->currentIndex()))
        page->loadActiveData();
}

void MVFormTabViewController::enableSelectedPage(bool enable)
{
    if (MVFormViewController *page = pageAt(tabView()->currentIndex()))
        page->setActiveEnable(enable);
}

// This and the next two setters do nothing in a set without script pages.
void MVFormTabViewController::setValidateViewActiveHidden(bool flag)
{
    if (m_validate)
        m_validate->setValidateViewActiveHidden(flag);
}

void MVFormTabViewController::setCalculateViewActiveHidden(bool flag)
{
    if (m_calculate)
        m_calculate->setCalculateViewActiveHidden(flag);
}

void MVFormTabViewController::setFormatViewActiveShowModel(bool flag)
{
    if (m_format)
        m_format->setFormatViewActiveShowModel(flag);
}

#include "moc_MVFormTabViewController.cpp"
