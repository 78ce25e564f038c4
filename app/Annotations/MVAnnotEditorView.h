#pragma once
// What the callout and typewriter editor views share about the pointer: the
// frame they keep in page-view coordinates, the switch between typing and
// the selected state, and the click counting that tells a double click by
// the events' own time stamps.

#include <QPointF>
#include <QRectF>
#include <QWidget>

class MVEditorTextView;
class QMouseEvent;

class MVAnnotEditorView : public QWidget {
    Q_OBJECT
public:
    ~MVAnnotEditorView() override;

    bool isEditable() const;
    // Editable: the text takes the keyboard and the pointer is not tracked.
    // Not editable: the view tracks the pointer and takes the keys, passing
    // on those it does not use.
    void setEditable(bool editable);
    // True for a double click: a second click within 0.4 s of the last press
    // after a single one, by the events' time stamps.
    bool countOfClick(QMouseEvent *event);
    // 1 after a click counted single, 0 after a double one.
    quint64 mouseDownCount() const { return m_mouseDownCount; }
    QRectF frameRect() const { return m_frame; }

protected:
    explicit MVAnnotEditorView(QWidget *parent);
    virtual MVEditorTextView *editorTextView() const = 0;
    // Whether the pointer over the view shows handle cursors; leaving it
    // then puts the arrow back.
    virtual bool showsHandleCursors() const;
    // An event's point from the frame's top left corner (the frame may sit
    // off whole pixels).
    QPointF framePoint(const QMouseEvent *event) const;
    void leaveEvent(QEvent *event) override;

    QRectF m_frame;
    // Window coordinates of the last press or drag step.
    QPointF m_mouseDownPosition;
    bool m_pressed = false;

private:
    quint64 m_mouseDownCount = 0;
    double m_mouseDownTime = -1;
};
