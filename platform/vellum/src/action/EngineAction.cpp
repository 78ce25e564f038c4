/*
 * Reads and edits PDF action dictionaries through one small class per action kind, all built on a
 * shared core that holds the document handle and the dictionary. The /S name picks the class by
 * way of a table, and a name outside the table gets a class without entries of its own. Getters
 * read the dictionary on each call and setters write to it at once, so two objects over one
 * dictionary see each other's changes. MuPDF calls run inside guards, while C++ containers and
 * strings are built outside them. Pointers that MuPDF lends out are used only while the document
 * is locked.
 */
#include "action/EngineAction.h"

#include "action/EngineCollections.h"
#include "action/EngineDestination.h"
#include "attachment/EngineFileSpec.h"
#include "core/EngineText.h"
#include "core/PdfText.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace nsVellum::engine {
namespace {

struct KindName {
    const char *name;
    uint32_t kind;
};
// Used in both directions: from /S to a kind when reading, and from a kind to /S when creating. A
// new kind needs a row here and a case in makeAction, or it ends up as OtherAction.
constexpr KindName kKinds[] = {
    {"GoTo", IPDFAction::KindGoTo},           {"Launch", IPDFAction::KindLaunch},
    {"URI", IPDFAction::KindURI},             {"Hide", IPDFAction::KindHide},
    {"Named", IPDFAction::KindNamed},         {"SubmitForm", IPDFAction::KindSubmitForm},
    {"ResetForm", IPDFAction::KindResetForm}, {"ImportData", IPDFAction::KindImportData},
    {"JavaScript", IPDFAction::KindJavaScript},
};

const char *kindName(uint32_t kind)
{
    for (const KindName &k : kKinds) {
        if (k.kind == kind)
            return k.name;
    }
    // KindOther has no row either, so CreatePdfActionFor refuses to create one.
    return nullptr;
}

// Accepts the entry as a name or as a string, since files may hold either. Null means that it is
// neither; an empty value still gives an object.
IPDFByteString *newBytesEntry(ActionCore &core, pdf_obj *key)
{
    std::optional<std::string> value = core.name(key);
    if (!value)
        value = core.string(key);
    return value ? newByteString(*value) : nullptr;
}

// Stores bytes as a string, or as a name when asName; null removes the entry.
bool setBytes(ActionCore &core, pdf_obj *key, IPDFByteString *bytes, bool asName)
{
    return asName ? core.setName(key, bytesOf(bytes)) : core.setString(key, bytesOf(bytes));
}

// A text entry that may also be a stream (scripts).
IPDFWideString *newTextEntry(ActionCore &core, pdf_obj *key)
{
    char *utf8 = nullptr;
    bool present = false;
    core.withDict([&](fz_context *ctx, pdf_obj *d) {
        pdf_obj *v = pdf_dict_get(ctx, d, key);
        if (pdf_is_string(ctx, v) || pdf_is_stream(ctx, v)) {
            // Set before the load, so that null is kept for an entry that is missing or of another
            // type. If the load itself fails, the result is an empty text.
            present = true;
            utf8 = pdf_load_stream_or_string_as_utf8(ctx, v);
        }
    });
    if (!present)
        return nullptr;
    std::string text = utf8 ? utf8 : "";
    // MuPDF allocated this buffer, so it goes back through fz_free, after text has taken its copy.
    fz_free(threadContext(), utf8);
    return newWideStringFromUtf8(text);
}

// Writes a plain string even where the entry was a stream before.
bool setText(ActionCore &core, pdf_obj *key, IPDFWideString *text) { return core.setString(key, pdfTextOf(text)); }

// Field names of a /Fields or /T entry: text strings, or field dictionaries
// named by their full name.
IPDFWideStringCollection *newFieldNames(ActionCore &core, pdf_obj *key)
{
    // Names are collected outside the MuPDF guards: an allocation failure
    // must not throw through fz_try.
    auto lock = core.doc()->lock();
    // The lock taken above must last for the whole function, because v and the string bytes read
    // below are borrowed from the document.
    fz_context *ctx = threadContext();
    pdf_obj *v = nullptr;
    int n = 0;
    bool isArray = false;
    if (!fzGuard(ctx, [&] {
            v = pdf_dict_get(ctx, core.dict(ctx), key);
            isArray = pdf_is_array(ctx, v);
            // A lone value counts as a list of one: /T (Name) gives n = 1 and is read from v
            // itself. A missing entry answers null below, while an empty array answers an empty
            // collection.
            n = isArray ? pdf_array_len(ctx, v) : v ? 1 : 0;
        })
        || !v)
        return nullptr;
    std::vector<std::u32string> names;
    for (int i = 0; i < n; ++i) {
        const char *bytes = nullptr;
        size_t length = 0;
        char *full = nullptr;
        // Each entry has its own guard, so one that cannot be read is left out and the rest are
        // still returned.
        const bool ok = fzGuard(ctx, [&] {
            pdf_obj *e = isArray ? pdf_array_get(ctx, v, i) : v;
            if (pdf_is_string(ctx, e)) {
                bytes = pdf_to_str_buf(ctx, e);
                length = pdf_to_str_len(ctx, e);
            } else if (pdf_is_dict(ctx, e)) {
                // Unlike the string bytes, this name is allocated for the caller and is freed at
                // the end of each pass.
                full = pdf_field_name(ctx, e);
            }
        });
        if (ok && bytes)
            names.push_back(utf32FromPdfText(bytes, length));
        else if (ok && full)
            names.push_back(utf32FromUtf8(full, strlen(full)));
        fz_free(ctx, full);
    }
    std::vector<Ref<IPDFWideString>> items;
    for (const std::u32string &name : names)
        items.push_back(Ref<IPDFWideString>::adopt(newWideString(reinterpret_cast<const uint32_t *>(name.data()), name.size())));
    return new (std::nothrow) EngineWideStringCollection(std::move(items));
}

// A null list removes the entry, while an empty list writes an empty array. Entries are written as
// text strings, so field dictionaries read by newFieldNames come back as names when the list is
// stored again.
bool setFieldNames(ActionCore &core, pdf_obj *key, IPDFWideStringCollection *list)
{
    if (!list) {
        return core.withDict([&](fz_context *ctx, pdf_obj *d) { pdf_dict_del(ctx, d, key); });
    }
    // Converted before the guard, because building the strings may throw. A null element becomes
    // an empty string, which keeps the count and order of the list.
    std::vector<std::string> names;
    for (const auto &s : collectElements(list)) {
        const auto *chars = s ? reinterpret_cast<const char32_t *>(s->GetBuffer()) : nullptr;
        names.push_back(pdfTextFromUtf32(chars ? std::u32string(chars, s->GetLength()) : std::u32string()));
    }
    return core.withDict([&](fz_context *ctx, pdf_obj *d) {
        // Puts a new array in place of the old value; the dictionary owns it, so the pointer is
        // only borrowed here.
        pdf_obj *array = pdf_dict_put_array(ctx, d, key, int(names.size()));
        for (const std::string &name : names)
            pdf_array_push_string(ctx, array, name.data(), name.size());
    });
}

// Answers the action's /F as an editable file specification. Without create, a missing /F gives
// null, but a bare file name is turned into a dictionary, so even this read can change the
// document. With create, an existing dictionary is reused and any other value is replaced by a new
// one.
IPDFFileSpecification *newFileSpecOf(ActionCore &core, bool create)
{
    pdf_obj *fileSpec = nullptr;
    core.withDict([&](fz_context *ctx, pdf_obj *d) {
        pdf_obj *v = pdf_dict_get(ctx, d, PDF_NAME(F));
        // A bare file name becomes a dictionary so that it can be edited.
        if (pdf_is_string(ctx, v) || (create && !pdf_is_dict(ctx, v))) {
            pdf_obj *dict = pdf_add_new_dict(ctx, core.doc()->pdf(), 3);
            pdf_dict_put(ctx, dict, PDF_NAME(Type), PDF_NAME(Filespec));
            // Only a read carries the old file name over; with create the new dictionary starts
            // without a name.
            if (pdf_is_string(ctx, v) && !create)
                pdf_dict_put(ctx, dict, PDF_NAME(F), v);
            // The action's dictionary takes over the reference here, so dict stays usable as a
            // borrowed pointer.
            pdf_dict_put_drop(ctx, d, PDF_NAME(F), dict);
            v = dict;
        }
        // Takes a reference of its own, which DocObject::adopt takes over below without adding
        // another.
        if (pdf_is_dict(ctx, v))
            fileSpec = pdf_keep_obj(ctx, v);
    });
    if (!fileSpec)
        return nullptr;
    DocObject held = DocObject::adopt(core.doc(), fileSpec);
    return new (std::nothrow) EngineFileSpec(std::move(held));
}

bool setFileSpec(ActionCore &core, IPDFFileSpecification *fileSpec)
{
    EngineFileSpec *engineSpec = fileSpec ? EngineFileSpec::from(fileSpec) : nullptr;
    // The entry is stored as an indirect reference, and an object number has a meaning only within
    // its own document: object 12 elsewhere is a different object here. Null is allowed and
    // removes the entry.
    if (fileSpec && (!engineSpec || engineSpec->doc()->pdf() != core.doc()->pdf())) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    return core.withDict([&](fz_context *ctx, pdf_obj *d) {
        if (engineSpec)
            pdf_dict_put(ctx, d, PDF_NAME(F), engineSpec->indirectRef(ctx));
        else
            pdf_dict_del(ctx, d, PDF_NAME(F));
    });
}

// ---------------------------------------------------------------- kinds

template <class Iface, uint32_t Kind>
class ActionBase : public CPdfUnknown<Iface>, public EngineActionAccess {
public:
    // The core takes its own reference to obj, so the caller still has to drop the one it holds.
    ActionBase(DocHandlePtr doc, pdf_obj *obj) : m_core(std::move(doc), obj) {}
    uint32_t GetKind() override { return Kind; }
    ActionCore &core() override { return m_core; }

protected:
    ~ActionBase() override = default;
    ActionCore m_core;
};

// Stands for an action whose /S is missing or not in kKinds. It has a core like the others, so it
// keeps its place when a chain is read and linked again.
class OtherAction final : public ActionBase<IPDFAction, IPDFAction::KindOther> {
public:
    using ActionBase::ActionBase;
};

class GoToAction final : public ActionBase<IPDFActionGoTo, IPDFAction::KindGoTo> {
public:
    using ActionBase::ActionBase;
    IPDFDestination *GetDest() override
    {
        // Held until the destination is built, because d is borrowed from the dictionary and used
        // after the guard.
        auto lock = m_core.doc()->lock();
        fz_context *ctx = threadContext();
        pdf_obj *d = nullptr;
        fzGuard(ctx, [&] { d = pdf_dict_get(ctx, m_core.dict(ctx), PDF_NAME(D)); });
        return d ? newDestinationFromPdf(ctx, m_core.doc()->pdf(), d) : nullptr;
    }
    bool SetDest(IPDFDestination *dest) override
    {
        auto lock = m_core.doc()->lock();
        fz_context *ctx = threadContext();
        // Converted before the dictionary is touched, so a destination that cannot be converted
        // leaves the old /D in place.
        pdf_obj *value = dest ? pdfFromDestination(ctx, m_core.doc()->pdf(), dest) : nullptr;
        if (dest && !value)
            return false;
        return fzGuard(ctx, [&] {
            pdf_obj *d = m_core.dict(ctx);
            // pdf_dict_put_drop takes over the reference in value, so there is nothing to release
            // afterwards.
            if (value)
                pdf_dict_put_drop(ctx, d, PDF_NAME(D), value);
            else
                pdf_dict_del(ctx, d, PDF_NAME(D));
        });
    }
};

class LaunchAction final : public ActionBase<IPDFActionLaunch, IPDFAction::KindLaunch> {
public:
    using ActionBase::ActionBase;
    bool GetNewWindow() override { return m_core.boolean(PDF_NAME(NewWindow)).value_or(false); }
    bool SetNewWindow(bool v) override { return m_core.setBoolean(PDF_NAME(NewWindow), v); }
    IPDFWideString *GetFileName() override
    {
        // The lock outlasts withDict because bytes points into a string of the document until the
        // wide string has been made.
        auto lock = m_core.doc()->lock();
        const char *bytes = nullptr;
        size_t length = 0;
        m_core.withDict([&](fz_context *ctx, pdf_obj *d) {
            pdf_obj *f = pdf_dict_get(ctx, d, PDF_NAME(F));
            // Falls back to the Windows launch parameters when the action has no /F of its own.
            if (!f)
                f = pdf_dict_getp(ctx, d, "Win/F");
            if (pdf_obj *s = fileSpecName(ctx, f)) {
                bytes = pdf_to_str_buf(ctx, s);
                length = pdf_to_str_len(ctx, s);
            }
        });
        return bytes ? newWideStringFromPdfText(bytes, length) : nullptr;
    }
    bool SetFileName(IPDFWideString *name) override
    {
        // Converted outside the guard, as it may allocate. An empty optional asks for removal,
        // which is different from an empty name.
        const auto value = pdfTextOf(name);
        return m_core.withDict([&](fz_context *ctx, pdf_obj *d) {
            pdf_obj *f = pdf_dict_get(ctx, d, PDF_NAME(F));
            if (!value) {
                // Only the names leave a file specification dictionary; its other entries stay. A
                // plain string is removed as a whole.
                if (pdf_is_dict(ctx, f)) {
                    pdf_dict_del(ctx, f, PDF_NAME(F));
                    pdf_dict_del(ctx, f, PDF_NAME(UF));
                } else {
                    pdf_dict_del(ctx, d, PDF_NAME(F));
                }
            } else if (pdf_is_dict(ctx, f)) {
                // Both names are written, so that a reader preferring /UF does not find the old
                // one.
                pdf_dict_put_string(ctx, f, PDF_NAME(F), value->data(), value->size());
                pdf_dict_put_string(ctx, f, PDF_NAME(UF), value->data(), value->size());
            } else {
                pdf_dict_put_string(ctx, d, PDF_NAME(F), value->data(), value->size());
            }
        });
    }
    IPDFFileSpecification *GetFileSpec() override { return newFileSpecOf(m_core, false); }
    bool SetFileSpec(IPDFFileSpecification *fileSpec) override { return setFileSpec(m_core, fileSpec); }
    IPDFFileSpecification *NewFileSpec() override { return newFileSpecOf(m_core, true); }
};

class URIAction final : public ActionBase<IPDFActionURI, IPDFAction::KindURI> {
public:
    using ActionBase::ActionBase;
    IPDFByteString *GetURI() override { return newBytesEntry(m_core, PDF_NAME(URI)); }
    bool SetURI(IPDFByteString *uri) override { return setBytes(m_core, PDF_NAME(URI), uri, false); }
    bool GetIsMap() override { return m_core.boolean(PDF_NAME(IsMap)).value_or(false); }
    bool SetIsMap(bool v) override { return m_core.setBoolean(PDF_NAME(IsMap), v); }
};

class HideAction final : public ActionBase<IPDFActionHide, IPDFAction::KindHide> {
public:
    using ActionBase::ActionBase;
    // /H defaults to true: a hide action without it hides.
    bool GetHide() override { return m_core.boolean(PDF_NAME(H)).value_or(true); }
    bool SetHide(bool v) override { return m_core.setBoolean(PDF_NAME(H), v); }
    IPDFWideStringCollection *GetFieldNames() override { return newFieldNames(m_core, PDF_NAME(T)); }
    bool SetFieldNames(IPDFWideStringCollection *names) override
    {
        return setFieldNames(m_core, PDF_NAME(T), names);
    }
};

// The name is written as a PDF name object, but a string is accepted when reading.
class NamedAction final : public ActionBase<IPDFActionNamed, IPDFAction::KindNamed> {
public:
    using ActionBase::ActionBase;
    IPDFByteString *GetName() override { return newBytesEntry(m_core, PDF_NAME(N)); }
    bool SetName(IPDFByteString *name) override { return setBytes(m_core, PDF_NAME(N), name, true); }
};

// A missing /Flags counts as 0, that is, no bit set.
uint32_t getFlags(ActionCore &core) { return uint32_t(core.integer(PDF_NAME(Flags)).value_or(0)); }
bool setFlags(ActionCore &core, uint32_t flags) { return core.setInteger(PDF_NAME(Flags), flags); }

class SubmitFormAction final : public ActionBase<IPDFActionSubmitForm, IPDFAction::KindSubmitForm> {
public:
    using ActionBase::ActionBase;
    IPDFByteString *GetURL() override
    {
        // Keeps url valid until its bytes are copied, after withDict has returned.
        auto lock = m_core.doc()->lock();
        const char *url = nullptr;
        size_t length = 0;
        m_core.withDict([&](fz_context *ctx, pdf_obj *d) {
            pdf_obj *f = pdf_dict_get(ctx, d, PDF_NAME(F));
            // /F may be the URL string itself or a file specification whose own /F holds it.
            if (pdf_is_dict(ctx, f))
                f = pdf_dict_get(ctx, f, PDF_NAME(F));
            if (pdf_is_string(ctx, f))
                url = pdf_to_string(ctx, f, &length);
        });
        // The length is passed along, so a zero byte does not cut the URL short.
        return url ? newByteString(url, length) : nullptr;
    }
    bool SetURL(IPDFByteString *url) override
    {
        const auto value = bytesOf(url);
        return m_core.withDict([&](fz_context *ctx, pdf_obj *d) {
            if (!value) {
                pdf_dict_del(ctx, d, PDF_NAME(F));
                return;
            }
            // A URL file specification (FS /URL), as the standard asks.
            pdf_obj *fileSpec = pdf_dict_put_dict(ctx, d, PDF_NAME(F), 3);
            pdf_dict_put(ctx, fileSpec, PDF_NAME(FS), PDF_NAME(URL));
            pdf_dict_put_string(ctx, fileSpec, PDF_NAME(F), value->data(), value->size());
        });
    }
    uint32_t GetFlags() override { return getFlags(m_core); }
    bool SetFlags(uint32_t flags) override { return setFlags(m_core, flags); }
    IPDFWideStringCollection *GetFieldNames() override { return newFieldNames(m_core, PDF_NAME(Fields)); }
    bool SetFieldNames(IPDFWideStringCollection *names) override
    {
        return setFieldNames(m_core, PDF_NAME(Fields), names);
    }
};

class ResetFormAction final : public ActionBase<IPDFActionResetForm, IPDFAction::KindResetForm> {
public:
    using ActionBase::ActionBase;
    // The lowest flag bit means exclude, so the answer is inverted: flags 0 gives true and flags 1
    // gives false.
    bool GetInclude() override { return (getFlags(m_core) & 1u) == 0; }
    bool SetInclude(bool include) override
    {
        const uint32_t flags = getFlags(m_core);
        // Changes the lowest bit alone: with flags 5, true stores 4 and false leaves 5.
        return setFlags(m_core, include ? (flags & ~1u) : (flags | 1u));
    }
    IPDFWideStringCollection *GetFieldNames() override { return newFieldNames(m_core, PDF_NAME(Fields)); }
    bool SetFieldNames(IPDFWideStringCollection *names) override
    {
        return setFieldNames(m_core, PDF_NAME(Fields), names);
    }
};

class ImportDataAction final : public ActionBase<IPDFActionImportData, IPDFAction::KindImportData> {
public:
    using ActionBase::ActionBase;
    IPDFFileSpecification *GetFileSpec() override { return newFileSpecOf(m_core, false); }
    bool SetFileSpec(IPDFFileSpecification *fileSpec) override { return setFileSpec(m_core, fileSpec); }
};

class JavaScriptAction final : public ActionBase<IPDFActionJavaScript, IPDFAction::KindJavaScript> {
public:
    using ActionBase::ActionBase;
    IPDFWideString *GetJavaScript() override { return newTextEntry(m_core, PDF_NAME(JS)); }
    bool SetJavaScript(IPDFWideString *script) override { return setText(m_core, PDF_NAME(JS), script); }
};

// Trusts kind without comparing it to the dictionary's /S, so callers must pass a matching pair.
// Null means that memory ran out.
IPDFAction *makeAction(const DocHandlePtr &doc, pdf_obj *obj, uint32_t kind)
{
    switch (kind) {
    case IPDFAction::KindGoTo: return new (std::nothrow) GoToAction(doc, obj);
    case IPDFAction::KindLaunch: return new (std::nothrow) LaunchAction(doc, obj);
    case IPDFAction::KindURI: return new (std::nothrow) URIAction(doc, obj);
    case IPDFAction::KindHide: return new (std::nothrow) HideAction(doc, obj);
    case IPDFAction::KindNamed: return new (std::nothrow) NamedAction(doc, obj);
    case IPDFAction::KindSubmitForm: return new (std::nothrow) SubmitFormAction(doc, obj);
    case IPDFAction::KindResetForm: return new (std::nothrow) ResetFormAction(doc, obj);
    case IPDFAction::KindImportData: return new (std::nothrow) ImportDataAction(doc, obj);
    case IPDFAction::KindJavaScript: return new (std::nothrow) JavaScriptAction(doc, obj);
    default: return new (std::nothrow) OtherAction(doc, obj);
    }
}

} // namespace

