/*
 * Reads and writes the entries that several kinds of annotation have in common, and holds the
 * checks and helpers the other parts of the class build on. A typical accessor first tests the
 * kind, then checks its arguments, takes the owner's lock and works on the annotation's
 * dictionary. The kind is worked out from the dictionary for each call, and a wrong one gives a
 * neutral value with InvalidOperation as the last error. Widgets take a path of their own for
 * rotation and fill colour, which they keep in /MK. Setters that accept null remove the entry or
 * pass the null to the writer.
 */
#include "EngineAP.h"

#include "core/EngineText.h"

#include <algorithm>
#include <cmath>

namespace nsVellum::engine {

using namespace APKind;

// Sets the error itself, so callers just return. GetKind takes the lock on its own, which is why
// callers make this test before they lock. If that lock fails, the kind counts as Other.
bool EngineAP::kindIn(std::initializer_list<uint32_t> kinds)
{
    const uint32_t kind = GetKind();
    if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end())
        return true;
    setLastError(Result::InvalidOperation);
    return false;
}

bool EngineAP::widgetKind() { return IsWidget(); }

// Goes by /Subtype alone, whatever kind of field GetKind makes of the widget.
bool EngineAP::IsWidget()
{
    ANNOT_LOCK_OR(m_owner, false)
    return subtypeCode(ctx, m_owner->dict(ctx)) == AnnotSubtype::Widget;
}

uint32_t EngineAP::GetKind()
{
    ANNOT_LOCK_OR(m_owner, Other)
    return apKindOf(ctx, m_owner->dict(ctx));
}

PDFRectF EngineAP::GetRect()
{
    // A missing or unreadable /Rect gives a default rectangle and not an error.
    ANNOT_LOCK_OR(m_owner, PDFRectF{})
    return readRect(ctx, pdf_dict_get(ctx, m_owner->dict(ctx), PDF_NAME(Rect))).value_or(PDFRectF{});
}

bool EngineAP::SetRect(const PDFRectF &rect)
{
    ANNOT_LOCK_OR(m_owner, false)
    return writeRect(ctx, m_owner->dict(ctx), "Rect", rect);
}

int32_t EngineAP::GetRotate()
{
    // Asked before locking, since IsWidget takes the lock itself.
    const bool widget = widgetKind();
    ANNOT_LOCK_OR(m_owner, 0)
    if (widget)
        return int32_t(readInt(ctx, AnnotPart(m_owner, "MK").read(ctx), "R", 0));
    return int32_t(readInt(ctx, m_owner->dict(ctx), "Rotate", 0));
}

bool EngineAP::SetRotate(int32_t degrees)
{
    const bool widget = widgetKind();
    // Widgets turn in quarter steps, negative ones included; the other kinds take any whole number
    // of degrees.
    if (widget && degrees % 90 != 0) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    ANNOT_LOCK_OR(m_owner, false)
    if (!widget)
        return writeInt(ctx, m_owner->dict(ctx), "Rotate", degrees);
    pdf_obj *mk = AnnotPart(m_owner, "MK").write(ctx);
    // Brings the angle into 0 to 359. The remainder keeps its sign in C++, hence the added 360:
    // -90 becomes 270, and 450 becomes 90.
    return mk && writeInt(ctx, mk, "R", ((degrees % 360) + 360) % 360);
}

float EngineAP::GetOpacity()
{
    // This /CA lies in the annotation's own dictionary; the /CA that GetBoxStyle reads lies in /MK
    // and holds text. A missing entry means fully opaque.
    ANNOT_LOCK_OR(m_owner, 1.f)
    return float(readReal(ctx, m_owner->dict(ctx), "CA", 1.0));
}

bool EngineAP::SetOpacity(float opacity)
{
    // Written as a negated range so that NaN, for which both comparisons are false, is refused as
    // well.
    if (!(opacity >= 0 && opacity <= 1)) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    ANNOT_LOCK_OR(m_owner, false)
    return writeReal(ctx, m_owner->dict(ctx), "CA", opacity);
}

// Serves the colour getters of the header: the entry brings both the key and the kinds that may
// use it.
IPDFColor *EngineAP::newColorAt(const APEntry &entry)
{
    if (!kindIn(entry.kinds))
        return nullptr;
    ANNOT_LOCK_OR(m_owner, nullptr)
    return newColorEntry(ctx, m_owner->dict(ctx), entry.key);
}

bool EngineAP::setColor(const APEntry &entry, IPDFColor *c)
{
    if (!kindIn(entry.kinds))
        return false;
    ANNOT_LOCK_OR(m_owner, false)
    return writeColor(ctx, m_owner->dict(ctx), entry.key, c);
}

