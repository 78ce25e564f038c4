#pragma once
// A family of page-event handlers (annotation tools, text and image editing,
// forms). The document view controller hands a page's events to the family of
// the current tool mode; the tool subsystems install their handler objects.
// Empty bodies: a handler takes only what it needs.

#include <QRectF>

#include <QtGlobal>

class MVDocumentViewController;
class MVPageViewController;
class QKeyEvent;
class QMouseEvent;

class MVPageEventHandler {
public:
    virtual ~MVPageEventHandler() = default;

    // The page index is zero-based; the event's position is in the page
    // view's coordinates.
    virtual void pageViewMouseDownPageIndexEvent(MVDocumentViewController *, MVPageViewController *, qint64,
                                                 QMouseEvent *)
    {
    }
    virtual void pageViewMouseUpPageIndexEvent(MVDocumentViewController *, MVPageViewController *, qint64,
                                               QMouseEvent *)
    {
    }
    virtual void pageViewMouseMovedPageIndexEvent(MVDocumentViewController *, MVPageViewController *, qint64,
                                                  QMouseEvent *)
    {
    }
    virtual void pageViewMouseDraggedPageIndexEvent(MVDocumentViewController *, MVPageViewController *, qint64,
                                                    QMouseEvent *)
    {
    }
    virtual void pageViewMouseEnteredPageIndexEvent(MVDocumentViewController *, MVPageViewController *, qint64,
                                                    QMouseEvent *)
    {
    }
    virtual void pageViewMouseExitedPageIndexEvent(MVDocumentViewController *, MVPageViewController *, qint64,
                                                   QMouseEvent *)
    {
    }
    virtual void pageViewRightMouseDownPageIndexEvent(MVDocumentViewController *, MVPageViewController *, qint64,
                                                      QMouseEvent *)
    {
    }
    virtual void pageViewKeyDownPageIndexEvent(MVDocumentViewController *, MVPageViewController *, qint64,
                                               QKeyEvent *)
    {
    }
    virtual void pageViewWillDrawRectPageIndexRect(MVDocumentViewController *, MVPageViewController *, qint64,
                                                   const QRectF &)
    {
    }
    virtual void pageViewDidDrawRectPageIndexRect(MVDocumentViewController *, MVPageViewController *, qint64,
                                                  const QRectF &)
    {
    }
};

// The three families, in the order the controller keeps them.
enum class MVPageEventFamily { Annotation = 0, TextElement = 1, Form = 2 };
