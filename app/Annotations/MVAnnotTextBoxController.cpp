/*
 * Runs one typing session at a time over an annotation. Opening commits any earlier session,
 * registers this object as the annotation's delegate, puts the annotation's view into edit mode
 * and lays a text box over it. Leaving writes the text, and where needed the frame, back to the
 * annotation, and closeBox then clears the session's state. A style change on the annotation
 * during the session arrives through the delegate call and ends it in the same way.
 */
#include "MVAnnotTextBoxController.h"

#include "MVAnnotBaseView.h"
#include "MVAnnotEditing.h"
#include "MVAnnotTextBoxView.h"
#include "MVEditorTextView.h"
#include "MVGraphicObject.h"
#include "DocumentView/PageList/MVPageView.h"
#include "TextBoxView.h"

#include <QAction>

namespace {

QColor opaque(QColor color)
{
    color.setAlphaF(1);
    return color;
}

} // namespace

MVAnnotTextBoxController::MVAnnotTextBoxController() = default;

bool MVAnnotTextBoxController::isEditing() const { return m_textBoxView != nullptr; }

MVPageView *MVAnnotTextBoxController::pageView() const { return m_pageView; }

MVAnnotTextBoxView *MVAnnotTextBoxController::textBoxView() const { return m_textBoxView; }

// The annotation is shared and may outlive this controller, so it must not keep a pointer to it.
// Text in a box still open is not committed here.
MVAnnotTextBoxController::~MVAnnotTextBoxController()
{
    if (m_pdfPageAnnot)
        m_pdfPageAnnot->removeDelegate(this);
}

QRectF MVAnnotTextBoxController::frame() const { return m_textBoxView ? m_textBoxView->frameRect() : QRectF(); }

// A sender that is no action, or whose data is no page view, yields null, which editTextBoxAnnot
// ignores.
void MVAnnotTextBoxController::editTextBoxAnnotClick(QObject *sender)
{
    auto *action = qobject_cast<QAction *>(sender);
    editTextBoxAnnot(action ? qobject_cast<MVPageView *>(action->data().value<QObject *>()) : nullptr);
}

void MVAnnotTextBoxController::editTextBoxAnnot(MVPageView *V)
{
    if (!V || !MVAnnotEditing::canChangeComments())
        return;
    // A box still open goes back to its own annotation first.
    if (m_textBoxView || V != m_pageView)
        exitTextBoxEditMode();
    m_pageView = V;
    if (V->selectedAnnotViews().isEmpty())
        return;
    MVAnnotBaseView *A = V->selectedAnnotViews().last();
    const std::shared_ptr<GXPDFPageAnnot> N = A ? A->pdfPageAnnot() : nullptr;
    if (!N)
        return;
    const double s = MVAnnotEditing::displayScale(N);
    // Registered only once the annotation is known to exist; exitTextBoxEditMode and the
    // destructor undo it.
    N->addDelegate(this);
    A->setIsEditMode(true);
    A->update();
    const QColor fill = N->fillColor();
    // A missing or fully transparent fill becomes white, and a half-transparent red becomes solid
    // red, so the annotation beneath does not show through the box.
    const QColor back = fill.isValid() && fill.alpha() != 0 ? opaque(fill) : QColor(Qt::white);
    // The font is sized in display units: 12 points at a scale of 1.5 are shown as 18.
    const QFont font = MVEditorTextView::fontNamedSize(N->fontName(), N->fontSize() * s);
    QRectF frame;
    if (N->kind() == GXPDFPageAnnotKindFreeText)
        frame = N->rect();
    else if (N->kind() == GXPDFPageAnnotKindCallout && A->graphicObject())
        frame = A->graphicObject()->calloutTextRect();
    // The page view is the box's parent and deletes it with itself; the guarded pointer then turns
    // null and the session counts as over.
    auto *box = new MVAnnotTextBoxView(frame, opaque(N->borderColor()), opaque(N->fontColor()), back, N->contents(),
                                       font, N->borderWidth(), s, MVAnnotEditing::textRotation(N), V);
    m_textBoxView = box;
    m_pdfPageAnnot = N;
    m_annotView = A;
    box->show();
    box->raise();
    box->textView()->setEditable(true);
    box->textView()->setFocus(Qt::OtherFocusReason);
    // Stores the text in the form the box returns it, so the comparison on leaving detects typing
    // and not a difference made by loading. This notifies the delegate too, but contents are not
    // among the styles that end the session.
    N->setContents(box->text());
    if (auto list = MVAnnotEditing::pageAnnots(N))
        list->updateAnnotsAppearance({N});
}

