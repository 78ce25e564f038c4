#pragma once
// The Search & Redact tree: rows span the whole width (the row views draw
// their own indentation and lines), no disclosure triangles; a click on no
// row or left of a row's text clears the selection.

#include <QTreeView>

class MVRedactionView : public QTreeView {
    Q_OBJECT
public:
    explicit MVRedactionView(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void drawBranches(QPainter *, const QRect &, const QModelIndex &) const override {}
};
