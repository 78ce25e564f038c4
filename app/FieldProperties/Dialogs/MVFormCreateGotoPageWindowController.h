#pragma once
// The go-to-page dialog of a field action: a column of pages 390 points
// apart, stepped page by page with the wheel, with the number of the page
// in view; only that page holds a preview. Set Link takes the number when
// it names a page of the document.

#include "MVFormGotoPageViewDelegate.h"
#include "MVFormWindowController.h"

#include <QList>

#include <memory>

class GXPDFAction;
class MVFormGotoPageView;
class MVFormGotoPageViewItem;
class MVMessageBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

class MVFormCreateGotoPageWindowController : public MVFormWindowController, public MVFormGotoPageViewDelegate {
    Q_OBJECT
public:
    static constexpr int kPagePitch = 390;

    MVFormCreateGotoPageWindowController();
    ~MVFormCreateGotoPageWindowController() override;
    QString windowNibName() const override { return QStringLiteral("MVFormCreateGotoPageWindow"); }

    // -1 without a field; else 1 for Set Link, 0 for Cancel or close.
    int showCreateGotoPageWithActions(const std::shared_ptr<GXPDFPageField> &field,
                                      const std::shared_ptr<GXPDFAction> &action);
    qint64 gotoPageNumber() const;
    qint64 currGotoPageNumber();

    void clickSetLinkBtn();
    void clickCancelBtn();
    void clickScrollerBtn() {}
    void scrollWheelEnvet(QWheelEvent *event) override;
    void txtPageNumValueDidChange();

    QLabel *txtLabSetGotoPagePreview() const { return m_txtLabSetGotoPagePreview; }
    MVFormGotoPageView *gotoPageView() const { return m_gotoPageView; }
    QScrollArea *scrollView() const { return m_scrollView; }
    QLineEdit *txtPageNum() const { return m_txtPageNum; }
    QLabel *txtLabPageofNum() const { return m_txtLabPageofNum; }
    QPushButton *btnSetLink() const { return m_btnSetLink; }
    QPushButton *btnCancel() const { return m_btnCancel; }
    QList<MVFormGotoPageViewItem *> items() const { return m_items; }
    // The out-of-range message while it shows.
    MVMessageBox *rangeAlert() const { return m_alert.get(); }

protected:
    QWidget *windowFromNib(const QString &nibName) override;

private:
    long pageCount() const;
    void buildPageColumn(long pageCount);
    void scrollToY(int y);

    QLabel *m_txtLabSetGotoPagePreview = nullptr;
    MVFormGotoPageView *m_gotoPageView = nullptr;
    QScrollArea *m_scrollView = nullptr;
    QLineEdit *m_txtPageNum = nullptr;
    QLabel *m_txtLabPageofNum = nullptr;
    QPushButton *m_btnSetLink = nullptr;
    QPushButton *m_btnCancel = nullptr;
    QList<MVFormGotoPageViewItem *> m_items;
    std::unique_ptr<MVMessageBox> m_alert;
};
