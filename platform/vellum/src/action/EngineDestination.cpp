/*
 * Converts destinations between PDF objects and EngineDestination records. Reading goes through
 * newDestinationFromPdf, which unwraps a /D dictionary, looks a name up in the document and hands
 * the array it ends at to recordFromArray. Writing goes through pdfFromDestination, which prefers
 * the name and otherwise builds an array with the operands in the order recordFromArray reads
 * them. Both directions share kViews, and records count pages from 1 while MuPDF counts from 0.
 */
#include "action/EngineDestination.h"

#include "core/EngineText.h"

#include "vellum/Ref.h"

#include <cstring>

namespace nsVellum::engine {

IPDFByteString *EngineDestination::GetName()
{
    // Null marks an explicit destination; a name that is present but empty still yields a string
    // object.
    if (!m_name)
        return nullptr;
    return newByteString(*m_name);
}

namespace {

struct ViewName {
    const char *name;
    int32_t type;
};
// Searched both ways: recordFromArray looks for the name, pdfFromDestination for the type. A view
// missing here reads as the record's default type, and its type would be written as XYZ.
constexpr ViewName kViews[] = {
    {"XYZ", IPDFDestination::DestXYZ},   {"Fit", IPDFDestination::DestFit},
    {"FitH", IPDFDestination::DestFitH}, {"FitV", IPDFDestination::DestFitV},
    {"FitR", IPDFDestination::DestFitR}, {"FitB", IPDFDestination::DestFitB},
    {"FitBH", IPDFDestination::DestFitBH}, {"FitBV", IPDFDestination::DestFitBV},
};

// A missing or null operand reads as 0, so [page /XYZ null 700] gives left 0, top 700 and zoom 0.
float realAt(fz_context *ctx, pdf_obj *array, int i)
{
    return pdf_to_real(ctx, pdf_array_get(ctx, array, i));
}

// Page number counting from 1 of a page reference or 0-based index; 0 when none.
uint64_t pageNumberOf(fz_context *ctx, pdf_document *doc, pdf_obj *page)
{
    // Index 4 becomes page 5. 0 stays free to mean no page, which is what a negative index or a
    // failed lookup gives.
    if (pdf_is_int(ctx, page)) {
        const int index = pdf_to_int(ctx, page);
        return index >= 0 ? uint64_t(index) + 1 : 0;
    }
    if (!pdf_is_dict(ctx, page))
        return 0;
    const int index = pdf_lookup_page_number(ctx, doc, page);
    return index >= 0 ? uint64_t(index) + 1 : 0;
}

} // namespace

IPDFDestination::PDFDestination recordFromArray(fz_context *ctx, pdf_document *doc, pdf_obj *array)
{
    IPDFDestination::PDFDestination r;
    if (!pdf_is_array(ctx, array))
        return r;
    r.pageNumber = pageNumberOf(ctx, doc, pdf_array_get(ctx, array, 0));
    // pdf_to_name gives an empty string for anything but a name, so the comparison gets no null
    // and an unknown view keeps the default type.
    const char *view = pdf_to_name(ctx, pdf_array_get(ctx, array, 1));
    for (const ViewName &v : kViews) {
        if (std::strcmp(view, v.name) == 0)
            r.type = v.type;
    }
    switch (r.type) {
    case IPDFDestination::DestXYZ:
        r.left = realAt(ctx, array, 2);
        r.top = realAt(ctx, array, 3);
        r.zoom = realAt(ctx, array, 4);
        break;
    case IPDFDestination::DestFitH:
    case IPDFDestination::DestFitBH:
        r.top = realAt(ctx, array, 2);
        break;
    case IPDFDestination::DestFitV:
    case IPDFDestination::DestFitBV:
        r.left = realAt(ctx, array, 2);
        break;
    case IPDFDestination::DestFitR:
        // FitR lists left, bottom, right, top, so top sits at index 5 here but at 2 or 3 in the
        // other views.
        r.left = realAt(ctx, array, 2);
        r.bottom = realAt(ctx, array, 3);
        r.right = realAt(ctx, array, 4);
        r.top = realAt(ctx, array, 5);
        break;
    default:
        break;
    }
    return r;
}

IPDFDestination *newDestinationFromPdf(fz_context *ctx, pdf_document *doc, pdf_obj *obj)
{
    IPDFDestination::PDFDestination record;
    const char *nameText = nullptr;
    size_t nameLength = 0;
    bool isDest = false;
    // Plain values, a pointer and a length are what the guarded block hands out. MuPDF reports
    // errors by longjmp, which skips C++ destructors, so the std::string is built afterwards.
    const bool ok = fzGuard(ctx, [&] {
        pdf_obj *d = pdf_resolve_indirect(ctx, obj);
        if (pdf_is_dict(ctx, d))
            d = pdf_dict_get(ctx, d, PDF_NAME(D));
        if (pdf_is_name(ctx, d) || pdf_is_string(ctx, d)) {
            isDest = true;
            if (pdf_is_name(ctx, d)) {
                nameText = pdf_to_name(ctx, d);
                nameLength = std::strlen(nameText);
            } else {
                nameText = pdf_to_string(ctx, d, &nameLength);
            }
            // The lookup may end at an array or at a dictionary with /D. A name the document
            // doesn't know leaves the record at its defaults, but the destination is still made
            // and keeps the name.
            pdf_obj *target = pdf_lookup_dest(ctx, doc, d);
            if (pdf_is_dict(ctx, target))
                target = pdf_dict_get(ctx, target, PDF_NAME(D));
            record = recordFromArray(ctx, doc, target);
        } else if (pdf_is_array(ctx, d)) {
            isDest = true;
            record = recordFromArray(ctx, doc, d);
        }
    });
    if (!ok || !isDest)
        return nullptr;
    std::optional<std::string> name;
    if (nameText)
        name = std::string(nameText, nameLength);
    return new (std::nothrow) EngineDestination(std::move(name), record);
}

pdf_obj *pdfFromDestination(fz_context *ctx, pdf_document *doc, IPDFDestination *dest)
{
    if (!dest)
        return nullptr;
    const auto name = bytesOf(Ref<IPDFByteString>::adopt(dest->GetName()).get());
    const IPDFDestination::PDFDestination r = dest->GetPdfDestination();
    const char *nameBytes = name ? name->data() : nullptr;
    const size_t nameSize = name ? name->size() : 0;

    pdf_obj *result = nullptr;
    const bool ok = fzGuard(ctx, [&] {
        // An empty name counts as none here and falls through to the explicit array.
        if (nameBytes && nameSize > 0) {
            result = pdf_new_string(ctx, nameBytes, nameSize);
            return;
        }
        // Six slots fit the longest form, FitR: page, view and four numbers.
        result = pdf_new_array(ctx, doc, 6);
        // A page that is not in the document stays unresolvable (null page).
        pdf_obj *page = nullptr;
        if (r.pageNumber >= 1 && r.pageNumber <= uint64_t(pdf_count_pages(ctx, doc)))
            page = pdf_lookup_page_obj(ctx, doc, int(r.pageNumber - 1));
        if (page)
            pdf_array_push(ctx, result, page);
        else
            pdf_array_push(ctx, result, PDF_NULL);
        // XYZ stands in for a type that kViews lacks; the default branch below then writes left,
        // top and zoom to match.
        const char *view = "XYZ";
        for (const ViewName &v : kViews) {
            if (v.type == r.type)
                view = v.name;
        }
        pdf_array_push_name(ctx, result, view);
        switch (r.type) {
        case IPDFDestination::DestFit:
        case IPDFDestination::DestFitB:
            break;
        case IPDFDestination::DestFitH:
        case IPDFDestination::DestFitBH:
            pdf_array_push_real(ctx, result, r.top);
            break;
        case IPDFDestination::DestFitV:
        case IPDFDestination::DestFitBV:
            pdf_array_push_real(ctx, result, r.left);
            break;
        case IPDFDestination::DestFitR:
            pdf_array_push_real(ctx, result, r.left);
            pdf_array_push_real(ctx, result, r.bottom);
            pdf_array_push_real(ctx, result, r.right);
            pdf_array_push_real(ctx, result, r.top);
            break;
        default:
            pdf_array_push_real(ctx, result, r.left);
            pdf_array_push_real(ctx, result, r.top);
            pdf_array_push_real(ctx, result, r.zoom);
            break;
        }
    });
    // The array may be half filled at this point, so it is dropped under a guard of its own.
    if (!ok) {
        fzGuard(ctx, [&] { pdf_drop_obj(ctx, result); });
        return nullptr;
    }
    return result;
}

} // namespace nsVellum::engine
