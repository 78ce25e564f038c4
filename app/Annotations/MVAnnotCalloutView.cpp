/*
 * Holds the callout's geometry and keeps box, leader and widget frame in agreement. m_frame lies
 * in the parent's coordinates and may be fractional; the start m_S, knee m_K, end m_E and inner
 * text box m_F are relative to its top left corner. Drags and property changes work out new points
 * and hand them to resetArrowPathAndTextRegionKneeEndTextRegion, which refits the frame and shifts
 * the points so that nothing moves on the page. adaptiveInput centres the leader on its side, and
 * adjustGraphic moves the box away when the leader would run through it. The page-side accessors
 * add the frame origin and the half border back in.
 */
#include "MVAnnotCalloutView.h"

#include "annotation/BezierPath+Arrow.h"
#include "common/GXPDFCommon.h"
#include "MVCalloutTextView.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextDocument>

#include <cmath>

namespace {

// Margin between the callout's region and the widget frame on each side. Handles reach 3 units out
// from their centre and so fit inside it. A region of 100 by 40 gives a frame of 112 by 52.
constexpr double kHandleRoom = 6;
// Lets a point that rounding has left slightly inside an edge still count as lying on it.
constexpr double kTolerance = 0.01;

QRectF boundsOf(const QList<QPointF> &points)
{
    // The first point seeds the minimum and maximum below, so an empty list has to leave here.
    if (points.isEmpty())
        return QRectF();
    double x0 = points[0].x(), x1 = x0, y0 = points[0].y(), y1 = y0;
    for (const QPointF &p : points) {
        x0 = std::min(x0, p.x()), x1 = std::max(x1, p.x());
        y0 = std::min(y0, p.y()), y1 = std::max(y1, p.y());
    }
    return QRectF(x0, y0, x1 - x0, y1 - y0);
}

QFont fontOrSystem(const QFont &font) { return font.family().isEmpty() ? QApplication::font() : font; }

double lineHeightOf(const QFont &font) { return QFontMetricsF(font).lineSpacing(); }

} // namespace

MVAnnotCalloutView::MVAnnotCalloutView(QWidget *parent) : MVAnnotEditorView(parent)
{
    // Lets the page show through wherever the callout paints nothing.
    setAttribute(Qt::WA_TranslucentBackground);
    m_textView = new MVCalloutTextView(this);
    connect(m_textView, &MVEditorTextView::textDidChange, this, &MVAnnotCalloutView::textDidChange);
}

MVAnnotCalloutView::~MVAnnotCalloutView()
{
    // Gives back the grab taken by trackPointerWhileCreating if creating was never ended.
    if (m_grabbing)
        releaseMouse();
}

MVAnnotCalloutView *MVAnnotCalloutView::initWithTextRegionTextFontArrowPointsBorderWidthRotate(
    const QRectF &textRegion, const QString &text, const QFont &font, const QList<QPointF> &arrowPoints,
    double borderWidth, int rotate, QWidget *parent)
{
    // Start, knee and end are all needed; any other count yields null and no view is made.
    if (arrowPoints.size() != 3)
        return nullptr;
    auto *v = new MVAnnotCalloutView(parent);
    QRectF region = textRegion;
    // A box without extent gets 10 units, so there is something to see and to grab.
    if (region.width() <= 0.0001)
        region.setWidth(10);
    if (region.height() <= 0.0001)
        region.setHeight(10);
    const double b = borderWidth;
    // The region given is the middle line of the border, and m_F is what lies half a border inside
    // it. A region 100 wide with a border of 2 gives an m_F 98 wide, and textRegion returns 100
    // again.
    const QRectF F = region.adjusted(b / 2, b / 2, -b / 2, -b / 2);
    // The first frame counts no border and end style 0.
    const QRectF frame = stretchRectOffset(calculateUnionRegionRegion(arrowPoints, F, 0, 0), kHandleRoom);
    v->m_frame = frame;
    const QPointF o = frame.topLeft();
    // From page coordinates to coordinates relative to the frame, as all later geometry expects.
    v->m_S = arrowPoints[0] - o, v->m_K = arrowPoints[1] - o, v->m_E = arrowPoints[2] - o;
    v->m_F = F.translated(-o);
    v->m_textView->setFont(fontOrSystem(font));
    v->m_textView->setTextColor(Qt::black);
    v->m_textView->setAlignment(Qt::AlignLeft);
    v->m_textView->setText(text);
    // The remainder keeps the rotation's sign; a negative one counts as
    // its positive equivalent (an annotation turned more than its page).
    int rr = rotate % 360;
    // In C++ -90 % 360 is -90, which becomes 270 here and so meets the tests for 90 and 270 used
    // in the layout.
    if (rr < 0)
        rr += 360;
    v->m_rotation = rr;
    v->m_textView->setTextRotation(rr);
    v->m_borderWidth = b;
    v->m_handle = 13;
    v->setGeometry(frame.toAlignedRect());
    v->applyTextFrame();
    return v;
}

