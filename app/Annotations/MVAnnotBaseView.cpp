/*
 * Builds the overlay of an annotation and keeps it in step with later changes. The constructor
 * registers the view as the annotation's delegate; after that, changes arrive in
 * pdfPageAnnotUpdateAttribute as setter names, and each branch reads the new value back from the
 * annotation and passes it on. refreshHitAreas caches the annotation's rectangle in m_annotRect,
 * and the tool tip and the tracking rectangle are built from that copy, so it has to run before
 * setAnnotToolTips and addMosueTrackingArea. Some branches also write derived values, such as a
 * corrected rectangle, back to the annotation, but not while an undo or redo is replayed.
 */
#include "MVAnnotBaseView.h"

#include "common/GXPDFCommon.h"
#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "MVAnnotCalloutView.h"
#include "MVAnnotPopTextView.h"
#include "MVAnnotationPopTextView.h"
#include "MVGraphicObject.h"
#include "MVGraphicObjectFactory.h"
#include "localization/MVLocalization.h"
#include "DocumentView/PageList/MVPageView.h"
#include "controls/ToolTipRegistry.h"
#include "undo/UndoManager.h"

#include <QFont>

namespace {

// Kinds whose rectangle stays put when their border width changes.
bool keepsRectOnWidthChange(quint32 kind)
{
    // A kind not listed here gets a new rectangle from correctAnnotRect after a width change.
    switch (kind) {
    case GXPDFPageAnnotKindStamp: case GXPDFPageAnnotKindFreeText: case GXPDFPageAnnotKindCallout: case GXPDFPageAnnotKindLink: case GXPDFPageAnnotKindSquare: case GXPDFPageAnnotKindCircle: case GXPDFPageAnnotKindNote: return true;
    default: return false;
    }
}

// Kinds whose shape follows a new rectangle.
bool reshapesOnRectChange(quint32 kind)
{
    // Typewriter is the one kind here that is missing from the list above: it follows a new
    // rectangle, yet a width change also recomputes its rectangle.
    switch (kind) {
    case GXPDFPageAnnotKindStamp: case GXPDFPageAnnotKindFreeText: case GXPDFPageAnnotKindTypewriter: case GXPDFPageAnnotKindCallout: case GXPDFPageAnnotKindLink: case GXPDFPageAnnotKindSquare: case GXPDFPageAnnotKindNote: case GXPDFPageAnnotKindCircle: return true;
    default: return false;
    }
}

} // namespace

MVAnnotBaseView *MVAnnotBaseView::initWithPageAnnot(const std::shared_ptr<GXPDFPageAnnot> &annot, MVPageView *pageView)
{
    // The other methods use the annotation without a null check, and the constructor is private,
    // so this test is what keeps them valid.
    return annot ? new MVAnnotBaseView(annot, pageView) : nullptr;
}

MVAnnotBaseView::MVAnnotBaseView(const std::shared_ptr<GXPDFPageAnnot> &annot, MVPageView *pageView)
    : QWidget(pageView), m_pdfPageAnnot(annot), m_pageView(pageView)
{
    // Mouse events pass through to the page view even when the overlay covers it. The overlay gets
    // no enter or leave events of its own, so it depends on trackMouse being called.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(QRect());
    // Paired with removeDelegate in the destructor.
    m_pdfPageAnnot->addDelegate(this);
    // Must be set before refreshHitAreas, which picks the hit areas by kind.
    m_kind = m_pdfPageAnnot->kind();
    m_graphicObject = MVGraphicObjectFactory::MVGraphicWithAnnotationItem(m_pdfPageAnnot);
    giveAnnotOutline();
    refreshHitAreas();
    addMosueTrackingArea();
}

