#include "DecorationStore.h"

#include "DecorationDraw.h"
#include "DecorationPageTree.h"
#include "DecorationSettings.h"

#include "content/ContentStore.h"
#include "core/EngineContext.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <optional>
#include <string>

namespace nsVellum::engine::decoration {
namespace {

// Flags kept on our prepended stream: what the page lacked before.
enum Made { MadeResources = 1, MadeXObject = 2, MadeProperties = 4, ContentsWasStream = 8, ContentsWasMissing = 16 };

std::string xobjectName(int n) { return "QWD" + std::to_string(n); }
std::string propertyName(int n) { return "QWOC" + std::to_string(n); }

const char *artifactMark(const Decoration &d)
{
    switch (d.kind) {
    case 0: return "/Artifact <</Type /Background>> BDC\n";
    case 1: return "/Artifact <</Type /Pagination /Subtype /Watermark>> BDC\n";
    case 3: return "/Artifact <</Type /Pagination /Subtype /Bates>> BDC\n";
    default: {
        bool footerOnly = true;
        for (int p = 0; p < 9; ++p)
            if (d.positions[size_t(p)] && p % 3 != 2)
                footerOnly = false;
        return footerOnly ? "/Artifact <</Type /Pagination /Subtype /Footer>> BDC\n"
                          : "/Artifact <</Type /Pagination /Subtype /Header>> BDC\n";
    }
    }
}

void resetOptionalContent(fz_context *ctx, pdf_document *doc)
{
    // MuPDF reads the optional content configuration once; make it read again.
    pdf_drop_ocg(ctx, doc);
    doc->ocg = nullptr;
}

pdf_obj *arrayIn(fz_context *ctx, pdf_document *doc, pdf_obj *dict, pdf_obj *key)
{
    pdf_obj *a = pdf_dict_get(ctx, dict, key);
    if (!pdf_is_array(ctx, a)) {
        a = pdf_new_array(ctx, doc, 4);
        pdf_dict_put_drop(ctx, dict, key, a);
    }
    return a;
}

pdf_obj *usageApp(fz_context *ctx, pdf_document *doc, pdf_obj *as, pdf_obj *event)
{
    for (int i = 0; i < pdf_array_len(ctx, as); ++i) {
        pdf_obj *app = pdf_array_get(ctx, as, i);
        if (pdf_name_eq(ctx, pdf_dict_gets(ctx, app, "Event"), event))
            return app;
    }
    pdf_obj *app = pdf_new_dict(ctx, doc, 3);
    pdf_array_push_drop(ctx, as, app);
    pdf_dict_puts(ctx, app, "Event", event);
    pdf_obj *cat = pdf_new_array(ctx, doc, 1);
    pdf_dict_puts_drop(ctx, app, "Category", cat);
    pdf_array_push(ctx, cat, event);
    return app;
}

// A new optional content group of the decoration, listed in /OCProperties.
pdf_obj *addGroup(fz_context *ctx, pdf_document *doc, const Decoration &d, bool *madeProperties)
{
    static const char *names[] = {"Background", "Watermark", "Header/Footer", "Bates Number"};
    pdf_obj *g = pdf_new_dict(ctx, doc, 4);
    pdf_dict_put(ctx, g, PDF_NAME(Type), PDF_NAME(OCG));
    pdf_dict_put_text_string(ctx, g, PDF_NAME(Name), names[d.kind & 3]);
    pdf_obj *usage = pdf_dict_put_dict(ctx, g, PDF_NAME(Usage), 2);
    pdf_dict_puts_drop(ctx, pdf_dict_put_dict(ctx, usage, PDF_NAME(View), 1), "ViewState",
                       pdf_new_name(ctx, d.isHeaderFooter() || d.showOnScreen ? "ON" : "OFF"));
    pdf_dict_puts_drop(ctx, pdf_dict_put_dict(ctx, usage, PDF_NAME(Print), 1), "PrintState",
                       pdf_new_name(ctx, d.isHeaderFooter() || d.showOnPrint ? "ON" : "OFF"));
    pdf_obj *ref = pdf_add_object_drop(ctx, doc, g);
    pdf_obj *root = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
    pdf_obj *ocp = pdf_dict_get(ctx, root, PDF_NAME(OCProperties));
    *madeProperties = !ocp;
    if (!ocp)
        ocp = pdf_dict_put_dict(ctx, root, PDF_NAME(OCProperties), 2);
    pdf_array_push(ctx, arrayIn(ctx, doc, ocp, PDF_NAME(OCGs)), ref);
    pdf_obj *config = pdf_dict_get(ctx, ocp, PDF_NAME(D));
    if (!config)
        config = pdf_dict_put_dict(ctx, ocp, PDF_NAME(D), 2);
    pdf_obj *as = arrayIn(ctx, doc, config, PDF_NAME(AS));
    pdf_array_push(ctx, arrayIn(ctx, doc, usageApp(ctx, doc, as, PDF_NAME(View)), PDF_NAME(OCGs)), ref);
    pdf_array_push(ctx, arrayIn(ctx, doc, usageApp(ctx, doc, as, PDF_NAME(Print)), PDF_NAME(OCGs)), ref);
    resetOptionalContent(ctx, doc);
    return ref;
}

void dropFromArray(fz_context *ctx, pdf_obj *array, int number)
{
    for (int i = pdf_array_len(ctx, array) - 1; i >= 0; --i)
        if (pdf_to_num(ctx, pdf_array_get(ctx, array, i)) == number)
            pdf_array_delete(ctx, array, i);
}

void removeGroup(fz_context *ctx, pdf_document *doc, pdf_obj *ocg, bool madeProperties)
{
    const int n = pdf_to_num(ctx, ocg);
    pdf_obj *root = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
    pdf_obj *ocp = pdf_dict_get(ctx, root, PDF_NAME(OCProperties));
    if (!ocp || !n)
        return;
    dropFromArray(ctx, pdf_dict_get(ctx, ocp, PDF_NAME(OCGs)), n);
    pdf_obj *config = pdf_dict_get(ctx, ocp, PDF_NAME(D));
    for (pdf_obj *key : {PDF_NAME(ON), PDF_NAME(OFF), PDF_NAME(Order)})
        dropFromArray(ctx, pdf_dict_get(ctx, config, key), n);
    pdf_obj *as = pdf_dict_get(ctx, config, PDF_NAME(AS));
    for (int i = pdf_array_len(ctx, as) - 1; i >= 0; --i) {
        pdf_obj *groups = pdf_dict_get(ctx, pdf_array_get(ctx, as, i), PDF_NAME(OCGs));
        dropFromArray(ctx, groups, n);
    }
    if (madeProperties && pdf_array_len(ctx, pdf_dict_get(ctx, ocp, PDF_NAME(OCGs))) == 0)
        pdf_dict_del(ctx, root, PDF_NAME(OCProperties));
    resetOptionalContent(ctx, doc);
}

// What every placement of one decoration names, made once for all its pages.
struct PlacementNames {
    PlacementNames(fz_context *ctx, const Decoration &d, int n)
        : ctx(ctx), n(n), xobjectText(xobjectName(n)), propertyText(propertyName(n)),
          draw(std::string(artifactMark(d)) + "/OC /" + propertyText + " BDC\nq /" + xobjectText + " Do Q\nEMC\nEMC\n")
    {
        fz_try(ctx)
        {
            xobject = pdf_new_name(ctx, xobjectText.c_str());
            property = pdf_new_name(ctx, propertyText.c_str());
            piece = pdf_new_name(ctx, kPieceKey);
            made = pdf_new_name(ctx, "QWMade");
        }
        fz_catch(ctx)
        {
            drop();
            fz_rethrow(ctx);
        }
    }
    ~PlacementNames() { drop(); }
    PlacementNames(const PlacementNames &) = delete;
    PlacementNames &operator=(const PlacementNames &) = delete;
    void drop()
    {
        for (pdf_obj *name : {xobject, property, piece, made})
            pdf_drop_obj(ctx, name);
        xobject = property = piece = made = nullptr;
    }
    fz_context *ctx;
    int n;
    std::string xobjectText, propertyText, draw;
    pdf_obj *xobject = nullptr, *property = nullptr, *piece = nullptr, *made = nullptr;
};

pdf_obj *newContentStream(fz_context *ctx, pdf_document *doc, const std::string &text, const PlacementNames &names,
                          int made)
{
    fz_buffer *buf = fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char *>(text.data()),
                                                    text.size());
    pdf_obj *ref = nullptr;
    fz_try(ctx)
    {
        ref = pdf_add_stream(ctx, doc, buf, nullptr, 0);
        pdf_obj *dict = pdf_resolve_indirect(ctx, ref);
        pdf_dict_put_int(ctx, dict, names.piece, names.n);
        if (made >= 0)
            pdf_dict_put_int(ctx, dict, names.made, made);
    }
    fz_always(ctx) fz_drop_buffer(ctx, buf);
    fz_catch(ctx) fz_rethrow(ctx);
    return ref;
}

// Where a page keeps a resource dictionary it shared with other pages while
// it has one of its own for our placements.
constexpr const char *kKeptResources = "QWResources";
constexpr const char *kKeptXObject = "QWXObject";
constexpr const char *kKeptProperties = "QWProperties";

// The dictionary under key in holder, as the page's own: one that other
// pages may share (an indirect one) is replaced by a copy, the page keeping
// the original to get it back. Null when there is none.
pdf_obj *ownCopy(fz_context *ctx, pdf_obj *page, pdf_obj *holder, pdf_obj *key, const char *kept)
{
    pdf_obj *value = pdf_dict_get(ctx, holder, key);
    if (!pdf_is_indirect(ctx, value))
        return value;
    if (!pdf_is_dict(ctx, value))
        return nullptr;
    pdf_dict_puts(ctx, page, kept, value);
    pdf_obj *copy = pdf_copy_dict(ctx, value);
    pdf_dict_put_drop(ctx, holder, key, copy);
    return copy;
}

// With nothing of ours left on the page, the dictionaries it shared before
// come back where its own copies still match them.
void restoreShared(fz_context *ctx, pdf_obj *page)
{
    pdf_obj *res = pdf_dict_get(ctx, page, PDF_NAME(Resources));
    for (int k = 0; k < pdf_dict_len(ctx, pdf_dict_get(ctx, res, PDF_NAME(XObject))); ++k)
        if (placementNumber(pdf_to_name(ctx, pdf_dict_get_key(ctx, pdf_dict_get(ctx, res, PDF_NAME(XObject)), k))))
            return;
    auto restore = [&](pdf_obj *holder, pdf_obj *key, const char *kept) {
        pdf_obj *original = pdf_dict_gets(ctx, page, kept);
        pdf_obj *own = pdf_dict_get(ctx, holder, key);
        if (original && own && !pdf_is_indirect(ctx, own) && !pdf_objcmp_resolve(ctx, own, original))
            pdf_dict_put(ctx, holder, key, original);
        pdf_dict_dels(ctx, page, kept);
    };
    restore(res, PDF_NAME(XObject), kKeptXObject);
    restore(res, PDF_NAME(Properties), kKeptProperties);
    restore(page, PDF_NAME(Resources), kKeptResources);
}

// On a first change MuPDF moves a file's object to the newest section and
// leaves a deep copy of it as loaded behind, for its journal and for saving
// only what changed. The engine uses neither, and across a long document
// that copy of every page costs more than the placements: the page moves
// without it. Whoever holds the page (a loaded page, MuPDF's page map)
// still holds the one that changes.
void changeInPlace(fz_context *ctx, pdf_document *doc, pdf_obj *page)
{
    const int num = pdf_to_num(ctx, page);
    if (doc->journal || (doc->local_xref && doc->local_xref_nesting > 0) || doc->xref_base != 0
        || doc->disallow_new_increments || doc->num_incremental_sections == 0 || num <= 0
        || num >= doc->max_xref_len || doc->xref_index[num] == 0 || pdf_to_gen(ctx, page) != 0
        || !pdf_is_dict(ctx, page) || pdf_is_stream(ctx, page))
        return;
    pdf_update_object(ctx, doc, num, pdf_resolve_indirect(ctx, page));
}

// A stream opening pages alike, and the record of it with the closing
// stream that the forms of those pages name (both kept by the caller).
struct Opening {
    pdf_obj *pre = nullptr;
    pdf_obj *record = nullptr;
};

// post: the stream after the page's own, the same on every page of the
// decoration (made by the first page, kept by the caller).
void placeOnPage(fz_context *ctx, pdf_document *doc, const Decoration &d, pdf_obj *settings, pdf_obj *ocg,
                 const PlacementNames &names, pdf_obj *page, int index, int count, pdf_obj *&post,
                 std::map<std::pair<std::string, int>, Opening> &opening)
{
    changeInPlace(ctx, doc, page);
    // The page's dictionary itself: looking it up through its reference
    // for every key costs more than the lookup. Whatever section of the
    // document holds the page, this is the dictionary that changes.
    page = pdf_resolve_indirect(ctx, page);
    const PageContext pc = seenPage(ctx, page, index, count);
    int made = 0;
    pdf_obj *res = pdf_dict_get(ctx, page, PDF_NAME(Resources));
    if (!res) {
        made |= MadeResources;
        pdf_obj *inherited = pdf_dict_get_inheritable(ctx, page, PDF_NAME(Resources));
        res = inherited ? pdf_copy_dict(ctx, inherited) : pdf_new_dict(ctx, doc, 2);
        pdf_dict_put_drop(ctx, page, PDF_NAME(Resources), res);
    }
    res = ownCopy(ctx, page, page, PDF_NAME(Resources), kKeptResources);
    pdf_obj *xobjects = ownCopy(ctx, page, res, PDF_NAME(XObject), kKeptXObject);
    if (!xobjects) {
        made |= MadeXObject;
        xobjects = pdf_dict_put_dict(ctx, res, PDF_NAME(XObject), 1);
    }
    pdf_obj *props = ownCopy(ctx, page, res, PDF_NAME(Properties), kKeptProperties);
    if (!props) {
        made |= MadeProperties;
        props = pdf_dict_put_dict(ctx, res, PDF_NAME(Properties), 1);
    }
    const std::string &draw = names.draw;
    std::string open = "q\n";
    if (d.isHeaderFooter() && d.shrink) {
        // Room for the header and footer: the page's own content is shrunk
        // into the margins, centred.
        const float w = pc.box.x1 - pc.box.x0, h = pc.box.y1 - pc.box.y0;
        const float l = marginPoints(d.margin.unit, d.margin.left, w), r = marginPoints(d.margin.unit, d.margin.right, w);
        const float t = marginPoints(d.margin.unit, d.margin.top, h), b = marginPoints(d.margin.unit, d.margin.bottom, h);
        const float s = std::clamp(std::min((w - l - r) / w, (h - t - b) / h), 0.05f, 1.f);
        const fz_matrix seen = fz_make_matrix(s, 0, 0, s, pc.box.x0 + l + (w - l - r - s * w) / 2 - s * pc.box.x0,
                                              pc.box.y0 + b + (h - t - b - s * h) / 2 - s * pc.box.y0);
        // Shrunk as seen; the page's content is in page space.
        const fz_matrix m = fz_concat(fz_concat(fz_invert_matrix(pc.toPage), seen), pc.toPage);
        char cm[192];
        if (m.b == 0 && m.c == 0)
            std::snprintf(cm, sizeof cm, "%g 0 0 %g %g %g cm\n", m.a, m.d, m.e, m.f);
        else
            std::snprintf(cm, sizeof cm, "%g %g %g %g %g %g cm\n", m.a, m.b, m.c, m.d, m.e, m.f);
        open += cm;
    }
    const bool behind = d.behind();
    pdf_obj *contents = pdf_dict_get(ctx, page, PDF_NAME(Contents));
    if (!contents)
        made |= ContentsWasMissing;
    else if (!pdf_is_array(ctx, contents))
        made |= ContentsWasStream;
    // Pages that open alike and lacked the same share one opening stream
    // (what it draws first is the same on all pages).
    Opening &o = opening[std::make_pair(open, made)];
    if (!o.pre)
        o.pre = newContentStream(ctx, doc, behind ? draw + open : open, names, made);
    if (!post)
        post = newContentStream(ctx, doc, behind ? std::string("Q\n") : "Q\n" + draw, names, -1);
    // Load confirms the placement by these, without reading the streams.
    // Forms of pages sharing the opening stream share the record too: a
    // saved file writes it once.
    if (!o.record) {
        o.record = pdf_add_new_array(ctx, doc, 2);
        pdf_array_push(ctx, o.record, o.pre);
        pdf_array_push(ctx, o.record, post);
    }
    pdf_obj *pre = o.pre;
    // The form's piece data holds the record; what the page lacked stays
    // known through the record's opening stream when a rewrite of the
    // page's content drops our streams.
    pdf_obj *form = drawPlacement(ctx, doc, d, settings, pc, o.record);
    pdf_dict_put_drop(ctx, xobjects, names.xobject, form); // the dictionary keeps form
    pdf_dict_put(ctx, props, names.property, ocg);

    if (!(made & (ContentsWasStream | ContentsWasMissing))) {
        pdf_array_insert(ctx, contents, pre, 0);
        pdf_array_push(ctx, contents, post);
        return;
    }
    // Filled before the page holds it: changing what a page holds costs
    // more. Room for the streams of a few more decorations.
    pdf_obj *array = pdf_new_array(ctx, doc, 8);
    pdf_array_push(ctx, array, pre);
    if (contents)
        pdf_array_push(ctx, array, contents);
    pdf_array_push(ctx, array, post);
    pdf_dict_put_drop(ctx, page, PDF_NAME(Contents), array);
}

// What a page lacked before a placement form came: kept on the form where
// a removal handed it on, else on the opening stream of the form's record.
int madeOf(fz_context *ctx, pdf_obj *form)
{
    if (pdf_obj *m = pdf_dict_gets(ctx, form, "QWMade"))
        return pdf_to_int(ctx, m);
    pdf_obj *recorded = recordOf(ctx, form);
    for (int k = 0; k < pdf_array_len(ctx, recorded); ++k)
        if (pdf_obj *m = pdf_dict_gets(ctx, pdf_array_get(ctx, recorded, k), "QWMade"))
            return pdf_to_int(ctx, m);
    return 0;
}

// The page's content was rewritten with our placement merged into it: the
// placement comes out through the content model. False when the content
// could not be rewritten (the placement then stays, resources and all).
bool unmergeFromPage(fz_context *ctx, EngineDocument *engine, pdf_obj *page, const std::string &name)
{
    using namespace content;
    ContentStore &store = ContentStore::of(engine);
    const ContentKey key{pdf_to_num(ctx, page), false};
    store.invalidate(key);
    auto model = store.model(ctx, key);
    if (!model)
        return false;
    auto &items = model->items;
    const size_t before = items.size();
    items.erase(std::remove_if(items.begin(), items.end(),
                               [&](const ItemPtr &item) { return item->kind == 4 && item->name == name; }),
                items.end());
    if (items.size() == before)
        return true;
    model->changed = true;
    return store.commit(ctx, key, *model);
}

// Gives the opening stream at index i of the page's contents the flags of
// what it is to undo. Pages of one decoration may share that stream: this
// page gets one of its own, which the decoration's placement records.
void inherit(fz_context *ctx, pdf_document *doc, pdf_obj *page, pdf_obj *contents, int i, int flags)
{
    pdf_obj *shared = pdf_array_get(ctx, contents, i);
    const int sharedNum = pdf_to_num(ctx, shared);
    const int owner = pdf_to_int(ctx, pdf_dict_gets(ctx, shared, kPieceKey));
    fz_buffer *buf = pdf_load_stream(ctx, shared);
    pdf_obj *own = nullptr;
    fz_var(own);
    fz_try(ctx)
    {
        own = pdf_add_stream(ctx, doc, buf, nullptr, 0);
        pdf_dict_puts_drop(ctx, own, kPieceKey, pdf_new_int(ctx, owner));
        pdf_dict_puts_drop(ctx, own, "QWMade", pdf_new_int(ctx, flags));
        pdf_obj *xobjects = pdf_dict_get(ctx, pdf_dict_get(ctx, page, PDF_NAME(Resources)), PDF_NAME(XObject));
        pdf_obj *form = pdf_dict_gets(ctx, xobjects, xobjectName(owner).c_str());
        pdf_obj *recorded = recordOf(ctx, form);
        // Pages that opened alike share their record: this one gets its own.
        if (pdf_is_array(ctx, recorded) && (pdf_is_indirect(ctx, recorded) || !pdf_dict_gets(ctx, form, "QWStreams"))) {
            recorded = pdf_copy_array(ctx, recorded);
            pdf_dict_puts_drop(ctx, form, "QWStreams", recorded);
        }
        for (int k = 0; k < pdf_array_len(ctx, recorded); ++k)
            if (pdf_to_num(ctx, pdf_array_get(ctx, recorded, k)) == sharedNum)
                pdf_array_put(ctx, recorded, k, own);
        if (form)
            pdf_dict_puts_drop(ctx, form, "QWMade", pdf_new_int(ctx, flags));
        pdf_array_put(ctx, contents, i, own);
    }
    fz_always(ctx)
    {
        fz_drop_buffer(ctx, buf);
        pdf_drop_obj(ctx, own);
    }
    fz_catch(ctx) fz_rethrow(ctx);
}

// Takes our placement off one page; true when it was there.
bool unplaceFromPage(fz_context *ctx, EngineDocument *engine, pdf_obj *page, int n)
{
    pdf_obj *contents = pdf_dict_get(ctx, page, PDF_NAME(Contents));
    bool found = false;
    int made = 0;
    if (pdf_is_array(ctx, contents)) {
        for (int i = pdf_array_len(ctx, contents) - 1; i >= 0; --i) {
            pdf_obj *s = pdf_array_get(ctx, contents, i);
            if (pdf_dict_gets(ctx, s, kPieceKey) && pdf_to_int(ctx, pdf_dict_gets(ctx, s, kPieceKey)) == n) {
                if (pdf_obj *m = pdf_dict_gets(ctx, s, "QWMade"))
                    made = pdf_to_int(ctx, m);
                pdf_array_delete(ctx, contents, i);
                found = true;
            }
        }
        // While another decoration stays on the page, it inherits what this
        // one made, to be undone when the last one leaves.
        for (int i = 0; found && made && i < pdf_array_len(ctx, contents); ++i) {
            pdf_obj *s = pdf_array_get(ctx, contents, i);
            if (pdf_obj *m = pdf_dict_gets(ctx, s, "QWMade")) {
                inherit(ctx, engine->pdf(), page, contents, i, pdf_to_int(ctx, m) | made);
                made = 0;
            }
        }
        if (found && (made & ContentsWasStream) && pdf_array_len(ctx, contents) == 1)
            pdf_dict_put(ctx, page, PDF_NAME(Contents), pdf_array_get(ctx, contents, 0));
        else if (found && (made & ContentsWasMissing) && pdf_array_len(ctx, contents) == 0)
            pdf_dict_del(ctx, page, PDF_NAME(Contents));
    }
    pdf_obj *res = pdf_dict_get(ctx, page, PDF_NAME(Resources));
    pdf_obj *xobjects = pdf_dict_get(ctx, res, PDF_NAME(XObject));
    pdf_obj *props = pdf_dict_get(ctx, res, PDF_NAME(Properties));
    const std::string name = xobjectName(n);
    pdf_obj *form = pdf_dict_gets(ctx, xobjects, name.c_str());
    if (!found && !form)
        return false;
    content::ContentStore::of(engine).invalidate({pdf_to_num(ctx, page), false});
    if (!found) {
        if (!unmergeFromPage(ctx, engine, page, name))
            return false;
        made = madeOf(ctx, form);
        // Another of our placements left on the page takes over what this one made.
        for (int k = 0; made && k < pdf_dict_len(ctx, xobjects); ++k) {
            pdf_obj *other = pdf_dict_get_val(ctx, xobjects, k);
            if (other != form && pdf_dict_gets(ctx, pdf_dict_gets(ctx, other, "PieceInfo"), kPieceKey)) {
                pdf_dict_puts_drop(ctx, other, "QWMade", pdf_new_int(ctx, madeOf(ctx, other) | made));
                made = 0;
            }
        }
        // The rewrite keeps the page's content as one stream.
        made &= ~(ContentsWasStream | ContentsWasMissing);
    }
    pdf_dict_dels(ctx, xobjects, name.c_str());
    pdf_dict_dels(ctx, props, propertyName(n).c_str());
    if ((made & MadeXObject) && pdf_dict_len(ctx, xobjects) == 0)
        pdf_dict_del(ctx, res, PDF_NAME(XObject));
    if ((made & MadeProperties) && pdf_dict_len(ctx, props) == 0)
        pdf_dict_del(ctx, res, PDF_NAME(Properties));
    restoreShared(ctx, page);
    if (made & MadeResources) {
        pdf_obj *parent = pdf_dict_get(ctx, page, PDF_NAME(Parent));
        pdf_obj *inherited = pdf_dict_get_inheritable(ctx, parent, PDF_NAME(Resources));
        if (!inherited ? pdf_dict_len(ctx, res) == 0 : !pdf_objcmp_resolve(ctx, res, inherited))
            pdf_dict_del(ctx, page, PDF_NAME(Resources));
    }
    return true;
}

// The next order number, kept in the catalog so adding needs no scan.
int nextOrder(fz_context *ctx, pdf_document *doc)
{
    int order = 0;
    fzGuard(ctx, [&] {
        pdf_obj *root = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
        order = pdf_to_int(ctx, pdf_dict_gets(ctx, root, "QWDecorationOrder"));
        pdf_dict_puts_drop(ctx, root, "QWDecorationOrder", pdf_new_int(ctx, order + 1));
    });
    return order;
}

} // namespace

