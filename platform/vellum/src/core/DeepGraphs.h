#pragma once
// MuPDF marks what a save (or a merge) writes by a recursive walk: one stack
// frame per link of a chain of references, so a damaged or hostile file
// with a long chain overflows an ordinary thread's stack. That walk runs on
// a thread of its own with a large stack, after a walk of our own
// (iterative, in the same order) has checked that the graph is not deeper
// than that stack holds.

#include <mupdf/pdf.h>

#include <functional>

namespace nsVellum::engine {

// Chains deeper than this are refused. MuPDF's marking frames are about 100
// bytes: the bound stays well inside kLargeStackBytes.
constexpr int kMaxGraphDepth = 500000;
constexpr size_t kLargeStackBytes = size_t(256) << 20;

// Runs work(ctx) on a new thread with a large stack and waits for it; ctx is
// that thread's context. The caller keeps its locks (work must take none of
// ours) and gets the thread's last error. False, with the error set, when
// the thread cannot be started or work answered false.
bool runOnLargeStack(const std::function<bool(fz_context *)> &work);

// Whether the walk from each of the starts, in order, following references
// to objects not reached before (as MuPDF's marking and grafting do), nests
// no deeper than `limit`. Throws on MuPDF errors: call inside fz_try.
bool graphDepthWithin(fz_context *ctx, pdf_document *doc, pdf_obj *const *starts, int count, int limit);

// The same within kMaxGraphDepth, not throwing: false with the last error
// set (StackOverflow for a graph too deep).
bool graphFits(fz_context *ctx, pdf_document *doc, pdf_obj *const *starts, int count);

} // namespace nsVellum::engine
