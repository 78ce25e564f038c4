// The page view's annotation layer: one annotation view per annotation of
// the page, the selection, the hit tests of the annotation tools, and the
// page view's side of the annotation list's delegate protocol.

#include "DocumentView/PageList/MVPageView.h"

#include "common/GXPDFCommon.h"
#include "document/GXPDFDocument.h"
#include "log/GXPDFHeapLog.h"
#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"
#include "MVAnnotBaseView.h"
#include "Shell/MVDefaultDataManager.h"
#include "MVGraphicObject.h"
#include "DocumentView/PageList/MVPageViewDelegate.h"
#include "utils/MVUtils.h"
#include "defaults/UserDefaults.h"

#include <QDateTime>
#include <QSet>

namespace {

// Minimum edges inside, maximum edges outside.
bool pointInRect(const QPointF &p, const QRectF &r)
{
    // With half-open edges, a point on the border shared by two adjoining rectangles belongs to
    // one of them: for 0 to 10 and 10 to 20, x = 10 is only in the second.
    return p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
}

// A positive-area overlap; a rectangle of no or negative size meets nothing.
bool rectsOverlap(const QRectF &a, const QRectF &b)
{
    if (a.width() <= 0 || a.height() <= 0 || b.width() <= 0 || b.height() <= 0)
        return false;
    // The comparison is strict, so rectangles that only touch do not overlap: 0 to 10 and 10 to 20
    // give 10 < 10, which is false.
    return std::max(a.left(), b.left()) < std::min(a.right(), b.right()) &&
           std::max(a.top(), b.top()) < std::min(a.bottom(), b.bottom());
}

QVariant logParam(const GXPDFPageAnnotList &annots)
{
    // A null entry is logged as an empty string, so the log keeps one entry per annotation.
    QVariantList out;
    for (const auto &a : annots)
        out.append(a ? a->description() : QString());
    return out;
}

uint64_t annotIdentity(const std::shared_ptr<GXPDFPageAnnot> &annot)
{
    // 0 stands for no identity, and callers must not match on it.
    const auto inner = annot ? annot->annot() : nullptr;
    return inner ? inner->ID() : 0;
}

// Deletes many children of one parent at once. Qt looks a departing child
// up from the front of its parent's child list and erases the front without
// moving the rest, so the doomed views first go to the front (the other
// children, few, go to the back in their order) and then go front first:
// each deletion costs the same however many children there are.
void deleteChildrenAtOnce(QObject *parent, const QList<MVAnnotBaseView *> &views)
{
    if (views.isEmpty())
        return;
    // Views with another parent are deleted directly, as reordering this parent's children would
    // not help them.
    QSet<const QObject *> doomed;
    doomed.reserve(views.size());
    for (MVAnnotBaseView *v : views)
        if (v->parent() == parent)
            doomed.insert(v);
        else
            delete v;
    // A copy is walked because raise and setParent reorder the live list. Children a, D1, b, D2
    // with D1 and D2 doomed become D1, D2, a, b.
    const QObjectList before = parent->children();
    for (QObject *child : before) {
        if (doomed.contains(child))
            continue;
        if (child->isWidgetType()) {
            // Raising a widget moves it to the end of its parent's child list. A child that is no
            // widget gets there by leaving the parent and joining it again.
            static_cast<QWidget *>(child)->raise();
        } else {
            child->setParent(nullptr);
            child->setParent(parent);
        }
    }
    // Copied again, both for the new order and because each deletion edits the live list. The
    // doomed views come first, so the loop stops as soon as the set is empty.
    const QObjectList ordered = parent->children();
    for (QObject *child : ordered) {
        if (doomed.isEmpty())
            break;
        if (doomed.remove(child))
            delete child;
    }
}

} // namespace

// ---- loading ----

void MVPageView::loadPageAnnots()
{
    // Runs once until removeAllAnnotViews clears the flag. When the page or its list is not there
    // yet, the flag stays false and a later call tries again.
    if (m_hasLoadedAnnot || !m_pdfPage)
        return;
    auto list = GXPDFPageAnnots::pdfObject(m_pdfPage);
    if (!list)
        return;
    // If the page now has another list, the old one must stop sending its notices here.
    if (auto old = m_annotsList.lock(); old && old != list)
        old->removeDelegate(this);
    list->addDelegate(this);
    m_annotsList = list;
    for (const auto &annot : list->annots())
        addAnnotSubview(MVAnnotBaseView::initWithPageAnnot(annot, this));
    m_hasLoadedAnnot = true;
}