// With P at (200, 100) and a line height of 16, the box is (150, 92) sized 100 by 16, the start
// (200, 108), the knee (140, 100) and the end P. The first pointer move lays start and knee out
// anew.
MVAnnotCalloutView *MVAnnotCalloutView::calloutViewFontBorderWidthRotate(const QPointF &P, const QFont &font,
                                                                         double borderWidth, int rotate,
                                                                         QWidget *parent)
{
    const double lh = lineHeightOf(fontOrSystem(font));
    const QList<QPointF> points = {QPointF(P.x(), P.y() + lh / 2), QPointF(P.x() - 60, P.y()), P};
    MVAnnotCalloutView *v = initWithTextRegionTextFontArrowPointsBorderWidthRotate(
        QRectF(P.x() - 50, P.y() - lh / 2, 100, lh), QString(), font, points, borderWidth, rotate, parent);
    if (v) {
        // Set after construction, so the view is neither typed in nor draggable by handles until
        // the creating state ends.
        v->setEditable(false);
        v->m_isCreating = true;
    }
    return v;
}

void MVAnnotCalloutView::applyTextFrame()
{
    // The box may sit off whole pixels; the text view is placed as the frame is.
    m_textView->setGeometry(m_F.translated(m_frame.topLeft() - QPointF(geometry().topLeft())).toAlignedRect());
    update();
}

// ---- properties ----

QRectF MVAnnotCalloutView::boxRect() const { return stretchRectOffset(m_F, m_borderWidth / 2); }

QRectF MVAnnotCalloutView::textRegion() const { return boxRect().translated(m_frame.topLeft()); }

// Inverse of textRegion: takes off the frame origin and half the border. The leader is then
// centred on the new box.
void MVAnnotCalloutView::setTextRegion(const QRectF &rect)
{
    m_F = stretchRectOffset(rect.translated(-m_frame.topLeft()), -m_borderWidth / 2);
    adaptiveInput();
}

QRectF MVAnnotCalloutView::calloutRegion() const { return stretchRectOffset(m_frame, -kHandleRoom); }

// The stored points stay relative to the frame, so a new origin moves the whole callout. The given
// size does not last: adaptiveInput refits the frame around the box and leader.
void MVAnnotCalloutView::setCalloutRegion(const QRectF &rect)
{
    m_frame = stretchRectOffset(rect, kHandleRoom);
    setGeometry(m_frame.toAlignedRect());
    adaptiveInput();
}

QList<QPointF> MVAnnotCalloutView::arrowPoints() const
{
    // m_S is laid out on the edge of m_F, and the annotation's leader starts on the border line,
    // so the start is moved out by half a border. With m_S.y at 20 on the top edge and a border of
    // 2 it is reported as 19.
    QPointF s = m_S;
    const double h = m_borderWidth / 2;
    switch (edgeAreaOfPointRect(m_S, m_F)) {
    case Top: s.ry() -= h; break;
    case Bottom: s.ry() += h; break;
    case Left: s.rx() -= h; break;
    case Right: s.rx() += h; break;
    default: break;
    }
    const QPointF o = m_frame.topLeft();
    return {s + o, m_K + o, m_E + o};
}

void MVAnnotCalloutView::setArrowPoints(const QList<QPointF> &points)
{
    // Points equal to the current ones cause no new layout.
    if (points.size() != 3 || points == arrowPoints())
        return;
    const QPointF o = m_frame.topLeft();
    m_S = points[0] - o, m_K = points[1] - o, m_E = points[2] - o;
    adjustGraphic();
    adaptiveInput();
    update();
}

