#pragma once
// The page-range editor of every page sheet: a from and a to field with an
// Add button enter ranges as tokens; the tokens give the page list. It shows
// no messages: the owning sheet checks the list when its OK is pressed.

#include "DocumentView/MVViewController.h"
#include "Controls/Skinned/MVRangeTokenViewDelegate.h"
#include "MVCustomPageCommand.h"

#include <QColor>
#include <QList>
#include <QVariantList>

class MVCustomPageRangeDelegate;
class MVRangeTokenView;
class MVTokenField;
class QLabel;
class QPushButton;

namespace cocoa {
class TextField;
}

class MVCustomPageRangeViewController : public MVViewController, public MVRangeTokenViewDelegate {
    Q_OBJECT
public:
    MVCustomPageRangeViewController();
    ~MVCustomPageRangeViewController() override;

    void clickAddPageRangeView(QObject *sender = nullptr);
    bool isCanCreateSiglePageRangeView() const;
    // MVRangeTokenViewDelegate: the user may have edited the tokens.
    void tokenModified() override;
    bool isValidPages();
    // Ascending, each page once.
    QList<qint64> customPageArray();
    QList<qint64> pages() { return customPageArray(); }
    // Sorts the numbers in place, then adds one token per run.
    void addPageRangesWithItemCountClean(QList<qint64> &pages, qint64 count, bool clean);
    static void fillTokensFromArrayWithItemCount(QList<MVCustomPageCommand> &tokens, const QList<qint64> &pages,
                                                 qint64 count);
    // Through the Add logic: each run is checked against the page count.
    void setCustomPageArray(const QList<qint64> &pages);
    void clean();
    void reset();
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    QVariantList currentObjectValue() const;
    void setCurrentObjectValue(const QVariantList &value);
    qint64 numberOfPages() const;
    // The owner's page count, shown after the slash.
    void setNumberOfPages(qint64 count);
    void relayoutDocumentView();

    QList<MVCustomPageCommand> pageCommandArray() const { return m_pageCommandArray; }
    MVCustomPageRangeDelegate *pageRangeDelegate() const { return m_pageRangeDelegate; }
    void setPageRangeDelegate(MVCustomPageRangeDelegate *delegate) { m_pageRangeDelegate = delegate; }
    QColor bgColor() const { return m_bgColor; }
    void setBgColor(const QColor &color) { m_bgColor = color; }

    // Token field answers.
    static QVariantList tokenFieldShouldAddObjectsAtIndex(const QVariantList &objects, int index);
    static QString tokenFieldDisplayStringForRepresentedObject(const QVariant &object);

    // Outlets.
    cocoa::TextField *fromNumTextField() const { return m_fromNumTextField; }
    cocoa::TextField *toNumTextField() const { return m_toNumTextField; }
    QPushButton *btnAdd() const { return m_btnAdd; }
    cocoa::TextField *totalPageNumber() const { return m_totalPageNumber; }
    QLabel *labelFrom() const { return m_labelFrom; }
    QLabel *labelTo() const { return m_labelTo; }
    QLabel *labelSlash() const { return m_labelSlash; }
    MVRangeTokenView *pageRangeScrollView() const { return m_pageRangeScrollView; }
    MVTokenField *documentView() const { return m_documentView; }

protected:
    QWidget *viewFromNib(const QString &nibName) override;
    void viewDidLoad() override;

private:
    void setTokens(const QList<MVCustomPageCommand> &commands);
    void tellDelegate();

    cocoa::TextField *m_fromNumTextField = nullptr;
    cocoa::TextField *m_toNumTextField = nullptr;
    QPushButton *m_btnAdd = nullptr;
    cocoa::TextField *m_totalPageNumber = nullptr;
    QLabel *m_labelFrom = nullptr;
    QLabel *m_labelTo = nullptr;
    QLabel *m_labelSlash = nullptr;
    MVRangeTokenView *m_pageRangeScrollView = nullptr;
    MVTokenField *m_documentView = nullptr;
    QList<MVCustomPageCommand> m_pageCommandArray;
    QList<qint64> m_customPageArray;
    MVCustomPageRangeDelegate *m_pageRangeDelegate = nullptr;
    QColor m_bgColor;
    bool m_enabled = true;
};
