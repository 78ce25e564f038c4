/*
 * Exposes the state of the appearance form as public flags, with slots that change them and
 * accessors for the widgets behind them. The choose and switch slots bring flags and preview up to
 * date together, while writing a flag directly does neither for its widget or the picture.
 * refreshSurface() is the one place where the flags become surface content, for the preview and
 * for the stored result alike.
 */
#pragma once
// The appearance editor: a title and the choices of the picture part, the
// text lines, labels and text direction, with a live preview. OK stores a
// new named appearance.

#include "DocumentView/MVWindowController.h"

#include <QImage>

#include <memory>

class MVSheetTitleBar;
class MVSignatureSurface;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class MVSignAppearanceWindowController : public MVWindowController {
    Q_OBJECT
public:
    MVSignAppearanceWindowController();
    ~MVSignAppearanceWindowController() override;

    // Application-modal: 1 for OK (the appearance was stored), 0 for Cancel.
    int runModal();

    // Needs the window to be built, because it writes to the radio buttons and boxes as well as
    // the flags.
    void fillDefaultValues();
    void chooseImageSetting(int tag);
    void chooseTextAttributes(int tag);
    void switchTextSettings();
    void importImage();
    void ok();
    void cancel();
    // Const because it changes the passed surface and not the controller; it reads the flags, the
    // imported image and the backup.
    void refreshSurface(MVSignatureSurface &surface) const;
    std::shared_ptr<MVSignatureSurface> createSurface();
    void updatePreviewImage();

    QString title() const;
    void setTitle(const QString &title);
    // The last picture drawn by updatePreviewImage(), null before the first drawing.
    QImage previewImage() const { return m_previewImage; }
    QImage importedImage() const { return m_importedImage; }
    void setImportedImage(const QImage &image);
    std::shared_ptr<MVSignatureSurface> backupSurface() const { return m_backupSurface; }
    // Null until the first OK. Cancel does not clear it, so check the result of runModal() before
    // using it.
    std::shared_ptr<MVSignatureSurface> createdSurface() const { return m_created; }

    // The picture flags exclude each other and are set together by chooseImageSetting().
    // refreshSurface() never reads this one: no graphic is simply the case where the other two are
    // false.
    bool isShowNoImage = false;
    bool isShowImportedImage = false;
    bool isShowCommonName = true;
    // These eight flags are independent of each other and mirror the check boxes. Their initial
    // values equal those in fillDefaultValues(), so change both places together.
    bool isNameVisiable = true;
    bool isPositionVisiable = false;
    bool isDisNameVisiable = false;
    bool isFlagVisiable = true;
    bool isDateVisiable = true;
    bool isReasonVisiable = false;
    bool isAdobeVersionVisiable = false;
    bool isLabelVisiable = true;
    // One of three exclusive direction flags; use chooseTextAttributes() to keep them consistent.
    bool isTextAttrAuto = true;
    bool isTextAttrLeftToRight = false;
    bool isTextAttrRightToLeft = false;

    QLineEdit *titleField() const { return m_title; }
    QRadioButton *imageRadio(int tag) const;
    QRadioButton *textAttributesRadio(int tag) const;
    QCheckBox *nameBox() const { return m_name; }
    QCheckBox *locationBox() const { return m_location; }
    QCheckBox *distinguishedNameBox() const { return m_dn; }
    QCheckBox *logoBox() const { return m_logo; }
    QCheckBox *dateBox() const { return m_date; }
    QCheckBox *reasonBox() const { return m_reason; }
    QCheckBox *versionBox() const { return m_version; }
    QCheckBox *labelsBox() const { return m_labels; }
    QPushButton *importButton() const { return m_importBtn; }
    QPushButton *okButton() const { return m_okBtn; }
    QLabel *previewView() const { return m_preview; }

    bool windowShouldClose(QWidget *sender) override;

protected:
    QWidget *windowFromNib(const QString &nibName) override;
    void windowDidLoad() override;

private:
    void readBoxes();
    void end(int code);

    MVSheetTitleBar *m_titleBar = nullptr;
    QLineEdit *m_title = nullptr;
    QButtonGroup *m_imageGroup = nullptr;
    QButtonGroup *m_textGroup = nullptr;
    QCheckBox *m_name = nullptr;
    QCheckBox *m_location = nullptr;
    QCheckBox *m_dn = nullptr;
    QCheckBox *m_logo = nullptr;
    QCheckBox *m_date = nullptr;
    QCheckBox *m_reason = nullptr;
    QCheckBox *m_version = nullptr;
    QCheckBox *m_labels = nullptr;
    QPushButton *m_importBtn = nullptr;
    QPushButton *m_okBtn = nullptr;
    QPushButton *m_cancelBtn = nullptr;
    QLabel *m_preview = nullptr;
    QImage m_previewImage;
    QImage m_importedImage;
    // Source of the texts and logo that refreshSurface() copies. While it is null, no preview is
    // drawn.
    std::shared_ptr<MVSignatureSurface> m_backupSurface;
    std::shared_ptr<MVSignatureSurface> m_created;
    int m_result = 0;
};