bool applyDecoration(fz_context *ctx, EngineDocument *engine, Decoration &d, IPDFProgress *progress)
{
    pdf_document *doc = engine->pdf();
    content::ContentStore &store = content::ContentStore::of(engine);
    decorationsChanged();
    int count = 0;
    if (!fzGuard(ctx, [&] { count = pdf_count_pages(ctx, doc); }))
        return false;
    std::vector<long> pages;
    for (long p : d.pages)
        if (p >= 0 && p < count)
            pages.push_back(p);
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    if (d.origin < 0)
        d.origin = pages.empty() ? 0 : int(pages.front());
    PageTree tree(ctx, doc);
    Pass pass(ctx);
    d.order = nextOrder(ctx, doc);
    if (progress)
        progress->SetRange(0, float(pages.size()));
    pdf_obj *ocg = nullptr, *settings = nullptr;
    bool madeProperties = false;
    bool ok = fzGuard(ctx, [&] {
        ocg = addGroup(ctx, doc, d, &madeProperties);
        settings = writeSettings(ctx, doc, d, ocg);
        if (madeProperties)
            pdf_dict_puts_drop(ctx, pdf_resolve_indirect(ctx, settings), "MadeOCP", ((1) ? PDF_TRUE : PDF_FALSE));
    });
    if (!ok)
        return false;
    const int n = pdf_to_num(ctx, settings);
    size_t done = 0;
    pdf_obj *post = nullptr;
    std::map<std::pair<std::string, int>, Opening> opening;
    std::optional<PlacementNames> names;
    ok = fzGuard(ctx, [&] {
        names.emplace(ctx, d, n);
        for (long p : pages) {
            if (d.kind == 3 && !d.everyPage && p != pages.front())
                continue;
            pdf_obj *page = tree.page(int(p));
            // A parsed model of the page would otherwise write the page back without us.
            store.invalidate({pdf_to_num(ctx, page), false});
            placeOnPage(ctx, doc, d, settings, ocg, *names, page, int(p), count, post, opening);
            if (progress)
                progress->SetPos(float(++done));
        }
    });
    pdf_drop_obj(ctx, post);
    for (auto &[key, o] : opening) {
        pdf_drop_obj(ctx, o.pre);
        pdf_drop_obj(ctx, o.record);
    }
    pdf_drop_obj(ctx, ocg);
    pdf_drop_obj(ctx, settings);
    if (!ok) {
        removeDecoration(ctx, engine, n, nullptr); // every page or none
        return false;
    }
    d.settingsNumber = n;
    return true;
}

bool removeDecoration(fz_context *ctx, EngineDocument *engine, int n, IPDFProgress *progress)
{
    pdf_document *doc = engine->pdf();
    decorationsChanged();
    int count = 0;
    if (!fzGuard(ctx, [&] { count = pdf_count_pages(ctx, doc); }))
        return false;
    if (progress)
        progress->SetRange(0, float(count));
    PageTree tree(ctx, doc);
    for (int i = 0; i < count; ++i) {
        // A page that cannot be read holds nothing of ours.
        fzGuard(ctx, [&] { unplaceFromPage(ctx, engine, tree.page(i), n); });
        if (progress)
            progress->SetPos(float(i + 1));
    }
    return fzGuard(ctx, [&] {
        pdf_obj *settings = pdf_new_indirect(ctx, doc, n, 0);
        pdf_obj *ocg = pdf_dict_gets(ctx, settings, "OC");
        const bool made = pdf_to_bool(ctx, pdf_dict_gets(ctx, settings, "MadeOCP"));
        if (ocg)
            removeGroup(ctx, doc, ocg, made);
        pdf_drop_obj(ctx, settings);
    });
}

} // namespace nsVellum::engine::decoration
