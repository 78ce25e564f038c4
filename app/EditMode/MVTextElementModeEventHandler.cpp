// Edit mode's mouse: the press with its drag loop, the feedback of drags,
// the new paragraph of the add-text tool and the hover cursor.

#include "MVTextElementModeEventHandler.h"

#include "MVParagraphsManager.h"

#include "Annotations/MVGraphicComm.h"
#include "DocumentView/MVCursors.h"
#include "DocumentView/MVDocumentViewController.h"
#include "DocumentView/MVSelectingView.h"
#include "DocumentView/PageList/MVPageView.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "Shell/MVStatusCenter.h"
#include "Shell/MVStatusCodes.h"

#include "common/GXPDFCommon.h"
#include "content/GXPDFContentImage.h"
#include "content/GXPDFContentObject.h"
#include "document/GXPDFDocument.h"
#include "font/GXPDFFont.h"
#include "geometry/GXPDFQuadrangle.h"
#include "page/GXPDFPage.h"
#include "resources/GXPDFFontManager.h"
#include "text/GXPDFParagraph.h"
#include "text/GXPDFParagraphFont.h"

#include <vellum/Layout.h>
#include <vellum/ReversibleOperation.h>

#include <QMenu>
#include <QMouseEvent>
#include <QtDebug>

namespace {

// Shared by all handlers and overwritten by each accepted press. The drag loop and the group
// feedback measure from it, so it must stay put until the drag has finished.
QPointF g_mouseDownPoint(0, 0);

// False for null and for other event types. The drag loop then ends at its last known point
// instead of the event's position.
bool isRealRelease(QMouseEvent *event) { return event && event->type() == QEvent::MouseButtonRelease; }

// C++ gives the remainder the sign of the dividend: 450 becomes 90, but -90 stays -90. That is why
// callers list the negative angles beside the positive ones.
qint64 signedModulo(qint64 a, qint64 m) { return a % m; }

} // namespace

// The feedback frame is a child of the page view, not of this handler, so it would stay on screen
// if it were not removed here.
MVTextElementModeEventHandler::~MVTextElementModeEventHandler() { dropFeedback(); }

QPointF MVTextElementModeEventHandler::stMouseDownPoint() { return g_mouseDownPoint; }

MVPageView *MVTextElementModeEventHandler::pageViewAt(Pages *p, qint64 i)
{
    return p ? p->pageViewAtIndex(i) : nullptr;
}

// Grows the rectangle on all four sides: 10 by 10 at (0,0) with offset 3 becomes 16 by 16 at
// (-3,-3).
QRectF MVTextElementModeEventHandler::offsetRectOffset(const QRectF &rect, double offset)
{
    return rect.adjusted(-offset, -offset, offset, offset);
}

// Makes the frame on the first call of a drag and returns the same one afterwards. The frame
// argument counts only at creation, so callers set the geometry themselves each time; the result
// is null when there is neither a frame nor a page view.
MVSelectingView *MVTextElementModeEventHandler::feedback(MVPageView *pageView, const QRectF &frame)
{
    if (!m_selectingView && pageView) {
        m_selectingView = new MVSelectingView(frame.toRect(), pageView);
        m_selectingView->show();
    }
    return static_cast<MVSelectingView *>(m_selectingView.data());
}

void MVTextElementModeEventHandler::dropFeedback()
{
    if (m_selectingView)
        delete m_selectingView.data();
    // Reset so that the next drag builds a new frame, possibly on another page view.
    m_selectingView = nullptr;
}

// ---- press ----

