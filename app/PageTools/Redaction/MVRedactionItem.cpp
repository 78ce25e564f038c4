/*
 * Keeps the search results as a tree in which a parent owns its children through shared pointers
 * and a child points back with a raw pointer. Ticks and the delegate are passed down recursively,
 * while a click in a row view enters through redactionViewCellExpand or redactionViewCellCheck,
 * changes the item and then tells the delegate. The row view is made on the first call of view(),
 * so a tree can be built without any widget, and until then refreshView does nothing.
 */
#include "MVRedactionItem.h"

#include "MVRedactionViewCell.h"

std::shared_ptr<MVRedactionItem> MVRedactionItem::createDocumentItemChildItems(const QString &title,
                                                                              const ItemList &children)
{
    std::shared_ptr<MVRedactionItem> item(new MVRedactionItem);
    item->m_style = StyleDocument;
    item->m_title = title;
    item->setChildItems(children);
    return item;
}

std::shared_ptr<MVRedactionItem> MVRedactionItem::createPageItemPageNumParentItemChildItems(const QString &title,
                                                                                           qint64 pageNum,
                                                                                           MVRedactionItem *parent,
                                                                                           const ItemList &children)
{
    std::shared_ptr<MVRedactionItem> item(new MVRedactionItem);
    item->m_style = StylePage;
    item->m_title = title;
    item->m_pageNum = pageNum;
    item->m_parent = parent;
    item->setChildItems(children);
    return item;
}

std::shared_ptr<MVRedactionItem> MVRedactionItem::createTextItemPageNumTextRectsParentItem(const QString &title,
                                                                                          qint64 pageNum,
                                                                                          const QList<QRectF> &rects,
                                                                                          MVRedactionItem *parent)
{
    std::shared_ptr<MVRedactionItem> item(new MVRedactionItem);
    item->m_style = StyleText;
    item->m_title = title;
    item->m_pageNum = pageNum;
    item->m_textRects = rects;
    item->m_parent = parent;
    return item;
}

MVRedactionItem::~MVRedactionItem()
{
    // A row view in the tree belongs to the tree view; it must not call back
    // into a gone item. One never placed there goes with its item.
    if (m_view) {
        m_view->setItem(nullptr);
        if (!m_view->parent())
            delete m_view.data();
    }
}

void MVRedactionItem::setTitle(const QString &title)
{
    m_title = title;
    refreshView();
}

// Overwrites each child's parent pointer, whatever parent its factory was given. The level and
// line methods follow these pointers, so children have to be attached through here.
void MVRedactionItem::setChildItems(const ItemList &children)
{
    m_children = children;
    for (const auto &child : m_children)
        child->m_parent = this;
    refreshView();
}

void MVRedactionItem::setExpanded(bool expanded)
{
    m_expanded = expanded;
    refreshView();
}

void MVRedactionItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    refreshView();
}

// Works on the argument and not on this, so one object can drive the whole recursion. A null item
// ends it.
void MVRedactionItem::setRedactionItemCheckedChecked(MVRedactionItem *item, bool checked)
{
    if (!item)
        return;
    item->m_checked = checked;
    item->refreshView();
    for (const auto &child : item->m_children)
        setRedactionItemCheckedChecked(child.get(), checked);
}

void MVRedactionItem::setDelegate(MVRedactionItemDelegate *delegate)
{
    m_delegate = delegate;
    for (const auto &child : m_children)
        child->setDelegate(delegate);
}

// Counts the parents that have a parent themselves. For an occurrence the page and the document
// count and the root does not, which gives 2; for a page only the document counts, which gives 1.
qint64 MVRedactionItem::levelOfView() const
{
    // The invisible root has no parent and is not counted: a document item
    // is the root's child, yet level 0.
    qint64 level = 0;
    for (const MVRedactionItem *p = m_parent; p && p->m_parent; p = p->m_parent)
        ++level;
    return m_style == StyleDocument ? 0 : level;
}

// Climbs one parent per level: from an occurrence at level 2, level 0 takes two steps and reaches
// the document. A level at or below the item's own place in the tree returns the item itself.
const MVRedactionItem *MVRedactionItem::ancestorAt(qint64 level) const
{
    const MVRedactionItem *item = this;
    for (qint64 l = levelOfView(); l > level && item; --l)
        item = item->m_parent;
    return item;
}

bool MVRedactionItem::isLastChild() const
{
    return !m_parent || m_parent->m_children.isEmpty() || m_parent->m_children.last().get() == this;
}

// Tells whether the line in column `level` comes in from the row above. For an occurrence, column
// 1 is true because its page or a sibling lies above, and column 0 is true only if a further page
// follows its own, since that line has to pass through.
bool MVRedactionItem::shouldDrawTopLineLevel(qint64 level) const
{
    const qint64 d = levelOfView();
    if (level == d)
        return false;
    if (level == d - 1)
        return true;
    const MVRedactionItem *c = ancestorAt(level + 1);
    return c && !c->isLastChild();
}

// In its own column a row starts a line down to its children while it is expanded. In a column
// further left the line goes on only if the ancestor one level deeper has a later sibling.
bool MVRedactionItem::shouldDrawBottomLineLevel(qint64 level) const
{
    const qint64 d = levelOfView();
    if (level == d)
        return !m_children.isEmpty() && m_expanded;
    const MVRedactionItem *c = ancestorAt(level + 1);
    return c && !c->isLastChild();
}

MVRedactionViewCell *MVRedactionItem::view()
{
    if (!m_view) {
        m_view = new MVRedactionViewCell;
        m_view->setItem(this);
    }
    return m_view;
}

MVRedactionViewCell *MVRedactionItem::existingView() const { return m_view.data(); }

void MVRedactionItem::refreshView()
{
    if (m_view)
        m_view->refresh();
}

void MVRedactionItem::redactionViewCellExpand(bool expand)
{
    m_expanded = expand;
    if (m_delegate)
        m_delegate->redactionItemExpand(this, expand);
    refreshView();
}

void MVRedactionItem::redactionViewCellCheck(bool checked)
{
    setRedactionItemCheckedChecked(this, checked);
    if (m_delegate)
        m_delegate->redactionItemCheckChanged(this);
}