QFont MVAnnotCalloutView::font() const { return m_textView->font(); }

void MVAnnotCalloutView::setFont(const QFont &font)
{
    m_textView->setFont(font);
    adaptiveInput();
}

void MVAnnotCalloutView::setTextColor(const QColor &color)
{
    m_textColor = color;
    m_textView->setTextColor(color);
}

void MVAnnotCalloutView::setBorderColor(const QColor &color)
{
    if (color == m_borderColor)
        return;
    m_borderColor = color;
    update();
}

void MVAnnotCalloutView::setBorderWidth(double width)
{
    // m_F keeps its size, so the border grows outwards. The layout that follows also lengthens a
    // knee that has become too short for the new width.
    m_borderWidth = width;
    adaptiveInput();
    update();
}

void MVAnnotCalloutView::setBorderStyle(int style)
{
    m_borderStyle = style;
    adaptiveInput();
    update();
}

void MVAnnotCalloutView::setArrowStyle(int style)
{
    // The head takes part in the frame's extent, so the frame is refitted too.
    m_arrowStyle = style;
    adaptiveInput();
    update();
}

void MVAnnotCalloutView::setOpacity(double opacity)
{
    // The alpha replaces the one each colour had; it is not multiplied into it.
    const float a = float(std::clamp(opacity, 0.0, 1.0));
    QColor text = m_textColor;
    text.setAlphaF(a);
    setTextColor(text);
    // The model reports no fill as the clear colour: it stays clear.
    if (m_fillColor.alpha() != 0)
        m_fillColor.setAlphaF(a);
    m_borderColor.setAlphaF(a);
    update();
}

QString MVAnnotCalloutView::text() const { return m_textView->text(); }

void MVAnnotCalloutView::setText(const QString &text)
{
    m_textView->setText(text);
    adaptiveInput();
}

Qt::Alignment MVAnnotCalloutView::alignment() const { return m_textView->alignment(); }

void MVAnnotCalloutView::setAlignment(Qt::Alignment alignment) { m_textView->setAlignment(alignment); }

void MVAnnotCalloutView::updateDisplay()
{
    // Goes first since it may move the box; adaptiveInput then centres the leader on the box's
    // final place.
    adjustGraphic();
    adaptiveInput();
    update();
}

void MVAnnotCalloutView::scaleBy(double k)
{
    if (k <= 0 || k == 1)
        return;
    // Everything on the page scales; the room for the handles does not.
    const QPointF o = m_frame.topLeft();
    // Taken to page coordinates before scaling, because the frame origin they are relative to
    // changes below.
    const QPointF S = (m_S + o) * k, K = (m_K + o) * k, E = (m_E + o) * k;
    const QRectF F = m_F.translated(o);
    const QRectF U = calloutRegion();
    // A region at (100, 50) of 80 by 40 with k = 2 becomes (200, 100) of 160 by 80, and the frame
    // starts at (194, 94).
    m_frame = stretchRectOffset(QRectF(U.topLeft() * k, U.size() * k), kHandleRoom);
    const QPointF n = m_frame.topLeft();
    m_S = S - n, m_K = K - n, m_E = E - n;
    m_F = QRectF(F.topLeft() * k - n, F.size() * k);
    m_borderWidth *= k;
    QFont f = m_textView->font();
    f.setPointSizeF(f.pointSizeF() * k);
    m_textView->setFont(f);
    // Everything was scaled alike, so the frame is applied directly without another leader layout.
    setGeometry(m_frame.toAlignedRect());
    applyTextFrame();
}


// ---- pure geometry ----

int MVAnnotCalloutView::edgeAreaOfPointRect(const QPointF &p, const QRectF &q)
{
    // Right and left are tested before top and bottom, so corners and points lying off diagonally
    // count as sides. For a box from (0, 0) to (100, 20), the point (50, 0) is Top, while (100, 0)
    // and (120, -30) are Right.
    if (p.x() >= q.right() - kTolerance)
        return Right;
    if (p.x() <= q.left() + kTolerance)
        return Left;
    if (p.y() <= q.top() + kTolerance)
        return Top;
    if (p.y() >= q.bottom() - kTolerance)
        return Bottom;
    return Inside;
}

