#pragma once
// Actions: what a link, an outline item or a form field trigger does. Every
// action answers its kind; the interface of that kind is reached by a
// static_cast of the IPDFAction pointer after checking GetKind.

#include "Collection.h"
#include "Destination.h"
#include "Export.h"
#include "Strings.h"
#include "Unknown.h"

#include <cstdint>

namespace nsVellum {

class IPDFDocPage;
class IPDFDocument;
class IPDFFileSpecification;

using IPDFWideStringCollection = IPDFCollection<IPDFWideString *>;

class IPDFAction : public IPDFUnknown {
public:
    enum ActionKind : uint32_t {
        KindGoTo = 0,
        KindLaunch = 1,
        KindURI = 2,
        KindHide = 3,
        KindNamed = 4,
        KindSubmitForm = 5,
        KindResetForm = 6,
        KindImportData = 7,
        KindJavaScript = 8,
        // An action of a kind the model does not edit (GoToR, Sound ...);
        // answered for actions read from files, never created.
        KindOther = 0xFFFFFFFFu,
    };
    virtual uint32_t GetKind() = 0;
};

class IPDFActionGoTo : public IPDFAction {
public:
    // New reference; null without destination.
    virtual IPDFDestination *GetDest() = 0;
    // A destination with a name is stored as a named destination, otherwise
    // as an explicit one; null removes the destination.
    virtual bool SetDest(IPDFDestination *dest) = 0;
};

class IPDFActionLaunch : public IPDFAction {
public:
    virtual bool GetNewWindow() = 0;
    virtual bool SetNewWindow(bool newWindow) = 0;
    // The file name of the launch file specification (new reference), as stored.
    virtual IPDFWideString *GetFileName() = 0;
    virtual bool SetFileName(IPDFWideString *name) = 0;
    // The launch file specification (new reference); null without one.
    virtual IPDFFileSpecification *GetFileSpec() = 0;
    // Stores the file specification (null removes it); it must belong to the same document.
    virtual bool SetFileSpec(IPDFFileSpecification *fileSpec) = 0;
    // Makes an empty file specification the launch file (new reference).
    virtual IPDFFileSpecification *NewFileSpec() = 0;
};

class IPDFActionURI : public IPDFAction {
public:
    virtual IPDFByteString *GetURI() = 0;
    virtual bool SetURI(IPDFByteString *uri) = 0;
    virtual bool GetIsMap() = 0;
    virtual bool SetIsMap(bool isMap) = 0;
};

class IPDFActionHide : public IPDFAction {
public:
    virtual bool GetHide() = 0;
    virtual bool SetHide(bool hide) = 0;
    // The field names (new reference); null when the action names no field.
    virtual IPDFWideStringCollection *GetFieldNames() = 0;
    virtual bool SetFieldNames(IPDFWideStringCollection *names) = 0;
};

class IPDFActionNamed : public IPDFAction {
public:
    virtual IPDFByteString *GetName() = 0;
    virtual bool SetName(IPDFByteString *name) = 0;
};

class IPDFActionSubmitForm : public IPDFAction {
public:
    // The target URL.
    virtual IPDFByteString *GetURL() = 0;
    virtual bool SetURL(IPDFByteString *url) = 0;
    // The SubmitForm flags of the PDF standard, bit 0 first.
    virtual uint32_t GetFlags() = 0;
    virtual bool SetFlags(uint32_t flags) = 0;
    virtual IPDFWideStringCollection *GetFieldNames() = 0;
    virtual bool SetFieldNames(IPDFWideStringCollection *names) = 0;
};

class IPDFActionResetForm : public IPDFAction {
public:
    // True when the listed fields are the ones reset (Include/Exclude bit clear).
    virtual bool GetInclude() = 0;
    virtual bool SetInclude(bool include) = 0;
    virtual IPDFWideStringCollection *GetFieldNames() = 0;
    virtual bool SetFieldNames(IPDFWideStringCollection *names) = 0;
};

class IPDFActionImportData : public IPDFAction {
public:
    virtual IPDFFileSpecification *GetFileSpec() = 0;
    virtual bool SetFileSpec(IPDFFileSpecification *fileSpec) = 0;
};

class IPDFActionJavaScript : public IPDFAction {
public:
    virtual IPDFWideString *GetJavaScript() = 0;
    virtual bool SetJavaScript(IPDFWideString *script) = 0;
};

// The trigger table of an annotation, a form field, its page and its document.
// Kinds 0-9 annotation triggers (E X D U Fo Bl PO PC PV PI), 10-11 the page's
// (O C), 12-15 the form field's (K F V C), 16-20 the document's (WC WS DS WP DP).
class IPDFAdditionalActions : public IPDFUnknown {
public:
    enum { TriggerCount = 21 };
    // The actions run by the trigger, the chain in order (new reference);
    // null when the trigger has none.
    virtual IPDFActionList *GetActions(uint32_t kind) = 0;
    // Replaces the trigger's actions (an empty or null list clears it).
    virtual bool SetActions(uint32_t kind, IPDFActionList *actions) = 0;
    virtual bool Clear(uint32_t kind) = 0;
};

// A new action of the kind for the document (one reference for the caller);
// null for an unknown kind or a document that is not open.
VELLUM_EXPORT IPDFAction *CreatePdfAction(IPDFDocument *document, uint32_t kind);

// The trigger table of the annotation at an index of the page's /Annots (one
// reference for the caller); null when there is no such annotation.
VELLUM_EXPORT IPDFAdditionalActions *GetPdfAnnotAdditionalActions(IPDFDocPage *page, uint32_t annotIndex);
// The action chain (/A) of the annotation at an index of the page's /Annots
// (one reference); null without actions.
VELLUM_EXPORT IPDFActionList *GetPdfAnnotActions(IPDFDocPage *page, uint32_t annotIndex);
// Replaces that chain (an empty or null list removes it).
VELLUM_EXPORT bool SetPdfAnnotActions(IPDFDocPage *page, uint32_t annotIndex, IPDFActionList *actions);

} // namespace nsVellum
