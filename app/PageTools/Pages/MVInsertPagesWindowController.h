/*
 * Declares the controller of a page sheet that deals with two documents: one held by plain pointer
 * and one held by shared pointer, with a path chooser and a custom range editor beside them. The
 * base class builds the dialog and calls buildContent to fill its body. An OK click goes through
 * the base's clickOKButton, which asks checkParams before the run may end with 1. The accessors
 * hand out the controls themselves, so their callers see live state and not copies.
 */
#pragma once
// The sheet that copies all pages, or page ranges, of another PDF file into
// the document, before or after its first page, its last page or a page
// number; one undo step in the document's page manager.

#include "MVPageSheetWindowController.h"
#include "Shell/PathChooser/MVPathChooserDelegate.h"

#include <QList>

#include <memory>

class GXPDFPage;
class MVCustomPageRangeViewController;
class MVDocument;
class MVPathChooser;
class QButtonGroup;
class QComboBox;
class QLabel;
class QRadioButton;

namespace cocoa {
class FilePanel;
class TextField;
}

class MVInsertPagesWindowController : public MVPageSheetWindowController, public MVPathChooserDelegate {
    Q_OBJECT
public:
    // These ids are not the base's PageChoice values. Passed unmapped to pagesOfChoice,
    // RowAllPages (0) would yield the current page and RowCustomPages (1) the even pages.
    enum SourceRow { RowAllPages = 0, RowCustomPages = 1 };
    enum TargetTag { TargetFirstPage = 0, TargetLastPage = 1, TargetPageNumber = 2 };

    MVInsertPagesWindowController();
    // Defined out of line because the unique_ptr members point to types that are only
    // forward-declared here; destroying them needs the full types.
    ~MVInsertPagesWindowController() override;

    // Stores the number and touches no control, so it has to be set before the code that reads it
    // runs.
    void setInitialPageNumber(qint64 number) { m_initialPageNumber = number; }
    qint64 initialPageNumber() const { return m_initialPageNumber; }
    void showInsertPagesWindowDocumentInsertFile(QObject *sender, MVDocument *document, const QString &path);
    void showInsertPagesWindowDocument(QObject *sender, MVDocument *document);
    void clickSelectButton(QObject *sender = nullptr);
    void pathDidChangedByPathChooser(MVPathChooser *chooser) override;
    void openSelectedDocument(const QUrl &url);
    void clickPageRangeRadio(QObject *sender = nullptr);
    void selectPageRange(QObject *sender = nullptr);
    // Shares selectPageRange, so a change there affects the location controls as well as the range
    // controls.
    void selectPageLocation(QObject *sender = nullptr) { selectPageRange(sender); }
    // The base's clickOKButton calls this; answering false keeps the sheet running.
    bool checkParams() override;
    void insertPagesDelegateReturnCodeContextInfo(QObject *sheet, int returnCode, void *contextInfo);
    long insertPagesPosition();
    long insertToCustomPageNumber();
    QList<std::shared_ptr<GXPDFPage>> caleInsertPages();
    QList<std::shared_ptr<GXPDFPage>> insertByAllPages();
    QList<std::shared_ptr<GXPDFPage>> insertByCustomPages();
    void performInsertPages();

    MVDocument *sourceDocument() const { return m_sourceDocument; }
    std::shared_ptr<MVDocument> selectedDocument() const { return m_selectedDocument; }
    MVPathChooser *pathChooser() const { return m_pathChooser.get(); }
    MVCustomPageRangeViewController *customPageRangeViewController() const
    {
        return m_customPageRangeViewController.get();
    }
    QButtonGroup *pageRangeTypeRadio() const { return m_pageRangeTypeRadio; }
    QButtonGroup *pageTargetTypeRadio() const { return m_pageTargetTypeRadio; }
    cocoa::TextField *insertPageNumber() const { return m_insertPageNumber; }
    // Answers the same field as insertPageNumber, so text set through one accessor shows through
    // the other.
    cocoa::TextField *pageTargetNum() const { return m_insertPageNumber; }
    QLabel *totalPageNumber() const { return m_totalPageNumber; }
    QComboBox *insertPageLocationCombox() const { return m_insertPageLocationCombox; }
    cocoa::FilePanel *panel() const { return m_panel.get(); }

protected:
    // Runs while the base is still assembling the dialog: the title strip exists, but okButton()
    // and cancelButton() are still null.
    void buildContent(QWidget *body, class QVBoxLayout *layout) override;
    void windowDidLoad() override;

private:
    void run();
    void chooseSourceFile(const QString &path);

    // Not owned: the document must outlive its use here, unlike m_selectedDocument, which this
    // controller helps to keep alive.
    MVDocument *m_sourceDocument = nullptr;
    std::shared_ptr<MVDocument> m_selectedDocument;
    qint64 m_initialPageNumber = 0;
    std::unique_ptr<MVPathChooser> m_pathChooser;
    std::unique_ptr<MVCustomPageRangeViewController> m_customPageRangeViewController;
    std::unique_ptr<cocoa::FilePanel> m_panel;
    QButtonGroup *m_pageRangeTypeRadio = nullptr;
    QButtonGroup *m_pageTargetTypeRadio = nullptr;
    cocoa::TextField *m_insertPageNumber = nullptr;
    QLabel *m_totalPageNumber = nullptr;
    QComboBox *m_insertPageLocationCombox = nullptr;
    QLabel *m_labelAllPages = nullptr;
    QLabel *m_labelCustomPages = nullptr;
    QLabel *m_labelFirstPage = nullptr;
    QLabel *m_labelLastPage = nullptr;
    QLabel *m_labelCustomLocation = nullptr;
    QLabel *m_labelSlash = nullptr;
    QVariantList m_keptTokens;
};
