// The comments panel keeps its items in step with the model: pages inserted
// or removed reload it, annotations added, inserted, removed or changed are
// updated in place.

#include "MVCommentViewController.h"

#include "MVCommentItem.h"
#include "MVCommentView.h"
#include "MVCommentViewCell.h"
#include "Shell/Documents/MVDocument.h"

#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"
#include "page/GXPDFPageManager.h"

#include <QLabel>

// Asks the model rather than m_comments, so annotations on pages still waiting for their load
// count as well. A page without an annotation list is passed over, and with the page manager gone
// the answer is false.
bool MVCommentViewController::documentHasAnnots() const
{
    auto manager = m_pageManager.lock();
    if (!manager)
        return false;
    for (const auto &page : manager->pages())
        if (auto list = page->pdfPageAnnots(); list && !list->annots().isEmpty())
            return true;
    return false;
}

// The set holds bare page addresses that are only compared here, not followed. A null list, or one
// without a page, counts as not pending.
bool MVCommentViewController::isPending(GXPDFPageAnnots *list) const
{
    return list && list->pdfPage() && m_pendingPages.contains(list->pdfPage().get());
}

void MVCommentViewController::pdfPageManagerInsertPagesPositon(GXPDFPageManager *, Pages pages, qint64)
{
    for (const auto &page : pages)
        joinPage(page);
    reloadView();
}

void MVCommentViewController::pdfPageManagerRemovePagesPageIndexes(GXPDFPageManager *, Pages pages, QList<qint64>)
{
    for (const auto &page : pages)
        leavePage(page);
    // The rebuild also drops loads still queued for pages that have just gone.
    reloadView();
}

void MVCommentViewController::pdfPageAnnotsNewAnnots(GXPDFPageAnnots *list, GXPDFPageAnnotList annots)
{
    pdfPageAnnotsAddAnnots(list, annots);
}

void MVCommentViewController::pdfPageAnnotsAddAnnots(GXPDFPageAnnots *list, GXPDFPageAnnotList annots)
{
    // A page still waiting for its load will list them itself: adding them
    // now would show them twice.
    if (!list || annots.isEmpty() || isPending(list))
        return;
    QList<Item> items;
    for (const auto &annot : annots) {
        items << makeItem(annot);
        joinAnnot(annot);
    }
    auto manager = m_pageManager.lock();
    if (!manager)
        return;
    const long pageNum = list->pdfPage() ? list->pdfPage()->pageNum() : -1;
    qsizetype sum = 0;
    for (const auto &page : manager->pages()) {
        if (auto pageList = page->pdfPageAnnots())
            sum += pageList->annots().size();
        if (page->pageNum() == pageNum)
            break;
    }
    // The model's list already holds the new annotations, and they are taken to sit at its end. If
    // page 1 had 3 and gets 1 more, sum stops at 4 and index is 4 - 1 = 3, right after the old
    // three; items of later pages move down.
    const qsizetype index = sum - annots.size();
    if (index < 0 || index > m_comments.size())
        return;
    for (qsizetype i = 0; i < items.size(); ++i)
        m_comments.insert(index + i, items[i]);
    // Only m_comments was changed by hand; the shown rows are rebuilt from it, so new items the
    // filter excludes stay hidden.
    filterComments();
    m_messageLabel->hide();
}

void MVCommentViewController::pdfPageAnnotsInsertAnnotsPos(GXPDFPageAnnots *list, GXPDFPageAnnotList annots,
                                                           std::shared_ptr<GXPDFPageAnnot> pos)
{
    if (!list || annots.isEmpty() || isPending(list))
        return;
    QList<Item> items;
    for (const auto &annot : annots) {
        items << makeItem(annot);
        joinAnnot(annot);
    }
    const uint64_t id = pos ? pos->ID() : 0;
    // The new items take the place of pos and push it down: with pos at 4, two items go to 4 and 5
    // and pos ends at 6. Without pos, or with pos not listed, index stays -1 and the list is left
    // as it is.
    qsizetype index = -1;
    for (qsizetype i = 0; i < m_comments.size() && pos; ++i)
        if (m_comments[i]->annotID() == id) {
            index = i;
            break;
        }
    if (index < 0)
        return;
    for (qsizetype i = 0; i < items.size(); ++i)
        m_comments.insert(index + i, items[i]);
    filterComments();
    m_messageLabel->hide();
}

void MVCommentViewController::pdfPageAnnotsRemoveAnnots(GXPDFPageAnnots *, GXPDFPageAnnotList annots)
{
    // A working copy that shrinks with each match, so one entry removes at most one item. Items
    // without a match keep their order in kept.
    QList<std::shared_ptr<GXPDFPageAnnot>> looked = annots;
    QList<Item> kept;
    for (const Item &item : std::as_const(m_comments)) {
        qsizetype match = -1;
        for (qsizetype i = 0; i < looked.size(); ++i)
            if (looked[i] && looked[i]->ID() == item->annotID()) {
                match = i;
                break;
            }
        if (match < 0) {
            kept << item;
            continue;
        }
        leaveAnnot(looked[match].get());
        looked.removeAt(match);
    }
    if (kept.size() != m_comments.size()) {
        m_comments = kept;
        filterComments();
    }
    m_messageLabel->setVisible(!documentHasAnnots());
}

void MVCommentViewController::pdfPageAnnotUpdateAttribute(GXPDFPageAnnot *annot, QString selector)
{
    if (!annot)
        return;
    const uint64_t id = annot->ID();
    Item found;
    for (const Item &item : std::as_const(m_comments))
        if (item->annotID() == id) {
            found = item;
            break;
        }
    if (!found)
        return;
    // Hidden rows are refilled too: a later filter change shows them again
    // as they are.
    found->reset();
    // Rows count within the filtered list, so a hidden item gives -1 and has no row to update.
    const qsizetype row = m_filterComments.indexOf(found);
    if (row < 0)
        return;
    // Other selectors end after the refill above; these also have their row updated.
    static const QStringList relayout = {QStringLiteral("setModifyDate:"), QStringLiteral("setColor:"),
                                         QStringLiteral("setAuthor:"),     QStringLiteral("setContents:"),
                                         QStringLiteral("setLinkPageNumber:"), QStringLiteral("setLinkURI:"),
                                         QStringLiteral("setFontColor:")};
    if (!relayout.contains(selector))
        return;
    if (selector == QStringLiteral("setContents:") && found->view())
        found->view()->setExpanded(true);
    m_commentView->updateRow(row);
}
