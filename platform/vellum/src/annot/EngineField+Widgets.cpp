// The widget annotations of a form field, as annotation dictionaries.

#include "EngineAnnot.h"
#include "action/EngineCollections.h"
#include "document/EngineDocument.h"
#include "document/EngineField.h"

namespace nsVellum::engine {

// Lists the field's own dictionary first when it doubles as a widget, then its widget kids in
// /Kids order. Null means the document is not usable; a field without widgets gives an empty
// collection.
IPDFReadOnlyCollection<IPDFAnnot *> *EngineField::GetWidgets()
{
    const DocHandlePtr &doc = m_field.doc();
    std::vector<Ref<IPDFAnnot>> items;
    {
        DocHandle::Locked locked = doc->lockAlive();
        fz_context *ctx = locked.ctx;
        if (!ctx)
            return nullptr;
        pdf_obj *field = m_field.get();
        std::vector<pdf_obj *> widgets;
        // A field with a single widget may be merged with it into one dictionary, in which case
        // the field object is the annotation.
        if (subtypeCode(ctx, pdf_resolve_indirect(ctx, field)) == AnnotSubtype::Widget)
            widgets.push_back(field);
        pdf_obj *kids = pdf_dict_get(ctx, field, PDF_NAME(Kids));
        for (int i = 0, n = pdf_array_len(ctx, kids); i < n; ++i) {
            pdf_obj *kid = pdf_array_get(ctx, kids, i);
            pdf_obj *dict = pdf_resolve_indirect(ctx, kid);
            // Kids with a name are fields of their own.
            if (!pdf_dict_get(ctx, dict, PDF_NAME(T)) && subtypeCode(ctx, dict) == AnnotSubtype::Widget)
                widgets.push_back(kid);
        }
        // The pointers gathered above are borrowed, so they are wrapped while the lock is held.
        // Entries that create() turns down are skipped.
        for (pdf_obj *w : widgets)
            if (auto *annot = EngineAnnot::create(doc, w))
                items.push_back(Ref<IPDFAnnot>::adopt(annot));
    }
    return new (std::nothrow) RefCollection<IPDFReadOnlyCollection<IPDFAnnot *>, IPDFAnnot>(std::move(items));
}

} // namespace nsVellum::engine
