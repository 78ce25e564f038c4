#pragma once
// A form field of an engine document, and the engine's own choice items.

#include "FieldTree.h"
#include "annot/EngineDescriptors.h"

#include "vellum/AcroForm.h"

#include <initializer_list>
#include <string>

namespace nsVellum::engine {

// A status kept in one bit of /Ff (inverted: the status is the bit cleared).
// Only fields of the listed kinds have it; none listed: every field.
struct FieldFlag {
    int64_t bit;
    bool inverted;
    std::initializer_list<uint32_t> kinds;
};

namespace fieldflag {
namespace Ff = form::Ff;
using namespace FieldKind;

inline constexpr FieldFlag ReadOnly{Ff::ReadOnly, false, {}};
inline constexpr FieldFlag Required{Ff::Required, false, {}};
inline constexpr FieldFlag Export{Ff::NoExport, true, {}};
inline constexpr FieldFlag ToggleToOff{Ff::NoToggleToOff, true, {CheckBox, RadioButton}};
inline constexpr FieldFlag RadioInUnison{Ff::RadiosInUnison, false, {RadioButton}};
inline constexpr FieldFlag Sort{Ff::Sort, false, {ComboBox, ListBox}};
inline constexpr FieldFlag CommitOnSelChange{Ff::CommitOnSelChange, false, {ComboBox, ListBox}};
inline constexpr FieldFlag SpellCheck{Ff::DoNotSpellCheck, true, {ComboBox, Text}};
inline constexpr FieldFlag Edit{Ff::Edit, false, {ComboBox}};
inline constexpr FieldFlag MultiSelect{Ff::MultiSelect, false, {ListBox}};
inline constexpr FieldFlag Multiline{Ff::Multiline, false, {Text}};
inline constexpr FieldFlag Password{Ff::Password, false, {Text}};
inline constexpr FieldFlag FileSelect{Ff::FileSelect, false, {Text}};
inline constexpr FieldFlag Scroll{Ff::DoNotScroll, true, {Text}};
inline constexpr FieldFlag Combo{Ff::Comb, false, {Text}};
inline constexpr FieldFlag RichText{Ff::RichText, false, {Text}};
} // namespace fieldflag

class EngineFormField final : public CPdfUnknown<IPDFField> {
public:
    // A new handle (one reference); null when out of memory.
    static EngineFormField *create(const DocHandlePtr &doc, pdf_obj *field);
    // The dictionary behind a field of this engine; null for others.
    static AnnotObject *objectOf(IPDFField *field);

    // IID_IPDFFieldSig: the field as a signature field (signature/SignatureLayout.cpp).
    bool QueryProperty(const IID &iid, void **out) override;
    uint64_t GetID() override { return m_field->id(); }
    IPDFWideString *GetName() override;
    IPDFWideString *GetDescription() override { return textAt("TU"); }
    bool SetDescription(IPDFWideString *text) override { return setTextAt("TU", text); }
    IPDFWideString *GetMappingName() override { return textAt("TM"); }
    bool SetMappingName(IPDFWideString *text) override { return setTextAt("TM", text); }
    bool GetReadOnlyStatus() override { return flag(fieldflag::ReadOnly); }
    bool SetReadOnlyStatus(bool on) override { return setFlag(fieldflag::ReadOnly, on); }
    bool GetRequiredStatus() override { return flag(fieldflag::Required); }
    bool SetRequiredStatus(bool on) override { return setFlag(fieldflag::Required, on); }
    bool GetExportStatus() override { return flag(fieldflag::Export); }
    bool SetExportStatus(bool on) override { return setFlag(fieldflag::Export, on); }
    IPDFAdditionalActions *GetAdditionalActions() override;
    uint32_t GetKind() override;
    IPDFFieldControlCollection *GetControls() override;
    bool ResetField() override;
    IPDFWideString *GetDefaultValue() override { return valueAt(PDF_NAME(DV)); }
    bool SetDefaultValue(IPDFWideString *value) override;
    IPDFWideString *GetValue() override { return valueAt(PDF_NAME(V)); }
    bool SetValue(IPDFWideString *value) override;
    IPDFField *Clone() override;