bool MVAnnotCalloutView::detectIntersectionEndRect(const QPointF &p, const QPointF &a, const QRectF &q)
{
    const double minX = q.left(), maxX = q.right(), minY = q.top(), maxY = q.bottom();
    // With both ends beyond the same edge the segment cannot meet the rectangle. For what remains
    // it is enough to test the endless line through the two points.
    if ((p.x() < minX && a.x() < minX) || (p.y() < minY && a.y() < minY) || (p.x() > maxX && a.x() > maxX) ||
        (p.y() > maxY && a.y() > maxY))
        return false;
    // What is left of a vertical or horizontal segment spans the rectangle
    // across its direction; it crosses when its line runs through it.
    if (p.x() == a.x())
        return p.x() >= minX && p.x() <= maxX;
    if (p.y() == a.y())
        return p.y() >= minY && p.y() <= maxY;
    // Slope and intercept; neither division below can be by zero, as equal x and equal y have
    // returned already. For (-10, 10) to (50, -30) and a box from (0, 0) to (100, 20), the line
    // has y = 3.33 at x = 0, which is within the box, so it crosses. Touching an edge counts as
    // crossing.
    const double c = (p.y() - a.y()) / (p.x() - a.x());
    const double m = (p.x() * a.y() - p.y() * a.x()) / (p.x() - a.x());
    auto inY = [&](double y) { return y >= minY && y <= maxY; };
    auto inX = [&](double x) { return x >= minX && x <= maxX; };
    return inY(c * maxX + m) || inY(c * minX + m) || inX((minY - m) / c) || inX((maxY - m) / c);
}

QRectF MVAnnotCalloutView::rectWithPointsPointB(const QPointF &a, const QPointF &b)
{
    // Accepts the corners in either order, so width and height never come out negative.
    return QRectF(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::fabs(a.x() - b.x()), std::fabs(a.y() - b.y()));
}

// A negative d shrinks the rectangle, which is how the same helper undoes a stretch.
QRectF MVAnnotCalloutView::stretchRectOffset(const QRectF &rect, double d) { return rect.adjusted(-d, -d, d, d); }

QRectF MVAnnotCalloutView::ovalRectAtCenterPoint(const QPointF &p) { return QRectF(p.x() - 3, p.y() - 3, 6, 6); }

QList<double> MVAnnotCalloutView::dashArraysWithDashStyle(int style)
{
    // The appearance's own dashes, so the editor's frame matches the saved one.
    QList<double> dashes;
    for (float d : GXPDFCommon::dashArraysWithDashStyle(style))
        dashes.append(d);
    return dashes;
}

void MVAnnotCalloutView::setBezierPathEndCapStyleStyle(cocoa::BezierPath &path, int style)
{
    // A line width of 1 gives a head length of 9, and 2 gives 13. The path therefore needs its
    // width and its last segment before this is called.
    const double L = 4 * path.lineWidth() + 5;
    auto arrow = [&](double angle, bool closed) {
        cocoa::BezierPath head = Arrow::bezierPathWithArrowHeadForEndOfLengthAngle(path, L, angle);
        if (closed)
            head.closePath();
        return head;
    };
    cocoa::BezierPath head;
    // Styles 2 and 4 share one angle, as do 5 and 6; within each pair just the closing line
    // differs. An unknown style adds no head.
    switch (style) {
    case 0: head = arrow(90, false); break;
    case 1: head = Arrow::bezierPathWithCircleHeadForEndOfLength(path, L); break;
    case 2: head = arrow(30, true); break;
    case 3:
        // The callout's appearance draws a diamond here: the square turned about the end.
        head = Arrow::bezierPathWithRectangleHeadForEndOfLength(path, L);
        Arrow::turnAboutPoint(head, path.currentPoint(), 45);
        break;
    case 4: head = arrow(30, false); break;
    case 5: head = arrow(150, true); break;
    case 6: head = arrow(150, false); break;
    case 7: head = Arrow::bezierPathWithSlashHeadForEndOfLength(path, L); break;
    case 8: head = Arrow::bezierPathWithRectangleHeadForEndOfLength(path, L); break;
    default: return;
    }
    // The head becomes part of the path, so its bounds take in the head as well.
    path.appendPath(head);
}