void MVTextElementModeEventHandler::pageViewMouseDownForTextElementModePageIndexEvent(Controller *c, Pages *p,
                                                                                     qint64 i, QMouseEvent *e)
{
    MVPageView *v = pageViewAt(p, i);
    // A second button pressed during a drag ends here, before it can overwrite the press point the
    // drag measures from.
    if (!v || !e || v->isTracking())
        return;
    m_controller = c;
    // Text held for a moment goes in where it was typed, before the click moves the caret.
    MVPageView::flushAllHeldText();
    const QPointF point = e->position();
    // Stored before the branches below, because the drag loop takes its starting point from here
    // and not from the event.
    g_mouseDownPoint = point;
    MVParagraphsManager *m = v->paragraphManager().get();
    if (!m)
        return;
    MVStatusCenter *center = MVStatusCenter::share();
    if (center->handleType() == MVHandleTypeCreate) {
        // The add-text tool works for one click: the selecting tool comes back even when the
        // document may not be changed and no paragraph is added.
        center->setHandleType(MVHandleTypeSelect);
        if (c->canChangeDoc())
            appendNewParagraphPosition(c, v, point);
        return;
    }
    const auto object = m->detectedObjectAtPoint(point);
    // A click with Shift or Ctrl only changes the group and never starts a drag. On empty space it
    // leaves the selection as it was.
    if (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) {
        if (object)
            m->toggleObjectToMultiSelect(object);
        const GXPDFParagraphFont font = m->font();
        if (!font.fontName.isEmpty())
            c->noticeRefreshTextProperty(font);
        v->update();
        return;
    }
    // A third or later click in a row counts as a double click.
    const int count = v->clickCount() >= 2 ? 2 : 1;
    const auto single = m->singleObject();
    if (count == 1) {
        // The 3-unit margin lets a handle be caught from just outside the edge. Without it such a
        // press would go on to the object test below and could replace the selection. The hover
        // code uses the same margin, so cursor and press agree.
        if (m->contentEditMode() == MVContentEditModeMult
            && offsetRectOffset(m->maxSelectedBounds(), 3).contains(point)) {
            doMouseDownCycleEvent(c, v, e);
            return;
        }
        if (m->contentEditMode() == MVContentEditModeSingle && single
            && offsetRectOffset(m->rectForObject(single), 3).contains(point)) {
            doMouseDownCycleEvent(c, v, e);
            return;
        }
        // Pressing another object selects it and then falls through to the drag loop, so one
        // gesture can both select and drag.
        if (object && (m->contentEditMode() != MVContentEditModeSingle || !m->isSameObjectTo(object, single))) {
            // Must come before the toggle, or the former selection would still be there when the
            // new object is added.
            m->cancelAll();
            m->setContentEditMode(MVContentEditModeNone);
            m->toggleObjectToMultiSelect(object);
            if (m->typeForObject(object) == MVEditObjectTypeParagraph)
                if (auto paragraph = std::dynamic_pointer_cast<GXPDFParagraph>(object))
                    c->noticeRefreshTextProperty(paragraph->font());
        }
        // Also reached with no object under the pointer, in which case the loop may drag out a
        // selection rectangle.
        doMouseDownCycleEvent(c, v, e);
        return;
    }
    // A double click on a content object selects it and returns without a drag. An image also gets
    // its operation sheet.
    if (object && m->typeForObject(object) == MVEditObjectTypeContent) {
        m->cancelAll();
        m->setSingleObject(object);
        v->update();
        if (auto image = std::dynamic_pointer_cast<GXPDFContentImage>(object))
            c->showImageOperationSheet(v, image);
        else if (auto content = std::dynamic_pointer_cast<GXPDFContentObject>(object))
            qInfo("double click on a content object of kind %d", int(content->kind()));
        return;
    }
    if (object && m->contentEditMode() == MVContentEditModeSingle && m->isSameObjectTo(object, single)) {
        m->updateTextEditLineSelectedBoundsAtPoint(point);
        c->noticeRefreshTextProperty(m->font());
        v->update();
        return;
    }
    // A double click on an object not being edited drops the old selection and marks the object as
    // the one under the pointer. The paragraph is widened before the drag loop classifies the
    // press, so the press meets the final bound.
    if (object && m->contentEditMode() != MVContentEditModeSingle) {
        m->cancelAll();
        m->setMoveDetectedObject(object);
        m->setContentEditMode(MVContentEditModeNone);
        if (m->typeForObject(object) == MVEditObjectTypeParagraph && c->canChangeDoc())
            widenParagraph(m, object);
    }
    doMouseDownCycleEvent(c, v, e);
}