void MVAnnotBaseView::refreshHitAreas()
{
    GXPDFPageAnnot &a = *m_pdfPageAnnot;
    const quint32 kind = m_kind;
    m_annotRect = a.rect();
    if (m_pageView)
        m_pageView->annotHitAreasChanged();
    m_pointHitRects.clear();
    m_rectHitRects.clear();
    // One rectangle for each quad, so a highlight over two lines has two separate hit areas
    // instead of one large block.
    auto quadRects = [](const QList<QList<QPointF>> &quads) {
        QList<QRectF> out;
        for (const auto &q : quads)
            out.append(GXPDFCommon::rectFromPoints(q));
        return out;
    };
    if (kind == GXPDFPageAnnotKindHighlight || kind == GXPDFPageAnnotKindUnderline ||
        kind == GXPDFPageAnnotKindStrikeOut) {
        m_pointHitRects = quadRects(a.quadPoints());
        m_rectHitRects = m_pointHitRects;
        return;
    }
    const QRectF r = m_annotRect;
    m_rectHitRects = {r};
    // A redaction with overlay quads is hit by a point within those quads, but by a rectangle over
    // its whole area. Without quads it is treated like the other kinds.
    if (kind == GXPDFPageAnnotKindRedaction) {
        const auto overlay = a.overlayQuadPoints();
        if (!overlay.isEmpty()) {
            m_pointHitRects = quadRects(overlay);
            return;
        }
    }
    m_pointHitRects = {r.normalized()};
}

MVAnnotBaseView::~MVAnnotBaseView()
{
    // Must go with the view: a link's tip holds a callback that uses this object.
    if (m_pageView && m_toolTipTag)
        cocoa::ToolTipRegistry::removeToolTip(m_pageView, m_toolTipTag);
    removeMouseTrackingArea();
    m_pdfPageAnnot->removeDelegate(this);
    // The note belongs to the page view and would outlive this overlay. Its delegate is cleared
    // first, so that nothing it reports while being deleted reaches a half-destroyed view. The
    // pointer is null if the page view has already deleted the note.
    if (m_popTextView) {
        m_popTextView->setDelegate(nullptr);
        delete m_popTextView;
    }
}

MVPageView *MVAnnotBaseView::pageView() const { return m_pageView; }

MVAnnotationPopTextView *MVAnnotBaseView::annotPopTextView() const { return m_popTextView; }

void MVAnnotBaseView::setSelectable(bool selectable)
{
    // Until the note and its text view exist the call does nothing, and m_isSelectable keeps its
    // old value too. setIsSelectable, in contrast, just stores the flag.
    if (!m_popTextView || !m_popTextView->textView())
        return;
    m_popTextView->textView()->setSelectable(selectable);
    m_isSelectable = selectable;
}

void MVAnnotBaseView::setEditable(bool editable)
{
    if (!m_popTextView || !m_popTextView->textView())
        return;
    m_popTextView->textView()->setEditable(editable);
    m_isEditable = editable;
}

// ---- tool tip and tracking ----

QString MVAnnotBaseView::tootTips() const
{
    if (m_kind != GXPDFPageAnnotKindLink)
        return m_pdfPageAnnot->contents();
    const long type = m_pdfPageAnnot->linkType();
    if (type == 1)
        return m_pdfPageAnnot->linkURI();
    // The placeholder is replaced as plain text, so a translation has to contain %ld literally.
    // Page number 12 gives "Go To Page:12" when the text is untranslated.
    if (type == 0)
        return getLocalizedString(QStringLiteral("Go To Page:%ld"))
            .replace(QLatin1String("%ld"), QString::number(m_pdfPageAnnot->linkPageNumber()));
    return QString();
}

