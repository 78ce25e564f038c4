// The page view's field layer: one field view per form-field widget of the
// page while the page is in sight, the field selection, the hit tests, and
// the page view's side of the field list's and the field views' protocols.
//
// Lifetime: the page view owns its field views. A view leaves the page's
// list when its page scrolls away or its field is removed, but while the
// selection still holds it, it stays alive (hidden), so that dropping it
// from the selection still reports its blur; only then is it deleted.

#include "DocumentView/PageList/MVPageView.h"

#include "MVFieldBaseView.h"
#include "MVFieldButtonView.h"
#include "MVFieldCheckBoxView.h"
#include "MVFieldComboBoxView.h"
#include "MVFieldListBoxView.h"
#include "MVFieldRadioView.h"
#include "MVFieldSignatureView.h"
#include "MVFieldTextFieldView.h"
#include "MVFormConstants.h"

#include "DocumentView/PageList/MVPageRenderQueue.h"
#include "DocumentView/PageList/MVPageViewDelegate.h"
#include "FieldProperties/Window/MVFormsPropertiesWindowController.h"
#include "Shell/MVStatusCenter.h"
#include "Shell/MVStatusCodes.h"
#include "form/GXPDFFieldGroup.h"
#include "form/GXPDFPageField.h"
#include "form/GXPDFPageFields.h"
#include "log/GXPDFHeapLog.h"
#include "notifications/NotificationCenter.h"
#include "page/GXPDFPage.h"

#include <QHash>
#include <QMouseEvent>
#include <QSet>
#include <QTransform>

#include <algorithm>

namespace {

constexpr long kFieldLogModule = 6;

// A null entry becomes an empty string, so the logged list keeps one item per field and positions
// still match the incoming list.
QVariant fieldLogParam(const GXPDFPageFieldList &fields)
{
    QVariantList out;
    for (const auto &f : fields)
        out.append(f ? f->description() : QString());
    return out;
}

// Turns a negative width or height the right way round: (100, 50, -20, 10) becomes (80, 50, 20,
// 10). Both hit tests compare these frames.
QRectF normalisedFieldFrame(const QRectF &r) { return r.normalized(); }

bool isFormMainMode() { return MVStatusCenter::share()->mainMode() == MVMainModeForm; }
bool isTabOrderTool() { return MVStatusCenter::share()->handleType() == MVHandleTypeTabOrder; }

// Gives null when the info carries no event or one that is not a mouse event; the callers test for
// that before they read positions or modifiers.
QMouseEvent *mouseEventOf(const QVariantMap &info)
{
    const MVFormEventRef event = info.value(MVFormMouseEventKey).value<MVFormEventRef>();
    return dynamic_cast<QMouseEvent *>(event.get());
}

} // namespace

// ---- loading and lifetime ----

MVFieldBaseView *MVPageView::newFieldBaseView(const std::shared_ptr<GXPDFPageField> &field)
{
    if (!field)
        return nullptr;
    MVFieldBaseView *view = nullptr;
    switch (field->kind()) {
    case GXPDFPageFieldKindButton: view = new MVFieldButtonView(QRectF(), this); break;
    case GXPDFPageFieldKindCheckBox: view = new MVFieldCheckBoxView(QRectF(), this); break;
    case GXPDFPageFieldKindRadioBox: view = new MVFieldRadioView(QRectF(), this); break;
    case GXPDFPageFieldKindComboBox: view = new MVFieldComboBoxView(QRectF(), this); break;
    case GXPDFPageFieldKindListBox: view = new MVFieldListBoxView(QRectF(), this); break;
    case GXPDFPageFieldKindTextBox: view = new MVFieldTextFieldView(QRectF(), this); break;
    case GXPDFPageFieldKindSignature: view = new MVFieldSignatureView(QRectF(), this); break;
    // A kind without a view class gets null, and the loading, adding and inserting loops then pass
    // over that field.
    default: return nullptr;
    }
    view->initWithPageField(field);
    view->setNeedHighlightView(isNeedHighLightViewFromDocumentViewController());
    return view;
}

// Shared by loading, adding and inserting. The caller passes the highlight so that a loop over
// many fields asks the delegate for it once. Form mode is 1 when the main mode is form design,
// otherwise 0.
void MVPageView::setUpFieldView(MVFieldBaseView *view, bool highlight)
{
    view->setDelegate(this);
    view->setFieldEnabled(canFillFormAsOpened());
    view->setNeedHighlightView(highlight);
    view->setFormMode(isFormMainMode() ? 1 : 0);
}

