#pragma once
// The application's document: one per open PDF file, over Folium's document.
// It reads nothing itself (its view controller opens the file when the tab is
// added) and owns the save road with its progress sheet.

#include "document/GXPDFDocument.h"

#include <QPointer>
#include <QUrl>

#include <memory>

class GXPDFPage;
class GXPDFProgress;
class MVDocumentViewController;
class MVPrintOperation;
class MVProgressWindowController;
class MVProgressWindowDelegate;
class QPrinter;
class QWidget;

class MVDocument : public GXPDFDocument {
public:
    enum SaveOperation { SaveOperation = 0, SaveAsOperation = 1, SaveToOperation = 2 };

    // Use document(): a document over a new engine document.
    explicit MVDocument(nsVellum::IPDFDocument *pdfObject);
    ~MVDocument() override;

    // A new document over a new engine document; null when the engine gives none.
    static std::shared_ptr<MVDocument> document();
    std::shared_ptr<MVDocument> sharedDocument();

    // The tab with its view controller, in the current document window (a
    // new one when none exists).
    void makeWindowControllers();
    MVDocumentViewController *documentViewController() const { return m_documentViewController.get(); }

    bool hasModify() const { return isDocumentEdited(); }
    QString pdfDocumentPath() const { return filePath(); }
    std::shared_ptr<GXPDFPage> currentPage();

    // The platform's Save: the save road over the document's own file.
    bool saveDocument();
    // The platform's Save As: a save panel, then the save road to the chosen
    // file. Answers whether the document now lives in the chosen file.
    bool saveDocumentAs();
    // Writes the document to the URL with the progress sheet. Answers whether
    // the document is now in that file; every failure has been shown to the
    // user and has left every file as it was.
    bool saveToURLOfTypeForSaveOperation(const QUrl &url, const QString &type, int operation);
    // Without any user interface or progress object.
    bool saveToURL(const QUrl &url);
    bool saveToPath(const QString &path);
    // The name the Save As panel proposes.
    QString proposedSaveName() const;

    void revertDocumentToSaved() {}

    // Printing. The printer (full page) keeps the last print's settings.
    QPrinter *printInfo();
    // The dialog with its tab and the print view, ready to run.
    std::unique_ptr<MVPrintOperation> printOperationWithSettings(QWidget *parent);
    // Runs the print operation; answers whether pages were printed.
    bool printDocument(QWidget *parent);

    // A password to try before the user is asked for one; empty for none.
    void setKnownPassword(const QString &password) { m_knownPassword = password; }
    QString knownPassword() const { return m_knownPassword; }

    MVProgressWindowController *progressController() const { return m_progressController.get(); }
    // A window that takes the user's input while the engine writes on its
    // worker (a progress sheet with Cancel); input to every other window is
    // dropped meanwhile. Without one, input waits for the end of the writing.
    static void setTakesInputWhileWriting(QWidget *window, bool takes);

private:
    void showProgressSheet();
    void endProgressSheet();
    void progressValue();
    void progressRange();

    std::unique_ptr<MVProgressWindowController> m_progressController;
    std::unique_ptr<MVProgressWindowDelegate> m_sheetDelegate; // Cancel on the save's sheet
    std::unique_ptr<MVDocumentViewController> m_documentViewController;
    std::shared_ptr<GXPDFProgress> m_pdfProgress;
    QPointer<QWidget> m_activeBeforeSheet; // the window with the keys when the save's sheet showed
    std::unique_ptr<QPrinter> m_printInfo;
    bool m_saving = false;
    QString m_knownPassword;
};