void MVAnnotBaseView::setAnnotToolTips()
{
    // The old tip is removed before a new one is added, or each change would leave one more
    // behind. A tag of 0 means that no tip is registered.
    if (m_pageView && m_toolTipTag)
        cocoa::ToolTipRegistry::removeToolTip(m_pageView, m_toolTipTag);
    m_toolTipTag = 0;
    if (!m_pageView)
        return;
    const QRectF rect = m_annotRect.normalized();
    // A link's target is read only when its tip shows: a page can hold tens
    // of thousands of links. The tip goes with this view.
    if (m_kind == GXPDFPageAnnotKindLink) {
        m_toolTipTag = cocoa::ToolTipRegistry::addToolTipRect(m_pageView, rect, [this] { return tootTips(); });
        return;
    }
    // This text is fixed when the tip is registered, so a change of the contents must come through
    // here again. Empty contents register no tip.
    if (const QString text = tootTips(); !text.isEmpty())
        m_toolTipTag = cocoa::ToolTipRegistry::addToolTipRect(m_pageView, rect, text);
}

void MVAnnotBaseView::addMosueTrackingArea()
{
    // A copy, so this has to be called again after each change of the rectangle.
    m_trackingRect = m_annotRect;
    m_trackingArea.install(cocoa::TrackingArea::MouseEnteredAndExited | cocoa::TrackingArea::ActiveInKeyWindow);
}

void MVAnnotBaseView::removeMouseTrackingArea()
{
    m_trackingArea.remove();
    // With a stale true here, trackMouse would see no change at the next entry and skip
    // mouseEntered.
    m_mouseInside = false;
}

// Turns a stream of pointer positions into single enter and exit calls. One move outside followed
// by three inside calls mouseEntered once.
void MVAnnotBaseView::trackMouse(const QPointF &point, Qt::KeyboardModifiers modifiers)
{
    if (!m_trackingArea.isActive(m_pageView)) {
        // Forgets the pointer without calling mouseExited; the next move inside an active area
        // then counts as a new entry.
        m_mouseInside = false;
        return;
    }
    const bool inside = m_trackingRect.normalized().contains(point);
    if (inside == m_mouseInside)
        return;
    m_mouseInside = inside;
    if (inside)
        mouseEntered(point, modifiers);
    else
        mouseExited();
}

void MVAnnotBaseView::mouseEntered(const QPointF &point, Qt::KeyboardModifiers modifiers)
{
    // Entering with a modifier held draws no leader.
    if (modifiers != Qt::NoModifier || !m_pageView)
        return;
    // Just the part of the annotation that is scrolled into view counts.
    const QRectF area = m_pageView->visibleRect().intersected(m_pdfPageAnnot->rect().normalized());
    if (!area.contains(point) || !m_pdfPageAnnot->isInitialOpenStatus() || !m_popTextView ||
        !m_popTextView->isShowing())
        return;
    // This clears the flag of every view on the page, this one too, so it has to come before the
    // next line.
    clearDirectingAreaDrawing();
    m_isDrawDirectingArea = true;
    update();
}

void MVAnnotBaseView::mouseExited()
{
    if (!m_pdfPageAnnot->isInitialOpenStatus() || !m_popTextView || !m_popTextView->isShowing())
        return;
    m_isDrawDirectingArea = false;
    update();
}

// ---- the shape ----

void MVAnnotBaseView::giveAnnotOutline()
{
    if (!m_graphicObject)
        return;
    // The annotation gets its own copy, so later changes to the graphic object's path don't reach
    // it.
    if (auto path = m_graphicObject->getBezierPathGraphicObj())
        m_pdfPageAnnot->setPath(std::make_shared<cocoa::BezierPath>(*path));
}

void MVAnnotBaseView::refreshShape()
{
    if (!m_graphicObject)
        return;
    // The points go in first, because the outline is taken from the graphic object.
    m_graphicObject->setPoints(std::make_shared<QVariantList>(m_pdfPageAnnot->annotPoints()));
    giveAnnotOutline();
}

void MVAnnotBaseView::correctAnnotRect()
{
    if (!m_graphicObject)
        return;
    const double w = m_pdfPageAnnot->borderWidth();
    // Half of a stroke lies outside the shape's bounds. Bounds (10, 10, 100, 50) with a border of
    // 4 give the rectangle (8, 8, 104, 54).
    m_pdfPageAnnot->setRect(m_graphicObject->bounds().adjusted(-w / 2, -w / 2, w / 2, w / 2));
}