// Stretches the paragraph's bound in the direction its text runs, to within 10 units of the page
// edge, and keeps the opposite side where it was. Without a paragraph, bound or page it does
// nothing.
void MVTextElementModeEventHandler::widenParagraph(MVParagraphsManager *m, const std::shared_ptr<GXPDFObject> &object)
{
    auto paragraph = std::dynamic_pointer_cast<GXPDFParagraph>(object);
    auto page = m->pdfPage();
    auto bound = paragraph ? paragraph->bound() : nullptr;
    if (!bound || !page)
        return;
    QRectF r = bound->rect();
    const QPointF d = paragraph->textDirection();
    const QRectF shown = page->showRect();
    const double w = shown.width(), h = shown.height();
    // Vertical writing counts as a further quarter turn. Vertical text on an unturned page gives
    // 90 and grows in height; on a page turned by 270 it gives 360, so 0, and grows in width.
    const qint64 a = signedModulo(page->rotate() + (paragraph->IsVerticalWriting() ? 90 : 0), 360);
    if (a == 90 || a == 270 || a == -90 || a == -270) {
        if (d.y() < 0) {
            // With h 800, y 100 and height 50 the new height is 690, which ends 10 above the lower
            // edge. The max keeps a paragraph that already reaches further from shrinking.
            r.setHeight(std::max(h - r.y() - 10, r.height()));
        } else if (r.y() > 10) {
            // The lower edge is kept while the top moves to 10: y 100 and height 50 give bottom
            // 150, so the height becomes 140.
            const double bottom = r.y() + r.height();
            r.setY(10);
            r.setHeight(bottom - 10);
        }
    } else {
        // Text running right to left grows leftwards with its right edge fixed. If it already
        // starts within 10 of the left edge, the bound stays as it is.
        if (d.x() < 0 && r.x() > 10) {
            const double right = r.x() + r.width();
            r.setX(10);
            r.setWidth(right - 10);
        } else if (d.x() >= 0) {
            r.setWidth(std::max(w - r.x() - 10, r.width()));
        }
    }
    // The wider bound is set with automatic reflow off; afterwards reflow is on, whatever it was
    // before.
    paragraph->setAutoReflow(false);
    // No undo step: the bound only gives the text room.
    paragraph->setBound(GXPDFQuadrangle::pdfObjectWithRect(r));
    paragraph->setAutoReflow(true);
}

void MVTextElementModeEventHandler::appendNewParagraphPosition(Controller *c, MVPageView *v, const QPointF &point)
{
    MVParagraphsManager *m = v ? v->paragraphManager().get() : nullptr;
    auto page = v ? v->pdfPage() : nullptr;
    GXPDFDocument *document = page ? page->pdfDocument() : nullptr;
    if (!m || !page || !document)
        return;
    const double h = 10 * document->scale();
    const double W = page->showRect().width();
    // The box runs from the click to 5 short of the right edge, but is never narrower than it is
    // high. With W 600 and h 15, a click at x 200 gives 395, while one at x 595 gives 15.
    const double w = std::max(h, W - point.x() - 5);
    QRectF r;
    switch (signedModulo(page->rotate(), 360)) {
    case 0:
    case 180:
    case -180:
        // The left edge is counted back from the right: 600 - 395 - 5 is 200, the click itself.
        // When the minimum width applies it is 580, so a box started at the edge slides left and
        // stays on the page.
        r = QRectF(W - w - 5, point.y() - h / 2, w, h);
        break;
    case 90:
    case 270:
    case -90:
    case -270:
        r = QRectF(point.x() - h, point.y() + h, w, h);
        break;
    default:
        break;
    }
    GXPDFParagraphFont style;
    style.fontName = GXPDFFontManager::defaultFont().family();
    style.color = Qt::black;
    style.fontSize = MVParagraphsManager::systemFontSize();
    // Shown before the paragraph exists, so the displayed properties match the style the new text
    // is to start with.
    c->noticeRefreshTextProperty(style);
    auto fonts = GXPDFFontManager::pdfObject(document);
    auto font = fonts ? fonts->fontWithNSFont(style.fontName) : nullptr;
    auto paragraph = m->newparagraphRectAtRectWithFont(r, font);
    if (!paragraph)
        return;
    m->switchToSingleObjectEditSubModeTextEdtiBeginCursorPosition(paragraph, MVSingleEditSubModeText,
                                                                  paragraph->beginCursorPosition());
    v->update();
}

// ---- the drag loop ----

