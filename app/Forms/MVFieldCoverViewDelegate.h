#pragma once
// What the edit overlay of a field view tells that view. Each call takes
// the mouse event of the gesture; the drag steps take the step dictionary
// (MVFormMouseEventKey, MVFormViewDragHandleKey, MVFormViewDragTransformKey
// and, on the last step only, MVFormViewIsDragEnd).

#include <QVariantMap>

class QMouseEvent;

class MVFieldCoverViewDelegate {
public:
    virtual ~MVFieldCoverViewDelegate() = default;

    virtual void coverViewResized(const QVariantMap &step) = 0;
    virtual void coverViewMouseDown(QMouseEvent *) {}
    virtual void coverViewDoubleClick(QMouseEvent *) {}
    virtual void coverViewMouseUp(QMouseEvent *) {}
    virtual void coverViewRightMouseDown(QMouseEvent *) {}
};
