#include "SaveFonts.h"

#include "EngineResources.h"

namespace nsVellum::engine {

bool subsetFontsForSave(fz_context *ctx, EngineDocument *document)
{
    DocHandlePtr doc = DocHandle::existing(document);
    if (!doc || doc->embeddedPrograms().empty())
        return false;
    // A failed subset still writes a correct file: programs that were not
    // cut stay whole, and those that were are restored after the write.
    subsetEmbeddedPrograms(ctx, *doc);
    return true;
}

void restoreFontsAfterSave(fz_context *ctx, EngineDocument *document)
{
    if (DocHandlePtr doc = DocHandle::existing(document))
        restoreEmbeddedPrograms(ctx, *doc);
}

} // namespace nsVellum::engine
