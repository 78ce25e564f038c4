#pragma once
// The document's interactive form, its fields, their controls (one per
// widget) and the form fields of a page (one entry per widget).
//
// Everything is stored as PDF stores it: names and values of fields,
// their flags (/Ff), options (/Opt, /I, /TI), default appearance and the
// widgets' /F and /AS. Field trees are walked with a bounded depth, so
// /Parent loops and non-dictionary /Kids end a walk instead of failing it.
// Kind-specific operations on a field of another kind answer a neutral
// value and InvalidOperation, and change nothing.

#include "Action.h"
#include "Annot.h"
#include "Collection.h"
#include "FdfDocument.h"
#include "Object.h"
#include "Strings.h"

#include <cstdint>

namespace nsVellum {

// Field kinds, from /FT and the kind bits of /Ff.
namespace FieldKind {
constexpr uint32_t Unknown = 0, PushButton = 1, CheckBox = 2, RadioButton = 3, ComboBox = 4, ListBox = 5,
                   Text = 6, Signature = 7;
} // namespace FieldKind

class IPDFField;
class IPDFFieldControl;
class IPDFFont;

// One item of a combo or list box: the value it stands for and the text shown.
// Both strings are lent: they belong to the item.
class IPDFChoiceItem : public IPDFUnknown {
public:
    virtual IPDFWideString *GetExportValue() = 0;
    virtual bool SetExportValue(IPDFWideString *value) = 0;
    virtual IPDFWideString *GetID() = 0;
    virtual bool SetID(IPDFWideString *text) = 0;
};

using IPDFChoiceItemCollection = IPDFReadOnlyCollection<IPDFChoiceItem *>;
using IPDFFieldCollection = IPDFReadOnlyCollection<IPDFField *>;
using IPDFFieldControlCollection = IPDFReadOnlyCollection<IPDFFieldControl *>;
using IPDFIndexCollection = IPDFReadOnlyCollection<int>;

// A form field: the dictionary that carries /T (or, without any, the widget).
// Values cross as wide strings: text for text and choice fields, the state
// name for buttons; a multi-select list answers its first value.
class IPDFField : public IPDFObject {
public:
    // Every kind.
    virtual IPDFWideString *GetName() = 0; // the full name
    virtual IPDFWideString *GetDescription() = 0; // /TU
    virtual bool SetDescription(IPDFWideString *text) = 0;
    virtual IPDFWideString *GetMappingName() = 0; // /TM
    virtual bool SetMappingName(IPDFWideString *text) = 0;
    virtual bool GetReadOnlyStatus() = 0;
    virtual bool SetReadOnlyStatus(bool on) = 0;
    virtual bool GetRequiredStatus() = 0;
    virtual bool SetRequiredStatus(bool on) = 0;
    virtual bool GetExportStatus() = 0; // NoExport clear
    virtual bool SetExportStatus(bool on) = 0;
    virtual IPDFAdditionalActions *GetAdditionalActions() = 0;
    virtual uint32_t GetKind() = 0;
    // One control per widget, in /Kids order (the field itself when merged).
    virtual IPDFFieldControlCollection *GetControls() = 0;
    // /DV back into /V, with the widgets' /AS and the list's /I.
    virtual bool ResetField() = 0;
    virtual IPDFWideString *GetDefaultValue() = 0;
    virtual bool SetDefaultValue(IPDFWideString *value) = 0;
    virtual IPDFWideString *GetValue() = 0;
    virtual bool SetValue(IPDFWideString *value) = 0;
    // A copy of the field's own entries (no /Parent, no /Kids), in no tree.
    virtual IPDFField *Clone() = 0;

    // Check boxes and radio buttons.
    virtual bool GetToggleToOffStatus() = 0; // NoToggleToOff clear
    virtual bool SetToggleToOffStatus(bool on) = 0;
    virtual bool CheckControl(int32_t index, bool checked) = 0;
    // -1: no control is checked by default.
    virtual bool CheckDefaultControl(int32_t index) = 0;
    // Radio buttons.
    virtual bool GetRadioInUnisonStatus() = 0;
    virtual bool SetRadioInUnisonStatus(bool on) = 0;

