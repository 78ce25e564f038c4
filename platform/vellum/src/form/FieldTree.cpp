/*
 * Reads and writes the form field tree on bare MuPDF objects, without any state of its own between
 * calls. Most questions are answered by climbing /Parent: which field a widget belongs to, its
 * full name and the values it inherits, from which flags and kind follow. The opposite direction,
 * from /Fields down through /Kids, yields the list of terminal fields. The writers set a button's
 * or choice field's /V together with the entries that have to agree with it, /AS on the widgets or
 * /I beside the options. The climbs and the descent are bounded by MaxDepth, so damaged files with
 * looping links still come to an end.
 */
#include "FieldTree.h"

#include "vellum/AcroForm.h"

#include <algorithm>
#include <cstring>

namespace nsVellum::engine::form {

// A null or non-dictionary object counts as no widget, so callers can pass what a lookup returned.
bool isWidget(fz_context *ctx, pdf_obj *obj)
{
    return pdf_is_dict(ctx, obj) && pdf_name_eq(ctx, pdf_dict_get(ctx, obj, PDF_NAME(Subtype)), PDF_NAME(Widget));
}

// The nearest dictionary with /T wins, even when one without it but with /FT lies below. Only when
// no name is found does the nearest /FT decide, and failing that the widget stands for itself, so
// a caller with a widget does not get null.
pdf_obj *fieldOfWidget(fz_context *ctx, pdf_obj *widget)
{
    pdf_obj *typed = nullptr;
    pdf_obj *node = widget;
    for (int depth = 0; depth < MaxDepth && pdf_is_dict(ctx, node); ++depth) {
        if (pdf_dict_get(ctx, node, PDF_NAME(T)))
            return node;
        if (!typed && pdf_dict_get(ctx, node, PDF_NAME(FT)))
            typed = node;
        node = pdf_dict_get(ctx, node, PDF_NAME(Parent));
    }
    return typed ? typed : widget;
}

// The nearest value on the way up wins, the field's own first. The result is borrowed from its
// dictionary, and null means no level has the key.
pdf_obj *inherited(fz_context *ctx, pdf_obj *field, pdf_obj *key)
{
    pdf_obj *node = field;
    for (int depth = 0; depth < MaxDepth && pdf_is_dict(ctx, node); ++depth) {
        if (pdf_obj *v = pdf_dict_get(ctx, node, key))
            return v;
        node = pdf_dict_get(ctx, node, PDF_NAME(Parent));
    }
    return nullptr;
}

// Collects /T from the field upwards and joins the parts in reverse: b under a is gathered as
// {"b", "a"} and becomes "a.b". Levels without /T, such as a separate widget, add neither a part
// nor a dot.
std::string fullName(fz_context *ctx, pdf_obj *field)
{
    std::vector<std::string> parts;
    std::vector<pdf_obj *> seen;
    pdf_obj *node = field;
    for (int depth = 0; depth < MaxDepth && pdf_is_dict(ctx, node); ++depth) {
        // A /Parent loop names each field once.
        pdf_obj *dict = pdf_resolve_indirect(ctx, node);
        // Compares resolved dictionaries, since separate references can lead to the same one.
        if (std::find(seen.begin(), seen.end(), dict) != seen.end())
            break;
        seen.push_back(dict);
        pdf_obj *t = pdf_dict_get(ctx, node, PDF_NAME(T));
        if (pdf_is_string(ctx, t))
            parts.emplace_back(pdf_to_text_string(ctx, t));
        node = pdf_dict_get(ctx, node, PDF_NAME(Parent));
    }
    std::string name;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (!name.empty())
            name += '.';
        name += *it;
    }
    return name;
}

// Both type and flags may come from a parent. The push button flag is tested first and so wins
// when the radio flag is set too.
uint32_t kindOf(fz_context *ctx, pdf_obj *field)
{
    pdf_obj *ft = inherited(ctx, field, PDF_NAME(FT));
    const int64_t ff = flagsOf(ctx, field);
    if (pdf_name_eq(ctx, ft, PDF_NAME(Btn)))
        return (ff & Ff::PushButton) ? FieldKind::PushButton
               : (ff & Ff::Radio)    ? FieldKind::RadioButton
                                     : FieldKind::CheckBox;
    if (pdf_name_eq(ctx, ft, PDF_NAME(Tx)))
        return FieldKind::Text;
    if (pdf_name_eq(ctx, ft, PDF_NAME(Ch)))
        return (ff & Ff::Combo) ? FieldKind::ComboBox : FieldKind::ListBox;
    if (pdf_name_eq(ctx, ft, PDF_NAME(Sig)))
        return FieldKind::Signature;
    return FieldKind::Unknown;
}

int64_t flagsOf(fz_context *ctx, pdf_obj *field)
{
    pdf_obj *ff = inherited(ctx, field, PDF_NAME(Ff));
    return pdf_is_number(ctx, ff) ? pdf_to_int64(ctx, ff) : 0;
}