QRectF MVAnnotCalloutView::calculateUnionRegionRegion(const QList<QPointF> &points, const QRectF &textRect,
                                                      double bw, int arrowStyle)
{
    // Half the line width on each side covers the stroke around the leader.
    const QRectF leader = stretchRectOffset(boundsOf(points), bw / 2);
    cocoa::BezierPath tail;
    // Just the last segment is needed here, since the head sits on its end.
    tail.moveTo(points[1]);
    tail.lineTo(points[2]);
    tail.setLineWidth(bw);
    setBezierPathEndCapStyleStyle(tail, arrowStyle);
    const QRectF head = stretchRectOffset(boundsOf({points[1], points[2]}).united(tail.bounds()), bw / 2);
    // A full width around the text box: half reaches the border line and the other half its outer
    // edge. With a border of 4 that is 2 plus 2.
    return leader.united(head).united(stretchRectOffset(textRect, bw));
}

// Puts the start at the middle of one side and the knee straight out from it at distance L. For
// Top, a box from (0, 0) to (100, 20) and L = 12 this gives (50, 0) and (50, -12). For Inside both
// points are left as the caller set them.
void MVAnnotCalloutView::leaderOnSide(int side, double L, const QRectF &F, QPointF *S, QPointF *K)
{
    const double midX = F.center().x(), midY = F.center().y();
    switch (side) {
    case Top: *S = {midX, F.top()}, *K = {midX, F.top() - L}; break;
    case Bottom: *S = {midX, F.bottom()}, *K = {midX, F.bottom() + L}; break;
    case Left: *S = {F.left(), midY}, *K = {F.left() - L, midY}; break;
    case Right: *S = {F.right(), midY}, *K = {F.right() + L, midY}; break;
    default: break;
    }
}

// ---- layout ----

double MVAnnotCalloutView::currentKneeLength(int side) const
{
    // Measured across the given side, and at least the border plus 10. With a border of 2, a knee
    // 5 away counts as 12 and one 30 away stays 30. Inside yields the minimum.
    double d = 0;
    if (side == Top || side == Bottom)
        d = std::fabs(m_S.y() - m_K.y());
    else if (side == Left || side == Right)
        d = std::fabs(m_S.x() - m_K.x());
    return std::max(m_borderWidth + 10, d);
}

double MVAnnotCalloutView::heightOfLines() const
{
    const double lh = lineHeightOf(m_textView->font());
    if (m_textView->text().isEmpty())
        return lh;
    // The text is laid out in a scratch document, and the bottom of its last block is the height
    // of all wrapped lines.
    QTextDocument doc;
    doc.setDocumentMargin(0);
    doc.setDefaultFont(m_textView->font());
    doc.setPlainText(m_textView->text());
    // For text turned by a quarter the lines run along the box's height, so that is the width to
    // wrap at.
    const bool vertical = m_rotation == 90 || m_rotation == 270;
    doc.setTextWidth(vertical ? m_F.height() : m_F.width());
    const QRectF last = doc.documentLayout()->blockBoundingRect(doc.lastBlock());
    return std::max(lh, last.bottom());
}

// Changes m_frame alone; the points still refer to the old origin until the caller has shifted
// them.
void MVAnnotCalloutView::resetFrame()
{
    const QRectF U = calculateUnionRegionRegion({m_S, m_K, m_E}, m_F, m_borderWidth, m_arrowStyle);
    m_frame = QRectF(m_frame.topLeft() + U.topLeft() - QPointF(kHandleRoom, kHandleRoom),
                     U.size() + QSizeF(2 * kHandleRoom, 2 * kHandleRoom));
}