void MVPageView::leaveAnnotsList()
{
    // The hit index holds raw view pointers, so it is invalidated before the views go.
    m_annotHitIndexValid = false;
    if (auto list = m_annotsList.lock())
        list->removeDelegate(this);
    m_annotsList.reset();
    // Children go with the page view; the lists must not name them after.
    // A view may be in both lists: each goes once.
    QList<MVAnnotBaseView *> all = m_annotViews;
    for (MVAnnotBaseView *v : m_selectedAnnotViews)
        if (!all.contains(v))
            all.append(v);
    m_annotViews.clear();
    m_selectedAnnotViews.clear();
    // Only children of this page view are deleted here; a view under another parent is left to
    // that parent.
    QList<MVAnnotBaseView *> own;
    own.reserve(all.size());
    for (MVAnnotBaseView *v : all)
        if (v->parent() == this)
            own.append(v);
    deleteChildrenAtOnce(this, own);
}

void MVPageView::removeAllAnnotViews()
{
    m_annotHitIndexValid = false;
    // Selected views outlive this call: they leave m_annotViews but stay in the selection, and
    // releaseAnnotView deletes them once they are deselected.
    const QList<MVAnnotBaseView *> views = m_annotViews;
    m_annotViews.clear();
    // No view's own callback runs here (the page list calls this), so the
    // views go at once: thousands of deferred deletions would each search
    // the queue of posted events.
    QList<MVAnnotBaseView *> doomed;
    doomed.reserve(views.size());
    for (MVAnnotBaseView *v : views) {
        v->removeFromSuperview();
        if (!m_selectedAnnotViews.contains(v))
            doomed.append(v);
    }
    deleteChildrenAtOnce(this, doomed);
    // Lets the next loadPageAnnots build the views again.
    m_hasLoadedAnnot = false;
}

void MVPageView::resetAnnotViews()
{
    // Both lists are walked because a selected view may be missing from m_annotViews after
    // removeAllAnnotViews. A view in both is reset twice.
    for (MVAnnotBaseView *v : m_annotViews)
        v->resetGraphic();
    for (MVAnnotBaseView *v : m_selectedAnnotViews)
        v->resetGraphic();
}

void MVPageView::releaseAnnotView(MVAnnotBaseView *view)
{
    // A view lives as long as either list names it, so callers take it off their list first and
    // then call this.
    if (!view || m_annotViews.contains(view) || m_selectedAnnotViews.contains(view))
        return;
    // Off the annotation's delegate list at once; the widget goes later, as
    // this may run inside one of its own callbacks.
    view->hide();
    // The widget lives on until the event loop runs the deferred deletion, and the annotation must
    // not notify it in the meantime.
    view->pdfPageAnnot()->removeDelegate(view);
    view->deleteLater();
}

// ---- subviews ----

qsizetype MVPageView::subviewIndex(const QWidget *view) const
{
    // The position in the child list is the stacking order, so a higher index is drawn on top. A
    // widget that is no child, or an annotation view taken out of its superview, gives -1.
    if (!view || view->parent() != this)
        return -1;
    if (auto *annotView = qobject_cast<const MVAnnotBaseView *>(view); annotView && !annotView->isInSuperview())
        return -1;
    return children().indexOf(const_cast<QWidget *>(view));
}

void MVPageView::addAnnotSubview(MVAnnotBaseView *view)
{
    m_annotHitIndexValid = false;
    if (!view)
        return;
    m_annotViews.append(view);
    if (view->parent() != this)
        view->setParent(this);
    // A view made for this page view is already its last child.
    if (children().isEmpty() || children().last() != view)
        view->raise();
    // Called last, when parent and stacking order are settled.
    view->viewDidMoveToSuperview();
}

