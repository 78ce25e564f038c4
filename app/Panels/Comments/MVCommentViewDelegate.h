#pragma once
// The comments list's data source and listener.

#include <QList>

class MVCommentView;
class MVCommentViewCell;

class MVCommentViewDelegate {
public:
    virtual ~MVCommentViewDelegate() = default;
    virtual qint64 numberOfRows(MVCommentView *view) = 0;
    virtual MVCommentViewCell *commentViewRow(MVCommentView *view, qint64 row) = 0;
    // After a click on the list changed the selection (or might have).
    virtual void commentViewSelectDidChanged(MVCommentView *, const QList<qint64> &) {}
};