void MVAnnotCalloutView::resetArrowPathAndTextRegionKneeEndTextRegion(const QPointF &S, const QPointF &K,
                                                                      const QPointF &E, const QRectF &F)
{
    // Callers pass members by reference, so the parameters may be these very fields. They must not
    // be read after this line, since the shift below changes them.
    m_S = S, m_K = K, m_E = E, m_F = F;
    const QPointF oldOrigin = m_frame.topLeft();
    resetFrame();
    // Nothing moves on the page: the points follow the new origin.
    const QPointF shift = m_frame.topLeft() - oldOrigin;
    // If the end is dragged so far that the frame's left edge moves by -10, each point gains 10
    // and keeps its place on the page.
    m_S -= shift, m_K -= shift, m_E -= shift;
    m_F.translate(-shift);
    setGeometry(m_frame.toAlignedRect());
    applyTextFrame();
}

// Keeps the side and the knee length, centres start and knee on that side again and refits the
// frame. The end does not move.
void MVAnnotCalloutView::adaptiveInput()
{
    const int c = edgeAreaOfPointRect(m_S, m_F);
    const double L = currentKneeLength(c);
    QPointF S = m_S, K = m_K;
    leaderOnSide(c, L, m_F, &S, &K);
    resetArrowPathAndTextRegionKneeEndTextRegion(S, K, m_E, m_F);
}

void MVAnnotCalloutView::adaptiveInputWhenTextChanged()
{
    // The box only grows, so deleting text does not shrink it: with 48 units of text a height of
    // 32 becomes 48, and stays 48 when one line is left. For quarter turns the lines stack along
    // the width instead.
    const double h = heightOfLines();
    if (m_rotation == 90 || m_rotation == 270)
        m_F.setWidth(std::max(h, m_F.width()));
    else
        m_F.setHeight(std::max(h, m_F.height()));
    adaptiveInput();
}

void MVAnnotCalloutView::adjustGraphic()
{
    // The layout is redone in two cases: the segment from knee to end runs through the box, or the
    // knee has ended up on the box's side of the start.
    const bool crossing = detectIntersectionEndRect(m_K, m_E, boxRect());
    const int c = edgeAreaOfPointRect(m_S, m_F);
    bool wrongSide = false;
    switch (c) {
    case Top: wrongSide = m_K.y() > m_S.y(); break;
    case Bottom: wrongSide = m_S.y() > m_K.y(); break;
    case Left: wrongSide = m_K.x() > m_S.x(); break;
    case Right: wrongSide = m_S.x() > m_K.x(); break;
    default: break;
    }
    if (!wrongSide && !crossing)
        return;
    // The end stays put, the knee goes L away from it and the box 2L away. For Top with a border
    // of 2 and the end at y = 100, the knee lands at 112 and the box's top at 124.
    const double L = m_borderWidth + 10;
    QRectF F = m_F;
    QPointF S, K;
    switch (c) {
    case Top:
        F.moveTop(m_E.y() + 2 * L);
        S = {F.center().x(), m_E.y() + 2 * L}, K = {F.center().x(), m_E.y() + L};
        break;
    case Bottom:
        F.moveTop(m_E.y() - 2 * L - F.height());
        S = {F.center().x(), m_E.y() - 2 * L}, K = {F.center().x(), m_E.y() - L};
        break;
    case Right:
        F.moveLeft(m_E.x() - 2 * L - F.width());
        S = {m_E.x() - 2 * L, F.center().y()}, K = {m_E.x() - L, F.center().y()};
        break;
    // Left and Inside share this branch, which places the box to the right of the end.
    default:
        F.moveLeft(m_E.x() + 2 * L);
        S = {m_E.x() + 2 * L, F.center().y()}, K = {m_E.x() + L, F.center().y()};
        break;
    }
    resetArrowPathAndTextRegionKneeEndTextRegion(S, K, m_E, F);
    update();
}

void MVAnnotCalloutView::processMouseMovedEvent(QMouseEvent *event) { followPointer(event->position()); }

void MVAnnotCalloutView::followPointer(const QPointF &P)
{
    QRectF F = m_F;
    // While creating the box is centred on the pointer; in a drag it keeps the offset taken at the
    // press.
    F.moveTopLeft(P - (m_isCreating ? QPointF(F.width() / 2, F.height() / 2) : m_mouseDownOffset));
    m_F = F;
    // The side is chosen by where the end lies, so the leader changes sides as the box passes
    // around it.
    const int c = edgeAreaOfPointRect(m_E, F);
    // Read from the old start and knee. After a change from Top to Left those have no distance in
    // x, so the knee starts again at the border plus 10.
    const double L = currentKneeLength(c);
    QPointF S = m_S, K = m_K;
    leaderOnSide(c, L, F, &S, &K);
    resetArrowPathAndTextRegionKneeEndTextRegion(S, K, m_E, F);
    update();
}