bool MVPageView::isNeedHighLightViewFromDocumentViewController() const
{
    // Without a delegate the fields are highlighted. The delegate takes a non-const page view,
    // hence the cast.
    return !m_delegate || m_delegate->needHighLightFormFields(const_cast<MVPageView *>(this));
}

void MVPageView::loadPageFields()
{
    // Does its work once until removeAllFieldViews clears the flag. The early returns here and
    // below leave the flag unset, so a call made before the page or its field list is there can be
    // repeated later.
    if (m_hasLoadedForm || !m_pdfPage)
        return;
    auto list = GXPDFPageFields::pdfObject(m_pdfPage);
    if (!list)
        return;
    // Registers with the list only when it differs from the one held, so loading again after a
    // scroll does not add this page twice. An old list that is already gone locks to null and
    // needs no removal.
    if (auto old = m_fieldsList.lock(); old != list) {
        if (old)
            old->removeDelegate(this);
        list->addDelegate(this);
        m_fieldsList = list;
    }
    const bool highlight = isNeedHighLightViewFromDocumentViewController();
    for (const auto &field : list->pageFields()) {
        // A field may already have its view, for instance from an add notice that came between
        // registering with the list and this load; a second view would cover the first.
        if (fieldViewHasExisted(field))
            continue;
        if (MVFieldBaseView *view = newFieldBaseView(field)) {
            setUpFieldView(view, highlight);
            addFieldSubview(view);
        }
    }
    // Set before the refresh, once the views are in place. The page image may still show widgets
    // that the new views now draw themselves, so it is compared and, if needed, rendered again.
    m_hasLoadedForm = true;
    refreshImageForFieldViews();
}

QList<quint64> MVPageView::fieldWidgetsDrawnByViews() const
{
    QList<quint64> ids;
    for (MVFieldBaseView *v : m_fieldViews)
        if (v->drawsContent() && v->pdfPageField())
            ids.append(v->pdfPageField()->ID());
    // Sorted because refreshImageForFieldViews compares lists, and list comparison depends on
    // order. Views with IDs 9 and 4 give {4, 9} however syncFieldViewOrder has arranged them, so a
    // mere reordering causes no new render.
    std::sort(ids.begin(), ids.end());
    return ids;
}

void MVPageView::refreshImageForFieldViews()
{
    // Only a page on screen: one leaving it drops its image anyway.
    if (m_pageImage.isNull() && !(m_queue && m_queue->hasJob(this)))
        return;
    // Renders again only when the set of widgets left to the views differs from the set the last
    // image skipped.
    if (fieldWidgetsDrawnByViews() != m_renderedSkippedWidgets)
        updateImageToDisplay();
}

void MVPageView::removeAllFieldViews()
{
    // The member list is emptied first, so code that runs while a view is hidden or deleted finds
    // no half-removed views in it. A selected view survives here and is deleted by
    // releaseFieldView when the selection lets it go.
    const QList<MVFieldBaseView *> views = std::exchange(m_fieldViews, {});
    for (MVFieldBaseView *v : views) {
        v->hide();
        // The page list calls this, never a view's own callback: unselected views go at once.
        if (!m_selectedFieldViews.contains(v))
            delete v;
    }
    m_hasLoadedForm = false;
}

// Reads every view's field again without replacing the view. initWithPageField resets view state,
// so form mode and selection are saved before it and put back after it.
void MVPageView::resetFieldViews()
{
    const bool highlight = isNeedHighLightViewFromDocumentViewController();
    const QList<MVFieldBaseView *> views = m_fieldViews;
    for (MVFieldBaseView *v : views) {
        const qint64 mode = v->formMode();
        const bool selected = v->needSelectViewOnPreviewMode();
        v->initWithPageField(v->pdfPageField());
        v->setFormMode(mode);
        v->setNeedHighlightView(highlight);
        // Re-reading clears the flag without a blur; the selection still holds the view.
        if (selected && m_selectedFieldViews.contains(v))
            v->setNeedSelectViewOnPreviewMode(true);
    }
}

