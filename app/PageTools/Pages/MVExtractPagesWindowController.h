#pragma once
// The sheet that writes the current page, the even or odd pages or page
// ranges of the document into one new file in a folder, and opens it.

#include "MVPageSheetWindowController.h"

#include <QList>

#include <memory>

class GXPDFPage;
class MVCustomPageRangeViewController;
class MVDocument;
class MVPathChooser;
class QButtonGroup;
class QLabel;

namespace cocoa {
class FilePanel;
}

class MVExtractPagesWindowController : public MVPageSheetWindowController {
    Q_OBJECT
public:
    enum Row { RowCurrentPage = 0, RowEvenPages = 1, RowOddPages = 2, RowCustomPages = 3 };

    MVExtractPagesWindowController();
    ~MVExtractPagesWindowController() override;

    void selectPages(const QList<std::shared_ptr<GXPDFPage>> &pages) { m_selectPages = pages; }
    void showExtractPagesWindowDocument(QObject *sender, MVDocument *document);
    void clickSelectButton(QObject *sender = nullptr);
    void clickPageRangeRadio(QObject *sender = nullptr);
    bool checkParams() override;
    void extractPagesDelegateReturnCodeContextInfo(QObject *sheet, int returnCode, void *contextInfo);
    QList<std::shared_ptr<GXPDFPage>> caleExtractPages();
    QList<std::shared_ptr<GXPDFPage>> extractByCurrentPage();
    QList<std::shared_ptr<GXPDFPage>> extractByEvenPages();
    QList<std::shared_ptr<GXPDFPage>> extractByOddPages();
    QList<std::shared_ptr<GXPDFPage>> extractByCustomPages();
    // "<folder>/page from <stem>.pdf", else the first free "..._(n).pdf".
    QString outPutFileName();
    void performExtractPages();
    // Whether the document lets its pages be extracted.
    bool permitsExtracting() const;

    MVDocument *sourceDocument() const { return m_sourceDocument; }
    QButtonGroup *pageRangeTypeRadio() const { return m_pageRangeTypeRadio; }
    MVCustomPageRangeViewController *customPageRangeViewController() const
    {
        return m_customPageRangeViewController.get();
    }
    MVPathChooser *pathChooser() const { return m_pathChooser.get(); }
    QLabel *labelCurrent() const { return m_labelCurrent; }
    // The file the last extraction wrote; empty when it wrote none.
    QString writtenPath() const { return m_writtenPath; }

protected:
    void buildContent(QWidget *body, class QVBoxLayout *layout) override;
    void windowDidLoad() override;

private:
    MVDocument *m_sourceDocument = nullptr;
    QList<std::shared_ptr<GXPDFPage>> m_selectPages;
    QButtonGroup *m_pageRangeTypeRadio = nullptr;
    std::unique_ptr<MVCustomPageRangeViewController> m_customPageRangeViewController;
    std::unique_ptr<MVPathChooser> m_pathChooser;
    std::unique_ptr<cocoa::FilePanel> m_panel;
    QLabel *m_labelCurrent = nullptr;
    QLabel *m_labelEvenPages = nullptr;
    QLabel *m_labelOddPages = nullptr;
    QLabel *m_labelCustomPages = nullptr;
    QString m_writtenPath;
};
