/*
 * Joins one callout annotation to the MVAnnotCalloutView that edits it on the page view. A view is
 * built for a new or an existing callout, and prepareView copies the annotation's look into it.
 * From then on values flow both ways: a finished drag comes in through the delegate call and is
 * written as geometry, while a changed annotation attribute arrives by selector name and is pushed
 * into the view. commitView writes the final region, text and leader points, then detaches the
 * delegate.
 */
#include "MVAnnotCalloutController.h"

#include "annotation/GXPDFPageAnnot.h"
#include "MVAnnotCalloutView.h"
#include "MVAnnotEditing.h"
#include "DocumentView/PageList/MVPageView.h"

MVAnnotCalloutController::MVAnnotCalloutController()
    : MVAnnotEditorController(GXPDFPageAnnotKindCallout, false, true)
{
}

MVAnnotCalloutController::~MVAnnotCalloutController()
{
    // The view calls back through its delegate, so the link is cut here in case the view outlives
    // the controller.
    if (MVAnnotCalloutView *view = annotCalloutView())
        view->setDelegate(nullptr);
}

MVAnnotCalloutView *MVAnnotCalloutController::annotCalloutView() const
{
    // The cast gives null when there is no editor or when it is of another type.
    return qobject_cast<MVAnnotCalloutView *>(editorView());
}

// The position becomes the leader's end point and also the centre of the first, one-line box.
QWidget *MVAnnotCalloutController::makeCreatingView(const std::shared_ptr<GXPDFPageAnnot> &annot,
                                                    const QPointF &position, MVPageView *pageView)
{
    return MVAnnotCalloutView::calloutViewFontBorderWidthRotate(
        position, annotFont(), annot->borderWidth(), MVAnnotEditing::textRotation(annot),
        pageView);
}

// Needs exactly three callout points (start, knee, end); with any other number the view's factory
// returns null.
QWidget *MVAnnotCalloutController::makeEditingView(const std::shared_ptr<GXPDFPageAnnot> &annot,
                                                   MVPageView *pageView)
{
    return MVAnnotCalloutView::initWithTextRegionTextFontArrowPointsBorderWidthRotate(
        annot->calloutTextRect(), annot->contents(), annotFont(), annot->calloutPoints(), annot->borderWidth(),
        MVAnnotEditing::textRotation(annot), pageView);
}

void MVAnnotCalloutController::prepareView()
{
    MVAnnotCalloutView *view = annotCalloutView();
    const auto &annot = pdfPageAnnot();
    view->setTextColor(annot->fontColor());
    view->setBorderColor(annot->borderColor());
    view->setFillColor(annot->fillColor());
    view->setBorderWidth(annot->borderWidth());
    view->setBorderStyle(int(annot->dashStyle()));
    view->setArrowStyle(int(annot->calloutEndStyle()));
    // Has to follow the colour setters: it puts the alpha into the colours already stored, and a
    // colour set later would replace that alpha.
    view->setOpacity(annot->opacity());
    // From here on a finished drag reaches calloutViewTextRegionDidChange and is written to the
    // annotation.
    view->setDelegate(this);
}

void MVAnnotCalloutController::setViewEditable(bool editable) { annotCalloutView()->setEditable(editable); }

void MVAnnotCalloutController::didStartCreating() { annotCalloutView()->trackPointerWhileCreating(); }

void MVAnnotCalloutController::didStartEditing() { annotCalloutView()->updateDisplay(); }

void MVAnnotCalloutController::rescaleView(double factor)
{
    // The whole editor follows the zoom, leader and border included, so
    // that what is committed is in the new scale throughout.
    annotCalloutView()->scaleBy(factor);
}

// Stores region, text box and leader points as one undo group, so a single undo takes back all
// three and they stay consistent with each other.
void MVAnnotCalloutController::writeGeometry()
{
    MVAnnotCalloutView *view = annotCalloutView();
    const auto &annot = pdfPageAnnot();
    annot->beginUndoRedoGroup();
    annot->setRect(view->calloutRegion());
    annot->setCalloutTextRect(view->textRegion());
    annot->setCalloutPoints(view->arrowPoints());
    annot->endUndoRedoGroup();
}

void MVAnnotCalloutController::commitView(QWidget *editor, const std::shared_ptr<GXPDFPageAnnot> &annot,
                                          bool onPage)
{
    auto *view = static_cast<MVAnnotCalloutView *>(editor);
    // Leaving the creating state also releases the mouse grab, which would otherwise keep the
    // pointer after the operation has ended.
    if (view->isCreating())
        view->setIsCreating(false);
    // When onPage is false nothing is written and the annotation keeps its values.
    if (onPage) {
        annot->beginUndoRedoGroup();
        annot->setRect(view->calloutRegion());
        annot->setCalloutTextRect(view->textRegion());
        annot->setContents(view->text());
        annot->setCalloutPoints(view->arrowPoints());
        annot->endUndoRedoGroup();
    }
    view->setDelegate(nullptr);
}

void MVAnnotCalloutController::pdfPageAnnotUpdateAttribute(GXPDFPageAnnot *annot, QString selector)
{
    MVAnnotCalloutView *view = annotCalloutView();
    // Compared by address, so a change to another annotation leaves this editor alone.
    if (!view || !annot || annot != pdfPageAnnot().get())
        return;
    if (selector == QLatin1String("setRect:")) {
        if (showViewForRect(annot->rect()))
            view->setCalloutRegion(annot->rect());
    } else if (selector == QLatin1String("setOpacity:")) {
        view->setOpacity(annot->opacity());
    } else if (selector == QLatin1String("setContents:")) {
        view->setText(annot->contents());
    } else if (selector == QLatin1String("setFontSize:") || selector == QLatin1String("setFontName:")) {
        view->setFont(annotFont());
    } else if (selector == QLatin1String("setFontColor:")) {
        view->setTextColor(annot->fontColor());
    } else if (selector == QLatin1String("setBorderColor:")) {
        view->setBorderColor(annot->borderColor());
    } else if (selector == QLatin1String("setFillColor:")) {
        // setBorderColor asks for its own repaint; for the fill the repaint is requested here.
        view->setFillColor(annot->fillColor());
        view->update();
    } else if (selector == QLatin1String("setBorderWidth:")) {
        view->setBorderWidth(annot->borderWidth());
    } else if (selector == QLatin1String("setDashStyle:")) {
        view->setBorderStyle(int(annot->dashStyle()));
    } else if (selector == QLatin1String("setCalloutEndStyle:")) {
        view->setArrowStyle(int(annot->calloutEndStyle()));
        // A new head changes the region the callout covers.
        writeGeometry();
    }
}

// The passed rectangle is ignored because writeGeometry reads the box together with the region and
// points from the view. Calls from a view that is no longer the current editor are dropped.
void MVAnnotCalloutController::calloutViewTextRegionDidChange(MVAnnotCalloutView *view, const QRectF &)
{
    if (view && view == annotCalloutView() && pdfPageAnnot())
        writeGeometry();
}
