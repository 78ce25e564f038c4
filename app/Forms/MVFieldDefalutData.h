#pragma once
// The process's defaults for new fields, one record per field kind. Form
// design selects a kind while the user places a field, reads its size, and
// dresses every new field with the kind's defaults; "Use Current Properties
// as New Defaults" makes a field's properties its kind's defaults.

#include "MVFieldDataButton.h"
#include "MVFieldDataCheckBox.h"
#include "MVFieldDataComboBox.h"
#include "MVFieldDataListBox.h"
#include "MVFieldDataRadioBox.h"
#include "MVFieldDataSignature.h"
#include "MVFieldDataTextField.h"

#include <memory>

class MVFieldDefalutData {
public:
    // Loads all seven records from the user defaults.
    MVFieldDefalutData();
    // Made on first use, kept for the life of the process.
    static MVFieldDefalutData *share();

    void switchFieldKind(qint64 kind);
    qint64 newFormType() const { return m_newFormType; }
    // The selected kind's record; null outside 1 to 7.
    MVFieldData *currFormItemData() const;
    MVFieldData *formItemDataOfKind(qint64 kind) const;

    // The selected record's values; zero or none when no record is selected.
    QSizeF formItemSize() const;
    QColor formItemBorderColor() const;
    qint64 formItemBorderWidthStyle() const;
    QColor formItemFillColor() const;
    qint64 formItemBorderStyle() const;
    QString formItemTextFont() const;
    QColor formItemTextColor() const;

    // Kind accessors (MVFieldDefalutData+Kinds.cpp), whatever kind is selected.
    qint64 textFieldFormItemAlignment() const;
    bool textFieldFormItemIsMultiLine() const;
    bool textFieldFormItemIsNotScroller() const;
    bool textFieldFormItemIsNotCheckSpelling() const;
    qint64 checkBoxFormItemInnerShape() const;
    qint64 radioBoxFormItemInnerShape() const;
    bool radioBoxFormItemIsInUnison() const;
    bool listBoxFormItemIsCommitOnSelected() const;
    bool listBoxFormItemIsMultiSelect() const;
    bool listBoxFormItemIsSort() const;
    bool comboBoxFormItemIsCommitOnSelected() const;
    bool comboBoxFormItemIsCustom() const;
    bool comboBoxFormItemIsSort() const;
    qint64 buttonFormItemHighlightMode() const;
    qint64 buttonFormItemLabelIconLocation() const;

    // Dresses a new field with its kind's defaults, its rectangle (0, 0, size) included.
    void assembleField(const std::shared_ptr<GXPDFPageField> &field);
    // The field's properties become its kind's defaults, in memory and stored.
    void saveFieldDefaultData(const std::shared_ptr<GXPDFPageField> &field);

    MVFieldDataTextField *textFieldFormItemData() const { return m_textField.get(); }
    MVFieldDataCheckBox *checkBoxFormItemData() const { return m_checkBox.get(); }
    MVFieldDataRadioBox *radioBoxFormItemData() const { return m_radioBox.get(); }
    MVFieldDataListBox *listBoxFormItemData() const { return m_listBox.get(); }
    MVFieldDataComboBox *comboBoxFormItemData() const { return m_comboBox.get(); }
    MVFieldDataButton *buttonFormItemData() const { return m_button.get(); }
    MVFieldDataSignature *signatureFormItemData() const { return m_signature.get(); }

private:
    std::unique_ptr<MVFieldDataTextField> m_textField;
    std::unique_ptr<MVFieldDataCheckBox> m_checkBox;
    std::unique_ptr<MVFieldDataRadioBox> m_radioBox;
    std::unique_ptr<MVFieldDataListBox> m_listBox;
    std::unique_ptr<MVFieldDataComboBox> m_comboBox;
    std::unique_ptr<MVFieldDataButton> m_button;
    std::unique_ptr<MVFieldDataSignature> m_signature;
    qint64 m_newFormType = 0;
};