    bool GetToggleToOffStatus() override { return flag(fieldflag::ToggleToOff); }
    bool SetToggleToOffStatus(bool on) override { return setFlag(fieldflag::ToggleToOff, on); }
    bool CheckControl(int32_t index, bool checked) override;
    bool CheckDefaultControl(int32_t index) override;
    bool GetRadioInUnisonStatus() override { return flag(fieldflag::RadioInUnison); }
    bool SetRadioInUnisonStatus(bool on) override { return setFlag(fieldflag::RadioInUnison, on); }

    IPDFChoiceItemCollection *GetItems() override;
    bool SetItems(IPDFChoiceItemCollection *items) override;
    int32_t GetDefaultSelectedItem() override;
    bool SetDefaultSelectedItem(int32_t index) override;
    bool GetSortStatus() override { return flag(fieldflag::Sort); }
    bool SetSortStatus(bool on) override { return setFlag(fieldflag::Sort, on); }
    bool GetCommitOnSelChangeStatus() override { return flag(fieldflag::CommitOnSelChange); }
    bool SetCommitOnSelChangeStatus(bool on) override { return setFlag(fieldflag::CommitOnSelChange, on); }
    bool GetSpellCheckStatus() override { return flag(fieldflag::SpellCheck); }
    bool SetSpellCheckStatus(bool on) override { return setFlag(fieldflag::SpellCheck, on); }
    int32_t GetSelectedIndex() override;
    bool SetSelectedIndex(int32_t index) override;
    bool GetEditStatus() override { return flag(fieldflag::Edit); }
    bool SetEditStatus(bool on) override { return setFlag(fieldflag::Edit, on); }
    int32_t GetTopVisibleIndex() override;
    bool SetTopVisibleIndex(int32_t index) override;
    IPDFIndexCollection *GetMultiSelectIndexes() override;
    bool SetMultiSelectIndexes(IPDFIndexCollection *indexes) override;
    bool GetMultiSelectStatus() override { return flag(fieldflag::MultiSelect); }
    bool SetMultiSelectStatus(bool on) override { return setFlag(fieldflag::MultiSelect, on); }

    int32_t GetMaxLength() override;
    bool SetMaxLength(int32_t length) override;
    IPDFWideString *GetRichTextString() override;
    bool SetRichTextString(IPDFWideString *text) override;
    bool GetMultilineStatus() override { return flag(fieldflag::Multiline); }
    bool SetMultilineStatus(bool on) override { return setFlag(fieldflag::Multiline, on); }
    bool GetPasswordStatus() override { return flag(fieldflag::Password); }
    bool SetPasswordStatus(bool on) override { return setFlag(fieldflag::Password, on); }
    bool GetFileSelectStatus() override { return flag(fieldflag::FileSelect); }
    bool SetFileSelectStatus(bool on) override { return setFlag(fieldflag::FileSelect, on); }
    bool GetScrollStatus() override { return flag(fieldflag::Scroll); }
    bool SetScrollStatus(bool on) override { return setFlag(fieldflag::Scroll, on); }
    bool GetComboStatus() override { return flag(fieldflag::Combo); }
    bool SetComboStatus(bool on) override { return setFlag(fieldflag::Combo, on); }
    bool GetRichTextStatus() override { return flag(fieldflag::RichText); }
    bool SetRichTextStatus(bool on) override { return setFlag(fieldflag::RichText, on); }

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
    bool flag(const FieldFlag &f);
    bool setFlag(const FieldFlag &f, bool on);
    IPDFWideString *textAt(const char *key);
    bool setTextAt(const char *key, IPDFWideString *text);
    IPDFWideString *valueAt(pdf_obj *key);
    // The index in /Opt of the (inherited) value under key; -1 when none.
    int32_t optionIndexAt(pdf_obj *key);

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
