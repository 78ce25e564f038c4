#pragma once
// The search panel: searches every page for a text on a worker thread of
// its own (a serial queue) and lists each hit rectangle as a row with its
// page number and the page text inside it. Choosing a row highlights the
// hit on its page; the step buttons move the choice. Running searches stop
// when the document's pages or page text change.

#include "MVSearchResultItem.h"
#include "DocumentView/MVViewController.h"

#include "page/GXPDFPageManagerDelegate.h"
#include "text/GXPDFTextFinderDelegate.h"

#include <QList>

#include <atomic>
#include <memory>
#include <vector>

class GXPDFPage;
class GXPDFTextFinder;
class MVCustomSegment;
class MVSpinningIndicator;
class QAbstractTableModel;
class QCheckBox;
class QLineEdit;
class QTableView;
class QThreadPool;
class QToolButton;

class MVSearchViewController : public MVViewController,
                               public GXPDFTextFinderDelegate,
                               public GXPDFPageManagerDelegate {
    Q_OBJECT
public:
    explicit MVSearchViewController(QObject *parent = nullptr);
    ~MVSearchViewController() override;

    void reloadView() override;

    // Actions.
    void search_();
    void toggleIgnoreCase();
    void expandIgnoreCase();
    void changeDirection();

    void search();
    void updateFramesOfCustome();
    void updateSegmentStatus();
    bool isCancel() const { return m_isCancel || !m_hasDocument; }
    bool isSearching() const { return m_isSearching; }
    void setIsSearching(bool searching) { m_isSearching = searching; }
    void setIsCancel(bool cancel) { m_isCancel = cancel; }
    const QList<MVSearchResultItem> &results() const { return m_results; }
    void setResults(const QList<MVSearchResultItem> &results);
    // The table's selection changed: the chosen hit is highlighted.
    void tableViewSelectionDidChange();
    // Waits until the worker has nothing left to do (tests, teardown).
    void waitForIdle();

    // Outlets.
    QLineEdit *searchFeild() const { return m_searchFeild; }
    MVCustomSegment *segmentControl() const { return m_segmentControl; }
    QTableView *searchResultsTable() const { return m_searchResultsTable; }
    MVSpinningIndicator *progressIndicator() const { return m_progressIndicator; }
    QCheckBox *checkBox() const { return m_checkBox; }
    QToolButton *caseIngoreButton() const { return m_caseIngoreButton; }
    QWidget *caseInContrainerView() const { return m_caseInContrainerView; }
    QString headerTitle() const;

    // GXPDFTextFinderDelegate: called on the thread that drives the finder.
    void pdfTextFinderStartTextFind(GXPDFTextFinder *finder, QString string) override;
    void pdfTextFinderUpdateFind(GXPDFTextFinder *finder, QList<QRectF> rects) override;
    void pdfTextFinderHighlightRect(GXPDFTextFinder *finder, QRectF rect) override;
    void pdfTextFinderEndTextFind(GXPDFTextFinder *finder) override;

    // GXPDFPageManagerDelegate: page changes stop a running search.
    void pdfPageManagerInsertPagesPositon(GXPDFPageManager *, Pages, qint64) override { documentChanged(); }
    void pdfPageManagerRemovePages(GXPDFPageManager *, QList<qint64>) override { documentChanged(); }
    void pdfPageManagerRemovePagesPageIndexes(GXPDFPageManager *, Pages, QList<qint64>) override
    {
        documentChanged();
    }
    void pdfPageManagerRotatePagesRotate(GXPDFPageManager *, Pages, int) override { documentChanged(); }
    void pdfPageManagerCropPagesRect(GXPDFPageManager *, Pages, QRectF) override { documentChanged(); }

protected:
    QWidget *viewFromNib(const QString &nibName) override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Job {
        quint64 number = 0;
        QString text;
        bool matchCase = false;
        QList<std::shared_ptr<GXPDFPage>> pages;
        QList<std::shared_ptr<GXPDFTextFinder>> finders;
    };
    void findWithTextFieldIsIgnoreCase(Job job);
    void searchDone(quint64 number, bool cancelled, const QList<MVSearchResultItem> &results);
    void documentChanged();
    void layoutView();
    void withdrawDelegates();
    // On the main thread, for a notice of the finder's page.
    void onMain(GXPDFTextFinder *finder, std::function<void(qint64 pageIndex)> call);

    std::unique_ptr<QThreadPool> m_searchQueue;
    std::atomic<bool> m_isSearching{false};
    std::atomic<bool> m_isCancel{false};
    bool m_searchAgain = false; // asked for while a search ran
    bool m_hasDocument = false;
    quint64 m_searchNumber = 0;
    QList<MVSearchResultItem> m_results;
    QString m_header;
    std::vector<std::weak_ptr<GXPDFTextFinder>> m_registeredFinders;
    std::weak_ptr<GXPDFPageManager> m_registeredManager;

    QLineEdit *m_searchFeild = nullptr;
    MVCustomSegment *m_segmentControl = nullptr;
    QTableView *m_searchResultsTable = nullptr;
    QAbstractTableModel *m_model = nullptr;
    MVSpinningIndicator *m_progressIndicator = nullptr;
    QCheckBox *m_checkBox = nullptr;
    QToolButton *m_caseIngoreButton = nullptr;
    QWidget *m_caseInContrainerView = nullptr;
    QWidget *m_view = nullptr;
};