// Deletes a view once neither the page's list nor the selection holds it. Callers must take it out
// of a list before calling, otherwise this returns and the view lives on.
void MVPageView::releaseFieldView(MVFieldBaseView *view)
{
    if (!view || m_fieldViews.contains(view) || m_selectedFieldViews.contains(view))
        return;
    view->hide();
    // The deletion is deferred, so the view can still receive events for a while; without a
    // delegate they no longer reach the page.
    view->setDelegate(nullptr);
    // Later: this may run inside one of the view's own callbacks.
    view->deleteLater();
}

// Full teardown, unlike removeAllFieldViews: the selection goes too, and since each delegate is
// cleared before its view is deleted, no blur is reported to this page.
void MVPageView::leaveFieldsList()
{
    if (auto list = m_fieldsList.lock())
        list->removeDelegate(this);
    m_fieldsList.reset();
    // Takes back, for the fields still selected, the delegate registration that
    // formViewDoubleClickOnEditMode makes.
    for (const auto &field : QList<MVFieldBaseView *>(m_selectedFieldViews))
        if (field->pdfPageField())
            field->pdfPageField()->removeDelegate(this);
    // Joins both lists without repeats, because a selected view usually stands in both and must be
    // deleted once.
    QList<MVFieldBaseView *> all = m_fieldViews;
    for (MVFieldBaseView *v : m_selectedFieldViews)
        if (!all.contains(v))
            all.append(v);
    // Cleared before the deletions, so nothing called from a destructor can find a dead view
    // through them.
    m_fieldViews.clear();
    m_selectedFieldViews.clear();
    for (MVFieldBaseView *v : all) {
        v->setDelegate(nullptr);
        delete v;
    }
    // Catches children in neither list, such as views releaseFieldView has scheduled for later
    // deletion. Qt drops the pending deletion of an object that is deleted directly.
    qDeleteAll(findChildren<MVFieldBaseView *>(Qt::FindDirectChildrenOnly));
}

void MVPageView::addFieldSubview(MVFieldBaseView *view)
{
    if (!view || m_fieldViews.contains(view))
        return;
    m_fieldViews.append(view);
    // Qt hides a widget when its parent changes, so visibility is set afterwards.
    if (view->parentWidget() != this)
        view->setParent(this);
    // The newest view goes on top of its siblings; fieldViewAtPoint relies on this stacking to
    // choose between overlapping fields.
    view->raise();
    // Hidden only when the view is in preview mode and its field is not to be seen there; in edit
    // mode it shows in any case.
    view->setVisible(!(view->isOnPreviewMode() && !view->visableOnPreviewMode()));
    view->update();
}

void MVPageView::removeFieldSubview(MVFieldBaseView *view)
{
    if (!view)
        return;
    // The view leaves the page's list first, so that dropping it from the selection can release
    // it. A selected view is then released twice: the pointer stays valid because deletion is
    // deferred, and Qt accepts repeated deleteLater calls. The last call serves views that were
    // not selected.
    m_fieldViews.removeAll(view);
    removeSelectedFieldView(view);
    releaseFieldView(view);
}

// ---- queries ----

std::optional<GXPDFPageFieldList> MVPageView::selectedField() const
{
    // No selection is nullopt, not an empty list; formViewMouseUpOnEditMode uses this to skip its
    // report. Otherwise the fields come in the order they were selected.
    if (m_selectedFieldViews.isEmpty())
        return std::nullopt;
    GXPDFPageFieldList out;
    out.reserve(m_selectedFieldViews.size());
    for (MVFieldBaseView *v : m_selectedFieldViews)
        out.append(v->pdfPageField());
    return out;
}

MVFieldBaseView *MVPageView::fieldView(const std::shared_ptr<GXPDFPageField> &field) const
{
    if (!field)
        return nullptr;
    for (MVFieldBaseView *v : m_fieldViews)
        if (v->pdfPageField() && v->pdfPageField()->ID() == field->ID())
            return v;
    return nullptr;
}

bool MVPageView::fieldViewHasExisted(const std::shared_ptr<GXPDFPageField> &field) const
{
    return fieldView(field) != nullptr;
}

