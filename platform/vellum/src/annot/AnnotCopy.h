#pragma once
// An annotation dictionary copied into a document, the same or another one,
// sharing nothing with the original: every stream and dictionary it reaches
// (appearance forms, their resources, actions) is copied too, so that a
// change of the copy's appearance can never reach the original.
//
// What ties the original to its place is left out (/P, /Popup, /IRT, /RT,
// /Parent, /NM, /StructParent and our pending replies). Page, page tree,
// catalogue, annotation, field and structure dictionaries are never copied:
// within the same document references to them stay; into another document a
// page becomes the page of the same index there (its index as a number when
// the document has fewer pages, as remote destinations name pages), the
// others become null.

#include <mupdf/pdf.h>

namespace nsVellum::engine {

// A new indirect annotation dictionary of target (kept); the caller holds the
// locks of both documents and calls inside fz_try (this throws).
pdf_obj *copyAnnotDict(fz_context *ctx, pdf_obj *source, pdf_document *sourceDoc, pdf_document *target);

} // namespace nsVellum::engine
