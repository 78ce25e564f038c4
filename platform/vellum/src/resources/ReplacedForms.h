#pragma once
// No pile-up of generated appearances: each regeneration of an annotation
// makes new forms, and the forms it replaced would otherwise stay in the
// open document (and in its cross-reference table) for good. A replaced form
// that this process made, that no object in memory refers to any more and
// that no live handle holds leaves the document, and the next form made takes its number.
//
// Objects as the file has them (not loaded, or loaded and never changed)
// cannot refer to a form made since the file was opened: only loaded objects
// changed or made since are searched, and in them not the arrays that hold
// numbers only (point lists, boxes, colours, widths).
// Callers hold the document's lock.

#include "core/DocHandle.h"

#include <vector>

namespace nsVellum::engine {

// The indirect numbers an appearance state entry holds (a form, or the forms of an on/off pair).
std::vector<int> appearanceFormNumbers(fz_context *ctx, pdf_obj *entry);
// Lets go of those of `replaced` that this process made and nothing uses,
// all found in one search; while the release is held, they wait for the end
// of the hold.
void releaseReplacedForms(fz_context *ctx, DocHandle &doc, const std::vector<int> &replaced);
// Holds (or, with false, ends a hold of) the release; the end of the last
// hold releases what waited.
void holdFormRelease(fz_context *ctx, DocHandle &doc, bool hold);
// A new form XObject, on a released number when there is one. Throws as
// MuPDF does; the caller notes the form in madeForms().
pdf_obj *newRecycledForm(fz_context *ctx, DocHandle &doc, fz_rect bbox, pdf_obj *resources, fz_buffer *content);

} // namespace nsVellum::engine
