#pragma once
// One PDF document: the platform document over one engine document. It opens
// a file through a private temporary copy, saves by writing the whole
// document to a stream, keeps the edited state in step with undo and redo and
// makes its managers on first request.

#include "document/Document.h"
#include "GXPDFDocSecurity.h"
#include "GXPDFDocumentDelegate.h"
#include "core/GXPDFObject.h"

#include <vellum/Document.h>

#include <QImage>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>

class GXPDFAcroForm;
class GXPDFBookmarkManager;
class GXPDFContentRender;
class GXPDFDocInformation;
class GXPDFDocResources;
class GXPDFFileManager;
class GXPDFPage;
class GXPDFPageManager;
class GXPDFProgress;
class GXPDFStream;

// Posted (object: the document) when the edited state may have changed.
extern const QString GXPDFDocumentEditedStateChangeNotification;

class GXPDFWatermarkManager;
class GXPDFBackgroundManager;
class GXPDFHeaderFooterManager;
class GXPDFBatesNumberManager;
class GXPDFDocument : public cocoa::Document, public GXPDFObject, public GXPDFDocSecurityDelegate {
public:
    // Open status.
    enum : long { OpenFailed = 0, Opened = 1, OpenDamaged = 2, OpenUnsupportedEncryption = 3, OpenNeedPassword = 4 };

    // Wraps the engine document (which may be null), adding a reference.
    explicit GXPDFDocument(nsVellum::IPDFDocument *pdfObject = nullptr);
    ~GXPDFDocument() override;

    // A document over a new engine document of the shared factory; null when
    // the engine gives none.
    static std::shared_ptr<GXPDFDocument> newDocument();
    // Deletes the private copies of every document not yet destroyed, for a
    // program that ends without destroying its documents.
    static void removeAllTempFiles();
    // Documents alive now: what closing every window leaves behind.
    static long liveCount();

    using cocoa::Document::undoManager;
    using GXPDFObject::pdfObject;
    nsVellum::IPDFDocument *pdfDocumentObject() const { return pdfObjectAs<nsVellum::IPDFDocument>(); }

    // Opens through a private copy of the source; answers the open status.
    long openPassword(const std::shared_ptr<GXPDFStream> &source, const QString &password);
    bool create();
    bool close();
    // Security and progress may be null. A failed save keeps the undo steps
    // and the edited state.
    bool saveAsSecurityProgress(const std::shared_ptr<GXPDFStream> &target,
                                const std::shared_ptr<GXPDFDocSecurity> &security,
                                const std::shared_ptr<GXPDFProgress> &progress);
    // The engine's in-place save writes the document, with its own security,
    // onto the given stream.
    bool saveProgress(const std::shared_ptr<GXPDFStream> &target, const std::shared_ptr<GXPDFProgress> &progress);
    // Writes the document to `path`. An existing file there (the document's
    // own file included) is replaced only once the whole document has been
    // written to a file beside it; a failed save leaves it untouched.
    bool saveToPathSecurityProgress(const QString &path, const std::shared_ptr<GXPDFDocSecurity> &security,
                                    const std::shared_ptr<GXPDFProgress> &progress);
    // A free path beside the document's file carrying the private copy's name.
    QString copyFilePath() const;
    std::shared_ptr<GXPDFStream> docStream() const;

    std::shared_ptr<GXPDFDocInformation> docInformation();
    std::shared_ptr<GXPDFDocSecurity> docSecurity();
    std::shared_ptr<GXPDFAcroForm> docAcroForm();
    std::shared_ptr<GXPDFPageManager> pageManager();
    // Regenerates the content of every page marked modified; every save runs it first.
    void updatePagesContent();
    std::shared_ptr<GXPDFBookmarkManager> bookmarkManager();
    std::shared_ptr<GXPDFDocResources> resourceManager();
    std::shared_ptr<GXPDFFileManager> attachmentManager();
    // The decoration managers; the plain getters reload the decorations
    // first, the NotInit ones do not.
    std::shared_ptr<GXPDFWatermarkManager> watermarkManager();
    std::shared_ptr<GXPDFBackgroundManager> backgroundManager();
    std::shared_ptr<GXPDFHeaderFooterManager> headerFooterManager();
    std::shared_ptr<GXPDFBatesNumberManager> batesNumberManager();
    std::shared_ptr<GXPDFWatermarkManager> watermarkManagerNotInit();
    std::shared_ptr<GXPDFBackgroundManager> backgroundManagerNotInit();
    std::shared_ptr<GXPDFHeaderFooterManager> headerFooterManagerNotInit();
    std::shared_ptr<GXPDFBatesNumberManager> batesNumberManagerNotInit();

    long pageCount() const;
    std::shared_ptr<GXPDFPage> pageAtIndex(long index);
    bool isScannedDocument() const;

