#include "EngineDescriptors.h"

#include "DefaultAppearanceString.h"
#include "color/ColorCreators.h"
#include "core/EngineText.h"

#include "vellum/ColorSpaces.h"
#include "vellum/Ref.h"

#include <cmath>

namespace nsVellum::engine {

AnnotObjectPtr keepAnnotObject(const DocHandlePtr &doc, pdf_obj *obj)
{
    AnnotObject *o = new (std::nothrow) AnnotObject(doc, obj);
    return AnnotObjectPtr(o);
}

pdf_obj *AnnotPart::read(fz_context *ctx) const
{
    pdf_obj *dict = m_owner->dict(ctx);
    if (!m_key)
        return dict;
    pdf_obj *sub = pdf_dict_gets(ctx, dict, m_key);
    return pdf_is_dict(ctx, sub) ? sub : nullptr;
}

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
        pdf_dict_puts_drop(ctx, dict, key, sub);
    });
    return read(ctx);
}

// ---- /BS ----

float EngineBorderStyleDesc::GetBorderWidth()
{
    ANNOT_LOCK_OR(m_part.owner(), 0.f)
    pdf_obj *bs = m_part.read(ctx);
    if (!bs) // the old /Border array's width, else the default
        return float(pdf_is_array(ctx, pdf_dict_gets(ctx, m_part.owner()->dict(ctx), "Border"))
                         ? pdf_to_real(ctx, pdf_array_get(ctx, pdf_dict_gets(ctx, m_part.owner()->dict(ctx), "Border"), 2))
                         : 1.0);
    return float(readReal(ctx, bs, "W", 1.0));
}

bool EngineBorderStyleDesc::SetBorderWidth(float width)
{
    ANNOT_LOCK_OR(m_part.owner(), false)
    pdf_obj *bs = m_part.write(ctx);
    return bs && writeReal(ctx, bs, "W", width);
}

uint32_t EngineBorderStyleDesc::GetBorderStyle()
{
    ANNOT_LOCK_OR(m_part.owner(), 0)
    pdf_obj *s = pdf_dict_gets(ctx, m_part.read(ctx), "S");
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
    static const char *const names[] = {"S", "D", "B", "S", "I", "U"};
    if (style > BorderStyle::Underline) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    ANNOT_LOCK_OR(m_part.owner(), false)
    pdf_obj *bs = m_part.write(ctx);
    return bs && writeName(ctx, bs, "S", names[style]);
}

IPDFIntegerCollection *EngineBorderStyleDesc::GetDashArray()
{
    std::vector<int> dashes;
    {
        ANNOT_LOCK_OR(m_part.owner(), nullptr)
        pdf_obj *d = pdf_dict_gets(ctx, m_part.read(ctx), "D");
        if (!pdf_is_array(ctx, d))
            return nullptr;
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
    if (!dashes)
        return removeKey(ctx, bs, "D");
    const int *v = values.data();
    const int n = int(values.size());
    pdf_document *doc = pdf_get_bound_document(ctx, bs);
    return fzGuard(ctx, [&] {
        pdf_obj *arr = pdf_new_array(ctx, doc, n);
        pdf_dict_puts_drop(ctx, bs, "D", arr);
        for (int i = 0; i < n; ++i)
            pdf_array_push_int(ctx, arr, v[i]);
    });
}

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
    return pdf_is_name(ctx, s) && pdf_to_name(ctx, s)[0] == 'C' ? 1 : 0;
}

bool EngineBorderEffectDesc::SetBorderEffect(uint32_t effect)
{
    ANNOT_LOCK_OR(m_part.owner(), false)
    pdf_obj *be = m_part.write(ctx);
    return be && writeName(ctx, be, "S", effect == 1 ? "C" : "S");
}

int32_t EngineBorderEffectDesc::GetIntent()
{
    ANNOT_LOCK_OR(m_part.owner(), 0)
    return int32_t(readInt(ctx, m_part.read(ctx), "I", 0));
}

bool EngineBorderEffectDesc::SetIntent(int32_t intent)
{
    ANNOT_LOCK_OR(m_part.owner(), false)
    pdf_obj *be = m_part.write(ctx);
    return be && writeInt(ctx, be, "I", intent);
}

// ---- border ----

IPDFColor *EngineBorderDesc::GetStrokeColor()
{
    ANNOT_LOCK_OR(m_owner, nullptr)
    return newColorEntry(ctx, m_owner->dict(ctx), "C");
}

bool EngineBorderDesc::SetStrokeColor(IPDFColor *color)
{
    ANNOT_LOCK_OR(m_owner, false)
    return writeColor(ctx, m_owner->dict(ctx), "C", color);
}

IPDFBorderStyleDesc *EngineBorderDesc::GetBorderStyleDesc() { return new (std::nothrow) EngineBorderStyleDesc(m_owner); }

bool EngineBorderDesc::SetBorderStyleDesc(IPDFBorderStyleDesc *desc)
{
    auto mine = Ref<IPDFBorderStyleDesc>::adopt(GetBorderStyleDesc());
    return desc && mine && (desc->GetID() == mine->GetID() || copyBorderStyle(desc, mine.get()));
}