MVFieldBaseView *MVPageView::fieldViewAtPoint(const QPointF &point) const
{
    MVFieldBaseView *best = nullptr;
    qsizetype bestIndex = -1;
    // Qt keeps child widgets in stacking order, the topmost last, so the highest child index wins.
    // If views at indexes 3 and 7 both contain the point, the one at 7 is returned, whatever their
    // order in m_fieldViews.
    const QObjectList &kids = children();
    for (MVFieldBaseView *v : m_fieldViews) {
        if (!normalisedFieldFrame(v->formFrame()).contains(point))
            continue;
        const qsizetype index = kids.indexOf(v);
        if (index > bestIndex) {
            best = v;
            bestIndex = index;
        }
    }
    return best;
}

QList<MVFieldBaseView *> MVPageView::fieldViewAtRect(const QRectF &rect) const
{
    QList<MVFieldBaseView *> out;
    // The band may be dragged in any direction: from (50, 50) with size (-30, -20) it is tested as
    // (20, 30, 30, 20). A field only partly inside counts, while a band of zero width or height
    // meets nothing.
    for (MVFieldBaseView *v : m_fieldViews)
        if (normalisedFieldFrame(v->formFrame()).intersects(rect.normalized()))
            out.append(v);
    return out;
}

// ---- mode and selection ----

void MVPageView::setFieldMode(qint64 mode)
{
    // Over a copy: leaving a field commits it, and the commit may put the
    // views in the page's order.
    const QList<MVFieldBaseView *> views = m_fieldViews;
    for (MVFieldBaseView *v : views)
        v->setFormMode(mode);
    removeAllSelectedFieldViews();
}

void MVPageView::fieldSelectDidChange()
{
    // The delegate gets an empty list when nothing is selected, never nullopt.
    if (m_delegate)
        m_delegate->pageViewFieldSelectDidChanaged(this, selectedField().value_or(GXPDFPageFieldList()));
}

void MVPageView::addSelectedFieldView(MVFieldBaseView *view)
{
    // Null is allowed: selectFieldViewAtPoint passes it for a spot without a field. A view already
    // selected causes no second notice.
    if (!view || m_selectedFieldViews.contains(view))
        return;
    if (!m_fieldViews.contains(view))
        m_fieldViews.append(view);
    m_selectedFieldViews.append(view);
    view->setNeedSelectViewOnPreviewMode(true);
    view->setNeedDrawHandleOnEditMode(true);
    view->update();
    fieldSelectDidChange();
}

void MVPageView::removeSelectedFieldView(MVFieldBaseView *view)
{
    if (!view || !m_selectedFieldViews.contains(view))
        return;
    // The blur commits the field while the view is still selected.
    view->setNeedSelectViewOnPreviewMode(false);
    view->setNeedDrawHandleOnEditMode(false);
    view->update();
    // Out of the selection before the notice, so the delegate sees the new state, and before the
    // release, which refuses a view that is still selected.
    m_selectedFieldViews.removeAll(view);
    fieldSelectDidChange();
    releaseFieldView(view);
}

// Blurs the views while the selection still lists them, then clears it and sends one notice for
// the whole change. The notice goes out even if nothing was selected. Views are released last, as
// releaseFieldView checks the selection.
void MVPageView::removeAllSelectedFieldViews()
{
    const QList<MVFieldBaseView *> views = m_selectedFieldViews;
    for (MVFieldBaseView *v : views) {
        v->setNeedSelectViewOnPreviewMode(false);
        v->setNeedDrawHandleOnEditMode(false);
        v->update();
    }
    m_selectedFieldViews.clear();
    fieldSelectDidChange();
    for (MVFieldBaseView *v : views)
        releaseFieldView(v);
}

void MVPageView::selectFieldViewAtPoint(const QPointF &point)
{
    removeAllSelectedFieldViews();
    addSelectedFieldView(fieldViewAtPoint(point));
}

void MVPageView::selectFieldViewAtRect(const QRectF &rect)
{
    // The delegate hears of each step: a band over three fields sends one notice for the clearing
    // and three for the additions.
    removeAllSelectedFieldViews();
    for (MVFieldBaseView *v : fieldViewAtRect(rect))
        addSelectedFieldView(v);
    // A showing properties window follows the band: its one field, or none.
    auto *w = MVFormsPropertiesWindowController::existingShare();
    if (w && w->isVisible() && m_selectedAnnotViews.isEmpty())
        w->showFormsPropertiesWindowPageView(
            m_selectedFieldViews.size() == 1 ? m_selectedFieldViews.first()->pdfPageField() : nullptr, this);
}

void MVPageView::postFieldSelectedChangeNotification()
{
    cocoa::NotificationCenter::defaultCenter().postNotificationName(MVPageViewFieldSelectedChangeNotification, this);
}

