/*
 * Shows the Link annotations of a page as a read-only list of link areas. GetPdfPageLinks scans
 * /Annots once under the document lock and wraps the matching entries in array order. The wrappers
 * read the rectangle themselves and leave destinations and actions to a temporary EngineAnnot on
 * the same object.
 */
#include "EnginePageLink.h"

#include "action/EngineCollections.h"
#include "page/EngineDocPage.h"

#include <algorithm>

namespace nsVellum::engine {

PDFRectF EnginePageLink::GetRect()
{
    ANNOT_LOCK_OR(m_owner, PDFRectF{})
    const auto rect = readRect(ctx, pdf_dict_get(ctx, m_owner->dict(ctx), PDF_NAME(Rect)));
    if (!rect)
        return PDFRectF{};
    // The corners may be stored in any order, so they are sorted: 100 50 20 10 gives left 20,
    // right 100, bottom 10, top 50.
    return PDFRectF{std::min(rect->left, rect->right), std::max(rect->left, rect->right),
                    std::min(rect->bottom, rect->top), std::max(rect->bottom, rect->top)};
}

// The dictionary's own readers resolve named destinations and walk /Next.
IPDFDestination *EnginePageLink::GetDest()
{
    // The temporary is adopted by a Ref, which releases it on return.
    auto annot = Ref<IPDFAnnot>::adopt(new (std::nothrow) EngineAnnot(m_owner));
    return annot ? annot->GetDest() : nullptr;
}

IPDFActionList *EnginePageLink::GetActions()
{
    auto annot = Ref<IPDFAnnot>::adopt(new (std::nothrow) EngineAnnot(m_owner));
    return annot ? annot->GetActions() : nullptr;
}

} // namespace nsVellum::engine

namespace nsVellum {

VELLUM_EXPORT IPDFPageLinks *GetPdfPageLinks(IPDFDocPage *page)
{
    using namespace engine;
    EngineDocPage *enginePage = page ? EngineDocPage::from(page) : nullptr;
    if (!enginePage || !enginePage->isCurrent()) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    DocHandlePtr doc = DocHandle::of(enginePage->document());
    fz_context *ctx = threadContext();
    if (!doc || !ctx)
        return nullptr;
    std::vector<Ref<IPDFPageLink>> items;
    {
        auto guard = doc->lock();
        pdf_document *pdf = doc->pdf();
        pdf_obj *ref = nullptr;
        const int num = enginePage->objectNumber();
        fz_var(ref);
        if (!fzGuard(ctx, [&] { ref = pdf_new_indirect(ctx, pdf, num, 0); }))
            return nullptr;
        pdf_obj *annots = pdf_dict_get(ctx, pdf_resolve_indirect(ctx, ref), PDF_NAME(Annots));
        pdf_drop_obj(ctx, ref);
        for (int i = 0, n = pdf_array_len(ctx, annots); i < n; ++i) {
            pdf_obj *entry = pdf_array_get(ctx, annots, i);
            if (subtypeCode(ctx, pdf_resolve_indirect(ctx, entry)) != AnnotSubtype::Link)
                continue;
            AnnotObjectPtr owner = keepAnnotObject(doc, entry);
            auto *link = owner ? new (std::nothrow) EnginePageLink(std::move(owner)) : nullptr;
            // One failed wrapper gives up the whole list, so a caller never gets a shortened one.
            if (!link)
                return nullptr;
            items.push_back(Ref<IPDFPageLink>::adopt(link));
        }
    }
    // A page without links yields an empty collection, not null.
    return new (std::nothrow) RefCollection<IPDFPageLinks, IPDFPageLink>(std::move(items));
}

} // namespace nsVellum
