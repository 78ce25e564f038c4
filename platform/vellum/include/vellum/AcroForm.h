#pragma once
// The document's interactive form and the form fields of a page.

#include "Collection.h"
#include "Object.h"
#include "Strings.h"

#include <cstdint>

namespace nsVellum {

// A form field (terminal field: the one holding the value).
class IPDFField : public IPDFObject {
public:
    // Field types.
    enum FieldType : int32_t { Unknown = 0, PushButton, CheckBox, RadioButton, Text, ComboBox, ListBox, Signature };
    // The fully qualified name (parts joined with "."); new reference.
    virtual IPDFWideString *GetFullName() = 0;
    virtual int32_t GetFieldType() = 0;
    // The field's widget annotation dictionaries (IPDFAnnot, subtype Widget):
    // the field itself when merged with its widget, else its widget kids.
    virtual IPDFReadOnlyCollection<class IPDFAnnot *> *GetWidgets() = 0;
};

// Fields with a widget on one page, in the page's annotation order.
class IPDFPageFields : public IPDFReadOnlyCollection<IPDFField *> {
};

class IPDFFont;

// A font of the form's resources (/AcroForm /DR /Font) and its resource name.
class IPDFFormFont : public IPDFUnknown {
public:
    virtual IPDFFont *GetFont() = 0;
    virtual IPDFByteString *GetNameTag() = 0;
};

class IPDFAcroForm : public IPDFUnknown {
public:
    // True when the document has an AcroForm dictionary.
    virtual bool HasForm() = 0;
    // Number of terminal fields of the form.
    virtual int32_t GetFieldCount() = 0;
    // The terminal field at a 0-based index (depth-first order); new reference.
    virtual IPDFField *GetField(int32_t index) = 0;
    // The form's NeedAppearances flag.
    virtual bool GetNeedAppearances() = 0;
    // Enters a font of this document into /AcroForm /DR /Font (making both
    // when missing); a font already there keeps its name. New reference.
    virtual IPDFFormFont *AddFormFont(IPDFFont *font) = 0;
    // The form font of that resource name; null when none.
    virtual IPDFFormFont *FormFontByTag(IPDFByteString *tag) = 0;
};

} // namespace nsVellum