void MVPageView::removeAnnotSubview(MVAnnotBaseView *view)
{
    m_annotHitIndexValid = false;
    if (!view)
        return;
    // Must come before the deselection, which releases the view only if m_annotViews no longer
    // names it. The deletion is deferred, so the view can still be used in the calls after that.
    m_annotViews.removeAll(view);
    removeSelectedAnnotView(view);
    view->removeFromSuperview();
    releaseAnnotView(view);
}

MVAnnotBaseView *MVPageView::annotView(const std::shared_ptr<GXPDFPageAnnot> &annot) const
{
    // Matches by the inner annotation's ID rather than by pointer, so two wrappers of the same
    // annotation find the same view. Without an ID there is no match.
    const uint64_t id = annotIdentity(annot);
    if (!id)
        return nullptr;
    for (MVAnnotBaseView *v : m_annotViews)
        if (annotIdentity(v->pdfPageAnnot()) == id)
            return v;
    return nullptr;
}

bool MVPageView::annotBaseViewHasExisted(const std::shared_ptr<GXPDFPageAnnot> &annot) const
{
    if (!annot)
        return false;
    // Compares the wrapper's own ID, not the inner annotation's as annotView does.
    const uint64_t id = annot->ID();
    for (MVAnnotBaseView *v : m_annotViews)
        if (v->pdfPageAnnot()->ID() == id)
            return true;
    return false;
}

// ---- selection ----

QList<std::shared_ptr<GXPDFPageAnnot>> MVPageView::selectedAnnots() const
{
    QList<std::shared_ptr<GXPDFPageAnnot>> out;
    for (MVAnnotBaseView *v : m_selectedAnnotViews)
        out.append(v->pdfPageAnnot());
    return out;
}

void MVPageView::annotSelectDidChange()
{
    if (m_delegate)
        m_delegate->pageViewAnnotSelectDidChanaged(this, selectedAnnots());
}

void MVPageView::addSelectedAnnotView(MVAnnotBaseView *view)
{
    m_annotHitIndexValid = false;
    // A view already selected is left alone and sends no second notice.
    if (!view || m_selectedAnnotViews.contains(view))
        return;
    // Keeps the selection within m_annotViews, which the hit tests and lookups search.
    if (!m_annotViews.contains(view))
        m_annotViews.append(view);
    if (view->graphicObject())
        view->graphicObject()->setSelected(true);
    m_selectedAnnotViews.append(view);
    annotSelectDidChange();
}

void MVPageView::removeSelectedAnnotView(MVAnnotBaseView *view)
{
    if (!view || !m_selectedAnnotViews.contains(view))
        return;
    if (view->graphicObject())
        view->graphicObject()->setSelected(false);
    m_selectedAnnotViews.removeAll(view);
    // The delegate is told after the view has left the selection but before it may be released.
    annotSelectDidChange();
    releaseAnnotView(view);
}

void MVPageView::removeAllSelectedAnnotViews()
{
    // The copy is needed after the clear: releaseAnnotView refuses a view that the selection still
    // names, so the releases can only follow it.
    const QList<MVAnnotBaseView *> views = m_selectedAnnotViews;
    for (MVAnnotBaseView *v : views)
        if (v->graphicObject())
            v->graphicObject()->setSelected(false);
    m_selectedAnnotViews.clear();
    annotSelectDidChange();
    for (MVAnnotBaseView *v : views)
        releaseAnnotView(v);
}

void MVPageView::selectAnnotViewAtPoint(const QPointF &point)
{
    // The old selection is dropped even when nothing lies at the point.
    removeAllSelectedAnnotViews();
    if (MVAnnotBaseView *v = annotViewAtPoint(point))
        addSelectedAnnotView(v);
}

void MVPageView::selectAnnotViewAtRect(const QRectF &rect)
{
    removeAllSelectedAnnotViews();
    // Each added view sends its own notice, after the one for the clearing: a region over three
    // views sends four.
    for (MVAnnotBaseView *v : annotViewAtRect(rect))
        addSelectedAnnotView(v);
}

// ---- hit tests ----