void MVAnnotBaseView::resetGraphic()
{
    m_graphicObject = MVGraphicObjectFactory::MVGraphicWithAnnotationItem(m_pdfPageAnnot);
    // A zoom or a turn is no edit: the annotation gets its new outline in
    // memory and its stored rectangle and appearance stay as they are.
    giveAnnotOutline();
    // Comes before the tracking area, which copies the rectangle read here.
    refreshHitAreas();
    addMosueTrackingArea();
    if (m_pdfPageAnnot->isInitialOpenStatus() && m_popTextView) {
        coverPageView();
        // The visible area may have changed, so an open note is moved back into it and the new
        // place is stored.
        const QRectF r = correctPopRect();
        m_pdfPageAnnot->setPopAnnotRect(r);
        m_popTextView->setGeometry(r.toRect());
        m_popTextView->setTextView();
        m_popTextView->setText(m_pdfPageAnnot->contents());
    }
    update();
}

// Recomputes a callout's rectangle, text area and arrow points by setting up a temporary callout
// view with the annotation's values and reading the results back. Other kinds are left alone, so
// callers needn't check.
void MVAnnotBaseView::adjustCalloutGraphic(const std::shared_ptr<GXPDFPageAnnot> &annot)
{
    if (!annot || annot->kind() != GXPDFPageAnnotKindCallout)
        return;
    const auto &page = annot->pdfPage();
    const double scale = page && page->pdfDocument() ? page->pdfDocument()->scale() : 1.0;
    QFont font(annot->fontName());
    // Qt wants a point size above 0, so 1 is the lower limit. A font size of 12 at scale 1.5 gives
    // 18.
    font.setPointSizeF(std::max(1.0, annot->fontSize() * scale));
    const int rotation = page ? page->rotate() : 0;
    std::unique_ptr<MVAnnotCalloutView> callout(MVAnnotCalloutView::initWithTextRegionTextFontArrowPointsBorderWidthRotate(
        annot->calloutTextRect(), annot->contents(), font, annot->calloutPoints(), annot->borderWidth(), rotation));
    if (!callout)
        return;
    callout->setBorderWidth(annot->borderWidth());
    callout->setBorderStyle(int(annot->dashStyle()));
    callout->setArrowStyle(int(annot->calloutEndStyle()));
    callout->updateDisplay();
    // Grouped, so that one undo takes back all four writes together.
    annot->beginUndoRedoGroup();
    annot->setBorderWidth(callout->borderWidth());
    annot->setRect(callout->calloutRegion());
    annot->setCalloutTextRect(callout->textRegion());
    annot->setCalloutPoints(callout->arrowPoints());
    annot->endUndoRedoGroup();
}

// ---- mirroring ----

