/*
 * Declares a sheet that separates choosing from deleting: the OK handler ends the sheet with a
 * code, and the delegate method reacts to it. The document is set by the show method and read by
 * all later steps, which need it to stay alive until the deletion is done.
 */
#pragma once
// The sheet that deletes the current page, the even or odd pages or page
// ranges; the document always keeps one page.

#include "MVPageSheetWindowController.h"

#include <QList>

#include <memory>

class GXPDFPage;
class MVCustomPageRangeViewController;
class MVDocument;
class QButtonGroup;
class QLabel;

class MVDeletePagesWindowController : public MVPageSheetWindowController {
    Q_OBJECT
public:
    // The values serve as button ids in the radio group, and caleDeletePages switches on them.
    enum Row { RowCurrentPage = 0, RowEvenPages = 1, RowOddPages = 2, RowCustomPages = 3 };

    // Constructor and destructor are defined in the .cpp, where the range controller is a complete
    // type; its unique_ptr could not be destroyed with the forward declaration alone.
    MVDeletePagesWindowController();
    ~MVDeletePagesWindowController() override;

    // Call this before showing the sheet. The list stays until it is replaced, so it also applies
    // to the next showing.
    void selectPages(const QList<std::shared_ptr<GXPDFPage>> &pages) { m_selectPages = pages; }
    void showDeletePagesWindowDocument(QObject *sender, MVDocument *document);
    void clickPageRangeRadio(QObject *sender = nullptr);
    bool checkParams() override;
    void clickOKButton(QObject *sender = nullptr) override;
    void deletePagesDelegateReturnCodeContextInfo(QObject *sheet, int returnCode, void *contextInfo);
    QList<std::shared_ptr<GXPDFPage>> caleDeletePages();
    QList<std::shared_ptr<GXPDFPage>> deleteByCurrentPage();
    QList<std::shared_ptr<GXPDFPage>> deleteByEvenPages();
    QList<std::shared_ptr<GXPDFPage>> deleteByOddPages();
    QList<std::shared_ptr<GXPDFPage>> deleteByCustomPages();
    void performDeletePages();

    MVDocument *sourceDocument() const { return m_sourceDocument; }
    QButtonGroup *pageRangeTypeRadio() const { return m_pageRangeTypeRadio; }
    MVCustomPageRangeViewController *customPageRangeViewController() const
    {
        return m_customPageRangeViewController.get();
    }
    QLabel *labelCurrent() const { return m_labelCurrent; }

protected:
    void buildContent(QWidget *body, class QVBoxLayout *layout) override;
    void windowDidLoad() override;

private:
    // Not owned by the sheet; null until a document has been shown.
    MVDocument *m_sourceDocument = nullptr;
    QList<std::shared_ptr<GXPDFPage>> m_selectPages;
    QButtonGroup *m_pageRangeTypeRadio = nullptr;
    std::unique_ptr<MVCustomPageRangeViewController> m_customPageRangeViewController;
    QLabel *m_labelCurrent = nullptr;
    QLabel *m_labelEvenPages = nullptr;
    QLabel *m_labelOddPages = nullptr;
    QLabel *m_labelCustomPages = nullptr;
};
