// Structural edits of a page's field list: new fields, widgets put back or
// added, removed ones. /Annots, the fields' /Kids, /AcroForm /Fields and
// /CO are kept in step; a removed widget keeps its /Parent, so the field
// it belonged to comes back with it.
#include "EngineFieldControl.h"

#include "FieldTree.h"
#include "core/DocObject.h"
#include "core/EngineText.h"

#include <algorithm>

namespace nsVellum::engine {

using namespace form;

namespace {

// Every helper runs inside a MuPDF guard and may throw.

int indexIn(fz_context *ctx, pdf_obj *array, pdf_obj *obj)
{
    // Gives the first position, or -1 when the object is absent; a null array has length 0 and
    // also ends in -1.
    for (int i = 0, n = pdf_array_len(ctx, array); i < n; ++i)
        if (sameObject(ctx, pdf_array_get(ctx, array, i), obj))
            return i;
    return -1;
}

// Takes out every occurrence, going backwards so that a deletion does not move elements still to
// be tested.
void removeFrom(fz_context *ctx, pdf_obj *array, pdf_obj *obj)
{
    for (int i = pdf_array_len(ctx, array) - 1; i >= 0; --i)
        if (sameObject(ctx, pdf_array_get(ctx, array, i), obj))
            pdf_array_delete(ctx, array, i);
}

// The array under key, made when missing or of another type.
pdf_obj *arrayEntry(fz_context *ctx, pdf_document *doc, pdf_obj *dict, pdf_obj *key)
{
    pdf_obj *array = pdf_dict_get(ctx, dict, key);
    if (!pdf_is_array(ctx, array))
        array = pdf_dict_put_array(ctx, dict, key, 4);
    (void)doc;
    return array;
}

// Keeps an array free of duplicates, which lets attachField and put run over a tree that is
// already partly or fully linked.
void pushOnce(fz_context *ctx, pdf_obj *array, pdf_obj *obj)
{
    if (indexIn(ctx, array, obj) < 0)
        pdf_array_push(ctx, array, obj);
}

// /AcroForm with /Fields; a new one gets Helvetica as /Helv and a /DA.
pdf_obj *ensureForm(fz_context *ctx, pdf_document *doc)
{
    pdf_obj *root = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
    pdf_obj *form = pdf_dict_get(ctx, root, PDF_NAME(AcroForm));
    if (!pdf_is_dict(ctx, form)) {
        form = pdf_add_new_dict(ctx, doc, 4);
        pdf_dict_put_drop(ctx, root, PDF_NAME(AcroForm), form);
        // put_drop gave the creation reference away, so the form is read again as a borrowed
        // pointer from the catalog.
        form = pdf_dict_get(ctx, root, PDF_NAME(AcroForm));
        pdf_obj *font = pdf_add_new_dict(ctx, doc, 4);
        pdf_obj *fontDict = pdf_resolve_indirect(ctx, font);
        pdf_dict_put(ctx, fontDict, PDF_NAME(Type), PDF_NAME(Font));
        pdf_dict_put(ctx, fontDict, PDF_NAME(Subtype), PDF_NAME(Type1));
        pdf_dict_put_name(ctx, fontDict, PDF_NAME(BaseFont), "Helvetica");
        pdf_dict_put(ctx, fontDict, PDF_NAME(Encoding), PDF_NAME(WinAnsiEncoding));
        pdf_obj *dr = pdf_dict_put_dict(ctx, form, PDF_NAME(DR), 1);
        pdf_obj *fonts = pdf_dict_put_dict(ctx, dr, PDF_NAME(Font), 1);
        // Hands the font reference to the resource dictionary; fontDict was filled before this
        // point.
        pdf_dict_puts_drop(ctx, fonts, "Helv", font);
        // Size 0 in /Tf stands for automatic font size in a form field's appearance string.
        pdf_dict_put_text_string(ctx, form, PDF_NAME(DA), "/Helv 0 Tf 0 g");
    }
    // Also runs for a form that was already there, whose /DR and /DA are left alone.
    arrayEntry(ctx, doc, form, PDF_NAME(Fields));
    return form;
}

// The field (and the parents up to its root) back in the tree.
void attachField(fz_context *ctx, pdf_document *doc, pdf_obj *field)
{
    // Climbs along /Parent and links each node into the /Kids above it; the last node reached goes
    // into /Fields. For c under b under a, c enters b's /Kids, b enters a's /Kids and a enters
    // /Fields. MaxDepth ends the climb when the /Parent links form a loop.
    pdf_obj *node = field;
    for (int depth = 0; depth < MaxDepth; ++depth) {
        pdf_obj *parent = pdf_dict_get(ctx, node, PDF_NAME(Parent));
        if (!pdf_is_dict(ctx, parent))
            break;
        pushOnce(ctx, arrayEntry(ctx, doc, parent, PDF_NAME(Kids)), node);
        node = parent;
    }
    pushOnce(ctx, pdf_dict_get(ctx, ensureForm(ctx, doc), PDF_NAME(Fields)), node);
}

// The widget out of its field, and a field left without widgets out of the
// tree (and out of /CO).
void detachWidget(fz_context *ctx, pdf_document *doc, pdf_obj *widget)
{
    // A merged field is its own widget and has no /Kids entry to clear, so it goes straight on to
    // leaving the tree. A separate widget leaves its field's /Kids first, and the field stays when
    // other kids remain.
    pdf_obj *field = fieldOfWidget(ctx, widget);
    if (!sameObject(ctx, field, widget)) {
        pdf_obj *kids = pdf_dict_get(ctx, field, PDF_NAME(Kids));
        removeFrom(ctx, kids, widget);
        if (pdf_array_len(ctx, kids) > 0)
            return;
    }
    pdf_obj *form = formOf(ctx, doc);
    removeFrom(ctx, pdf_dict_gets(ctx, form, "CO"), field);
    pdf_obj *node = field;
    // Goes up as long as each removal empties the parent. With a single widget in "a.b", b leaves
    // a's /Kids; if that was a's last kid, a leaves /Fields too. The first parent that still has
    // kids stops the climb.
    for (int depth = 0; depth < MaxDepth; ++depth) {
        pdf_obj *parent = pdf_dict_get(ctx, node, PDF_NAME(Parent));
        if (!pdf_is_dict(ctx, parent)) {
            removeFrom(ctx, pdf_dict_get(ctx, form, PDF_NAME(Fields)), node);
            return;
        }
        pdf_obj *kids = pdf_dict_get(ctx, parent, PDF_NAME(Kids));
        removeFrom(ctx, kids, node);
        if (pdf_array_len(ctx, kids) > 0)
            return;
        node = parent;
    }
}

// A terminal field of the kind with exactly this full name; null when none.
pdf_obj *terminalNamed(fz_context *ctx, pdf_document *doc, const char *name, uint32_t kind, pdf_obj *except)
{
    // Looks only at fields reachable from /Fields, so a field that was detached is not found. The
    // kind has to match as well: a text field and a check box of the same name do not count as
    // one. `except` keeps a field from matching itself.
    pdf_obj *form = formOf(ctx, doc);
    if (!form)
        return nullptr;
    std::vector<pdf_obj *> terminals;
    collectTerminals(ctx, pdf_dict_get(ctx, form, PDF_NAME(Fields)), &terminals);
    for (pdf_obj *field : terminals)
        if (!(except && sameObject(ctx, field, except)) && kindOf(ctx, field) == kind && fullName(ctx, field) == name)
            return field;
    return nullptr;
}

// A clone standing alone as a merged field becomes a widget of `field`.
// Arrays take references, never the dictionaries themselves.
void joinField(fz_context *ctx, pdf_document *doc, pdf_obj *widgetRef, pdf_obj *field)
{
    pdf_obj *widget = pdf_resolve_indirect(ctx, widgetRef);
    // These entries belong to the field from now on. /T above all has to go, because fieldOfWidget
    // stops at the first dictionary carrying one and would still take the widget for a field of
    // its own.
    for (const char *key : {"T", "TU", "TM", "FT", "Ff", "V", "DV", "Opt", "I", "TI", "MaxLen", "RV", "Kids"})
        pdf_dict_dels(ctx, widget, key);
    pdf_dict_put(ctx, widget, PDF_NAME(Parent), field);
    pushOnce(ctx, arrayEntry(ctx, doc, field, PDF_NAME(Kids)), widgetRef);
}

// An empty form of the widget's size for a named state of a new button.
pdf_obj *emptyForm(fz_context *ctx, pdf_document *doc)
{
    // Returns a reference the caller owns; CreateField passes it on with the _drop calls.
    pdf_obj *dict = pdf_new_dict(ctx, doc, 4);
    pdf_obj *stream = nullptr;
    fz_buffer *buf = nullptr;
    // Both are assigned inside fz_try and read after it; without fz_var their values could be lost
    // when an error jumps out.
    fz_var(stream);
    fz_var(buf);
    fz_try(ctx)
    {
        pdf_dict_put(ctx, dict, PDF_NAME(Type), PDF_NAME(XObject));
        pdf_dict_put(ctx, dict, PDF_NAME(Subtype), PDF_NAME(Form));
        pdf_dict_put_rect(ctx, dict, PDF_NAME(BBox), fz_make_rect(0, 0, 100, 20));
        buf = fz_new_buffer(ctx, 1);
        stream = pdf_add_stream(ctx, doc, buf, dict, 0);
    }
    // Runs on success and on error alike. The stream object keeps what it needs of the dictionary
    // and the buffer, so the local references go either way.
    fz_always(ctx)
    {
        fz_drop_buffer(ctx, buf);
        pdf_drop_obj(ctx, dict);
    }
    fz_catch(ctx) fz_rethrow(ctx);
    return stream;
}

// The first "Choice<n>" no widget of the group uses as its on state.
std::string freeChoice(fz_context *ctx, pdf_obj *group)
{
    // With Choice1 and Choice3 taken the answer is Choice2; without a group it is Choice1. The
    // search ends because the list of used names is finite.
    std::vector<std::string> used;
    if (group)
        for (pdf_obj *w : widgetsOf(ctx, group))
            used.push_back(onStateOf(ctx, w));
    for (int n = 1;; ++n) {
        std::string name = "Choice" + std::to_string(n);
        if (std::find(used.begin(), used.end(), name) == used.end())
            return name;
    }
}

} // namespace

// Compares by GetID and not by pointer, so another object for the same field is found as well.
// Gives -1 when nothing matches.
int EnginePageFields::indexOf(IPDFPageField *field)
{
    const uint64_t id = field ? field->GetID() : 0;
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i] && m_fields[i]->GetID() == id)
            return int(i);
    return -1;
}

