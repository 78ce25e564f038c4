// The annotation view's pop-up note and the leader drawn to it.

#include "MVAnnotBaseView.h"

#include "document/GXPDFDocument.h"
#include "log/GXPDFHeapLog.h"
#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "MVAnnotPopTextView.h"
#include "MVAnnotationPopTextView.h"
#include "DocumentView/PageList/MVPageView.h"
#include "Shell/MVStatusCenter.h"
#include "controls/ToolTipRegistry.h"
#include "Shell/MVStatusCodes.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>

#include <cmath>

namespace {
// One value in milliseconds for the notes of all views, since it belongs to no instance.
int g_animationDuration = 200;
}

int MVAnnotBaseView::animationDuration() { return g_animationDuration; }
// A negative duration becomes 0, which animateNote treats as no animation:
// setAnimationDuration(-50) makes notes jump straight to their place.
void MVAnnotBaseView::setAnimationDuration(int ms) { g_animationDuration = std::max(0, ms); }

// The overlay takes the page view's own rectangle, so its coordinates equal the page view's and
// paintEvent can use annotation and note rectangles unshifted. While m_isInSuperview is false the
// size is still updated, but the overlay stays hidden.
void MVAnnotBaseView::coverPageView()
{
    if (m_pageView && geometry() != m_pageView->rect())
        setGeometry(m_pageView->rect());
    // Shown only once it has something to draw: a page of many links
    // would otherwise show thousands of empty widgets.
    if (m_isInSuperview && !isVisible())
        show();
}

void MVAnnotBaseView::fillNoteFromAnnot()
{
    GXPDFPageAnnot &a = *m_pdfPageAnnot;
    m_popTextView->setSubject(a.subject());
    m_popTextView->setText(a.contents());
    m_popTextView->setAuthor(a.author());
    m_popTextView->setTime(a.modifyDate());
    m_popTextView->setBgColor(a.borderColor());
}

// May be called repeatedly: the note view is made once and stays hidden, and later calls just
// refill it from the annotation.
void MVAnnotBaseView::initPopTextView()
{
    if (!m_popTextView) {
        // The note's parent is the page view, not this overlay. That makes them siblings, so the
        // note can be raised above the overlay, and it is why the destructor has to delete the
        // note itself.
        m_popTextView = new MVAnnotationPopTextView(QRect(), m_pageView);
        m_popTextView->hide();
        m_popTextView->setDelegate(this);
        m_popTextView->setTextView();
        connect(m_popTextView, &MVAnnotationPopTextView::frameChanged, this,
                &MVAnnotBaseView::popTextViewFrameChangeNotification);
    }
    fillNoteFromAnnot();
}

// Flips the stored open flag and does not move the note itself. The opening or closing happens
// when the flag's change comes back to pdfPageAnnotUpdateAttribute, which calls showPopTextView or
// closePopTextView.
void MVAnnotBaseView::popTextView()
{
    coverPageView();
    // The open flag lives in the pop-up: an annotation without one gets one
    // at the default place first, or the toggle would change nothing.
    if (!m_pdfPageAnnot->popup())
        m_pdfPageAnnot->setPopAnnotRect(popAnnotDefaultRect());
    initPopTextView();
    // Read before the flag is flipped, because the log line names the action by the old state.
    const bool wasOpen = m_pdfPageAnnot->isInitialOpenStatus();
    m_pdfPageAnnot->setIsInitialOpenStatus(!wasOpen);
    GXPDFHeapLog::info(5, wasOpen ? QStringLiteral("Close Pop-ups") : QStringLiteral("Open Pop-ups"),
                       m_pdfPageAnnot->description());
}

