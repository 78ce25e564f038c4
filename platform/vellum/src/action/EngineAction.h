#pragma once
// Actions of a document: each object stands for one action dictionary.

#include "core/DocObject.h"

#include "vellum/Action.h"

#include <vector>

namespace nsVellum::engine {

// The state shared by the actions of every kind: the action dictionary.
using ActionCore = DocObject;

// What every action object of this engine offers besides its interface.
class EngineActionAccess {
public:
    virtual ~EngineActionAccess() = default;
    virtual ActionCore &core() = 0;
};

// The kind of an action dictionary (/S).
uint32_t actionKindOf(fz_context *ctx, pdf_obj *action);

// A new action object over a dictionary of the document (one reference).
IPDFAction *newActionFor(const DocHandlePtr &doc, fz_context *ctx, pdf_obj *action);

// The engine core behind an action handle of this engine; null for a foreign
// implementation.
ActionCore *actionCoreOf(IPDFAction *action);

// The chain that starts at first (its /Next entries walked depth-first, each
// dictionary once) as a new list (one reference); null when first is no action.
IPDFActionList *newActionList(const DocHandlePtr &doc, pdf_obj *first);

// Links the actions of list into one chain through /Next and answers an
// indirect reference to its first action (borrowed), or null for an empty
// list. An action whose /Next would change while another object (not the
// owner, whose actions these become, nor an action of the chain) refers to
// it is copied first, and its handle moves to the copy: the other referrer
// keeps its own chain. Throws (MuPDF) when an action belongs to another
// document. Call with the document locked, inside fz_try; collect the cores
// first with actionCores.
struct ActionCores {
    std::vector<ActionCore *> cores;
    bool valid = true;
};
ActionCores actionCores(const DocHandlePtr &doc, IPDFActionList *list);
pdf_obj *linkActionChain(fz_context *ctx, const ActionCores &cores, pdf_obj *owner);

// A new action dictionary of the kind (one reference); null for an unknown kind.
IPDFAction *CreatePdfActionFor(const DocHandlePtr &doc, uint32_t kind);

} // namespace nsVellum::engine
