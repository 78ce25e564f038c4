/*
 * Declares the replace sheet, whose state is two documents and a page range controller for each
 * side of the exchange. The source document is held by raw pointer and the selected one by shared
 * pointer, so only the second is kept alive here. The class is its own path chooser delegate, so a
 * path change comes back to it through an override.
 */
#pragma once
// The sheet that replaces page ranges of the document by page ranges of
// another PDF file: the new pages take the place of the first old page, in
// one undo step.

#include "MVPageSheetWindowController.h"
#include "Shell/PathChooser/MVPathChooserDelegate.h"

#include <QList>

#include <memory>

class GXPDFPage;
class MVCustomPageRangeViewController;
class MVDocument;
class MVPathChooser;
class QLineEdit;

namespace cocoa {
class FilePanel;
}

class MVReplacePagesWindowController : public MVPageSheetWindowController, public MVPathChooserDelegate {
    Q_OBJECT
public:
    MVReplacePagesWindowController();
    // Destruction needs the full types behind the unique_ptr members, which this header only
    // forward declares, so the body stays out of line.
    ~MVReplacePagesWindowController() override;
    QString windowNibName() const override { return QStringLiteral("MVReplacePagesWindow"); }

    // Only stores the list; the shared pointers keep those pages alive until another list replaces
    // it.
    void setSelectedPages(const QList<std::shared_ptr<GXPDFPage>> &pages) { m_selectedPages = pages; }
    void showReplacePagesWindowDocument(QObject *sender, MVDocument *document);
    void clickSelectPath(QObject *sender = nullptr);
    void pathDidChangedByPathChooser(MVPathChooser *chooser) override;
    void openSelectDocument(const QUrl &url);
    bool checkParams() override;
    void clickOKButton(QObject *sender = nullptr) override;
    void replacePagesDelegateReturnCodeContextInfo(QObject *sheet, int returnCode, void *contextInfo);
    void performReplaceDocument();

    MVDocument *sourceDocument() const { return m_sourceDocument; }
    std::shared_ptr<MVDocument> selectedDocument() const { return m_selectedDocument; }
    // Hands out a borrowed pointer; the window controller keeps ownership, so callers must not
    // delete it or hold it longer than the sheet.
    MVCustomPageRangeViewController *customOriginalPageRangeViewController() const
    {
        return m_customOriginalPageRangeViewController.get();
    }
    MVCustomPageRangeViewController *customReplacePageRangeViewController() const
    {
        return m_customReplacePageRangeViewController.get();
    }
    QLineEdit *edtFilePath() const { return m_edtFilePath; }
    MVPathChooser *pathChooser() const { return m_pathChooser.get(); }

protected:
    void buildContent(QWidget *body, class QVBoxLayout *layout) override;
    void windowDidLoad() override;

private:
    void chooseFile(const QString &path, bool fromChooser);

    // Not owned, so the document has to outlive its use by the sheet.
    MVDocument *m_sourceDocument = nullptr;
    std::shared_ptr<MVDocument> m_selectedDocument;
    QList<std::shared_ptr<GXPDFPage>> m_selectedPages;
    std::unique_ptr<MVCustomPageRangeViewController> m_customOriginalPageRangeViewController;
    std::unique_ptr<MVCustomPageRangeViewController> m_customReplacePageRangeViewController;
    std::unique_ptr<MVPathChooser> m_pathChooser;
    std::unique_ptr<cocoa::FilePanel> m_panel;
    QLineEdit *m_edtFilePath = nullptr;
};