void MVTextElementModeEventHandler::doMouseDownCycleEvent(Controller *c, MVPageView *v, QMouseEvent *event)
{
    MVParagraphsManager *m = v ? v->paragraphManager().get() : nullptr;
    if (!m)
        return;
    bool needTrack = false;
    const qint64 action = m->actionTypeForMouseDownEventNeedTrackMouse(event, &needTrack);
    // Repaints even when no drag follows, as classifying the press may have changed the selection.
    v->update();
    if (!needTrack)
        return;
    // A document that may not change is only selected in: no move, no stretch.
    const bool changes = action != MVEditMouseActionNone && action != MVEditMouseActionSelectText;
    if (changes && !c->canChangeDoc())
        return;
    // From here on each path must reach finish, which closes the operation. A new early return
    // belongs above this line.
    m->beginOperation();
    // Shared by the two callbacks below, which outlive this function. down stays fixed, while last
    // follows the pointer for the actions that work step by step.
    struct Loop {
        QPointF down;
        QPointF last;
        qint64 action;
    };
    auto loop = std::make_shared<Loop>(Loop{g_mouseDownPoint, g_mouseDownPoint, action});
    // Turns null if the view is destroyed during the drag. The steps then do nothing, but finish
    // can still apply the change and close the operation through the manager it holds.
    QPointer<MVPageView> guard(v);
    auto manager = v->paragraphManager();
    auto dragTo = [this, loop, guard, manager](const QPointF &q) {
        if (!guard)
            return;
        MVParagraphsManager *m = manager.get();
        switch (loop->action) {
        case MVEditMouseActionSelectText:
            m->updateTextEditSelectedBoundsFromPointToPoint(loop->down, q);
            loop->last = q;
            break;
        case MVEditMouseActionStretchTextParagraph:
        case MVEditMouseActionStretchSingle:
        case 5:
            if (auto paragraph = std::dynamic_pointer_cast<GXPDFParagraph>(m->singleObject())) {
                // Set on the first step only, so tempBound keeps the content rectangle from before
                // the stretch. finish clears it again.
                if (paragraph->tempBound().isNull()) {
                    auto bound = paragraph->contentBound();
                    paragraph->setTempBound(bound ? bound->rect() : QRectF());
                }
                dragEditingTextParagraphBorderMouseDragPoint(guard, q);
            } else {
                // An image, path or form object: its frame follows the handle.
                auto g = m->boundForDragRectSelectHandPosToPoint(m->rectForObject(m->singleObject()),
                                                                 m->selectHandPos(), q);
                // Only the frame moves; the object itself is stretched at release. Each step
                // starts from its unchanged rectangle, so rounding does not build up.
                if (MVSelectingView *view = feedback(guard, g->rect()))
                    view->setGeometry(g->rect().toRect());
            }
            loop->last = q;
            break;
        case MVEditMouseActionMoveTextParagraph:
        case MVEditMouseActionMoveSingle:
        case 8:
            m->moveSingleObjectFromPointToPoint(loop->last, q);
            // Without this the next step would cover the same distance again. Press at 10, then
            // moves to 14 and 20, must add 4 and 6, not 4 and 10.
            loop->last = q;
            break;
        case MVEditMouseActionStretchMult:
            // Both group actions leave loop->last at the press point. finish compares it with the
            // release point to tell a drag from a click, and a lost release therefore moves or
            // stretches the group by nothing.
            dragSetectedParagraphsBorder_SelectedViewMouseDragPoint(guard, q);
            break;
        case MVEditMouseActionMoveMult:
            moveSetectedParagraphs_SelectedViewMouseDragPoint(guard, q);
            break;
        default: {
            const QRectF r = GXPDFCommon::rectWithPoints(loop->down, q);
            if (MVSelectingView *view = feedback(guard, r))
                view->setGeometry(r.toRect());
            loop->last = q;
            break;
        }
        }
        guard->update();
    };
    auto finish = [this, c, loop, guard, manager](const QPointF &q) {
        MVParagraphsManager *m = manager.get();
        switch (loop->action) {
        case MVEditMouseActionSelectText:
            m->updateTextEditSelectedBoundsFromPointToPoint(loop->down, q);
            c->noticeRefreshTextProperty(m->font());
            MVCursors::setCursorWithName(MVPDF_CURSPR_SYSTEM_IBeamCursor);
            break;
        case MVEditMouseActionStretchTextParagraph:
        case MVEditMouseActionStretchSingle:
        case 5: {
            // Fetched before the stretch, so that tempBound is cleared on the same paragraph that
            // was given it.
            auto paragraph = std::dynamic_pointer_cast<GXPDFParagraph>(m->singleObject());
            m->dragSingleObjectBorderToPoint(q);
            if (paragraph)
                paragraph->setTempBound(QRectF());
            break;
        }
        case MVEditMouseActionMoveTextParagraph:
        case MVEditMouseActionMoveSingle:
        case 8:
            // Covers just the distance since the last step. A click without movement comes to
            // zero.
            m->moveSingleObjectFromPointToPoint(loop->last, q);
            break;
        case MVEditMouseActionStretchMult:
            m->dragSelectedObjectBorderToPoint(q);
            break;
        case MVEditMouseActionMoveMult: {
            QPointF target = q;
            // Works back from the frame, so the group lands where the frame was shown. With bounds
            // at (100,50), press at (110,60) and frame at (130,70), the target is (140,80), a move
            // of (30,20), just as the frame moved.
            if (m_selectingView && loop->last != q)
                target = QRectF(m_selectingView->geometry()).topLeft() + (loop->down - m->maxSelectedBounds().topLeft());
            m->moveSelectedObjectsFromPointToPoint(loop->down, target);
            break;
        }
        default:
            m->switchToMultiObjectEditModeToPoint(loop->down, q);
            break;
        }
        // Comes after the switch because the group move reads the frame's geometry.
        dropFeedback();
        m->endOperation();
        if (guard)
            guard->update();
    };
    const bool taken = v->beginTracking(
        [dragTo](QMouseEvent *drag) { dragTo(drag->position()); },
        [finish, loop](QMouseEvent *release, int) {
            // A release lost outside the program ends at the last point.
            finish(isRealRelease(release) ? release->position() : loop->last);
        });
    // Tracking was refused, so no release will arrive. Finishing at the press point closes the
    // operation opened above.
    if (!taken)
        finish(loop->last);
}

