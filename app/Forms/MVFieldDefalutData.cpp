/*
 * Keeps one defaults record per field kind and moves values between these records and fields. A
 * selected kind decides which record the common accessors read; an unknown kind selects none and
 * they return empty values. assembleField selects the field's kind, applies the common part and
 * then the kind's own settings. saveFieldDefaultData goes the other way, from a field into its
 * record and the store, without changing the selection.
 */
#include "MVFieldDefalutData.h"

#include "annotation/GXPDFAP.h"
#include "form/GXPDFFormCodes.h"
#include "form/GXPDFPageField.h"
#include "localization/MVLocalization.h"
#include "page/GXPDFPage.h"

namespace {

// Written even when it reads as the kind's default already: other readers
// then see the glyph (/MK /CA) too.
void setGlyph(GXPDFPageField &field, qint64 shape)
{
    field.setInnerShape(shape);
    // A field without an appearance object keeps the shape in its own property alone.
    if (auto ap = field.fieldAP())
        ap->setBoxStyle(quint32(shape));
}

// Written even when they read as the engine's defaults: the saved widget carries /BS.
void setBorder(GXPDFPageField &field, double width, qint64 style)
{
    // Set before the checks below, so the field has its style even when the appearance cannot take
    // it.
    field.setBorderStyle(style);
    quint32 engine = 0;
    auto ap = field.fieldAP();
    auto bs = ap ? ap->borderStyleDesc() : nullptr;
    // The field's style number must be translated to the engine's code; without a translation the
    // existing description stays as it is.
    if (!bs || !formcodes::engineCode(formcodes::kBorderStyles, style, &engine))
        return;
    bs->setBorderWidth(width);
    bs->setBorderStyle(engine);
    ap->setBorderStyleDesc(bs);
}

} // namespace

MVFieldDefalutData::MVFieldDefalutData()
    : m_textField(std::make_unique<MVFieldDataTextField>()), m_checkBox(std::make_unique<MVFieldDataCheckBox>()),
      m_radioBox(std::make_unique<MVFieldDataRadioBox>()), m_listBox(std::make_unique<MVFieldDataListBox>()),
      m_comboBox(std::make_unique<MVFieldDataComboBox>()), m_button(std::make_unique<MVFieldDataButton>()),
      m_signature(std::make_unique<MVFieldDataSignature>())
{
}

MVFieldDefalutData *MVFieldDefalutData::share()
{
    // A local static is initialised once even if threads race here. The object is not deleted, so
    // record pointers stay usable during exit.
    static MVFieldDefalutData *shared = new MVFieldDefalutData();
    return shared;
}

// The kind is not checked here; an unknown one makes currFormItemData return null.
void MVFieldDefalutData::switchFieldKind(qint64 kind) { m_newFormType = kind; }

// The records remain owned by this object, so callers must not delete the result.
MVFieldData *MVFieldDefalutData::formItemDataOfKind(qint64 kind) const
{
    switch (kind) {
    case GXPDFPageFieldKindButton: return m_button.get();
    case GXPDFPageFieldKindCheckBox: return m_checkBox.get();
    case GXPDFPageFieldKindRadioBox: return m_radioBox.get();
    case GXPDFPageFieldKindComboBox: return m_comboBox.get();
    case GXPDFPageFieldKindListBox: return m_listBox.get();
    case GXPDFPageFieldKindTextBox: return m_textField.get();
    case GXPDFPageFieldKindSignature: return m_signature.get();
    default: return nullptr;
    }
}

MVFieldData *MVFieldDefalutData::currFormItemData() const { return formItemDataOfKind(m_newFormType); }

QSizeF MVFieldDefalutData::formItemSize() const
{
    const MVFieldData *d = currFormItemData();
    // A default QSizeF is -1 by -1, so isValid() tells this case from a real size.
    return d ? d->formItemSize : QSizeF();
}

QColor MVFieldDefalutData::formItemBorderColor() const
{
    const MVFieldData *d = currFormItemData();
    return d ? d->formItemBorderColor : QColor();
}

qint64 MVFieldDefalutData::formItemBorderWidthStyle() const
{
    const MVFieldData *d = currFormItemData();
    return d ? d->formItemBorderWidthStyle : 0;
}

