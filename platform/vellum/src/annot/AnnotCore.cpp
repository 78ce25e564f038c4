/*
 * Translates between annotation dictionaries and the engine's codes and value types. One group of
 * functions maps PDF names to codes and sorts annotations into kinds, building on subtypeCode and
 * nameIs; the other reads and writes single entries such as texts, colours, rectangles and points.
 * Readers answer nullopt or null when an entry is missing or has the wrong shape. Writers prepare
 * and check their values first and change the dictionary inside fzGuard, so a MuPDF error comes
 * back as false.
 */
#include "AnnotCore.h"

#include "color/ColorCreators.h"
#include "core/EngineText.h"

#include "vellum/ColorSpaces.h"
#include "vellum/Ref.h"

#include <cmath>
#include <cstring>

namespace nsVellum::engine {

uint64_t AnnotObject::id() const
{
    // No document lock: an indirect reference's number and the kept direct
    // dictionary's address never change under it, and page views ask for ids
    // on every render, also while a save on a worker holds the lock.
    fz_context *ctx = threadContext();
    // 0 is the answer when the thread has no MuPDF context.
    return ctx ? idOf(ctx, get()) : 0;
}

// Object 12 has the id 12, while a direct dictionary gets a value of 2^63 or more. The latter
// holds for this run of the program and must not be stored.
uint64_t idOf(fz_context *ctx, pdf_obj *obj)
{
    if (pdf_is_indirect(ctx, obj))
        return uint64_t(pdf_to_num(ctx, obj));
    // Direct dictionaries (inside /Annots) are known by their address, which
    // stays while the array holds them; the top bit keeps them apart from numbers.
    return (uint64_t(1) << 63) | uint64_t(reinterpret_cast<uintptr_t>(obj));
}

namespace {

struct SubtypeRow {
    uint32_t code;
    const char *name;
};
// Searched by name in subtypeCode and by code in subtypeName, so a new subtype needs one row here
// to work in both directions.
const SubtypeRow kSubtypes[] = {
    {AnnotSubtype::Text, "Text"},           {AnnotSubtype::Link, "Link"},
    {AnnotSubtype::FreeText, "FreeText"},   {AnnotSubtype::Line, "Line"},
    {AnnotSubtype::Square, "Square"},       {AnnotSubtype::Circle, "Circle"},
    {AnnotSubtype::Polygon, "Polygon"},     {AnnotSubtype::PolyLine, "PolyLine"},
    {AnnotSubtype::Highlight, "Highlight"}, {AnnotSubtype::Underline, "Underline"},
    {AnnotSubtype::Squiggly, "Squiggly"},   {AnnotSubtype::StrikeOut, "StrikeOut"},
    {AnnotSubtype::Stamp, "Stamp"},         {AnnotSubtype::Caret, "Caret"},
    {AnnotSubtype::Ink, "Ink"},             {AnnotSubtype::Sound, "Sound"},
    {AnnotSubtype::Redact, "Redact"},       {AnnotSubtype::Projection, "Projection"},
    {AnnotSubtype::Popup, "Popup"},         {AnnotSubtype::FileAttachment, "FileAttachment"},
    {AnnotSubtype::Widget, "Widget"},       {AnnotSubtype::Movie, "Movie"},
    {AnnotSubtype::Screen, "Screen"},       {AnnotSubtype::PrinterMark, "PrinterMark"},
    {AnnotSubtype::TrapNet, "TrapNet"},     {AnnotSubtype::Watermark, "Watermark"},
    {AnnotSubtype::ThreeD, "3D"},           {AnnotSubtype::RichMedia, "RichMedia"},
};

// The position in the table is the code: ClosedArrow is 2. pageKindOf compares these codes with
// the LineEnd constants, so the order must follow them.
const char *const kLineEnds[] = {"Butt", "Circle", "ClosedArrow", "Diamond", "OpenArrow",
                                 "RClosedArrow", "ROpenArrow", "Slash", "Square"};
// Codes 1 to 7 index this table. Slot 0 holds no name, which is why the loop in reviewStateCode
// starts at 1.
const char *const kReviewStates[] = {nullptr, "Marked", "Unmarked", "Accepted", "Rejected",
                                     "Cancelled", "Completed", "None"};

// A missing object or one that is not a name compares as different, so callers can pass the result
// of a lookup unchecked.
bool nameIs(fz_context *ctx, pdf_obj *obj, const char *name)
{
    const char *s = pdf_is_name(ctx, obj) ? pdf_to_name(ctx, obj) : nullptr;
    return s && std::strcmp(s, name) == 0;
}

} // namespace

uint32_t subtypeCode(fz_context *ctx, pdf_obj *annot)
{
    // Asked for every property a widget's block reads: the name is read once.
    pdf_obj *subtype = pdf_dict_get(ctx, annot, PDF_NAME(Subtype));
    const char *name = pdf_is_name(ctx, subtype) ? pdf_to_name(ctx, subtype) : nullptr;
    if (!name)
        return AnnotSubtype::Unknown;
    for (const SubtypeRow &row : kSubtypes)
        if (std::strcmp(name, row.name) == 0)
            return row.code;
    return AnnotSubtype::Unknown;
}

// Null for a code without a row, so the result needs a check before it is written as a name.
const char *subtypeName(uint32_t code)
{
    for (const SubtypeRow &row : kSubtypes)
        if (row.code == code)
            return row.name;
    return nullptr;
}

bool isMarkupSubtype(uint32_t code)
{
    using namespace AnnotSubtype;
    // Relies on the numeric order of the AnnotSubtype constants: a code added between FreeText and
    // Projection becomes markup without a change here.
    return code == Text || (code >= FreeText && code <= Projection) || code == FileAttachment;
}

// Coarser than pageKindOf in places: Square and Circle share one kind, as do the four text
// markups. The finer cases come from /IT for free text and from /FT with /Ff for widgets.
uint32_t apKindOf(fz_context *ctx, pdf_obj *annot)
{
    using namespace AnnotSubtype;
    switch (subtypeCode(ctx, annot)) {
    case Text: return APKind::Note;
    case Link: return APKind::Link;
    case FreeText: {
        pdf_obj *it = pdf_dict_gets(ctx, annot, "IT");
        if (nameIs(ctx, it, "FreeTextCallout"))
            return APKind::Callout;
        // Both spellings of the intent are accepted.
        if (nameIs(ctx, it, "FreeTextTypeWriter") || nameIs(ctx, it, "FreeTextTypewriter"))
            return APKind::Typewriter;
        return APKind::FreeText;
    }
    case Line: return APKind::Line;
    case Square:
    case Circle: return APKind::SquareCircle;
    case Polygon: return APKind::Polygon;
    case PolyLine: return APKind::PolyLine;
    case Highlight:
    case Underline:
    case Squiggly:
    case StrikeOut: return APKind::TextMarkup;
    case Stamp: return APKind::Stamp;
    case Caret: return APKind::Caret;
    case Ink: return APKind::Ink;
    case FileAttachment: return APKind::FileAttachment;
    case AnnotSubtype::Watermark: return APKind::Watermark;
    case Redact: return APKind::Redact;
    case Widget: {
        // MuPDF's inheritable read throws on a /Parent loop; ours stops.
        pdf_obj *ft = fieldEntry(ctx, annot, "FT", false);
        // A kid widget often leaves /FT and /Ff to its parent field, so both go through
        // fieldEntry. Missing flags read as 0.
        const int64_t ff = pdf_to_int(ctx, fieldEntry(ctx, annot, "Ff", false));
        if (nameIs(ctx, ft, "Tx"))
            return APKind::TextField;
        // The push button bit is tested first and wins if both are set: 65536 gives PushButton,
        // 32768 RadioButton and 0 CheckBox.
        if (nameIs(ctx, ft, "Btn"))
            return (ff & (1 << 16)) ? APKind::PushButton : (ff & (1 << 15)) ? APKind::RadioButton : APKind::CheckBox;
        // Flag 131072 (1 << 17) marks a combo box; without it a choice field is a list box.
        if (nameIs(ctx, ft, "Ch"))
            return (ff & (1 << 17)) ? APKind::ComboBox : APKind::ListBox;
        if (nameIs(ctx, ft, "Sig"))
            return APKind::Signature;
        return APKind::Other;
    }
    default: return APKind::Other;
    }
}

// Missing, unknown and None names end alike in LineEnd::None.
uint32_t lineEndCode(fz_context *ctx, pdf_obj *name)
{
    for (uint32_t i = 0; i < 9; ++i)
        if (nameIs(ctx, name, kLineEnds[i]))
            return i;
    return LineEnd::None;
}

// The counterpart of lineEndCode: a code past the table is written as None, so the result is not
// null.
const char *lineEndName(uint32_t code) { return code < 9 ? kLineEnds[code] : "None"; }

// Finds the strike-out that forms a replacement together with the caret: its /IRT points to the
// caret and its /RT is Group. The result is borrowed from the array, and an annots that is not an
// array has length 0 and gives null.
pdf_obj *groupedStrikeOut(fz_context *ctx, pdf_obj *annots, pdf_obj *caret)
{
    const int n = pdf_array_len(ctx, annots);
    for (int i = 0; i < n; ++i) {
        pdf_obj *a = pdf_array_get(ctx, annots, i);
        if (subtypeCode(ctx, a) == AnnotSubtype::StrikeOut && nameIs(ctx, pdf_dict_gets(ctx, a, "RT"), "Group")
            && sameObject(ctx, pdf_dict_gets(ctx, a, "IRT"), caret))
            return a;
    }
    return nullptr;
}

// /RT may be missing, in which case an /IRT alone makes a text annotation a reply. Group members
// point to their leader in the same way, so they are sorted out here.
bool isReplyDict(fz_context *ctx, pdf_obj *annot)
{
    return subtypeCode(ctx, annot) == AnnotSubtype::Text && pdf_dict_gets(ctx, annot, "IRT")
        && !nameIs(ctx, pdf_dict_gets(ctx, annot, "RT"), "Group");
}

// Reviews are a subset of replies: isReplyDict is true for them too, so code that wants plain
// replies has to test both.
bool isReviewDict(fz_context *ctx, pdf_obj *annot)
{
    return isReplyDict(ctx, annot)
        && (pdf_dict_gets(ctx, annot, "State") || pdf_dict_gets(ctx, annot, "StateModel"));
}

// A missing or unknown state gives ReviewState::None. The name None has its own slot in the table
// and is found by the loop as 7.
uint32_t reviewStateCode(fz_context *ctx, pdf_obj *annot)
{
    pdf_obj *state = pdf_dict_gets(ctx, annot, "State");
    for (uint32_t i = 1; i < 8; ++i)
        if (nameIs(ctx, state, kReviewStates[i]))
            return i;
    return ReviewState::None;
}

// Null outside 1 to 7, so a caller must check before writing the name.
const char *reviewStateName(uint32_t code) { return code >= 1 && code < 8 ? kReviewStates[code] : nullptr; }

// Finer than apKindOf: it splits lines from arrows, polygons from clouds and carets from
// replacements. The last needs the page's /Annots array, as the link is stored in the strike-out
// and not in the caret.
uint32_t pageKindOf(fz_context *ctx, pdf_obj *annots, pdf_obj *annot)
{
    using namespace AnnotSubtype;
    pdf_obj *dict = pdf_resolve_indirect(ctx, annot);
    switch (subtypeCode(ctx, dict)) {
    case Text: return AnnotKind::Note;
    case Link: return AnnotKind::Link;
    case FreeText: {
        const uint32_t ap = apKindOf(ctx, dict);
        return ap == APKind::Callout ? AnnotKind::Callout
             : ap == APKind::Typewriter ? AnnotKind::Typewriter : AnnotKind::FreeText;
    }
    case Line: {
        pdf_obj *le = pdf_dict_get(ctx, dict, PDF_NAME(LE));
        // One arrow end is enough: [/None /OpenArrow] gives Arrow. Without /LE both lookups yield
        // None and the result is Line.
        for (int i = 0; i < 2; ++i) {
            const uint32_t end = lineEndCode(ctx, pdf_array_get(ctx, le, i));
            if (end == LineEnd::ClosedArrow || end == LineEnd::OpenArrow || end == LineEnd::RClosedArrow
                || end == LineEnd::ROpenArrow)
                return AnnotKind::Arrow;
        }
        return AnnotKind::Line;
    }
    case Square: return AnnotKind::Square;
    case Circle: return AnnotKind::Circle;
    case Polygon:
        // A border effect /BE with style C draws the cloudy outline.
        return nameIs(ctx, pdf_dict_get(ctx, pdf_dict_get(ctx, dict, PDF_NAME(BE)), PDF_NAME(S)), "C")
                   ? AnnotKind::Cloud
                   : AnnotKind::Polygon;
    case PolyLine: return AnnotKind::PolyLine;
    case Highlight: return AnnotKind::Highlight;
    case Underline: return AnnotKind::Underline;
    case Squiggly: return AnnotKind::Squiggly;
    case StrikeOut: return AnnotKind::StrikeOut;
    case Stamp: return AnnotKind::Stamp;
    // Passes the annotation as given, not the resolved dictionary, so that sameObject gets it in
    // the caller's form.
    case Caret: return groupedStrikeOut(ctx, annots, annot) ? AnnotKind::Replace : AnnotKind::Caret;
    case Ink: return AnnotKind::Ink;
    case FileAttachment: return AnnotKind::Attachment;
    case AnnotSubtype::Watermark: return AnnotKind::Watermark;
    case Redact: return AnnotKind::Redaction;
    default: return AnnotKind::Unknown;
    }
}

pdf_obj *entry(fz_context *ctx, pdf_obj *dict, const char *key) { return pdf_dict_gets(ctx, dict, key); }

// Looks up an inheritable field entry: the nearest dictionary on the way up the /Parent chain
// wins. A kid without /FT whose parent has /FT /Tx thus reads as Tx. With form set, the document's
// AcroForm dictionary is asked last. The result is borrowed, so it must not be dropped.
pdf_obj *fieldEntry(fz_context *ctx, pdf_obj *dict, const char *key, bool form)
{
    // A bounded walk: /Parent loops in damaged files end here.
    pdf_obj *node = dict;
    // At most 32 dictionaries are visited, the starting one included; the walk also ends where
    // /Parent is missing.
    for (int depth = 0; depth < 32 && pdf_is_dict(ctx, node); ++depth) {
        if (pdf_obj *v = pdf_dict_gets(ctx, node, key))
            return v;
        node = pdf_dict_get(ctx, node, PDF_NAME(Parent));
    }
    if (!form)
        return nullptr;
    // The form is reached through the document dict is bound to; a dictionary bound to none has no
    // form to ask.
    pdf_document *doc = pdf_get_bound_document(ctx, dict);
    if (!doc)
        return nullptr;
    pdf_obj *acroForm = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/AcroForm");
    return pdf_dict_gets(ctx, acroForm, key);
}

// Keeps a missing entry (nullopt) apart from an empty text. Names and other types count as missing
// here, unlike in readBytes.
std::optional<std::string> readText(fz_context *ctx, pdf_obj *dict, const char *key)
{
    const char *text = nullptr;
    bool present = false;
    // Decoding can throw, so it runs in the guard, while the std::string is made outside where no
    // longjmp can skip its destructor.
    if (!fzGuard(ctx, [&] {
            pdf_obj *v = pdf_dict_gets(ctx, dict, key);
            present = pdf_is_string(ctx, v);
            if (present)
                text = pdf_to_text_string(ctx, v);
        })
        || !present)
        return std::nullopt;
    return std::string(text ? text : "");
}

// A null text removes the entry, while an empty one writes an empty string. writeBytes and
// writeColor treat null the same way.
bool writeText(fz_context *ctx, pdf_obj *dict, const char *key, IPDFWideString *text)
{
    if (!text)
        return removeKey(ctx, dict, key);
    // Converted before the guard, since a longjmp past a std::string made inside it would leak the
    // memory. The string outlives the guard, which keeps s valid.
    const std::string utf8 = utf8FromWide(text);
    const char *s = utf8.c_str();
    return fzGuard(ctx, [&] { pdf_dict_puts_drop(ctx, dict, key, pdf_new_text_string(ctx, s)); });
}

// Returns the raw bytes without decoding. The length is taken from the object, so NUL bytes inside
// a string survive, and a name is accepted in place of a string.
std::optional<std::string> readBytes(fz_context *ctx, pdf_obj *dict, const char *key)
{
    pdf_obj *v = pdf_dict_gets(ctx, dict, key);
    if (pdf_is_string(ctx, v))
        return std::string(pdf_to_str_buf(ctx, v), pdf_to_str_len(ctx, v));
    if (pdf_is_name(ctx, v))
        return std::string(pdf_to_name(ctx, v));
    return std::nullopt;
}

bool writeBytes(fz_context *ctx, pdf_obj *dict, const char *key, IPDFByteString *bytes)
{
    if (!bytes)
        return removeKey(ctx, dict, key);
    const char *data = bytes->GetBuffer();
    const size_t n = bytes->GetLength();
    // The explicit length keeps NUL bytes, and pdf_dict_puts_drop takes over the new string's
    // reference, so nothing is left to drop.
    return fzGuard(ctx, [&] { pdf_dict_puts_drop(ctx, dict, key, pdf_new_string(ctx, data ? data : "", n)); });
}

bool writeName(fz_context *ctx, pdf_obj *dict, const char *key, const char *name)
{
    return fzGuard(ctx, [&] { pdf_dict_puts_drop(ctx, dict, key, pdf_new_name(ctx, name)); });
}

bool writeReal(fz_context *ctx, pdf_obj *dict, const char *key, double value)
{
    // NaN and infinity have no form as a PDF number, so they are refused before the dictionary is
    // touched.
    if (!std::isfinite(value)) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    return fzGuard(ctx, [&] { pdf_dict_puts_drop(ctx, dict, key, pdf_new_real(ctx, float(value))); });
}

bool writeInt(fz_context *ctx, pdf_obj *dict, const char *key, int64_t value)
{
    return fzGuard(ctx, [&] { pdf_dict_puts_drop(ctx, dict, key, pdf_new_int(ctx, value)); });
}

bool writeBool(fz_context *ctx, pdf_obj *dict, const char *key, bool value)
{
    // PDF_TRUE and PDF_FALSE are MuPDF's built-in constants and not new objects, hence the variant
    // that drops nothing.
    return fzGuard(ctx, [&] { pdf_dict_puts(ctx, dict, key, value ? PDF_TRUE : PDF_FALSE); });
}

// A key that is not there is no error: deleting it changes nothing and still answers true.
bool removeKey(fz_context *ctx, pdf_obj *dict, const char *key)
{
    return fzGuard(ctx, [&] { pdf_dict_dels(ctx, dict, key); });
}

// The number of entries picks the colour space: 1 is grey, 3 RGB, 4 CMYK. An empty array, which
// stands for no colour, gives null, and so does an entry that is not a number.
IPDFColor *newColorFromArray(fz_context *ctx, pdf_obj *array)
{
    const int n = pdf_is_array(ctx, array) ? pdf_array_len(ctx, array) : 0;
    if (n != 1 && n != 3 && n != 4)
        return nullptr;
    float c[4];
    for (int i = 0; i < n; ++i) {
        pdf_obj *v = pdf_array_get(ctx, array, i);
        if (!pdf_is_number(ctx, v))
            return nullptr;
        c[i] = pdf_to_real(ctx, v);
    }
    const int kind = n == 1 ? ColorSpaceKind::DeviceGray : n == 3 ? ColorSpaceKind::DeviceRGB : ColorSpaceKind::DeviceCMYK;
    // The local reference to the space is released on return.
    auto space = Ref<IPDFColorSpace>::adopt(newColorSpace(kind));
    return space ? newColor(space.get(), c, n) : nullptr;
}

IPDFColor *newColorEntry(fz_context *ctx, pdf_obj *dict, const char *key)
{
    return newColorFromArray(ctx, pdf_dict_gets(ctx, dict, key));
}

// Gives the numbers to store in an annotation's colour array, where the count alone names the
// space. Device colours pass unchanged, so CMYK keeps its four values; others are converted to RGB
// and give three. Use out only when the result is true, as a failed conversion may already have
// overwritten it.
bool colorComponents(IPDFColor *color, std::vector<float> *out)
{
    auto space = Ref<IPDFColorSpace>::adopt(color ? color->GetColorSpace() : nullptr);
    if (!space)
        return false;
    const int n = color->GetComponentCount();
    // The count comes from the colour object, so it is bounded before it sizes the buffer.
    if (n <= 0 || n > 32)
        return false;
    std::vector<float> c(size_t(n), 0.f);
    if (!color->GetComponents(c.data()))
        return false;
    const int kind = space->GetKind();
    // Space and count must agree; a device space with another count goes to the conversion below.
    if ((kind == ColorSpaceKind::DeviceGray && n == 1) || (kind == ColorSpaceKind::DeviceRGB && n == 3)
        || (kind == ColorSpaceKind::DeviceCMYK && n == 4)) {
        *out = c;
        return true;
    }
    auto rgb = Ref<IPDFColorSpace>::adopt(newColorSpace(ColorSpaceKind::DeviceRGB));
    out->assign(3, 0.f);
    return rgb && space->Convert(c.data(), rgb.get(), out->data());
}

bool writeColor(fz_context *ctx, pdf_obj *dict, const char *key, IPDFColor *color)
{
    if (!color)
        return removeKey(ctx, dict, key);
    // The components are worked out before the guard, so the vector is not exposed to a longjmp,
    // and a colour that can't be converted leaves the old entry in place.
    std::vector<float> c;
    if (!colorComponents(color, &c)) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    const float *v = c.data();
    const int n = int(c.size());
    pdf_document *doc = pdf_get_bound_document(ctx, dict);
    return fzGuard(ctx, [&] {
        pdf_obj *arr = pdf_new_array(ctx, doc, n);
        // From here the dictionary owns the array and arr is a borrowed pointer, so a push that
        // throws leaves nothing to free. The other array writers use the same order.
        pdf_dict_puts_drop(ctx, dict, key, arr);
        for (int i = 0; i < n; ++i)
            pdf_array_push_real(ctx, arr, v[i]);
    });
}

// Accepts exactly four numbers.
std::optional<PDFRectF> readRect(fz_context *ctx, pdf_obj *array)
{
    if (!pdf_is_array(ctx, array) || pdf_array_len(ctx, array) != 4)
        return std::nullopt;
    float v[4];
    for (int i = 0; i < 4; ++i) {
        pdf_obj *n = pdf_array_get(ctx, array, i);
        if (!pdf_is_number(ctx, n))
            return std::nullopt;
        v[i] = pdf_to_real(ctx, n);
    }
    PDFRectF r;
    // A PDF rectangle may name either pair of opposite corners: [100 700 50 600] becomes left 50,
    // right 100, bottom 600, top 700.
    r.left = std::min(v[0], v[2]);
    r.right = std::max(v[0], v[2]);
    r.bottom = std::min(v[1], v[3]);
    r.top = std::max(v[1], v[3]);
    return r;
}

bool writeRect(fz_context *ctx, pdf_obj *dict, const char *key, const PDFRectF &r)
{
    // PDF order is left, bottom, right, top. The values are written as given, without sorting the
    // corners as readRect does.
    const float v[4] = {r.left, r.bottom, r.right, r.top};
    for (float f : v)
        if (!std::isfinite(f)) {
            setLastError(Result::InvalidArgument);
            return false;
        }
    pdf_document *doc = pdf_get_bound_document(ctx, dict);
    return fzGuard(ctx, [&] {
        pdf_obj *arr = pdf_new_array(ctx, doc, 4);
        pdf_dict_puts_drop(ctx, dict, key, arr);
        for (float f : v)
            pdf_array_push_real(ctx, arr, f);
    });
}

// An empty array gives an empty list, and something that is not an array gives nullopt. One entry
// that is not a number voids the whole list.
std::optional<std::vector<TPDFPoint<float>>> readPoints(fz_context *ctx, pdf_obj *array)
{
    if (!pdf_is_array(ctx, array))
        return std::nullopt;
    const int n = pdf_array_len(ctx, array);
    std::vector<TPDFPoint<float>> out;
    out.reserve(size_t(n / 2));
    // Walks in pairs and ignores an odd last number: [1 2 3 4 5] gives (1, 2) and (3, 4).
    for (int i = 0; i + 1 < n; i += 2) {
        pdf_obj *x = pdf_array_get(ctx, array, i), *y = pdf_array_get(ctx, array, i + 1);
        if (!pdf_is_number(ctx, x) || !pdf_is_number(ctx, y))
            return std::nullopt;
        out.push_back({pdf_to_real(ctx, x), pdf_to_real(ctx, y)});
    }
    return out;
}

bool writePoints(fz_context *ctx, pdf_obj *dict, const char *key, const std::vector<TPDFPoint<float>> &points)
{
    // The whole list is checked before anything is written, so a bad point leaves the old entry
    // untouched.
    for (const auto &p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            setLastError(Result::InvalidArgument);
            return false;
        }
    const TPDFPoint<float> *v = points.data();
    // Two numbers are stored per point, so three points make an array of six.
    const int n = int(points.size());
    pdf_document *doc = pdf_get_bound_document(ctx, dict);
    return fzGuard(ctx, [&] {
        pdf_obj *arr = pdf_new_array(ctx, doc, 2 * n);
        pdf_dict_puts_drop(ctx, dict, key, arr);
        for (int i = 0; i < n; ++i) {
            pdf_array_push_real(ctx, arr, v[i].x);
            pdf_array_push_real(ctx, arr, v[i].y);
        }
    });
}

// Exactly six numbers, taken as a to f in array order; writeMatrix stores them in the same order.
std::optional<TPDFMatrix<float>> readMatrix(fz_context *ctx, pdf_obj *array)
{
    if (!pdf_is_array(ctx, array) || pdf_array_len(ctx, array) != 6)
        return std::nullopt;
    float v[6];
    for (int i = 0; i < 6; ++i) {
        pdf_obj *n = pdf_array_get(ctx, array, i);
        if (!pdf_is_number(ctx, n))
            return std::nullopt;
        v[i] = pdf_to_real(ctx, n);
    }
    return TPDFMatrix<float>{v[0], v[1], v[2], v[3], v[4], v[5]};
}

bool writeMatrix(fz_context *ctx, pdf_obj *dict, const char *key, const TPDFMatrix<float> &m)
{
    const float v[6] = {m.a, m.b, m.c, m.d, m.e, m.f};
    // One bad coefficient refuses the matrix as a whole and keeps the old entry.
    for (float f : v)
        if (!std::isfinite(f)) {
            setLastError(Result::InvalidArgument);
            return false;
        }
    pdf_document *doc = pdf_get_bound_document(ctx, dict);
    return fzGuard(ctx, [&] {
        pdf_obj *arr = pdf_new_array(ctx, doc, 6);
        pdf_dict_puts_drop(ctx, dict, key, arr);
        for (float f : v)
            pdf_array_push_real(ctx, arr, f);
    });
}

std::vector<TPDFPoint<float>> pointsOf(IPDFPointCollection *points)
{
    std::vector<TPDFPoint<float>> out;
    if (!points)
        return out;
    // The iterator starts before the first element, so Next must succeed before the first Get. A
    // failed GetBegin ends in an empty list, the same answer as for a null collection.
    auto it = Ref<IPDFIterator<TPDFPoint<float>>>::adopt(points->GetBegin());
    while (it && it->Next())
        out.push_back(it->Get());
    return out;
}

// The integer counterpart of pointsOf: order and duplicates are kept, and null gives an empty
// list.
std::vector<int> integersOf(IPDFIntegerCollection *values)
{
    std::vector<int> out;
    if (!values)
        return out;
    auto it = Ref<IPDFIterator<int>>::adopt(values->GetBegin());
    while (it && it->Next())
        out.push_back(it->Get());
    return out;
}

} // namespace nsVellum::engine
