/*
 * Creates the concrete pager through the shared makeOwner() and passes each reported click on to
 * its delegate, if set.
 */
#include "MVPaginationView.h"

#include "MVPaginationViewDelegate.h"

MVPaginationView *MVPaginationView::paginationViewOwner(const QRect &frame, QWidget *owner)
{
    return makeOwner<MVPaginationView>(frame, owner);
}

void MVPaginationView::tellDelegate()
{
    if (m_delegate)
        m_delegate->paginationViewPaginationDidChange(this, pagination());
}

#include "moc_MVPaginationView.cpp"
