/*
 * Walks the page tree depth first with the open nodes on a stack, filling two tables: object
 * numbers by page index and first index by object number. reach and find both go through begin,
 * which keeps or restarts the map, and call walk only when the pages read so far do not answer.
 * walk runs step kid by kid, leaves the stack where it stopped for the next call, then indexes
 * what it added. One failed step makes the map unusable until begin starts afresh.
 */
#include "PageMap.h"

#include <climits>
#include <cstdint>

namespace nsVellum::engine {
namespace {

constexpr size_t kMaxDepth = 64;

pdf_obj *pageTreeRoot(fz_context *ctx, pdf_document *doc)
{
    return pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/Pages");
}

} // namespace

bool isUnparsedObject(fz_context *ctx, pdf_document *doc, int num)
{
    if (num <= 0 || num >= pdf_xref_len(ctx, doc))
        return false;
    const pdf_xref_entry *entry = pdf_get_xref_entry(ctx, doc, num);
    return entry && !entry->obj;
}

bool PageMap::begin(fz_context *ctx, pdf_document *doc)
{
    // An unusable map is kept too, so a tree already refused is not walked again on each call;
    // staleness, another document or a changed repair_attempted starts over.
    if (m_state != State::Stale && m_doc == doc && m_repairs == doc->repair_attempted)
        return m_state != State::Unusable;
    m_doc = doc;
    m_repairs = doc->repair_attempted;
    // Stays so if anything below throws or returns early; only a prepared root node moves the map
    // on to Walking.
    m_state = State::Unusable;
    m_objects.clear();
    m_stack.clear();
    m_indexes.clear();
    m_claimed = pdf_count_pages(ctx, doc);
    // A Count larger than the file's objects is a lie; MuPDF's walk copes.
    if (m_claimed <= 0 || m_claimed > pdf_xref_len(ctx, doc))
        return false;
    pdf_obj *root = pageTreeRoot(ctx, doc);
    pdf_obj *kids = pdf_dict_get(ctx, root, PDF_NAME(Kids));
    if (!pdf_is_dict(ctx, root) || !pdf_is_array(ctx, kids))
        return false;
    // Reserved now: the walk itself never allocates inside MuPDF's try.
    m_objects.reserve(size_t(m_claimed));
    m_indexes.assign(size_t(pdf_xref_len(ctx, doc)), -1);
    // A node is pushed only while at most 64 are open, so the stack peaks at 65 and fits these 66
    // places.
    m_stack.reserve(kMaxDepth + 2);
    Node node;
    node.num = pdf_to_num(ctx, root);
    node.root = true;
    node.kids = pdf_array_len(ctx, kids);
    node.count = m_claimed;
    m_stack.push_back(node);
    m_state = State::Walking;
    return true;
}

// One kid of the innermost node, or that node finished. False when the tree
// is not one whose Counts and types can be trusted.
bool PageMap::step(fz_context *ctx)
{
    Node &top = m_stack.back();
    if (top.next == top.kids) {
        // With 3 pages before the node and a Count of 2, exactly 5 must be known once its last kid
        // is done.
        const bool counted = m_objects.size() - top.first == size_t(top.count);
        m_stack.pop_back();
        return counted;
    }
    pdf_obj *kid = pdf_array_get(ctx, pdf_dict_get(ctx, top.resolved, PDF_NAME(Kids)), top.next++);
    // Asked before Type is read, because that lookup resolves the reference and parses the object.
    const bool unparsed = pdf_is_indirect(ctx, kid) && isUnparsedObject(ctx, m_doc, pdf_to_num(ctx, kid));
    pdf_obj *type = pdf_dict_get(ctx, kid, PDF_NAME(Type));
    if (pdf_name_eq(ctx, type, PDF_NAME(Pages))) {
        pdf_obj *kids = pdf_dict_get(ctx, kid, PDF_NAME(Kids));
        const int num = pdf_to_num(ctx, kid);
        // An inline node has no number for the cycle check to compare or for a later walk to
        // resolve.
        if (m_stack.size() > kMaxDepth || !pdf_is_indirect(ctx, kid) || !pdf_is_array(ctx, kids))
            return false;
        for (const Node &open : m_stack)
            if (open.num == num)
                return false; // a cycle
        Node node;
        node.num = num;
        node.kids = pdf_array_len(ctx, kids);
        node.first = m_objects.size();
        node.count = pdf_dict_get_int(ctx, kid, PDF_NAME(Count));
        node.resolved = pdf_resolve_indirect(ctx, kid);
        m_stack.push_back(node);
        return true;
    }
    if (!pdf_name_eq(ctx, type, PDF_NAME(Page)))
        return false;
    if (unparsed)
        m_freshlyParsed = pdf_to_num(ctx, kid);
    // Every node around the page must count it, or MuPDF would skip it.
    for (const Node &open : m_stack)
        if (int64_t(m_objects.size() - open.first) >= int64_t(open.count))
            return false;
    // The root's count is m_claimed, so the check above also keeps this within the space reserved
    // in begin.
    m_objects.push_back(pdf_to_num(ctx, kid));
    return true;
}

void PageMap::walk(fz_context *ctx, int index)
{
    const size_t before = m_objects.size();
    bool ok = true;
    fz_var(ok);
    fz_try(ctx)
    {
        for (Node &node : m_stack) {
            if (node.root) {
                node.resolved = pageTreeRoot(ctx, m_doc);
            } else {
                pdf_obj *ref = pdf_new_indirect(ctx, m_doc, node.num, 0);
                node.resolved = pdf_resolve_indirect(ctx, ref);
                pdf_drop_obj(ctx, ref);
            }
        }
        // Index 4 stops the walk once 5 pages are known; INT_MAX, from find, reads on until the
        // stack is empty.
        while (ok && !m_stack.empty() && m_objects.size() <= size_t(index))
            ok = step(ctx);
    }
    fz_catch(ctx)
    {
        // When a step throws, the node's next has already moved on, so resuming would skip that
        // kid.
        m_state = State::Unusable;
        fz_rethrow(ctx);
    }
    if (!ok || (m_stack.empty() && m_objects.size() != size_t(m_claimed))) {
        m_state = State::Unusable;
        return;
    }
    if (m_stack.empty())
        m_state = State::Usable;
    indexFrom(before);
}

void PageMap::indexFrom(size_t first)
{
    for (size_t i = first; i < m_objects.size(); ++i) {
        const int num = m_objects[i];
        // Keeps the first of a repeated page.
        if (num > 0 && size_t(num) < m_indexes.size() && m_indexes[size_t(num)] < 0)
            m_indexes[size_t(num)] = int(i);
    }
}

bool PageMap::reach(fz_context *ctx, pdf_document *doc, int index)
{
    m_freshlyParsed = 0;
    if (index < 0 || !begin(ctx, doc))
        return false;
    if (m_state == State::Walking && size_t(index) >= m_objects.size())
        walk(ctx, index);
    return m_state != State::Unusable && size_t(index) < m_objects.size();
}

int PageMap::find(fz_context *ctx, pdf_document *doc, int objectNumber)
{
    if (!begin(ctx, doc))
        return -2;
    // The pages known so far come first: a page found among them is found
    // at its first index without reading the rest of the tree.
    const auto known = [&] {
        return objectNumber > 0 && size_t(objectNumber) < m_indexes.size() ? m_indexes[size_t(objectNumber)] : -1;
    };
    if (known() < 0 && m_state == State::Walking)
        walk(ctx, INT_MAX);
    // Asked again even after a failed walk, as pages indexed by earlier walks still answer.
    if (known() >= 0)
        return known();
    return m_state == State::Usable ? -1 : -2;
}

} // namespace nsVellum::engine
