/*
 * Builds the cell of one recent-file entry in code, whatever nib name is asked for, and hands its
 * Clear All request up to the Home tab's controller.
 */
#include "MVRecentCellViewController.h"

#include "Shell/Documents/MVUserGuideViewController.h"
#include "TemplateCellView.h"

MVRecentCellViewController::MVRecentCellViewController(MVUserGuideViewController *parent)
    : cocoa::ViewController(QStringLiteral("MVRecentCellViewController")), m_parent(parent)
{
    view();
}

QWidget *MVRecentCellViewController::viewFromNib(const QString &)
{
    m_templateCellView = new TemplateCellView;
    m_templateCellView->setParentController(this);
    m_templateCellView->awakeFromNib();
    return m_templateCellView;
}

TemplateCellView *MVRecentCellViewController::templateCellView()
{
    // The view is asked for first, because viewFromNib is what sets the pointer returned here.
    view();
    return m_templateCellView;
}

void MVRecentCellViewController::clearAllRecent()
{
    if (m_parent)
        m_parent->clearRecentView();
}

#include "moc_MVRecentCellViewController.cpp"
