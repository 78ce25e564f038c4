// The kind groups of the block: callout, caret, line, watermark, ink, redaction.
#include "EngineAP.h"

#include "action/EngineCollections.h"
#include "core/EngineText.h"

#include <cmath>

namespace nsVellum::engine {

using namespace APKind;

namespace {

// Fills the caller's array completely or not at all: with too few points it returns false before
// the first write. Points beyond the count are ignored.
bool readFixedPoints(fz_context *ctx, pdf_obj *array, TPDFPoint<float> *out, size_t count)
{
    auto pts = readPoints(ctx, array);
    if (!pts || pts->size() < count)
        return false;
    for (size_t i = 0; i < count; ++i)
        out[i] = (*pts)[i];
    return true;
}

} // namespace

bool EngineAP::GetCallout(TPDFPoint<float> points[3])
{
    if (!kindIn({Callout}) || !points)
        return false;
    // Three points are needed, so a /CL with two gives false and leaves the caller's array as it
    // was.
    ANNOT_LOCK_OR(m_owner, false)
    return readFixedPoints(ctx, pdf_dict_gets(ctx, m_owner->dict(ctx), "CL"), points, 3);
}

bool EngineAP::SetCallout(const TPDFPoint<float> points[3])
{
    if (!kindIn({Callout}) || !points)
        return false;
    // The caller must supply three readable points; the array size in the signature is not
    // enforced by C++.
    ANNOT_LOCK_OR(m_owner, false)
    return writePoints(ctx, m_owner->dict(ctx), "CL", std::vector<TPDFPoint<float>>(points, points + 3));
}

uint32_t EngineAP::GetEndStyle()
{
    if (!kindIn({Callout}))
        return LineEnd::None;
    ANNOT_LOCK_OR(m_owner, LineEnd::None)
    pdf_obj *le = pdf_dict_get(ctx, m_owner->dict(ctx), PDF_NAME(LE));
    // /LE may be a single name or an array. Of an array the first element counts, and SetEndStyle
    // writes the single name.
    return lineEndCode(ctx, pdf_is_array(ctx, le) ? pdf_array_get(ctx, le, 0) : le);
}

bool EngineAP::SetEndStyle(uint32_t style)
{
    if (!kindIn({Callout}))
        return false;
    ANNOT_LOCK_OR(m_owner, false)
    return writeName(ctx, m_owner->dict(ctx), "LE", lineEndName(style));
}

uint32_t EngineAP::GetSymbol()
{
    if (!kindIn({Caret}))
        return 0;
    ANNOT_LOCK_OR(m_owner, 0)
    pdf_obj *sy = pdf_dict_gets(ctx, m_owner->dict(ctx), "Sy");
    // The first letter decides: a name starting with P gives 1, any other name or a missing entry
    // gives 0.
    return pdf_is_name(ctx, sy) && pdf_to_name(ctx, sy)[0] == 'P' ? 1 : 0;
}

bool EngineAP::SetSymbol(uint32_t symbol)
{
    if (!kindIn({Caret}))
        return false;
    // Values other than 1 are not refused but stored as "None", which reads back as 0.
    ANNOT_LOCK_OR(m_owner, false)
    return writeName(ctx, m_owner->dict(ctx), "Sy", symbol == 1 ? "P" : "None");
}

bool EngineAP::GetLine(TPDFPoint<float> points[2])
{
    if (!kindIn({Line}) || !points)
        return false;
    // /L is read as two points, start then end, thus from its first four numbers.
    ANNOT_LOCK_OR(m_owner, false)
    return readFixedPoints(ctx, pdf_dict_get(ctx, m_owner->dict(ctx), PDF_NAME(L)), points, 2);
}

bool EngineAP::SetLine(const TPDFPoint<float> points[2])
{
    if (!kindIn({Line}) || !points)
        return false;
    ANNOT_LOCK_OR(m_owner, false)
    return writePoints(ctx, m_owner->dict(ctx), "L", std::vector<TPDFPoint<float>>(points, points + 2));
}

bool EngineAP::SetFixedPrintDesc(IPDFFixedPrintDesc *desc)
{
    // Copies value by value into a fresh view of this block. The view is null for a kind other
    // than a watermark, and that check has then set the error.
    auto mine = Ref<IPDFFixedPrintDesc>::adopt(GetFixedPrintDesc());
    if (!mine || !desc)
        return false;
    // The same ID means that the descriptor already stands for this block, so there is nothing to
    // copy.
    if (desc->GetID() == mine->GetID())
        return true;
    // The chain stops at the first setter that fails; values set before it stay.
    return mine->SetMatrix(desc->GetMatrix()) && mine->SetHorizonScale(desc->GetHorizonScale())
        && mine->SetVerticalScale(desc->GetVerticalScale());
}

IPDFPointsCollection *EngineAP::GetInkList()
{
    if (!kindIn({Ink}))
        return nullptr;
    // The numbers are copied out first and the collections built afterwards, so the result does
    // not depend on the array in the file.
    std::vector<std::vector<TPDFPoint<float>>> strokes;
    {
        ANNOT_LOCK_OR(m_owner, nullptr)
        pdf_obj *list = pdf_dict_get(ctx, m_owner->dict(ctx), PDF_NAME(InkList));
        if (!pdf_is_array(ctx, list))
            return nullptr;
        for (int i = 0, n = pdf_array_len(ctx, list); i < n; ++i) {
            auto pts = readPoints(ctx, pdf_array_get(ctx, list, i));
            // A stroke that can't be read becomes an empty one, which keeps the indexes of the
            // strokes after it.
            strokes.push_back(pts ? std::move(*pts) : std::vector<TPDFPoint<float>>());
        }
    }
    std::vector<Ref<IPDFPointCollection>> items;
    for (auto &s : strokes) {
        auto *c = new (std::nothrow) ValueCollection<TPDFPoint<float>>(std::move(s));
        // The strokes already wrapped are released with the vector on this return.
        if (!c)
            return nullptr;
        items.push_back(Ref<IPDFPointCollection>::adopt(c));
    }
    return new (std::nothrow) RefFullCollection<IPDFPointCollection>(std::move(items));
}

// Null removes /InkList, while an empty collection writes an empty array. The input is read and
// checked in full before the dictionary is touched.
bool EngineAP::SetInkList(IPDFPointsCollection *strokes)
{
    if (!kindIn({Ink}))
        return false;
    std::vector<std::vector<TPDFPoint<float>>> all;
    if (strokes) {
        auto it = Ref<IPDFIterator<IPDFPointCollection *>>::adopt(strokes->GetBegin());
        // The iterator starts before the first stroke, so Next must come before each Get.
        while (it && it->Next()) {
            auto stroke = Ref<IPDFPointCollection>::adopt(it->Get());
            all.push_back(pointsOf(stroke.get()));
            for (const auto &p : all.back())
                if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
                    setLastError(Result::InvalidArgument);
                    return false;
                }
        }
    }
    ANNOT_LOCK_OR(m_owner, false)
    pdf_obj *dict = m_owner->dict(ctx);
    if (!strokes)
        return removeKey(ctx, dict, "InkList");
    pdf_document *doc = pdf_get_bound_document(ctx, dict);
    pdf_obj *list = nullptr;
    fz_var(list);
    // The new array is filled outside the dictionary and put in last. If a step fails on the way,
    // the annotation keeps its old strokes.
    if (!fzGuard(ctx, [&] { list = pdf_new_array(ctx, doc, int(all.size())); }))
        return false;
    bool ok = true;
    for (const auto &stroke : all) {
        const TPDFPoint<float> *v = stroke.data();
        const int n = int(stroke.size());
        // After a first failure the remaining strokes are skipped. Each stroke becomes one flat
        // array of x and y in turn: strokes of 3 and 1 points give arrays of 6 and 2 numbers. The
        // list owns the inner array, so it isn't dropped here.
        ok = ok && fzGuard(ctx, [&] {
            pdf_obj *arr = pdf_array_push_array(ctx, list, 2 * n);
            for (int i = 0; i < n; ++i) {
                pdf_array_push_real(ctx, arr, v[i].x);
                pdf_array_push_real(ctx, arr, v[i].y);
            }
        });
    }
    ok = ok && fzGuard(ctx, [&] { pdf_dict_put(ctx, dict, PDF_NAME(InkList), list); });
    // The dictionary holds a reference of its own, so ours is dropped on success and failure
    // alike.
    pdf_drop_obj(ctx, list);
    return ok;
}

