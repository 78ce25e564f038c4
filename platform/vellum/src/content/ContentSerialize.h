#pragma once
// Our own byte form of one content item: a marker naming the document it
// was made in, then a PDF dictionary of the item. Resources are named by
// object number, so the form is valid only within its document.

#include "ContentOwner.h"

namespace nsVellum::engine::content {

IPDFBuffer *newSerializedItem(fz_context *ctx, const ContentOwner &owner, const ContentItem &item);
// The item described by the bytes, with its resources named in the owner's
// content; null for bad data or data of another document.
ItemPtr deserializeItem(fz_context *ctx, const ContentOwner &owner, const uint8_t *bytes, size_t size);

} // namespace nsVellum::engine::content
