/*
 * Joins a typewriter annotation to the text editor laid over it and carries changes both ways. The
 * view is built from the annotation, gets its delegate and colour in prepareView, and reports its
 * region back through the delegate call while it is moved or stretched. Changes made to the
 * annotation elsewhere arrive as selector names and are copied into the view. commitView writes
 * rectangle and text back and cuts the delegate link.
 */
#include "MVAnnotWriterController.h"

#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "MVAnnotEditing.h"
#include "MVAnnotWriterView.h"
#include "DocumentView/PageList/MVPageView.h"

#include <algorithm>

namespace {

QColor textColorOf(GXPDFPageAnnot &annot)
{
    QColor color = annot.fontColor();
    // Clamped because setAlphaF takes 0 to 1; an opacity of 1.2 becomes 1.
    color.setAlphaF(float(std::clamp(annot.opacity(), 0.0, 1.0)));
    return color;
}

} // namespace

MVAnnotWriterController::MVAnnotWriterController()
    : MVAnnotEditorController(GXPDFPageAnnotKindTypewriter, true, false)
{
}

MVAnnotWriterController::~MVAnnotWriterController()
{
    // The view keeps a plain pointer to its delegate, so it is cleared in case the view outlives
    // the controller.
    if (MVAnnotWriterView *view = annotWriterView())
        view->setDelegate(nullptr);
}

MVAnnotWriterView *MVAnnotWriterController::annotWriterView() const
{
    return qobject_cast<MVAnnotWriterView *>(editorView());
}

QWidget *MVAnnotWriterController::makeCreatingView(const std::shared_ptr<GXPDFPageAnnot> &annot, const QPointF &P,
                                                   MVPageView *pageView)
{
    const auto &page = annot->pdfPage();
    const double showWidth = page ? page->showRect().width() : pageView->width();
    auto *view = new MVAnnotWriterView(QRectF(P.x(), P.y(), 10, 10), QString(), annotFont(),
                                       MVAnnotEditing::textRotation(annot), pageView);
    // With a page 600 wide and a press at x 100 the text wraps at 490. It is set after
    // construction, so the new box starts at its given width of 10.
    view->setInputWidth(showWidth - P.x() - 10);
    return view;
}

QWidget *MVAnnotWriterController::makeEditingView(const std::shared_ptr<GXPDFPageAnnot> &annot,
                                                  MVPageView *pageView)
{
    return new MVAnnotWriterView(annot->rect(), annot->contents(), annotFont(), MVAnnotEditing::textRotation(annot),
                                 pageView);
}

void MVAnnotWriterController::prepareView()
{
    MVAnnotWriterView *view = annotWriterView();
    view->setDelegate(this);
    view->setTextColor(textColorOf(*pdfPageAnnot()));
}

void MVAnnotWriterController::setViewEditable(bool editable) { annotWriterView()->setEditable(editable); }

void MVAnnotWriterController::didStartCreating() { annotWriterView()->setEditable(true); }

void MVAnnotWriterController::rescaleView(double k)
{
    MVAnnotWriterView *view = annotWriterView();
    // Read before the font changes, because setFont lays the box out again and would alter the
    // region to be scaled.
    QRectF region = view->textRegion();
    scaleRectScale(region, k);
    QFont font = view->font();
    font.setPointSizeF(font.pointSizeF() * k);
    // Sizes are in the new scale from here on: a wider input width too.
    view->setInputWidth(view->inputWidth() * k);
    view->setFont(font);
    // Last, so that the height is measured with the scaled font and input width.
    view->setTextRegion(region);
}

void MVAnnotWriterController::commitView(QWidget *editor, const std::shared_ptr<GXPDFPageAnnot> &annot, bool onPage)
{
    auto *view = static_cast<MVAnnotWriterView *>(editor);
    if (onPage) {
        // One group makes rectangle and contents a single undo step.
        annot->beginUndoRedoGroup();
        annot->setRect(view->textRegion());
        annot->setContents(view->text());
        annot->endUndoRedoGroup();
    }
    view->setDelegate(nullptr);
}

void MVAnnotWriterController::pdfPageAnnotUpdateAttribute(GXPDFPageAnnot *annot, QString selector)
{
    MVAnnotWriterView *view = annotWriterView();
    if (!view || !annot || annot != pdfPageAnnot().get())
        return;
    if (selector == QLatin1String("setRect:")) {
        const QRectF rect = annot->rect();
        // A region the view itself reported comes back here equal, and is not laid out a second
        // time.
        if (showViewForRect(rect) && rect != view->textRegion())
            view->setTextRegion(rect);
    } else if (selector == QLatin1String("setOpacity:")) {
        view->setTextColor(textColorOf(*annot));
    } else if (selector == QLatin1String("setContents:")) {
        view->setText(annot->contents());
    } else if (selector == QLatin1String("setFontSize:") || selector == QLatin1String("setFontName:")) {
        view->setFont(annotFont());
    } else if (selector == QLatin1String("setFontColor:")) {
        view->setTextColor(annot->fontColor());
    }
}

void MVAnnotWriterController::writerViewTextRegionDidChange(MVAnnotWriterView *view, const QRectF &region)
{
    if (!view || view != annotWriterView() || !pdfPageAnnot())
        return;
    // A zoom resizes the page view before the editors end: the box is
    // brought to the new scale before its region is written.
    const double before = scale();
    updateOperation();
    // After a scale change the region argument is still in the old scale, so the box is read back
    // from the view.
    pdfPageAnnot()->setRect(scale() == before ? region : view->textRegion());
}
