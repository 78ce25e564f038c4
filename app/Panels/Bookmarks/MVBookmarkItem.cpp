/*
 * Keeps one bookmark node in step with its row view and answers the view's questions about
 * selection, expansion and level. Children are held by shared pointers, while the parent is a raw
 * back pointer that the child-list methods don't set; callers must pair them with setParentItem,
 * since level and separator depend on it. A change that affects how a row looks ends in resetView,
 * and selection and title edits are passed to the panel through the delegate.
 */
#include "MVBookmarkItem.h"

#include "MVBookmarkItemDelegate.h"
#include "MVBookmarkViewCell.h"

#include "bookmark/GXPDFBookmarkItem.h"

MVBookmarkItem::MVBookmarkItem(std::shared_ptr<GXPDFBookmarkItem> item, MVBookmarkItem *parentItem,
                               const QList<Ptr> &childItems)
    : m_parentItem(parentItem)
    , m_item(std::move(item))
    , m_childItems(childItems)
    , m_isExpanded(m_item ? m_item->expandFlag() : false)
{
    m_view = new MVBookmarkViewCell;
    m_view->setDelegate(this);
    m_view->setTitle(m_item ? m_item->title() : QString());
}

MVBookmarkItem::~MVBookmarkItem()
{
    // The outline may have gone first and taken the row view with it.
    if (m_view) {
        // Detached first, so that the view cannot call back into a node that is being destroyed.
        m_view->setDelegate(nullptr);
        delete m_view.data();
    }
    // Children may outlive this node through other shared pointers, so their raw pointer to it is
    // cleared, but not if they already hang from another parent.
    for (const Ptr &child : std::as_const(m_childItems))
        if (child->m_parentItem == this)
            child->m_parentItem = nullptr;
}

void MVBookmarkItem::resetView()
{
    if (m_view)
        m_view->reset();
}

void MVBookmarkItem::resetSubtree()
{
    for (const Ptr &child : std::as_const(m_childItems))
        child->resetSubtree();
    resetView();
}

void MVBookmarkItem::setParentItem(MVBookmarkItem *parentItem)
{
    if (parentItem == m_parentItem)
        return;
    m_parentItem = parentItem;
    // Levels below change too.
    resetSubtree();
}

void MVBookmarkItem::setChildItems(const QList<Ptr> &items)
{
    // The row is restyled only when the list turns from empty to filled or back, because canExpand
    // depends on nothing else.
    const bool wasEmpty = m_childItems.isEmpty();
    m_childItems = items;
    if (wasEmpty != m_childItems.isEmpty())
        resetView();
}

void MVBookmarkItem::addChildItems(const QList<Ptr> &items)
{
    insertChildItemsAtIndex(items, m_childItems.size());
}

void MVBookmarkItem::insertChildItemsAtIndex(const QList<Ptr> &items, qsizetype index)
{
    const bool wasEmpty = m_childItems.isEmpty();
    // An index out of range is moved to the nearest end: with two children, 9 appends and -1
    // prepends.
    index = std::clamp<qsizetype>(index, 0, m_childItems.size());
    // Adding i keeps the given order: X and Y inserted at 1 into A, B give A, X, Y, B.
    for (qsizetype i = 0; i < items.size(); ++i)
        m_childItems.insert(index + i, items[i]);
    if (wasEmpty != m_childItems.isEmpty())
        resetView();
}

void MVBookmarkItem::removeChildItems(const QList<Ptr> &items)
{
    const bool wasEmpty = m_childItems.isEmpty();
    for (const Ptr &item : items)
        m_childItems.removeAll(item);
    if (wasEmpty != m_childItems.isEmpty())
        resetView();
}

MVBookmarkItem::Ptr MVBookmarkItem::childPtr(const MVBookmarkItem *child) const
{
    for (const Ptr &c : m_childItems)
        if (c.get() == child)
            return c;
    return nullptr;
}

qsizetype MVBookmarkItem::indexOfChild(const MVBookmarkItem *child) const
{
    for (qsizetype i = 0; i < m_childItems.size(); ++i)
        if (m_childItems[i].get() == child)
            return i;
    return -1;
}

void MVBookmarkItem::setExpanded(bool expanded)
{
    m_isExpanded = expanded;
    // The constructor reads this flag back, so a node rebuilt for the same bookmark opens in the
    // same state.
    if (m_item)
        m_item->setExpandFlag(expanded);
    resetView();
}

void MVBookmarkItem::setDelegate(MVBookmarkItemDelegate *delegate)
{
    if (delegate == m_delegate)
        return;
    m_delegate = delegate;
    resetView();
}

int MVBookmarkItem::level() const
{
    int level = 0;
    for (const MVBookmarkItem *p = m_parentItem; p; p = p->m_parentItem)
        ++level;
    return level;
}

bool MVBookmarkItem::isSelected(MVBookmarkViewCell *) { return m_delegate && m_delegate->isSelected(this); }

bool MVBookmarkItem::isExpanded(MVBookmarkViewCell *) { return m_isExpanded; }

bool MVBookmarkItem::canExpand(MVBookmarkViewCell *) { return !m_childItems.isEmpty(); }

bool MVBookmarkItem::shouldDrawBottomLine(MVBookmarkViewCell *)
{
    // Only top-level rows carry the separator.
    if (!m_parentItem || m_parentItem->m_parentItem || !m_delegate)
        return false;
    if (m_delegate->isSelected(this))
        return false;
    // The first child is the row directly below when this node is open; a selected row there takes
    // the separator away too.
    if (!m_childItems.isEmpty() && m_delegate->isSelected(m_childItems.first().get()))
        return false;
    if (m_isExpanded && !m_childItems.isEmpty())
        return true;
    const QList<Ptr> &siblings = m_parentItem->m_childItems;
    const qsizetype index = m_parentItem->indexOfChild(this);
    // The last sibling has no next row and stands in for it itself; it was found unselected above,
    // so its line is drawn.
    MVBookmarkItem *next = index >= 0 && index + 1 < siblings.size() ? siblings[index + 1].get() : this;
    return !m_delegate->isSelected(next);
}

// The root and top-level nodes get style 0, and levels from 2 down get 1.
int MVBookmarkItem::styleOfView(MVBookmarkViewCell *) { return level() <= 1 ? 0 : 1; }

int MVBookmarkItem::levelOfView(MVBookmarkViewCell *) { return level(); }

void MVBookmarkItem::bookmarkViewCellTitleDidChanged(MVBookmarkViewCell *, const QString &title)
{
    if (m_delegate)
        m_delegate->bookmarkItemTitleDidChanged(this, title);
}
