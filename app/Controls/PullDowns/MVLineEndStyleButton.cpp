/*
 * Offers line-end styles as drawn samples, for the start of a line, its end or both. setType()
 * clears the styles and builds the menu by initPopBtn(): a hidden first entry that pictures the
 * choice, then a block of entries for each end offered. Tags number the entries, and the two item
 * indices hold the tag where each block starts, so a style is its tag less that index. A click is
 * decoded by stylesForTag(), stored by the setters and then sent as an action.
 */
#include "MVLineEndStyleButton.h"

#include "annotation/BezierPath+Arrow.h"
#include "MVPictureMenuAction.h"

#include <QMenu>
#include <QEvent>
#include <QPainter>

MVLineEndStyleButton::MVLineEndStyleButton(QWidget *parent) : MVPullDownButton(parent)
{
    initMembers();
}

void MVLineEndStyleButton::initMembers()
{
    setDelegate(this);
    setPullDownButtonStyle(ImageStyle);
    setType(BothEnds);
}

// Resets both styles, so a caller sets the type first and the styles after it. An index of -1
// marks a block the menu does not have.
void MVLineEndStyleButton::setType(qint64 type)
{
    m_type = type;
    m_startStyle = kNoLineEnd;
    m_endStyle = kNoLineEnd;
    m_menuItemCount = 0;
    m_startStyleItemIndex = -1;
    m_endStyleItemIndex = -1;
    initPopBtn(type, kNoLineEnd, kNoLineEnd);
}

MVPictureMenuAction *MVLineEndStyleButton::createItem(const QImage &image, qint64 tag)
{
    auto *item = new MVPictureMenuAction(image, QString(), this);
    MVPictureMenuAction::setTag(item, tag);
    return item;
}

void MVLineEndStyleButton::addFirstmenuItem(QMenu *menu, qint64 startStyle, qint64 endStyle)
{
    MVPictureMenuAction *item = createItem(drawBorderStyle(startStyle, endStyle), m_menuItemCount++);
    item->setParent(menu);
    menu->addAction(item);
}

// The block's first tag is noted before its entries are added, since the setters and
// stylesForTag() count from it. Ticks follow the stored styles.
void MVLineEndStyleButton::addBlock(QMenu *menu, bool start)
{
    (start ? m_startStyleItemIndex : m_endStyleItemIndex) = m_menuItemCount;
    const qint64 chosen = start ? m_startStyle : m_endStyle;
    for (qint64 style = 0; style <= kNoLineEnd; ++style) {
        MVPictureMenuAction *item = createItem(start ? drawBorderStyle(style, kNoLineEnd)
                                                     : drawBorderStyle(kNoLineEnd, style),
                                               m_menuItemCount++);
        item->setParent(menu);
        MVPictureMenuAction::setState(item, style == chosen);
        menu->addAction(item);
    }
}

void MVLineEndStyleButton::addStartStyleMenuItems(QMenu *menu)
{
    addBlock(menu, true);
}

void MVLineEndStyleButton::addEndStyleMenuItems(QMenu *menu)
{
    addBlock(menu, false);
}

void MVLineEndStyleButton::addSeparatorItem(QMenu *menu)
{
    // The separator counts but keeps tag 0.
    menu->addSeparator();
    // Counting it moves the end block one tag further: with the start block at 1, the end block
    // starts at kNoLineEnd + 3.
    ++m_menuItemCount;
}

// m_type picks the blocks, so setType() stores it first. The count is not reset here: a rebuild
// after an enabled change numbers on from the last menu, and the block indices, taken anew from
// the count, move with the tags.
void MVLineEndStyleButton::initPopBtn(qint64, qint64 startStyle, qint64 endStyle)
{
    QMenu *old = menu();
    auto *fresh = new QMenu(this);
    fresh->setTitle(QStringLiteral("LineEndStyleMenu"));
    if (m_type == StartOnly) {
        addFirstmenuItem(fresh, startStyle, kNoLineEnd);
        addStartStyleMenuItems(fresh);
    } else if (m_type == BothEnds) {
        addFirstmenuItem(fresh, kNoLineEnd, kNoLineEnd);
        addStartStyleMenuItems(fresh);
        addSeparatorItem(fresh);
        addEndStyleMenuItems(fresh);
    } else {
        addFirstmenuItem(fresh, kNoLineEnd, endStyle);
        addEndStyleMenuItems(fresh);
    }
    setMenu(fresh);
    // The first entry only shows the choice on the control: the opened menu
    // lists the blocks.
    QAction *first = fresh->actions().constFirst();
    selectItem(first);
    first->setVisible(false);
    if (old && old->parent() == this)
        old->deleteLater();
}

