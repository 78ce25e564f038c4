// The field part of the block: default style, font and appearance, and the
// widget entries of /MK that every field kind has (border colour, rotation,
// check-box symbol), plus a text field's alignment.
#include "EngineAP.h"

#include "core/EngineText.h"
#include "document/EngineAcroForm.h"
#include "font/EnginePdfFont.h"

namespace nsVellum::engine {

using namespace APKind;

namespace {

// ZapfDingbats characters of the BoxStyle codes.
constexpr char kBoxSymbols[] = {'4', 'l', 'u', '8', 'n', 'H'};

// The font dictionary of a resource name: /DR of the block or its fields,
// then of the form.
pdf_obj *fontByTag(fz_context *ctx, pdf_obj *dict, const char *tag)
{
    // Walks from the dictionary up through /Parent, so the nearest /DR that has the name wins over
    // those further up. The limit of 32 levels ends the walk when a chain of parents loops back on
    // itself.
    pdf_obj *node = dict;
    for (int depth = 0; depth < 32 && pdf_is_dict(ctx, node); ++depth) {
        pdf_obj *font = pdf_dict_gets(ctx, pdf_dict_getp(ctx, node, "DR/Font"), tag);
        if (pdf_is_dict(ctx, font))
            return font;
        node = pdf_dict_get(ctx, node, PDF_NAME(Parent));
    }
    // No level had the font, so the form's own /DR is the last place to look. Without a bound
    // document there is no trailer to start from and the result is null.
    pdf_document *doc = pdf_get_bound_document(ctx, dict);
    pdf_obj *font = doc ? pdf_dict_gets(ctx, pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/AcroForm/DR/Font"), tag)
                        : nullptr;
    return pdf_is_dict(ctx, font) ? font : nullptr;
}

} // namespace

// Unlike widgetKind, which just answers, this also records InvalidOperation, so a caller can
// return at once without setting an error.
bool EngineAP::needWidget()
{
    if (widgetKind())
        return true;
    setLastError(Result::InvalidOperation);
    return false;
}

IPDFWideString *EngineAP::GetDefaultStyle()
{
    ANNOT_LOCK_OR(m_owner, nullptr)
    pdf_obj *ds = fieldEntry(ctx, m_owner->dict(ctx), "DS", false);
    const char *text = nullptr;
    // The value is assigned inside the guarded call; fz_var keeps it valid if MuPDF leaves that
    // call by a long jump.
    fz_var(text);
    // A missing or non-string /DS and a failed conversion both give null, while an empty string
    // gives an empty string object.
    if (!pdf_is_string(ctx, ds) || !fzGuard(ctx, [&] { text = pdf_to_text_string(ctx, ds); }))
        return nullptr;
    return newWideStringFromUtf8(text ? text : "");
}

IPDFFont *EngineAP::GetDefaultFont()
{
    auto da = Ref<IPDFDefaultAppearance>::adopt(GetDefaultAppearance());
    // The tag is copied into a local, which must outlive the lookup below because fontByTag gets
    // its raw characters.
    auto tag = bytesOf(Ref<IPDFByteString>::adopt(da ? da->GetFontNameTag() : nullptr).get());
    if (!tag || tag->empty())
        return nullptr;
    ANNOT_LOCK_OR(m_owner, nullptr)
    pdf_obj *font = nullptr;
    fz_var(font);
    if (!fzGuard(ctx, [&] { font = fontByTag(ctx, m_owner->dict(ctx), tag->c_str()); }) || !font)
        return nullptr;
    return new (std::nothrow) EnginePdfFont(m_owner->doc(), font);
}

bool EngineAP::SetDefaultFont(IPDFFont *font)
{
    auto *pdfFont = dynamic_cast<EnginePdfFont *>(font);
    std::string tag;
    {
        ANNOT_LOCK_OR(m_owner, false)
        pdf_document *doc = pdf_get_bound_document(ctx, m_owner->dict(ctx));
        // A null font fails the cast and ends here too. The font must belong to the same document,
        // since an object of another document can't be referred to from this one.
        if (!pdfFont || !doc || pdf_get_bound_document(ctx, pdfFont->dict()) != doc) {
            setLastError(Result::InvalidArgument);
            return false;
        }
        // The font is entered in the form first, which yields the tag; the default appearance can
        // then name a resource that exists.
        if (!EngineAcroForm::enterFormFont(ctx, doc, pdfFont->dict(), &tag))
            return false;
    }
    auto da = Ref<IPDFDefaultAppearance>::adopt(GetDefaultAppearance());
    auto name = Ref<IPDFByteString>::adopt(newByteString(tag));
    return da && name && da->SetFontNameTag(name.get());
}

bool EngineAP::SetDefaultAppearance(IPDFDefaultAppearance *da)
{
    auto mine = Ref<IPDFDefaultAppearance>::adopt(GetDefaultAppearance());
    // The view is null here just when it could not be allocated, as GetDefaultAppearance checks no
    // kind.
    if (!mine || !da) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    return copyDefaultAppearance(mine.get(), da);
}

IPDFColor *EngineAP::GetStrokeColor()
{
    if (!needWidget())
        return nullptr;
    ANNOT_LOCK_OR(m_owner, nullptr)
    return newColorEntry(ctx, AnnotPart(m_owner, "MK").read(ctx), "BC");
}

uint32_t EngineAP::GetBoxStyle()
{
    // The 0 for a wrong kind is also the code of '4', so a caller tells them apart by the last
    // error.
    if (!kindIn({CheckBox, RadioButton}))
        return 0;
    const uint32_t fallback = GetKind() == RadioButton ? BoxStyle::Circle : BoxStyle::Check;
    ANNOT_LOCK_OR(m_owner, fallback)
    pdf_obj *ca = pdf_dict_gets(ctx, AnnotPart(m_owner, "MK").read(ctx), "CA");
    if (!pdf_is_string(ctx, ca) || pdf_to_str_len(ctx, ca) < 1)
        return fallback;
    // The first byte decides and the rest is ignored. The code is its index in kBoxSymbols: "n"
    // gives 4, and a character not in the table gives the fallback of the kind.
    const char symbol = pdf_to_str_buf(ctx, ca)[0];
    for (uint32_t code = 0; code < sizeof kBoxSymbols; ++code)
        if (kBoxSymbols[code] == symbol)
            return code;
    return fallback;
}

bool EngineAP::SetBoxStyle(uint32_t style)
{
    if (!kindIn({CheckBox, RadioButton}))
        return false;
    // The table holds single bytes, so its size is its length: 0 to 5 pass, 6 is refused.
    if (style >= sizeof kBoxSymbols) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    ANNOT_LOCK_OR(m_owner, false)
    pdf_obj *mk = AnnotPart(m_owner, "MK").write(ctx);
    const char symbol = kBoxSymbols[style];
    // The length is given as 1 because the symbol has no terminator. The dictionary call takes
    // over the new string, so nothing is left to drop.
    return mk && fzGuard(ctx, [&] { pdf_dict_puts_drop(ctx, mk, "CA", pdf_new_string(ctx, &symbol, 1)); });
}

uint32_t EngineAP::GetTextAlignKind()
{
    if (!kindIn({TextField}))
        return 0;
    ANNOT_LOCK_OR(m_owner, 0)
    pdf_obj *q = fieldEntry(ctx, m_owner->dict(ctx), "Q", true);
    const int64_t value = pdf_is_int(ctx, q) ? pdf_to_int64(ctx, q) : 0;
    // The range is checked before narrowing; 4294967297 would otherwise turn into 1. Here it reads
    // as 0, like -1 or 3.
    return value >= 0 && value <= 2 ? uint32_t(value) : 0;
}

bool EngineAP::SetTextAlignKind(uint32_t align)
{
    if (!kindIn({TextField}))
        return false;
    if (align > 2) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    // The value goes into the block's own dictionary, not into that of a parent field.
    ANNOT_LOCK_OR(m_owner, false)
    return writeInt(ctx, m_owner->dict(ctx), "Q", align);
}

} // namespace nsVellum::engine