IPDFWideString *EngineAP::newTextAt(const APEntry &entry)
{
    // The helper gets the owner instead of a context, so no lock is taken here.
    return kindIn(entry.kinds) ? newWideEntry(m_owner, entry.key) : nullptr;
}

bool EngineAP::setTextAt(const APEntry &entry, IPDFWideString *text)
{
    return kindIn(entry.kinds) && writeWide(m_owner, entry.key, text);
}

IPDFColor *EngineAP::GetFillColor()
{
    // Widgets must branch off first: apentry::FillColor does not list their kinds, and its check
    // would report an error.
    if (widgetKind()) {
        ANNOT_LOCK_OR(m_owner, nullptr)
        return newColorEntry(ctx, pdf_dict_get(ctx, m_owner->dict(ctx), PDF_NAME(MK)), "BG");
    }
    return newColorAt(apentry::FillColor);
}

bool EngineAP::SetFillColor(IPDFColor *c)
{
    if (widgetKind()) {
        ANNOT_LOCK_OR(m_owner, false)
        AnnotPart mk(m_owner, "MK");
        pdf_obj *dict = mk.write(ctx);
        return dict && writeColor(ctx, dict, "BG", c);
    }
    return setColor(apentry::FillColor, c);
}

IPDFByteString *EngineAP::GetName()
{
    if (!kindIn({Note, Stamp, FileAttachment}))
        return nullptr;
    ANNOT_LOCK_OR(m_owner, nullptr)
    pdf_obj *name = pdf_dict_get(ctx, m_owner->dict(ctx), PDF_NAME(Name));
    // Stored as a PDF name; an entry of another type reads as null.
    return pdf_is_name(ctx, name) ? newByteString(std::string(pdf_to_name(ctx, name))) : nullptr;
}

bool EngineAP::SetName(IPDFByteString *name)
{
    if (!kindIn({Note, Stamp, FileAttachment}))
        return false;
    const auto bytes = bytesOf(name);
    ANNOT_LOCK_OR(m_owner, false)
    if (!bytes || bytes->empty())
        return removeKey(ctx, m_owner->dict(ctx), "Name");
    // The name is passed on as a C string, which would end at the first zero byte and store a
    // shortened name.
    if (bytes->find('\0') != std::string::npos) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    return writeName(ctx, m_owner->dict(ctx), "Name", bytes->c_str());
}

IPDFBorderStyleDesc *EngineAP::GetBorderStyleDesc()
{
    // The widget test comes first, so a widget doesn't reach kindIn, which would set an error for
    // it.
    if (!widgetKind() && !kindIn({Ink}))
        return nullptr;
    return new (std::nothrow) EngineBorderStyleDesc(m_owner);
}

bool EngineAP::SetBorderStyleDesc(IPDFBorderStyleDesc *desc)
{
    auto mine = Ref<IPDFBorderStyleDesc>::adopt(GetBorderStyleDesc());
    // The same ID counts as success without copying. Mind the order: copyBorderStyle takes the
    // source first, copyDefaultAppearance the target.
    return mine && desc && (desc->GetID() == mine->GetID() || copyBorderStyle(desc, mine.get()));
}

IPDFPointCollection *EngineAP::newPointsAt(const APEntry &entry)
{
    if (!kindIn(entry.kinds))
        return nullptr;
    // Declared outside the block, so the points outlive the locked section and the collection is
    // built after it.
    std::optional<std::vector<TPDFPoint<float>>> pts;
    {
        ANNOT_LOCK_OR(m_owner, nullptr)
        pts = readPoints(ctx, pdf_dict_gets(ctx, m_owner->dict(ctx), entry.key));
    }
    if (!pts)
        return nullptr;
    return new (std::nothrow) ValueCollection<TPDFPoint<float>>(std::move(*pts));
}

IPDFPointCollection *EngineAP::newQuadsAt(const APEntry &entry)
{
    IPDFPointCollection *pts = newPointsAt(entry);
    // Four points make one quadrilateral: 8 points pass as two, 6 give null. The collection is
    // already owned here, so it must be released before returning.
    if (pts && pts->GetSize() % 4 != 0) {
        pts->Release();
        return nullptr;
    }
    return pts;
}

// Null removes the entry, while an empty collection is written as one. With quads set, the count
// must be a multiple of four, checked before anything changes.
bool EngineAP::setPoints(const APEntry &entry, IPDFPointCollection *given, bool quads)
{
    if (!kindIn(entry.kinds))
        return false;
    const std::vector<TPDFPoint<float>> pts = pointsOf(given);
    if (quads && pts.size() % 4 != 0) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    ANNOT_LOCK_OR(m_owner, false)
    if (!given)
        return removeKey(ctx, m_owner->dict(ctx), entry.key);
    return writePoints(ctx, m_owner->dict(ctx), entry.key, pts);
}

