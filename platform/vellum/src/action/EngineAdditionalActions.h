#pragma once
// The trigger table of an annotation: its own /AA (annotation triggers), its
// field's /AA (form field triggers), its page's /AA and the catalog's /AA.

#include "core/DocObject.h"

#include "vellum/Action.h"

namespace nsVellum::engine {

class EngineAdditionalActions final : public CPdfUnknown<IPDFAdditionalActions> {
public:
    // Keeps its own references to the annotation and page dictionaries.
    EngineAdditionalActions(DocHandlePtr doc, pdf_obj *annot, pdf_obj *page);

    IPDFActionList *GetActions(uint32_t kind) override;
    bool SetActions(uint32_t kind, IPDFActionList *actions) override;
    bool Clear(uint32_t kind) override;

private:
    ~EngineAdditionalActions() override = default;
    // The dictionary that holds the kind's /AA entry, and the entry's key.
    bool holder(fz_context *ctx, uint32_t kind, pdf_obj **dict, const char **key);
    // Runs edit(ctx, dict, key) locked on the holder of kind; false when
    // there is none or the edit failed.
    template <class Edit>
    bool editHolder(uint32_t kind, Edit edit);

    DocObject m_annot;
    DocObject m_page;
};

} // namespace nsVellum::engine