void writeFlag(fz_context *ctx, pdf_obj *field, int64_t bit, bool on)
{
    // Starts from the effective flags, so the value written to this field carries along the bits
    // it inherited. With 5 in force, setting bit 2 writes 7 and clearing bit 4 writes 1.
    const int64_t old = flagsOf(ctx, field);
    const int64_t flags = on ? (old | bit) : (old & ~bit);
    // An unchanged value is still written when the field has no /Ff of its own. The mask keeps 32
    // bits, so an inherited -1 is stored as 4294967295.
    if (flags != old || !pdf_dict_get(ctx, field, PDF_NAME(Ff)))
        pdf_dict_put_int(ctx, field, PDF_NAME(Ff), flags & 0xffffffff);
}

// A merged field comes first as its own widget. Kids with a /T are child fields and are left out,
// and the search does not go below the direct kids.
std::vector<pdf_obj *> widgetsOf(fz_context *ctx, pdf_obj *field)
{
    std::vector<pdf_obj *> widgets;
    if (isWidget(ctx, field))
        widgets.push_back(field);
    pdf_obj *kids = pdf_dict_get(ctx, field, PDF_NAME(Kids));
    for (int i = 0, n = pdf_array_len(ctx, kids); i < n; ++i) {
        pdf_obj *kid = pdf_array_get(ctx, kids, i);
        if (isWidget(ctx, kid) && !pdf_dict_get(ctx, kid, PDF_NAME(T)) && kid != field
            && std::find(widgets.begin(), widgets.end(), kid) == widgets.end())
            widgets.push_back(kid);
    }
    return widgets;
}

// The on state is the first key other than Off, sought in /N and then in /D. An empty string means
// the widget has no such state.
std::string onStateOf(fz_context *ctx, pdf_obj *widget)
{
    pdf_obj *ap = pdf_dict_get(ctx, widget, PDF_NAME(AP));
    for (pdf_obj *state : {PDF_NAME(N), PDF_NAME(D)}) {
        pdf_obj *states = pdf_dict_get(ctx, ap, state);
        for (int i = 0, n = pdf_dict_len(ctx, states); i < n; ++i) {
            pdf_obj *key = pdf_dict_get_key(ctx, states, i);
            if (pdf_is_name(ctx, key) && !pdf_name_eq(ctx, key, PDF_NAME(Off)))
                return pdf_to_name(ctx, key);
        }
    }
    return {};
}

bool valueText(fz_context *ctx, pdf_obj *value, std::string *out)
{
    // Of a multiple selection only the first value is taken.
    if (pdf_is_array(ctx, value))
        value = pdf_array_get(ctx, value, 0);
    if (pdf_is_string(ctx, value)) {
        *out = pdf_to_text_string(ctx, value);
        return true;
    }
    if (pdf_is_name(ctx, value)) {
        *out = pdf_to_name(ctx, value);
        return true;
    }
    // Neither string nor name: *out keeps what it held.
    return false;
}

// Only looks, unlike ensureForm; without a usable /AcroForm it gives null.
pdf_obj *formOf(fz_context *ctx, pdf_document *doc)
{
    pdf_obj *form = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/AcroForm");
    return pdf_is_dict(ctx, form) ? form : nullptr;
}

namespace {

// Declared ahead because walk and visit call each other.
void walk(fz_context *ctx, pdf_obj *fields, int depth, std::vector<pdf_obj *> *out, std::vector<pdf_obj *> *seen);

// The field of a widget is named once, where its first widget stands.
void addOnce(fz_context *ctx, pdf_obj *field, std::vector<pdf_obj *> *out, std::vector<pdf_obj *> *seen)
{
    // Several widgets of one field lead here with the same field, possibly through different
    // references, so the resolved dictionary is what gets compared.
    pdf_obj *dict = pdf_resolve_indirect(ctx, field);
    if (std::find(seen->begin(), seen->end(), dict) != seen->end())
        return;
    seen->push_back(dict);
    out->push_back(field);
}

// One marked node: marks catch /Kids loops (a marked node is on the walk).
// A widget stands for the field it belongs to (the dictionary up its chain
// that carries /T), as the page's field list names it; a node without kids
// that is no widget is a field without widgets.
void visit(fz_context *ctx, pdf_obj *node, int depth, std::vector<pdf_obj *> *out, std::vector<pdf_obj *> *seen)
{
    fz_try(ctx)
    {
        pdf_obj *kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
        if (isWidget(ctx, node))
            addOnce(ctx, fieldOfWidget(ctx, node), out, seen);
        else if (pdf_array_len(ctx, kids) == 0)
            addOnce(ctx, node, out, seen);
        walk(ctx, kids, depth + 1, out, seen);
    }
    // walk set the mark. It has to come off on the error path too, or a later walk would take the
    // node for one already being visited and skip it.
    fz_always(ctx) pdf_unmark_obj(ctx, node);
    fz_catch(ctx) fz_rethrow(ctx);
}

void walk(fz_context *ctx, pdf_obj *fields, int depth, std::vector<pdf_obj *> *out, std::vector<pdf_obj *> *seen)
{
    if (depth >= MaxDepth)
        return;
    for (int i = 0, n = pdf_array_len(ctx, fields); i < n; ++i) {
        pdf_obj *field = pdf_array_get(ctx, fields, i);
        // pdf_mark_obj reports a node that was marked before, which is then skipped; otherwise
        // visit takes over the duty to unmark it.
        if (pdf_is_dict(ctx, field) && !pdf_mark_obj(ctx, field))
            visit(ctx, field, depth, out, seen);
    }
}

} // namespace

