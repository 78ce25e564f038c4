#pragma once
// The comments side panel: every annotation of the document, page by page in
// the order of each page's list, filtered by category. The first page loads
// at once, every further page as a low-priority operation on the main queue.
// It follows the model as a delegate of the page manager, of each page's
// annotation list and of every listed annotation, and passes selections
// between the list and the pages by annotation identity.

#include "annotation/GXPDFPageAnnotDelegate.h"
#include "annotation/GXPDFPageAnnotsDelegate.h"
#include "page/GXPDFPageManagerDelegate.h"
#include "MVCommentViewDelegate.h"
#include "DocumentView/MVViewController.h"

#include <QList>
#include <QPointer>
#include <QSet>

#include <map>
#include <memory>

class GXPDFPage;
class GXPDFPageAnnot;
class GXPDFPageManager;
class MVCommentItem;
class MVCommentView;
class MVCustomButton;
class QLabel;
class QMenu;
class QProgressBar;

class MVCommentViewController : public MVViewController,
                                public MVCommentViewDelegate,
                                public GXPDFPageManagerDelegate,
                                public GXPDFPageAnnotsDelegate,
                                public GXPDFPageAnnotDelegate {
    Q_OBJECT
public:
    using Item = std::shared_ptr<MVCommentItem>;

    explicit MVCommentViewController(QObject *parent = nullptr);
    ~MVCommentViewController() override;

    MVCommentView *commentView() const;
    QWidget *loadBox() const { return m_loadBox; }
    QProgressBar *loadProgress() const { return m_loadProgress; }
    QMenu *filterMenu() const { return m_filterMenu; }
    QMenu *optionMenu() const { return m_optionMenu; }
    QLabel *messageLabel() const { return m_messageLabel; }
    MVCustomButton *filterButton() const { return m_filterButton; }
    MVCustomButton *optionButton() const { return m_optionButton; }
    const QList<Item> &comments() const { return m_comments; }
    const QList<Item> &filteredComments() const { return m_filterComments; }
    // Pages whose load is still queued.
    qsizetype pendingPageCount() const { return m_pendingPages.size(); }

    void reloadView() override;
    void selectComments(const QList<std::shared_ptr<GXPDFPageAnnot>> &annots);
    // The annotations of the selected rows; before the first load, the
    // selection waiting for it.
    QList<std::shared_ptr<GXPDFPageAnnot>> selectedComments() const;

    void clickFilterButton(QObject *sender = nullptr);
    void clickFilterMenuItem(QAction *item);
    void clickOptionButton(QObject *sender = nullptr);
    void clickOptionMenuItem(QAction *item);
    // The option items' enabling, as the button sets it before the menu opens.
    void updateOptionMenu();

    void startLoadProgress();
    void stopLoadProgress();
    void executeOperationTaskFinished(const std::shared_ptr<GXPDFPage> &page, bool finished);
    void switchMainMode();
    void filterComments();
    bool canFilterRemain(const std::shared_ptr<GXPDFPageAnnot> &annot) const;

    // MVCommentViewDelegate
    qint64 numberOfRows(MVCommentView *view) override;
    MVCommentViewCell *commentViewRow(MVCommentView *view, qint64 row) override;
    void commentViewSelectDidChanged(MVCommentView *view, const QList<qint64> &rows) override;

    // Model callbacks.
    void pdfPageManagerInsertPagesPositon(GXPDFPageManager *manager, Pages pages, qint64 position) override;
    void pdfPageManagerRemovePagesPageIndexes(GXPDFPageManager *manager, Pages pages, QList<qint64> indexes) override;
    void pdfPageAnnotsNewAnnots(GXPDFPageAnnots *list, GXPDFPageAnnotList annots) override;
    void pdfPageAnnotsAddAnnots(GXPDFPageAnnots *list, GXPDFPageAnnotList annots) override;
    void pdfPageAnnotsInsertAnnotsPos(GXPDFPageAnnots *list, GXPDFPageAnnotList annots,
                                      std::shared_ptr<GXPDFPageAnnot> pos) override;
    void pdfPageAnnotsRemoveAnnots(GXPDFPageAnnots *list, GXPDFPageAnnotList annots) override;
    void pdfPageAnnotUpdateAttribute(GXPDFPageAnnot *annot, QString selector) override;

protected:
    QWidget *viewFromNib(const QString &nibName) override;

private:
    void awakeFromNib();
    Item makeItem(const std::shared_ptr<GXPDFPageAnnot> &annot);
    void joinAnnot(const std::shared_ptr<GXPDFPageAnnot> &annot);
    void leaveAnnot(GXPDFPageAnnot *annot);
    void joinPage(const std::shared_ptr<GXPDFPage> &page);
    void leavePage(const std::shared_ptr<GXPDFPage> &page);
    bool isFilterItemOn(int tag) const;
    void setFilterItemOn(int tag, bool on);
    bool documentHasAnnots() const;
    // The page a list belongs to is still waiting for its load.
    bool isPending(GXPDFPageAnnots *list) const;
    void leaveEverything();

    QPointer<MVCommentView> m_commentView;
    QWidget *m_loadBox = nullptr;
    QProgressBar *m_loadProgress = nullptr;
    QMenu *m_filterMenu = nullptr;
    QMenu *m_optionMenu = nullptr;
    QLabel *m_messageLabel = nullptr;
    MVCustomButton *m_filterButton = nullptr;
    MVCustomButton *m_optionButton = nullptr;

    QList<Item> m_comments;
    QList<Item> m_filterComments;
    std::unique_ptr<QList<std::shared_ptr<GXPDFPageAnnot>>> m_recordSelectedComments;
    QSet<const GXPDFPage *> m_pendingPages;
    // Every model object this panel joined, so that it can leave them all.
    std::weak_ptr<GXPDFPageManager> m_pageManager;
    std::map<const void *, std::weak_ptr<GXPDFObject>> m_joined;
};