IPDFBorderEffectDesc *EngineBorderDesc::GetBorderEffectDesc() { return new (std::nothrow) EngineBorderEffectDesc(m_owner); }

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
    return readBytes(ctx, m_owner->dict(ctx), "DA").value_or(std::string());
}

bool EngineDefaultAppearance::write(fz_context *ctx, const std::string &da) const
{
    const char *s = da.c_str();
    const size_t n = da.size();
    pdf_obj *dict = m_owner->dict(ctx);
    return fzGuard(ctx, [&] { pdf_dict_puts_drop(ctx, dict, "DA", pdf_new_string(ctx, s, n)); });
}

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
        if (!std::isfinite(size) || size < 0)
            return false;
        da.fontSize = size;
        if (!da.fontTag)
            da.fontTag = std::string("Helv");
        return true;
    });
}

namespace {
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

IPDFColor *EngineDefaultAppearance::GetFillColor()
{
    ANNOT_LOCK_OR(m_owner, nullptr)
    return colorOf(DefaultAppearanceString::parse(read(ctx)).fill);
}

bool EngineDefaultAppearance::SetFillColor(IPDFColor *color)
{
    std::vector<float> c;
    if (color && !colorComponents(color, &c))
        return false;
    return edit([&](DefaultAppearanceString &da) { da.fill = c; return true; });
}

IPDFColor *EngineDefaultAppearance::GetStrokeColor()
{
    ANNOT_LOCK_OR(m_owner, nullptr)
    return colorOf(DefaultAppearanceString::parse(read(ctx)).stroke);
}

bool EngineDefaultAppearance::SetStrokeColor(IPDFColor *color)
{
    std::vector<float> c;
    if (color && !colorComponents(color, &c))
        return false;
    return edit([&](DefaultAppearanceString &da) { da.stroke = c; return true; });
}

TPDFMatrix<float> EngineDefaultAppearance::GetTextMatrix()
{
    ANNOT_LOCK_OR(m_owner, TPDFMatrix<float>{})
    return DefaultAppearanceString::parse(read(ctx)).textMatrix.value_or(TPDFMatrix<float>{});
}

bool EngineDefaultAppearance::SetTextMatrix(const TPDFMatrix<float> &m)
{
    return edit([&](DefaultAppearanceString &da) {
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

bool EngineFixedPrintDesc::SetMatrix(const TPDFMatrix<float> &matrix)
{
    ANNOT_LOCK_OR(m_part.owner(), false)
    pdf_obj *fp = m_part.write(ctx);
    return fp && writeName(ctx, fp, "Type", "FixedPrint") && writeMatrix(ctx, fp, "Matrix", matrix);
}

float EngineFixedPrintDesc::GetHorizonScale()
{
    ANNOT_LOCK_OR(m_part.owner(), 0.f)
    return float(readReal(ctx, m_part.read(ctx), "H", 0));
}

bool EngineFixedPrintDesc::SetHorizonScale(float scale)
{
    ANNOT_LOCK_OR(m_part.owner(), false)
    pdf_obj *fp = m_part.write(ctx);
    return fp && writeName(ctx, fp, "Type", "FixedPrint") && writeReal(ctx, fp, "H", scale);
}

float EngineFixedPrintDesc::GetVerticalScale()
{
    ANNOT_LOCK_OR(m_part.owner(), 0.f)
    return float(readReal(ctx, m_part.read(ctx), "V", 0));
}

bool EngineFixedPrintDesc::SetVerticalScale(float scale)
{
    ANNOT_LOCK_OR(m_part.owner(), false)
    pdf_obj *fp = m_part.write(ctx);
    return fp && writeName(ctx, fp, "Type", "FixedPrint") && writeReal(ctx, fp, "V", scale);
}

// ---- free text ----

IPDFWideString *EngineFreeTextDesc::newTextAt(const char *key)
{
    ANNOT_LOCK_OR(m_owner, nullptr)
    auto text = readText(ctx, m_owner->dict(ctx), key);
    return text ? newWideStringFromUtf8(*text) : nullptr;
}

bool EngineFreeTextDesc::setText(const char *key, IPDFWideString *value)
{
    ANNOT_LOCK_OR(m_owner, false)
    return writeText(ctx, m_owner->dict(ctx), key, value);
}

IPDFWideString *EngineFreeTextDesc::GetTextContents() { return newTextAt("RC"); }
bool EngineFreeTextDesc::SetTextContents(IPDFWideString *value) { return setText("RC", value); }
IPDFWideString *EngineFreeTextDesc::GetDefaultStyle() { return newTextAt("DS"); }
bool EngineFreeTextDesc::SetDefaultStyle(IPDFWideString *value) { return setText("DS", value); }

IPDFColor *EngineFreeTextDesc::GetFillColor()
{
    ANNOT_LOCK_OR(m_owner, nullptr)
    return newColorEntry(ctx, m_owner->dict(ctx), "IC");
}

bool EngineFreeTextDesc::SetFillColor(IPDFColor *color)
{
    ANNOT_LOCK_OR(m_owner, false)
    return writeColor(ctx, m_owner->dict(ctx), "IC", color);
}

} // namespace nsVellum::engine