// Shares /CA with GetOpacity, so a redaction without the entry reads as 1; the 0 is for other
// kinds.
float EngineAP::GetNormalOpacity()
{
    if (!kindIn({Redact}))
        return 0;
    return GetOpacity();
}

bool EngineAP::SetNormalOpacity(float opacity) { return kindIn({Redact}) && SetOpacity(opacity); }

bool EngineAP::GetTextRepeat()
{
    if (!kindIn({Redact}))
        return false;
    // A missing entry reads as false, because MuPDF turns a null object into 0.
    ANNOT_LOCK_OR(m_owner, false)
    return pdf_to_bool(ctx, pdf_dict_gets(ctx, m_owner->dict(ctx), "Repeat"));
}

bool EngineAP::SetTextRepeat(bool repeat)
{
    if (!kindIn({Redact}))
        return false;
    ANNOT_LOCK_OR(m_owner, false)
    return writeBool(ctx, m_owner->dict(ctx), "Repeat", repeat);
}

uint32_t EngineAP::GetTextAlign()
{
    if (!kindIn({Redact}))
        return 0;
    ANNOT_LOCK_OR(m_owner, 0)
    const int64_t q = readInt(ctx, m_owner->dict(ctx), "Q", 0);
    // Checked as 64 bits before narrowing, so a large value from a file can't wrap into the range
    // 0 to 2.
    return q >= 0 && q <= 2 ? uint32_t(q) : 0;
}