namespace {

// Appends the head for styles 0 to 8; another number or an empty path changes nothing. The head is
// built from the path as it stands, so a head already appended alters what a later call starts
// from.
void appendHead(cocoa::BezierPath &path, qint64 style, bool atStart)
{
    if (style < 0 || style > 8 || path.isEmpty())
        return;
    // A line of width 1 gets heads of length 4 * 1 + 5 = 9.
    const double length = 4 * path.lineWidth() + 5;
    const auto arrow = [&](double angle, bool closed) {
        cocoa::BezierPath head = atStart ? Arrow::bezierPathWithArrowHeadForStartOfLengthAngle(path, length, angle)
                                         : Arrow::bezierPathWithArrowHeadForEndOfLengthAngle(path, length, angle);
        if (closed)
            head.closePath();
        return head;
    };
    const auto square = [&] {
        return atStart ? Arrow::bezierPathWithRectangleHeadForStartOfLength(path, length)
                       : Arrow::bezierPathWithRectangleHeadForEndOfLength(path, length);
    };
    cocoa::BezierPath head;
    // Styles 2 and 4 share the arrow of angle 30, and 5 and 6 that of 150; the first of each pair
    // is closed.
    switch (style) {
    case 0: head = arrow(90, false); break;
    case 1:
        head = atStart ? Arrow::bezierPathWithCircleHeadForStartOfLength(path, length)
                       : Arrow::bezierPathWithCircleHeadForEndOfLength(path, length);
        break;
    case 2: head = arrow(30, true); break;
    case 3:
        // The square of style 8 turned about the point it sits on.
        head = square();
        // For the end, reversing the path makes its last point the first.
        Arrow::turnAboutPoint(head, Arrow::firstPoint(atStart ? path : path.reversed()), 45);
        break;
    case 4: head = arrow(30, false); break;
    case 5: head = arrow(150, true); break;
    case 6: head = arrow(150, false); break;
    case 7:
        head = atStart ? Arrow::bezierPathWithSlashHeadForStartOfLength(path, length)
                       : Arrow::bezierPathWithSlashHeadForEndOfLength(path, length);
        break;
    case 8: head = square(); break;
    }
    path.appendPath(head);
}

} // namespace

void MVLineEndStyleButton::setBezierPathStartCapStyle(cocoa::BezierPath &path, qint64 style)
{
    appendHead(path, style, true);
}

void MVLineEndStyleButton::setBezierPathEndCapStyle(cocoa::BezierPath &path, qint64 style)
{
    appendHead(path, style, false);
}

QImage MVLineEndStyleButton::drawBorderStyle(qint64 startStyle, qint64 endStyle) const
{
    return drawBorderStyleSample(startStyle, endStyle, isEnabled(), devicePixelRatioF());
}

