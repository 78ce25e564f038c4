#pragma once
// The find bar laid over the top right corner of the page area. Return in its
// field counts the hits of the text on every page on a thread of its own
// while the main thread waits in an event loop that drops user input; then the
// bar grows to show the focused hit (its page and ordinal) and steps through
// the hits. The hit rectangles stay in each page's text finder, where the
// page views read them.

#include "controllers/ViewController.h"

#include <QList>
#include <QPointer>
#include <QSizeF>
#include <QString>

#include <atomic>
#include <memory>
#include <stop_token>
#include <thread>

class GXPDFPage;
class MVCustomButton;
class MVCustomSegment;
class MVFinderDelegate;
class MVFinderView;
class MVSpinningIndicator;
class QAction;
class QEventLoop;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QTimer;
class QWidget;

class MVFinder : public cocoa::ViewController {
    Q_OBJECT
public:
    explicit MVFinder(QObject *parent = nullptr);
    ~MVFinder() override;

    static std::unique_ptr<MVFinder> finder();
    // Show, hide, expand and collapse animations; 0 in tests.
    static void setAnimationDuration(int milliseconds);

    void setDelegate(MVFinderDelegate *delegate) { m_delegate = delegate; }
    MVFinderDelegate *delegate() const { return m_delegate; }

    void showIsAnimation(QWidget *parent, bool animation);
    void hide();
    bool isShowing() const { return m_isShowing; }
    bool isExpanding() const { return m_isExpanding && m_isShowing; }
    bool isSearching() const { return m_isSearching; }
    bool isCaseSensitive() const { return m_isCaseSensitive; }
    qint64 focusPageIndex() const { return m_focusPageIndex; }
    qint64 focusRectIndex() const { return m_focusRectIndex; }
    // The hit count of each page after a completed search.
    const QList<qint64> &statisticsArray() const { return m_statisticsArray; }

    void findNext();
    void findPrevious();
    bool canFindNext() const;
    bool canFindPrevious() const;
    void findAgain() { search(); }
    void refresh();
    QString lastSearchString() const { return m_lastSearchString; }
    void setLastSearchString(const QString &string) { m_lastSearchString = string; }
    void clear();

    // Actions of the bar's controls.
    void clickOptionButton();
    void clickCancelButton();
    void clickSearchSegment();
    void clickCloseButton();
    void clickCaseSensitiveMenuItem();

    // The search field's editing notices.
    void controlTextDidBeginEditing() {}
    void controlTextDidChange();
    void controlTextDidEndEditing();

    // The bar's parts, for its owner's drawing and for tests.
    // Asking for a part makes the bar's widgets.
    QLineEdit *searchTextField() { return view() ? m_searchTextField : nullptr; }
    QLabel *infoLabel() { return view() ? m_infoLabel : nullptr; }
    MVCustomButton *cancelButton() { return view() ? m_cancelButton : nullptr; }
    MVCustomButton *closeButton() { return view() ? m_closeButton : nullptr; }
    MVCustomButton *optionButton() { return view() ? m_optionButton : nullptr; }
    MVSpinningIndicator *progressIndicator() { return view() ? m_progressIndicator : nullptr; }
    // Pages counted so far of the running search, under the field.
    QProgressBar *pageProgress() { return view() ? m_pageProgress : nullptr; }
    MVCustomSegment *searchSegment() { return view() ? m_searchSegment : nullptr; }
    QMenu *optionMenu() { return view() ? m_optionMenu : nullptr; }
    QWidget *box() { return view() ? m_box : nullptr; }
    QSizeF expandSize() const { return m_expandSize; }
    QSizeF collapseSize() const { return m_collapseSize; }

    // Internal steps, open to tests: the counts of a search as if it had
    // just completed with them.
    void searchComplete(quint64 number, bool success, const QList<qint64> &counts);
    qint64 correctFocusIndex(qint64 index) const;
    void setInfoLabelValueRectIndex(qint64 pageIndex, qint64 rectIndex);
    void updateSearchSegmentStatus();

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
    };

    void initMenu();
    void initButtons();
    void initNotifications();
    void expand();
    void collapse();
    void resizeTo(const QSizeF &size, bool expanding);
    void search();
    void doSearchThread(std::stop_token stop, Job job);
    void simulateRunModal();
    void showPageProgress();
    void endPageProgress();
    void dropResults();
    void cancelThread();
    void layoutBox();
    qint64 ordinal(qint64 pageIndex, qint64 rectIndex) const;
    qint64 total() const;
    QRectF rectOfHit(qint64 pageIndex, qint64 rectIndex) const;

    bool m_isShowing = false;
    bool m_isAnimation = false;
    bool m_isCaseSensitive = false;
    bool m_isSearching = false;
    bool m_isExpanding = false;
    QSizeF m_expandSize{340, 94};
    QSizeF m_collapseSize{340, 64};
    qint64 m_focusPageIndex = -1;
    qint64 m_focusRectIndex = -1;
    QList<qint64> m_statisticsArray;
    QMenu *m_optionMenu = nullptr;
    QAction *m_caseSensitiveItem = nullptr;
    std::jthread m_thread;
    // Each search has a number; only the latest one's result is taken.
    quint64 m_searchNumber = 0;
    QString m_lastSearchString;
    MVFinderDelegate *m_delegate = nullptr;
    QPointer<QEventLoop> m_modalLoop;

    MVFinderView *m_view = nullptr;
    QWidget *m_box = nullptr;
    QLineEdit *m_searchTextField = nullptr;
    QLabel *m_infoLabel = nullptr;
    MVCustomButton *m_cancelButton = nullptr;
    MVCustomButton *m_closeButton = nullptr;
    MVCustomButton *m_optionButton = nullptr;
    MVSpinningIndicator *m_progressIndicator = nullptr;
    MVCustomSegment *m_searchSegment = nullptr;
    QProgressBar *m_pageProgress = nullptr;
    QTimer *m_pageProgressTimer = nullptr;
    std::atomic<qint64> m_pagesSearched{0}; // by the search's thread
    qint64 m_pagesToSearch = 0;
};