uint32_t actionKindOf(fz_context *ctx, pdf_obj *action)
{
    // MuPDF answers a C string even when /S is missing or not a name, so strcmp never gets null;
    // such an action matches no row.
    const char *s = pdf_dict_get_name(ctx, action, PDF_NAME(S));
    for (const KindName &k : kKinds) {
        if (std::strcmp(s, k.name) == 0)
            return k.kind;
    }
    return IPDFAction::KindOther;
}

IPDFAction *newActionFor(const DocHandlePtr &doc, fz_context *ctx, pdf_obj *action)
{
    uint32_t kind = IPDFAction::KindOther;
    // Resolved only to read the kind; the object is built over action as given, so a reference
    // stays a reference. If reading fails, the kind stays KindOther.
    fzGuard(ctx, [&] { kind = actionKindOf(ctx, pdf_resolve_indirect(ctx, action)); });
    return makeAction(doc, action, kind);
}

ActionCore *actionCoreOf(IPDFAction *action)
{
    // A cross cast from the public interface to the engine's own base class. It gives null for a
    // null action as well as for a foreign one.
    auto *access = dynamic_cast<EngineActionAccess *>(action);
    return access ? &access->core() : nullptr;
}

IPDFAction *CreatePdfActionFor(const DocHandlePtr &doc, uint32_t kind)
{
    const char *name = kindName(kind);
    if (!doc || !name) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    auto lock = doc->lock();
    fz_context *ctx = threadContext();
    // Declared outside the guard so that the failure path can drop a dictionary already made when
    // a later step throws.
    pdf_obj *obj = nullptr;
    if (!fzGuard(ctx, [&] {
            obj = pdf_add_new_dict(ctx, doc->pdf(), 3);
            pdf_dict_put(ctx, obj, PDF_NAME(Type), PDF_NAME(Action));
            pdf_dict_put_name(ctx, obj, PDF_NAME(S), name);
        })) {
        pdf_drop_obj(ctx, obj);
        return nullptr;
    }
    IPDFAction *action = makeAction(doc, obj, kind);
    // The new action holds its own reference by now. If makeAction returned null, this still
    // releases the local one.
    pdf_drop_obj(ctx, obj);
    return action;
}

} // namespace nsVellum::engine

nsVellum::IPDFAction *nsVellum::CreatePdfAction(IPDFDocument *document, uint32_t kind)
{
    return engine::CreatePdfActionFor(engine::DocHandle::of(document), kind);
}
