#pragma once
// The one document controller: opens documents with or without a window,
// keeps the open documents (found again by canonical path), the document
// windows and the recent-documents list, and names the current window.

#include "MVPasteboardReaderDelegate.h"
#include "MVWebPageDownloaderDelegate.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <memory>

class MVDocument;
class MVDocumentWindowController;
namespace cocoa {
class FilePanel;
}

// Told the temporary file made for the insert-from-clipboard command.
class MVDocumentControllerDelegate {
public:
    virtual ~MVDocumentControllerDelegate() = default;
    virtual void documentControllerCreatedDocumentAtPath(const QString &) {}
};

class MVDocumentController : public QObject,
                             public MVPasteboardReaderDelegate,
                             public MVWebPageDownloaderDelegate {
    Q_OBJECT
public:
    // The shared controller, made by the application delegate before launch
    // finishes (or by the first caller).
    static MVDocumentController *share();
    // Drops the shared controller with its windows and documents (tests, quit).
    static void destroyShared();
    ~MVDocumentController() override;

    // Opening. A file already open answers its document (whose tab is neither
    // selected nor brought forward); null for a missing file or a failure.
    std::shared_ptr<MVDocument> openDocumentWithContentsOfURLDisplay(const QUrl &url, bool display);
    std::shared_ptr<MVDocument> openAndShowPDFFile(const QUrl &url);
    // The same for a file whose password is known (a document opened again):
    // it is tried before the user is asked.
    std::shared_ptr<MVDocument> openAndShowPDFFilePassword(const QUrl &url, const QString &password);
    std::shared_ptr<MVDocument> openButNotShowDocument(const QUrl &url);
    // Without any window; the caller reads openStatus().
    std::shared_ptr<MVDocument> openPDFFilePasswordWillDecrypt(const QUrl &url, const QString &password,
                                                               bool willDecrypt);
    std::shared_ptr<MVDocument> openPDFFilePassword(const QUrl &url, const QString &password)
    {
        return openPDFFilePasswordWillDecrypt(url, password, false);
    }
    std::shared_ptr<MVDocument> openAndDecryptPDFFile(const QUrl &url)
    {
        return openPDFFilePasswordWillDecrypt(url, QStringLiteral(""), true);
    }
    // The message for a file to open that is not there (or is no file).
    static void showFileNotFound(const QString &path);
    // The open document of that file (compared by canonical path), or null.
    std::shared_ptr<MVDocument> documentForURL(const QUrl &url) const;

    // Document list.
    QList<std::shared_ptr<MVDocument>> documents() const { return m_documents; }
    void addDocument(const std::shared_ptr<MVDocument> &document);
    void removeDocument(const std::shared_ptr<MVDocument> &document);
    void removeDocument(MVDocument *document);
    void noteNewRecentDocument(MVDocument *document);
    // Drops a file from the recent list (it is gone).
    void removeRecentDocumentURL(const QUrl &url);
    // Most recent first, kept in user defaults.
    QList<QUrl> recentDocumentURLs() const;
    void clearRecentDocuments();
    bool hasEditedDocuments() const { return false; }

    // Windows.
    QList<MVDocumentWindowController *> allDocumentWindowControllers() const { return m_documentWindowControllers; }
    bool addDocumentWindowController(MVDocumentWindowController *controller);
    // The list gives up the controller; it is deleted on the next turn.
    bool removeDocumentWindowController(MVDocumentWindowController *controller);
    MVDocumentWindowController *currentDocumentWindowController() const;
    MVDocument *currentDocument() const { return m_currentDocument; }
    // A document window became the active window.
    void windowDidBecomeMain(MVDocumentWindowController *controller);
    void relayoutRecentViews();

    bool isApplicationDidFinishLaunching() const { return m_isApplicationDidFinishLaunching; }
    void applicationDidFinishLaunching() { m_isApplicationDidFinishLaunching = true; }

    static constexpr int maximumRecentDocumentCount = 10;

    // New documents: a blank page, the clipboard, the screen, a web page.
    void createEmptyDocument();
    // Chooses files of the kinds PDF creation takes and opens each; the
    // document view turns the ones that are not PDF into PDF.
    void createFileWithDocumentController();
    // Writes a one-page A4 PDF to the file and opens it a second later;
    // false (after telling the user) when it could not be written.
    bool createBlankDocument(const QUrl &url);
    // A name in the folder that no file has yet: the name, else "name(n)".
    static QString panelUserEnteredFilenameConfirmed(const QString &folder, const QString &name);
    // Insert: the temporary file goes to dcDelegate instead of a tab.
    void createDocumentFromClipboradInsert(bool insert);
    // 0 whole screen, 1 a window, 2 a dragged area.
    void createDocumentFromScreenArea(int kind);
    void createDocumentFromWebPage();
    void createFileWithDocumentControllerFromURLAndOpen(const QUrl &url, bool open);
    MVDocumentControllerDelegate *dcDelegate() const { return m_dcDelegate; }
    void setDcDelegate(MVDocumentControllerDelegate *delegate) { m_dcDelegate = delegate; }
    // The temporary file of a clipboard read, made the same way as the menu command's.
    static QString clipboardTempPath(const QString &extension);

    // MVPasteboardReaderDelegate
    void pasteboardReaderReadNothing() override;
    void pasteboardReaderReadSingleImageIsShow(const QImage &image, bool show) override;
    void pasteboardReaderReadSingleStringIsShow(const QString &string, bool show) override;
    void pasteboardReaderReadSingleURLIsShow(const QUrl &url, bool show) override;
    void pasteboardReaderReadArrayOfObjectsIsShow(const QVariantList &objects, bool show) override;
    // MVWebPageDownloaderDelegate
    void webPageDownloaderDoneWithPath(const QString &path) override;

signals:
    // The list of document windows became empty.
    void lastWindowClosed();

private:
    MVDocumentController();
    std::shared_ptr<MVDocument> openDocument(const QUrl &url, bool display, const QString &knownPassword);
    // Gives the memory of the closed documents back, unless one opens meanwhile.
    void scheduleMemoryRelease();
    static constexpr int kMemoryReleaseDelayMs = 200;
    quint64 m_releaseTurn = 0;

    QList<MVDocumentWindowController *> m_documentWindowControllers;
    QList<std::shared_ptr<MVDocument>> m_documents;
    MVDocument *m_currentDocument = nullptr;
    bool m_isApplicationDidFinishLaunching = false;
    MVDocumentControllerDelegate *m_dcDelegate = nullptr;
    std::unique_ptr<cocoa::FilePanel> m_blankPanel;
    // The clipboard's temporary file: opened as a tab or handed to dcDelegate.
    void handOff(const QString &path, bool show);
};

// Posted (object nil) when the focused document changes.
extern const QString MVCurrentDocumentChangeNotification;
// User-defaults key of the recent documents: a list of absolute paths.
extern const QString MVRecentDocumentPathsKey;
