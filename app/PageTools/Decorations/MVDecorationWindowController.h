#pragma once
// What the watermark and background windows share: the title strip, two
// settings pages, rotation, opacity, placement, scale, page range and
// visibility, the page preview and the commit through the document's
// manager. Every setting goes into a clone (or a new decoration), so Cancel
// leaves the document as it was.

#include "PageTools/Pages/MVPageSheetWindowController.h"

#include "decoration/GXPDFBackgroundManager.h"
#include "decoration/GXPDFWatermarkManager.h"

#include <QList>
#include <QString>

#include <memory>

class GXPDFBackground;
class GXPDFDecorationManager;
class GXPDFProgress;
class MVCustomPageRangeViewController;
class MVDocument;
class MVImage;
class MVProgressWidget;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QToolButton;

class MVDecorationWindowController : public MVPageSheetWindowController,
                                     public GXPDFWatermarkDelegate,
                                     public GXPDFBackgroundDelegate {
    Q_OBJECT
public:
    enum EditMode { EditAdd = 0, EditReplace = 1, EditUpdate = 2, EditBatch = 3 };
    enum PageRangeRow { RangeAll = 0, RangeEven = 1, RangeOdd = 2, RangeCustom = 3 };

    MVDecorationWindowController();
    ~MVDecorationWindowController() override;

    // The placement tables: combo box item index to the model's kind and back.
    static long indexToPosKindV(long index);
    static long posKindToIndexV(long kind);
    static long indexToPosKindH(long index);
    static long posKindToIndexH(long kind);
    // The number-field rule: what a field holding `text` shows afterwards.
    static QString numberFieldText(const QString &text, long min, long max, int limitLen, const QString &fallback);
    // 0-based indexes of a page-range row: every page, page numbers 2, 4 ...,
    // page numbers 1, 3 ..., or the custom page numbers - 1.
    static QList<long> pageIndexesOfRow(int row, long pageCount, const QList<qint64> &customNumbers);

    // Fills the window from the decoration (a clone of `updateItem`, or a new
    // one), runs it application-modal and on OK commits (not in batch mode).
    // Answers the modal run's code.
    int showEditWindowDocumentUpdateItem(long mode, MVDocument *document,
                                         const std::shared_ptr<GXPDFBackground> &updateItem);
    std::shared_ptr<GXPDFBackground> editItemBase() const { return m_editItem; }
    std::shared_ptr<GXPDFBackground> updateItemBase() const { return m_updateItem; }
    long taggedEditType() const { return m_taggedEditType; }

    void clickSettingButton(QObject *sender = nullptr);
    // The progress sheet follows the manager's progress.
    void progressValue(double value);
    void pdfWatermarkManagerCommittedWithDocument(GXPDFWatermarkManager *, GXPDFObject *) override;
    void pdfBackgroundManagerCommittedWithDocument(GXPDFBackgroundManager *, GXPDFObject *) override;

    // Replaces every decoration of the manager by `added` in one undo step;
    // when the engine refuses `added`, the old ones are back and no step is
    // left. Also used by the header and footer window.
    static bool replaceAllWith(GXPDFDecorationManager *manager, const std::shared_ptr<GXPDFTagged> &added);

    // Controls, for the owners' tests.
    QStackedWidget *settingView() const { return m_settingView; }
    QToolButton *settingButton() const { return m_settingButton; }
    QButtonGroup *radioRotationType() const { return m_radioRotationType; }
    QLineEdit *edtCustomRotate() const { return m_edtCustomRotate; }
    QSpinBox *rotationStepper() const { return m_rotationStepper; }
    QSlider *sliderOpacity() const { return m_sliderOpacity; }
    QLineEdit *edtOpacityValue() const { return m_edtOpacityValue; }
    QSpinBox *opacityStepper() const { return m_opacityStepper; }
    QComboBox *cmbVDType() const { return m_cmbVDType; }
    QComboBox *cmbHDType() const { return m_cmbHDType; }
    QLineEdit *edtVDValue() const { return m_edtVDValue; }
    QLineEdit *edtHDValue() const { return m_edtHDValue; }
    QDoubleSpinBox *stepperVDValue() const { return m_stepperVDValue; }
    QDoubleSpinBox *stepperHDValue() const { return m_stepperHDValue; }
    QCheckBox *chkScaleToTarget() const { return m_chkScaleToTarget; }
    QLineEdit *edtScaleToTarget() const { return m_edtScaleToTarget; }
    QSpinBox *scaleStepper() const { return m_scaleStepper; }
    QButtonGroup *radioPageRangeType() const { return m_radioPageRangeType; }
    MVCustomPageRangeViewController *customPageRangeViewController() const
    {
        return m_customPageRangeViewController.get();
    }
    QWidget *customPageRangeView() const { return m_customPageRangeView; }
    QLabel *labelRangeCustom() const { return m_labelRangeCustom; }
    QCheckBox *chkShowOnPrint() const { return m_chkShowOnPrint; }
    QCheckBox *chkShowOnScreen() const { return m_chkShowOnScreen; }
    MVImage *imgPreview() const { return m_imgPreview; }
    QLineEdit *edtPreviewPageNum() const { return m_edtPreviewPageNum; }
    QPushButton *btnPageUp() const { return m_btnPageUp; }
    QPushButton *btnPageDown() const { return m_btnPageDown; }
    QLabel *countPageNum() const { return m_countPageNum; }
    // The preview's pixel size.
    static QSize previewSize() { return {260, 340}; }

protected:
    void buildContent(QWidget *body, QVBoxLayout *layout) final;
    // The first settings page's own controls (the source); rotation and
    // opacity follow them on that page.
    virtual void buildSourcePage(QWidget *page, QVBoxLayout *layout) = 0;
    // Controls the second page adds after the shared ones.
    virtual void buildShowPageExtras(QWidget *, QVBoxLayout *) {}
    virtual QString titleFor(bool updating) const = 0;
    // Makes editItem (and the element holders) for the item.
    virtual void initTaggedObject() = 0;
    virtual void initUIWithElement() = 0;
    virtual void initAdvanceUI();
    virtual void afterOpening() {}
    virtual void afterModalRun(int code) = 0;
    virtual GXPDFDecorationManager *manager() const = 0;
    virtual QList<std::shared_ptr<GXPDFBackground>> previewList() const = 0;
    virtual QString failureMessage() const = 0;
    // What the page-up button adds to the preview page number.
    virtual long pageUpStep() const { return 1; }

public:
    // Draws the preview of the preview page with editItem.
    void previewImage();
    long previewPageNumber() const;

protected:
    // Commit on the main thread; replace removes every decoration first.
    // Answers whether the decoration was put.
    bool processTaggedObject(bool replace);

    // Shared loading and storing.
    void loadRotation();
    int rotationFromControls() const;
    void loadOpacity();
    void loadPlacement(bool realOffsets);
    void storePlacement(bool vertical, bool horizontal);
    void loadScale(bool realValue);
    void setPageRangeCustom(const QList<long> &indexes);
    QList<long> pagesOfControls() const;
    void enableRangeEditor();
    void setLabelGrey(QLabel *label);

    MVDocument *m_editDocument = nullptr;
    std::shared_ptr<GXPDFBackground> m_editItem;
    std::shared_ptr<GXPDFBackground> m_updateItem;
    long m_taggedEditType = EditAdd;
    std::shared_ptr<GXPDFProgress> m_progressObject;
    MVProgressWidget *m_progressWidget = nullptr;

    QStackedWidget *m_settingView = nullptr;
    QWidget *m_settingFirstPage = nullptr;
    QWidget *m_settingSecondPage = nullptr;
    QToolButton *m_settingButton = nullptr;
    QButtonGroup *m_radioRotationType = nullptr;
    QLineEdit *m_edtCustomRotate = nullptr;
    QSpinBox *m_rotationStepper = nullptr;
    QSlider *m_sliderOpacity = nullptr;
    QLineEdit *m_edtOpacityValue = nullptr;
    QSpinBox *m_opacityStepper = nullptr;
    QComboBox *m_cmbVDType = nullptr;
    QComboBox *m_cmbHDType = nullptr;
    QLineEdit *m_edtVDValue = nullptr;
    QLineEdit *m_edtHDValue = nullptr;
    QDoubleSpinBox *m_stepperVDValue = nullptr;
    QDoubleSpinBox *m_stepperHDValue = nullptr;
    QCheckBox *m_chkScaleToTarget = nullptr;
    QLineEdit *m_edtScaleToTarget = nullptr;
    QSpinBox *m_scaleStepper = nullptr;
    QButtonGroup *m_radioPageRangeType = nullptr;
    std::unique_ptr<MVCustomPageRangeViewController> m_customPageRangeViewController;
    QWidget *m_customPageRangeView = nullptr;
    QLabel *m_labelRangeAll = nullptr;
    QLabel *m_labelRangeEven = nullptr;
    QLabel *m_labelRangeOdd = nullptr;
    QLabel *m_labelRangeCustom = nullptr;
    QCheckBox *m_chkShowOnPrint = nullptr;
    QCheckBox *m_chkShowOnScreen = nullptr;
    MVImage *m_imgPreview = nullptr;
    QLineEdit *m_edtPreviewPageNum = nullptr;
    QPushButton *m_btnPageUp = nullptr;
    QPushButton *m_btnPageDown = nullptr;
    QLabel *m_countPageNum = nullptr;
    // Set while the window fills its controls: their signals store nothing.
    bool m_loading = false;
};
