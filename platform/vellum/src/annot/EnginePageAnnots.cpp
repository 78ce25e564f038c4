/*
 * Presents a page's /Annots array as a list of top-level annotations and wraps a single entry as
 * an element that reads its PDF dictionaries on demand. elements() decides which entries count,
 * and the count, the index lookup and so the numbering callers see come from it. An element
 * carries two kept objects, the annotation and its page, because replies, reviews and grouped
 * strike-outs are found by searching the page's array. PDF objects are touched under the document
 * lock, and creation runs inside fzGuard so that a MuPDF throw becomes a null or false result.
 */
#include "EnginePageAnnots.h"

#include "vellum/AnnotCopy.h"

#include "core/EngineText.h"
#include "page/EngineDocPage.h"

#include <cstring>

namespace nsVellum::engine {

uint32_t EnginePageAnnot::GetKind()
{
    ANNOT_LOCK_OR(m_owner, AnnotKind::Unknown)
    return pageKindOf(ctx, pdf_dict_get(ctx, m_page->dict(ctx), PDF_NAME(Annots)), m_owner->object());
}

bool EnginePageAnnot::GetProperties(PDFPageAnnotProperties *out)
{
    if (!out) {
        setLastError(Result::InvalidPointer);
        return false;
    }
    *out = PDFPageAnnotProperties{};
    ANNOT_LOCK_OR(m_owner, false)
    PDFPageAnnotProperties read;
    // The same readers as the single getters, under this one lock.
    const bool ok = fzGuard(ctx, [&] {
        // Filled into a local struct: if a reader throws halfway, *out keeps its defaults.
        pdf_obj *dict = m_owner->dict(ctx);
        read.kind = pageKindOf(ctx, pdf_dict_get(ctx, m_page->dict(ctx), PDF_NAME(Annots)), m_owner->object());
        read.apKind = apKindOf(ctx, dict);
        read.flags = uint32_t(readInt(ctx, dict, "F", 0));
        read.rect = readRect(ctx, pdf_dict_get(ctx, dict, PDF_NAME(Rect))).value_or(PDFRectF{});
        // Widgets keep their rotation in /R of the /MK dictionary, other annotations in /Rotate; a
        // missing entry counts as 0.
        read.rotate = subtypeCode(ctx, dict) == AnnotSubtype::Widget
                          ? int32_t(readInt(ctx, AnnotPart(m_owner, "MK").read(ctx), "R", 0))
                          : int32_t(readInt(ctx, dict, "Rotate", 0));
        // A missing /CA means fully opaque, hence the default of 1.
        read.opacity = float(readReal(ctx, dict, "CA", 1.0));
        using namespace APKind;
        // For other kinds color stays unset even when the dictionary has a /C entry.
        if (read.apKind == Note || read.apKind == TextMarkup || read.apKind == Stamp || read.apKind == Ink
            || read.apKind == FileAttachment)
            read.color = newColorEntry(ctx, dict, "C");
        if (auto text = readText(ctx, dict, "Contents"))
            read.contents = newWideStringFromUtf8(*text);
    });
    // References made before the throw have not reached the caller, so they are released here. On
    // success they pass to the caller with the struct.
    if (!ok) {
        if (read.color)
            read.color->Release();
        if (read.contents)
            read.contents->Release();
        return false;
    }
    *out = read;
    return true;
}

IPDFAnnot *EnginePageAnnot::GetGroupAnnot()
{
    ANNOT_LOCK_OR(m_owner, nullptr)
    if (subtypeCode(ctx, m_owner->dict(ctx)) != AnnotSubtype::Caret)
        return nullptr;
    // The strike-out that belongs to a caret is hidden by elements(), so this is the way to reach
    // it from the element list. A caret without one gives null.
    pdf_obj *strike = groupedStrikeOut(ctx, pdf_dict_get(ctx, m_page->dict(ctx), PDF_NAME(Annots)), m_owner->object());
    return strike ? EngineAnnot::create(m_owner->doc(), strike) : nullptr;
}

IPDFAnnot *EnginePageAnnot::GetPopup()
{
    ANNOT_LOCK_OR(m_owner, nullptr)
    pdf_obj *popup = pdf_dict_get(ctx, m_owner->dict(ctx), PDF_NAME(Popup));
    // The type test also covers a missing /Popup and a reference that leads nowhere; both give
    // null.
    return pdf_is_dict(ctx, popup) ? EngineAnnot::create(m_owner->doc(), popup) : nullptr;
}

IPDFReplyCollection *EnginePageAnnot::GetReplies()
{
    ANNOT_LOCK_OR(m_owner, nullptr)
    pdf_obj *annots = pdf_dict_get(ctx, m_page->dict(ctx), PDF_NAME(Annots));
    // The last argument of answersOf selects the sort of answer: false for replies, true for
    // reviews. The collection is a snapshot, so later changes to /Annots do not alter it.
    return newReplyCollection(m_owner->doc(), answersOf(ctx, annots, m_owner->object(), false));
}

IPDFReviewCollection *EnginePageAnnot::GetReviews()
{
    ANNOT_LOCK_OR(m_owner, nullptr)
    pdf_obj *annots = pdf_dict_get(ctx, m_page->dict(ctx), PDF_NAME(Annots));
    return newReviewCollection(m_owner->doc(), answersOf(ctx, annots, m_owner->object(), true));
}

bool EnginePageAnnot::SetReplies(IPDFReplyCollection *replies)
{
    ANNOT_LOCK_OR(m_owner, false)
    std::vector<pdf_obj *> given;
    // The list is checked as a whole before the page is edited, so a rejected list changes
    // nothing.
    if (!replyObjects(ctx, m_owner->doc(), replies, &given))
        return false;
    // /IRT can only name an indirect dictionary.
    if (!pdf_is_indirect(ctx, m_owner->object())) {
        setLastError(Result::InvalidOperation);
        return false;
    }
    return replaceAnswers(ctx, m_page->object(), m_owner->object(), given, false);
}

bool EnginePageAnnot::SetReviews(IPDFReviewCollection *reviews)
{
    ANNOT_LOCK_OR(m_owner, false)
    std::vector<pdf_obj *> given;
    if (!reviewObjects(ctx, m_owner->doc(), reviews, &given))
        return false;
    // Same rule as in SetReplies: the /IRT of a review has to refer to this annotation.
    if (!pdf_is_indirect(ctx, m_owner->object())) {
        setLastError(Result::InvalidOperation);
        return false;
    }
    return replaceAnswers(ctx, m_page->object(), m_owner->object(), given, true);
}

// For an array of Text, a reply to it, Popup, Caret, its grouped StrikeOut and Link, the result is
// Text, Caret, Link. Index 2 is therefore the Link, although it sits at position 5 in /Annots.
std::vector<pdf_obj *> EnginePageAnnots::elements(fz_context *ctx, pdf_obj *annots)
{
    std::vector<pdf_obj *> out;
    // The length of a missing or non-array /Annots is 0, so such a page has no elements.
    for (int i = 0, n = pdf_array_len(ctx, annots); i < n; ++i) {
        pdf_obj *a = pdf_array_get(ctx, annots, i);
        pdf_obj *dict = pdf_resolve_indirect(ctx, a);
        if (!pdf_is_dict(ctx, dict))
            continue;
        const uint32_t code = subtypeCode(ctx, dict);
        if (code == AnnotSubtype::Popup || code == AnnotSubtype::Widget || isReplyDict(ctx, dict))
            continue;
        pdf_obj *rt = pdf_dict_gets(ctx, dict, "RT");
        // All three conditions are needed: a plain strike-out, or one grouped with something other
        // than a caret, remains an element of its own.
        if (code == AnnotSubtype::StrikeOut && pdf_is_name(ctx, rt) && std::strcmp(pdf_to_name(ctx, rt), "Group") == 0
            && subtypeCode(ctx, pdf_dict_gets(ctx, dict, "IRT")) == AnnotSubtype::Caret)
            continue;
        // The array entry itself is stored, not the resolved dictionary, because SetReplies and
        // SetReviews later need to see whether it is an indirect reference.
        out.push_back(a);
    }
    return out;
}

int32_t EnginePageAnnots::GetCount()
{
    ANNOT_LOCK_OR(m_page, 0)
    return int32_t(elements(ctx, pdf_dict_get(ctx, m_page->dict(ctx), PDF_NAME(Annots))).size());
}

IPDFPageAnnot *EnginePageAnnots::GetAnnot(int32_t index)
{
    pdf_obj *entry = nullptr;
    AnnotObjectPtr owner;
    {
        ANNOT_LOCK_OR(m_page, nullptr)
        const auto all = elements(ctx, pdf_dict_get(ctx, m_page->dict(ctx), PDF_NAME(Annots)));
        if (index < 0 || size_t(index) >= all.size()) {
            setLastError(Result::IndexOutOfRange);
            return nullptr;
        }
        entry = all[size_t(index)];
        // entry is borrowed from the array, so it is turned into a kept object before the lock
        // ends.
        owner = keepAnnotObject(m_page->doc(), entry);
    }
    return owner ? new (std::nothrow) EnginePageAnnot(std::move(owner), m_page) : nullptr;
}

namespace {

// The table below is indexed directly by kind, so its order must follow AnnotKind and row 0 is a
// filler. Kinds may share a subtype: rows 3, 4 and 5 are all FreeText and differ in /IT, while the
// two Line rows are told apart by the /LE that CreateAnnot writes.
struct KindRow {
    const char *subtype;
    const char *it; // /IT of free text
};

// Subtypes of the page annotation kinds 1..23.
const KindRow kKinds[] = {
    {nullptr, nullptr},      {"Text", nullptr},      {"Link", nullptr},      {"FreeText", nullptr},
    {"FreeText", "FreeTextCallout"}, {"FreeText", "FreeTextTypeWriter"}, {"Line", nullptr},
    {"Line", nullptr},       {"Square", nullptr},    {"Circle", nullptr},    {"Polygon", nullptr},
    {"PolyLine", nullptr},   {"Polygon", nullptr},   {"Highlight", nullptr}, {"Underline", nullptr},
    {"Squiggly", nullptr},   {"StrikeOut", nullptr}, {"Stamp", nullptr},     {"Caret", nullptr},
    {"Caret", nullptr},      {"Ink", nullptr},       {"FileAttachment", nullptr}, {"Watermark", nullptr},
    {"Redact", nullptr},
};

// Adds a minimal annotation with an empty rectangle to the document and returns a reference the
// caller must drop. It does not enter it in /Annots.
pdf_obj *newAnnot(fz_context *ctx, pdf_document *doc, pdf_obj *page, const char *subtype)
{
    pdf_obj *dict = pdf_new_dict(ctx, doc, 8);
    pdf_obj *ref = nullptr;
    fz_try(ctx)
    {
        pdf_dict_put(ctx, dict, PDF_NAME(Type), PDF_NAME(Annot));
        pdf_dict_put_drop(ctx, dict, PDF_NAME(Subtype), pdf_new_name(ctx, subtype));
        pdf_obj *rect = pdf_dict_put_array(ctx, dict, PDF_NAME(Rect), 4);
        for (int i = 0; i < 4; ++i)
            pdf_array_push_int(ctx, rect, 0);
        pdf_dict_put_int(ctx, dict, PDF_NAME(F), 4); // print
        pdf_dict_put(ctx, dict, PDF_NAME(P), page);
        ref = pdf_add_object(ctx, doc, dict);
    }
    // The document holds its own reference after pdf_add_object, so the local one goes on success
    // and on a throw alike.
    fz_always(ctx) pdf_drop_obj(ctx, dict);
    fz_catch(ctx) fz_rethrow(ctx);
    return ref;
}

} // namespace

IPDFPageAnnot *EnginePageAnnots::CreateAnnot(uint32_t kind)
{
    // This range check also keeps the kKinds index valid.
    if (kind < AnnotKind::Note || kind > AnnotKind::Redaction) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    const KindRow row = kKinds[kind];
    pdf_obj *made = nullptr;
    AnnotObjectPtr owner;
    {
        ANNOT_LOCK_OR(m_page, nullptr)
        pdf_document *doc = m_page->doc()->pdf();
        pdf_obj *pageRef = m_page->object();
        pdf_obj *page = m_page->dict(ctx);
        pdf_obj *strike = nullptr;
        // Both are assigned inside the guarded block and read after it; fz_var keeps their values
        // reliable when MuPDF leaves by a long jump.
        fz_var(made);
        fz_var(strike);
        const bool ok = fzGuard(ctx, [&] {
            pdf_obj *annots = pdf_dict_get(ctx, page, PDF_NAME(Annots));
            if (!pdf_is_array(ctx, annots))
                annots = pdf_dict_put_array(ctx, page, PDF_NAME(Annots), 1);
            made = newAnnot(ctx, doc, pageRef, row.subtype);
            pdf_obj *dict = pdf_resolve_indirect(ctx, made);
            if (row.it)
                pdf_dict_puts_drop(ctx, dict, "IT", pdf_new_name(ctx, row.it));
            // Line and arrow both start as 0 0 0 0; the arrow differs in its second ending, so the
            // head sits at the end point.
            if (kind == AnnotKind::Line || kind == AnnotKind::Arrow) {
                pdf_obj *l = pdf_dict_put_array(ctx, dict, PDF_NAME(L), 4);
                for (int i = 0; i < 4; ++i)
                    pdf_array_push_int(ctx, l, 0);
                pdf_obj *le = pdf_dict_put_array(ctx, dict, PDF_NAME(LE), 2);
                pdf_array_push_name(ctx, le, "None");
                pdf_array_push_name(ctx, le, kind == AnnotKind::Arrow ? "OpenArrow" : "None");
            }
            if (kind == AnnotKind::Cloud) {
                pdf_obj *be = pdf_dict_put_dict(ctx, dict, PDF_NAME(BE), 2);
                pdf_dict_put(ctx, be, PDF_NAME(S), PDF_NAME(C));
                pdf_dict_put_int(ctx, be, PDF_NAME(I), 1);
            }
            // Entered after its own keys are set, so a throw before this point leaves no
            // half-built entry in the array.
            pdf_array_push(ctx, annots, made);
            // A replacement is two annotations: the caret and a strike-out tied to it by /IRT and
            // /RT Group. The array grows by two, but GetCount by one, since elements() skips the
            // strike-out.
            if (kind == AnnotKind::Replace) {
                strike = newAnnot(ctx, doc, pageRef, "StrikeOut");
                pdf_obj *s = pdf_resolve_indirect(ctx, strike);
                pdf_dict_puts(ctx, s, "IRT", made);
                pdf_dict_puts_drop(ctx, s, "RT", pdf_new_name(ctx, "Group"));
                pdf_array_push(ctx, annots, strike);
            }
        });
        // Dropping null is allowed, so this also serves kinds without a strike-out. made is
        // dropped later, once owner has been taken from it.
        pdf_drop_obj(ctx, strike);
        if (ok)
            owner = keepAnnotObject(m_page->doc(), made);
        pdf_drop_obj(ctx, made);
        if (!ok)
            return nullptr;
    }
    return owner ? new (std::nothrow) EnginePageAnnot(std::move(owner), m_page) : nullptr;
}

AnnotObjectPtr pageObjectOf(IPDFDocPage *page)
{
    // A null page takes the same path as a page that is no longer current: InvalidArgument and
    // null.
    EngineDocPage *enginePage = page ? EngineDocPage::from(page) : nullptr;
    if (!enginePage || !enginePage->isCurrent()) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    DocHandlePtr doc = DocHandle::of(enginePage->document());
    fz_context *ctx = threadContext();
    if (!doc || !ctx)
        return nullptr;
    auto guard = doc->lock();
    pdf_obj *ref = nullptr;
    pdf_document *pdf = doc->pdf();
    const int num = enginePage->objectNumber();
    fz_var(ref);
    // The page is named by its object number with generation 0, so the result is a reference and
    // not a loaded page.
    if (!fzGuard(ctx, [&] { ref = pdf_new_indirect(ctx, pdf, num, 0); }))
        return nullptr;
    AnnotObjectPtr pageObject = keepAnnotObject(doc, ref);
    pdf_drop_obj(ctx, ref);
    return pageObject;
}

} // namespace nsVellum::engine

namespace nsVellum {

VELLUM_EXPORT IPDFPageAnnots *GetPdfPageAnnots(IPDFDocPage *page)
{
    using namespace engine;
    AnnotObjectPtr pageObject = pageObjectOf(page);
    return pageObject ? new (std::nothrow) EnginePageAnnots(std::move(pageObject)) : nullptr;
}

VELLUM_EXPORT IPDFPageAnnot *ClonePdfPageAnnot(IPDFPageAnnot *annot, IPDFDocPage *target)
{
    // Null and elements of another implementation both fail the cast and are rejected.
    auto *element = dynamic_cast<engine::EnginePageAnnot *>(annot);
    if (!element) {
        engine::setLastError(Result::InvalidArgument);
        return nullptr;
    }
    return element->cloneTo(target);
}

} // namespace nsVellum
