#pragma once
// What the page sheets share: a frameless dialog with their own title strip,
// a body the sheet fills and Cancel and OK buttons. A sheet runs window-modal
// on the document's window and its run answers 1 when OK ended it (after the
// sheet's checks passed) and 0 for Cancel, Escape and the close button.

#include "DocumentView/MVWindowController.h"

#include <QPointer>
#include <QVariant>

#include <memory>

class GXPDFPage;
class MVCustomPageRangeViewController;
class MVDocument;

class MVSheetTitleBar;
class QBoxLayout;
class QButtonGroup;
class QColor;
class QDialog;
class QLabel;
class QPushButton;
class QVBoxLayout;

class MVPageSheetWindowController : public MVWindowController {
    Q_OBJECT
public:
    MVPageSheetWindowController();
    ~MVPageSheetWindowController() override;

    QDialog *sheet() const;
    MVSheetTitleBar *titleBar() const { return m_titleBar; }
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

    virtual bool checkParams() { return true; }
    // Ends the run with 1 once checkParams passes.
    virtual void clickOKButton(QObject *sender = nullptr);
    virtual void clickCancelButton(QObject * = nullptr) { endWithCode(0); }
    virtual void clickCloseBtn(QObject * = nullptr) { endWithCode(0); }
    bool windowShouldClose(QWidget *sender) override;
    bool isRunning() const { return m_running; }

    // The message boxes of the sheets: the title, the text, "OK".
    static void showMessage(const QString &title, const QString &message);
    static void showRangeMessage();
    // The log's parameter for a list of pages.
    static QVariant pagesLogValue(const QList<std::shared_ptr<GXPDFPage>> &pages);
    // Whether the file is that of an open document (or of `also`).
    static bool isOpenDocumentFile(const QString &path, const MVDocument *also);
    // Opens the file unshown, asking for its password when it needs one;
    // null (and the document closed) unless it opened.
    static std::shared_ptr<MVDocument> openSourceFile(const QString &path);
    static void closeSource(std::shared_ptr<MVDocument> &document);
    // The folder the output goes to by default: Documents, unless the store edition.
    static QString defaultOutputFolder();
    // The pages a page-choice row stands for: the current page (0), the even (1)
    // or odd (2) pages, the numbers of the custom ranges (3) or all pages (4).
    enum PageChoice {
        ChoiceCurrentPage = 0,
        ChoiceEvenPages = 1,
        ChoiceOddPages = 2,
        ChoiceCustomPages = 3,
        ChoiceAllPages = 4
    };
    static QList<std::shared_ptr<GXPDFPage>> pagesOfChoice(MVDocument *document, int choice,
                                                           MVCustomPageRangeViewController *ranges);

protected:
    QWidget *windowFromNib(const QString &nibName) override;
    // Fills the body; called once as the window is built.
    virtual void buildContent(QWidget *body, QVBoxLayout *layout) = 0;
    void setSheetTitle(const QString &title);
    // A radio button of the group with its label beside it in the row; a
    // press on the label picks the button. Answers the label.
    static QLabel *addRadioRow(QButtonGroup *group, int id, const QString &text, QBoxLayout *row, QWidget *parent);
    static void setLabelColour(QLabel *label, const QColor &colour);
    // The page rows of a sheet, each a radio row with its text, and under
    // them the custom range editor, which the answered controller is.
    struct PageRow {
        int id;
        const char *text;
        QLabel **label;
    };
    static std::unique_ptr<MVCustomPageRangeViewController> addPageRows(QButtonGroup *group,
                                                                       std::initializer_list<PageRow> rows,
                                                                       QVBoxLayout *layout, QWidget *body);
    // "Current page(%ld)" and "All pages(%ld)" with their number.
    static QString numberedTitle(const char *text, long number);
    // Opening over the thumbnails' selection: fewer than two pages pick the
    // current-page row and clear the editor, more pick the custom row with
    // exactly those pages.
    static void presetPageRows(QButtonGroup *group, int currentRow, int customRow,
                               MVCustomPageRangeViewController *editor,
                               const QList<std::shared_ptr<GXPDFPage>> &selected);
    // Runs the sheet on the window of `host` (application-modal without one)
    // and answers its code.
    int runSheet(QWidget *host);
    void endWithCode(int code);

private:
    MVSheetTitleBar *m_titleBar = nullptr;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    bool m_running = false;
    bool m_asSheet = false;
    int m_code = 0;
    QPointer<class QEventLoop> m_loop;
};
