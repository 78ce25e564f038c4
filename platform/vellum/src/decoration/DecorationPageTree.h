#pragma once
// The pages of a document in order, from one walk of its page tree.

#include "core/EngineContext.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cstdint>
#include <vector>

namespace nsVellum::engine::decoration {

// Page lookups by index walk the tree each time; a pass over the whole
// document takes the pages from one walk of the tree instead. (MuPDF's own
// page map keeps references it does not give back.) Pages it cannot place
// fall back to MuPDF's lookup.
class PageTree {
public:
    PageTree(fz_context *ctx, pdf_document *doc) : m_ctx(ctx), m_doc(doc)
    {
        fzGuard(ctx, [&] {
            pdf_obj *root = pdf_dict_get(ctx, pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root)), PDF_NAME(Pages));
            walk(root, 0);
        });
    }
    // The pages in order, by object number.
    uint64_t hash() const
    {
        uint64_t h = 1469598103934665603ull;
        for (pdf_obj *p : m_pages)
            h = (h ^ uint64_t(pdf_to_num(m_ctx, p))) * 1099511628211ull;
        return h ^ m_pages.size();
    }
    pdf_obj *page(int index) const
    {
        if (index >= 0 && size_t(index) < m_pages.size())
            return m_pages[size_t(index)];
        return pdf_lookup_page_obj(m_ctx, m_doc, index);
    }

private:
    void walk(pdf_obj *node, int depth)
    {
        if (depth > 64 || !pdf_is_dict(m_ctx, node) || m_pages.size() > 10000000)
            return;
        pdf_obj *kids = pdf_dict_get(m_ctx, node, PDF_NAME(Kids));
        if (!pdf_is_array(m_ctx, kids)) {
            m_pages.push_back(node);
            return;
        }
        if (pdf_mark_obj(m_ctx, node))
            return;
        for (int i = 0; i < pdf_array_len(m_ctx, kids); ++i)
            walk(pdf_array_get(m_ctx, kids, i), depth + 1);
        pdf_unmark_obj(m_ctx, node);
    }
    fz_context *m_ctx;
    pdf_document *m_doc;
    std::vector<pdf_obj *> m_pages;
};

} // namespace nsVellum::engine::decoration
