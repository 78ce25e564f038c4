/*
 * Backs the descriptor views with the annotation's own dictionary: getters and setters go to the
 * PDF objects on each call, so views of the same annotation see each other's changes. The free
 * functions serve entries of the owner's dictionary itself, while AnnotPart finds a sub-dictionary
 * such as /BS and makes it on the write path. Public entry points take the document lock through
 * ANNOT_LOCK_OR before touching an object, and the helpers that receive a ctx rely on that lock.
 * /DA is one string holding several values, so its setters parse it, change one value and write
 * the whole string back.
 */
#include "EngineDescriptors.h"

#include "DefaultAppearanceString.h"
#include "color/ColorCreators.h"
#include "core/EngineText.h"

#include "vellum/ColorSpaces.h"
#include "vellum/Ref.h"

#include <cmath>

namespace nsVellum::engine {

// A failed allocation leaves a shared pointer that tests false, so callers check the result
// itself.
AnnotObjectPtr keepAnnotObject(const DocHandlePtr &doc, pdf_obj *obj)
{
    AnnotObject *o = new (std::nothrow) AnnotObject(doc, obj);
    return AnnotObjectPtr(o);
}

IPDFWideString *newWideEntry(const AnnotObjectPtr &owner, const char *key)
{
    ANNOT_LOCK_OR(owner, nullptr)
    auto text = readText(ctx, owner->dict(ctx), key);
    // Null means no text could be read; an empty text that is present still becomes a string
    // object.
    return text ? newWideStringFromUtf8(*text) : nullptr;
}

bool writeWide(const AnnotObjectPtr &owner, const char *key, IPDFWideString *text)
{
    ANNOT_LOCK_OR(owner, false)
    return writeText(ctx, owner->dict(ctx), key, text);
}

IPDFByteString *newByteEntry(const AnnotObjectPtr &owner, const char *key)
{
    ANNOT_LOCK_OR(owner, nullptr)
    pdf_obj *v = pdf_dict_gets(ctx, owner->dict(ctx), key);
    if (!pdf_is_string(ctx, v))
        return nullptr;
    // The length travels with the buffer, so a zero byte inside the string does not cut it short.
    return newByteString(pdf_to_str_buf(ctx, v), pdf_to_str_len(ctx, v));
}

bool writeByte(const AnnotObjectPtr &owner, const char *key, IPDFByteString *bytes)
{
    ANNOT_LOCK_OR(owner, false)
    return writeBytes(ctx, owner->dict(ctx), key, bytes);
}

IPDFColor *newColorOf(const AnnotObjectPtr &owner, const char *key)
{
    ANNOT_LOCK_OR(owner, nullptr)
    return newColorEntry(ctx, owner->dict(ctx), key);
}

bool writeColorOf(const AnnotObjectPtr &owner, const char *key, IPDFColor *color)
{
    ANNOT_LOCK_OR(owner, false)
    return writeColor(ctx, owner->dict(ctx), key, color);
}

// Takes no lock; the caller holds it. The result is borrowed from the dictionary and is looked up
// again on each call, because a write may have replaced the entry.
pdf_obj *AnnotPart::read(fz_context *ctx) const
{
    pdf_obj *dict = m_owner->dict(ctx);
    if (!m_key)
        return dict;
    pdf_obj *sub = pdf_dict_gets(ctx, dict, m_key);
    return pdf_is_dict(ctx, sub) ? sub : nullptr;
}

// Reuses an existing dictionary and otherwise puts an empty one under the key, replacing a value
// of another type. A null key has nothing to create, so the owner's dictionary, or null, is
// returned as read. The caller holds the lock.
pdf_obj *AnnotPart::write(fz_context *ctx) const
{
    pdf_obj *sub = read(ctx);
    if (sub || !m_key)
        return sub;
    pdf_obj *dict = m_owner->dict(ctx);
    const char *key = m_key;
    pdf_document *doc = pdf_get_bound_document(ctx, dict);
    fzGuard(ctx, [&] {
        sub = pdf_new_dict(ctx, doc, 2);
        // The parent takes over the reference here, so sub is not dropped separately.
        pdf_dict_puts_drop(ctx, dict, key, sub);
    });
    // Reading back gives null if the guarded block failed, where sub itself could point to an
    // object already dropped.
    return read(ctx);
}

// ---- /BS ----

float EngineBorderStyleDesc::GetBorderWidth()
{
    ANNOT_LOCK_OR(m_part.owner(), 0.f)
    pdf_obj *bs = m_part.read(ctx);
    // Width is the third number of /Border, so [0 0 3] gives 3. Once /BS exists /Border is
    // ignored, and a /BS without /W gives 1.
    if (!bs) // the old /Border array's width, else the default
        return float(pdf_is_array(ctx, pdf_dict_gets(ctx, m_part.owner()->dict(ctx), "Border"))
                         ? pdf_to_real(ctx, pdf_array_get(ctx, pdf_dict_gets(ctx, m_part.owner()->dict(ctx), "Border"), 2))
                         : 1.0);
    return float(readReal(ctx, bs, "W", 1.0));
}

uint32_t EngineBorderStyleDesc::GetBorderStyle()
{
    ANNOT_LOCK_OR(m_part.owner(), 0)
    pdf_obj *s = pdf_dict_gets(ctx, m_part.read(ctx), "S");
    // A missing /BS, a missing /S and a value that is not a name all end up as solid. Just the
    // first letter decides below.
    const char *name = pdf_is_name(ctx, s) ? pdf_to_name(ctx, s) : "S";
    switch (name[0]) {
    case 'D': return BorderStyle::Dashed;
    case 'B': return BorderStyle::Beveled;
    case 'I': return BorderStyle::Inset;
    case 'U': return BorderStyle::Underline;
    default: return BorderStyle::Solid;
    }
}

bool EngineBorderStyleDesc::SetBorderStyle(uint32_t style)
{
    // Indexed by the style value, so the table and BorderStyle have to stay in step. Slot 3 writes
    // "S" as slot 0 does, so style 3 reads back as Solid.
    static const char *const names[] = {"S", "D", "B", "S", "I", "U"};
    if (style > BorderStyle::Underline) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    return m_part.put(writeName, "S", names[style]);
}

IPDFIntegerCollection *EngineBorderStyleDesc::GetDashArray()
{
    std::vector<int> dashes;
    {
        ANNOT_LOCK_OR(m_part.owner(), nullptr)
        pdf_obj *d = pdf_dict_gets(ctx, m_part.read(ctx), "D");
        // No array gives null, whereas an empty array gives an empty collection; copyBorderStyle
        // passes that difference on.
        if (!pdf_is_array(ctx, d))
            return nullptr;
        // Dashes are rounded to whole numbers, halves away from zero: 2.4 becomes 2 and 2.5
        // becomes 3.
        for (int i = 0, n = pdf_array_len(ctx, d); i < n; ++i)
            dashes.push_back(int(std::lround(pdf_to_real(ctx, pdf_array_get(ctx, d, i)))));
    }
    return new (std::nothrow) ValueCollection<int>(std::move(dashes));
}

bool EngineBorderStyleDesc::SetDashArray(IPDFIntegerCollection *dashes)
{
    const std::vector<int> values = integersOf(dashes);
    ANNOT_LOCK_OR(m_part.owner(), false)
    pdf_obj *bs = m_part.write(ctx);
    if (!bs)
        return false;
    // A null collection removes the dash entry, while an empty one is written as an empty array.
    if (!dashes)
        return removeKey(ctx, bs, "D");
    const int *v = values.data();
    const int n = int(values.size());
    pdf_document *doc = pdf_get_bound_document(ctx, bs);
    return fzGuard(ctx, [&] {
        pdf_obj *arr = pdf_new_array(ctx, doc, n);
        // The array is handed to /BS before it is filled, so a failing push leaves it owned by the
        // dictionary instead of leaking it.
        pdf_dict_puts_drop(ctx, bs, "D", arr);
        for (int i = 0; i < n; ++i)
            pdf_array_push_int(ctx, arr, v[i]);
    });
}

// Stops at the first setter that fails, leaving the values before it already copied. Defaults turn
// into explicit entries: a source without /W reports 1, and 1 is written to the target. A null
// dash array removes the target's /D.
bool copyBorderStyle(IPDFBorderStyleDesc *from, IPDFBorderStyleDesc *to)
{
    if (!from || !to)
        return false;
    auto dashes = Ref<IPDFIntegerCollection>::adopt(from->GetDashArray());
    return to->SetBorderWidth(from->GetBorderWidth()) && to->SetBorderStyle(from->GetBorderStyle())
        && to->SetDashArray(dashes.get());
}

// ---- /BE ----

uint32_t EngineBorderEffectDesc::GetBorderEffect()
{
    ANNOT_LOCK_OR(m_part.owner(), 0)
    pdf_obj *s = pdf_dict_gets(ctx, m_part.read(ctx), "S");
    // Mirrors SetBorderEffect, which writes "C" for 1 and "S" for other values.
    return pdf_is_name(ctx, s) && pdf_to_name(ctx, s)[0] == 'C' ? 1 : 0;
}


// ---- border ----

bool EngineBorderDesc::SetBorderStyleDesc(IPDFBorderStyleDesc *desc)
{
    auto mine = Ref<IPDFBorderStyleDesc>::adopt(GetBorderStyleDesc());
    // Equal IDs mean both views sit on the same annotation, so there is nothing to copy and the
    // call succeeds.
    return desc && mine && (desc->GetID() == mine->GetID() || copyBorderStyle(desc, mine.get()));
}

bool EngineBorderDesc::SetBorderEffectDesc(IPDFBorderEffectDesc *desc)
{
    auto mine = Ref<IPDFBorderEffectDesc>::adopt(GetBorderEffectDesc());
    if (!desc || !mine)
        return false;
    if (desc->GetID() == mine->GetID())
        return true;
    return mine->SetBorderEffect(desc->GetBorderEffect()) && mine->SetIntent(desc->GetIntent());
}

// ---- /DA ----

std::string EngineDefaultAppearance::read(fz_context *ctx) const
{
    pdf_obj *dict = m_owner->dict(ctx);
    // Inheritance applies when the owner has no /DA entry at all; one of the wrong type is not
    // replaced by the inherited string.
    if (m_inherited && !pdf_dict_gets(ctx, dict, "DA")) {
        pdf_obj *da = fieldEntry(ctx, dict, "DA", true);
        return pdf_is_string(ctx, da) ? std::string(pdf_to_str_buf(ctx, da), pdf_to_str_len(ctx, da)) : std::string();
    }
    return readBytes(ctx, dict, "DA").value_or(std::string());
}

bool EngineDefaultAppearance::write(fz_context *ctx, const std::string &da) const
{
    const char *s = da.c_str();
    const size_t n = da.size();
    pdf_obj *dict = m_owner->dict(ctx);
    return fzGuard(ctx, [&] { pdf_dict_puts_drop(ctx, dict, "DA", pdf_new_string(ctx, s, n)); });
}

// Runs one read, change and write under a single lock, so nothing can alter /DA in between. When e
// returns false the dictionary stays untouched. For an inherited /DA the first edit stores the
// parsed inherited values, together with the change, in the owner's own entry.
template <class Edit>
bool EngineDefaultAppearance::edit(Edit e)
{
    ANNOT_LOCK_OR(m_owner, false)
    DefaultAppearanceString da = DefaultAppearanceString::parse(read(ctx));
    if (!e(da))
        return false;
    return write(ctx, da.write());
}

IPDFByteString *EngineDefaultAppearance::GetFontNameTag()
{
    ANNOT_LOCK_OR(m_owner, nullptr)
    auto da = DefaultAppearanceString::parse(read(ctx));
    return da.fontTag ? newByteString(*da.fontTag) : nullptr;
}

bool EngineDefaultAppearance::SetFontNameTag(IPDFByteString *tag)
{
    auto bytes = bytesOf(tag);
    return edit([&](DefaultAppearanceString &da) {
        // The tag is written as a PDF name inside the /DA string, where white space or a delimiter
        // would end it early: "My Font" is refused. Without bytes the check is skipped and the tag
        // is cleared.
        if (bytes && bytes->find_first_of(" \t\r\n/()<>[]{}%") != std::string::npos) {
            setLastError(Result::InvalidArgument);
            return false;
        }
        da.fontTag = bytes;
        return true;
    });
}

float EngineDefaultAppearance::GetFontSize()
{
    ANNOT_LOCK_OR(m_owner, 0.f)
    return DefaultAppearanceString::parse(read(ctx)).fontSize;
}

bool EngineDefaultAppearance::SetFontSize(float size)
{
    return edit([&](DefaultAppearanceString &da) {
        // The finite test also rejects NaN, which would pass the comparison with 0. Zero is
        // accepted.
        if (!std::isfinite(size) || size < 0)
            return false;
        da.fontSize = size;
        // The size is an operand of the Tf operator, which also needs a font name, so a string
        // without one gets Helv.
        if (!da.fontTag)
            da.fontTag = std::string("Helv");
        return true;
    });
}

namespace {
// The number of components picks the colour space: {0.5} is gray, three values are RGB, four are
// CMYK. Other counts, including an empty vector for an unset colour, give null.
IPDFColor *colorOf(const std::vector<float> &c)
{
    const size_t n = c.size();
    if (n != 1 && n != 3 && n != 4)
        return nullptr;
    const int kind = n == 1 ? ColorSpaceKind::DeviceGray : n == 3 ? ColorSpaceKind::DeviceRGB : ColorSpaceKind::DeviceCMYK;
    auto space = Ref<IPDFColorSpace>::adopt(newColorSpace(kind));
    return space ? newColor(space.get(), c.data(), int(n)) : nullptr;
}
} // namespace

IPDFColor *EngineDefaultAppearance::colorAt(Components which)
{
    ANNOT_LOCK_OR(m_owner, nullptr)
    return colorOf(DefaultAppearanceString::parse(read(ctx)).*which);
}

bool EngineDefaultAppearance::setColorAt(Components which, IPDFColor *color)
{
    // Stays empty for a null colour, which clears the stored one. A colour whose components cannot
    // be read is turned down before /DA is touched.
    std::vector<float> c;
    if (color && !colorComponents(color, &c))
        return false;
    return edit([&](DefaultAppearanceString &da) { da.*which = c; return true; });
}

TPDFMatrix<float> EngineDefaultAppearance::GetTextMatrix()
{
    ANNOT_LOCK_OR(m_owner, TPDFMatrix<float>{})
    return DefaultAppearanceString::parse(read(ctx)).textMatrix.value_or(TPDFMatrix<float>{});
}

bool EngineDefaultAppearance::SetTextMatrix(const TPDFMatrix<float> &m)
{
    return edit([&](DefaultAppearanceString &da) {
        // All six numbers are checked before the assignment, so a matrix is taken whole or not at
        // all.
        for (float f : {m.a, m.b, m.c, m.d, m.e, m.f})
            if (!std::isfinite(f))
                return false;
        da.textMatrix = m;
        return true;
    });
}

// ---- /FixedPrint ----

TPDFMatrix<float> EngineFixedPrintDesc::GetMatrix()
{
    ANNOT_LOCK_OR(m_part.owner(), TPDFMatrix<float>{})
    return readMatrix(ctx, pdf_dict_gets(ctx, m_part.read(ctx), "Matrix")).value_or(TPDFMatrix<float>{});
}

// Stamps /Type on existing dictionaries as well as new ones, and gives null if that fails. The
// caller holds the lock.
pdf_obj *EngineFixedPrintDesc::writable(fz_context *ctx)
{
    pdf_obj *fp = m_part.write(ctx);
    return fp && writeName(ctx, fp, "Type", "FixedPrint") ? fp : nullptr;
}

bool EngineFixedPrintDesc::SetMatrix(const TPDFMatrix<float> &matrix)
{
    ANNOT_LOCK_OR(m_part.owner(), false)
    pdf_obj *fp = writable(ctx);
    return fp && writeMatrix(ctx, fp, "Matrix", matrix);
}

// Goes through writable() instead of AnnotPart::put so that the dictionary gets its /Type before
// the scale is written.
bool EngineFixedPrintDesc::setScale(const char *key, float scale)
{
    ANNOT_LOCK_OR(m_part.owner(), false)
    pdf_obj *fp = writable(ctx);
    return fp && writeReal(ctx, fp, key, scale);
}

} // namespace nsVellum::engine
