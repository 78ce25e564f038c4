/*
 * Carries a page view's input, drawing steps, edit commands and selection changes to the object
 * that handles them. Every call passes the page view first, so one delegate can serve many pages.
 * The notifications do nothing unless overridden, while the questions carry defaults a page view
 * can act on: menu items not validated, no finder, page visible, fields highlighted.
 */
#pragma once
// What a page view tells its delegate (the page list view). Empty bodies
// stand for "does not implement".

#include <QList>
#include <QRectF>

#include <memory>

class GXPDFPageAnnot;
class GXPDFPageField;
class MVFinder;
class MVPageView;
class QAction;
class QKeyEvent;
class QMouseEvent;

class MVPageViewDelegate {
public:
    virtual ~MVPageViewDelegate() = default;

    virtual void mouseDownEvent(MVPageView *, QMouseEvent *) {}
    virtual void mouseUpEvent(MVPageView *, QMouseEvent *) {}
    virtual void mouseDraggedEvent(MVPageView *, QMouseEvent *) {}
    virtual void mouseEnteredEvent(MVPageView *, QMouseEvent *) {}
    virtual void mouseExitedEvent(MVPageView *, QMouseEvent *) {}
    virtual void mouseMovedEvent(MVPageView *, QMouseEvent *) {}
    virtual void rightMouseDownEvent(MVPageView *, QMouseEvent *) {}
    virtual void keyDownEvent(MVPageView *, QKeyEvent *) {}
    virtual void willDrawRectRect(MVPageView *, const QRectF &) {}
    virtual void didDrawRectRect(MVPageView *, const QRectF &) {}
    virtual bool validateMenuItemMenuItem(MVPageView *, QAction *) { return false; }
    virtual void cut(MVPageView *) {}
    virtual void copy(MVPageView *) {}
    virtual void paste(MVPageView *) {}
    // The underscore is needed because delete is a C++ keyword.
    virtual void delete_(MVPageView *) {}
    virtual void selectAll(MVPageView *) {}
    virtual void deselectAll(MVPageView *) {}
    virtual void undo(MVPageView *) {}
    virtual void redo(MVPageView *) {}
    virtual MVFinder *finder(MVPageView *) { return nullptr; }
    // Not answering it draws the page.
    virtual bool isVisibleView(MVPageView *) { return true; }
    // The list comes by reference. A delegate that needs it after the call must copy it, which
    // also shares ownership of the annotations.
    virtual void pageViewAnnotSelectDidChanaged(MVPageView *, const QList<std::shared_ptr<GXPDFPageAnnot>> &) {}
    virtual void pageViewFieldSelectDidChanaged(MVPageView *, const QList<std::shared_ptr<GXPDFPageField>> &) {}
    // Whether field views are drawn highlighted; not answering means yes.
    virtual bool needHighLightFormFields(MVPageView *) { return true; }
};