// Builds one widget on this page, either for a new field or for an existing terminal field of the
// same name and kind, links it into /Kids, the field tree and /Annots, and then appends an entry
// for it. The caller owns a reference to the returned entry; null means failure.
IPDFPageField *EnginePageFields::CreateField(uint32_t kind, IPDFWideString *name)
{
    const auto utf8 = utf8Of(name);
    if (kind < FieldKind::PushButton || kind > FieldKind::Signature || !utf8 || utf8->empty()) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    const char *text = utf8->c_str();
    pdf_obj *widget = nullptr;
    {
        auto guard = m_page.doc()->lock();
        fz_context *ctx = threadContext();
        pdf_document *doc = m_page.doc()->pdf();
        pdf_obj *page = m_page.get();
        if (!ctx || !doc || !page)
            return nullptr;
        // The guard's body assigns widget, and the failure path below reads it in order to drop
        // it.
        fz_var(widget);
        const bool ok = fzGuard(ctx, [&] {
            ensureForm(ctx, doc);
            pdf_obj *field = terminalNamed(ctx, doc, text, kind, nullptr);
            const bool joins = field != nullptr;
            if (!joins) {
                field = pdf_add_new_dict(ctx, doc, 6);
                pdf_obj *f = pdf_resolve_indirect(ctx, field);
                // Indexed by kind, so the order has to follow FieldKind. The range check at the
                // top keeps other values away from the table.
                static const char *const types[] = {"", "Btn", "Btn", "Btn", "Ch", "Ch", "Tx", "Sig"};
                pdf_dict_put_name(ctx, f, PDF_NAME(FT), types[kind]);
                // kindOf tells the kinds apart by these flags: a /Btn with neither the push button
                // nor the radio flag reads as a check box, and a /Ch without Combo reads as a list
                // box.
                const int64_t flags = kind == FieldKind::PushButton    ? Ff::PushButton
                                      : kind == FieldKind::RadioButton ? Ff::Radio | Ff::NoToggleToOff
                                      : kind == FieldKind::ComboBox    ? Ff::Combo
                                                                       : 0;
                if (flags)
                    pdf_dict_put_int(ctx, f, PDF_NAME(Ff), flags);
                // /T first takes the whole name, dots included. SetName splits it at the end, so
                // "a.b" becomes b under a.
                pdf_dict_put_text_string(ctx, f, PDF_NAME(T), text);
                if (kind == FieldKind::CheckBox || kind == FieldKind::RadioButton)
                    pdf_dict_put(ctx, f, PDF_NAME(V), PDF_NAME(Off));
                pdf_dict_put_array(ctx, f, PDF_NAME(Kids), 1);
            } else {
                // terminalNamed returns a borrowed pointer while a new field is owned. The extra
                // reference makes the one drop at the end right for both cases.
                pdf_keep_obj(ctx, field);
            }
            // Check boxes of one field share "Yes" and so light up together in writeButtonValue.
            // Each radio button gets a state name no other widget of its group uses, so that one
            // can be lit alone.
            const std::string on = kind == FieldKind::CheckBox      ? std::string("Yes")
                                   : kind == FieldKind::RadioButton ? freeChoice(ctx, joins ? field : nullptr)
                                                                    : std::string();
            widget = pdf_add_new_dict(ctx, doc, 8);
            pdf_obj *w = pdf_resolve_indirect(ctx, widget);
            pdf_dict_put(ctx, w, PDF_NAME(Type), PDF_NAME(Annot));
            pdf_dict_put(ctx, w, PDF_NAME(Subtype), PDF_NAME(Widget));
            pdf_dict_put_rect(ctx, w, PDF_NAME(Rect), fz_make_rect(0, 0, 100, 20));
            pdf_dict_put_int(ctx, w, PDF_NAME(F), 4);
            // The page may be held as a resolved dictionary, which has no object number of its
            // own. The number of the object enclosing it is tried first, since /P has to be a
            // reference.
            const int pageNum = pdf_obj_parent_num(ctx, page) > 0 ? pdf_obj_parent_num(ctx, page) : pdf_to_num(ctx, page);
            pdf_dict_put_drop(ctx, w, PDF_NAME(P), pdf_new_indirect(ctx, doc, pageNum, 0));
            pdf_dict_put(ctx, w, PDF_NAME(Parent), field);
            // Only check boxes and radio buttons have named states. The on name must be a key of
            // /N because onStateOf finds it there, and /AS starts as Off.
            if (!on.empty()) {
                pdf_obj *ap = pdf_dict_put_dict(ctx, w, PDF_NAME(AP), 1);
                pdf_obj *normal = pdf_dict_put_dict(ctx, ap, PDF_NAME(N), 2);
                pdf_dict_puts_drop(ctx, normal, on.c_str(), emptyForm(ctx, doc));
                pdf_dict_put_drop(ctx, normal, PDF_NAME(Off), emptyForm(ctx, doc));
                pdf_dict_put(ctx, w, PDF_NAME(AS), PDF_NAME(Off));
            }
            pdf_array_push(ctx, arrayEntry(ctx, doc, pdf_resolve_indirect(ctx, field), PDF_NAME(Kids)), widget);
            // A new field has no /Parent yet and goes directly into /Fields; for a joined field
            // this adds nothing that is already linked.
            attachField(ctx, doc, field);
            pdf_array_push(ctx, arrayEntry(ctx, doc, page, PDF_NAME(Annots)), widget);
            pdf_drop_obj(ctx, field);
        });
        // The widget may or may not have been made when the error came; dropping null does
        // nothing.
        if (!ok) {
            pdf_drop_obj(ctx, widget);
            return nullptr;
        }
    }
    Ref<IPDFPageField> entry = Ref<IPDFPageField>::adopt(EnginePageField::create(m_page.doc(), widget));
    {
        auto guard = m_page.doc()->lock();
        // Gives back the creation reference only after the entry was made from it; /Kids and
        // /Annots hold their own.
        pdf_drop_obj(threadContext(), widget);
    }
    if (!entry)
        return nullptr;
    // A dotted name makes its parent fields.
    if (utf8->find('.') != std::string::npos)
        entry->SetName(name);
    m_fields.push_back(entry);
    // The list keeps its own reference, and this one passes to the caller.
    return entry.detach();
}

