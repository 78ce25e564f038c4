#pragma once
// The one document controller: opens documents with or without a window,
// keeps the open documents (found again by canonical path), the document
// windows and the recent-documents list, and names the current window.

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <memory>

class MVDocument;
class MVDocumentWindowController;

class MVDocumentController : public QObject {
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

signals:
    // The list of document windows became empty.
    void lastWindowClosed();

private:
    MVDocumentController();
    std::shared_ptr<MVDocument> openDocument(const QUrl &url, bool display, const QString &knownPassword);

    QList<MVDocumentWindowController *> m_documentWindowControllers;
    QList<std::shared_ptr<MVDocument>> m_documents;
    MVDocument *m_currentDocument = nullptr;
    bool m_isApplicationDidFinishLaunching = false;
};

// Posted (object nil) when the focused document changes.
extern const QString MVCurrentDocumentChangeNotification;
// User-defaults key of the recent documents: a list of absolute paths.
extern const QString MVRecentDocumentPathsKey;