bool EngineAP::SetTextAlign(uint32_t align)
{
    if (!kindIn({Redact}) || align > 2) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    ANNOT_LOCK_OR(m_owner, false)
    return writeInt(ctx, m_owner->dict(ctx), "Q", align);
}

bool EngineAP::SetTextAppearance(IPDFDefaultAppearance *da)
{
    // The view is null for kinds other than a redaction, so this call is also the kind check.
    auto mine = Ref<IPDFDefaultAppearance>::adopt(GetTextAppearance());
    return mine && da && copyDefaultAppearance(mine.get(), da);
}

// Both pointers must be non-null; the callers check that. SetDefaultAppearance and
// SetTextAppearance share it, with the target first and the source second.
bool copyDefaultAppearance(IPDFDefaultAppearance *to, IPDFDefaultAppearance *from)
{
    if (from->GetID() == to->GetID())
        return true;
    auto tag = Ref<IPDFByteString>::adopt(from->GetFontNameTag());
    auto fill = Ref<IPDFColor>::adopt(from->GetFillColor());
    auto stroke = Ref<IPDFColor>::adopt(from->GetStrokeColor());
    // The setters run in this order until one fails, and what was written before stays. A null tag
    // or colour from the source is handed on as it is.
    return to->SetFontNameTag(tag.get()) && to->SetFontSize(from->GetFontSize()) && to->SetFillColor(fill.get())
        && to->SetStrokeColor(stroke.get()) && to->SetTextMatrix(from->GetTextMatrix());
}

IPDFForm *EngineAP::GetOverlayAppearance()
{
    if (!kindIn({Redact}))
        return nullptr;
    ANNOT_LOCK_OR(m_owner, nullptr)
    return newFormHandle(m_owner->doc(), ctx, pdf_dict_gets(ctx, m_owner->dict(ctx), "RO"));
}

bool EngineAP::SetOverlayAppearance(IPDFForm *form)
{
    if (!kindIn({Redact}))
        return false;
    ANNOT_LOCK_OR(m_owner, false)
    pdf_obj *dict = m_owner->dict(ctx);
    // Null clears the overlay; this is not an error.
    if (!form)
        return removeKey(ctx, dict, "RO");
    // The form is looked up against this block's document, and one without a usable object there
    // is refused.
    pdf_obj *stream = formObjectOf(form, m_owner->doc());
    if (!stream) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    return fzGuard(ctx, [&] { pdf_dict_puts(ctx, dict, "RO", stream); });
}

IPDFForm *EngineAP::GetNormalAppearance()
{
    if (!kindIn({Redact}))
        return nullptr;
    ANNOT_LOCK_OR(m_owner, nullptr)
    pdf_obj *ap = pdf_dict_get(ctx, m_owner->dict(ctx), PDF_NAME(AP));
    // MuPDF returns null for a lookup in a null dictionary, so a missing /AP needs no test of its
    // own.
    return newFormHandle(m_owner->doc(), ctx, pdf_dict_get(ctx, ap, PDF_NAME(N)));
}

} // namespace nsVellum::engine