MVAnnotBaseView *MVPageView::annotViewAtPoint(const QPointF &point) const
{
    // The rectangles of all views are cached for repeated tests, such as those while hovering.
    // Code that changes m_annotViews must clear the flag, or the index would keep pointers to
    // deleted views.
    if (!m_annotHitIndexValid) {
        m_annotHitIndex.clear();
        for (MVAnnotBaseView *v : m_annotViews)
            for (const QRectF &r : v->pointHitRects())
                m_annotHitIndex.emplace_back(r, v);
        m_annotHitIndexValid = true;
    }
    MVAnnotBaseView *candidate = nullptr;
    qsizetype candidateIndex = -1;
    for (const auto &[r, v] : m_annotHitIndex) {
        // A view can have several rectangles; once it is the candidate, its others cannot change
        // the result.
        if (v == candidate || !pointInRect(point, r))
            continue;
        const qsizetype index = subviewIndex(v);
        // The topmost view wins: of hits at child indexes 2 and 5, the one at 5 is returned. A
        // view with index -1 is returned only if no stacked view is hit.
        if (!candidate || index > candidateIndex) {
            candidate = v;
            candidateIndex = index;
        }
    }
    return candidate;
}

QList<MVAnnotBaseView *> MVPageView::annotViewAtRect(const QRectF &rect) const
{
    QList<MVAnnotBaseView *> out;
    for (MVAnnotBaseView *v : m_annotViews)
        for (const QRectF &r : v->rectHitRects())
            if (rectsOverlap(rect, r)) {
                out.append(v);
                // One overlapping rectangle is enough, and stopping there keeps each view in the
                // result once.
                break;
            }
    return out;
}

// ---- tracking ----

void MVPageView::trackAnnotViews(const QPointF &point, Qt::KeyboardModifiers modifiers)
{
    // Iterates over a copy, so the loop holds even if a view's tracking changes m_annotViews.
    const QList<MVAnnotBaseView *> views = m_annotViews;
    for (MVAnnotBaseView *v : views)
        v->trackMouse(point, modifiers);
}

// ---- new annotations ----

QString MVPageView::annotationsAuthor()
{
    const QString key = QStringLiteral("annotationsAuthor");
    cocoa::UserDefaults &defaults = cocoa::UserDefaults::standardUserDefaults();
    QString author = defaults.stringForKey(key);
    // The user name is saved on first use, so later annotations keep the same author until the
    // stored default changes.
    if (author.isEmpty()) {
        author = MVUtils::homeUserName();
        defaults.setStringForKey(author, key);
    }
    return author;
}

void MVPageView::setPageAnnotDefaultData(const std::shared_ptr<GXPDFPageAnnot> &annot)
{
    if (!annot)
        return;
    const quint32 kind = annot->kind();
    const QVariantMap style = MVDefaultDataManager::defaultManager()->readAnntoDefaultData(kind);
    const auto &page = annot->pdfPage();
    // Without a page or document, lengths are taken unscaled. A stored border width of 2 at a
    // scale of 1.5 becomes 3; the font size below is not scaled.
    const double scale = page && page->pdfDocument() ? page->pdfDocument()->scale() : 1.0;
    annot->setBorderWidth(double(style.value(MVInspectorBorderWidth).toFloat()) * scale);
    annot->setFillColor(style.value(MVInspectorFillColor).value<QColor>());
    annot->setBorderColor(style.value(MVInspectorBorderColor).value<QColor>());
    annot->setDashStyle(style.value(MVInspectorBorderStyle).toLongLong());
    annot->setOpacity(double(style.value(MVInspectorOpacity).toFloat()));
    // One string serves both dates, so a new annotation starts with equal creation and
    // modification times.
    const QString now = GXPDFCommon::convertNSDateToPdfString(QDateTime::currentDateTime());
    annot->setCreateDate(now);
    annot->setModifyDate(now);
    annot->setAuthor(annotationsAuthor());
    if (kind == GXPDFPageAnnotKindFreeText || kind == GXPDFPageAnnotKindCallout || kind == GXPDFPageAnnotKindTypewriter) {
        annot->setFontColor(style.value(MVInspectorAddTextFontColor).value<QColor>());
        annot->setFontSize(double(style.value(MVInspectorAddTextFontSize).toFloat()));
        annot->setFontName(style.value(MVInspectorAddTextFontName).toString());
    }
    if (kind == GXPDFPageAnnotKindCallout) {
        annot->setCalloutEndStyle(quint32(style.value(MVInspectorLineBeginStyle).toUInt()));
        // At a scale of 2 the box is 400 by 60. It becomes the annotation's rectangle only if that
        // one is empty, but it is always set as the text box.
        const QRectF box(0, 0, 200 * scale, 30 * scale);
        // The model keeps no text box inside an empty rectangle.
        if (annot->rect().size().isEmpty())
            annot->setRect(box);
        annot->setCalloutTextRect(box);
    }
    if (kind == GXPDFPageAnnotKindLine || kind == GXPDFPageAnnotKindArrow) {
        annot->setBeginStyle(quint32(style.value(MVInspectorLineBeginStyle).toUInt()));
        annot->setEndStyle(quint32(style.value(MVInspectorLineEndStyle).toUInt()));
    }
}

