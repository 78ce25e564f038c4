#pragma once
// The numbered pager under the converter's file grid: the shared pager,
// telling a DVPaginationViewDelegate of every click.

#include "Controls/Pagination/MVPaginationViewBase.h"

class DVPaginationViewDelegate;

class DVPaginationView : public MVPaginationViewBase {
    Q_OBJECT
public:
    static DVPaginationView *paginationViewOwner(const QRect &frame, QWidget *owner);

    DVPaginationViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(DVPaginationViewDelegate *delegate) { m_delegate = delegate; }

protected:
    explicit DVPaginationView(QWidget *parent = nullptr) : MVPaginationViewBase(parent) {}
    void tellDelegate() override;

private:
    friend class MVPaginationViewBase;
    DVPaginationViewDelegate *m_delegate = nullptr;
};
