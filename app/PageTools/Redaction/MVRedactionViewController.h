#pragma once
// The Search & Redact panel: finds every occurrence of a text on a worker
// thread, lists them as document, pages and occurrences, and turns the
// ticked occurrences into redaction marks. While a search runs the window
// takes no input but a click on the search button (then "Cancel"); painting
// and timers go on. The selected occurrence is painted on its page.

#include "DocumentView/MVViewController.h"
#include "MVRedactionItem.h"
#include "page/GXPDFPageManagerDelegate.h"

#include <QPointer>
#include <QRectF>

#include <atomic>
#include <memory>
#include <thread>

class GXPDFPage;
class GXPDFPageAnnot;
class MVImageButton;
class MVRedactionView;
class MVSpinningIndicator;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPainter;
class QStandardItem;
class QStandardItemModel;
class QTimer;

class MVRedactionViewController : public MVViewController,
                                  public MVRedactionItemDelegate,
                                  public GXPDFPageManagerDelegate {
    Q_OBJECT
public:
    explicit MVRedactionViewController(QObject *parent = nullptr);
    ~MVRedactionViewController() override;

    void reloadView() override;
    void reset();

    void clickSearchButton();
    void clickWholeWordsOnlyButton();
    void clickCaseSensitiveButton();
    void clickMarkButton();
    void clickCloseButton();
    void search();
    void doMarkCheckedResultsForRedaction();
    // Stops a running search and waits for its worker (before the pages go).
    void cancelSearchAndWait();

    bool canDoMarkRedaction() const;
    bool needToDraw() const { return canDoMarkRedaction(); }
    bool isSearching() const { return m_isSearching; }
    // Paints the selected occurrence when it lies on page `pageNum` (from 1).
    void drawRectPageAt(QPainter &painter, qint64 pageNum);
    // A new, not yet added mark over the occurrence; null without rectangles.
    std::shared_ptr<GXPDFPageAnnot> createRedactAnnot(MVRedactionItem *item);
    void setAllPageViewNeedDisplay(bool);

    std::shared_ptr<MVRedactionItem> rootItem() const { return std::atomic_load(&m_rootItem); }
    // The occurrence, page or document row selected; null for none.
    MVRedactionItem *selectedItem() const;
    void selectItem(MVRedactionItem *item);

    QLineEdit *searchTextField() const { return m_searchTextField; }
    QCheckBox *wholeWordsButton() const { return m_wholeWordsButton; }
    QCheckBox *caseSensitiveButton() const { return m_caseSensitiveButton; }
    MVImageButton *searchButton() const { return m_searchButton; }
    MVImageButton *markButton() const { return m_markButton; }
    MVSpinningIndicator *progressIndicator() const { return m_progressIndicator; }
    MVRedactionView *redactionView() const { return m_redactionView; }
    QLabel *skippedLabel() const { return m_skippedLabel; }
    QString searchButtonTitle() const { return m_searchButtonTitle; }

    // MVRedactionItemDelegate
    bool isSelected(MVRedactionItem *item) override;
    void redactionItemExpand(MVRedactionItem *item, bool expand) override;

    // GXPDFPageManagerDelegate: turned, cropped, inserted or removed pages
    // make the results stale; they are searched again.
    void pdfPageManagerInsertPagesPositon(GXPDFPageManager *, Pages, qint64) override { pagesDidChange(); }
    void pdfPageManagerRemovePages(GXPDFPageManager *, QList<qint64>) override { pagesDidChange(); }
    void pdfPageManagerRemovePagesPageIndexes(GXPDFPageManager *, Pages, QList<qint64>) override { pagesDidChange(); }
    void pdfPageManagerRotatePagesRotate(GXPDFPageManager *, Pages, int) override { pagesDidChange(); }
    void pdfPageManagerCropPagesRect(GXPDFPageManager *, Pages, QRectF) override { pagesDidChange(); }

protected:
    QWidget *viewFromNib(const QString &nibName) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Job;
    void runSearch(std::shared_ptr<Job> job);
    void searchComplete(quint64 number, bool result, std::shared_ptr<MVRedactionItem> tree, long skipped);
    void textDidChange();
    void setSearchButtonTitle(const QString &title);
    void setSearchingInput(bool blocked);
    void installTree();
    void addRows(QStandardItem *parent, MVRedactionItem *item);
    // Gives the rows on screen their row views (a long tree makes them as it scrolls).
    void placeVisibleCells();
    void selectionDidChange();
    void stopWorker();
    void pagesDidChange();
    void watchPages(const std::shared_ptr<GXPDFPageManager> &manager);
    void layoutViews();
    void fitMarkButton(int width);

    QPointer<QWidget> m_root;
    QLabel *m_titleTextField = nullptr;
    QLabel *m_subjectTextField = nullptr;
    MVImageButton *m_closeButton = nullptr;
    QLineEdit *m_searchTextField = nullptr;
    QCheckBox *m_wholeWordsButton = nullptr;
    QCheckBox *m_caseSensitiveButton = nullptr;
    MVImageButton *m_searchButton = nullptr;
    MVImageButton *m_markButton = nullptr;
    MVSpinningIndicator *m_progressIndicator = nullptr;
    MVRedactionView *m_redactionView = nullptr;
    QLabel *m_skippedLabel = nullptr;
    QStandardItemModel *m_model = nullptr;
    QString m_searchButtonTitle;
    double m_markButtonPointSize = 0;
    QTimer *m_researchTimer = nullptr;

    std::shared_ptr<MVRedactionItem> m_rootItem;
    std::thread m_thread;
    std::shared_ptr<std::atomic_bool> m_cancel;
    quint64 m_searchNumber = 0;
    bool m_isSearching = false;
    QPointer<QWidget> m_filteredWindow;
    std::weak_ptr<GXPDFPageManager> m_watchedPages;
    // Pages changed while the panel was hidden: searched again once shown.
    bool m_researchWhenShown = false;
};
