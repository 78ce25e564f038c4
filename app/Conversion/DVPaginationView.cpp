/*
 * Creates the pager through the shared factory and hands its current page to the delegate, if one
 * is set.
 */
#include "DVPaginationView.h"

#include "DVPaginationViewDelegate.h"

DVPaginationView *DVPaginationView::paginationViewOwner(const QRect &frame, QWidget *owner)
{
    return makeOwner<DVPaginationView>(frame, owner);
}

void DVPaginationView::tellDelegate()
{
    if (m_delegate)
        m_delegate->paginationViewPaginationDidChange(this, pagination());
}

#include "moc_DVPaginationView.cpp"
