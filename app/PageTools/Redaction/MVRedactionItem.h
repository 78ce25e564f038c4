#pragma once
// One row of the Search & Redact tree: the document (also the invisible
// root), a page with occurrences, or one occurrence with its rectangles in
// the page's storage space. A search builds the tree on its worker; the row
// views are made on the main thread when the tree is installed.

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <memory>

class MVRedactionItem;
class MVRedactionViewCell;

class MVRedactionItemDelegate {
public:
    virtual ~MVRedactionItemDelegate() = default;
    virtual bool isSelected(MVRedactionItem *item) = 0;
    virtual void redactionItemExpand(MVRedactionItem *item, bool expand) = 0;
    virtual void redactionItemCheckChanged(MVRedactionItem *) {}
};

class MVRedactionItem : public std::enable_shared_from_this<MVRedactionItem> {
public:
    enum Style { StyleDocument = 0, StylePage = 1, StyleText = 2 };
    using ItemList = QList<std::shared_ptr<MVRedactionItem>>;

    static std::shared_ptr<MVRedactionItem> createDocumentItemChildItems(const QString &title, const ItemList &children);
    static std::shared_ptr<MVRedactionItem> createPageItemPageNumParentItemChildItems(const QString &title, qint64 pageNum,
                                                                                      MVRedactionItem *parent,
                                                                                      const ItemList &children);
    static std::shared_ptr<MVRedactionItem> createTextItemPageNumTextRectsParentItem(const QString &title, qint64 pageNum,
                                                                                     const QList<QRectF> &rects,
                                                                                     MVRedactionItem *parent);
    ~MVRedactionItem();

    qint64 style() const { return m_style; }
    QString title() const { return m_title; }
    void setTitle(const QString &title);
    qint64 pageNum() const { return m_pageNum; }
    const QList<QRectF> &textRects() const { return m_textRects; }
    MVRedactionItem *parentItem() const { return m_parent; }
    void setParentItem(MVRedactionItem *parent) { m_parent = parent; }
    const ItemList &childItems() const { return m_children; }
    void setChildItems(const ItemList &children);
    bool canExpand() const { return m_style == StyleDocument || !m_children.isEmpty(); }

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    bool isChecked() const { return m_checked; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Ticks or unticks the item and every descendant; never a parent.
    void setRedactionItemCheckedChecked(MVRedactionItem *item, bool checked);

    // 0 document, 1 page, 2 occurrence.
    qint64 levelOfView() const;
    bool shouldDrawTopLineLevel(qint64 level) const;
    bool shouldDrawBottomLineLevel(qint64 level) const;

    MVRedactionItemDelegate *delegate() const { return m_delegate; }
    // Sets the delegate of the item and every descendant.
    void setDelegate(MVRedactionItemDelegate *delegate);

    // The row view, made on first request (main thread).
    MVRedactionViewCell *view();
    MVRedactionViewCell *existingView() const;

    // From the row view.
    void redactionViewCellExpand(bool expand);
    void redactionViewCellCheck(bool checked);

private:
    MVRedactionItem() = default;
    // The ancestor at `level` (this at its own level).
    const MVRedactionItem *ancestorAt(qint64 level) const;
    bool isLastChild() const;
    void refreshView();

    qint64 m_style = StyleDocument;
    QString m_title;
    qint64 m_pageNum = 0;
    QList<QRectF> m_textRects;
    MVRedactionItem *m_parent = nullptr;
    ItemList m_children;
    QPointer<MVRedactionViewCell> m_view;
    bool m_expanded = true;
    bool m_checked = false;
    bool m_enabled = true;
    MVRedactionItemDelegate *m_delegate = nullptr;
};
