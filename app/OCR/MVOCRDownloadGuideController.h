#pragma once
// The guide that installs the OCR engine's recognition data: through the
// update service, by downloading the whole program in the browser, or by
// hand from a downloaded archive or an unpacked "FREngine.framework" folder
// (a folder holding tessdata/*.traineddata, English among them). What comes
// from outside is checked before it is moved into the private frameworks
// folder: only folders and plain .traineddata files, no links, no execute
// bits, the archive's digest when the settings give one. Main thread only.

#include "DocumentView/MVWindowController.h"

#include "upswell/MVPipedUnarchiver.h"

#include <QPointer>

#include <functional>
#include <memory>

class MVImageButton;
class QDialog;
class QFrame;
class QLabel;
class QTextBrowser;

class MVOCRDownloadGuideController : public MVWindowController, public MVPipedUnarchiverDelegate {
    Q_OBJECT
public:
    MVOCRDownloadGuideController();
    ~MVOCRDownloadGuideController() override;

    // A new guide with its window loaded; the previous one goes.
    static MVOCRDownloadGuideController *controller();
    // The guide the last controller() made, if any.
    static MVOCRDownloadGuideController *current();
    static constexpr const char *OCRFrameworkName = "FREngine.framework";

    // Settings keys (Refreshbay): maps of brand ("Norvale", "Brightfold") to
    // address, and the archive's optional SHA-256 by brand.
    static const QString FullInstallerURLsKey;
    static const QString PluginArchiveURLsKey;
    static const QString PluginArchiveSHA256Key;

    // Delays of the unpacking start and of the closing after success (tests 0).
    static void setDelays(int unpackMs, int closeMs);
    // Replaces the open panel; answers a path, empty for cancelled.
    static void setFilePanel(std::function<QString(QWidget *parent)> panel);

    void showSheetWindow(QWidget *parent);
    void showModalWindow();
    void showWindow();
    int showStyle() const { return m_showStyle; }

    void clickOkBtn();
    void clickInstallBtn();
    void clickDownloadBtn();
    void clickManualBtn();
    void clickManualDownloadBtn();
    void clickManualSelectBtn();
    void clickManualInstallBtn();
    void installPackage();

    static bool isArchiverFileType(const QString &name);
    static QStringList archiverfileTypes();
    // "..." and the last 50 characters of a longer path.
    static QString shortenedPath(const QString &path);
    // The brand's archive file name.
    static QString archiveFileName();

    void unarchiverExtractedLength(MVPipedUnarchiver *unarchiver, quint64 length) override;
    void unarchiverDidFinish(MVPipedUnarchiver *unarchiver) override;
    void unarchiverDidFail(MVPipedUnarchiver *unarchiver) override;

    QString installPackageURL() const { return m_installPackageURL; }
    quint64 unarchiveSize() const { return m_unarchiveSize; }
    quint64 totleSize() const { return m_totleSize; }
    bool isUnpacking() const;
    // What the last failure was about, for the log and the tests.
    QString lastError() const { return m_lastError; }

    QDialog *dialog() const;
    QFrame *installBox() const { return m_installBox; }
    QFrame *downloadBox() const { return m_downloadBox; }
    QFrame *manualBox() const { return m_manualBox; }
    MVImageButton *installBtn() const { return m_installBtn; }
    MVImageButton *downloadBtn() const { return m_downloadBtn; }
    MVImageButton *manualBtn() const { return m_manualBtn; }
    MVImageButton *okBtn() const { return m_okBtn; }
    MVImageButton *manualDownloadBtn() const { return m_manualDownloadBtn; }
    MVImageButton *manualSelectBtn() const { return m_manualSelectBtn; }
    MVImageButton *manualInstallBtn() const { return m_manualInstallBtn; }
    QLabel *manualNoteTxt() const { return m_manualNoteTxt; }
    QLabel *secondStepTxt() const { return m_secondStepTxt; }
    QTextBrowser *noteTxt() const { return m_noteTxt; }
    // The title drawn on a button's face.
    static QString faceTitle(const MVImageButton *button);

protected:
    QWidget *windowFromNib(const QString &nibName) override;
    void windowDidLoad() override;

private:
    void initControllers();
    void setButtonImage(MVImageButton *button, const QString &title);
    void setButtonImage(MVImageButton *button, const QString &title, const QColor &normal, const QColor &slip);
    void drawButtonImage(MVImageButton *button, const QString &title, const QColor &back, const QColor &pressed);
    void setUnarchiverImage(MVImageButton *button, const QString &title, double percent);
    void unarchiverPackage(const QString &path);
    void setManualButtonsEnabled(bool enabled);
    void showManualParts(bool manual);
    void failInstall(const QString &face, const QString &why);
    void dropUnpacked();
    static QString brandSetting(const QString &key);

    int m_showStyle = 0;
    QString m_installPackageURL;
    quint64 m_unarchiveSize = 0;
    quint64 m_totleSize = 0;
    double m_stdPercent = 0.05;
    int m_manualState = 0;
    bool m_pendingUnpack = false;
    QString m_unpackedFolder; // made by our unpacking; removed when not installed
    QString m_lastError;
    std::unique_ptr<MVPipedUnarchiver> m_unarchiver;
    QPointer<QWidget> m_sheetParent;

    QFrame *m_installBox = nullptr;
    QFrame *m_downloadBox = nullptr;
    QFrame *m_manualBox = nullptr;
    MVImageButton *m_installBtn = nullptr;
    MVImageButton *m_downloadBtn = nullptr;
    MVImageButton *m_manualBtn = nullptr;
    MVImageButton *m_okBtn = nullptr;
    MVImageButton *m_manualDownloadBtn = nullptr;
    MVImageButton *m_manualSelectBtn = nullptr;
    MVImageButton *m_manualInstallBtn = nullptr;
    QLabel *m_installIntroduceTxt = nullptr;
    QLabel *m_installNoteTxt = nullptr;
    QLabel *m_downloadIntroduceTxt = nullptr;
    QLabel *m_downloadNoteTxt = nullptr;
    QLabel *m_manualIntroduceTxt = nullptr;
    QLabel *m_manualNoteTxt = nullptr;
    QLabel *m_firstStepTxt = nullptr;
    QLabel *m_secondStepTxt = nullptr;
    QLabel *m_thirdStepTxt = nullptr;
    QTextBrowser *m_noteTxt = nullptr;
    QLabel *m_dottedLineImageView = nullptr;
    QLabel *m_recommendImageView = nullptr;
    QLabel *m_gridlinesImageView = nullptr;
};
