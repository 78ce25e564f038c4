/*
 * Edits one watermark through controls that are laid out by overridden hooks of the base
 * decoration window. The source is chosen by a button group whose ids are spelled out in
 * SourceRow, and text, image and PDF page have separate tagged element members, held by shared
 * pointer. Private handlers react to the controls, public accessors hand out the widgets
 * themselves, and the watermark under edit leaves through editItem().
 */
#pragma once
// The watermark window: a text, an image or a page of another PDF, put on
// top of or behind the pages. Each control applies its change at once to
// the edited watermark and redraws the preview. In batch mode OK reads
// "Next", there is no custom page row and nothing is committed: the caller
// reads editItem.

#include "MVDecorationWindowController.h"

class GXPDFTaggedElement;
class GXPDFWatermark;
class MVColorWell;

class MVWatermarkWindowController : public MVDecorationWindowController {
    Q_OBJECT
public:
    // The values are not consecutive: 1 is left out, so a loop or an array index over 0 to 3 would
    // meet a row that has no name here.
    enum SourceRow { SourceText = 0, SourceImage = 2, SourcePDF = 3 };

    MVWatermarkWindowController();
    ~MVWatermarkWindowController() override;

    void showEditWindowDocumentUpdateItem(long mode, MVDocument *document,
                                          const std::shared_ptr<GXPDFWatermark> &updateItem);
    // Returns shared ownership, so a watermark taken from here stays alive for its holder even
    // after the window has gone.
    std::shared_ptr<GXPDFWatermark> editItem() const;

    // The family completion: the first whose lower-case name begins with the
    // lower-case text, else the text.
    static QString completedString(const QStringList &families, const QString &text);

    // The default argument is chosen by the static type of the pointer used for the call, so it
    // has to stay the same as in the base class.
    void clickOKButton(QObject *sender = nullptr) override;

    QButtonGroup *radioSourceType() const { return m_radioSourceType; }
    QLineEdit *edtText() const { return m_edtText; }
    QComboBox *cmbFontname() const { return m_cmbFontname; }
    QComboBox *cmbfontsize() const { return m_cmbfontsize; }
    // The index is not checked. It must be 0, 1 or 2, as must the one for textStyleSegment().
    QToolButton *fontStyleSegment(int index) const { return m_btnFontStyle[index]; }
    QToolButton *textStyleSegment(int index) const { return m_segCtrlTextStyle[index]; }
    MVColorWell *wellFontColor() const { return m_wellFontColor; }
    QLineEdit *edtImagePath() const { return m_edtImagePath; }
    QPushButton *btnImagePath() const { return m_btnImagePath; }
    QLineEdit *edtPDFPath() const { return m_edtPDFPath; }
    QPushButton *btnPDFPath() const { return m_btnPDFPath; }
    QLineEdit *edtPageNumber() const { return m_edtPageNumber; }
    QSpinBox *editPageStepper() const { return m_editPageStepper; }
    QButtonGroup *radioLocationType() const { return m_radioLocationType; }
    QCheckBox *chkKeepPositionAndSize() const { return m_chkKeepPositionAndSize; }

protected:
    // A virtual call made while the base constructor runs does not reach these overrides, so the
    // pages can be built only from this class's constructor or later.
    void buildSourcePage(QWidget *page, QVBoxLayout *layout) override;
    void buildShowPageExtras(QWidget *page, QVBoxLayout *layout) override;
    QString titleFor(bool updating) const override;
    void initTaggedObject() override;
    void initUIWithElement() override;
    void initAdvanceUI() override;
    void afterOpening() override;
    void afterModalRun(int code) override;
    GXPDFDecorationManager *manager() const override;
    QList<std::shared_ptr<GXPDFBackground>> previewList() const override;
    QString failureMessage() const override;

private:
    std::shared_ptr<GXPDFWatermark> watermark() const;
    void wire();
    void clickSourceTypeGroup();
    void enableByRow();
    void updateOKForSource();
    void textDidChangeText();
    void clickFontName();
    void fontSizeDidChange();
    void applyScaleToTarget();
    void clickFontStyle();
    void clickTextStyle(int index);
    void imagePathDidChange();
    void pdfPathDidChange();
    void selectedPDFPageDidChangeText();
    void rotationDidChange();
    void opacityTextDidChange();
    void offsetDidChange(bool vertical);
    void pageTextDidChange();
    void setPageButtons();
    void chooseFile(bool image);
    std::shared_ptr<GXPDFTaggedElement> element() const;

    std::shared_ptr<GXPDFTaggedElement> m_textElement;
    std::shared_ptr<GXPDFTaggedElement> m_imageElement;
    std::shared_ptr<GXPDFTaggedElement> m_pdfFileElement;
    // Shared ownership keeps the chosen document open in memory for as long as this member holds
    // it.
    std::shared_ptr<MVDocument> m_selectPDFDocument;

    // The widget pointers start as null and the accessors return them unchecked, so they are
    // usable only after the pages have been built.
    QButtonGroup *m_radioSourceType = nullptr;
    QLineEdit *m_edtText = nullptr;
    QComboBox *m_cmbFontname = nullptr;
    QComboBox *m_cmbfontsize = nullptr;
    QToolButton *m_btnFontStyle[3] = {};
    QButtonGroup *m_textStyleGroup = nullptr;
    QToolButton *m_segCtrlTextStyle[3] = {};
    MVColorWell *m_wellFontColor = nullptr;
    QLineEdit *m_edtImagePath = nullptr;
    QPushButton *m_btnImagePath = nullptr;
    QLineEdit *m_edtPDFPath = nullptr;
    QPushButton *m_btnPDFPath = nullptr;
    QLineEdit *m_edtPageNumber = nullptr;
    QSpinBox *m_editPageStepper = nullptr;
    QButtonGroup *m_radioLocationType = nullptr;
    QCheckBox *m_chkKeepPositionAndSize = nullptr;
    QLabel *m_labelPageNumber = nullptr;
};