// Moves the note to target and then runs done, at once when the duration is 0 and otherwise when
// the animation finishes. The caller must have made sure that the note exists.
void MVAnnotBaseView::animateNote(const QRectF &target, bool opens, const std::function<void()> &done)
{
    // A stopped animation never reaches its ending: the new one's counts.
    if (m_noteAnimation)
        m_noteAnimation->stop();
    // Cleared by hand because a stopped animation is deleted later, not immediately. The QPointer
    // would still point at it, and noteHeadsOpen would go on reading the old direction.
    m_noteAnimation = nullptr;
    if (g_animationDuration == 0) {
        m_popTextView->setGeometry(target.toRect());
        done();
        return;
    }
    auto *animation = new QPropertyAnimation(m_popTextView, "geometry", this);
    m_noteAnimation = animation;
    m_noteAnimationOpens = opens;
    animation->setDuration(g_animationDuration);
    // Starts from where the note is now, so a close requested halfway through an opening shrinks
    // it from its current size.
    animation->setStartValue(m_popTextView->geometry());
    animation->setEndValue(target.toRect());
    QPointer<MVAnnotBaseView> self(this);
    connect(animation, &QPropertyAnimation::finished, this, [self, done] {
        if (!self)
            return;
        // Cleared before done runs, so that from here on noteHeadsOpen goes by isShowing, which
        // done sets.
        self->m_noteAnimation = nullptr;
        // The page view owns the note and may have deleted it during the animation; done uses the
        // note without a check of its own.
        if (self->m_popTextView)
            done();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Grows the note from a one-pixel square on the annotation's edge to its place inside the visible
// area. The annotation's note rectangle, the showing flag and the text are settled in the ending,
// once the note has its full size.
void MVAnnotBaseView::showPopTextView()
{
    if (!m_popTextView)
        return;
    const QRectF target = correctPopRect();
    // Aims at the corrected target. crossoverPoint() would use the stored rectangle, which may
    // still lie outside the visible area.
    const QPointF from = crossoverPointOf(m_pdfPageAnnot->rect().normalized(), centrePointInRect(target));
    // Off during the growth: popTextViewFrameChangeNotification would otherwise store each
    // intermediate size as the note's rectangle, as the open flag is already set.
    m_popTextView->setPostsFrameChangedNotifications(false);
    m_popTextView->setGeometry(QRectF(from, QSizeF(1, 1)).toRect());
    m_popTextView->show();
    m_popTextView->raise();
    animateNote(target, true, [this, target] {
        clearDirectingAreaDrawing();
        m_pdfPageAnnot->setPopAnnotRect(target);
        m_popTextView->setIsShowing(true);
        m_popTextView->setTextView();
        m_popTextView->setText(m_pdfPageAnnot->contents());
        m_popTextView->setPostsFrameChangedNotifications(true);
    });
}

// While the note moves, isShowing lags behind: it turns true when an opening ends and false when a
// closing ends. The direction of the running animation therefore decides first. A toggle halfway
// through an opening finds true here and so starts a closing.
bool MVAnnotBaseView::noteHeadsOpen() const
{
    if (m_noteAnimation)
        return m_noteAnimationOpens;
    return m_popTextView && m_popTextView->isShowing();
}

// Shrinks the note back to the annotation's edge and then hides it. The stored note rectangle is
// left alone, so the note can open again in the same place.
void MVAnnotBaseView::closePopTextView()
{
    if (!m_popTextView)
        return;
    // Stays off after the closing; showPopTextView or viewDidMoveToSuperview turns it on again.
    m_popTextView->setPostsFrameChangedNotifications(false);
    animateNote(QRectF(crossoverPoint(), QSizeF(1, 1)), false, [this] {
        m_popTextView->setIsShowing(false);
        m_isDrawDirectingArea = false;
        m_popTextView->hide();
        // A hidden note can't keep the keyboard focus, so it goes back to the page view.
        if (m_pageView)
            m_pageView->setFocus(Qt::OtherFocusReason);
        update();
    });
}

// Keeps the stored rectangle equal to the note's geometry when the note is moved or resized. With
// the open flag cleared nothing is stored, so a closing note can't overwrite its saved place. The
// repaint moves the leader along.
void MVAnnotBaseView::popTextViewFrameChangeNotification()
{
    if (m_popTextView && m_pdfPageAnnot->isInitialOpenStatus())
        m_pdfPageAnnot->setPopAnnotRect(QRectF(m_popTextView->geometry()));
    update();
}

void MVAnnotBaseView::viewDidMoveToSuperview()
{
    // Set before coverPageView, which shows this overlay just when the flag is true.
    m_isInSuperview = true;
    setAnnotToolTips();
    if (!m_pdfPageAnnot->isInitialOpenStatus() || (m_popTextView && m_popTextView->isShowing()))
        return;
    // Saved open: shown at once, without animation.
    coverPageView();
    initPopTextView();
    m_popTextView->setPostsFrameChangedNotifications(false);
    // Taken as stored, without the shift into the visible area that correctPopRect makes for a
    // note opened by a toggle.
    const QRectF r = m_pdfPageAnnot->popAnnotRect();
    m_popTextView->setGeometry(r.toRect());
    m_popTextView->show();
    m_popTextView->raise();
    clearDirectingAreaDrawing();
    m_pdfPageAnnot->setPopAnnotRect(r);
    m_isDrawDirectingArea = false;
    m_popTextView->setIsShowing(true);
    m_popTextView->setTextView();
    m_popTextView->setText(m_pdfPageAnnot->contents());
    m_popTextView->setPostsFrameChangedNotifications(true);
}

// Clearing m_isInSuperview keeps a later coverPageView from showing the overlay again, and the
// zeroed tag keeps the destructor from removing the same tip twice.
void MVAnnotBaseView::removeFromSuperview()
{
    if (m_popTextView)
        m_popTextView->hide();
    hide();
    m_isInSuperview = false;
    if (m_pageView && m_toolTipTag)
        cocoa::ToolTipRegistry::removeToolTip(m_pageView, m_toolTipTag);
    m_toolTipTag = 0;
}

// Turns the leader off for every annotation on the page, this one included, so that one leader
// shows at a time. A caller that wants its own leader must set its flag after this call, not
// before.
void MVAnnotBaseView::clearDirectingAreaDrawing()
{
    if (!m_pageView)
        return;
    for (MVAnnotBaseView *v : m_pageView->annotViews())
        if (v->isDrawDirectingArea()) {
            v->setIsDrawDirectingArea(false);
            v->update();
        }
}

// ---- the note's delegate ----

bool MVAnnotBaseView::mayTakeLeader(MVAnnotationPopTextView *note) const
{
    if (!m_pageView)
        return false;
    // Qt keeps sibling widgets in stacking order and raise() moves one to the end, so the first
    // visible widget found from the back is the topmost.
    QWidget *top = nullptr;
    const QObjectList &children = m_pageView->children();
    for (auto it = children.rbegin(); it != children.rend() && !top; ++it)
        if ((*it)->isWidgetType() && static_cast<QWidget *>(*it)->isVisible())
            top = static_cast<QWidget *>(*it);
    auto *topNote = qobject_cast<MVAnnotationPopTextView *>(top);
    // Refused just when another note is on top and the pointer has not left it. A topmost widget
    // of another type, or none, does not block.
    return !topNote || topNote == note || topNote->mouseHasExited();
}

void MVAnnotBaseView::popTextViewMouseEntered(MVAnnotationPopTextView *note, QEvent *)
{
    if (!mayTakeLeader(note))
        return;
    // Raised first, so this note counts as the topmost one when other notes ask mayTakeLeader.
    note->raise();
    clearDirectingAreaDrawing();
    m_isDrawDirectingArea = true;
    update();
}

void MVAnnotBaseView::popTextViewMouseMoved(MVAnnotationPopTextView *note, QEvent *event)
{
    // Tries again after a refused entry: once the pointer has left the note on top, this note may
    // get moves without a new enter event.
    if (!m_isDrawDirectingArea)
        popTextViewMouseEntered(note, event);
}

void MVAnnotBaseView::popTextViewMouseExited(MVAnnotationPopTextView *note, QEvent *)
{
    if (!mayTakeLeader(note))
        return;
    m_isDrawDirectingArea = false;
    update();
}

void MVAnnotBaseView::popTextViewClickClose(MVAnnotationPopTextView *, QObject *)
{
    // Clearing the flag is what closes the note, by way of pdfPageAnnotUpdateAttribute.
    m_pdfPageAnnot->setIsInitialOpenStatus(false);
    m_isDrawDirectingArea = false;
    update();
}

void MVAnnotBaseView::popTextViewContentChange(MVAnnotationPopTextView *, const QString &text)
{
    m_pdfPageAnnot->setContents(text);
}

std::shared_ptr<GXPDFDocSecurity> MVAnnotBaseView::popTextViewDocSecurity(MVAnnotationPopTextView *)
{
    const auto &page = m_pdfPageAnnot->pdfPage();
    GXPDFDocument *doc = page ? page->pdfDocument() : nullptr;
    // Null when the annotation has no page or the page has no document.
    return doc ? doc->originalDocSecurity() : nullptr;
}

// ---- geometry ----

QRectF MVAnnotBaseView::popAnnotDefaultRect() const
{
    const QRectF visible = m_pageView ? m_pageView->visibleRect() : QRectF();
    return popAnnotDefaultRectFor(m_pdfPageAnnot->rect().normalized(), visible);
}

QRectF MVAnnotBaseView::correctPopRect() const
{
    const QRectF visible = m_pageView ? m_pageView->visibleRect() : QRectF();
    return correctPopRectFor(m_pdfPageAnnot->popAnnotRect(), m_pdfPageAnnot->rect().normalized(), visible);
}

// Puts a 200 by 150 note at the side edge of the visible area away from the annotation. With
// visible (0, 0, 600, 800) and an annotation centred at (450, 600), x is 0 because 450 > 300, and
// y is 600 - 150 = 450 because 600 > 400.
QRectF MVAnnotBaseView::popAnnotDefaultRectFor(const QRectF &annotRect, const QRectF &visible)
{
    const double w = 200, h = 150;
    const QPointF a = centrePointInRect(annotRect), v = centrePointInRect(visible);
    const double x = a.x() > v.x() ? visible.left() : visible.right() - w;
    double y = a.y() > v.y() ? a.y() - h : a.y();
    // In a low visible area the note can stick out: with height 200 and an annotation centred at y
    // 120, y is 120 - 150 = -30 and becomes 0.
    if (y < visible.top())
        y = visible.top();
    else if (y + h > visible.bottom())
        y = visible.bottom() - h;
    return QRectF(x, y, w, h);
}

QRectF MVAnnotBaseView::correctPopRectFor(const QRectF &popRect, const QRectF &annotRect, const QRectF &visible)
{
    // An empty rectangle gives no size to keep, so the default place is used.
    if (popRect.size().isEmpty())
        return popAnnotDefaultRectFor(annotRect, visible);
    if (visible.contains(popRect))
        return popRect;
    // Each axis is corrected on its own. In visible (0, 0, 600, 800) a note at (500, -20, 200,
    // 150) ends at 700 on the right, so its left becomes 400, and its top becomes 0: (400, 0, 200,
    // 150).
    QRectF r = popRect;
    if (r.left() < visible.left())
        r.moveLeft(visible.left());
    else if (r.right() > visible.right())
        r.moveLeft(visible.right() - r.width());
    if (r.top() < visible.top())
        r.moveTop(visible.top());
    else if (r.bottom() > visible.bottom())
        r.moveTop(visible.bottom() - r.height());
    return r;
}

QPointF MVAnnotBaseView::centrePointInRect(const QRectF &rect)
{
    return QPointF(rect.x() + rect.width() / 2, rect.y() + rect.height() / 2);
}

double MVAnnotBaseView::lengthFromTo(const QPointF &a, const QPointF &b) { return std::hypot(a.x() - b.x(), a.y() - b.y()); }

double MVAnnotBaseView::rotateAnglePoint2(const QPointF &v1, const QPointF &v2)
{
    const double l1 = std::hypot(v1.x(), v1.y()), l2 = std::hypot(v2.x(), v2.y());
    // A zero vector has no direction; returning here also avoids a division by zero.
    if (l1 == 0 || l2 == 0)
        return 0;
    const QPointF u = v1 / l1, w = v2 / l2;
    const double c = u.x() * w.x() + u.y() * w.y();
    // Nearly parallel vectors give exactly 0, so a tiny turn backwards doesn't come out as almost
    // 360.
    if (std::fabs(c - 1) <= 1e-6)
        return 0;
    if (std::fabs(c + 1) <= 1e-6)
        return 180;
    double theta = std::acos(std::clamp(c, -1.0, 1.0));
    // acos gives 0 to 180 degrees and can't tell the direction; the sign of the cross product
    // does. From (0, 1) to (1, 0) the dot product is 0, so 90 degrees, and the cross product is
    // -1, so the result is 270.
    if (u.x() * w.y() - u.y() * w.x() < 0)
        theta = 2 * M_PI - theta;
    return theta * 180 / M_PI;
}

QPointF MVAnnotBaseView::crossoverPoint() const
{
    return crossoverPointOf(m_pdfPageAnnot->rect().normalized(), centrePointInRect(m_pdfPageAnnot->popAnnotRect()));
}

// Cuts the line through both centres with the four edges and keeps the cut nearest to p. For r (0,
// 0, 100, 50) and p (300, 25) the cuts are (0, 25) and (100, 25), at distances 300 and 200, so
// (100, 25) wins.
QPointF MVAnnotBaseView::crossoverPointOf(const QRectF &r, const QPointF &p)
{
    const QPointF a = centrePointInRect(r);
    const double x0 = r.x(), y0 = r.y(), w = r.width(), h = r.height();
    QList<QPointF> candidates;
    // Handled apart because the slope below would divide by zero.
    if (a.x() == p.x()) {
        // A vertical line meets only the top and bottom edges.
        candidates = {QPointF(a.x(), y0), QPointF(a.x(), y0 + h)};
    } else {
        const double k = (a.y() - p.y()) / (a.x() - p.x());
        const double b = a.y() - a.x() * k;
        for (double x : {x0, x0 + w}) {
            const double y = k * x + b;
            if (y >= y0 && y <= y0 + h)
                candidates.append(QPointF(x, y));
        }
        // A horizontal line has k = 0, which can't be divided by, and the side edges have already
        // given its cuts.
        if (k != 0)
            for (double y : {y0, y0 + h}) {
                const double x = (y - b) / k;
                if (x >= x0 && x <= x0 + w)
                    candidates.append(QPointF(x, y));
            }
    }
    QPointF best;
    double bestLength = -1;
    for (const QPointF &c : candidates) {
        const double l = lengthFromTo(c, p);
        // The first of two equal distances stays. When both centres coincide, that is the middle
        // of the top edge.
        if (bestLength < 0 || l < bestLength) {
            best = c;
            bestLength = l;
        }
    }
    return best;
}

void MVAnnotBaseView::popRectRelateToStartPositionPointBPointC(const QRectF &pop, const QPointF &a, QPointF *p1,
                                                               QPointF *p2, QPointF *p3)
{
    const double x = pop.x(), y = pop.y(), w = pop.width(), h = pop.height();
    // The comparisons are strict, so a point within the note or on its border matches none of the
    // cases, and all three results stay at the top left corner.
    const bool left = a.x() < x, right = a.x() > x + w, above = a.y() < y, below = a.y() > y + h;
    QPointF q1(x, y), q2(x, y), q3(x, y);
    // From a diagonal direction p2 is the corner nearest to a, and p1 and p3 are its two
    // neighbours. For a note (100, 100, 200, 150) and a at (50, 50) they are (100, 250), (100,
    // 100) and (300, 100). From straight beside, above or below, the points are the ends and the
    // middle of the facing edge.
    if (left && above)
        q1 = {x, y + h}, q2 = {x, y}, q3 = {x + w, y};
    else if (left && below)
        q1 = {x, y}, q2 = {x, y + h}, q3 = {x + w, y + h};
    else if (left)
        q1 = {x, y}, q2 = {x, y + h / 2}, q3 = {x, y + h};
    else if (right && above)
        q1 = {x, y}, q2 = {x + w, y}, q3 = {x + w, y + h};
    else if (right && below)
        q1 = {x, y + h}, q2 = {x + w, y + h}, q3 = {x + w, y};
    else if (right)
        q1 = {x + w, y}, q2 = {x + w, y + h / 2}, q3 = {x + w, y + h};
    else if (above)
        q1 = {x, y}, q2 = {x + w / 2, y}, q3 = {x + w, y};
    else if (below)
        q1 = {x, y + h}, q2 = {x + w / 2, y + h}, q3 = {x + w, y + h};
    *p1 = q1, *p2 = q2, *p3 = q3;
}

QColor MVAnnotBaseView::highlightWithLevel(const QColor &color, double level)
{
    const QColor c = color.toRgb();
    // Level 0 keeps a component and level 1 makes it 1, which is white; 0.2 at level 0.5 becomes
    // 0.6.
    auto up = [level](double v) { return v + (1 - v) * level; };
    return QColor::fromRgbF(float(up(c.redF())), float(up(c.greenF())), float(up(c.blueF())), c.alphaF());
}

// ---- the leader ----

void MVAnnotBaseView::paintEvent(QPaintEvent *)
{
    if (!m_popTextView || !m_isDrawDirectingArea || MVStatusCenter::share()->mainMode() != MVMainModeComment ||
        !m_pdfPageAnnot->isInitialOpenStatus())
        return;
    const QRectF note = m_pdfPageAnnot->popAnnotRect();
    const QRectF annotRect = m_pdfPageAnnot->rect().normalized();
    // Where the note overlaps the annotation there is no gap to bridge.
    if (note.intersects(annotRect))
        return;
    const QPointF A = centrePointInRect(note), C = crossoverPoint();
    QPointF p1, p2, p3;
    popRectRelateToStartPositionPointBPointC(note, centrePointInRect(annotRect), &p1, &p2, &p3);
    QPainterPath path(C);
    path.lineTo(p1);
    path.lineTo(p2);
    path.lineTo(p3);
    path.closeSubpath();

    QColor start = m_pdfPageAnnot->borderColor();
    start.setAlphaF(0.4f);
    // White with the same 0.4 alpha, because the level is 1.
    const QColor end = highlightWithLevel(start, 1.0);
    const double d = rotateAnglePoint2(A - C, QPointF(1, 0));
    // Steep leaders have their direction reversed. For a note straight below, d is 270 and angle
    // 90, so dir is (0, -1) and the gradient runs upwards.
    const double angle = ((d > 225 && d < 315) || (d > 45 && d < 135)) ? d - 180 : d;
    // The angle counts upwards; the view's y grows downwards.
    const QPointF dir(std::cos(angle * M_PI / 180), -std::sin(angle * M_PI / 180));
    const QRectF box = path.boundingRect();
    // Half the extent of the box along dir, so the gradient spans the whole shape: a box 200 wide
    // with dir (1, 0) gives 100 to each side of the centre.
    const double reach = std::fabs(dir.x()) * box.width() / 2 + std::fabs(dir.y()) * box.height() / 2;
    QLinearGradient gradient(box.center() - dir * reach, box.center() + dir * reach);
    gradient.setColorAt(0, start);
    gradient.setColorAt(1, end);
    QPainter p(this);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(path, gradient);
    p.restore();
}
