#pragma once
// Decorations stored on a document's pages: applying one to its pages,
// removing it, and finding what is stored.

#include "DecorationModel.h"

#include "document/EngineDocument.h"
#include "vellum/Progress.h"

#include <vector>

namespace nsVellum::engine::decoration {

// Stores the decoration on each of its pages (all or none), giving it a
// settings object, an order and an origin. Call with the lock held.
bool applyDecoration(fz_context *ctx, EngineDocument *document, Decoration &decoration, IPDFProgress *progress);
// Removes every placement of the stored decoration with that settings
// object; pages get back the content and resources they had (through the
// content model where a rewrite of the page merged the placement in).
bool removeDecoration(fz_context *ctx, EngineDocument *document, int settingsNumber, IPDFProgress *progress);
// Every stored decoration that reads back well, by order, pages filled in:
// copies of what the document held when it was last looked at, until
// anything changed it. Call with the lock held.
std::vector<std::shared_ptr<Decoration>> loadDecorations(fz_context *ctx, EngineDocument *document);

// The settings object number that the name of one of our placement
// XObjects carries; 0 for any other name.
int placementNumber(const char *name);
// Earlier loads of every document are stale once a decoration was stored or removed.
void decorationsChanged();

} // namespace nsVellum::engine::decoration