// Drops the session without writing anything to the annotation. The box is hidden at once but
// deleted later, so that a call made from within one of its own events does not destroy it
// underway.
void MVAnnotTextBoxController::closeBox()
{
    if (m_textBoxView) {
        m_textBoxView->hide();
        m_textBoxView->deleteLater();
    }
    if (m_annotView) {
        m_annotView->setIsEditMode(false);
        m_annotView->update();
    }
    m_textBoxView = nullptr;
    m_annotView = nullptr;
    m_pdfPageAnnot.reset();
}

void MVAnnotTextBoxController::exitTextBoxEditMode()
{
    if (!m_textBoxView)
        return;
    const std::shared_ptr<GXPDFPageAnnot> N = m_pdfPageAnnot;
    MVAnnotTextBoxView *box = m_textBoxView;
    // Unregistered before the writes below, so that they do not come back here as notifications.
    if (N)
        N->removeDelegate(this);
    // An annotation gone from its page (undone, deleted) takes nothing.
    if (!N || !MVAnnotEditing::isOnItsPage(N)) {
        closeBox();
        return;
    }
    const QString text = box->text();
    // The box kept its frame through zooms; it goes back at today's scale.
    QRectF frame = box->frameRect();
    const double now = MVAnnotEditing::displayScale(N);
    // Opened at scale 1 and closed at 2, k is 2: a box at (10, 20) sized 100 x 50 goes back as
    // (20, 40) sized 200 x 100. The tests above zero rule out a division by zero.
    if (box->scale() > 0 && now > 0 && now != box->scale()) {
        const double k = now / box->scale();
        frame = QRectF(frame.topLeft() * k, frame.size() * k);
    }
    if (N->kind() == GXPDFPageAnnotKindFreeText) {
        // With the text untouched the annotation keeps its own rectangle, even if the box grew to
        // fit the text. The graphic is reset from the annotation, and a copy of its path is stored
        // so that the two do not share one.
        if (N->contents() == text) {
            if (m_annotView && m_annotView->graphicObject()) {
                const auto &graphic = m_annotView->graphicObject();
                graphic->setBounds(N->rect());
                graphic->setPoints(std::make_shared<QVariantList>(N->annotPoints()));
                if (auto path = graphic->getBezierPathGraphicObj())
                    N->setPath(std::make_shared<cocoa::BezierPath>(*path));
            }
        } else {
            N->setRect(frame);
        }
        N->setContents(text);
    } else if (N->kind() == GXPDFPageAnnotKindCallout) {
        N->setContents(text);
        // Unlike a free text, a callout takes the box's frame whether or not its text changed.
        N->setCalloutTextRect(frame);
    }
    if (auto list = MVAnnotEditing::pageAnnots(N))
        list->updateAnnotsAppearance({N});
    closeBox();
}

// The box received its colors, font and border when it opened and would go on showing the old
// ones, so a change to a style commits the typing and closes it. Calls for another annotation are
// ignored.
void MVAnnotTextBoxController::pdfPageAnnotUpdateAttribute(GXPDFPageAnnot *annot, QString selector)
{
    if (!m_textBoxView || !annot || annot != m_pdfPageAnnot.get())
        return;
    static const char *const styles[] = {"setFontColor:", "setBorderColor:", "setFillColor:", "setFontName:",
                                         "setFontSize:",  "setOpacity:",     "setDashStyle:", "setBorderWidth:"};
    for (const char *style : styles)
        if (selector == QLatin1String(style)) {
            exitTextBoxEditMode();
            return;
        }
}