void MVAnnotBaseView::pdfPageAnnotUpdateAttribute(GXPDFPageAnnot *, QString selector)
{
    // Values come from this view's own annotation; the one passed in is ignored.
    GXPDFPageAnnot &a = *m_pdfPageAnnot;
    MVGraphicObject *g = m_graphicObject.get();
    MVAnnotationPopTextView *note = m_popTextView;
    const quint32 kind = a.kind();
    // Undo and redo replay every value the edit wrote: writing the derived
    // ones again would record a second change and leave other values.
    const cocoa::UndoManager *undo = a.undoManager();
    const bool replaying = undo && (undo->isUndoing() || undo->isRedoing());
    if (selector == QLatin1String("setAuthor:")) {
        if (note) {
            note->setAuthor(a.author());
            note->update();
        }
    } else if (selector == QLatin1String("setSubject:")) {
        if (note) {
            note->setSubject(a.subject());
            note->update();
        }
    } else if (selector == QLatin1String("setModifyDate:")) {
        if (note) {
            note->setTime(a.modifyDate());
            note->update();
        }
    } else if (selector == QLatin1String("setColor:") || selector == QLatin1String("setFillColor:")) {
        const QColor c = selector == QLatin1String("setColor:") ? a.color() : a.fillColor();
        if (g)
            g->setFillColor(c);
        if (note)
            note->setBgColor(c);
    } else if (selector == QLatin1String("setBorderColor:")) {
        if (g)
            g->setLineColor(a.borderColor());
    } else if (selector == QLatin1String("setDashStyle:")) {
        if (g)
            g->setLineStyle(a.dashStyle());
    } else if (selector == QLatin1String("setBorderWidth:")) {
        if (g)
            g->setLineWidth(a.borderWidth());
        // Has to run before correctAnnotRect, which reads the bounds of the refreshed shape.
        refreshShape();
        if (!replaying) {
            if (!keepsRectOnWidthChange(kind))
                correctAnnotRect();
            adjustCalloutGraphic(m_pdfPageAnnot);
        }
    } else if (selector == QLatin1String("setCalloutEndStyle:")) {
        if (!replaying)
            adjustCalloutGraphic(m_pdfPageAnnot);
    } else if (selector == QLatin1String("setRect:")) {
        // First in this branch, because setBounds, the tool tip and the tracking area below use
        // the m_annotRect it updates.
        refreshHitAreas();
        if (g)
            g->setBounds(m_annotRect);
        if (reshapesOnRectChange(kind))
            refreshShape();
        setAnnotToolTips();
        addMosueTrackingArea();
    } else if (selector == QLatin1String("setAnnotPoints:")) {
        refreshShape();
    } else if (selector == QLatin1String("setOpacity:")) {
        if (g)
            g->setOpacity(a.opacity());
    } else if (selector == QLatin1String("setBeginStyle:") || selector == QLatin1String("setEndStyle:")) {
        if (g) {
            if (selector == QLatin1String("setBeginStyle:"))
                g->setStartCapStyle(a.beginStyle());
            else
                g->setEndCapStyle(a.endStyle());
        }
        giveAnnotOutline();
        // New line ends can change the shape's extent, so the rectangle is derived again, except
        // in a replay, which restores it by itself.
        if (!replaying)
            correctAnnotRect();
    } else if (selector == QLatin1String("setFontSize:")) {
        if (g)
            g->setFontSizeText(a.fontSize());
    } else if (selector == QLatin1String("setLinkPageNumber:") || selector == QLatin1String("setLinkURI:")) {
        setAnnotToolTips();
    } else if (selector == QLatin1String("setContents:")) {
        if (g)
            g->setContentText(a.contents());
        if (note)
            note->setText(a.contents());
        setAnnotToolTips();
    } else if (selector == QLatin1String("setIsInitialOpenStatus:")) {
        coverPageView();
        // Makes the note if there is none yet. The local note was read before this and can still
        // be null, so the calls below go through m_popTextView.
        initPopTextView();
        // Measured against where the note is heading: a toggle while it
        // still opens (or closes) turns it round.
        const bool open = a.isInitialOpenStatus();
        if (open && !noteHeadsOpen())
            showPopTextView();
        else if (!open && noteHeadsOpen())
            closePopTextView();
    } else if (selector == QLatin1String("setPopAnnotRect:")) {
        // Ends the loop between note and annotation: a moved note stores its geometry, which comes
        // back here and already matches.
        if (note && QRectF(note->geometry()) != a.popAnnotRect())
            note->setGeometry(a.popAnnotRect().toRect());
    }
    // Changes to the note's place or open state don't affect where the annotation can be hit, so
    // the costly reads are skipped for them.
    if (!selector.startsWith(QLatin1String("setPop")) && !selector.startsWith(QLatin1String("setIsInitial")))
        refreshHitAreas();
    update();
}

#include "moc_MVAnnotBaseView.cpp"
