/*
 * Holds the widgets, the action and the chosen names of a dialog that is loaded once and then used
 * again. A caller runs showSubmitFormDataWindowWithDocumentAcitonItem and, when it answers true,
 * reads the address, the flags, the all-fields answer and the names. The address, flag and
 * all-fields getters and the click methods work on widgets made by windowFromNib, so they need a
 * loaded window. The click methods are what the buttons call, so calling one directly has the same
 * effect on the enabling and the run.
 */
#pragma once
// The submit-form dialog of a field action: the address, the export format
// with its parts, all or chosen fields and the date option, composed into
// the action's SubmitForm flags. The chosen fields come from a field list
// shown as a sheet on this dialog.

#include "MVFormWindowController.h"

#include <QStringList>

#include <cstdint>

class GXPDFAction;
class GXPDFDocument;
class MVFieldSelectionWindowController;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

class MVFormSubmitFormDataWindowController : public MVFormWindowController {
    Q_OBJECT
public:
    // The format radios' tags.
    enum : int { FormatFDF = 0, FormatHTML = 1, FormatXFDF = 2, FormatPDF = 3 };
    // The all/selected cells' tags.
    enum : int { FieldsAll = 0, FieldsSelected = 1 };
    // SubmitForm flag bits.
    enum : uint32_t {
        // This bit and the next have no control in the dialog; submitWindowValue takes them from
        // the given action.
        FlagInclude = 0x1,
        FlagIncludeNoValueFields = 0x2,
        // FDF has no format bit: it is the format when this one, FlagXFDF and FlagSubmitPDF are
        // all clear.
        FlagExportFormat = 0x4,
        FlagXFDF = 0x20,
        FlagIncludeAppendSaves = 0x40,
        FlagIncludeAnnotations = 0x80,
        FlagSubmitPDF = 0x100,
        FlagCanonicalFormat = 0x200,
    };

    MVFormSubmitFormDataWindowController();
    ~MVFormSubmitFormDataWindowController() override;
    QString windowNibName() const override { return QStringLiteral("MVFormSubmitFormDataWindow"); }

    // true for OK.
    bool showSubmitFormDataWindowWithDocumentAcitonItem(GXPDFDocument *document,
                                                       const std::shared_ptr<GXPDFAction> &action);
    QString submitWindowURLValue() const;
    uint32_t submitWindowValue() const;
    // Returns the stored names even when all fields are set or the format takes no field choice,
    // so submitFieldIsAllSelected has to be asked as well.
    QStringList submitFieldSelectedArr() const { return m_selectedFieldsArray; }
    bool submitFieldIsAllSelected() const;

    int exportFormatBtnTag() const;
    void exportFormatBtnState(int tag);

    void clickExportFormatBtn(int tag);
    void clickFDFIncludeSubitemBtn();
    void clickXFDFIncludeSubitemBtn();
    void clickFieldSelectedType();
    void clickConvertDateBtn();
    void clickAllFieldsBtn();
    void clickOKBtn();
    void clickCancelBtn();
    // The end of the field list's sheet.
    void selectedFieldsWindowReturnCode(int returnCode);

    // Null until the window is loaded; the controller keeps the ownership.
    MVFieldSelectionWindowController *fieldSelectedWindow() const { return m_fieldSelectedWindow.get(); }
    QLabel *txtLabEnterURL() const { return m_txtLabEnterURL; }
    QComboBox *combShowAllURL() const { return m_combShowAllURL; }
    QRadioButton *formatRadio(int tag) const;
    QCheckBox *btnFDFFieldData() const { return m_btnFDFFieldData; }
    QCheckBox *btnFDFComments() const { return m_btnFDFComments; }
    QCheckBox *btnFDFIncremental() const { return m_btnFDFIncremental; }
    QCheckBox *btnXFDFFieldData() const { return m_btnXFDFFieldData; }
    QCheckBox *btnXFDFComments() const { return m_btnXFDFComments; }
    QRadioButton *fieldSelectionCell(int tag) const;
    QPushButton *btnSelectionFields() const { return m_btnSelectionFields; }
    QCheckBox *btnConvertDate() const { return m_btnConvertDate; }
    QPushButton *btnOK() const { return m_btnOK; }
    QPushButton *btnCancel() const { return m_btnCancel; }

protected:
    QWidget *windowFromNib(const QString &nibName) override;

private:
    // The enabling rules of the format and its parts.
    void applyEnabling();
    int fieldSelectionType() const;
    void setFieldSelectionType(int tag);

    // Not owned. It is set at each showing and handed to the field list, so the document has to
    // stay alive while the dialog is in use.
    GXPDFDocument *m_pdfDocument = nullptr;
    // Null when the dialog was given no action or one of another kind; no flag bits are carried
    // over then.
    std::shared_ptr<GXPDFAction> m_pdfFormItemAction;
    QStringList m_selectedFieldsArray;
    std::unique_ptr<MVFieldSelectionWindowController> m_fieldSelectedWindow;

    QLabel *m_txtLabEnterURL = nullptr;
    QComboBox *m_combShowAllURL = nullptr;
    QGroupBox *m_boxExportFormat = nullptr;
    // Not exclusive: exportFormatBtnState keeps a single radio checked.
    QButtonGroup *m_formats = nullptr;
    QCheckBox *m_btnFDFFieldData = nullptr;
    QCheckBox *m_btnFDFComments = nullptr;
    QCheckBox *m_btnFDFIncremental = nullptr;
    QCheckBox *m_btnXFDFFieldData = nullptr;
    QCheckBox *m_btnXFDFComments = nullptr;
    QGroupBox *m_boxFieldSelection = nullptr;
    // Exclusive, unlike m_formats: Qt clears the other cell.
    QButtonGroup *m_mtrFieldSelectionType = nullptr;
    QPushButton *m_btnSelectionFields = nullptr;
    QGroupBox *m_boxDateOptions = nullptr;
    QCheckBox *m_btnConvertDate = nullptr;
    QLabel *m_txtLabConvertTitle = nullptr;
    QLabel *m_txtLabDateOptionInfo = nullptr;
    QPushButton *m_btnOK = nullptr;
    QPushButton *m_btnCancel = nullptr;
};
