#pragma once
// The settings dictionary of a stored decoration: written when it is added,
// read back (as outside input: types, ranges and nesting checked) by Load.

#include "DecorationModel.h"

namespace nsVellum::engine::decoration {

// Our key in a form's /PieceInfo.
inline constexpr const char *kPieceKey = "QuireworksDecoration";

// A new indirect settings dictionary in doc. Forms and images the decoration
// uses are copied into doc. May throw.
pdf_obj *writeSettings(fz_context *ctx, pdf_document *doc, const Decoration &decoration, pdf_obj *ocg);
// The decoration stored in a settings dictionary; null when anything in it is
// of the wrong type, out of range or nested too deeply. Never throws.
std::shared_ptr<Decoration> readSettings(fz_context *ctx, pdf_document *doc, pdf_obj *settings);

} // namespace nsVellum::engine::decoration
