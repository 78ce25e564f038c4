#pragma once
// A form field of an engine document, and the engine's own choice items.

#include "annot/EngineDescriptors.h"

#include "vellum/AcroForm.h"

#include <initializer_list>
#include <string>

namespace nsVellum::engine {

class EngineFormField final : public CPdfUnknown<IPDFField> {
public:
    // A new handle (one reference); null when out of memory.
    static EngineFormField *create(const DocHandlePtr &doc, pdf_obj *field);
    // The dictionary behind a field of this engine; null for others.
    static AnnotObject *objectOf(IPDFField *field);

    uint64_t GetID() override { return m_field->id(); }
    IPDFWideString *GetName() override;
    IPDFWideString *GetDescription() override { return textAt("TU"); }
    bool SetDescription(IPDFWideString *text) override { return setTextAt("TU", text); }
    IPDFWideString *GetMappingName() override { return textAt("TM"); }
    bool SetMappingName(IPDFWideString *text) override { return setTextAt("TM", text); }
    bool GetReadOnlyStatus() override;
    bool SetReadOnlyStatus(bool on) override;
    bool GetRequiredStatus() override;
    bool SetRequiredStatus(bool on) override;
    bool GetExportStatus() override;
    bool SetExportStatus(bool on) override;
    IPDFAdditionalActions *GetAdditionalActions() override;
    uint32_t GetKind() override;
    IPDFFieldControlCollection *GetControls() override;
    bool ResetField() override;
    IPDFWideString *GetDefaultValue() override { return valueAt(PDF_NAME(DV)); }
    bool SetDefaultValue(IPDFWideString *value) override;
    IPDFWideString *GetValue() override { return valueAt(PDF_NAME(V)); }
    bool SetValue(IPDFWideString *value) override;
    IPDFField *Clone() override;

    bool GetToggleToOffStatus() override;
    bool SetToggleToOffStatus(bool on) override;
    bool CheckControl(int32_t index, bool checked) override;
    bool CheckDefaultControl(int32_t index) override;
    bool GetRadioInUnisonStatus() override;
    bool SetRadioInUnisonStatus(bool on) override;

    IPDFChoiceItemCollection *GetItems() override;
    bool SetItems(IPDFChoiceItemCollection *items) override;
    int32_t GetDefaultSelectedItem() override;
    bool SetDefaultSelectedItem(int32_t index) override;
    bool GetSortStatus() override;
    bool SetSortStatus(bool on) override;
    bool GetCommitOnSelChangeStatus() override;
    bool SetCommitOnSelChangeStatus(bool on) override;
    bool GetSpellCheckStatus() override;
    bool SetSpellCheckStatus(bool on) override;
    int32_t GetSelectedIndex() override;
    bool SetSelectedIndex(int32_t index) override;
    bool GetEditStatus() override;
    bool SetEditStatus(bool on) override;
    int32_t GetTopVisibleIndex() override;
    bool SetTopVisibleIndex(int32_t index) override;
    IPDFIndexCollection *GetMultiSelectIndexes() override;
    bool SetMultiSelectIndexes(IPDFIndexCollection *indexes) override;
    bool GetMultiSelectStatus() override;
    bool SetMultiSelectStatus(bool on) override;

    int32_t GetMaxLength() override;
    bool SetMaxLength(int32_t length) override;
    IPDFWideString *GetRichTextString() override;
    bool SetRichTextString(IPDFWideString *text) override;
    bool GetMultilineStatus() override;
    bool SetMultilineStatus(bool on) override;
    bool GetPasswordStatus() override;
    bool SetPasswordStatus(bool on) override;
    bool GetFileSelectStatus() override;
    bool SetFileSelectStatus(bool on) override;
    bool GetScrollStatus() override;
    bool SetScrollStatus(bool on) override;
    bool GetComboStatus() override;
    bool SetComboStatus(bool on) override;
    bool GetRichTextStatus() override;
    bool SetRichTextStatus(bool on) override;

    // Value writes shared with the form's reset and FDF import; locked.
    static bool resetDict(fz_context *ctx, pdf_obj *field);
    // Writes a value of the FDF form (a string, a name or an array of
    // strings) when it fits the field's kind and options; false otherwise.
    static bool importValue(fz_context *ctx, pdf_obj *field, pdf_obj *value);

private:
    explicit EngineFormField(AnnotObjectPtr field) : m_field(std::move(field)) {}
    ~EngineFormField() override = default;

    // False (InvalidOperation) when the field is not of one of the kinds.
    bool kindIn(std::initializer_list<uint32_t> kinds);
    // A flag bit, read or written; inverted bits are stored cleared when on.
    bool flag(int64_t bit, bool inverted, std::initializer_list<uint32_t> kinds);
    bool setFlag(int64_t bit, bool inverted, bool on, std::initializer_list<uint32_t> kinds);
    IPDFWideString *textAt(const char *key);
    bool setTextAt(const char *key, IPDFWideString *text);
    IPDFWideString *valueAt(pdf_obj *key);

    AnnotObjectPtr m_field;
};

// A choice item the engine hands out: a copy of one /Opt entry.
class EngineChoiceItem final : public CPdfUnknown<IPDFChoiceItem> {
public:
    EngineChoiceItem(const std::string &value, const std::string &text);
    IPDFWideString *GetExportValue() override { return m_value.get(); }
    bool SetExportValue(IPDFWideString *value) override;
    IPDFWideString *GetID() override { return m_text.get(); }
    bool SetID(IPDFWideString *text) override;

private:
    ~EngineChoiceItem() override = default;
    Ref<IPDFWideString> m_value, m_text;
};

} // namespace nsVellum::engine
