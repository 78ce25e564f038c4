#pragma once
// The link editor's sheet: where a link leads (a page of the document or a
// web address) and whether its rectangle is drawn. A window-modal dialog
// over the page view's window; its close button does not end it (OK and
// Cancel do), and a page number out of range is refused by an alert.

#include <QDialog>
#include <QPointer>

class MVAnnotLinkController;
class MVPageView;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class MVAnnotLinkPanel : public QDialog {
    Q_OBJECT
public:
    // Row 0 of the link types: a page; row 1: a web address.
    enum { PageRow = 0, WebRow = 1 };

    explicit MVAnnotLinkPanel(QWidget *parent = nullptr);

    void setDelegate(MVPageView *pageView);
    MVPageView *delegate() const;
    void setSheetEndDelegate(MVAnnotLinkController *controller) { m_sheetEndDelegate = controller; }
    // Negative counts become 0.
    void setMaxPageNumber(long count);
    void setPageNumber(long number);
    void setURL(const QString &url);
    void setInvisiableStatus(bool invisible);
    // Opens the sheet on the delegate's window with the web-address row
    // (YES) or the page row selected.
    void showWindow(bool web);
    void showWindow() { showWindow(true); }

    long getPageNumber() const;
    QString getURL() const;
    bool invisiableStatue() const;
    // -1 until OK fixes it from the selected row.
    long linkType() const { return m_linkType; }
    long maxPageNum() const { return m_maxPageNum; }

    void ok();
    void cancel();
    void closeWindow(int returnCode);
    bool windowShouldClose() const { return false; }
    void reject() override { cancel(); }

    // Outlets.
    QLineEdit *txtPageNum = nullptr;
    QLineEdit *txtURL = nullptr;
    QRadioButton *pageRadio = nullptr;
    QRadioButton *webRadio = nullptr;
    QButtonGroup *linkTypeRadios = nullptr;
    QCheckBox *checkVisibleBtn = nullptr;
    QLabel *txtLabPageNum = nullptr;
    QLabel *txtLabSetLink = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void refreshPageCountLabel();
    void selectRow(int row);

    long m_pageNum = 0;
    long m_maxPageNum = 0;
    long m_linkType = -1;
    QPointer<MVPageView> m_delegate;
    MVAnnotLinkController *m_sheetEndDelegate = nullptr;
};
