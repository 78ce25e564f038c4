/*
 * Reads and edits the outline of a PDF, whose items are dictionaries linked by First, Last, Next,
 * Prev and Parent. The tree object walks and relinks items, while each bookmark object wraps one
 * item and edits its entries. A bookmark also caches the object numbers of its ancestors, which
 * are checked against the document before use, since any edit may have moved the item. Edits that
 * change the links or the open state finish by recomputing the Count entries of the whole outline.
 * Work on the links runs under the document lock.
 */
#include "outline/EngineOutline.h"
#include "outline/OutlineWalk.h"

#include "color/ColorCreators.h"
#include "action/EngineAction.h"
#include "action/EngineDestination.h"
#include "core/EngineText.h"
#include "core/PdfText.h"

#include "vellum/Ref.h"

#include <new>
#include <optional>
#include <string>
#include <vector>

namespace nsVellum::engine {

namespace {

using outline::kMaxDepth;
using outline::kMaxSiblings;

// Returns a borrowed pointer, kept alive by the catalog. Without make, a root stored directly in
// the catalog is returned as it is and a missing one gives null; with make, the result is an
// indirect object that the Parent entry of an item can refer to.
pdf_obj *outlineRoot(fz_context *ctx, pdf_document *doc, bool make)
{
    pdf_obj *catalog = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
    pdf_obj *root = pdf_dict_get(ctx, catalog, PDF_NAME(Outlines));
    if (pdf_is_dict(ctx, root) && pdf_is_indirect(ctx, root))
        return root;
    if (!make)
        return pdf_is_dict(ctx, root) ? root : nullptr;
    // Items point at their parent: the root has to be an object of its own.
    pdf_obj *made = pdf_is_dict(ctx, root) ? pdf_add_object(ctx, doc, root) : pdf_add_new_dict(ctx, doc, 4);
    pdf_dict_put(ctx, made, PDF_NAME(Type), PDF_NAME(Outlines));
    pdf_dict_put_drop(ctx, catalog, PDF_NAME(Outlines), made);
    return made;
}

// The sign of Count carries the state: positive is open, negative is closed, and a missing Count
// reads as closed.
bool isOpen(fz_context *ctx, pdf_obj *item) { return pdf_dict_get_int(ctx, item, PDF_NAME(Count)) > 0; }

// Descendants of node visible when node is open; sets the Count of every
// item below it on the way.
int64_t countBelow(fz_context *ctx, pdf_obj *node, int depth)
{
    int64_t total = 0;
    int guard = 0;
    pdf_obj *child = pdf_dict_get(ctx, node, PDF_NAME(First));
    // Marks stop runs that lead back into themselves (damaged files).
    for (; pdf_is_dict(ctx, child) && guard < kMaxSiblings && !pdf_mark_obj(ctx, child);
         child = pdf_dict_get(ctx, child, PDF_NAME(Next)), ++guard) {
        int64_t below = 0;
        const bool hasKids = pdf_is_dict(ctx, pdf_dict_get(ctx, child, PDF_NAME(First)));
        if (hasKids && depth < kMaxDepth) {
            // Only the sign of the old Count is used, and it has to be read before the new value
            // replaces it. With two leaf children, an open item gets Count 2 and adds 3 to the
            // total; a closed one gets -2 and adds 1.
            const bool open = isOpen(ctx, child);
            below = countBelow(ctx, child, depth + 1);
            pdf_dict_put_int(ctx, child, PDF_NAME(Count), open ? below : -below);
            if (!open)
                below = 0;
        } else {
            pdf_dict_del(ctx, child, PDF_NAME(Count));
        }
        total += 1 + below;
    }
    // Takes back exactly the marks set by this call, as guard counts the children marked. A child
    // that stopped the loop because it was already marked is not counted, so an enclosing call's
    // mark stays in place.
    for (pdf_obj *c = pdf_dict_get(ctx, node, PDF_NAME(First)); guard > 0; c = pdf_dict_get(ctx, c, PDF_NAME(Next)), --guard)
        pdf_unmark_obj(ctx, c);
    return total;
}

// Takes the item out of the node's run as the run is drawn, and sets the
// back-links of its neighbours right.
void unlink(fz_context *ctx, pdf_document *doc, pdf_obj *root, int node, int item)
{
    // The neighbour comes from walking the run and not from the item's own Prev, which a damaged
    // file may have wrong. Negative means that the item is not in this run, and nothing changes; 0
    // means that it comes first, so the parent's First has to move.
    const int before = outline::previousInRun(ctx, doc, root, node, item);
    if (before < 0)
        return;
    pdf_obj *parent = outline::nodeOf(ctx, doc, root, node);
    pdf_obj *self = outline::nodeOf(ctx, doc, root, item);
    pdf_obj *prev = before ? pdf_new_indirect(ctx, doc, before, 0) : nullptr;
    // Kept so that prev and next are both owned references and can be dropped alike in fz_always.
    // Both are set before fz_try and not changed inside it, so they still hold their values after
    // a throw.
    pdf_obj *next = pdf_keep_obj(ctx, pdf_dict_get(ctx, self, PDF_NAME(Next)));
    fz_try(ctx)
    {
        if (prev) {
            if (next)
                pdf_dict_put(ctx, prev, PDF_NAME(Next), next);
            else
                pdf_dict_del(ctx, prev, PDF_NAME(Next));
        } else if (next) {
            pdf_dict_put(ctx, parent, PDF_NAME(First), next);
        } else {
            pdf_dict_del(ctx, parent, PDF_NAME(First));
        }
        if (pdf_is_dict(ctx, next)) {
            if (prev)
                pdf_dict_put(ctx, next, PDF_NAME(Prev), prev);
            else
                pdf_dict_del(ctx, next, PDF_NAME(Prev));
        } else if (prev) {
            pdf_dict_put(ctx, parent, PDF_NAME(Last), prev);
        } else {
            pdf_dict_del(ctx, parent, PDF_NAME(Last));
        }
        pdf_dict_del(ctx, self, PDF_NAME(Prev));
        pdf_dict_del(ctx, self, PDF_NAME(Next));
        pdf_dict_del(ctx, self, PDF_NAME(Parent));
    }
    fz_always(ctx)
    {
        pdf_drop_obj(ctx, prev);
        pdf_drop_obj(ctx, next);
    }
    fz_catch(ctx) { fz_rethrow(ctx); }
}

} // namespace

// Has to run inside an fzGuard or similar, as MuPDF errors pass through. The root's Count is the
// number of items visible at all levels, and the entry is removed when there are none.
void updateOutlineCounts(fz_context *ctx, pdf_document *doc)
{
    pdf_obj *root = outlineRoot(ctx, doc, false);
    if (!root)
        return;
    const int64_t n = countBelow(ctx, root, 0);
    if (n > 0)
        pdf_dict_put_int(ctx, root, PDF_NAME(Count), n);
    else
        pdf_dict_del(ctx, root, PDF_NAME(Count));
}

// ---------------------------------------------------------------- item

IPDFWideString *EngineBookmark::GetTitle()
{
    const auto bytes = m_item.string(PDF_NAME(Title));
    return bytes ? newWideStringFromPdfText(bytes->data(), bytes->size()) : nullptr;
}

// A title that gives no text is passed on as an empty string.
bool EngineBookmark::SetTitle(IPDFWideString *title)
{
    return m_item.setString(PDF_NAME(Title), pdfTextOf(title).value_or(std::string()));
}

// Null means that the item has no colour of its own: C is missing or does not have exactly three
// entries.
IPDFColor *EngineBookmark::GetColor()
{
    float rgb[3] = {0, 0, 0};
    bool present = false;
    m_item.withDict([&](fz_context *ctx, pdf_obj *d) {
        pdf_obj *c = pdf_dict_get(ctx, d, PDF_NAME(C));
        if (pdf_array_len(ctx, c) == 3) {
            present = true;
            for (int i = 0; i < 3; ++i)
                rgb[i] = pdf_array_get_real(ctx, c, i);
        }
    });
    if (!present)
        return nullptr;
    auto space = Ref<IPDFColorSpace>::adopt(newColorSpace(2));
    return space ? newColor(space.get(), rgb, 3) : nullptr;
}

// Stores the colour as three RGB numbers, or removes C when given null. The conversion is finished
// before the dictionary is touched, so a colour that can't be converted leaves the old one in
// place.
bool EngineBookmark::SetColor(IPDFColor *color)
{
    float rgb[3] = {0, 0, 0};
    if (color) {
        const int n = color->GetComponentCount();
        if (n < 1 || n > 32) {
            setLastError(Result::InvalidArgument);
            return false;
        }
        std::vector<float> comps(size_t(n), 0.0f);
        if (!color->GetComponents(comps.data()))
            return false;
        auto space = Ref<IPDFColorSpace>::adopt(color->GetColorSpace());
        const int kind = space ? space->GetKind() : 0;
        if (kind == 2 && n == 3) {
            std::copy(comps.begin(), comps.end(), rgb);
        } else if (kind == 1 && n == 1) {
            rgb[0] = rgb[1] = rgb[2] = comps[0];
        } else if (kind == 3 && n == 4) {
            // The fourth component darkens the other three: a first component of 0.2 with a fourth
            // of 0.5 gives red 0.8 * 0.5 = 0.4.
            for (int i = 0; i < 3; ++i)
                rgb[i] = (1 - comps[size_t(i)]) * (1 - comps[3]);
        } else {
            auto target = Ref<IPDFColorSpace>::adopt(newColorSpace(2));
            if (!space || !target || !space->Convert(comps.data(), target.get(), rgb)) {
                setLastError(Result::NotSupported);
                return false;
            }
        }
    }
    return m_item.withDict([&](fz_context *ctx, pdf_obj *d) {
        if (!color) {
            pdf_dict_del(ctx, d, PDF_NAME(C));
            return;
        }
        pdf_obj *c = pdf_dict_put_array(ctx, d, PDF_NAME(C), 3);
        for (float v : rgb)
            pdf_array_push_real(ctx, c, v < 0 ? 0 : (v > 1 ? 1 : v));
    });
}

uint32_t EngineBookmark::GetStyle() { return uint32_t(m_item.integer(PDF_NAME(F)).value_or(0)); }

// Zero is passed as no value, which fits GetStyle, where a missing F reads as 0.
bool EngineBookmark::SetStyle(uint32_t style)
{
    return m_item.setInteger(PDF_NAME(F), style ? std::optional<int64_t>(style) : std::nullopt);
}

bool EngineBookmark::GetExpand()
{
    bool open = false;
    m_item.withDict([&](fz_context *ctx, pdf_obj *d) { open = isOpen(ctx, d); });
    return open;
}

bool EngineBookmark::SetExpand(bool expand)
{
    return m_item.withDict([&](fz_context *ctx, pdf_obj *d) {
        // Only an item with children has an open state to keep.
        if (!pdf_is_dict(ctx, pdf_dict_get(ctx, d, PDF_NAME(First))))
            return;
        // Only the sign matters here: updateOutlineCounts replaces the 1 with the real number, so
        // an item opened with three leaf children ends with 3.
        pdf_dict_put_int(ctx, d, PDF_NAME(Count), expand ? 1 : -1);
        updateOutlineCounts(ctx, doc()->pdf());
    });
}

// Object numbers from the outline root down to the parent, with 0 for the root: a top-level item
// has {0}, a child of item 12 there has {0, 12}. The cached path is used while it still holds,
// otherwise the outline is searched. Empty means that the item was not found in the outline, or
// that the lookup failed. Callers hold the document lock.
std::vector<int> EngineBookmark::ancestors(fz_context *ctx)
{
    pdf_document *pdf = doc()->pdf();
    const std::vector<int> known = m_path;
    int found[kMaxDepth];
    int count = 0;
    bool valid = false;
    fzGuard(ctx, [&] {
        pdf_obj *root = outlineRoot(ctx, pdf, false);
        const int self = pdf_to_num(ctx, ref());
        valid = outline::pathHolds(ctx, pdf, root, known.data(), int(known.size()), self);
        if (!valid)
            count = outline::findPath(ctx, pdf, root, self, found);
    });
    if (!valid)
        m_path.assign(found, found + count);
    return m_path;
}

IPDFBookmark *EngineBookmark::GetParent()
{
    auto lock = doc()->lock();
    fz_context *ctx = threadContext();
    // With a path of {0, 12, 15} the parent is 15, and dropping the last entry leaves {0, 12} as
    // the parent's own path. An item outside the outline has an empty path and gives null too.
    std::vector<int> path = ancestors(ctx);
    // The top level's parent is the outline root, which is no item.
    if (path.size() < 2)
        return nullptr;
    pdf_obj *parent = nullptr;
    if (!fzGuard(ctx, [&] { parent = pdf_new_indirect(ctx, doc()->pdf(), path.back(), 0); }))
        return nullptr;
    auto *item = new (std::nothrow) EngineBookmark(DocObject::adopt(doc(), parent));
    if (item) {
        path.pop_back();
        item->m_path = std::move(path);
    }
    return item;
}

IPDFActionList *EngineBookmark::GetActions()
{
    auto lock = doc()->lock();
    fz_context *ctx = threadContext();
    pdf_obj *a = nullptr;
    fzGuard(ctx, [&] { a = pdf_dict_get(ctx, m_item.dict(ctx), PDF_NAME(A)); });
    return a ? newActionList(doc(), a) : nullptr;
}

bool EngineBookmark::SetActions(IPDFActionList *actions)
{
    const ActionCores cores = actionCores(doc(), actions);
    if (!cores.valid) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    return m_item.withDict([&](fz_context *ctx, pdf_obj *d) {
        // Without a first action only A is removed; a Dest already on the item stays.
        pdf_obj *first = linkActionChain(ctx, cores, d);
        if (first) {
            // An item with actions must not carry a destination of its own
            // too: readers would follow the destination and skip the actions.
            pdf_dict_put(ctx, d, PDF_NAME(A), first);
            pdf_dict_del(ctx, d, PDF_NAME(Dest));
        } else {
            pdf_dict_del(ctx, d, PDF_NAME(A));
        }
    });
}

// Looks at Dest alone: an item whose target is given by an action in A returns null here.
IPDFDestination *EngineBookmark::GetDestination()
{
    auto lock = doc()->lock();
    fz_context *ctx = threadContext();
    pdf_obj *dest = nullptr;
    fzGuard(ctx, [&] { dest = pdf_dict_get(ctx, m_item.dict(ctx), PDF_NAME(Dest)); });
    return dest ? newDestinationFromPdf(ctx, doc()->pdf(), dest) : nullptr;
}

bool EngineBookmark::SetDestination(IPDFDestination *dest)
{
    auto lock = doc()->lock();
    fz_context *ctx = threadContext();
    // Converted before the item is touched, so that a failure keeps the old destination. Null on
    // purpose removes the entry.
    pdf_obj *value = dest ? pdfFromDestination(ctx, doc()->pdf(), dest) : nullptr;
    if (dest && !value)
        return false;
    return fzGuard(ctx, [&] {
        pdf_obj *d = m_item.dict(ctx);
        if (value)
            pdf_dict_put_drop(ctx, d, PDF_NAME(Dest), value);
        else
            pdf_dict_del(ctx, d, PDF_NAME(Dest));
    });
}

// Every walk makes new bookmark objects, so two different pointers can stand for one item. The
// documents are compared first, because object numbers mean something only within one document.
bool EngineBookmark::IsEqual(IPDFBookmark *other)
{
    if (!other)
        return false;
    EngineBookmark *o = from(other);
    if (!o || o->doc()->pdf() != doc()->pdf())
        return false;
    auto lock = doc()->lock();
    return sameObject(threadContext(), m_item.get(), o->m_item.get());
}

// ---------------------------------------------------------------- tree

bool EngineBookmarkTree::mine(IPDFBookmark *item) const
{
    if (!item)
        return true;
    EngineBookmark *engine = EngineBookmark::from(item);
    return engine && engine->doc()->pdf() == m_doc->pdf();
}

// Takes over the caller's reference to item, which is why the walks call pdf_keep_obj on what they
// find.
IPDFBookmark *EngineBookmarkTree::newBookmark(pdf_obj *item, std::vector<int> path)
{
    if (!item)
        return nullptr;
    DocObject held = DocObject::adopt(m_doc, item);
    auto *made = new (std::nothrow) EngineBookmark(std::move(held));
    if (made)
        made->setPath(std::move(path));
    return made;
}

IPDFBookmark *EngineBookmarkTree::GetFirstChild(IPDFBookmark *parent)
{
    if (!mine(parent))
        return nullptr;
    auto lock = m_doc->lock();
    fz_context *ctx = threadContext();
    // The child's ancestors: the parent's, and the parent.
    std::vector<int> path = parent ? EngineBookmark::from(parent)->ancestors(ctx) : std::vector<int>();
    pdf_obj *child = nullptr;
    int node = 0;
    fzGuard(ctx, [&] {
        pdf_document *doc = m_doc->pdf();
        node = parent ? pdf_to_num(ctx, EngineBookmark::from(parent)->ref()) : 0;
        pdf_obj *c = pdf_dict_get(ctx, outline::nodeOf(ctx, doc, outlineRoot(ctx, doc, false), node), PDF_NAME(First));
        const int num = outline::itemNumber(ctx, c);
        // A child that is the item itself or one of its ancestors is damage.
        if (!num || num == node)
            return;
        for (int up : path)
            if (up == num)
                return;
        child = pdf_keep_obj(ctx, c);
    });
    if (!child)
        return nullptr;
    // A child of item 15 whose path is {0, 12} gets {0, 12, 15}; without a parent the path is just
    // the root, {0}.
    if (parent)
        path.push_back(node);
    else
        path.assign(1, 0);
    return newBookmark(child, std::move(path));
}

IPDFBookmark *EngineBookmarkTree::GetNextSibling(IPDFBookmark *item)
{
    if (!item || !mine(item))
        return nullptr;
    auto lock = m_doc->lock();
    fz_context *ctx = threadContext();
    std::vector<int> path = EngineBookmark::from(item)->ancestors(ctx);
    if (path.empty())
        return nullptr;
    pdf_obj *next = nullptr;
    fzGuard(ctx, [&] {
        pdf_document *doc = m_doc->pdf();
        pdf_obj *root = outlineRoot(ctx, doc, false);
        const int self = pdf_to_num(ctx, EngineBookmark::from(item)->ref());
        pdf_obj *n = pdf_dict_get(ctx, outline::nodeOf(ctx, doc, root, self), PDF_NAME(Next));
        const int num = outline::itemNumber(ctx, n);
        // A run that leads back to an item before this one is damaged: it
        // ends here, so that walks over the siblings end.
        if (!num || num == self)
            return;
        // Walks the run from its start up to this item, looking for the next one. In a run 5, 7,
        // 9, 7 the sibling of 9 would be 7, which is met before 9, so null is returned. Each call
        // starts again at First, so stepping through a long run costs more with each item.
        pdf_obj *at = pdf_dict_get(ctx, outline::nodeOf(ctx, doc, root, path.back()), PDF_NAME(First));
        for (int steps = 0; steps < kMaxSiblings; ++steps, at = pdf_dict_get(ctx, at, PDF_NAME(Next))) {
            const int seen = outline::itemNumber(ctx, at);
            if (seen == num)
                return;
            if (!seen || seen == self)
                break;
        }
        next = pdf_keep_obj(ctx, n);
    });
    // Siblings have the same ancestors, so the path carries over unchanged.
    return next ? newBookmark(next, std::move(path)) : nullptr;
}

// Both adds a new item and moves one already in the outline, together with its children. A null
// `after` makes it the first child, a null parent puts it at the top level. All checks on the new
// place come before the first link is changed.
bool EngineBookmarkTree::InsertChild(IPDFBookmark *item, IPDFBookmark *parent, IPDFBookmark *after)
{
    if (!item || !mine(item) || !mine(parent) || !mine(after)) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    auto lock = m_doc->lock();
    fz_context *ctx = threadContext();
    pdf_document *doc = m_doc->pdf();
    // Where the item is and where it goes, as the outline is drawn.
    const std::vector<int> from = EngineBookmark::from(item)->ancestors(ctx);
    std::vector<int> to = parent ? EngineBookmark::from(parent)->ancestors(ctx) : std::vector<int>();
    bool refused = false;
    int node = 0;
    const bool ok = fzGuard(ctx, [&] {
        pdf_obj *itemRef = EngineBookmark::from(item)->ref();
        pdf_obj *itemDict = pdf_resolve_indirect(ctx, itemRef);
        const int itemNum = pdf_to_num(ctx, itemRef);
        // Made if missing, because the item's Parent has to refer to an indirect object.
        pdf_obj *root = outlineRoot(ctx, doc, true);
        node = parent ? pdf_to_num(ctx, EngineBookmark::from(parent)->ref()) : 0;
        pdf_obj *nodeRef = parent ? EngineBookmark::from(parent)->ref() : root;
        pdf_obj *afterRef = after ? EngineBookmark::from(after)->ref() : nullptr;
        const int afterNum = afterRef ? pdf_to_num(ctx, afterRef) : 0;
        // The new place must not lie inside the item, and `after` must be a
        // child of the parent other than the item.
        refused = node == itemNum
                  || (afterRef && (afterNum == itemNum || !outline::runHolds(ctx, doc, root, node, afterNum)));
        // An item among the ancestors of its new parent would end up below itself, in a loop cut
        // off from the root.
        for (int up : to)
            refused = refused || up == itemNum;
        if (refused)
            return;
        // Has to come before the new neighbours are read. Moving B to follow A in the run A, B, C
        // first gives A, C, so that A's Next is C; read earlier, it would be B and the item would
        // point at itself. A newly created item has no path and skips this.
        if (!from.empty())
            unlink(ctx, doc, root, from.back(), itemNum);
        pdf_obj *nodeDict = pdf_resolve_indirect(ctx, nodeRef);
        if (afterRef) {
            pdf_obj *afterDict = pdf_resolve_indirect(ctx, afterRef);
            pdf_obj *next = pdf_dict_get(ctx, afterDict, PDF_NAME(Next));
            if (next) {
                // next is borrowed from the entry of afterDict that is overwritten below, so the
                // item has to take its reference first. The same order holds for first in the
                // other branch.
                pdf_dict_put(ctx, itemDict, PDF_NAME(Next), next);
                pdf_dict_put(ctx, pdf_resolve_indirect(ctx, next), PDF_NAME(Prev), itemRef);
            } else {
                pdf_dict_del(ctx, itemDict, PDF_NAME(Next));
                pdf_dict_put(ctx, nodeDict, PDF_NAME(Last), itemRef);
            }
            pdf_dict_put(ctx, itemDict, PDF_NAME(Prev), afterRef);
            pdf_dict_put(ctx, afterDict, PDF_NAME(Next), itemRef);
        } else {
            pdf_obj *first = pdf_dict_get(ctx, nodeDict, PDF_NAME(First));
            if (first) {
                pdf_dict_put(ctx, itemDict, PDF_NAME(Next), first);
                pdf_dict_put(ctx, pdf_resolve_indirect(ctx, first), PDF_NAME(Prev), itemRef);
            } else {
                pdf_dict_del(ctx, itemDict, PDF_NAME(Next));
                pdf_dict_put(ctx, nodeDict, PDF_NAME(Last), itemRef);
            }
            pdf_dict_del(ctx, itemDict, PDF_NAME(Prev));
            pdf_dict_put(ctx, nodeDict, PDF_NAME(First), itemRef);
        }
        pdf_dict_put(ctx, itemDict, PDF_NAME(Parent), nodeRef);
        // A parent without a Count that gets its first child counts as closed, so the new item
        // stays hidden until SetExpand opens the parent.
        updateOutlineCounts(ctx, doc);
    });
    if (refused)
        setLastError(Result::InvalidOperation);
    if (!ok || refused)
        return false;
    if (parent)
        to.push_back(node);
    else
        to.assign(1, 0);
    // Storing the new path saves the next call to ancestors a search of the outline.
    EngineBookmark::from(item)->setPath(std::move(to));
    return true;
}

IPDFBookmark *EngineBookmarkTree::CreateBookmark(IPDFBookmark *parent, IPDFBookmark *after)
{
    if (!mine(parent) || !mine(after)) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    auto lock = m_doc->lock();
    fz_context *ctx = threadContext();
    pdf_obj *obj = nullptr;
    if (!fzGuard(ctx, [&] {
            obj = pdf_add_new_dict(ctx, m_doc->pdf(), 6);
            pdf_dict_put_text_string(ctx, obj, PDF_NAME(Title), "");
        })) {
        pdf_drop_obj(ctx, obj);
        return nullptr;
    }
    auto item = Ref<IPDFBookmark>::adopt(newBookmark(obj));
    // InsertChild locks the document again, so the lock has to be one that a thread can take
    // twice. If it refuses, the Ref releases the bookmark; on success detach passes it to the
    // caller.
    if (!item || !InsertChild(item.get(), parent, after))
        return nullptr;
    return item.detach();
}

// Only takes the item out of the run. Its dictionary and children are not deleted, so the same
// bookmark can be put back with InsertChild. An item that is not in the outline is ignored.
void EngineBookmarkTree::RemoveBookmark(IPDFBookmark *item)
{
    if (!item || !mine(item))
        return;
    auto lock = m_doc->lock();
    fz_context *ctx = threadContext();
    const std::vector<int> path = EngineBookmark::from(item)->ancestors(ctx);
    if (path.empty())
        return;
    fzGuard(ctx, [&] {
        pdf_document *doc = m_doc->pdf();
        const int self = pdf_to_num(ctx, EngineBookmark::from(item)->ref());
        unlink(ctx, doc, outlineRoot(ctx, doc, false), path.back(), self);
        updateOutlineCounts(ctx, doc);
    });
}

} // namespace nsVellum::engine

// A document without an outline still gets a tree: the root is made by the first InsertChild. The
// caller owns the result, which is null if no engine document is behind the pointer or memory runs
// out.
nsVellum::IPDFBookmarkTree *nsVellum::GetPdfBookmarkTree(IPDFDocument *document)
{
    engine::DocHandlePtr doc = engine::DocHandle::of(document);
    if (!doc)
        return nullptr;
    return new (std::nothrow) engine::EngineBookmarkTree(std::move(doc));
}