// Appends to *out in tree order. The pointers are borrowed from the document, so they hold only as
// long as the tree keeps those objects.
void collectTerminals(fz_context *ctx, pdf_obj *fields, std::vector<pdf_obj *> *out)
{
    std::vector<pdf_obj *> seen;
    walk(ctx, fields, 0, out, &seen);
}

// An object with number 12 gets id 12. A direct object has no number, so its address is used with
// the top bit set, which keeps it apart from all object numbers; such an id is good only while the
// object stays in memory.
uint64_t idOfObject(fz_context *ctx, pdf_obj *obj)
{
    if (pdf_is_indirect(ctx, obj))
        return uint64_t(pdf_to_num(ctx, obj));
    return (uint64_t(1) << 63) | uint64_t(reinterpret_cast<uintptr_t>(obj));
}

// Sets /V and brings /AS of each widget in line. With widgets Choice1 and Choice2 and the state
// Choice2, the first gets Off and the second Choice2. An empty state means Off, and a state no
// widget has still goes into /V while all widgets show Off.
void writeButtonValue(fz_context *ctx, pdf_obj *field, const std::string &state)
{
    const bool off = state.empty() || state == "Off";
    pdf_dict_put_drop(ctx, field, PDF_NAME(V), pdf_new_name(ctx, off ? "Off" : state.c_str()));
    for (pdf_obj *w : widgetsOf(ctx, field)) {
        const std::string on = onStateOf(ctx, w);
        const bool lit = !off && !on.empty() && on == state;
        pdf_dict_put_drop(ctx, w, PDF_NAME(AS), pdf_new_name(ctx, lit ? on.c_str() : "Off"));
    }
}

std::vector<std::string> optionValues(fz_context *ctx, pdf_obj *field)
{
    std::vector<std::string> values;
    pdf_obj *opt = inherited(ctx, field, PDF_NAME(Opt));
    for (int i = 0, n = pdf_array_len(ctx, opt); i < n; ++i) {
        pdf_obj *item = pdf_array_get(ctx, opt, i);
        // An option may be a pair of export value and shown text; the first one is the value.
        if (pdf_is_array(ctx, item))
            item = pdf_array_get(ctx, item, 0);
        // An item that is no string still adds an empty entry, so positions here match positions
        // in /Opt, on which /I relies.
        values.emplace_back(pdf_is_string(ctx, item) ? pdf_to_text_string(ctx, item) : "");
    }
    return values;
}

void writeChoiceValues(fz_context *ctx, pdf_obj *field, const std::vector<std::string> &values)
{
    pdf_document *doc = pdf_get_bound_document(ctx, field);
    // No selection removes both entries, so no old index outlives its value.
    if (values.empty()) {
        pdf_dict_del(ctx, field, PDF_NAME(V));
        pdf_dict_del(ctx, field, PDF_NAME(I));
        return;
    }
    if (values.size() == 1) {
        pdf_dict_put_drop(ctx, field, PDF_NAME(V), pdf_new_text_string(ctx, values[0].c_str()));
    } else {
        pdf_obj *array = pdf_dict_put_array(ctx, field, PDF_NAME(V), int(values.size()));
        for (const std::string &v : values)
            pdf_array_push_drop(ctx, array, pdf_new_text_string(ctx, v.c_str()));
    }
    const std::vector<std::string> options = optionValues(ctx, field);
    std::vector<int> indexes;
    // With options {"r", "g", "b"} and values {"b", "r"}, /V keeps the order given and /I becomes
    // [0, 2]. A value that is not among the options stays in /V but adds no index.
    for (const std::string &v : values) {
        auto it = std::find(options.begin(), options.end(), v);
        if (it != options.end())
            indexes.push_back(int(it - options.begin()));
    }
    // Sorting puts equal indexes side by side, which unique needs to drop repeats.
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    // Without any index, an /I left from an earlier selection would contradict the new /V, so it
    // is removed.
    if (indexes.empty() || !doc) {
        pdf_dict_del(ctx, field, PDF_NAME(I));
        return;
    }
    pdf_obj *array = pdf_dict_put_array(ctx, field, PDF_NAME(I), int(indexes.size()));
    for (int index : indexes)
        pdf_array_push_int(ctx, array, index);
}

} // namespace nsVellum::engine::form