// Shows how the paragraph would look at the dragged width: it lays the text out in a trial bound,
// measures it, takes the bound back and sizes the frame to the result.
void MVTextElementModeEventHandler::dragEditingTextParagraphBorderMouseDragPoint(MVPageView *v, const QPointF &q)
{
    MVParagraphsManager *m = v ? v->paragraphManager().get() : nullptr;
    auto paragraph = m ? std::dynamic_pointer_cast<GXPDFParagraph>(m->singleObject()) : nullptr;
    nsVellum::IPDFParagraph *engine = paragraph ? paragraph->pdfParagraph() : nullptr;
    auto page = m ? m->pdfPage() : nullptr;
    if (!engine || !page)
        return;
    auto g = m->boundForDragRectSelectHandPosToPoint(m->rectForObject(paragraph), m->selectHandPos(), q);
    // Pulls each corner 4 units inwards, taking the points as top left, top right, bottom right
    // and bottom left: a 108 by 58 frame leaves 100 by 50 for the text.
    g->setPoint0(g->point0() + QPointF(4, 4));
    g->setPoint1(g->point1() + QPointF(-4, 4));
    g->setPoint2(g->point2() + QPointF(-4, -4));
    g->setPoint3(g->point3() + QPointF(4, -4));
    // The engine takes its bound in storage coordinates, while g is in display coordinates.
    auto storage = GXPDFCommon::transformQuadrangle_Display_To_Storage(g, page.get());
    // Laid out in the probe bound and put back at once: no record, no notice.
    QRectF frame = g->rect();
    if (nsVellum::IPDFReversibleOperation *probe = engine->SetBound(storage->pdfQuadrangle())) {
        auto laid = paragraph->contentBound();
        // Height comes from the laid-out text, width from at least the dragged box. The
        // zero-height strip still has a width, so united counts it: text from 20 to 80 in a box
        // from 10 to 110 gives a frame from 10 to 110.
        if (laid && !laid->rect().isEmpty())
            frame = laid->rect().united(QRectF(g->rect().left(), laid->rect().top(), g->rect().width(), 0));
        // The text has to be measured before this, while the trial bound is in force. Release
        // comes last because the operation cannot be used after it.
        probe->Revert(nullptr);
        probe->Release();
    }
    if (MVSelectingView *view = feedback(v, frame))
        view->setGeometry(frame.toRect());
}

void MVTextElementModeEventHandler::moveSetectedParagraphs_SelectedViewMouseDragPoint(MVPageView *v, const QPointF &q)
{
    MVParagraphsManager *m = v ? v->paragraphManager().get() : nullptr;
    if (!m)
        return;
    // Measured from the press point each time; the group stays in place until release, so its
    // bounds are a steady base.
    const QRectF r = m->maxSelectedBounds().translated(q - g_mouseDownPoint);
    if (MVSelectingView *view = feedback(v, r))
        view->setGeometry(r.toRect());
}

