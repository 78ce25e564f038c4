#pragma once
// The content of pages and form XObjects behind their interface operations
// and the exported functions that forward to them.

#include "ContentModel.h"
#include "ContentStore.h"

#include "vellum/Content.h"
#include "vellum/DocPage.h"
#include "vellum/Resources.h"

namespace nsVellum::engine::content {

struct ContentOwner;
struct ContentItem;

bool pageKey(IPDFDocPage *page, EngineDocument **document, ContentKey *key);
bool formKey(IPDFForm *form, EngineDocument **document, ContentKey *key);

IPDFContentObjectList *pageContentList(IPDFDocPage *page);
bool generatePageContent(IPDFDocPage *page);
IPDFContentObjectList *formContentList(IPDFForm *form);
bool generateFormContent(IPDFForm *form);
bool parseFormContent(IPDFForm *form);

// Drops the XObject and shading entries of the page's (or form's) own
// resources that its content no longer names; shared dictionaries are
// copied first, so other pages keep theirs.
bool dropUnusedResources(IPDFDocPage *page, IPDFForm *form);
// Text taken out of a marked-content sequence takes the sequence's
// ActualText, Alt and E with it (lock held).
void dropStandInText(fz_context *ctx, ContentOwner &owner, ContentItem &cut);

} // namespace nsVellum::engine::content
