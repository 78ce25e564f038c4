#pragma once
// Copies of page annotations that share nothing with their original: every
// stream and dictionary the annotation refers to (appearance forms, their
// resources, actions) is copied with it, so that restyling a copy never
// reaches the original. IPDFAnnot::Clone and IPDFPageAnnot::Clone make such
// copies in the annotation's own document.

#include "Annot.h"

namespace nsVellum {

class IPDFDocPage;

// A copy of the element as an element on no page (new reference), made in
// the document of target (any open document; null: the element's own).
// Into another document a page the copy names becomes the page of the same
// index there (its index as a number when that document has fewer pages);
// nothing of the source document's structure travels with it. Null for a
// foreign element or a stale page.
VELLUM_EXPORT IPDFPageAnnot *ClonePdfPageAnnot(IPDFPageAnnot *annot, IPDFDocPage *target);

} // namespace nsVellum