void MVTextElementModeEventHandler::dragSetectedParagraphsBorder_SelectedViewMouseDragPoint(MVPageView *v,
                                                                                          const QPointF &q)
{
    MVParagraphsManager *m = v ? v->paragraphManager().get() : nullptr;
    if (!m)
        return;
    QRectF r = m->maxSelectedBounds();
    const double dx = q.x() - g_mouseDownPoint.x(), dy = q.y() - g_mouseDownPoint.y();
    double x = r.x(), y = r.y(), w = r.width(), h = r.height();
    // A left or top handle changes position and size together, so the opposite edge stays: x 100
    // and width 50 with dx 10 give 110 and 40, right edge still 150.
    switch (m->selectHandPos()) {
    case 1: x += dx; w -= dx; h += dy; break;
    case 2: h += dy; break;
    case 3: w += dx; h += dy; break;
    case 4: w += dx; break;
    case 5: y += dy; w += dx; h -= dy; break;
    case 6: y += dy; h -= dy; break;
    case 7: x += dx; y += dy; w -= dx; h -= dy; break;
    case 8: x += dx; w -= dx; break;
    default: break;
    }
    r = QRectF(x, y, w, h);
    // Dragging past the opposite edge makes the size negative: dx 60 in the same example gives x
    // 160 and width -10. normalized turns that into 150 to 160 for the widget.
    if (MVSelectingView *view = feedback(v, r))
        view->setGeometry(r.normalized().toRect());
}

// ---- release and hover ----

void MVTextElementModeEventHandler::pageViewMouseUpForTextElementModePageIndexEvent(Controller *, Pages *, qint64,
                                                                                   QMouseEvent *)
{
    // Only logs. The release of a drag is dealt with by the callback given to beginTracking.
    qInfo("pageViewMouseUpForTextElementMode");
}

// Opposite handles, n and n + 4, share a cursor because they stretch along the same line. With no
// handle, edited chooses the text cursor over the move cursor.
void MVTextElementModeEventHandler::updateHandlePointCursorIsEdited(qint64 handle, bool edited)
{
    QString name;
    switch (handle) {
    case 1:
    case 5:
        name = MVPDF_CURSOR_IMAGE_RESIZE_UPPERRIGHT;
        break;
    case 2:
    case 6:
        name = MVPDF_CURSOR_IMAGE_RESIZE_VERTICAL;
        break;
    case 3:
    case 7:
        name = MVPDF_CURSOR_IMAGE_RESIZE_UPPERLEFT;
        break;
    case 4:
    case 8:
        name = MVPDF_CURSOR_IMAGE_RESIZE_HORIZONTAL;
        break;
    case 9:
    case 10:
        name = MVPDF_CURSOR_IMAGE_SELECT;
        break;
    default:
        name = edited ? MVPDF_CURSPR_SYSTEM_IBeamCursor : MVPDF_CURSOR_IMAGE_MOVE;
        break;
    }
    MVCursors::setCursorWithName(name);
}

// Clears, in place, the handles a paragraph must not offer. At 0 or 180 degrees only the sides 4
// and 8 remain, and after a quarter turn only 2 and 6, so just one dimension can be dragged. The
// values 9 and 10 pass unchanged.
void MVTextElementModeEventHandler::correctHandleRotate(qint64 *handle, qint64 angle)
{
    if (!handle)
        return;
    const qint64 a = signedModulo(angle, 360);
    const qint64 h = *handle;
    if (a == 0 || a == 180 || a == -180) {
        if (h == 1 || h == 2 || h == 3 || h == 5 || h == 6 || h == 7)
            *handle = 0;
    } else if (a == 90 || a == 270 || a == -90 || a == -270) {
        if (h == 1 || h == 3 || h == 4 || h == 5 || h == 7 || h == 8)
            *handle = 0;
    }
}