IPDFPageField *EnginePageFields::AddField(IPDFPageField *field) { return put(field, -1); }

// A null position, or one that is not in the list, appends.
IPDFPageField *EnginePageFields::InsertField(IPDFPageField *position, IPDFPageField *field)
{
    return put(field, position ? indexOf(position) : -1);
}

// Shared by AddField and InsertField: relinks the widget in the document first and changes
// m_fields only after that succeeded. A negative or too large `at` appends. Fields of another
// implementation and fields already listed are refused.
IPDFPageField *EnginePageFields::put(IPDFPageField *field, int at)
{
    auto *engine = dynamic_cast<EnginePageField *>(field);
    if (!engine || indexOf(field) >= 0) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    {
        auto guard = m_page.doc()->lock();
        fz_context *ctx = threadContext();
        pdf_document *doc = m_page.doc()->pdf();
        pdf_obj *page = m_page.get();
        pdf_obj *widget = engine->widgetObject();
        if (!ctx || !doc || !page || !widget)
            return nullptr;
        // The /Annots position: before the entry `at` stands on.
        pdf_obj *before = at >= 0 && size_t(at) < m_fields.size()
                              ? dynamic_cast<EnginePageField *>(m_fields[size_t(at)].get())->widgetObject()
                              : nullptr;
        const bool ok = fzGuard(ctx, [&] {
            pdf_obj *w = pdf_resolve_indirect(ctx, widget);
            pdf_obj *own = fieldOfWidget(ctx, w);
            if (sameObject(ctx, own, w) && pdf_dict_get(ctx, w, PDF_NAME(T))) {
                // A merged clone named as a terminal field of its kind joins it.
                const std::string name = fullName(ctx, w);
                // Passing w as the exception keeps a widget that is still in the tree from joining
                // itself.
                if (pdf_obj *target = terminalNamed(ctx, doc, name.c_str(), kindOf(ctx, w), w))
                    joinField(ctx, doc, widget, target);
            }
            // Asked again because joinField may have given the widget a new owner.
            own = fieldOfWidget(ctx, w);
            if (!sameObject(ctx, own, w))
                pushOnce(ctx, arrayEntry(ctx, doc, own, PDF_NAME(Kids)), widget);
            // A merged field is passed as the widget's reference and not as the resolved w, since
            // attachField puts what it gets into arrays.
            attachField(ctx, doc, sameObject(ctx, own, w) ? widget : own);
            const int pageNum = pdf_obj_parent_num(ctx, page) > 0 ? pdf_obj_parent_num(ctx, page) : pdf_to_num(ctx, page);
            pdf_dict_put_drop(ctx, w, PDF_NAME(P), pdf_new_indirect(ctx, doc, pageNum, 0));
            pdf_obj *annots = arrayEntry(ctx, doc, page, PDF_NAME(Annots));
            removeFrom(ctx, annots, widget);
            // The position is looked up after the removal, because removing shifts it. With [A, W,
            // B] and W to stand before B, the array is [A, B] by now, B is at 1 and the result is
            // [A, W, B]; the earlier index 2 would put W behind B. When `before` is not in the
            // array the widget goes to the end.
            const int index = before ? indexIn(ctx, annots, before) : -1;
            if (index >= 0)
                pdf_array_insert(ctx, annots, widget, index);
            else
                pdf_array_push(ctx, annots, widget);
        });
        if (!ok)
            return nullptr;
    }
    Ref<IPDFPageField> entry = Ref<IPDFPageField>::retain(field);
    if (at >= 0 && size_t(at) < m_fields.size())
        m_fields.insert(m_fields.begin() + at, entry);
    else
        m_fields.push_back(entry);
    return entry.detach();
}