    // Combo and list boxes.
    virtual IPDFChoiceItemCollection *GetItems() = 0;
    virtual bool SetItems(IPDFChoiceItemCollection *items) = 0;
    virtual int32_t GetDefaultSelectedItem() = 0; // -1 none
    virtual bool SetDefaultSelectedItem(int32_t index) = 0;
    virtual bool GetSortStatus() = 0;
    virtual bool SetSortStatus(bool on) = 0;
    virtual bool GetCommitOnSelChangeStatus() = 0;
    virtual bool SetCommitOnSelChangeStatus(bool on) = 0;
    // Combo boxes and text fields (DoNotSpellCheck clear).
    virtual bool GetSpellCheckStatus() = 0;
    virtual bool SetSpellCheckStatus(bool on) = 0;
    // Combo boxes.
    virtual int32_t GetSelectedIndex() = 0; // -1 none
    virtual bool SetSelectedIndex(int32_t index) = 0;
    virtual bool GetEditStatus() = 0;
    virtual bool SetEditStatus(bool on) = 0;
    // List boxes.
    virtual int32_t GetTopVisibleIndex() = 0;
    virtual bool SetTopVisibleIndex(int32_t index) = 0;
    virtual IPDFIndexCollection *GetMultiSelectIndexes() = 0;
    virtual bool SetMultiSelectIndexes(IPDFIndexCollection *indexes) = 0;
    virtual bool GetMultiSelectStatus() = 0;
    virtual bool SetMultiSelectStatus(bool on) = 0;