void MVTextElementModeEventHandler::pageViewMouseMovedForTextElementModePageIndexEvent(Controller *, Pages *p,
                                                                                      qint64 i, QMouseEvent *e)
{
    MVPageView *v = pageViewAt(p, i);
    MVParagraphsManager *m = v ? v->paragraphManager().get() : nullptr;
    if (!m || !e || v->isTracking())
        return;
    const QPointF point = e->position();
    MVStatusCenter *center = MVStatusCenter::share();
    if (center->handleType() == MVHandleTypeCreate) {
        // While the add-text tool is active nothing is marked as under the pointer, since a click
        // will add a paragraph instead of selecting.
        m->setMoveDetectedObject(nullptr);
        return;
    }
    const auto single = m->singleObject();
    auto page = m->pdfPage();
    const qint64 rotate = page ? page->rotate() : 0;
    auto angleOf = [&](const std::shared_ptr<GXPDFObject> &object) {
        auto paragraph = std::dynamic_pointer_cast<GXPDFParagraph>(object);
        return rotate + (paragraph && paragraph->IsVerticalWriting() ? 90 : 0);
    };
    const qint64 mode = m->contentEditMode();
    if (mode == MVContentEditModeSingle && single && offsetRectOffset(m->rectForObject(single), 3).contains(point)) {
        qint64 pos = MVGraphicComm::whereIsPointRect(point, m->rectForObject(single));
        // Corrected before it is stored, because a following press reads the stored handle: a
        // cleared one must not start a stretch.
        correctHandleRotate(&pos, angleOf(single));
        m->setSelectHandPos(pos);
        updateHandlePointCursorIsEdited(pos, true);
        // Over the selection itself no other object is marked, even if one lies beneath it.
        m->setMoveDetectedObject(nullptr);
        return;
    }
    const QRectF bounds = m->maxSelectedBounds();
    if (mode == MVContentEditModeMult && offsetRectOffset(bounds, 3).contains(point)) {
        const qint64 pos = MVGraphicComm::whereIsPointRect(point, bounds);
        m->setSelectHandPos(pos);
        updateHandlePointCursorIsEdited(pos, false);
        m->setMoveDetectedObject(nullptr);
        return;
    }
    const auto hover = m->detectedObjectAtPoint(point);
    // hover may be null here, which clears the former mark.
    m->setMoveDetectedObject(hover);
    // Without an angle the handle is stored uncorrected, as for a group or an object that is
    // merely hovered.
    auto handleStep = [&](const QRectF &rect, std::optional<qint64> angle) {
        qint64 pos = MVGraphicComm::whereIsPointRect(point, rect);
        if (angle)
            correctHandleRotate(&pos, *angle);
        m->setSelectHandPos(pos);
        MVCursors::updateHandlePointCursorIsFlipped(m->selectHandPos(), true);
    };
    const QRectF hoverRect = m->rectForObject(hover);
    const QRectF singleRect = m->rectForObject(single);
    switch (mode) {
    case MVContentEditModeNone:
        if (hover && m->isPointAboveBorderRect(point, hoverRect))
            handleStep(hoverRect, std::nullopt);
        else
            MVCursors::setCursorWithName(MVPDF_CURSOR_IMAGE_SELECT);
        break;
    // Reached only when the pointer is outside the selected object's margin or there is no single
    // object. The selected object is tried before the hovered one, so its handles win where the
    // two overlap.
    case MVContentEditModeSingle:
        if (single && m->isPointAboveBorderRect(point, singleRect))
            handleStep(singleRect, angleOf(single));
        else if (single && m->isPointAboveRectRect(point, singleRect))
            MVCursors::setCursorWithName(m->typeForObject(single) == MVEditObjectTypeContent
                                             ? MVPDF_CURSOR_IMAGE_MOVE
                                             : MVPDF_CURSPR_SYSTEM_IBeamCursor);
        else if (hover && m->isPointAboveBorderRect(point, hoverRect))
            handleStep(hoverRect, std::nullopt);
        else
            MVCursors::setCursorWithName(MVPDF_CURSOR_IMAGE_SELECT);
        break;
    case MVContentEditModeMult:
        // Border before interior: a point on the edge must offer a stretch, not a move. Other
        // objects are considered only after the group.
        if (m->isPointAboveBorderRect(point, bounds))
            handleStep(bounds, std::nullopt);
        else if (m->isPointAboveRectRect(point, bounds))
            MVCursors::setCursorWithName(MVPDF_CURSOR_IMAGE_MOVE);
        else if (hover && m->isPointAboveBorderRect(point, hoverRect))
            handleStep(hoverRect, std::nullopt);
        else
            MVCursors::setCursorWithName(MVPDF_CURSOR_IMAGE_SELECT);
        break;
    default:
        break;
    }
}
