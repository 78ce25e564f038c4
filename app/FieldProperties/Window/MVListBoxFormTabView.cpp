/*
 * Adds or removes the fifth tab to match the flag, keeping the tab widget and m_tabPages in step;
 * a repeated call changes nothing.
 */
#include "MVListBoxFormTabView.h"

#include "FieldProperties/Pages/MVSelectionChangeViewController.h"
#include "localization/MVLocalization.h"

#include <QTabWidget>

void MVListBoxFormTabView::setListBoxFormTabViewMode(bool flag)
{
    QTabWidget *tabs = tabView();
    if (flag && tabs->count() == 4) {
        addPageTab(m_selectionChange.get(), QStringLiteral("Selection Change"), QStringLiteral("Selection Chanage"));
    } else if (!flag && tabs->count() == 5) {
        // Index 3 is selected while both lists still hold five entries, so removing tab 4 never
        // removes the current page.
        const bool wasSelected = tabs->currentIndex() == 4;
        if (wasSelected)
            tabs->setCurrentIndex(3);
        tabs->removeTab(4);
        m_tabPages.removeAt(4);
        m_selectionChange->view()->hide();
    }
}

#include "moc_MVListBoxFormTabView.cpp"
