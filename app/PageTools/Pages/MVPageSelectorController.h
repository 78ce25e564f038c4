#pragma once
// Asks which pages a command works on: the current page, the even pages,
// the odd pages or page ranges, and answers the chosen pages. Made fresh
// for each use with windowController<MVPageSelectorController>().

#include "DocumentView/MVWindowController.h"

#include <QList>
#include <QPointer>

#include <memory>

class GXPDFPage;
class MVDocument;
class MVImageButton;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QRadioButton;

class MVPageSelectorController : public MVWindowController {
    Q_OBJECT
public:
    using PageList = QList<std::shared_ptr<GXPDFPage>>;

    MVPageSelectorController();
    ~MVPageSelectorController() override;

    // Runs modally; YES when it ended with OK. Two or more given pages are
    // pre-selected as ranges, otherwise the current page is.
    bool showWindowTitleDocument(const PageList &pages, const QString &title,
                                 const std::shared_ptr<MVDocument> &document);
    // The chosen pages, in page order, each once.
    PageList selectedPages() const;
    bool checkParams();

    void clickOKButton();
    void clickCancelButton();
    void clickCloseBtn();
    void clickPageRangeRadio();

    // Row 0 current page, 1 even, 2 odd, 3 ranges.
    QRadioButton *pageRangeTypeRadio(int row) const;
    QLineEdit *customPageRangeField() const { return m_rangeField; }
    MVImageButton *okButton() const { return m_okButton; }
    MVImageButton *cancelButton() const { return m_cancelButton; }

protected:
    QWidget *windowFromNib(const QString &nibName) override;
    void windowDidLoad() override;
    bool windowShouldClose(QWidget *sender) override;

private:
    // The page numbers of the range text ("1-3, 5"), ascending, each once;
    // empty when any part is not a range of existing pages.
    QList<long> customPageNumbers() const;
    void finish(int code);

    std::shared_ptr<MVDocument> m_sourceDocument;
    QLabel *m_toolBarTitle = nullptr;
    MVImageButton *m_closeBtn = nullptr;
    MVImageButton *m_minimizeBtn = nullptr;
    MVImageButton *m_resizeBtn = nullptr;
    MVImageButton *m_okButton = nullptr;
    MVImageButton *m_cancelButton = nullptr;
    QLineEdit *m_rangeField = nullptr;
    QButtonGroup *m_rows = nullptr;
};