// ---- the field list's notices ----

void MVPageView::pdfPageFieldsAddFields(GXPDFPageFields *, GXPDFPageFieldList fields)
{
    const bool highlight = isNeedHighLightViewFromDocumentViewController();
    for (const auto &f : fields) {
        // Fields that already have a view are skipped, so a notice that overlaps with
        // loadPageFields adds no duplicates.
        if (!f || fieldViewHasExisted(f))
            continue;
        if (MVFieldBaseView *view = newFieldBaseView(f)) {
            setUpFieldView(view, highlight);
            addFieldSubview(view);
        }
    }
    if (!fields.isEmpty())
        cocoa::NotificationCenter::defaultCenter().postNotificationName(MVPageViewFieldCountChangeNotification, this);
    GXPDFHeapLog::info(kFieldLogModule, QStringLiteral("Add Form"), fieldLogParam(fields));
    refreshImageForFieldViews();
}

void MVPageView::pdfPageFieldsInsertFieldsPos(GXPDFPageFields *, GXPDFPageFieldList fields,
                                              std::shared_ptr<GXPDFPageField> pos)
{
    const bool highlight = isNeedHighLightViewFromDocumentViewController();
    // Null when pos is null or has no view on this page; the first field is then handled as a
    // plain append.
    MVFieldBaseView *anchor = fieldView(pos);
    for (const auto &f : fields) {
        if (!f)
            continue;
        MVFieldBaseView *view = fieldView(f);
        if (!view) {
            view = newFieldBaseView(f);
            if (!view)
                continue;
            setUpFieldView(view, highlight);
        }
        // With no anchor, or when the field is itself the anchor, there is nothing to insert
        // before. addFieldSubview appends a new view and leaves a listed one where it is.
        if (!anchor || anchor == view) {
            addFieldSubview(view);
            continue;
        }
        // Removed first so that the anchor's index is looked up in the shortened list. With {V, A,
        // C} and anchor C, removal leaves {A, C}, C is at 1, and the result is {A, V, C}.
        m_fieldViews.removeAll(view);
        m_fieldViews.insert(m_fieldViews.indexOf(anchor), view);
        // stackUnder works between siblings, so the parent must be right before the two calls
        // below.
        if (view->parentWidget() != this)
            view->setParent(this);
        // Just above the anchor among the children: raise it, then put the anchor's upper neighbours over it.
        view->stackUnder(anchor);
        // With children A, C, D, V and anchor C, the first call gives A, V, C, D and this one A,
        // C, V, D: the view ends directly above its anchor and stays below D.
        anchor->stackUnder(view);
        view->setVisible(!(view->isOnPreviewMode() && !view->visableOnPreviewMode()));
        // The next field goes before this one: inserting X, then Y, before C leaves the list as Y,
        // X, C.
        anchor = view;
    }
    if (!fields.isEmpty())
        cocoa::NotificationCenter::defaultCenter().postNotificationName(MVPageViewFieldCountChangeNotification, this);
    GXPDFHeapLog::info(kFieldLogModule, QStringLiteral("Add Form"), fieldLogParam(fields));
    refreshImageForFieldViews();
}

void MVPageView::pdfPageFieldsRemoveFields(GXPDFPageFields *, GXPDFPageFieldList fields)
{
    // removeFieldSubview also takes the view out of the selection, so a removed field that was
    // being edited blurs first.
    for (const auto &f : fields)
        if (MVFieldBaseView *v = fieldView(f))
            removeFieldSubview(v);
    if (!fields.isEmpty())
        cocoa::NotificationCenter::defaultCenter().postNotificationName(MVPageViewFieldCountChangeNotification, this);
    GXPDFHeapLog::info(kFieldLogModule, QStringLiteral("Remove Form"), fieldLogParam(fields));
    refreshImageForFieldViews();
}

