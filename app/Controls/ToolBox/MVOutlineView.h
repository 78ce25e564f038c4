#pragma once
// The tool box's outline: no disclosure triangles, no indentation, row
// views spanning each row from its left edge, and no expansion by double
// click; a section expands or collapses by doUserExpandOrCollapseOfItem,
// which asks the delegate first and honours its answer. The delegate hears
// of every expansion and collapse.

#include <QTreeView>

class MVOutlineViewDelegate;

class MVOutlineView : public QTreeView {
    Q_OBJECT
public:
    explicit MVOutlineView(QWidget *parent = nullptr);

    MVOutlineViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(MVOutlineViewDelegate *delegate) { m_delegate = delegate; }

    // No disclosure triangle anywhere.
    QRect frameOfOutlineCellAtRow(int row) const;
    // The row's whole width from x 0 (no indentation to take back).
    QRect frameOfCellAtColumnRow(int column, const QModelIndex &item) const;
    void doUserExpandOrCollapseOfItemIsExpand(const QModelIndex &item, bool expand);

private:
    MVOutlineViewDelegate *m_delegate = nullptr;
};