    long openStatus() const { return m_openStatus; }
    QString password() const { return m_password; }
    QString tempFilePath() const { return m_tempFilePath; }
    double scale() const { return m_scale; }
    void setScale(double scale);
    double deviceDPI() const { return m_deviceDPI; }
    void setDeviceDPI(double dpi) { m_deviceDPI = dpi; }
    static constexpr double storageDPI() { return 72.0; }
    long textLayoutInitMode() const { return m_textLayoutInitMode; }
    void setTextLayoutInitMode(long mode) { m_textLayoutInitMode = mode; }
    long renderContentKind() const { return m_renderContentKind; }
    // The document's renderer, made with the document; null when the engine gives none.
    std::shared_ptr<GXPDFContentRender> render() const { return m_render; }
    void setRenderContentKind(long kind);
    bool forceDocumentEdited() const { return m_forceDocumentEdited; }
    void setForceDocumentEdited(bool edited);
    bool forceDocumentSaveAs() const { return m_forceDocumentSaveAs; }
    // On, the next saves are written whole, a signed revision too.
    void setForceDocumentSaveAs(bool saveAs);
    bool permissionsChanged() const { return m_permissionsChanged; }
    void setPermissionsChanged(bool changed) { m_permissionsChanged = changed; }
    bool isBusy() const { return m_isBusy; }
    void setIsBusy(bool busy) { m_isBusy = busy; }
    void setDelegate(GXPDFDocumentDelegate *delegate) { m_delegate = delegate; }
    GXPDFDocumentDelegate *delegate() const { return m_delegate; }

    std::shared_ptr<GXPDFDocSecurity> originalDocSecurity();
    void setOriginalDocSecurity(const std::shared_ptr<GXPDFDocSecurity> &security) { m_originalDocSecurity = security; }
    void backupDocSecurity();

    void pdfDocSecurityUpdateSecurity(GXPDFDocSecurity *security, std::nullptr_t) override;
    QString description() const;

    // File probes; `error` reports a missing file or one whose extension is not exactly "pdf".
    static bool isDamagePDFFileError(const QString &path, bool *error);
    static bool canDecryptPDFFilePasswordError(const QString &path, const QString &password, bool *error);
    static bool isEncryptPDFFileError(const QString &path, bool *error);
    // Thumbnails of PDF files: the first page fitted into `size`, rendered by
    // our engine; a null image when the file is not a PDF file or does not open.
    static QImage thumbnailPDFFilePasswordSize(const QString &path, const QString &password, const QSizeF &size);
    // The same through a copy without passwords, written and thumbnailed as a file.
    static QImage thumbnailPDFFile_SystemAPIPasswordSize(const QString &path, const QString &password,
                                                        const QSizeF &size);
    // The thumbnail of a file that opens without a password.
    static QImage thumbnailImageWithURLImgSize(const QString &path, const QSizeF &size);

private:
    bool writeSecurityProgress(const std::shared_ptr<GXPDFStream> &target, const std::shared_ptr<GXPDFDocSecurity> &security,
                               const std::shared_ptr<GXPDFProgress> &progress, const std::function<bool()> &finish);
    // A new document opened read-only from the file with the password; null
    // unless the engine opened it (status 1).
    static std::shared_ptr<GXPDFDocument> openForThumbnail(const QString &path, const QString &password);
    static QImage firstPagePreview(const std::shared_ptr<GXPDFDocument> &document, const QSizeF &size);
    void addUndoManagerNotificationObserver();
    void postEditedStateChange();
    void dropManagers();
    void removeTempFile();
    static bool isPDFFile(const QString &path);
    static QString freePathBeside(const QString &target);

    long m_openStatus = 0;
    QString m_password;
    QString m_tempFilePath;
    double m_scale = 1.0;
    double m_deviceDPI = 101.0;
    long m_textLayoutInitMode = 2;
    long m_renderContentKind = 5;
    GXPDFDocumentDelegate *m_delegate = nullptr;
    bool m_forceDocumentEdited = false;
    bool m_forceDocumentSaveAs = false;
    bool m_permissionsChanged = false;
    bool m_isBusy = false;
    std::shared_ptr<GXPDFDocSecurity> m_originalDocSecurity;
    std::shared_ptr<GXPDFDocInformation> m_docInformation;
    std::shared_ptr<GXPDFDocSecurity> m_docSecurity;
    std::shared_ptr<GXPDFAcroForm> m_docAcroForm;
    std::shared_ptr<GXPDFPageManager> m_pageManager;
    std::shared_ptr<GXPDFBookmarkManager> m_bookmarkManager;
    std::shared_ptr<GXPDFDocResources> m_resourceManager;
    std::shared_ptr<GXPDFFileManager> m_attachmentManager;
    std::shared_ptr<GXPDFWatermarkManager> m_watermarkManager;
    std::shared_ptr<GXPDFBackgroundManager> m_backgroundManager;
    std::shared_ptr<GXPDFHeaderFooterManager> m_headerFooterManager;
    std::shared_ptr<GXPDFBatesNumberManager> m_batesNumberManager;
    std::shared_ptr<GXPDFContentRender> m_render;
};