QImage MVLineEndStyleButton::drawBorderStyleSample(qint64 startStyle, qint64 endStyle, bool enabled, qreal ratio)
{
    // Both heads come from the bare line, so the end head is not taken from
    // the start head's last point.
    cocoa::BezierPath line;
    line.setLineWidth(1);
    // The line leaves 10 units free at either side, against a head length of 9.
    line.moveTo(QPointF(10, 10));
    line.lineTo(QPointF(90, 10));
    cocoa::BezierPath path = line;
    setBezierPathStartCapStyle(path, startStyle);
    cocoa::BezierPath endHead = line;
    setBezierPathEndCapStyle(endHead, endStyle);
    // endHead begins with the line's own elements, which `path` already has, so copying starts
    // after them.
    for (int i = line.elementCount(); i < endHead.elementCount(); ++i) {
        const cocoa::BezierPath::Element &e = endHead.elementAt(i);
        switch (e.type) {
        case cocoa::BezierPath::MoveTo: path.moveTo(e.points[0]); break;
        case cocoa::BezierPath::LineTo: path.lineTo(e.points[0]); break;
        // curveTo() takes the end point first, while the element holds it last, after the two
        // control points.
        case cocoa::BezierPath::CurveTo: path.curveTo(e.points[2], e.points[0], e.points[1]); break;
        case cocoa::BezierPath::ClosePath: path.closePath(); break;
        }
    }

    QImage image(QSize(100, 20) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The heads are built with y up (the slash leans by that): draw them so.
    p.translate(0, 20);
    // y becomes 20 - y, so the line at 10 stays in the middle and only the heads turn over.
    p.scale(1, -1);
    p.setPen(QPen(enabled ? QColor(Qt::red) : QColor(128, 128, 128), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path.toQPainterPath());
    return image;
}

// Separators are skipped because theirs is tag 0, which the first entry holds after setType().
QAction *MVLineEndStyleButton::itemWithTag(qint64 tag) const
{
    if (!menu())
        return nullptr;
    const QList<QAction *> items = menu()->actions();
    for (QAction *item : items)
        if (!item->isSeparator() && MVPictureMenuAction::tag(item) == tag)
            return item;
    return nullptr;
}

QAction *MVLineEndStyleButton::firstItem() const
{
    return menu() && !menu()->actions().isEmpty() ? menu()->actions().constFirst() : nullptr;
}

void MVLineEndStyleButton::setStartStyle(qint64 style)
{
    // A style's tag is its block's index plus the style: 1 + 3 = 4 for start style 3 right after
    // setType(). The old tick goes first, so choosing the same style again leaves it ticked.
    MVPictureMenuAction::setState(itemWithTag(m_startStyleItemIndex + m_startStyle), false);
    MVPictureMenuAction::setState(itemWithTag(m_startStyleItemIndex + style), true);
    m_startStyle = style;
    if (auto *first = qobject_cast<MVPictureMenuAction *>(firstItem())) {
        first->setImage(drawBorderStyle(style, m_endStyle));
        selectItem(first);
    }
}

void MVLineEndStyleButton::setEndStyle(qint64 style)
{
    MVPictureMenuAction::setState(itemWithTag(m_endStyleItemIndex + m_endStyle), false);
    MVPictureMenuAction::setState(itemWithTag(m_endStyleItemIndex + style), true);
    m_endStyle = style;
    if (auto *first = qobject_cast<MVPictureMenuAction *>(firstItem())) {
        // The first entry pictures both ends, so the stored start style is drawn along with the
        // new end.
        first->setImage(drawBorderStyle(m_startStyle, style));
        selectItem(first);
    }
}

// For BothEnds only the end that the tag belongs to is written, and the other keeps the caller's
// value: with startIndex 1 and endIndex 12, tag 4 gives start 3 and tag 14 gives end 2. For
// StartOnly endIndex is -1, so the menu's tags take the second branch, where the type test works
// out the start style.
void MVLineEndStyleButton::stylesForTag(qint64 tag, qint64 type, qint64 startIndex, qint64 endIndex, qint64 *start,
                                        qint64 *end)
{
    if (tag < endIndex) {
        *start = tag - startIndex;
        if (type == EndOnly)
            *end = tag - endIndex;
    } else {
        *end = tag - endIndex;
        if (type == StartOnly)
            *start = tag - startIndex;
    }
}

void MVLineEndStyleButton::pullDownButtonClickMenuItem(MVPullDownButton *, QAction *item)
{
    // Preset with the stored styles, since a click may decide one end only.
    qint64 start = m_startStyle, end = m_endStyle;
    stylesForTag(MVPictureMenuAction::tag(item), m_type, m_startStyleItemIndex, m_endStyleItemIndex, &start, &end);
    if (m_type == EndOnly) {
        setEndStyle(end);
    } else if (m_type == StartOnly) {
        setStartStyle(start);
    } else if (m_type == BothEnds) {
        setStartStyle(start);
        setEndStyle(end);
    }
    // The control goes on showing the first entry's combined picture, not the clicked entry's
    // single end.
    selectItem(firstItem());
    sendAction();
}

void MVLineEndStyleButton::changeEvent(QEvent *e)
{
    MVPullDownButton::changeEvent(e);
    // The samples take the enabled or disabled colour; the first entry shows
    // a plain line again until the next choice.
    if (e->type() == QEvent::EnabledChange)
        initPopBtn(m_type, m_startStyle, m_endStyle);
}

#include "moc_MVLineEndStyleButton.cpp"
