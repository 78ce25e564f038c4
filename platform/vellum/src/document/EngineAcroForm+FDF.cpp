// Form data as FDF: the fields' values out to a new FDF document, and the
// values of an FDF document into the fields of the same names. Only names and
// values cross: actions, appearances, options, flags, scripts and file
// references of an FDF are never used.
#include "EngineAcroForm.h"

#include "core/EngineText.h"
#include "fdf/EngineFdfDocument.h"
#include "form/EngineFormField.h"
#include "form/FieldTree.h"

#include <cstring>
#include <utility>

namespace nsVellum::engine {

using namespace form;

namespace {

// The node named `part` among FDF field dictionaries, made when missing.
pdf_obj *fdfNode(fz_context *ctx, pdf_obj *container, const char *part)
{
    // Linear search among the nodes already in this container, comparing decoded /T text; a
    // container that isn't an array has length 0 and goes straight to the push below.
    for (int i = 0, n = pdf_array_len(ctx, container); i < n; ++i) {
        pdf_obj *node = pdf_array_get(ctx, container, i);
        if (std::strcmp(pdf_to_text_string(ctx, pdf_dict_get(ctx, node, PDF_NAME(T))), part) == 0)
            return node;
    }
    // The array keeps the new dictionary, so the pointer returned here is borrowed and must not be
    // dropped. Its two slots are for /T and either /V or /Kids.
    pdf_obj *node = pdf_array_push_dict(ctx, container, 2);
    pdf_dict_put_drop(ctx, node, PDF_NAME(T), pdf_new_text_string(ctx, part));
    return node;
}

// Puts one value under its full name, parents as /Kids; may throw.
void addValue(fz_context *ctx, pdf_document *fdf, pdf_obj *fields, const std::string &name, pdf_obj *value)
{
    // Walks the name one part at a time. For "address.city" the first pass finds the dot at 7,
    // takes or makes the node "address" and moves into its /Kids; the second starts at 8, finds no
    // dot and sets /V on "city". A later "address.zip" meets the same "address" node.
    pdf_obj *container = fields;
    size_t start = 0;
    for (;;) {
        const size_t dot = name.find('.', start);
        const std::string part = name.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        pdf_obj *node = fdfNode(ctx, container, part.c_str());
        if (dot == std::string::npos) {
            // The value belongs to the form's document, so it is grafted: a copy is made in the
            // FDF, along with the objects it refers to. A plain put would leave references whose
            // numbers mean nothing there.
            pdf_dict_put_drop(ctx, node, PDF_NAME(V), pdf_graft_object(ctx, fdf, value));
            return;
        }
        container = pdf_dict_get(ctx, node, PDF_NAME(Kids));
        // Made only when missing, so that a second child is added beside the first and doesn't
        // replace it.
        if (!pdf_is_array(ctx, container))
            container = pdf_dict_put_array(ctx, node, PDF_NAME(Kids), 1);
        start = dot + 1;
    }
}

// A new FDF document: /Root << /FDF << /Fields [] /F … >> >>; answers /Fields.
pdf_obj *newFdfRoot(fz_context *ctx, pdf_document *fdf, const char *file, bool simple)
{
    // A document fresh from pdf_create_document has a PDF catalog and an empty page tree. An FDF
    // needs neither, so both are deleted and a bare /Root takes their place.
    pdf_obj *trailer = pdf_trailer(ctx, fdf);
    pdf_obj *oldRoot = pdf_dict_get(ctx, trailer, PDF_NAME(Root));
    // Both numbers are read before /Root is replaced below, since the trailer's reference to the
    // old catalog goes away with that put. A number of 0 means there was no indirect object, and
    // nothing is deleted.
    const int rootNum = pdf_to_num(ctx, oldRoot);
    const int pagesNum = pdf_to_num(ctx, pdf_dict_get(ctx, oldRoot, PDF_NAME(Pages)));
    pdf_obj *root = pdf_add_new_dict(ctx, fdf, 1);
    pdf_dict_put_drop(ctx, trailer, PDF_NAME(Root), root);
    if (rootNum > 0)
        pdf_delete_object(ctx, fdf, rootNum);
    if (pagesNum > 0)
        pdf_delete_object(ctx, fdf, pagesNum);
    pdf_dict_del(ctx, trailer, PDF_NAME(Info));
    pdf_obj *body = pdf_new_dict(ctx, fdf, 2);
    pdf_dict_puts_drop(ctx, root, "FDF", body);
    // The simple form names the file by a plain string; the full one is a file specification
    // dictionary with the same name under both /F and /UF.
    if (simple) {
        pdf_dict_put_drop(ctx, body, PDF_NAME(F), pdf_new_text_string(ctx, file));
    } else {
        pdf_obj *spec = pdf_dict_put_dict(ctx, body, PDF_NAME(F), 3);
        pdf_dict_put(ctx, spec, PDF_NAME(Type), PDF_NAME(Filespec));
        pdf_dict_put_drop(ctx, spec, PDF_NAME(F), pdf_new_text_string(ctx, file));
        pdf_dict_put_drop(ctx, spec, PDF_NAME(UF), pdf_new_text_string(ctx, file));
    }
    // The array stays owned by the /FDF dictionary; the caller only fills it.
    return pdf_dict_put_array(ctx, body, PDF_NAME(Fields), 4);
}

// Full names and values of the FDF's fields (leaves with /V), depth first.
void collectFdfValues(fz_context *ctx, pdf_obj *fields, const std::string &prefix, int depth,
                      std::vector<std::pair<std::string, pdf_obj *>> *out);

// One marked node: marks catch /Kids loops.
void visitFdfNode(fz_context *ctx, pdf_obj *node, const std::string &name, int depth,
                  std::vector<std::pair<std::string, pdf_obj *>> *out)
{
    // The caller has marked the node; the mark is taken off here whether the walk below it
    // succeeds or throws. One left behind would make the next walk pass over this node as if it
    // were a loop.
    fz_try(ctx) collectFdfValues(ctx, pdf_dict_get(ctx, node, PDF_NAME(Kids)), name, depth + 1, out);
    fz_always(ctx) pdf_unmark_obj(ctx, node);
    fz_catch(ctx) fz_rethrow(ctx);
}

void collectFdfValues(fz_context *ctx, pdf_obj *fields, const std::string &prefix, int depth,
                      std::vector<std::pair<std::string, pdf_obj *>> *out)
{
    // Marks stop loops, but a long chain of distinct nodes could still exhaust the stack, so the
    // depth is bounded as well.
    if (depth >= MaxDepth)
        return;
    for (int i = 0, n = pdf_array_len(ctx, fields); i < n; ++i) {
        pdf_obj *node = pdf_array_get(ctx, fields, i);
        pdf_obj *t = pdf_dict_get(ctx, node, PDF_NAME(T));
        // Marking has to be the last test: a node refused by an earlier one is skipped without
        // ever reaching the unmark in visitFdfNode. Nodes without a /T string are left out
        // together with their kids.
        if (!pdf_is_dict(ctx, node) || !pdf_is_string(ctx, t) || pdf_mark_obj(ctx, node))
            continue;
        const std::string name = prefix.empty() ? std::string(pdf_to_text_string(ctx, t))
                                                : prefix + "." + pdf_to_text_string(ctx, t);
        // A node with both /V and /Kids is recorded first and its kids after it. The objects are
        // borrowed from the FDF and are good only while it stays open and locked.
        if (pdf_obj *v = pdf_dict_get(ctx, node, PDF_NAME(V)))
            out->emplace_back(name, v);
        visitFdfNode(ctx, node, name, depth, out);
    }
}

} // namespace

IFDFDocument *EngineAcroForm::ExportToFDF(IPDFWideString *path, bool simpleFileSpec)
{
    return ExportToFDFWithOption(path, simpleFileSpec, nullptr, false);
}

IFDFDocument *EngineAcroForm::ExportToFDFWithOption(IPDFWideString *path, bool simpleFileSpec,
                                                    IPDFFieldCollection *fields, bool include)
{
    const std::string full = utf8Of(path).value_or(std::string());
    // Only the last path component is written: "/home/forms/tax.pdf" gives "tax.pdf". A path that
    // is missing, empty or ends in a slash leaves no name and is refused.
    const size_t slash = full.find_last_of('/');
    const std::string file = slash == std::string::npos ? full : full.substr(slash + 1);
    if (file.empty()) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    // Allocated before the FDF is built, so that running out of memory here can't strand a
    // finished document without an owner.
    auto result = Ref<EngineFdfDocument>::adopt(new (std::nothrow) EngineFdfDocument);
    if (!result) {
        setLastError(Result::OutOfMemory);
        return nullptr;
    }
    DOC_PART_LOCK_OR(nullptr)
    if (!formOf(ctx, doc)) {
        setLastError(Result::InvalidOperation);
        return nullptr;
    }
    // Names and values first: the writes below may unwind.
    std::vector<std::pair<std::string, pdf_obj *>> values;
    for (pdf_obj *f : chosen(ctx, doc, fields, include)) {
        pdf_obj *dict = pdf_resolve_indirect(ctx, f);
        const uint32_t kind = kindOf(ctx, dict);
        // /V may sit on a parent, so it is looked up through the ancestors and written out under
        // the terminal field's own full name.
        pdf_obj *v = inherited(ctx, dict, PDF_NAME(V));
        if (v && kind != FieldKind::Unknown && kind != FieldKind::PushButton && !(flagsOf(ctx, dict) & Ff::NoExport))
            values.emplace_back(fullName(ctx, dict), v);
    }
    pdf_document *fdf = nullptr;
    // Assigned inside the guarded body and read after it, so it must survive the unwinding for the
    // partly built document to be dropped.
    fz_var(fdf);
    const auto *list = &values;
    const char *fileName = file.c_str();
    if (!fzGuard(ctx, [&] {
            fdf = pdf_create_document(ctx);
            pdf_obj *out = newFdfRoot(ctx, fdf, fileName, simpleFileSpec);
            for (const auto &[name, value] : *list)
                addValue(ctx, fdf, out, name, value);
        })) {
        pdf_drop_document(ctx, fdf);
        return nullptr;
    }
    result->adopt(ctx, fdf);
    return result.detach();
}

bool EngineAcroForm::ImportFromFDF(IFDFDocument *fdf)
{
    EngineFdfDocument *source = EngineFdfDocument::from(fdf);
    if (!source) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    // Held to the end, because the collected values point into the FDF. The FDF's lock is taken
    // before the document's; code that needs both must keep this order to avoid a deadlock.
    std::lock_guard<std::recursive_mutex> fdfGuard(source->lock());
    pdf_document *data = source->pdf();
    DOC_PART_LOCK_OR(false)
    pdf_obj *body = data ? pdf_dict_getp(ctx, pdf_trailer(ctx, data), "Root/FDF") : nullptr;
    if (!pdf_is_dict(ctx, body) || !formOf(ctx, doc)) {
        setLastError(Result::InvalidOperation);
        return false;
    }
    std::vector<std::pair<std::string, pdf_obj *>> values;
    // The whole FDF is walked before any field is touched, so a failure while reading it leaves
    // the form as it was.
    if (!fzGuard(ctx, [&] { collectFdfValues(ctx, pdf_dict_get(ctx, body, PDF_NAME(Fields)), std::string(), 0, &values); }))
        return false;
    const std::vector<pdf_obj *> fields = terminals(ctx, doc);
    // Full names are worked out once per field, not again for each value compared in the loop
    // below.
    std::vector<std::string> names;
    names.reserve(fields.size());
    for (pdf_obj *f : fields)
        names.push_back(fullName(ctx, pdf_resolve_indirect(ctx, f)));
    // Unknown names and values that fit no field are left out.
    for (const auto &[name, value] : values)
        for (size_t i = 0; i < fields.size(); ++i)
            if (names[i] == name)
                EngineFormField::importValue(ctx, pdf_resolve_indirect(ctx, fields[i]), value);
    // True means the FDF was read, not that a field changed. Fields that share a name all get the
    // value, and when the FDF repeats a name its values are applied in order.
    return true;
}

} // namespace nsVellum::engine
