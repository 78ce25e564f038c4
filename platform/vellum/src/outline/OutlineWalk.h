#pragma once
// The outline as readers draw it: an item's children are the run from its
// /First along /Next. The back-links /Parent and /Prev of real files are
// often wrong; nothing here reads them. Nodes are named by object number,
// 0 standing for the outline root. Call with the document locked; these may
// throw (MuPDF errors), so call them inside fz_try.

#include <mupdf/pdf.h>

#include <vector>

namespace nsVellum::engine::outline {

// Outlines deeper than this, or longer sibling runs, are treated as damaged.
constexpr int kMaxDepth = 256;
constexpr int kMaxSiblings = 100000;

// The node's dictionary (borrowed); the root for 0.
pdf_obj *nodeOf(fz_context *ctx, pdf_document *doc, pdf_obj *root, int num);
// The object number of a run entry: an indirect dictionary; 0 otherwise.
int itemNumber(fz_context *ctx, pdf_obj *ref);
// Whether the run below the node holds the item.
bool runHolds(fz_context *ctx, pdf_document *doc, pdf_obj *root, int node, int item);
// The item before `item` in the node's run, 0 when it is the first; -1 when
// the run does not hold it.
int previousInRun(fz_context *ctx, pdf_document *doc, pdf_obj *root, int node, int item);
// Whether path (root first) still leads to the item, each node in its
// predecessor's run.
bool pathHolds(fz_context *ctx, pdf_document *doc, pdf_obj *root, const int *path, int count, int item);
// The item's ancestors, root (0) first, found by walking the whole outline;
// answers their count into path (kMaxDepth entries), 0 when the item is not
// in the outline.
int findPath(fz_context *ctx, pdf_document *doc, pdf_obj *root, int item, int *path);

} // namespace nsVellum::engine::outline
