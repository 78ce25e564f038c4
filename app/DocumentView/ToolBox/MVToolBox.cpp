/*
 * Builds a pane with a tab bar above a switch view and puts one panel controller's view into that
 * switch view at a time. viewDidLoad runs awakeFromNib, which fills the bar, makes the panel
 * controllers, hands them the document view controller and shows panel 0. A tab click comes back
 * through toolBoxBarActionAtIndex, which turns the tab's position into a panel number, keeps it in
 * m_viewIndex and calls switchViewAtIndex. The controllers keep their views, so a view is detached
 * when it leaves the pane, not deleted.
 */
#include "MVToolBox.h"

#include "controls/ImageNamed.h"
#include "Properties/MVAnnotItemController.h"
#include "Controls/MVCustomButton.h"
#include "Forms/MVFormItemController.h"
#include "localization/MVLocalization.h"
#include "Controls/ToolBox/MVOutlineView.h"
#include "EditMode/MVTextItemController.h"
#include "MVToolBoxBar.h"
#include "MVToolsItemController.h"

#include <QVBoxLayout>

namespace {

// The order here is the tab order, and tooltips are looked up by the same position. Positions 0, 1
// and 2 stand for panels 0, 2 and 3; switchViewAtIndex and toolBoxBarActionAtIndex spell out that
// mapping themselves, so a new order must be carried into both.
const struct {
    int panel;
    const char *normal, *down, *on, *tooltip;
} kTabs[] = {{0, "Right_tools_normal", "Right_tools_down", "Right_tools_on", "Tool Sets"},
             {2, "Right_forms_normal", "Right_forms_down", "Right_forms_on", "More Form Options"},
             {3, "Right_comment_normal", "Right_comment_down", "Right_comment_on", "Comment Properties"}};

} // namespace

MVToolBox::MVToolBox() : MVViewController(QStringLiteral("MVToolBox")) {}

MVToolBox::~MVToolBox()
{
    // The panels' views go with their controllers, not with the switch view.
    if (m_switchView)
        for (QWidget *child : m_switchView->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            child->setParent(nullptr);
}

QWidget *MVToolBox::viewFromNib(const QString &)
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("MVToolBox"));
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolBoxBar = new MVToolBoxBar(view);
    // One pixel more than the 40-high tabs, which leaves the bottom row free for the bar's grey
    // line.
    m_toolBoxBar->setFixedHeight(41);
    layout->addWidget(m_toolBoxBar);
    m_switchView = new MVView(view);
    layout->addWidget(m_switchView, 1);
    return view;
}

void MVToolBox::viewDidLoad()
{
    MVViewController::viewDidLoad();
    awakeFromNib();
}

void MVToolBox::awakeFromNib()
{
    m_viewIndex = 0;
    m_switchView->setBackgroundColor(Qt::white);
    m_toolBoxBar->setDelegate(this);
    m_toolBoxBar->setBackgroundColor(Qt::white);
    // Index -1 appends, so the tabs keep the table's order. The tooltip goes in empty and is set
    // further down.
    for (const auto &tab : kTabs)
        m_toolBoxBar->addItemAtIndexAlternateSlipTooltipsIndex(
            cocoa::imageNamed(QString::fromLatin1(tab.normal)), cocoa::imageNamed(QString::fromLatin1(tab.down)),
            cocoa::imageNamed(QString::fromLatin1(tab.on)), QString(), -1);
    m_toolsItemController = MVViewController::viewController<MVToolsItemController>();
    m_textItemController = MVViewController::viewController<MVTextItemController>();
    m_formItemController = MVViewController::viewController<MVFormItemController>();
    m_annotItemController = MVViewController::viewController<MVAnnotItemController>();
    // This must come before the first switchViewAtIndex, which asks a panel for its view. A later
    // setDocViewController changes just the pointer held here and does not reach the panels.
    for (MVItemController *panel :
         std::initializer_list<MVItemController *>{m_toolsItemController.get(), m_textItemController.get(),
                                                   m_formItemController.get(), m_annotItemController.get()})
        panel->setDocViewController(m_docViewController);
    for (int i = 0; i < 3; ++i)
        m_toolBoxBar->itemAtIndex(i)->setToolTip(getLocalizedString(QString::fromLatin1(kTabs[i].tooltip)));
    switchViewAtIndex(0);
}

void MVToolBox::switchViewAtIndex(int index)
{
    MVItemController *panel = nullptr;
    int tab = -1;
    switch (index) {
    case 0: panel = m_toolsItemController.get(); tab = 0; break;
    case 2: panel = m_formItemController.get(); tab = 1; break;
    case 3: panel = m_annotItemController.get(); tab = 2; break;
    default: return;
    }
    if (!panel)
        return;
    QWidget *panelView = panel->view();
    if (!panelView)
        return;
    // Direct children only, since a deeper search would also pull the widgets inside a panel
    // apart. The list is a copy, so reparenting within the loop does not disturb it.
    for (QWidget *child : m_switchView->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child != panelView) {
            child->hide();
            child->setParent(nullptr);
        }
    // QWidget::setParent hides the widget, so show() has to follow it.
    panelView->setParent(m_switchView);
    panelView->setGeometry(m_switchView->rect());
    panelView->show();
    if (!m_switchView->layout()) {
        auto *layout = new QVBoxLayout(m_switchView);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    m_switchView->layout()->addWidget(panelView);
    // Sets button states without calling the delegate, so it does not lead back into this method.
    m_toolBoxBar->selectItemAtIndex(tab);
}

MVItemController *MVToolBox::shownPanel() const
{
    if (!m_switchView)
        return nullptr;
    for (MVItemController *panel :
         std::initializer_list<MVItemController *>{m_toolsItemController.get(), m_formItemController.get(),
                                                   m_annotItemController.get()})
        if (panel && panel->isViewLoaded() && panel->view()->parentWidget() == m_switchView)
            return panel;
    return nullptr;
}

void MVToolBox::restoreView()
{
    switchViewAtIndex(m_viewIndex);
}

void MVToolBox::toolBoxBarActionAtIndex(MVToolBoxBar *, int index)
{
    // Panel 1 has no tab, so positions after the first move up by one: 1 gives panel 2, 2 gives
    // panel 3.
    m_viewIndex = index == 0 ? 0 : index + 1;
    switchViewAtIndex(m_viewIndex);
}

void MVToolBox::reloadView()
{
    for (MVItemController *panel :
         std::initializer_list<MVItemController *>{m_toolsItemController.get(), m_textItemController.get(),
                                                   m_formItemController.get(), m_annotItemController.get()})
        if (panel)
            panel->reloadData();
}

#include "moc_MVToolBox.cpp"