    // Text fields.
    virtual int32_t GetMaxLength() = 0; // 0 without /MaxLen
    virtual bool SetMaxLength(int32_t length) = 0;
    virtual IPDFWideString *GetRichTextString() = 0; // /RV
    virtual bool SetRichTextString(IPDFWideString *text) = 0;
    virtual bool GetMultilineStatus() = 0;
    virtual bool SetMultilineStatus(bool on) = 0;
    virtual bool GetPasswordStatus() = 0;
    virtual bool SetPasswordStatus(bool on) = 0;
    virtual bool GetFileSelectStatus() = 0;
    virtual bool SetFileSelectStatus(bool on) = 0;
    virtual bool GetScrollStatus() = 0; // DoNotScroll clear
    virtual bool SetScrollStatus(bool on) = 0;
    virtual bool GetComboStatus() = 0; // Comb
    virtual bool SetComboStatus(bool on) = 0;
    virtual bool GetRichTextStatus() = 0;
    virtual bool SetRichTextStatus(bool on) = 0;
};

// The kind views are the field itself.
using IPDFFieldCombo = IPDFField;
using IPDFFieldListBox = IPDFField;
using IPDFFieldText = IPDFField;
using IPDFFieldRadioBox = IPDFField;

// The link between a field and one of its widgets; its ID is the widget's.
class IPDFFieldControl : public IPDFObject {
public:
    virtual IPDFField *GetField() = 0;
    virtual IPDFAnnotWidget *GetWidget() = 0;
    virtual uint32_t GetKind() = 0;
    // The widget's on-state name in /AP /N; null when it has none.
    virtual IPDFWideString *GetExportValue() = 0;
    virtual IPDFByteString *GetCheckedAPStatus() = 0;
    virtual bool IsChecked() = 0;
    virtual bool IsDefaultChecked() = 0;
    virtual IPDFFieldControl *Clone() = 0;
    virtual bool IsVisible() = 0; // Hidden clear
    virtual bool SetIsVisible(bool visible) = 0;
    virtual bool IsLocked() = 0; // Locked set
    virtual bool SetIsLocked(bool locked) = 0;
};

// One widget of a page as a form field; its ID is the widget's.
class IPDFPageField : public IPDFObject {
public:
    virtual uint32_t GetKind() = 0;
    virtual IPDFFieldControl *GetFieldControl() = 0;
    // Renames the field (for all its widgets); the parts before the last
    // "." become parent fields, made when missing.
    virtual bool SetName(IPDFWideString *name) = 0;
    virtual IPDFWideString *GetName() = 0;
    // A copy of the widget with its field's own entries, on no list.
    virtual IPDFPageField *Clone() = 0;
};

// One entry per widget of the page's /Annots, in that order. The edits keep
// /Annots, the fields' /Kids and /AcroForm /Fields in step; they answer the
// entry (new reference), null on failure.
class IPDFPageFields : public IPDFReadOnlyCollection<IPDFPageField *> {
public:
    // A new widget of a new field of the kind (making /AcroForm when
    // missing), or one more widget of the terminal field of that kind and
    // name (how a radio button joins its group). Appended.
    virtual IPDFPageField *CreateField(uint32_t kind, IPDFWideString *name) = 0;
    // Puts a widget of this document back on the page (a removed one or a
    // clone) with its field; a clone named as a terminal field of its kind
    // joins that field. Before `position` (an entry), else at the end.
    virtual IPDFPageField *AddField(IPDFPageField *field) = 0;
    virtual IPDFPageField *InsertField(IPDFPageField *position, IPDFPageField *field) = 0;
    // Takes the widget out of /Annots and its field's /Kids, and a field
    // left without widgets out of /Fields and /CO. The widget keeps its
    // /Parent, so adding it back restores both.
    virtual bool RemoveField(IPDFPageField *field) = 0;
    virtual bool RemoveAll() = 0;
    // The given entries (distinct, of this list) take the slots in /Annots
    // and in the list that they hold between them, in the given order.
    // Other annotations and entries keep theirs; /Fields and /CO stay.
    virtual bool ReorderFields(IPDFPageField *const *fields, size_t count) = 0;
};

// A font of the form's resources (/AcroForm /DR /Font) and its resource name.
class IPDFFormFont : public IPDFUnknown {
public:
    virtual IPDFFont *GetFont() = 0;
    virtual IPDFByteString *GetNameTag() = 0;
};

using IPDFFormFontCollection = IPDFReadOnlyCollection<IPDFFormFont *>;

class IPDFAcroForm : public IPDFUnknown {
public:
    // A flag of this form object only.
    virtual bool GetEnableUpdateAP() = 0;
    virtual bool SetEnableUpdateAP(bool on) = 0;
    // /NeedAppearances.
    virtual bool GetNeedContStruckAP() = 0;
    virtual bool SetNeedContStruckAP(bool on) = 0;
    // Fonts of the document made from system fonts (charset: a Windows
    // character set, which picks a language).
    virtual IPDFFont *AddSystemDefaultFont() = 0;
    virtual IPDFFont *AddSystemFont(IPDFWideString *name, uint32_t charSet) = 0;
    virtual IPDFFont *AddStandardFont(IPDFByteString *name) = 0;
    // The family the system matches for the character set's language.
    virtual IPDFByteString *NativeFont(uint32_t charSet, IPDFUnknown *logFont) = 0;
    virtual uint32_t NativeCharSet() = 0;
    virtual IPDFFont *AddNativeFont(uint32_t charSet) = 0;
    // Enters a font of this document into /AcroForm /DR /Font (making both
    // when missing); a font already there keeps its name.
    virtual IPDFFormFont *AddFormFont(IPDFFont *font) = 0;
    virtual IPDFFormFontCollection *GetFormFonts() = 0;
    virtual IPDFFormFont *FormFontByTag(IPDFByteString *tag) = 0;
    virtual IPDFFormFont *FormFontByFontName(IPDFByteString *name) = 0; // /BaseFont
    virtual IPDFFormFont *NativeFormFont() = 0;
    virtual IPDFFormFont *NativeFormFontWithTagByCharSet(uint32_t charSet) = 0;
    virtual IPDFFormFont *FormFontTagByFont(IPDFFont *font) = 0;
    virtual IPDFFormFont *AddNativeFormFontWithTagByCharSet(uint32_t charSet) = 0;
    virtual IPDFFormFont *AddNativeFormFontWithTag() = 0;
    virtual bool RemoveFormFont(IPDFFormFont *font) = 0;
    // Whether a new field of the kind may take the name.
    virtual bool ValidateFieldName(IPDFWideString *name, uint32_t kind) = 0;
    // Terminal fields, depth first; null without an /AcroForm dictionary.
    virtual IPDFFieldCollection *GetFields() = 0;
    virtual IPDFFieldCollection *FieldByName(IPDFWideString *name) = 0;
    // /CO; null when absent.
    virtual IPDFFieldCollection *GetCaculateOrders() = 0;
    virtual bool SetCaculateOrders(IPDFFieldCollection *fields) = 0;
    virtual bool HasXFAForm() = 0;
    virtual IPDFFont *GetDefaultFormFont() = 0;
    virtual bool SetDefaultFormFont(IPDFFont *font) = 0;
    // A new FDF of the exported fields' values; /F is the path's file name.
    virtual IFDFDocument *ExportToFDF(IPDFWideString *path, bool simpleFileSpec) = 0;
    // include: only the listed fields; else all but them.
    virtual IFDFDocument *ExportToFDFWithOption(IPDFWideString *path, bool simpleFileSpec, IPDFFieldCollection *fields,
                                                bool include) = 0;
    // Writes the FDF's values into the fields of the same names; nothing else
    // of the FDF is used. False when it holds no /FDF dictionary.
    virtual bool ImportFromFDF(IFDFDocument *fdf) = 0;
    virtual bool ResetForm() = 0;
    virtual bool ResetFormWithOption(IPDFFieldCollection *fields, bool include) = 0;
    virtual IPDFDefaultAppearance *GetDefaultAppearance() = 0; // /AcroForm /DA
    virtual bool SetDefaultAppearance(IPDFDefaultAppearance *da) = 0;
};

} // namespace nsVellum