uint64_t EngineAP::GetLineEndStyle()
{
    if (!kindIn({Line, PolyLine}))
        return 0;
    ANNOT_LOCK_OR(m_owner, 0)
    pdf_obj *le = pdf_dict_get(ctx, m_owner->dict(ctx), PDF_NAME(LE));
    const uint64_t start = lineEndCode(ctx, pdf_array_get(ctx, le, 0));
    const uint64_t end = lineEndCode(ctx, pdf_array_get(ctx, le, 1));
    // The start style fills the low 32 bits and the end style the high ones: codes 1 and 4 give
    // 0x400000001. The end code must be 64 bits wide already, or the shift would be undefined.
    return start | (end << 32);
}

bool EngineAP::SetLineEndStyle(uint64_t styles)
{
    if (!kindIn({Line, PolyLine}))
        return false;
    // Splits the value as GetLineEndStyle joined it: low half for the start, high half for the
    // end.
    const char *start = lineEndName(uint32_t(styles & 0xffffffffu));
    const char *end = lineEndName(uint32_t(styles >> 32));
    ANNOT_LOCK_OR(m_owner, false)
    pdf_obj *dict = m_owner->dict(ctx);
    pdf_document *doc = pdf_get_bound_document(ctx, dict);
    return fzGuard(ctx, [&] {
        pdf_obj *arr = pdf_new_array(ctx, doc, 2);
        // The dictionary takes over the array before it is filled, so there is no reference to
        // clean up if a push fails.
        pdf_dict_put_drop(ctx, dict, PDF_NAME(LE), arr);
        pdf_array_push_name(ctx, arr, start);
        pdf_array_push_name(ctx, arr, end);
    });
}

PDFRectF EngineAP::GetMargin()
{
    if (!kindIn({Callout, SquareCircle, Caret}))
        return PDFRectF{};
    ANNOT_LOCK_OR(m_owner, PDFRectF{})
    // /RD is left, top, right, bottom; not normalised like a rectangle.
    pdf_obj *rd = pdf_dict_gets(ctx, m_owner->dict(ctx), "RD");
    // Exactly four numbers are expected; any other shape reads as no margin.
    if (!pdf_is_array(ctx, rd) || pdf_array_len(ctx, rd) != 4)
        return PDFRectF{};
    PDFRectF m;
    m.left = pdf_to_real(ctx, pdf_array_get(ctx, rd, 0));
    m.top = pdf_to_real(ctx, pdf_array_get(ctx, rd, 1));
    m.right = pdf_to_real(ctx, pdf_array_get(ctx, rd, 2));
    m.bottom = pdf_to_real(ctx, pdf_array_get(ctx, rd, 3));
    return m;
}

bool EngineAP::SetMargin(const PDFRectF &m)
{
    if (!kindIn({Callout, SquareCircle, Caret}))
        return false;
    const float v[4] = {m.left, m.top, m.right, m.bottom};
    // Tested before locking, so a value that can't be written leaves the old margin in place.
    for (float f : v)
        if (!std::isfinite(f)) {
            setLastError(Result::InvalidArgument);
            return false;
        }
    ANNOT_LOCK_OR(m_owner, false)
    pdf_obj *dict = m_owner->dict(ctx);
    pdf_document *doc = pdf_get_bound_document(ctx, dict);
    return fzGuard(ctx, [&] {
        pdf_obj *arr = pdf_new_array(ctx, doc, 4);
        pdf_dict_puts_drop(ctx, dict, "RD", arr);
        // Same order as GetMargin reads: left, top, right, bottom.
        for (float f : v)
            pdf_array_push_real(ctx, arr, f);
    });
}

uint32_t EngineAP::GetHighlightMode()
{
    if (!kindIn({Link, PushButton}))
        return 0;
    ANNOT_LOCK_OR(m_owner, 0)
    pdf_obj *h = pdf_dict_get(ctx, m_owner->dict(ctx), PDF_NAME(H));
    // A missing entry counts as "I", the default of the PDF standard. The first letter decides,
    // and an unknown one gives 1 as well.
    const char *n = pdf_is_name(ctx, h) ? pdf_to_name(ctx, h) : "I";
    switch (n[0]) {
    case 'N': return 0;
    case 'O': return 2;
    case 'P': return 3;
    case 'T': return 4;
    default: return 1;
    }
}

bool EngineAP::SetHighlightMode(uint32_t mode)
{
    // The index is the mode, so the order must match the switch in GetHighlightMode: 2 writes "O",
    // which reads back as 2.
    static const char *const names[] = {"N", "I", "O", "P", "T"};
    if (!kindIn({Link, PushButton}))
        return false;
    if (mode > 4) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    ANNOT_LOCK_OR(m_owner, false)
    return writeName(ctx, m_owner->dict(ctx), "H", names[mode]);
}

} // namespace nsVellum::engine
