// The defaults' accessors of one kind each, read whatever kind is selected.
#include "MVFieldDefalutData.h"

// Reads the settings that belong to one field kind straight from that kind's record. The accessors
// bypass currFormItemData, so their results do not depend on the kind last chosen with
// switchFieldKind, and they need no null check because the constructor makes the records. They
// return the values held in memory, so defaults taken over by saveFieldDefaultData show up at the
// next read. Signature fields have no accessor here, since their record adds nothing to the common
// part.
qint64 MVFieldDefalutData::textFieldFormItemAlignment() const { return m_textField->textFieldAlignment; }
bool MVFieldDefalutData::textFieldFormItemIsMultiLine() const { return m_textField->textFieldIsMultiLine; }
bool MVFieldDefalutData::textFieldFormItemIsNotScroller() const { return m_textField->textFieldIsNotScroller; }
bool MVFieldDefalutData::textFieldFormItemIsNotCheckSpelling() const { return m_textField->textFieldIsNotCheckSpelling; }
qint64 MVFieldDefalutData::checkBoxFormItemInnerShape() const { return m_checkBox->formItemInnerShape; }
qint64 MVFieldDefalutData::radioBoxFormItemInnerShape() const { return m_radioBox->formItemInnerShape; }
bool MVFieldDefalutData::radioBoxFormItemIsInUnison() const { return m_radioBox->formItemIsInUnison; }
bool MVFieldDefalutData::listBoxFormItemIsCommitOnSelected() const { return m_listBox->formItemIsCommitOnSelected; }
bool MVFieldDefalutData::listBoxFormItemIsMultiSelect() const { return m_listBox->formItemIsMultiSelect; }
bool MVFieldDefalutData::listBoxFormItemIsSort() const { return m_listBox->formItemIsSort; }
bool MVFieldDefalutData::comboBoxFormItemIsCommitOnSelected() const { return m_comboBox->formItemIsCommitOnSelected; }
bool MVFieldDefalutData::comboBoxFormItemIsCustom() const { return m_comboBox->formItemIsCustom; }
bool MVFieldDefalutData::comboBoxFormItemIsSort() const { return m_comboBox->formItemIsSort; }
qint64 MVFieldDefalutData::buttonFormItemHighlightMode() const { return m_button->formItemHighlightMode; }
qint64 MVFieldDefalutData::buttonFormItemLabelIconLocation() const { return m_button->formItemLabIconLocation; }
