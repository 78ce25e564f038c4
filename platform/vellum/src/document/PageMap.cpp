#include "PageMap.h"

namespace nsVellum::engine {
namespace {

constexpr int kMaxDepth = 64;

// Appends the leaves under `node` in page order to `out` (never beyond its
// capacity: nothing allocates inside MuPDF's try). Answers false when the
// tree is not one whose Counts and types can be trusted. May throw.
bool collectLeaves(fz_context *ctx, pdf_obj *node, int depth, std::vector<int> &out)
{
    if (depth > kMaxDepth || !pdf_is_dict(ctx, node) || pdf_mark_obj(ctx, node))
        return false;
    bool ok = true;
    fz_var(ok);
    fz_try(ctx)
    {
        pdf_obj *kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
        const int n = pdf_is_array(ctx, kids) ? pdf_array_len(ctx, kids) : -1;
        ok = n >= 0;
        for (int i = 0; ok && i < n; ++i) {
            pdf_obj *kid = pdf_array_get(ctx, kids, i);
            pdf_obj *type = pdf_dict_get(ctx, kid, PDF_NAME(Type));
            if (pdf_name_eq(ctx, type, PDF_NAME(Pages))) {
                const size_t before = out.size();
                ok = collectLeaves(ctx, kid, depth + 1, out)
                     && out.size() - before == size_t(pdf_dict_get_int(ctx, kid, PDF_NAME(Count)));
            } else if (pdf_name_eq(ctx, type, PDF_NAME(Page)) && out.size() < out.capacity()) {
                out.push_back(pdf_to_num(ctx, kid));
            } else {
                ok = false;
            }
        }
    }
    fz_always(ctx) pdf_unmark_obj(ctx, node);
    fz_catch(ctx) fz_rethrow(ctx);
    return ok;
}

} // namespace

bool PageMap::ready(fz_context *ctx, pdf_document *doc)
{
    if (m_state != State::Stale && m_doc == doc && m_repairs == doc->repair_attempted)
        return m_state == State::Usable;
    m_doc = doc;
    m_repairs = doc->repair_attempted;
    m_state = State::Unusable;
    m_objects.clear();
    m_indexes.clear();
    const int claimed = pdf_count_pages(ctx, doc);
    // A Count larger than the file's objects is a lie; MuPDF's walk copes.
    if (claimed <= 0 || claimed > pdf_xref_len(ctx, doc))
        return false;
    m_objects.reserve(size_t(claimed));
    pdf_obj *root = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/Pages");
    if (!collectLeaves(ctx, root, 0, m_objects) || m_objects.size() != size_t(claimed)) {
        m_objects.clear();
        return false;
    }
    m_indexes.reserve(m_objects.size());
    for (size_t i = 0; i < m_objects.size(); ++i)
        if (m_objects[i] > 0)
            m_indexes.emplace(m_objects[i], int(i)); // keeps the first of a repeated page
    m_state = State::Usable;
    return true;
}

int PageMap::indexOf(int objectNumber) const
{
    const auto it = m_indexes.find(objectNumber);
    return it == m_indexes.end() ? -1 : it->second;
}

} // namespace nsVellum::engine
