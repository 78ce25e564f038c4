// The document view's side of the bookmarks and comments panels: going to a
// bookmark, the Add Bookmark command, and selecting or deleting on the pages
// the annotations chosen in the comments list.

#include "MVDocumentViewController.h"

#include "Annotations/MVAnnotBaseView.h"
#include "Annotations/MVAnnotCalloutController.h"
#include "Annotations/MVAnnotWriterController.h"
#include "Panels/Bookmarks/MVBookmarkViewController.h"
#include "Panels/Comments/MVCommentViewController.h"
#include "Shell/Documents/MVDocument.h"
#include "DocumentView/Panels/MVLeftSideBarController.h"
#include "DocumentView/PageList/MVPageListView.h"
#include "DocumentView/PageList/MVPageView.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "MVTextSelector.h"

#include "bookmark/GXPDFBookmarkItem.h"
#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"

// Bookmarks count pages from 1 and the page list from 0, so a bookmark for page 5 jumps to index
// 4. A null bookmark is ignored.
void MVDocumentViewController::bookmarkSelectedChangeBookmark(MVBookmarkViewController *,
                                                              const std::shared_ptr<GXPDFBookmarkItem> &bookmark)
{
    // The find bar refreshes itself after the page list's jump.
    if (bookmark && m_pageViewController)
        m_pageViewController->jumpToPointedPageView(bookmark->pageNumber() - 1);
}

void MVDocumentViewController::addBookmark(QAction *)
{
    view();
    if (!m_bookmarkViewController || !m_leftSideBarController)
        return;
    m_leftSideBarController->selectType(1);
    // Without a text selector the text is empty. The bookmark is added all the same, with no text
    // to name it.
    const QString text = m_textSelector ? m_textSelector->selectedString().trimmed() : QString();
    m_bookmarkViewController->addBookmark(text);
    // The selection is dropped only when it supplied the text. A selection of nothing but spaces
    // trims to empty and stays. The focus page is repainted so that the dropped selection
    // disappears from it.
    if (!text.isEmpty()) {
        m_textSelector->reset();
        if (MVPageView *page = focusPageView())
            page->update();
    }
}

// Makes the page selection match the comments list: old selections are cleared, the view of each
// chosen annotation is selected, and the text editors are started or ended to suit. Nothing
// happens while annotations are hidden.
void MVDocumentViewController::commentSelectedChangeComments(MVCommentViewController *,
                                                             const QList<std::shared_ptr<GXPDFPageAnnot>> &annots)
{
    if (!showOrHideAnnotation() || !m_pageViewController)
        return;
    MVPageListView *list = m_pageViewController->pageListView();
    if (!list)
        return;
    for (MVPageView *page : list->existingPageViews())
        if (!page->selectedAnnotViews().isEmpty())
            page->removeAllSelectedAnnotViews();
    if (MVPageView *focus = focusPageView())
        focus->setFocus(Qt::OtherFocusReason);
    // -1 means no usable annotation seen yet. Annotations on pages 3 and 3 leave index 2 with
    // samePage true, so the list jumps there; pages 3 and 5 make samePage false and the list stays
    // where it is.
    qint64 onePage = -1;
    bool samePage = true;
    for (const auto &annot : annots) {
        const std::shared_ptr<GXPDFPage> &page = annot ? annot->pdfPage() : nullptr;
        if (!page || page->pageNum() < 1)
            continue;
        const qint64 index = page->pageNum() - 1;
        if (onePage < 0)
            onePage = index;
        else if (onePage != index)
            samePage = false;
        // The page was already counted above, so an annotation whose page has no view still takes
        // part in deciding the jump.
        MVPageView *pageView = m_pageViewController->pageViewAtIndex(index);
        if (!pageView)
            continue;
        // annotView() can find a view only once the page's annotations are loaded, so they are
        // loaded on demand.
        if (!pageView->hasLoadedAnnot())
            pageView->loadPageAnnots();
        if (MVAnnotBaseView *view = pageView->annotView(annot))
            pageView->addSelectedAnnotView(view);
    }
    if (onePage >= 0 && samePage)
        m_pageViewController->jumpToPointedPageView(onePage);
    // One typewriter text or callout chosen opens in its editor, selected.
    const std::shared_ptr<GXPDFPageAnnot> one = annots.size() == 1 ? annots.first() : nullptr;
    // The same annotation may be held as another object, so equal IDs count too. An ID of 0 proves
    // nothing, and two objects that both have 0 are not taken for the same one.
    auto editedBy = [&one](const std::shared_ptr<GXPDFPageAnnot> &held) {
        return held && one && (held == one || (held->ID() != 0 && held->ID() == one->ID()));
    };
    MVPageView *onePageView =
        one && one->pdfPage() ? m_pageViewController->pageViewAtIndex(one->pdfPage()->pageNum() - 1) : nullptr;
    // An editor already open on the chosen annotation is left running rather than restarted. Any
    // other choice, including none or several, ends it. This comes before the callout branch, so
    // choosing a callout ends the typewriter edit before the callout editor starts.
    if (m_annotWriterCtrl) {
        if (one && one->kind() == GXPDFPageAnnotKindTypewriter && onePageView) {
            if (!(m_annotWriterCtrl->hasOperation() && editedBy(m_annotWriterCtrl->pdfPageAnnot())))
                m_annotWriterCtrl->startSelectOperatePageView(one, onePageView);
        } else if (m_annotWriterCtrl->hasOperation()) {
            m_annotWriterCtrl->endOperation();
        }
    }
    if (m_annotCalloutCtrl) {
        if (one && one->kind() == GXPDFPageAnnotKindCallout && onePageView) {
            if (!(m_annotCalloutCtrl->hasOperation() && editedBy(m_annotCalloutCtrl->pdfPageAnnot())))
                m_annotCalloutCtrl->startSelectOperatePageView(one, onePageView);
        } else if (m_annotCalloutCtrl->hasOperation()) {
            m_annotCalloutCtrl->endOperation();
        }
    }
}

void MVDocumentViewController::commentRemovePageSelectedAnnots(MVCommentViewController *) { deleteForAnnot(); }
