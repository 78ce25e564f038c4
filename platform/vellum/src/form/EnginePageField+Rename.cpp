// Renaming a page field's field: the last part of the full name becomes its
// /T, the parts before it the parent fields it moves under.
#include "EngineFieldControl.h"

#include "FieldTree.h"
#include "core/EngineText.h"

#include <cstring>

namespace nsVellum::engine {

using namespace form;

namespace {

// Cuts at every dot and keeps empty pieces: "a.b.c" gives {"a", "b", "c"}, "a..b" gives {"a", "",
// "b"} and an empty name gives {""}. The result therefore has at least one element, which rename
// needs for parts.back().
std::vector<std::string> splitName(const std::string &name)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t dot = name.find('.', start);
        parts.push_back(name.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos)
            return parts;
        start = dot + 1;
    }
}

void removeFromKids(fz_context *ctx, pdf_obj *array, pdf_obj *obj)
{
    // Runs from the end because a deletion shifts the later elements down.
    for (int i = pdf_array_len(ctx, array) - 1; i >= 0; --i)
        if (sameObject(ctx, pdf_array_get(ctx, array, i), obj))
            pdf_array_delete(ctx, array, i);
}

// The non-terminal field named `part` in `container`, made when missing.
pdf_obj *parentNamed(fz_context *ctx, pdf_document *doc, pdf_obj *container, pdf_obj *parent, const char *part)
{
    // A kid that is itself a widget is passed over even when its /T matches, so no parts are hung
    // under a merged field.
    for (int i = 0, n = pdf_array_len(ctx, container); i < n; ++i) {
        pdf_obj *kid = pdf_array_get(ctx, container, i);
        pdf_obj *t = pdf_dict_get(ctx, kid, PDF_NAME(T));
        if (pdf_is_dict(ctx, kid) && !isWidget(ctx, kid) && pdf_is_string(ctx, t)
            && std::strcmp(pdf_to_text_string(ctx, t), part) == 0)
            return kid;
    }
    pdf_obj *made = pdf_add_new_dict(ctx, doc, 3);
    // The array takes over the creation reference; `made` stays usable below because the array
    // holds it.
    pdf_array_push_drop(ctx, container, made);
    pdf_dict_put_drop(ctx, made, PDF_NAME(T), pdf_new_text_string(ctx, part));
    pdf_dict_put_array(ctx, made, PDF_NAME(Kids), 1);
    if (parent)
        pdf_dict_put(ctx, made, PDF_NAME(Parent), parent);
    return made;
}

void rename(fz_context *ctx, pdf_document *doc, pdf_obj *widgetRef, const std::vector<std::string> &parts)
{
    pdf_obj *widget = pdf_resolve_indirect(ctx, widgetRef);
    pdf_obj *fieldDict = fieldOfWidget(ctx, widget);
    // The field as its tree names it: the widget's reference, or its /Parent's.
    pdf_obj *field = fieldDict == widget ? widgetRef : nullptr;
    for (pdf_obj *node = widget; !field && pdf_is_dict(ctx, node); node = pdf_dict_get(ctx, node, PDF_NAME(Parent)))
        if (pdf_resolve_indirect(ctx, pdf_dict_get(ctx, node, PDF_NAME(Parent))) == fieldDict)
            field = pdf_dict_get(ctx, node, PDF_NAME(Parent));
    // Without a matching /Parent link the result of fieldOfWidget is used as it stands.
    if (!field)
        field = fieldDict;
    pdf_obj *oldParent = pdf_dict_get(ctx, fieldDict, PDF_NAME(Parent));
    std::string prefix;
    for (size_t i = 0; i + 1 < parts.size(); ++i)
        prefix += (i ? "." : "") + parts[i];
    // For "a.b.c" the prefix is "a.b". A name without dots gives an empty prefix, which equals the
    // empty string taken for a field without parent, so a root field renamed to a plain name stays
    // where it is.
    const bool sameParent = prefix == (pdf_is_dict(ctx, oldParent) ? fullName(ctx, oldParent) : std::string());
    // Tested before the first write, so a refused move leaves the field as it was. Arrays in the
    // tree take the field by reference, which a direct dictionary cannot give.
    if (!sameParent && !pdf_is_indirect(ctx, field))
        fz_throw(ctx, FZ_ERROR_GENERIC, "a direct field cannot move in the tree");
    pdf_dict_put_drop(ctx, fieldDict, PDF_NAME(T), pdf_new_text_string(ctx, parts.back().c_str()));
    if (sameParent)
        return;
    // What the field inherited stays with it.
    for (pdf_obj *key : {PDF_NAME(FT), PDF_NAME(Ff), PDF_NAME(V), PDF_NAME(DV), PDF_NAME(DA), PDF_NAME(Q),
                         PDF_NAME(Opt), PDF_NAME(MaxLen)})
        if (!pdf_dict_get(ctx, fieldDict, key))
            if (pdf_obj *v = inherited(ctx, oldParent, key))
                pdf_dict_put(ctx, fieldDict, key, v);
    pdf_obj *root = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
    pdf_obj *form = pdf_dict_get(ctx, root, PDF_NAME(AcroForm));
    if (!pdf_is_dict(ctx, form)) {
        form = pdf_add_new_dict(ctx, doc, 2);
        pdf_dict_put_drop(ctx, root, PDF_NAME(AcroForm), form);
    }
    pdf_obj *fields = pdf_dict_get(ctx, form, PDF_NAME(Fields));
    if (!pdf_is_array(ctx, fields))
        fields = pdf_dict_put_array(ctx, form, PDF_NAME(Fields), 1);
    // Must come before the descent below. /T already holds the new last part, so a field becoming
    // "b.b" could otherwise be found by parentNamed as its own parent.
    removeFromKids(ctx, pdf_is_dict(ctx, oldParent) ? pdf_dict_get(ctx, oldParent, PDF_NAME(Kids)) : fields, field);
    pdf_obj *container = fields;
    pdf_obj *parent = nullptr;
    // Each round goes one level down: for "a.b.c", a is sought in /Fields and b in the /Kids of a,
    // and the field then lands in the /Kids of b.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        parent = parentNamed(ctx, doc, container, parent, parts[i].c_str());
        container = pdf_dict_get(ctx, parent, PDF_NAME(Kids));
        if (!pdf_is_array(ctx, container))
            container = pdf_dict_put_array(ctx, parent, PDF_NAME(Kids), 1);
    }
    pdf_array_push(ctx, container, field);
    if (parent)
        pdf_dict_put(ctx, fieldDict, PDF_NAME(Parent), parent);
    else
        pdf_dict_del(ctx, fieldDict, PDF_NAME(Parent));
}

} // namespace

// Checks the name completely before the lock is taken, then runs rename inside a guard that turns
// a MuPDF error into false. Empty parts are refused, so "", ".a" and "a..b" all fail with
// InvalidArgument and leave the document untouched.
bool EnginePageField::SetName(IPDFWideString *name)
{
    const std::optional<std::string> text = utf8Of(name);
    if (!text) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    const std::vector<std::string> parts = splitName(*text);
    for (const std::string &part : parts)
        if (part.empty()) {
            setLastError(Result::InvalidArgument);
            return false;
        }
    ANNOT_LOCK_OR(m_widget, false)
    pdf_document *doc = m_widget->doc()->pdf();
    pdf_obj *widget = m_widget->get();
    const auto *list = &parts;
    return fzGuard(ctx, [&] { rename(ctx, doc, widget, *list); });
}

} // namespace nsVellum::engine
