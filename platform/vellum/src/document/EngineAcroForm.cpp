/*
 * Reads and edits a PDF's interactive form: lists, finds and resets fields, checks new names, and
 * handles the calculation order, the default appearance and the flag asking viewers to rebuild
 * appearances. Listing, lookup, name checks and resets start at terminals(), which flattens the
 * /Fields tree into raw dictionaries; these are then wrapped as field objects or reset in place.
 * DOC_PART_LOCK_OR brings ctx and doc into scope, so raw dictionaries are gathered there. No
 * method here makes the form dictionary when it is missing.
 */
#include "EngineAcroForm.h"

#include "action/EngineCollections.h"
#include "annot/EngineAP.h"
#include "core/EngineText.h"
#include "form/EngineFormField.h"
#include "form/FieldTree.h"

#include <algorithm>
#include <new>

namespace nsVellum::engine {

using namespace form;

pdf_obj *EngineAcroForm::terminalFieldOfWidget(fz_context *ctx, pdf_obj *widget)
{
    return fieldOfWidget(ctx, widget);
}

EngineAcroForm *EngineAcroForm::create(EngineDocument *document)
{
    return created(new (std::nothrow) EngineAcroForm(document));
}

EngineAcroForm::EngineAcroForm(EngineDocument *document) : EngineDocPart(document) {}

EngineAcroForm::~EngineAcroForm() = default;

bool EngineAcroForm::GetNeedContStruckAP()
{
    // A missing form or key reads as false, since MuPDF's accessors accept a null object.
    DOC_PART_LOCK_OR(false)
    return pdf_to_bool(ctx, pdf_dict_gets(ctx, formOf(ctx, doc), "NeedAppearances")) != 0;
}

bool EngineAcroForm::SetNeedContStruckAP(bool on)
{
    DOC_PART_LOCK_OR(false)
    pdf_obj *form = formOf(ctx, doc);
    if (!form) {
        setLastError(Result::InvalidOperation);
        return false;
    }
    // Turning the flag off removes the key, which readers treat the same as false.
    return fzGuard(ctx, [&] {
        if (on)
            pdf_dict_puts(ctx, form, "NeedAppearances", PDF_TRUE);
        else
            pdf_dict_dels(ctx, form, "NeedAppearances");
    });
}

std::vector<pdf_obj *> EngineAcroForm::terminals(fz_context *ctx, pdf_document *doc)
{
    std::vector<pdf_obj *> fields;
    pdf_obj *list = pdf_dict_get(ctx, formOf(ctx, doc), PDF_NAME(Fields));
    // An error part way through the tree empties the list, so callers see either all terminal
    // fields or none. Entries may be indirect references; callers resolve them before reading.
    if (!fzGuard(ctx, [&] { collectTerminals(ctx, list, &fields); }))
        fields.clear();
    return fields;
}

IPDFFieldCollection *EngineAcroForm::wrap(const std::vector<pdf_obj *> &fields)
{
    std::vector<Ref<IPDFField>> items;
    items.reserve(fields.size());
    // A field that cannot be made is left out, so the collection can be shorter than the input.
    // adopt() takes over the reference that create() returned.
    for (pdf_obj *f : fields)
        if (auto *field = EngineFormField::create(m_doc, f))
            items.push_back(Ref<IPDFField>::adopt(field));
    return new (std::nothrow) RefCollection<IPDFFieldCollection, IPDFField>(std::move(items));
}

std::vector<pdf_obj *> EngineAcroForm::dictsOf(fz_context *ctx, IPDFFieldCollection *fields)
{
    std::vector<pdf_obj *> dicts;
    // Fields of another document are dropped as well: their dictionaries could not match one of
    // this form's.
    for (auto &field : collectElements(fields))
        if (AnnotObject *object = EngineFormField::objectOf(field.get()); object && object->doc() == m_doc)
            dicts.push_back(object->dict(ctx));
    return dicts;
}

// Keeps the terminals whose presence in the list equals the flag, in the order terminals() gives
// them. With terminals A, B, C and the list {B}, include=true yields B and include=false yields A
// and C. Nothing listed with include=false therefore selects every terminal.
std::vector<pdf_obj *> EngineAcroForm::chosen(fz_context *ctx, pdf_document *doc, IPDFFieldCollection *fields,
                                              bool include)
{
    const std::vector<pdf_obj *> listed = dictsOf(ctx, fields);
    std::vector<pdf_obj *> result;
    for (pdf_obj *f : terminals(ctx, doc)) {
        // Compares by pointer, so the reference has to be resolved first: an indirect reference is
        // a different object from its dictionary.
        const bool inList = std::find(listed.begin(), listed.end(), pdf_resolve_indirect(ctx, f)) != listed.end();
        if (inList == include)
            result.push_back(f);
    }
    return result;
}

IPDFFieldCollection *EngineAcroForm::GetFields()
{
    std::vector<pdf_obj *> fields;
    {
        // No form gives null, whereas a form without fields gives an empty collection.
        DOC_PART_LOCK_OR(nullptr)
        if (!formOf(ctx, doc))
            return nullptr;
        fields = terminals(ctx, doc);
    }
    return wrap(fields);
}

IPDFFieldCollection *EngineAcroForm::FieldByName(IPDFWideString *name)
{
    const std::optional<std::string> wanted = utf8Of(name);
    if (!wanted) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    std::vector<pdf_obj *> fields;
    {
        DOC_PART_LOCK_OR(nullptr)
        if (!formOf(ctx, doc))
            return nullptr;
        // Several terminals can carry the same full name, so the search goes on after a match. No
        // match gives an empty collection, not null.
        for (pdf_obj *f : terminals(ctx, doc))
            if (fullName(ctx, pdf_resolve_indirect(ctx, f)) == *wanted)
                fields.push_back(f);
    }
    return wrap(fields);
}

// Full names are dotted paths, so empty parts are refused first. A malformed name sets
// InvalidArgument; a clash with an existing field only answers false.
bool EngineAcroForm::ValidateFieldName(IPDFWideString *name, uint32_t kind)
{
    const std::string wanted = utf8Of(name).value_or(std::string());
    if (wanted.empty() || wanted.front() == '.' || wanted.back() == '.' || wanted.find("..") != std::string::npos) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    DOC_PART_LOCK_OR(false)
    for (pdf_obj *f : terminals(ctx, doc)) {
        pdf_obj *dict = pdf_resolve_indirect(ctx, f);
        const std::string existing = fullName(ctx, dict);
        // A radio button may join the group of that name.
        if (existing == wanted && !(kind == FieldKind::RadioButton && kindOf(ctx, dict) == FieldKind::RadioButton))
            return false;
        // A name cannot be both a terminal field and a parent. With "a.b" present, "a" and "a.b.c"
        // are refused, while "a.bc" passes because the added dot makes the prefix test stop at
        // whole parts.
        if (existing.rfind(wanted + ".", 0) == 0 || wanted.rfind(existing + ".", 0) == 0)
            return false;
    }
    return true;
}

IPDFFieldCollection *EngineAcroForm::GetCaculateOrders()
{
    std::vector<pdf_obj *> fields;
    {
        DOC_PART_LOCK_OR(nullptr)
        pdf_obj *co = pdf_dict_gets(ctx, formOf(ctx, doc), "CO");
        if (!pdf_is_array(ctx, co))
            return nullptr;
        // Keeps the array's order, which is the order of calculation, and skips entries that do
        // not resolve to a dictionary.
        for (int i = 0, n = pdf_array_len(ctx, co); i < n; ++i)
            if (pdf_is_dict(ctx, pdf_array_get(ctx, co, i)))
                fields.push_back(pdf_array_get(ctx, co, i));
    }
    return wrap(fields);
}

bool EngineAcroForm::SetCaculateOrders(IPDFFieldCollection *fields)
{
    std::vector<Ref<IPDFField>> items = collectElements(fields);
    DOC_PART_LOCK_OR(false)
    pdf_obj *form = formOf(ctx, doc);
    if (!form) {
        setLastError(Result::InvalidOperation);
        return false;
    }
    std::vector<pdf_obj *> refs;
    // Only indirect objects can be listed, as /CO holds references; other fields are passed over
    // without an error.
    for (auto &field : items)
        if (AnnotObject *object = EngineFormField::objectOf(field.get()); object && object->doc() == m_doc)
            if (pdf_is_indirect(ctx, object->get()))
                refs.push_back(object->get());
    const auto *list = &refs;
    return fzGuard(ctx, [&] {
        pdf_obj *co = pdf_new_array(ctx, pdf_get_bound_document(ctx, form), int(list->size()));
        // The form takes over the array before it is filled, so an error while pushing does not
        // leak it. The co pointer stays valid because the form now holds it. An empty list stores
        // an empty array.
        pdf_dict_puts_drop(ctx, form, "CO", co);
        for (pdf_obj *ref : *list)
            pdf_array_push(ctx, co, ref);
    });
}

bool EngineAcroForm::HasXFAForm()
{
    DOC_PART_LOCK_OR(false)
    pdf_obj *xfa = pdf_dict_get(ctx, formOf(ctx, doc), PDF_NAME(XFA));
    // XFA data is either one stream or an array of named packets; an empty array counts as no XFA
    // form.
    return pdf_is_array(ctx, xfa) ? pdf_array_len(ctx, xfa) > 0 : pdf_is_stream(ctx, xfa);
}

bool EngineAcroForm::ResetForm() { return ResetFormWithOption(nullptr, false); }

bool EngineAcroForm::ResetFormWithOption(IPDFFieldCollection *fields, bool include)
{
    DOC_PART_LOCK_OR(false)
    if (!formOf(ctx, doc)) {
        setLastError(Result::InvalidOperation);
        return false;
    }
    bool ok = true;
    // resetDict() stands before && so that it runs for each chosen field even after one has
    // failed; a single failure still makes the result false.
    for (pdf_obj *f : chosen(ctx, doc, fields, include))
        ok = EngineFormField::resetDict(ctx, pdf_resolve_indirect(ctx, f)) && ok;
    return ok;
}

IPDFDefaultAppearance *EngineAcroForm::GetDefaultAppearance()
{
    AnnotObjectPtr owner;
    {
        DOC_PART_LOCK_OR(nullptr)
        pdf_obj *form = formOf(ctx, doc);
        if (!form) {
            setLastError(Result::InvalidOperation);
            return nullptr;
        }
        // The appearance object is built on the form dictionary itself, which is how
        // SetDefaultAppearance() can write through it.
        owner = keepAnnotObject(m_doc, form);
    }
    return owner ? new (std::nothrow) EngineDefaultAppearance(std::move(owner)) : nullptr;
}

bool EngineAcroForm::SetDefaultAppearance(IPDFDefaultAppearance *da)
{
    // Must run without the lock held here, as GetDefaultAppearance() takes it itself. A null
    // result means the form's own appearance could not be had, and is reported ahead of a null
    // argument.
    auto mine = Ref<IPDFDefaultAppearance>::adopt(GetDefaultAppearance());
    if (!mine || !da) {
        setLastError(mine ? Result::InvalidArgument : Result::InvalidOperation);
        return false;
    }
    return copyDefaultAppearance(mine.get(), da);
}

} // namespace nsVellum::engine
