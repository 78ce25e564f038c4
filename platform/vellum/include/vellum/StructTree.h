#pragma once
// The document's structure tree as the redaction of a page leaves it.

#include "DocPage.h"
#include "Export.h"

namespace nsVellum {

// Takes out of the structure tree every object reference (/OBJR) to an
// annotation of the page that the page no longer lists in /Annots, and the
// parent-tree entry of that annotation, so that nothing keeps a removed
// annotation in the saved file. Answers false when the tree cannot be read
// or written; true when there was nothing to do.
VELLUM_EXPORT bool DropStructureReferencesToRemovedAnnots(IPDFDocPage *page);

} // namespace nsVellum