// Re-reads the views of the changed fields and of the other fields in their groups. Group members
// without a view on this page are skipped. The order is synchronised first, since a modification
// may be a new tab order.
void MVPageView::pdfPageFieldsModifyFields(GXPDFPageFields *list, GXPDFPageFieldList fields)
{
    syncFieldViewOrder(list);
    GXPDFFieldGroup *groups = m_pdfPage ? GXPDFFieldGroup::pdfObject(m_pdfPage->pdfDocument()) : nullptr;
    QSet<quint64> seenFields;
    // Holds the views already re-read. If two fields of one group are both in the notice, the
    // group is walked twice but each view is read once.
    QSet<MVFieldBaseView *> reread;
    const bool highlight = isNeedHighLightViewFromDocumentViewController();
    for (const auto &f : fields) {
        if (!f || seenFields.contains(f->ID()))
            continue;
        seenFields.insert(f->ID());
        GXPDFPageFieldList group = groups ? groups->fieldsAtSameGroup(f) : GXPDFPageFieldList();
        // The group may come back empty or without the field itself, and is empty when there is no
        // page; the field is then added so that its own view is still refreshed.
        bool hasSelf = false;
        for (const auto &g : group)
            hasSelf = hasSelf || (g && g->ID() == f->ID());
        if (!hasSelf)
            group.prepend(f);
        for (const auto &widget : group) {
            MVFieldBaseView *v = fieldView(widget);
            if (!v || reread.contains(v))
                continue;
            reread.insert(v);
            // Saved because initWithPageField resets them; the selected flag is put back only if
            // the selection still holds the view.
            const qint64 mode = v->formMode();
            const bool selected = v->needSelectViewOnPreviewMode();
            v->initWithPageField(widget);
            v->setNeedHighlightView(highlight);
            v->setFormMode(mode);
            if (selected && m_selectedFieldViews.contains(v))
                v->setNeedSelectViewOnPreviewMode(true);
            v->update();
        }
        if (auto *w = MVFormsPropertiesWindowController::existingShare();
            w && w->pdfPageField() && w->pdfPageField()->ID() == f->ID())
            w->freshCurrSelectedFormsData();
    }
}

void MVPageView::syncFieldViewOrder(GXPDFPageFields *list)
{
    // The views keep the list's order (a stored tab order), and stay the same views.
    const auto own = m_fieldsList.lock();
    // A notice from a list other than the one this page is registered with must not reorder its
    // views.
    if (!list || own.get() != list)
        return;
    QHash<quint64, MVFieldBaseView *> byID;
    for (MVFieldBaseView *v : m_fieldViews)
        if (v->pdfPageField())
            byID.insert(v->pdfPageField()->ID(), v);
    QList<MVFieldBaseView *> ordered;
    ordered.reserve(m_fieldViews.size());
    // take removes the entry, so an ID listed twice cannot place its view twice. Views A, B, C
    // with list order C, A, B become C, A, B.
    for (const auto &f : list->pageFields())
        if (MVFieldBaseView *v = f ? byID.take(f->ID()) : nullptr)
            ordered.append(v);
    // Views without a field, or whose field the list lacks, follow at the end in their old order,
    // so none drops out and leaks from the page's list.
    for (MVFieldBaseView *v : m_fieldViews)
        if (!ordered.contains(v))
            ordered.append(v);
    if (ordered != m_fieldViews)
        m_fieldViews = ordered;
}

// ---- field views' edit-mode events ----

void MVPageView::formViewMouseDownOnEditMode(const QVariantMap &info)
{
    MVFieldBaseView *view = MVFormViewFromEvent(info);
    QMouseEvent *event = mouseEventOf(info);
    if (isTabOrderTool()) {
        if (event && view) {
            // The event is rebuilt with its position in page coordinates: a press at (5, 5) in a
            // view placed at (100, 40) arrives as (105, 45). The page then treats it like a press
            // on itself, which lets tab-order clicks land on fields.
            QMouseEvent here(event->type(), view->mapTo(this, event->position()), event->scenePosition(),
                             event->globalPosition(), event->button(), event->buttons(), event->modifiers(),
                             event->pointingDevice());
            mousePressEvent(&here);
        }
        return;
    }
    if (!view)
        return;
    const bool toggle = event && (event->modifiers() & Qt::ControlModifier);
    if (toggle) {
        // Ctrl adds or removes this one view. A plain press on a view already selected changes
        // nothing, so several selected fields can be dragged together.
        if (m_selectedFieldViews.contains(view))
            removeSelectedFieldView(view);
        else
            addSelectedFieldView(view);
    } else if (!m_selectedFieldViews.contains(view)) {
        removeAllSelectedFieldViews();
        addSelectedFieldView(view);
    }
    postFieldSelectedChangeNotification();
    if (auto *w = MVFormsPropertiesWindowController::existingShare(); w && w->isVisible())
        w->showFormsPropertiesWindowPageView(view->pdfPageField(), this);
}

