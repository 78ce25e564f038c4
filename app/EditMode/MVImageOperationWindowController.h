#pragma once
// The image operations sheet of edit mode: a preview of the page image and
// buttons to replace, extract, crop, rotate or mirror it. It only collects
// the choice and ends with a code the opener acts on:
//   0 replace by updatedImage, 1 extract this image, 2 extract all images,
//   3 crop, 4 apply the rotation or mirror, 5 cancel.

#include "DocumentView/MVWindowController.h"

#include <QImage>
#include <QTransform>

#include <functional>
#include <optional>

class GXPDFDocument;
class MVButtonSteppedUp;
class MVFreePopUpButton;
class MVGrayImageButton;
class MVRotatePicker;
class QDialog;
class QLabel;
class QMenu;

namespace cocoa {
class FilePanel;
}

class MVImageOperationWindowController : public MVWindowController {
    Q_OBJECT
public:
    enum EndCode { EndReplace = 0, EndExtractCurrent = 1, EndExtractAll = 2, EndCrop = 3, EndRotate = 4, EndCancel = 5 };
    enum RotateType { RotateNone = 0, RotateFlipVertical = 1, RotateFlipHorizontal = 2, RotateTurn = 3 };

    MVImageOperationWindowController();
    ~MVImageOperationWindowController() override;

    QImage image() const { return m_image; }
    void setImage(const QImage &image) { m_image = image; }
    QImage updatedImage() const { return m_updatedImage; }
    void setUpdatedImage(const QImage &image) { m_updatedImage = image; }
    std::optional<QTransform> matrix() const { return m_matrix; }
    void setMatrix(const std::optional<QTransform> &matrix) { m_matrix = matrix; }
    GXPDFDocument *sourceDocument() const { return m_sourceDocument; }
    void setSourceDocument(GXPDFDocument *document) { m_sourceDocument = document; }
    int rotateType() const { return m_rotateType; }
    int rotateValue() const { return m_rotateValue; }
    int oldRotateValue() const { return m_oldRotateValue; }
    int alignmentType() const { return m_alignmentType; }
    // The image object's own rotation; the picker shows 360 minus it.
    void setRotateValue(int rotation);

    // Resets and begins the sheet on `window`; `didEnd` receives the code.
    void showModalWindow(QWidget *window, std::function<void(int)> didEnd);

    void clickReplaceImageButton();
    // Reads the chosen file: a readable image becomes the proposal, else the
    // message box; answers whether it read.
    bool replaceWithFile(const QString &path);
    void clickExtractImageButton();
    void clickExtractMenuItem(int tag);
    void clickCropImageButton();
    void clickRotateImageButton();
    void clickFlipPopButton(int item);
    void clickRotatePopButton(int item);
    void clickRotatePicker();
    void clickOKButton();
    void clickCancelButton();
    void alignmentWithType(int type);
    void setImageView(const QImage &image);
    void endSheetWithCode(int code);
    bool windowShouldClose(QWidget *) override { return false; }

    QDialog *sheet() const;
    QLabel *imageView() const { return m_imageView; }
    QImage previewImage() const { return m_preview; }
    MVGrayImageButton *buttonOK() const { return m_buttonOK; }
    MVGrayImageButton *buttonCancel() const { return m_buttonCancel; }
    MVButtonSteppedUp *buttonReplaceImage() const { return m_buttonReplaceImage; }
    MVButtonSteppedUp *buttonExtractImage() const { return m_buttonExtractImage; }
    MVButtonSteppedUp *buttonCropImage() const { return m_buttonCropImage; }
    MVButtonSteppedUp *buttonRotateImage() const { return m_buttonRotateImage; }
    MVFreePopUpButton *popButtonFlip() const { return m_popButtonFlip; }
    MVFreePopUpButton *popButtonRotate() const { return m_popButtonRotate; }
    MVRotatePicker *rotatePicker() const { return m_rotatePicker; }
    QLabel *imageViewFlip() const { return m_imageViewFlip; }
    QLabel *imageViewRotate() const { return m_imageViewRotate; }
    QLabel *imageViewPicker() const { return m_imageViewPicker; }
    QMenu *extractMenu() const { return m_extractMenu; }
    cocoa::FilePanel *openPanel() const { return m_openPanel.get(); }

protected:
    QWidget *windowFromNib(const QString &nibName) override;
    void windowDidLoad() override;

private:
    void showMarker(QLabel *marker);
    void updatePreviewOf(const QImage &image);

    QImage m_image;
    QImage m_updatedImage;
    QImage m_preview;
    std::optional<QTransform> m_matrix;
    GXPDFDocument *m_sourceDocument = nullptr;
    int m_alignmentType = 0;
    int m_rotateType = RotateNone;
    int m_rotateValue = 0;
    int m_oldRotateValue = 0;
    bool m_isEndSheet = false;
    std::function<void(int)> m_didEnd;

    QLabel *m_imageView = nullptr;
    MVGrayImageButton *m_buttonOK = nullptr;
    MVGrayImageButton *m_buttonCancel = nullptr;
    MVButtonSteppedUp *m_buttonReplaceImage = nullptr;
    MVButtonSteppedUp *m_buttonExtractImage = nullptr;
    MVButtonSteppedUp *m_buttonCropImage = nullptr;
    MVButtonSteppedUp *m_buttonRotateImage = nullptr;
    MVFreePopUpButton *m_popButtonFlip = nullptr;
    MVFreePopUpButton *m_popButtonRotate = nullptr;
    MVRotatePicker *m_rotatePicker = nullptr;
    QLabel *m_imageViewFlip = nullptr;
    QLabel *m_imageViewRotate = nullptr;
    QLabel *m_imageViewPicker = nullptr;
    QMenu *m_extractMenu = nullptr;
    std::unique_ptr<cocoa::FilePanel> m_openPanel;
};
