#pragma once
// The program's page chooser: the shared pager, telling an
// MVPaginationViewDelegate of the user's clicks.

#include "MVPaginationViewBase.h"

class MVPaginationViewDelegate;

class MVPaginationView : public MVPaginationViewBase {
    Q_OBJECT
public:
    static MVPaginationView *paginationViewOwner(const QRect &frame, QWidget *owner);

    MVPaginationViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(MVPaginationViewDelegate *delegate) { m_delegate = delegate; }

protected:
    explicit MVPaginationView(QWidget *parent = nullptr) : MVPaginationViewBase(parent) {}
    void tellDelegate() override;

private:
    friend class MVPaginationViewBase;
    MVPaginationViewDelegate *m_delegate = nullptr;
};