QColor MVFieldDefalutData::formItemFillColor() const
{
    const MVFieldData *d = currFormItemData();
    return d ? d->formItemFillColor : QColor();
}

qint64 MVFieldDefalutData::formItemBorderStyle() const
{
    const MVFieldData *d = currFormItemData();
    return d ? d->formItemBorderStyle : 0;
}

QString MVFieldDefalutData::formItemTextFont() const
{
    const MVFieldData *d = currFormItemData();
    return d ? d->formItemFontName : QString();
}

QColor MVFieldDefalutData::formItemTextColor() const
{
    const MVFieldData *d = currFormItemData();
    return d ? d->formItemPDFFontColor : QColor();
}

// Selecting the kind is a lasting side effect: later calls to the common accessors read this
// field's kind. With an unknown kind the selection changes but the field is left untouched.
void MVFieldDefalutData::assembleField(const std::shared_ptr<GXPDFPageField> &field)
{
    if (!field)
        return;
    switchFieldKind(field->kind());
    const MVFieldData *d = currFormItemData();
    if (!d)
        return;
    field->setRect(QRectF(QPointF(0, 0), d->formItemSize));
    field->setBorderColor(d->formItemBorderColor);
    field->setBorderWidth(double(d->formItemBorderWidthStyle));
    field->setFillColor(d->formItemFillColor);
    setBorder(*field, double(d->formItemBorderWidthStyle), d->formItemBorderStyle);
    field->setFontName(d->formItemFontName);
    field->setFontSize(d->formItemFontSize);
    field->setFontColor(d->formItemPDFFontColor);
    // Brings the page's rotation into 0 to 359, since % keeps the sign: -90 gives -90, then 270,
    // then 270; 450 gives 90, then 450, then 90.
    if (const auto &page = field->pdfPage())
        field->setRotate(((page->rotate() % 360) + 360) % 360);
    // The typed records are used from here on, because the base pointer does not expose a kind's
    // own settings.
    switch (field->kind()) {
    case GXPDFPageFieldKindButton:
        field->setHighlightMode(m_button->formItemHighlightMode);
        field->setLabelIconLocation(m_button->formItemLabIconLocation);
        break;
    case GXPDFPageFieldKindCheckBox:
        // The export value is localized text, so it follows the language in use when the field is
        // made.
        field->setExportValue(getLocalizedString(QStringLiteral("YES")));
        setGlyph(*field, m_checkBox->formItemInnerShape);
        break;
    case GXPDFPageFieldKindRadioBox:
        setGlyph(*field, m_radioBox->formItemInnerShape);
        field->setIsUnison(m_radioBox->formItemIsInUnison);
        break;
    case GXPDFPageFieldKindComboBox:
        field->setIsCommitOnSelected(m_comboBox->formItemIsCommitOnSelected);
        field->setIsAllowEdit(m_comboBox->formItemIsCustom);
        field->setIsSort(m_comboBox->formItemIsSort);
        break;
    case GXPDFPageFieldKindListBox:
        field->setIsCommitOnSelected(m_listBox->formItemIsCommitOnSelected);
        field->setIsMultiSelect(m_listBox->formItemIsMultiSelect);
        field->setIsSort(m_listBox->formItemIsSort);
        break;
    case GXPDFPageFieldKindTextBox:
        field->setAlignment(m_textField->textFieldAlignment);
        field->setIsMultiline(m_textField->textFieldIsMultiLine);
        // The record keeps the negative flags and the field the positive ones, hence the two
        // inversions.
        field->setIsScroller(!m_textField->textFieldIsNotScroller);
        field->setIsCheckSpelling(!m_textField->textFieldIsNotCheckSpelling);
        break;
    default: break;
    }
}

void MVFieldDefalutData::saveFieldDefaultData(const std::shared_ptr<GXPDFPageField> &field)
{
    MVFieldData *d = field ? formItemDataOfKind(field->kind()) : nullptr;
    if (!d)
        return;
    // Memory is updated first, then the store; both take their values from the field itself.
    d->setFieldData(field);
    d->writeFileWithFieldData(field);
}