void MVPageView::formViewMouseUpOnEditMode(const QVariantMap &info)
{
    if (isTabOrderTool()) {
        MVFieldBaseView *view = MVFormViewFromEvent(info);
        if (QMouseEvent *event = mouseEventOf(info); event && view) {
            QMouseEvent here(event->type(), view->mapTo(this, event->position()), event->scenePosition(),
                             event->globalPosition(), event->button(), event->buttons(), event->modifiers(),
                             event->pointingDevice());
            mouseReleaseEvent(&here);
        }
        return;
    }
    const auto selected = selectedField();
    // Reports the selected fields to the list on every release with a selection, also after a
    // click that moved nothing.
    if (auto list = m_fieldsList.lock(); list && selected)
        list->modifyPageFields(*selected);
}

void MVPageView::formViewMouseDraggedOnEditMode(const QVariantMap &info)
{
    MVFieldBaseView *view = MVFormViewFromEvent(info);
    if (!view)
        return;
    const qint64 handle = info.value(MVFormViewDragHandleKey).toLongLong();
    QTransform transform = info.value(MVFormViewDragTransformKey).value<QTransform>();
    // Without a selection the dragged view moves alone.
    const QList<MVFieldBaseView *> moving = m_selectedFieldViews.isEmpty() ? QList<MVFieldBaseView *>{view}
                                                                           : m_selectedFieldViews;
    if (handle == 0) {
        // The selection moves as one: held where its first view meets the page's edge.
        QRectF all;
        for (MVFieldBaseView *v : moving)
            all = all.united(v->frame());
        const QRectF bounds(rect());
        // Zero always lies within the limits, which keeps the lower one at or below the upper, as
        // std::clamp requires. On a page 600 wide, a selection from 550 to 590 has limits -550 and
        // 10, so a move of 25 becomes 10. One already past the right edge can move back but no
        // further out.
        const double dx = std::clamp(transform.dx(), std::min(0.0, bounds.left() - all.left()),
                                     std::max(0.0, bounds.right() - all.right()));
        const double dy = std::clamp(transform.dy(), std::min(0.0, bounds.top() - all.top()),
                                     std::max(0.0, bounds.bottom() - all.bottom()));
        transform = QTransform::fromTranslate(dx, dy);
    }
    // Every moving view gets the same handle and transform, so a resize also applies to the whole
    // selection.
    for (MVFieldBaseView *v : moving)
        v->coverViewResizedTransform(handle, transform);
    // The fields take their new rectangles only at the end of the drag; until then just the views
    // change. The key's presence is what counts, not its value.
    if (info.contains(MVFormViewIsDragEnd)) {
        for (MVFieldBaseView *v : moving)
            if (v->pdfPageField())
                v->pdfPageField()->setRect(v->formFrame());
    }
    view->update();
}

void MVPageView::formViewRightMouseDownOnEditMode(const QVariantMap &info)
{
    if (isTabOrderTool())
        return;
    MVFieldBaseView *view = MVFormViewFromEvent(info);
    QMouseEvent *event = mouseEventOf(info);
    if (!view || !event)
        return;
    // Passed on as a press on the page, in page coordinates and with its button unchanged, so the
    // page's own handling of that button applies.
    QMouseEvent here(event->type(), view->mapTo(this, event->position()), event->scenePosition(),
                     event->globalPosition(), event->button(), event->buttons(), event->modifiers(),
                     event->pointingDevice());
    mousePressEvent(&here);
}

void MVPageView::formViewDoubleClickOnEditMode(const QVariantMap &info)
{
    if (isTabOrderTool())
        return;
    MVFieldBaseView *view = MVFormViewFromEvent(info);
    if (!view)
        return;
    // The double-clicked field becomes the sole selection, even if it was one of several, because
    // the properties window shows a single field.
    removeAllSelectedFieldViews();
    addSelectedFieldView(view);
    if (view->pdfPageField())
        view->pdfPageField()->addDelegate(this);
    // Uses share(), where the selection code uses existingShare() and checks visibility: a double
    // click opens the window, while a selection only updates one that is showing.
    MVFormsPropertiesWindowController::share()->showFormsPropertiesWindowPageView(view->pdfPageField(), this);
}
