/*
 * Stores a decoration as a PDF dictionary and rebuilds it from one, so that it can be found again
 * in a saved document. writeSettings turns the values into short keys through writeElement and
 * writeText, and readSettings follows the same keys back through readAll, readElement and
 * readText. The two sides must change together: a key, an array order or a range altered on one
 * side makes the other lose or refuse data. Writing checks no ranges, while reading refuses the
 * whole decoration at the first bad value, and a missing optional key takes a default.
 */
#include "DecorationSettings.h"

#include "DecorationDraw.h"

#include "core/EngineContext.h"

#include <cmath>
#include <stdexcept>

namespace nsVellum::engine::decoration {
namespace {

// The outermost text has depth 0, so nine nested levels are read and a tenth is refused.
constexpr int kMaxDepth = 8;
// Limits the children of one container, not those of the whole tree.
constexpr int kMaxChildren = 256;
// Bounds both the width of a number text and the Digits of a header or footer.
constexpr int kMaxDigits = 20;

// The caller owns the new array and normally hands it straight to pdf_dict_puts_drop.
pdf_obj *intArray(fz_context *ctx, pdf_document *doc, const std::vector<int> &values)
{
    pdf_obj *a = pdf_new_array(ctx, doc, int(values.size()));
    for (int v : values)
        pdf_array_push_int(ctx, a, v);
    return a;
}

// A colour without components becomes an empty array, which readColour reads back as no colour;
// leaving the key out would bring in the fallback instead.
pdf_obj *colourArray(fz_context *ctx, pdf_document *doc, const Colour &c)
{
    pdf_obj *a = pdf_new_array(ctx, doc, int(c.components.size()));
    for (float v : c.components)
        pdf_array_push_real(ctx, a, v);
    return a;
}

pdf_obj *textString(fz_context *ctx, const std::u32string &s)
{
    // UTF-8 in a text string with a BOM-less PDFDoc fallback is lossy; write
    // UTF-16BE with its BOM, which pdf_to_text_string reads back.
    std::string bytes = "\xFE\xFF";
    for (char32_t c : s) {
        // Appends one 16-bit unit with the high byte first, as the FE FF mark announces.
        auto put = [&](uint32_t u) {
            bytes.push_back(char(u >> 8));
            bytes.push_back(char(u & 0xFF));
        };
        // Characters above U+FFFF take a surrogate pair. For U+1F600, v is 0xF600; its upper ten
        // bits are 0x3D and its lower ten 0x200, giving D83D DE00.
        if (c >= 0x10000) {
            uint32_t v = uint32_t(c) - 0x10000;
            put(0xD800 + (v >> 10));
            put(0xDC00 + (v & 0x3FF));
        } else {
            put(uint32_t(c));
        }
    }
    return pdf_new_string(ctx, bytes.data(), bytes.size());
}

// Writes the kind and just the fields that kind uses; a container calls this again for its
// children, so the tree must not contain itself.
pdf_obj *writeText(fz_context *ctx, pdf_document *doc, const TextNode &t)
{
    pdf_obj *d = pdf_new_dict(ctx, doc, 6);
    pdf_dict_puts_drop(ctx, d, "K", pdf_new_int(ctx, t.kind));
    if (t.kind == 1)
        pdf_dict_puts_drop(ctx, d, "S", textString(ctx, t.string));
    if (t.kind == 0) {
        pdf_dict_puts_drop(ctx, d, "NT", pdf_new_int(ctx, t.numberType));
        pdf_dict_puts_drop(ctx, d, "W", pdf_new_int(ctx, t.width));
        pdf_dict_puts_drop(ctx, d, "N", pdf_new_int(ctx, t.number));
    }
    if (t.isContainer()) {
        pdf_obj *a = pdf_new_array(ctx, doc, int(t.children.size()));
        pdf_dict_puts_drop(ctx, d, "T", a);
        // Null children are left out, since readText refuses an entry that is not a dictionary.
        for (const auto &c : t.children)
            if (c)
                pdf_array_push_drop(ctx, a, writeText(ctx, doc, *c));
    }
    return d;
}

// The kind under K decides which other keys are written, and readElement switches on the same
// number. Absent parts are skipped rather than written as null.
pdf_obj *writeElement(fz_context *ctx, pdf_document *doc, const Element &e)
{
    pdf_obj *d = pdf_new_dict(ctx, doc, 16);
    pdf_dict_puts_drop(ctx, d, "K", pdf_new_int(ctx, e.kind));
    switch (e.kind) {
    case 0:
        pdf_dict_puts_drop(ctx, d, "TS", pdf_new_int(ctx, e.textStyle));
        if (e.text)
            pdf_dict_puts_drop(ctx, d, "Text", writeText(ctx, doc, *e.text));
        // The name is stored as raw bytes with its length, without text conversion, and
        // readElement takes it back the same way.
        if (!e.fontName.empty())
            pdf_dict_puts_drop(ctx, d, "Font", pdf_new_string(ctx, e.fontName.data(), e.fontName.size()));
        pdf_dict_puts_drop(ctx, d, "FS", pdf_new_int(ctx, e.fontStyle));
        pdf_dict_puts_drop(ctx, d, "Size", pdf_new_real(ctx, e.fontSize));
        pdf_dict_puts_drop(ctx, d, "UD", intArray(ctx, doc, e.underlineDash));
        pdf_dict_puts_drop(ctx, d, "BD", intArray(ctx, doc, e.borderDash));
        pdf_dict_puts_drop(ctx, d, "UW", pdf_new_int(ctx, e.underlineWidth));
        pdf_dict_puts_drop(ctx, d, "BW", pdf_new_int(ctx, e.borderWidth));
        pdf_dict_puts_drop(ctx, d, "C", colourArray(ctx, doc, e.color));
        pdf_dict_puts_drop(ctx, d, "BS", colourArray(ctx, doc, e.borderStroke));
        pdf_dict_puts_drop(ctx, d, "BF", colourArray(ctx, doc, e.borderFill));
        break;
    case 1:
        pdf_dict_puts_drop(ctx, d, "FT", pdf_new_int(ctx, e.fileType));
        pdf_dict_puts_drop(ctx, d, "P", pdf_new_int(ctx, e.pageNumber));
        // The form may belong to another document. copyInto returns a reference of our own in doc,
        // which the dictionary then takes over; within a pass, repeated writes share one copy.
        if (e.form)
            pdf_dict_puts_drop(ctx, d, "Form", copyInto(ctx, doc, e.form->obj()));
        break;
    case 2:
        if (e.image)
            pdf_dict_puts_drop(ctx, d, "Image", copyInto(ctx, doc, e.image->obj()));
        break;
    case 3: {
        // A flat array with three numbers a point: type, x, y. Two points give six numbers, and
        // the reader requires a length divisible by three.
        pdf_obj *pts = pdf_new_array(ctx, doc, int(e.points.size() * 3));
        pdf_dict_puts_drop(ctx, d, "Path", pts);
        for (size_t i = 0; i < e.points.size(); ++i) {
            // A point with no matching type is written as type 2, so a short type list still
            // yields whole triples.
            pdf_array_push_int(ctx, pts, i < e.pointTypes.size() ? e.pointTypes[i] : 2);
            pdf_array_push_real(ctx, pts, e.points[i].first);
            pdf_array_push_real(ctx, pts, e.points[i].second);
        }
        pdf_dict_puts_drop(ctx, d, "Fill", colourArray(ctx, doc, e.fill));
        break;
    }
    default:
        break;
    }
    return d;
}

// ---- reading: every value is checked; a failure throws Bad ----
struct Bad {};

// The fallback is returned without a range check. Callers use this to detect a missing required
// key: with the range 0 to 5 and fallback -1, a result of -1 can only mean that the key is absent.
int readInt(fz_context *ctx, pdf_obj *d, const char *key, int lo, int hi, int fallback)
{
    pdf_obj *o = pdf_dict_gets(ctx, d, key);
    if (!o)
        return fallback;
    if (!pdf_is_int(ctx, o))
        throw Bad{};
    // Read as 64 bits and checked before narrowing, so 4294967297 is refused instead of turning
    // into 1.
    int64_t v = pdf_to_int64(ctx, o);
    if (v < lo || v > hi)
        throw Bad{};
    return int(v);
}

// Integers are accepted as well as reals, because PDF writers may store 12.0 as 12.
float readReal(fz_context *ctx, pdf_obj *d, const char *key, float lo, float hi, float fallback)
{
    pdf_obj *o = pdf_dict_gets(ctx, d, key);
    if (!o)
        return fallback;
    if (!pdf_is_number(ctx, o))
        throw Bad{};
    float v = pdf_to_real(ctx, o);
    // NaN compares false with both bounds, so the range test alone would let it through.
    if (!std::isfinite(v) || v < lo || v > hi)
        throw Bad{};
    return v;
}

bool readBool(fz_context *ctx, pdf_obj *d, const char *key, bool fallback)
{
    pdf_obj *o = pdf_dict_gets(ctx, d, key);
    if (!o)
        return fallback;
    if (!pdf_is_bool(ctx, o))
        throw Bad{};
    return pdf_to_bool(ctx, o);
}

// A missing key gives an empty list, the same as an empty array. One entry outside 0 to 1000 or an
// array over maxCount refuses the decoration.
std::vector<int> readInts(fz_context *ctx, pdf_obj *d, const char *key, int maxCount)
{
    std::vector<int> out;
    pdf_obj *o = pdf_dict_gets(ctx, d, key);
    if (!o)
        return out;
    if (!pdf_is_array(ctx, o) || pdf_array_len(ctx, o) > maxCount)
        throw Bad{};
    for (int i = 0; i < pdf_array_len(ctx, o); ++i) {
        pdf_obj *v = pdf_array_get(ctx, o, i);
        if (!pdf_is_int(ctx, v) || pdf_to_int(ctx, v) < 0 || pdf_to_int(ctx, v) > 1000)
            throw Bad{};
        out.push_back(pdf_to_int(ctx, v));
    }
    return out;
}

Colour readColour(fz_context *ctx, pdf_obj *d, const char *key, Colour fallback)
{
    pdf_obj *o = pdf_dict_gets(ctx, d, key);
    if (!o)
        return fallback;
    // Anything that is not an array counts as -1 and fails the next test, which admits 0, 1, 3 or
    // 4 components.
    int n = pdf_is_array(ctx, o) ? pdf_array_len(ctx, o) : -1;
    if (n != 0 && n != 1 && n != 3 && n != 4)
        throw Bad{};
    Colour c;
    for (int i = 0; i < n; ++i) {
        pdf_obj *v = pdf_array_get(ctx, o, i);
        float f = pdf_to_real(ctx, v);
        // Written as a negated range so that NaN fails too.
        if (!pdf_is_number(ctx, v) || !(f >= 0.f && f <= 1.f))
            throw Bad{};
        c.components.push_back(f);
    }
    return c;
}

std::u32string readString(fz_context *ctx, pdf_obj *d, const char *key)
{
    pdf_obj *o = pdf_dict_gets(ctx, d, key);
    if (!o)
        return {};
    // The limit counts stored bytes, not characters: after the two-byte mark, 4096 bytes hold 2047
    // UTF-16 units.
    if (!pdf_is_string(ctx, o) || pdf_to_str_len(ctx, o) > 4096)
        throw Bad{};
    // pdf_to_text_string gives UTF-8; decode it.
    const char *s = pdf_to_text_string(ctx, o);
    std::u32string out;
    // fz_chartorune returns how many bytes it used, so s moves on by whole characters until the
    // closing zero.
    while (*s) {
        int rune = 0;
        s += fz_chartorune(&rune, s);
        out.push_back(char32_t(rune));
    }
    return out;
}

std::shared_ptr<TextNode> readText(fz_context *ctx, pdf_obj *d, int depth)
{
    if (depth > kMaxDepth || !pdf_is_dict(ctx, d))
        throw Bad{};
    // Marks stay set just along the path from the outermost text to this one, so a child listed
    // twice side by side is read twice, while a child that is its own ancestor is refused.
    if (pdf_mark_obj(ctx, d))
        throw Bad{}; // a container holding itself
    auto t = std::make_shared<TextNode>();
    // Clears the mark on return and when Bad is thrown from a child; a mark left behind would make
    // a later read of the same text fail as a cycle.
    struct Unmark {
        fz_context *ctx;
        pdf_obj *d;
        ~Unmark() { pdf_unmark_obj(ctx, d); }
    } unmark{ctx, d};
    t->kind = readInt(ctx, d, "K", 0, 5, -1);
    if (t->kind < 0)
        throw Bad{};
    if (t->kind == 1)
        t->string = readString(ctx, d, "S");
    if (t->kind == 0) {
        t->numberType = readInt(ctx, d, "NT", 0, 5, 0);
        t->width = readInt(ctx, d, "W", 0, kMaxDigits, 0);
        t->number = readInt(ctx, d, "N", -1000000000, 1000000000, 0);
    }
    // A container without T is valid and stays empty.
    if (t->isContainer()) {
        pdf_obj *a = pdf_dict_gets(ctx, d, "T");
        if (a) {
            if (!pdf_is_array(ctx, a) || pdf_array_len(ctx, a) > kMaxChildren)
                throw Bad{};
            for (int i = 0; i < pdf_array_len(ctx, a); ++i)
                t->children.push_back(readText(ctx, pdf_array_get(ctx, a, i), depth + 1));
        }
    }
    return t;
}

// Reads the keys of the one kind named by K; keys belonging to other kinds are ignored. Any Bad
// raised here or in readText rises to readSettings and discards the whole decoration, not just
// this element.
std::shared_ptr<Element> readElement(fz_context *ctx, pdf_document *doc, pdf_obj *d)
{
    if (!pdf_is_dict(ctx, d))
        throw Bad{};
    auto e = std::make_shared<Element>();
    // A missing K gives -1, which ends in the default case and throws.
    e->kind = readInt(ctx, d, "K", 0, 3, -1);
    switch (e->kind) {
    case 0: {
        e->textStyle = readInt(ctx, d, "TS", 0, 2, 0);
        if (pdf_obj *t = pdf_dict_gets(ctx, d, "Text"))
            e->text = readText(ctx, t, 0);
        if (pdf_obj *f = pdf_dict_gets(ctx, d, "Font")) {
            if (!pdf_is_string(ctx, f) || pdf_to_str_len(ctx, f) > 256)
                throw Bad{};
            e->fontName.assign(pdf_to_str_buf(ctx, f), pdf_to_str_len(ctx, f));
        }
        e->fontStyle = readInt(ctx, d, "FS", 0, 3, 0);
        e->fontSize = readReal(ctx, d, "Size", 0.1f, 2000.f, 12.f);
        e->underlineDash = readInts(ctx, d, "UD", 16);
        e->borderDash = readInts(ctx, d, "BD", 16);
        e->underlineWidth = readInt(ctx, d, "UW", 0, 100, 0);
        e->borderWidth = readInt(ctx, d, "BW", 0, 100, 0);
        // The text colour falls back to the one a new Element starts with, whereas a missing
        // border colour means no colour.
        e->color = readColour(ctx, d, "C", e->color);
        e->borderStroke = readColour(ctx, d, "BS", {});
        e->borderFill = readColour(ctx, d, "BF", {});
        break;
    }
    case 1: {
        e->fileType = readInt(ctx, d, "FT", 0, 100, 0);
        e->pageNumber = readInt(ctx, d, "P", 1, 1 << 24, 1);
        pdf_obj *form = pdf_dict_gets(ctx, d, "Form");
        // A missing Form is not a stream, so it is refused here as well as a stream of another
        // subtype. The drawing code can thus count on a form being present.
        if (!pdf_is_stream(ctx, form) || !pdf_name_eq(ctx, pdf_dict_get(ctx, form, PDF_NAME(Subtype)), PDF_NAME(Form)))
            throw Bad{};
        e->form = std::make_shared<HeldObject>(ctx, doc, form);
        break;
    }
    case 2: {
        pdf_obj *image = pdf_dict_gets(ctx, d, "Image");
        if (!pdf_is_stream(ctx, image) || !pdf_name_eq(ctx, pdf_dict_get(ctx, image, PDF_NAME(Subtype)), PDF_NAME(Image)))
            throw Bad{};
        e->image = std::make_shared<HeldObject>(ctx, doc, image);
        break;
    }
    case 3: {
        pdf_obj *a = pdf_dict_gets(ctx, d, "Path");
        // Allows at most 100000 points, or 300000 numbers. A missing Path is refused, but an empty
        // array gives an element without points.
        if (!pdf_is_array(ctx, a) || pdf_array_len(ctx, a) % 3 || pdf_array_len(ctx, a) > 3 * 100000)
            throw Bad{};
        for (int i = 0; i < pdf_array_len(ctx, a); i += 3) {
            // pdf_to_int gives 0 for anything but a number, and 0 is not among the accepted types.
            int type = pdf_to_int(ctx, pdf_array_get(ctx, a, i));
            float x = pdf_to_real(ctx, pdf_array_get(ctx, a, i + 1));
            float y = pdf_to_real(ctx, pdf_array_get(ctx, a, i + 2));
            if (type != 2 && type != 3 && type != 4 && type != 6)
                throw Bad{};
            if (!std::isfinite(x) || !std::isfinite(y))
                throw Bad{};
            // Both lists grow together, so after reading each point has its type at the same
            // index.
            e->pointTypes.push_back(type);
            e->points.emplace_back(x, y);
        }
        e->fill = readColour(ctx, d, "Fill", e->fill);
        break;
    }
    default:
        throw Bad{};
    }
    return e;
}

// Kind is read first because it decides which of two key sets applies. Opacity and FixedPrint
// occur in both sets, but FixedPrint fills a different field in each.
std::shared_ptr<Decoration> readAll(fz_context *ctx, pdf_document *doc, pdf_obj *s)
{
    if (!pdf_is_dict(ctx, s))
        throw Bad{};
    auto d = std::make_shared<Decoration>();
    d->kind = readInt(ctx, s, "Kind", 0, 3, -1);
    if (d->kind < 0)
        throw Bad{};
    d->order = readInt(ctx, s, "Order", 0, 1 << 30, 0);
    // -1 is both the default and a legal stored value, since writeSettings writes the origin even
    // when it is -1.
    d->origin = readInt(ctx, s, "Origin", -1, 1 << 30, -1);
    if (!d->isHeaderFooter()) {
        d->opacity = readReal(ctx, s, "Opacity", 0.f, 1.f, 1.f);
        d->scale = readReal(ctx, s, "Scale", 0.f, 100.f, 0.f);
        d->rotation = readInt(ctx, s, "Rotation", -3600, 3600, 0);
        // The order is placement, vertical, horizontal, as in writeSettings. More than three
        // entries throw inside readInts; fewer, as in [1 2], are ignored and the defaults stay.
        std::vector<int> a = readInts(ctx, s, "Align", 3);
        if (a.size() == 3) {
            d->placement = a[0];
            d->vertical = a[1];
            d->horizontal = a[2];
        }
        d->verticalDistance = readReal(ctx, s, "VD", -100000.f, 100000.f, 0.f);
        d->horizontalDistance = readReal(ctx, s, "HD", -100000.f, 100000.f, 0.f);
        d->showOnPrint = readBool(ctx, s, "Print", true);
        d->showOnScreen = readBool(ctx, s, "Screen", true);
        d->top = readBool(ctx, s, "Top", false);
        d->fixedPrint = readBool(ctx, s, "FixedPrint", false);
        if (pdf_obj *e = pdf_dict_gets(ctx, s, "Element"))
            d->element = readElement(ctx, doc, e);
    } else {
        pdf_obj *a = pdf_dict_gets(ctx, s, "Elements");
        // The index of an entry is its position on the page, so an array of another length is
        // refused rather than partly used. No array at all leaves the nine positions empty.
        if (a && (!pdf_is_array(ctx, a) || pdf_array_len(ctx, a) != 9))
            throw Bad{};
        // A null entry is an empty position, not an error.
        for (int i = 0; a && i < 9; ++i)
            if (!pdf_is_null(ctx, pdf_array_get(ctx, a, i)))
                d->positions[size_t(i)] = readElement(ctx, doc, pdf_array_get(ctx, a, i));
        // Four distances followed by the unit; without the key the margin keeps its initial value.
        pdf_obj *m = pdf_dict_gets(ctx, s, "Margin");
        if (m) {
            if (!pdf_is_array(ctx, m) || pdf_array_len(ctx, m) != 5)
                throw Bad{};
            float v[4];
            for (int i = 0; i < 4; ++i) {
                v[i] = pdf_to_real(ctx, pdf_array_get(ctx, m, i));
                if (!pdf_is_number(ctx, pdf_array_get(ctx, m, i)) || !std::isfinite(v[i]) || std::fabs(v[i]) > 100000)
                    throw Bad{};
            }
            // A unit that is not a number reads as 0 and fails the range test below.
            int unit = pdf_to_int(ctx, pdf_array_get(ctx, m, 4));
            if (unit < 1 || unit > 6)
                throw Bad{};
            d->margin = {v[0], v[1], v[2], v[3], unit};
        }
        d->opacity = readReal(ctx, s, "Opacity", 0.f, 1.f, 1.f);
        // The range is that of a signed 8-bit value, so the cast to char loses nothing where char
        // is signed.
        d->rotate = char(readInt(ctx, s, "Rotate", -128, 127, 0));
        d->shrink = readBool(ctx, s, "Shrink", false);
        d->fixedPrintType = readBool(ctx, s, "FixedPrint", false);
        d->prefix = readString(ctx, s, "Prefix");
        d->suffix = readString(ctx, s, "Suffix");
        d->digits = readInt(ctx, s, "Digits", 0, kMaxDigits, 6);
        d->start = readInt(ctx, s, "Start", -1000000000, 1000000000, 1);
        d->everyPage = readBool(ctx, s, "EveryPage", true);
        d->increment = readBool(ctx, s, "Increment", true);
    }
    return d;
}

} // namespace

// Returns a reference the caller must drop, to a new numbered object in doc. Values must already
// lie within the ranges readAll accepts: an opacity of 1.5 would be written without complaint, and
// readSettings would then give null for the whole decoration.
pdf_obj *writeSettings(fz_context *ctx, pdf_document *doc, const Decoration &d, pdf_obj *ocg)
{
    pdf_obj *s = pdf_new_dict(ctx, doc, 24);
    pdf_dict_puts_drop(ctx, s, "Kind", pdf_new_int(ctx, d.kind));
    pdf_dict_puts_drop(ctx, s, "Order", pdf_new_int(ctx, d.order));
    pdf_dict_puts_drop(ctx, s, "Origin", pdf_new_int(ctx, d.origin));
    // The dictionary takes its own reference, so the caller still owns ocg. readAll does not read
    // this key back.
    if (ocg)
        pdf_dict_puts(ctx, s, "OC", ocg);
    if (!d.isHeaderFooter()) {
        pdf_dict_puts_drop(ctx, s, "Opacity", pdf_new_real(ctx, d.opacity));
        pdf_dict_puts_drop(ctx, s, "Scale", pdf_new_real(ctx, d.scale));
        pdf_dict_puts_drop(ctx, s, "Rotation", pdf_new_int(ctx, d.rotation));
        pdf_dict_puts_drop(ctx, s, "Align", intArray(ctx, doc, {d.placement, d.vertical, d.horizontal}));
        pdf_dict_puts_drop(ctx, s, "VD", pdf_new_real(ctx, d.verticalDistance));
        pdf_dict_puts_drop(ctx, s, "HD", pdf_new_real(ctx, d.horizontalDistance));
        // PDF_TRUE and PDF_FALSE are constants without a reference count, so the dropping call is
        // harmless for them.
        pdf_dict_puts_drop(ctx, s, "Print", ((d.showOnPrint) ? PDF_TRUE : PDF_FALSE));
        pdf_dict_puts_drop(ctx, s, "Screen", ((d.showOnScreen) ? PDF_TRUE : PDF_FALSE));
        pdf_dict_puts_drop(ctx, s, "Top", ((d.top) ? PDF_TRUE : PDF_FALSE));
        pdf_dict_puts_drop(ctx, s, "FixedPrint", ((d.fixedPrint) ? PDF_TRUE : PDF_FALSE));
        if (d.element)
            pdf_dict_puts_drop(ctx, s, "Element", writeElement(ctx, doc, *d.element));
    } else {
        pdf_obj *a = pdf_new_array(ctx, doc, 9);
        pdf_dict_puts_drop(ctx, s, "Elements", a);
        // Empty positions are written as null to keep the indexes: an element at position 2 alone
        // gives two nulls, the element, then six nulls.
        for (const auto &e : d.positions)
            pdf_array_push_drop(ctx, a, e ? writeElement(ctx, doc, *e) : PDF_NULL);
        pdf_obj *m = pdf_new_array(ctx, doc, 5);
        pdf_dict_puts_drop(ctx, s, "Margin", m);
        // This order must match the one in which readAll fills the margin, with the unit last.
        for (float v : {d.margin.left, d.margin.right, d.margin.top, d.margin.bottom})
            pdf_array_push_real(ctx, m, v);
        pdf_array_push_int(ctx, m, d.margin.unit);
        pdf_dict_puts_drop(ctx, s, "Opacity", pdf_new_real(ctx, d.opacity));
        pdf_dict_puts_drop(ctx, s, "Rotate", pdf_new_int(ctx, d.rotate));
        pdf_dict_puts_drop(ctx, s, "Shrink", ((d.shrink) ? PDF_TRUE : PDF_FALSE));
        pdf_dict_puts_drop(ctx, s, "FixedPrint", ((d.fixedPrintType) ? PDF_TRUE : PDF_FALSE));
        pdf_dict_puts_drop(ctx, s, "Prefix", textString(ctx, d.prefix));
        pdf_dict_puts_drop(ctx, s, "Suffix", textString(ctx, d.suffix));
        pdf_dict_puts_drop(ctx, s, "Digits", pdf_new_int(ctx, d.digits));
        pdf_dict_puts_drop(ctx, s, "Start", pdf_new_int(ctx, d.start));
        pdf_dict_puts_drop(ctx, s, "EveryPage", ((d.everyPage) ? PDF_TRUE : PDF_FALSE));
        pdf_dict_puts_drop(ctx, s, "Increment", ((d.increment) ? PDF_TRUE : PDF_FALSE));
    }
    // Makes the dictionary an indirect object, giving it the number that readSettings reports as
    // settingsNumber and that placements can point at.
    pdf_obj *ref = pdf_add_object_drop(ctx, doc, s);
    return ref;
}

// Returns null when the settings can't be used, so callers must test the result; no error leaves
// the reading itself.
std::shared_ptr<Decoration> readSettings(fz_context *ctx, pdf_document *doc, pdf_obj *settings)
{
    // Reading may throw our Bad or (from MuPDF, on a broken object) an fz
    // error: both make the decoration unusable.
    std::shared_ptr<Decoration> out;
    fz_try(ctx)
    {
        // C++ exceptions have to be caught inside the fz_try body. One that flew out of it would
        // skip MuPDF's own bookkeeping and leave its error stack unbalanced.
        try {
            out = readAll(ctx, doc, settings);
        } catch (const Bad &) {
            out.reset();
        } catch (...) {
            // Covers failures of the standard library, such as running out of memory.
            out.reset();
        }
    }
    fz_catch(ctx) { out.reset(); }
    // Set only after a full read. Settings passed as a direct dictionary have no number and give
    // 0.
    if (out)
        out->settingsNumber = pdf_to_num(ctx, settings);
    return out;
}

} // namespace nsVellum::engine::decoration