// Unlinks the widget from /Annots and from the field tree, then drops the list entry. A failure in
// the document returns before the erase, so the entry stays listed. The field object itself lives
// on while the caller holds a reference, and put can bring it back.
bool EnginePageFields::RemoveField(IPDFPageField *field)
{
    const int index = indexOf(field);
    if (index < 0) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    auto *engine = dynamic_cast<EnginePageField *>(m_fields[size_t(index)].get());
    {
        auto guard = m_page.doc()->lock();
        fz_context *ctx = threadContext();
        pdf_document *doc = m_page.doc()->pdf();
        pdf_obj *page = m_page.get();
        pdf_obj *widget = engine ? engine->widgetObject() : nullptr;
        if (!ctx || !doc || !page || !widget)
            return false;
        const bool ok = fzGuard(ctx, [&] {
            removeFrom(ctx, pdf_dict_get(ctx, page, PDF_NAME(Annots)), widget);
            detachWidget(ctx, doc, pdf_resolve_indirect(ctx, widget));
        });
        if (!ok)
            return false;
    }
    m_fields.erase(m_fields.begin() + index);
    return true;
}

bool EnginePageFields::RemoveAll()
{
    // Takes the last entry each time, so nothing has to shift. The first failure ends the loop,
    // and the entries removed up to then stay removed.
    while (!m_fields.empty())
        if (!RemoveField(m_fields.back().get()))
            return false;
    return true;
}

