// Fonts of the form's default resources (/AcroForm /DR /Font), which
// default-appearance strings name by their resource name.

#include "EngineAcroForm.h"

#include "core/EngineByteString.h"
#include "core/EngineContext.h"
#include "font/EnginePdfFont.h"
#include "core/DocHandle.h"
#include "document/EngineDocument.h"

#include <cctype>
#include <new>
#include <string>

namespace nsVellum::engine {
namespace {

class EngineFormFont final : public CPdfUnknown<IPDFFormFont> {
public:
    EngineFormFont(Ref<IPDFFont> font, std::string tag) : m_font(std::move(font)), m_tag(std::move(tag)) {}
    IPDFFont *GetFont() override
    {
        m_font->AddRef();
        return m_font.get();
    }
    IPDFByteString *GetNameTag() override { return EngineByteString::create(m_tag.data(), m_tag.size()); }

private:
    Ref<IPDFFont> m_font;
    std::string m_tag;
};

IPDFFormFont *formFontOn(EngineDocument *document, pdf_obj *fontDict, const std::string &tag)
{
    DocHandlePtr resources = DocHandle::of(document);
    if (!resources)
        return nullptr;
    auto font = Ref<IPDFFont>::adopt(new (std::nothrow) EnginePdfFont(resources, fontDict));
    return font ? new (std::nothrow) EngineFormFont(std::move(font), tag) : nullptr;
}

// A resource name from the font's BaseFont: letters and digits only.
std::string baseTag(fz_context *ctx, pdf_obj *font)
{
    std::string tag;
    for (const char *p = pdf_to_name(ctx, pdf_dict_get(ctx, font, PDF_NAME(BaseFont))); *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p)))
            tag += *p;
    return tag.empty() ? std::string("F") : tag.substr(0, 32);
}

} // namespace

IPDFFormFont *EngineAcroForm::AddFormFont(IPDFFont *font)
{
    auto *pdfFont = dynamic_cast<EnginePdfFont *>(font);
    if (!pdfFont) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    std::string tag;
    {
        DOC_PART_LOCK_OR(nullptr)
        pdf_obj *fontDict = pdfFont->dict();
        if (pdf_get_bound_document(ctx, fontDict) != doc) {
            setLastError(Result::InvalidArgument);
            return nullptr;
        }
        const bool ok = fzGuard(ctx, [&] {
            pdf_obj *root = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
            pdf_obj *form = pdf_dict_get(ctx, root, PDF_NAME(AcroForm));
            if (!pdf_is_dict(ctx, form)) {
                form = pdf_add_new_dict(ctx, doc, 4);
                pdf_dict_put_drop(ctx, root, PDF_NAME(AcroForm), form);
                pdf_dict_put_array(ctx, form, PDF_NAME(Fields), 0);
            }
            pdf_obj *dr = pdf_dict_get(ctx, form, PDF_NAME(DR));
            if (!pdf_is_dict(ctx, dr))
                dr = pdf_dict_put_dict(ctx, form, PDF_NAME(DR), 1);
            pdf_obj *fonts = pdf_dict_get(ctx, dr, PDF_NAME(Font));
            if (!pdf_is_dict(ctx, fonts))
                fonts = pdf_dict_put_dict(ctx, dr, PDF_NAME(Font), 1);
            for (int i = 0, n = pdf_dict_len(ctx, fonts); i < n; ++i)
                if (pdf_objcmp_resolve(ctx, pdf_dict_get_val(ctx, fonts, i), fontDict) == 0
                    || (pdf_is_indirect(ctx, fontDict)
                        && pdf_to_num(ctx, pdf_dict_get_val(ctx, fonts, i)) == pdf_to_num(ctx, fontDict))) {
                    tag = pdf_to_name(ctx, pdf_dict_get_key(ctx, fonts, i));
                    return;
                }
            const std::string base = baseTag(ctx, pdf_resolve_indirect(ctx, fontDict));
            tag = base;
            for (int n = 1; pdf_dict_gets(ctx, fonts, tag.c_str()); ++n)
                tag = base + std::to_string(n);
            pdf_dict_puts(ctx, fonts, tag.c_str(), fontDict);
        });
        if (!ok)
            return nullptr;
    }
    return formFontOn(m_document, pdfFont->dict(), tag);
}

IPDFFormFont *EngineAcroForm::FormFontByTag(IPDFByteString *tag)
{
    if (!tag || !tag->GetBuffer()) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    const std::string name(tag->GetBuffer(), tag->GetLength());
    pdf_obj *font = nullptr;
    {
        DOC_PART_LOCK_OR(nullptr)
        fz_var(font);
        if (!fzGuard(ctx, [&] {
                font = pdf_dict_gets(ctx, pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/AcroForm/DR/Font"),
                                     name.c_str());
            }))
            return nullptr;
        if (!pdf_is_dict(ctx, font)) {
            setLastError(Result::InvalidArgument);
            return nullptr;
        }
    }
    return formFontOn(m_document, font, name);
}

} // namespace nsVellum::engine
