#pragma once
// The signing dialog: a certificate, an appearance with its preview, and
// Sign. Signing gives the field a signature dictionary and the appearance
// (one undo group), saves a copy, and on a worker under the progress sheet
// reads that copy, signs it and writes the result beside the chosen file,
// which it then replaces by a rename. Cancel or failure rolls the field
// back and leaves neither the chosen file nor a temporary copy.

#include "DocumentView/MVWindowController.h"
#include "Shell/MVProgressWindowDelegate.h"

#include <QImage>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class GXPDFDocument;
class GXPDFPageField;
class GXPDFSignature;
class MVProgressWindowController;
class MVSheetTitleBar;
class MVSignatureSurface;
class QComboBox;
class QLabel;
class QPushButton;

class MVSignDocumentWindowController : public MVWindowController, public MVProgressWindowDelegate {
    Q_OBJECT
public:
    MVSignDocumentWindowController();
    ~MVSignDocumentWindowController() override;

    static MVSignDocumentWindowController *share();

    // Runs the dialog modally for the field; answers whether a signed copy
    // was written (and opened in place of the document).
    bool showSignDocumentWindow(GXPDFDocument *document, const std::shared_ptr<GXPDFPageField> &pageField);

    void reloadCertList();
    void reloadAppearanceList();
    void chooseCertificate();
    void chooseAppearance();
    void clickNewCertButton();
    void clickImportCertButton();
    void clickSignDocumentButton();
    void clickCancelButton();
    void setSignatureData(GXPDFSignature *signature) const;
    bool saveAsDocument();

    // "<name>_Signed.pdf" of the document's file name.
    QString proposedSignedName() const;
    // The appearance the field gets: the chosen stored one, else the standard.
    std::shared_ptr<MVSignatureSurface> chosenSurface() const;

    QComboBox *certListButton() const { return m_certListButton; }
    QComboBox *appearanceListButton() const { return m_appearanceListButton; }
    QLabel *appearanceView() const { return m_appearanceView; }
    QPushButton *signButton() const { return m_signBtn; }
    QPushButton *newCertButton() const { return m_newCertBtn; }
    QPushButton *importCertButton() const { return m_importCertBtn; }
    QImage previewImage() const { return m_previewImage; }

    // Blocks until no signing worker of the process is running (tests, quit).
    static void waitForWorkers();

    bool windowShouldClose(QWidget *sender) override;
    void progressWindowClose(qint64 code) override;

protected:
    QWidget *windowFromNib(const QString &nibName) override;
    void windowDidLoad() override;

private:
    struct FieldState;
    void updatePreview();
    void end(int code);
    // Gives the field its signature dictionary and appearance as one undo
    // group; answers the dictionary, or null (nothing changed).
    std::shared_ptr<GXPDFSignature> prepareField();
    void rollBackField();
    void rollBackQuietly();
    void failSigning(const QString &reason = QString());

    MVSheetTitleBar *m_titleBar = nullptr;
    QComboBox *m_certListButton = nullptr;
    QComboBox *m_appearanceListButton = nullptr;
    QLabel *m_appearanceView = nullptr;
    QPushButton *m_newCertBtn = nullptr;
    QPushButton *m_importCertBtn = nullptr;
    QPushButton *m_signBtn = nullptr;
    QPushButton *m_cancelBtn = nullptr;
    QImage m_previewImage;
    int m_lastCertIndex = 0;

    GXPDFDocument *m_document = nullptr;
    std::shared_ptr<GXPDFPageField> m_pageField;
    std::unique_ptr<FieldState> m_fieldState;
    std::unique_ptr<MVProgressWindowController> m_progress;
    std::function<void(qint64)> m_progressClosed;
    bool m_signed = false;
};