// Permutes the given fields among the places they already hold; all other entries stay put. In [A,
// B, C, D] the order {D, B} uses places 1 and 3 and gives [A, D, C, B].
bool EnginePageFields::ReorderFields(IPDFPageField *const *fields, size_t count)
{
    std::vector<int> at;
    at.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const int index = fields ? indexOf(fields[i]) : -1;
        // A repeated field is refused as well: it would fill two places and push another entry out
        // of the list.
        if (index < 0 || std::find(at.begin(), at.end(), index) != at.end()) {
            setLastError(Result::InvalidArgument);
            return false;
        }
        at.push_back(index);
    }
    if (count == 0)
        return true;
    {
        auto guard = m_page.doc()->lock();
        fz_context *ctx = threadContext();
        pdf_obj *page = m_page.get();
        if (!ctx || !page)
            return false;
        const bool ok = fzGuard(ctx, [&] {
            pdf_obj *annots = pdf_dict_get(ctx, page, PDF_NAME(Annots));
            // /Annots can hold annotations that are not in m_fields, so its slots are collected
            // separately from the list indexes. All lookups are finished before the first write,
            // which means a throw here leaves the array unchanged.
            std::vector<int> slots;
            std::vector<pdf_obj *> widgets;
            for (size_t i = 0; i < count; ++i) {
                auto *entry = dynamic_cast<EnginePageField *>(m_fields[size_t(at[i])].get());
                pdf_obj *widget = entry ? entry->widgetObject() : nullptr;
                const int slot = indexIn(ctx, annots, widget);
                if (!widget || slot < 0)
                    fz_throw(ctx, FZ_ERROR_GENERIC, "widget not in /Annots");
                slots.push_back(slot);
                widgets.push_back(widget);
            }
            std::sort(slots.begin(), slots.end());
            for (size_t i = 0; i < count; ++i)
                pdf_array_put(ctx, annots, slots[i], widgets[i]);
        });
        if (!ok)
            return false;
    }
    // Repeats the same permutation on the list: sorted holds the places in ascending order, moved
    // the entries in the order asked for.
    std::vector<int> sorted = at;
    std::sort(sorted.begin(), sorted.end());
    // The entries are copied out first because the writes below overwrite places that are still to
    // be read.
    std::vector<Ref<IPDFPageField>> moved;
    moved.reserve(count);
    for (size_t i = 0; i < count; ++i)
        moved.push_back(m_fields[size_t(at[i])]);
    for (size_t i = 0; i < count; ++i)
        m_fields[size_t(sorted[i])] = moved[i];
    return true;
}

} // namespace nsVellum::engine