MVAnnotBaseView *MVPageView::newAnnotBaseView(quint32 kind)
{
    auto list = m_pdfPage ? GXPDFPageAnnots::pdfObject(m_pdfPage) : nullptr;
    auto annot = list ? list->createAnnot(kind) : nullptr;
    if (!annot)
        return nullptr;
    // Comes before the defaults are filled in, so it is already in effect for all those setters.
    annot->closeUndoRedo();
    setPageAnnotDefaultData(annot);
    MVAnnotBaseView *view = MVAnnotBaseView::initWithPageAnnot(annot, this);
    addAnnotSubview(view);
    if (view->graphicObject()) {
        // The graphic starts unfinished and without points, ready for them to be added as the
        // annotation is drawn.
        view->graphicObject()->setComplete(false);
        view->graphicObject()->setPoints(std::make_shared<QVariantList>());
    }
    return view;
}

// ---- the annotation list's notices ----

void MVPageView::pdfPageAnnotsNewAnnots(GXPDFPageAnnots *, GXPDFPageAnnotList annots)
{
    // Annotations that already have a view, such as one made by newAnnotBaseView, are skipped so
    // that none gets a second.
    for (const auto &a : annots)
        if (a && !annotBaseViewHasExisted(a))
            addAnnotSubview(MVAnnotBaseView::initWithPageAnnot(a, this));
    GXPDFHeapLog::info(5, QStringLiteral("Add Annot"), logParam(annots));
}

void MVPageView::pdfPageAnnotsAddAnnots(GXPDFPageAnnots *list, GXPDFPageAnnotList annots)
{
    pdfPageAnnotsNewAnnots(list, annots);
}

void MVPageView::pdfPageAnnotsInsertAnnotsPos(GXPDFPageAnnots *, GXPDFPageAnnotList annots,
                                              std::shared_ptr<GXPDFPageAnnot> pos)
{
    m_annotHitIndexValid = false;
    // Null when pos is null or has no view here; new views then go to the end and existing ones
    // stay where they are.
    MVAnnotBaseView *posView = pos ? annotView(pos) : nullptr;
    for (const auto &a : annots) {
        if (!a)
            continue;
        MVAnnotBaseView *view = annotView(a);
        const bool existed = view != nullptr;
        if (!view)
            view = MVAnnotBaseView::initWithPageAnnot(a, this);
        if (!posView) {
            if (!existed)
                addAnnotSubview(view);
            continue;
        }
        // Drawn under pos, so placed right under pos's view (each in turn,
        // which keeps the list's order): a click picks what the page shows
        // on top.
        m_annotViews.removeAll(view);
        // The index is looked up each time because the removal and earlier inserts shift it.
        // Inserting a and b before p in the list x, p gives x, a, p and then x, a, b, p.
        m_annotViews.insert(m_annotViews.indexOf(posView), view);
        view->stackUnder(posView);
        view->viewDidMoveToSuperview();
    }
    GXPDFHeapLog::info(5, QStringLiteral("Add Annot"), logParam(annots));
}

void MVPageView::pdfPageAnnotsRemoveAnnots(GXPDFPageAnnots *, GXPDFPageAnnotList annots)
{
    // An annotation without a view here is passed over but still logged.
    for (const auto &a : annots)
        if (MVAnnotBaseView *v = annotView(a))
            removeAnnotSubview(v);
    GXPDFHeapLog::info(5, QStringLiteral("Remove Annot"), logParam(annots));
}