void MVAnnotCalloutView::dragTextRegionHandle(const QPointF &P, int handle)
{
    // The leader's side is read before the box changes, so it stays on that side during the
    // resize.
    const int c = edgeAreaOfPointRect(m_S, m_F);
    const double minX = m_F.left(), maxX = m_F.right(), minY = m_F.top(), maxY = m_F.bottom();
    QPointF a, b;
    // a holds the dragged corner or edge and b the corner that stays fixed. Edge handles take one
    // coordinate from the pointer: handle 1 changes just the left edge. Dragging past the fixed
    // corner turns the box over, as the rectangle is built from the smaller and larger values.
    switch (handle) {
    case 0: a = P, b = {maxX, maxY}; break;
    case 1: a = {P.x(), minY}, b = {maxX, maxY}; break;
    case 2: a = P, b = {maxX, minY}; break;
    case 3: a = P, b = {minX, maxY}; break;
    case 4: a = {P.x(), maxY}, b = {minX, minY}; break;
    case 5: a = P, b = {minX, minY}; break;
    case 6: a = {minX, P.y()}, b = {maxX, maxY}; break;
    case 7: a = {maxX, P.y()}, b = {minX, minY}; break;
    default: return;
    }
    const QRectF F = rectWithPointsPointB(a, b);
    const double L = currentKneeLength(c);
    QPointF S = m_S, K = m_K;
    leaderOnSide(c, L, F, &S, &K);
    resetArrowPathAndTextRegionKneeEndTextRegion(S, K, m_E, F);
}

void MVAnnotCalloutView::dragKneeToPoint(const QPointF &P)
{
    // The knee slides along the line leading straight out from its side; the pointer's other
    // coordinate is ignored. No minimum distance applies during the drag, as releaseKnee settles
    // that at the release.
    const int c = edgeAreaOfPointRect(m_S, m_F);
    QPointF K = m_K;
    if (c == Top || c == Bottom)
        K.setY(P.y());
    else if (c == Left || c == Right)
        K.setX(P.x());
    resetArrowPathAndTextRegionKneeEndTextRegion(m_S, K, m_E, m_F);
}

void MVAnnotCalloutView::dragEndToPoint(const QPointF &P) { resetArrowPathAndTextRegionKneeEndTextRegion(m_S, m_K, P, m_F); }

void MVAnnotCalloutView::releaseKnee()
{
    const int c = edgeAreaOfPointRect(m_S, m_F);
    const double L = m_borderWidth + 10, h = m_borderWidth / 2;
    QRectF F = m_F;
    QPointF S = m_S;
    const QPointF K = m_K;
    // A knee let go beyond the border line pushes the box away until it is L from the knee and
    // centred on it. For Top with a border of 2 and the start at y = 50, the limit is 49; a knee
    // released at 60 puts the box's top and the start at 72. A knee still outside leaves the box
    // alone.
    switch (c) {
    case Top:
        if (K.y() > m_S.y() - h)
            F.moveTopLeft({K.x() - F.width() / 2, K.y() + L}), S = {K.x(), K.y() + L};
        break;
    case Bottom:
        if (m_S.y() + h > K.y())
            F.moveTopLeft({K.x() - F.width() / 2, K.y() - L - F.height()}), S = {K.x(), K.y() - L};
        break;
    case Left:
        if (K.x() > m_S.x() - h)
            F.moveTopLeft({K.x() + L, K.y() - F.height() / 2}), S = {K.x() + L, K.y()};
        break;
    case Right:
        if (m_S.x() + h > K.x())
            F.moveTopLeft({K.x() - L - F.width(), K.y() - F.height() / 2}), S = {K.x() - L, K.y()};
        break;
    default: break;
    }
    resetArrowPathAndTextRegionKneeEndTextRegion(S, K, m_E, F);
}

#include "moc_MVAnnotCalloutView.cpp"
