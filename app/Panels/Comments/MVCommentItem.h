#pragma once
// One annotation of the comments list and the row that shows it. The item
// does not keep the annotation alive (its page's list does); it keeps the
// annotation's identity, by which the panel matches items.

#include <QPointer>

#include <cstdint>
#include <memory>

class GXPDFPageAnnot;
class MVCommentViewCell;

class MVCommentItem {
public:
    // An item with a new row, filled from the annotation.
    static std::shared_ptr<MVCommentItem> commentItem(const std::shared_ptr<GXPDFPageAnnot> &annot);
    explicit MVCommentItem(const std::shared_ptr<GXPDFPageAnnot> &annot);
    ~MVCommentItem();
    MVCommentItem(const MVCommentItem &) = delete;
    MVCommentItem &operator=(const MVCommentItem &) = delete;

    std::shared_ptr<GXPDFPageAnnot> annot() const { return m_annot.lock(); }
    uint64_t annotID() const { return m_id; }
    quint32 kind() const { return m_kind; }
    MVCommentViewCell *view() const { return m_view; }
    // Fills the row's texts from the annotation, reading for each kind only
    // what that kind has; changes nothing in the document.
    void reset();

private:
    std::weak_ptr<GXPDFPageAnnot> m_annot;
    uint64_t m_id = 0;
    quint32 m_kind = 0;
    QPointer<MVCommentViewCell> m_view;
};
