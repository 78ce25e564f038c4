/*
 * Copies pages with their annotations and form fields into a document, from itself or from another
 * one, and puts a removed page back into its tree. A copy makes two passes over one shared state:
 * first each page dictionary is copied and inserted, then the annotations follow, since a link can
 * only be redirected once its target page has a copy. Widgets are tied to the target's form as
 * they are met. The helpers let MuPDF errors pass through, and the two entry points catch and
 * report them, answering 0 or false. Callers hold the locks of the documents involved.
 */
#include "PageCopy.h"

#include "core/EngineContext.h"
#include "document/EngineAcroForm.h"

#include <cstdio>
#include <cstring>

namespace nsVellum::engine {
namespace {

// What one copy operation carries from page to page. The maps are pairs of
// parallel PDF arrays (source object number -> object in dst), so that they
// live inside MuPDF's error handling.
struct CopyState {
    pdf_document *dst = nullptr;
    pdf_document *src = nullptr;
    pdf_graft_map *map = nullptr; // null within one document
    // Source page number and new page reference, in copy order: entry i belongs to the i-th
    // requested page, which the annotation pass relies on.
    pdf_obj *pageKeys = nullptr;
    pdf_obj *pageValues = nullptr;
    // Source field number and its field in dst, so that several widgets of one source field end up
    // under one field.
    pdf_obj *fieldKeys = nullptr;
    pdf_obj *fieldValues = nullptr;
    // Borrowed from dst's form dictionary, so it is not dropped with the other arrays.
    pdf_obj *fields = nullptr; // dst's AcroForm Fields, made on first widget
};

// A linear search that answers a borrowed object, or null when the number was not remembered. With
// duplicate keys the first entry wins: if page 12 is copied twice, links to it lead to the first
// copy.
pdf_obj *lookup(fz_context *ctx, pdf_obj *keys, pdf_obj *values, int num)
{
    // A direct object has number 0 and no identity to look up, so it must not match another direct
    // object remembered under 0.
    if (num <= 0)
        return nullptr;
    const int n = pdf_array_len(ctx, keys);
    for (int i = 0; i < n; ++i)
        if (pdf_array_get_int(ctx, keys, i) == num)
            return pdf_array_get(ctx, values, i);
    return nullptr;
}

// Both arrays grow together, which keeps a key and its value at the same position. The value array
// takes its own reference, so the caller still has to drop its own.
void remember(fz_context *ctx, pdf_obj *keys, pdf_obj *values, int num, pdf_obj *value)
{
    pdf_array_push_int(ctx, keys, num);
    pdf_array_push(ctx, values, value);
}

// A value of the source for use in dst (a new reference).
pdf_obj *carry(fz_context *ctx, const CopyState &state, pdf_obj *value)
{
    // Within one document the value is shared, not duplicated; whatever must be independent has to
    // be separated afterwards, as separateContent does for pages.
    return state.map ? pdf_graft_mapped_object(ctx, state.map, value) : pdf_keep_obj(ctx, value);
}

// Within one document a destination stays as it is. Across documents an
// explicit destination into a copied page points at its copy; any other
// (a page left behind, a name of the source's name tree) would dangle and is
// dropped (null).
pdf_obj *copyDestination(fz_context *ctx, const CopyState &state, pdf_obj *dest)
{
    if (!state.map)
        return pdf_keep_obj(ctx, dest);
    // Named destinations are names or strings, so they fail the array test and are dropped here.
    if (!pdf_is_array(ctx, dest) || pdf_array_len(ctx, dest) < 1)
        return nullptr;
    // A first element that is not a reference has number 0 and finds nothing, so such a
    // destination is dropped as well.
    pdf_obj *target = lookup(ctx, state.pageKeys, state.pageValues, pdf_to_num(ctx, pdf_array_get(ctx, dest, 0)));
    if (!target)
        return nullptr;
    const int n = pdf_array_len(ctx, dest);
    pdf_obj *copy = pdf_new_array(ctx, state.dst, n);
    fz_try(ctx)
    {
        // Only the page changes, the view is kept: if page 12 was copied as object 40, [12 0 R
        // /XYZ 0 700 1] becomes [40 0 R /XYZ 0 700 1]. The target is borrowed from the page map,
        // hence a push that adds a reference.
        pdf_array_push(ctx, copy, target);
        for (int i = 1; i < n; ++i)
            pdf_array_push_drop(ctx, copy, carry(ctx, state, pdf_array_get(ctx, dest, i)));
    }
    fz_catch(ctx)
    {
        pdf_drop_obj(ctx, copy);
        fz_rethrow(ctx);
    }
    return copy;
}

// Answers a new reference, or null when a jump leads to a page that was not copied; the annotation
// is then copied without its action. Only GoTo actions between documents need rewriting, the
// others are carried whole.
pdf_obj *copyAction(fz_context *ctx, const CopyState &state, pdf_obj *action)
{
    if (!state.map || !pdf_name_eq(ctx, pdf_dict_get(ctx, action, PDF_NAME(S)), PDF_NAME(GoTo)))
        return carry(ctx, state, action);
    pdf_obj *dest = copyDestination(ctx, state, pdf_dict_get(ctx, action, PDF_NAME(D)));
    if (!dest)
        return nullptr;
    pdf_obj *copy = nullptr;
    fz_try(ctx)
    {
        copy = pdf_new_dict(ctx, state.dst, 2);
        pdf_dict_put(ctx, copy, PDF_NAME(S), PDF_NAME(GoTo));
        pdf_dict_put(ctx, copy, PDF_NAME(D), dest);
    }
    fz_always(ctx) pdf_drop_obj(ctx, dest);
    fz_catch(ctx)
    {
        pdf_drop_obj(ctx, copy);
        fz_rethrow(ctx);
    }
    return copy;
}

// Keys of a field, as opposed to those of its widget annotation.
pdf_obj *const kFieldOnly[] = {PDF_NAME(T),   PDF_NAME(TU), PDF_NAME(FT), PDF_NAME(Ff),
                               PDF_NAME(V),   PDF_NAME(DV), PDF_NAME(Opt),    PDF_NAME(Q),  PDF_NAME(Kids),
                               PDF_NAME(MaxLen)};
// Values a field inherits from its ancestors.
pdf_obj *const kInherited[] = {PDF_NAME(FT), PDF_NAME(Ff), PDF_NAME(V),      PDF_NAME(DV),
                               PDF_NAME(DA), PDF_NAME(Q),  PDF_NAME(MaxLen), PDF_NAME(Opt)};

// Finds or creates dst's field list and, between documents, brings over the form defaults the
// widgets depend on. It runs on the first widget, so copying pages without widgets leaves dst's
// form untouched, and the cached result means the merge happens once per copy.
pdf_obj *targetFields(fz_context *ctx, CopyState &state)
{
    if (state.fields)
        return state.fields;
    pdf_obj *root = pdf_dict_get(ctx, pdf_trailer(ctx, state.dst), PDF_NAME(Root));
    pdf_obj *form = pdf_dict_get(ctx, root, PDF_NAME(AcroForm));
    if (!pdf_is_dict(ctx, form))
        form = pdf_dict_put_dict(ctx, root, PDF_NAME(AcroForm), 4);
    pdf_obj *fields = pdf_dict_get(ctx, form, PDF_NAME(Fields));
    fz_var(fields);
    if (!pdf_is_array(ctx, fields))
        fields = pdf_dict_put_array(ctx, form, PDF_NAME(Fields), 4);
    if (state.map) {
        // The copied widgets' default appearances name the source's fonts.
        pdf_obj *srcForm = pdf_dict_getp(ctx, pdf_trailer(ctx, state.src), "Root/AcroForm");
        pdf_obj *srcDA = pdf_dict_get(ctx, srcForm, PDF_NAME(DA));
        // The target's own default appearance wins; the source's only fills a gap.
        if (srcDA && !pdf_dict_get(ctx, form, PDF_NAME(DA)))
            pdf_dict_put_drop(ctx, form, PDF_NAME(DA), carry(ctx, state, srcDA));
        pdf_obj *srcFonts = pdf_dict_getp(ctx, srcForm, "DR/Font");
        if (pdf_is_dict(ctx, srcFonts)) {
            pdf_obj *dr = pdf_dict_get(ctx, form, PDF_NAME(DR));
            if (!pdf_is_dict(ctx, dr))
                dr = pdf_dict_put_dict(ctx, form, PDF_NAME(DR), 1);
            pdf_obj *fonts = pdf_dict_get(ctx, dr, PDF_NAME(Font));
            if (!pdf_is_dict(ctx, fonts))
                fonts = pdf_dict_put_dict(ctx, dr, PDF_NAME(Font), 4);
            const int n = pdf_dict_len(ctx, srcFonts);
            for (int i = 0; i < n; ++i) {
                pdf_obj *key = pdf_dict_get_key(ctx, srcFonts, i);
                // Font names already in use keep dst's font, because dst's own fields refer to
                // them. If both forms have Helv and only the source has F1, F1 is added and Helv
                // stays as it was.
                if (!pdf_dict_get(ctx, fonts, key))
                    pdf_dict_put_drop(ctx, fonts, key, carry(ctx, state, pdf_dict_get_val(ctx, srcFonts, i)));
            }
        }
    }
    state.fields = fields;
    return fields;
}

// A top-level field name not yet used in the target form: the source's own
// partial name, or that name with _1, _2 ... on a clash.
void uniqueFieldName(fz_context *ctx, pdf_obj *fields, pdf_obj *field, char *out, size_t size)
{
    const char *base = pdf_dict_get_text_string(ctx, field, PDF_NAME(T));
    if (!base || !*base)
        base = "Field";
    // The plain name is tried first, then numbered ones: with City and City_1 taken, the loop
    // stops at City_2. The suffix is always put on the base, so suffixes do not pile up.
    std::snprintf(out, size, "%s", base);
    for (int n = 1; pdf_lookup_field(ctx, fields, out); ++n)
        std::snprintf(out, size, "%s_%d", base, n);
}

// Links the copied widget `copy` (a reference in dst) of the source widget
// into dst's form: beside a field of the same full name and type that
// already has widgets, else as a new field (renamed on a clash).
void linkWidget(fz_context *ctx, CopyState &state, pdf_obj *source, pdf_obj *copy)
{
    pdf_obj *fields = targetFields(ctx, state);
    pdf_obj *field = EngineAcroForm::terminalFieldOfWidget(ctx, source);
    // A field with a single widget may share one dictionary with it. The copied widget then
    // already holds the field's entries and can serve as the new field itself.
    const bool merged = !pdf_objcmp(ctx, field, source);
    // An earlier widget of the same source field has already settled where this one belongs, so
    // the name search is skipped.
    pdf_obj *target = lookup(ctx, state.fieldKeys, state.fieldValues, pdf_to_num(ctx, field));
    if (!target) {
        char *name = pdf_field_name(ctx, field);
        pdf_obj *existing = nullptr;
        fz_var(existing);
        fz_try(ctx) existing = pdf_lookup_field(ctx, fields, name);
        // The name is allocated by MuPDF and must be freed even if the lookup throws.
        fz_always(ctx) fz_free(ctx, name);
        fz_catch(ctx) fz_rethrow(ctx);
        // A field without Kids is its own widget and cannot simply take another. A merged text
        // field Name copied into a form with a merged Name therefore becomes Name_1, whereas a
        // Name with Kids and the same type gains a widget.
        if (existing && pdf_is_array(ctx, pdf_dict_get(ctx, existing, PDF_NAME(Kids))) &&
            pdf_field_type(ctx, existing) == pdf_field_type(ctx, field)) {
            target = existing;
        } else {
            char unique[256];
            // Chosen before the new field enters the list with its name, or it would clash with
            // itself. Only the partial name is used: Address.City becomes a top-level City, since
            // its ancestors are not copied.
            uniqueFieldName(ctx, fields, field, unique, sizeof unique);
            if (merged) {
                target = copy;
            } else {
                // Held by the form's field list from here on.
                pdf_array_push_drop(ctx, fields, pdf_add_new_dict(ctx, state.dst, 8));
                target = pdf_array_get(ctx, fields, pdf_array_len(ctx, fields) - 1);
                const int n = pdf_dict_len(ctx, field);
                for (int i = 0; i < n; ++i) {
                    pdf_obj *key = pdf_dict_get_key(ctx, field, i);
                    // Parent, Kids and P lead to the source's field tree and pages; carrying them
                    // across documents would pull those objects into dst.
                    if (!pdf_name_eq(ctx, key, PDF_NAME(Parent)) && !pdf_name_eq(ctx, key, PDF_NAME(Kids)) &&
                        !pdf_name_eq(ctx, key, PDF_NAME(P)))
                        pdf_dict_put_drop(ctx, target, key, carry(ctx, state, pdf_dict_get_val(ctx, field, i)));
                }
                pdf_dict_put_array(ctx, target, PDF_NAME(Kids), 2);
            }
            // The new field has no ancestors in dst, so values the source field got from its own
            // must be written on it. Entries already present are closer to the field and win.
            for (pdf_obj *key : kInherited) {
                pdf_obj *value = pdf_dict_get_inheritable(ctx, field, key);
                if (value && !pdf_dict_get(ctx, target, key))
                    pdf_dict_put_drop(ctx, target, key, carry(ctx, state, value));
            }
            // Replaces the source's name, which was copied along with the other entries.
            pdf_dict_put_text_string(ctx, target, PDF_NAME(T), unique);
            pdf_dict_del(ctx, target, PDF_NAME(Parent));
            // A separate field was put in the list when it was created; a merged one is added only
            // here.
            if (merged)
                pdf_array_push(ctx, fields, target);
        }
        remember(ctx, state.fieldKeys, state.fieldValues, pdf_to_num(ctx, field), target);
    }
    // The copy is the field itself, so the clean-up below would delete its name, type and value.
    if (target == copy)
        return;
    // The parent field now answers for these entries. Left on the widget, they would compete with
    // it, and a leftover T would make the widget look like a field of its own.
    for (pdf_obj *key : kFieldOnly)
        pdf_dict_del(ctx, copy, key);
    pdf_dict_put(ctx, copy, PDF_NAME(Parent), target);
    pdf_obj *kids = pdf_dict_get(ctx, target, PDF_NAME(Kids));
    if (!pdf_is_array(ctx, kids))
        kids = pdf_dict_put_array(ctx, target, PDF_NAME(Kids), 2);
    pdf_array_push(ctx, kids, copy);
}

// The entries of the annotation `source` copied into `copy`; references to
// annotations of the page point at their copies.
void copyAnnotEntries(fz_context *ctx, const CopyState &state, pdf_obj *source, pdf_obj *copy, pdf_obj *srcAnnots,
                      pdf_obj *newAnnots, bool widget)
{
    const int n = pdf_dict_len(ctx, source);
    for (int i = 0; i < n; ++i) {
        pdf_obj *key = pdf_dict_get_key(ctx, source, i);
        pdf_obj *value = pdf_dict_get_val(ctx, source, i);
        // P is set by the caller to the new page, and StructParent is an index into the source's
        // structure tree that would not fit the copy.
        if (pdf_name_eq(ctx, key, PDF_NAME(P)) || pdf_name_eq(ctx, key, PDF_NAME(StructParent)))
            continue;
        // For a widget, Parent is its form field, which linkWidget sets; for other annotations,
        // such as popups, it is an annotation handled below.
        if (widget && pdf_name_eq(ctx, key, PDF_NAME(Parent)))
            continue;
        if (pdf_name_eq(ctx, key, PDF_NAME(Popup)) || pdf_name_eq(ctx, key, PDF_NAME(IRT)) ||
            pdf_name_eq(ctx, key, PDF_NAME(Parent))) {
            // Both arrays have the same order, so the position carries over: a popup at position 3
            // of the source page is the object at position 3 of the copy. A reference to something
            // not on the page is left out.
            const int at = pdf_array_find(ctx, srcAnnots, value);
            if (at >= 0)
                pdf_dict_put(ctx, copy, key, pdf_array_get(ctx, newAnnots, at));
            continue;
        }
        pdf_obj *copied = nullptr;
        if (pdf_name_eq(ctx, key, PDF_NAME(Dest)))
            copied = copyDestination(ctx, state, value);
        else if (pdf_name_eq(ctx, key, PDF_NAME(A)))
            copied = copyAction(ctx, state, value);
        else
            copied = carry(ctx, state, value);
        // Null stands for a destination or action that was dropped; the annotation itself stays.
        if (copied)
            pdf_dict_put_drop(ctx, copy, key, copied);
    }
}

// Gives the new page its own Annots array. The page must already be in dst, because each
// annotation points back to it through pageRef.
void copyAnnotations(fz_context *ctx, CopyState &state, pdf_obj *source, pdf_obj *pageRef)
{
    pdf_obj *srcAnnots = pdf_dict_get(ctx, source, PDF_NAME(Annots));
    const int n = pdf_array_len(ctx, srcAnnots);
    if (n == 0)
        return;
    pdf_obj *page = pdf_resolve_indirect(ctx, pageRef);
    pdf_obj *annots = pdf_dict_put_array(ctx, page, PDF_NAME(Annots), n);
    // First every copy exists, so that popups and replies can point at each other.
    for (int i = 0; i < n; ++i) {
        pdf_obj *ref = pdf_add_new_dict(ctx, state.dst, 8);
        pdf_array_push_drop(ctx, annots, ref);
    }
    for (int i = 0; i < n; ++i) {
        pdf_obj *annot = pdf_array_get(ctx, srcAnnots, i);
        pdf_obj *copy = pdf_array_get(ctx, annots, i);
        // Skipping the entry leaves its place in the array filled, so later positions still match
        // the source.
        if (!pdf_is_dict(ctx, annot))
            continue;
        const bool widget = pdf_name_eq(ctx, pdf_dict_get(ctx, annot, PDF_NAME(Subtype)), PDF_NAME(Widget));
        copyAnnotEntries(ctx, state, annot, copy, srcAnnots, annots, widget);
        pdf_dict_put(ctx, copy, PDF_NAME(P), pageRef);
        if (widget)
            linkWidget(ctx, state, annot, copy);
    }
}

// The copy's own content streams and resource dictionaries: within one
// document, editing one page's content must never change the other.
void separateContent(fz_context *ctx, pdf_document *doc, pdf_obj *page)
{
    pdf_obj *contents = pdf_dict_get(ctx, page, PDF_NAME(Contents));
    const bool isArray = pdf_is_array(ctx, contents);
    const int n = isArray ? pdf_array_len(ctx, contents) : 1;
    pdf_obj *fresh = pdf_new_array(ctx, doc, n);
    fz_buffer *buf = nullptr;
    pdf_obj *dict = nullptr;
    fz_var(buf);
    fz_var(dict);
    fz_try(ctx)
    {
        for (int i = 0; i < n; ++i) {
            pdf_obj *part = isArray ? pdf_array_get(ctx, contents, i) : contents;
            if (!pdf_is_stream(ctx, part))
                continue;
            // The bytes are copied still encoded, together with a dictionary that names their
            // filters, hence the 1 for compressed data below. Nothing is decoded or encoded again.
            buf = pdf_load_raw_stream(ctx, part);
            dict = pdf_copy_dict(ctx, part);
            pdf_array_push_drop(ctx, fresh, pdf_add_stream(ctx, doc, buf, dict, 1));
            pdf_drop_obj(ctx, dict);
            // Cleared after each drop, so that the cleanup below does not release them a second
            // time if a later part throws.
            dict = nullptr;
            fz_drop_buffer(ctx, buf);
            buf = nullptr;
        }
        // With no readable stream the existing entry stays. A single stream is stored directly
        // again, not wrapped in an array.
        if (pdf_array_len(ctx, fresh) > 0)
            pdf_dict_put(ctx, page, PDF_NAME(Contents), isArray ? fresh : pdf_array_get(ctx, fresh, 0));

        pdf_obj *resources = pdf_dict_get(ctx, page, PDF_NAME(Resources));
        if (pdf_is_dict(ctx, resources)) {
            // Two levels are copied: the resource dictionary and its categories such as Font or
            // XObject. Adding a font to one page then leaves the other's list alone, while the
            // fonts and images themselves stay shared.
            pdf_dict_put_drop(ctx, page, PDF_NAME(Resources), pdf_copy_dict(ctx, resources));
            pdf_obj *copied = pdf_dict_get(ctx, page, PDF_NAME(Resources));
            const int m = pdf_dict_len(ctx, copied);
            for (int i = 0; i < m; ++i) {
                pdf_obj *value = pdf_dict_get_val(ctx, copied, i);
                // Replacing the value of an existing key does not change the dictionary's length,
                // so the loop bound stays valid.
                if (pdf_is_dict(ctx, value))
                    pdf_dict_put_drop(ctx, copied, pdf_dict_get_key(ctx, copied, i), pdf_copy_dict(ctx, value));
            }
        }
    }
    fz_always(ctx)
    {
        fz_drop_buffer(ctx, buf);
        pdf_drop_obj(ctx, dict);
        pdf_drop_obj(ctx, fresh);
    }
    fz_catch(ctx) fz_rethrow(ctx);
}

// Copies a page dictionary (inherited attributes made explicit) into dst
// and inserts it at `at`; answers the new page's reference (owned). Across
// documents the referenced objects are copied through the graft map, so
// pages copied with one map share their resources. Throws on failure.
pdf_obj *copyPageInto(fz_context *ctx, const CopyState &state, pdf_obj *source, int at)
{
    static pdf_obj *const inherited[] = {PDF_NAME(Resources), PDF_NAME(MediaBox), PDF_NAME(CropBox),
                                         PDF_NAME(Rotate)};
    static pdf_obj *const own[] = {PDF_NAME(Contents), PDF_NAME(BleedBox), PDF_NAME(TrimBox),
                                   PDF_NAME(ArtBox),   PDF_NAME(UserUnit), PDF_NAME(Group)};
    pdf_obj *dict = nullptr;
    pdf_obj *ref = nullptr;
    fz_var(dict);
    fz_var(ref);
    fz_try(ctx)
    {
        dict = pdf_new_dict(ctx, state.dst, 8);
        pdf_dict_put(ctx, dict, PDF_NAME(Type), PDF_NAME(Page));
        // Looked up through the source's ancestors, because the copy will hang under a different
        // parent and would inherit that one's values or none.
        for (pdf_obj *key : inherited) {
            pdf_obj *value = pdf_dict_get_inheritable(ctx, source, key);
            if (value)
                pdf_dict_put_drop(ctx, dict, key, carry(ctx, state, value));
        }
        // These are not inherited, so only the page itself is asked. Annots is in neither list, as
        // it needs the second pass.
        for (pdf_obj *key : own) {
            pdf_obj *value = pdf_dict_get(ctx, source, key);
            if (value)
                pdf_dict_put_drop(ctx, dict, key, carry(ctx, state, value));
        }
        if (!pdf_dict_get(ctx, dict, PDF_NAME(MediaBox)))
            pdf_dict_put_rect(ctx, dict, PDF_NAME(MediaBox), fz_make_rect(0, 0, 612, 792));
        if (!pdf_dict_get(ctx, dict, PDF_NAME(Resources)))
            pdf_dict_put_dict(ctx, dict, PDF_NAME(Resources), 1);
        // Without a graft map, the values carried above are the source page's own objects.
        if (!state.map)
            separateContent(ctx, state.dst, dict);
        ref = pdf_add_object(ctx, state.dst, dict);
        pdf_insert_page(ctx, state.dst, at, ref);
    }
    fz_always(ctx) pdf_drop_obj(ctx, dict);
    fz_catch(ctx)
    {
        pdf_drop_obj(ctx, ref);
        fz_rethrow(ctx);
    }
    return ref;
}

// Answers a borrowed page dictionary, which belongs to the document and must not be dropped by the
// caller. Throws when the number does not lead to a dictionary, which ends the whole copy.
pdf_obj *sourcePage(fz_context *ctx, pdf_document *src, int number)
{
    pdf_obj *ref = pdf_new_indirect(ctx, src, number, 0);
    pdf_obj *page = pdf_resolve_indirect(ctx, ref);
    pdf_drop_obj(ctx, ref);
    if (!pdf_is_dict(ctx, page))
        fz_throw(ctx, FZ_ERROR_GENERIC, "source page is not a dictionary");
    return page;
}

} // namespace

// Inserts the copies in the order given, starting at `at`: three pages at 2 land at 2, 3 and 4.
// Answers the object number of the last one, or 0 on failure or for a count of 0. Pages inserted
// before a failure remain, so the caller has to refresh its page lookups either way.
int copyPages(fz_context *ctx, pdf_document *dst, pdf_document *src, const int *sourceNumbers, size_t count, int at)
{
    CopyState state;
    state.dst = dst;
    state.src = src;
    int last = 0;
    fz_var(last);
    fz_try(ctx)
    {
        // One map serves the whole copy, so a font used by several pages is copied once.
        if (src != dst)
            state.map = pdf_new_graft_map(ctx, dst);
        state.pageKeys = pdf_new_array(ctx, dst, int(count));
        state.pageValues = pdf_new_array(ctx, dst, int(count));
        state.fieldKeys = pdf_new_array(ctx, dst, 4);
        state.fieldValues = pdf_new_array(ctx, dst, 4);
        // All pages first: links between copied pages then find their copies.
        for (size_t i = 0; i < count; ++i) {
            pdf_obj *ref = copyPageInto(ctx, state, sourcePage(ctx, src, sourceNumbers[i]), at + int(i));
            remember(ctx, state.pageKeys, state.pageValues, sourceNumbers[i], ref);
            last = pdf_to_num(ctx, ref);
            pdf_drop_obj(ctx, ref);
        }
        // The copy is found by position rather than by number, so a page requested twice gets
        // annotations on both copies.
        for (size_t i = 0; i < count; ++i)
            copyAnnotations(ctx, state, sourcePage(ctx, src, sourceNumbers[i]), pdf_array_get(ctx, state.pageValues, int(i)));
    }
    fz_always(ctx)
    {
        pdf_drop_graft_map(ctx, state.map);
        pdf_drop_obj(ctx, state.pageKeys);
        pdf_drop_obj(ctx, state.pageValues);
        pdf_drop_obj(ctx, state.fieldKeys);
        pdf_drop_obj(ctx, state.fieldValues);
    }
    fz_catch(ctx)
    {
        reportFzError(ctx);
        last = 0;
    }
    return last;
}

// Puts an existing page object back into the tree under its old number, so handles that identify
// the page by number still find it. The caller makes sure that the page is not in the tree
// already.
bool reinsertPage(fz_context *ctx, pdf_document *doc, int objectNumber, int at)
{
    pdf_obj *ref = nullptr;
    bool ok = false;
    fz_var(ref);
    fz_var(ok);
    fz_try(ctx)
    {
        ref = pdf_new_indirect(ctx, doc, objectNumber, 0);
        // The number may by now belong to some other object, which must not end up in the page
        // tree.
        if (!pdf_name_eq(ctx, pdf_dict_get(ctx, ref, PDF_NAME(Type)), PDF_NAME(Page)))
            fz_throw(ctx, FZ_ERROR_GENERIC, "not a page dictionary");
        pdf_insert_page(ctx, doc, at, ref);
        ok = true;
    }
    fz_always(ctx) pdf_drop_obj(ctx, ref);
    fz_catch(ctx) reportFzError(ctx);
    return ok;
}

} // namespace nsVellum::engine
