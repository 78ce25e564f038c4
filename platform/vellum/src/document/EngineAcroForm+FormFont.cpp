// Fonts of the form's default resources (/AcroForm /DR /Font), which
// default-appearance strings name by their resource name.

#include "EngineAcroForm.h"

#include "core/EngineByteString.h"
#include "core/EngineText.h"
#include "core/EngineContext.h"
#include "font/EnginePdfFont.h"
#include "core/DocHandle.h"
#include "document/EngineDocument.h"

#include "form/FieldTree.h"
#include "resources/EngineResources.h"
#include "action/EngineCollections.h"
#include "annot/EngineDescriptors.h"

#include <fontconfig/fontconfig.h>

#include <cctype>
#include <clocale>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

namespace nsVellum::engine {
namespace {

// Pairs a font with the resource name it had when this object was made. The tag is a copy, so
// later changes to /DR /Font don't show in it.
class EngineFormFont final : public CPdfUnknown<IPDFFormFont> {
public:
    EngineFormFont(Ref<IPDFFont> font, std::string tag) : m_font(std::move(font)), m_tag(std::move(tag)) {}
    IPDFFont *GetFont() override
    {
        // The caller receives a reference of its own and must release it; the code below adopts
        // what GetFont returns for that reason.
        m_font->AddRef();
        return m_font.get();
    }
    IPDFByteString *GetNameTag() override { return EngineByteString::create(m_tag.data(), m_tag.size()); }

private:
    Ref<IPDFFont> m_font;
    std::string m_tag;
};

// Wraps a font dictionary and its tag for the caller, who owns the result. Null when the document
// gives no handle or an allocation fails; no error is set here.
IPDFFormFont *formFontOn(EngineDocument *document, pdf_obj *fontDict, const std::string &tag)
{
    DocHandlePtr resources = DocHandle::of(document);
    if (!resources)
        return nullptr;
    auto font = Ref<IPDFFont>::adopt(new (std::nothrow) EnginePdfFont(resources, fontDict));
    return font ? new (std::nothrow) EngineFormFont(std::move(font), tag) : nullptr;
}

// A resource name from the font's BaseFont: letters and digits only, at
// most 32 of them ("F" when none).
void baseTag(fz_context *ctx, pdf_obj *font, char (&tag)[33])
{
    // Counts the characters kept, not those read: "ABCDEF+Arial-Bold" becomes "ABCDEFArialBold".
    // At most 32 are kept, which leaves the last of the 33 bytes for the terminator.
    size_t n = 0;
    for (const char *p = pdf_to_name(ctx, pdf_dict_get(ctx, font, PDF_NAME(BaseFont))); *p && n < 32; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p)))
            tag[n++] = *p;
    if (n == 0)
        tag[n++] = 'F';
    tag[n] = '\0';
}

// Windows character sets and the languages they stand for.
struct CharsetLanguage {
    uint32_t charset;
    const char *language;
};
const CharsetLanguage kCharsets[] = {
    {0, "en"},   {128, "ja"}, {129, "ko"}, {134, "zh-cn"}, {136, "zh-tw"}, {161, "el"},
    {162, "tr"}, {177, "he"}, {178, "ar"}, {204, "ru"},    {222, "th"},    {238, "pl"},
};

// The family fontconfig matches for a character set's language; empty when
// none is installed.
std::string nativeFamily(uint32_t charset)
{
    static std::once_flag once;
    // Initialises fontconfig a single time, even when several threads ask for a family at once.
    std::call_once(once, [] { FcInit(); });
    // Stays "en" for a character set that isn't in the table, so an unknown number still gets a
    // family.
    const char *language = "en";
    for (const CharsetLanguage &row : kCharsets)
        if (row.charset == charset)
            language = row.language;
    std::string family;
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>("sans-serif"));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8 *>(language));
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    // FcFontMatch expects a pattern that has been through both substitutions: first the configured
    // rules, which also map the generic "sans-serif" to real families, then the defaults for what
    // is still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // The match is the closest font there is, not a filter: language and outline weigh in the
    // choice, but the family found need not meet them.
    if (FcPattern *match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8 *name = nullptr;
        // The name points into the match, so it is copied into the string before the pattern is
        // destroyed.
        if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name)
            family = reinterpret_cast<const char *>(name);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return family;
}

// The font dictionary of a font of this engine; null for others.
pdf_obj *dictOfFont(IPDFFont *font)
{
    auto *pdfFont = dynamic_cast<EnginePdfFont *>(font);
    return pdfFont ? pdfFont->dict() : nullptr;
}

} // namespace

// Makes sure /AcroForm, /DR and /Font exist, then either finds the font there or enters it under a
// free name. On success *tag is the name to use in default appearances; on failure it is left
// untouched.
bool EngineAcroForm::enterFormFont(fz_context *ctx, pdf_document *doc, pdf_obj *fontDict, std::string *tag)
{
    // Plain buffers only: a MuPDF error unwinds past this guard's locals.
    char base[33] = {}, found[48] = {};
    pdf_obj *fonts = nullptr;
    int known = -1;
    const bool ok = fzGuard(ctx, [&] {
        pdf_obj *root = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
        pdf_obj *form = pdf_dict_get(ctx, root, PDF_NAME(AcroForm));
        // A document without a form gets one with an empty /Fields array, the entry a form
        // dictionary must have.
        if (!pdf_is_dict(ctx, form)) {
            form = pdf_add_new_dict(ctx, doc, 4);
            pdf_dict_put_drop(ctx, root, PDF_NAME(AcroForm), form);
            pdf_dict_put_array(ctx, form, PDF_NAME(Fields), 0);
        }
        pdf_obj *dr = pdf_dict_get(ctx, form, PDF_NAME(DR));
        if (!pdf_is_dict(ctx, dr))
            dr = pdf_dict_put_dict(ctx, form, PDF_NAME(DR), 1);
        fonts = pdf_dict_get(ctx, dr, PDF_NAME(Font));
        if (!pdf_is_dict(ctx, fonts))
            fonts = pdf_dict_put_dict(ctx, dr, PDF_NAME(Font), 1);
        // A font counts as present when its resolved contents are equal or it is the same indirect
        // object. Entering a font twice therefore gives back its first tag and adds no second
        // entry.
        for (int i = 0, n = pdf_dict_len(ctx, fonts); i < n; ++i)
            if (pdf_objcmp_resolve(ctx, pdf_dict_get_val(ctx, fonts, i), fontDict) == 0
                || (pdf_is_indirect(ctx, fontDict)
                    && pdf_to_num(ctx, pdf_dict_get_val(ctx, fonts, i)) == pdf_to_num(ctx, fontDict))) {
                known = i;
                return;
            }
        baseTag(ctx, pdf_resolve_indirect(ctx, fontDict), base);
        fz_strlcpy(found, base, sizeof found);
        // Appends 1, 2 and so on until the name is free: with "Arial" and "Arial1" taken, the font
        // becomes "Arial2". A base of 32 characters, ten digits and the terminator fit in the 48
        // bytes.
        for (int n = 1; pdf_dict_gets(ctx, fonts, found); ++n)
            fz_snprintf(found, sizeof found, "%s%d", base, n);
        pdf_dict_puts(ctx, fonts, found, fontDict);
    });
    // The std::string is assigned only after the guard, where no MuPDF error can unwind through
    // the assignment.
    if (ok)
        *tag = known >= 0 ? pdf_to_name(ctx, pdf_dict_get_key(ctx, fonts, known)) : found;
    return ok;
}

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
        // The dictionary must belong to this document: its references are object numbers, which
        // would point at unrelated objects in another one.
        if (pdf_get_bound_document(ctx, fontDict) != doc) {
            setLastError(Result::InvalidArgument);
            return nullptr;
        }
        if (!enterFormFont(ctx, doc, fontDict, &tag))
            return nullptr;
    }
    // Reached after the block above has ended, so the lock is no longer held while the wrapper is
    // made.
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
        // A missing link anywhere on the path yields null, not an error, so a document without a
        // form and an unknown tag both end at the dictionary test below.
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

IPDFFont *EngineAcroForm::AddSystemDefaultFont() { return AddNativeFont(NativeCharSet()); }

IPDFFont *EngineAcroForm::AddSystemFont(IPDFWideString *name, uint32_t charSet)
{
    const std::string family = utf8Of(name).value_or(std::string());
    // The character set matters only without a name; a given family is asked for as it stands and
    // charSet is ignored.
    if (family.empty())
        return AddNativeFont(charSet);
    auto fonts = Ref<EngineFontResources>::adopt(new (std::nothrow) EngineFontResources(m_doc));
    return fonts ? fonts->AddLocalFont(family.c_str(), 400, 0, 0) : nullptr;
}

IPDFFont *EngineAcroForm::AddStandardFont(IPDFByteString *name)
{
    const std::string wanted = bytesOf(name).value_or(std::string());
    // The name must equal one of the standard names exactly, case included; its index is what
    // AddStandardFont takes.
    for (int32_t i = 0; i < PDFStandardFontCount; ++i)
        if (wanted == EngineFontResources::standardFontName(i)) {
            auto fonts = Ref<EngineFontResources>::adopt(new (std::nothrow) EngineFontResources(m_doc));
            return fonts ? fonts->AddStandardFont(i, PDFEncodingWinAnsi) : nullptr;
        }
    setLastError(Result::InvalidArgument);
    return nullptr;
}

IPDFByteString *EngineAcroForm::NativeFont(uint32_t charSet, IPDFUnknown *)
{
    // Only names the family that would be used; nothing is added to the document, unlike in
    // AddNativeFont.
    const std::string family = nativeFamily(charSet);
    if (family.empty()) {
        setLastError(Result::FileNotFound);
        return nullptr;
    }
    return newByteString(family);
}

uint32_t EngineAcroForm::NativeCharSet()
{
    // The language of the user's locale picks the character set.
    const char *locale = std::setlocale(LC_CTYPE, nullptr);
    const std::string lang = locale ? locale : "";
    static const struct {
        const char *prefix;
        uint32_t charset;
    } prefixes[] = {{"ja", 128}, {"ko", 129}, {"zh_TW", 136}, {"zh_HK", 136}, {"zh", 134}, {"el", 161},
                    {"tr", 162}, {"he", 177}, {"ar", 178},    {"ru", 204},    {"th", 222}, {"pl", 238}};
    // The first matching prefix wins, so the rows for zh_TW and zh_HK must stay ahead of the bare
    // "zh": "zh_TW.UTF-8" gives 136 and "zh_CN.UTF-8" falls through to 134.
    for (const auto &row : prefixes)
        if (lang.rfind(row.prefix, 0) == 0)
            return row.charset;
    return 0;
}

IPDFFont *EngineAcroForm::AddNativeFont(uint32_t charSet)
{
    const std::string family = nativeFamily(charSet);
    if (family.empty()) {
        setLastError(Result::FileNotFound);
        return nullptr;
    }
    auto fonts = Ref<EngineFontResources>::adopt(new (std::nothrow) EngineFontResources(m_doc));
    return fonts ? fonts->AddLocalFont(family.c_str(), 400, 0, 0) : nullptr;
}

IPDFFormFontCollection *EngineAcroForm::GetFormFonts()
{
    std::vector<Ref<IPDFFormFont>> items;
    {
        DOC_PART_LOCK_OR(nullptr)
        pdf_obj *fonts = pdf_dict_getp(ctx, form::formOf(ctx, doc), "DR/Font");
        // Without a /Font dictionary the answer is null, while an empty dictionary gives an empty
        // collection.
        if (!pdf_is_dict(ctx, fonts))
            return nullptr;
        for (int i = 0, n = pdf_dict_len(ctx, fonts); i < n; ++i) {
            pdf_obj *font = pdf_dict_get_val(ctx, fonts, i);
            // Entries that don't resolve to a dictionary are passed over, so the collection can be
            // shorter than /Font.
            if (pdf_is_dict(ctx, font))
                if (IPDFFormFont *formFont = formFontOn(m_document, font, pdf_to_name(ctx, pdf_dict_get_key(ctx, fonts, i))))
                    items.push_back(Ref<IPDFFormFont>::adopt(formFont));
        }
    }
    return new (std::nothrow) RefCollection<IPDFFormFontCollection, IPDFFormFont>(std::move(items));
}

IPDFFormFont *EngineAcroForm::FormFontByFontName(IPDFByteString *name)
{
    const std::string wanted = bytesOf(name).value_or(std::string());
    // Works on the collection from GetFormFonts, which takes the lock itself, and compares whole
    // base font names.
    for (auto &font : collectElements(Ref<IPDFFormFontCollection>::adopt(GetFormFonts()).get())) {
        auto base = Ref<IPDFByteString>::adopt(Ref<IPDFFont>::adopt(font->GetFont())->GetBaseFont());
        // Hands the loop's reference over to the caller; the other fonts are released with the
        // list.
        if (bytesOf(base.get()).value_or(std::string()) == wanted)
            return font.detach();
    }
    setLastError(Result::InvalidArgument);
    return nullptr;
}

IPDFFormFont *EngineAcroForm::FormFontTagByFont(IPDFFont *font)
{
    pdf_obj *wanted = dictOfFont(font);
    if (!wanted) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    DOC_PART_LOCK_OR(nullptr)
    pdf_obj *fonts = pdf_dict_getp(ctx, form::formOf(ctx, doc), "DR/Font");
    // Without a /Font dictionary the length is 0 and the search ends in InvalidArgument. A font
    // stored under several names is answered with the first of them.
    for (int i = 0, n = pdf_dict_len(ctx, fonts); i < n; ++i)
        if (sameObject(ctx, pdf_dict_get_val(ctx, fonts, i), wanted))
            return formFontOn(m_document, pdf_dict_get_val(ctx, fonts, i), pdf_to_name(ctx, pdf_dict_get_key(ctx, fonts, i)));
    setLastError(Result::InvalidArgument);
    return nullptr;
}

IPDFFormFont *EngineAcroForm::NativeFormFont() { return NativeFormFontWithTagByCharSet(NativeCharSet()); }

IPDFFormFont *EngineAcroForm::NativeFormFontWithTagByCharSet(uint32_t charSet)
{
    // The form font whose family is the one the system matches for the set.
    const std::string family = nativeFamily(charSet);
    // Spaces and punctuation are dropped from the family because base font names are written
    // without spaces: "DejaVu Sans" becomes "DejaVuSans", which is then found inside
    // "DejaVuSans-Bold".
    std::string compact;
    for (char c : family)
        if (std::isalnum(static_cast<unsigned char>(c)))
            compact += c;
    for (auto &font : collectElements(Ref<IPDFFormFontCollection>::adopt(GetFormFonts()).get())) {
        auto base = bytesOf(Ref<IPDFByteString>::adopt(Ref<IPDFFont>::adopt(font->GetFont())->GetBaseFont()).get());
        // An empty string is found in every name, so without the first test a system with no
        // matching family would return the first form font.
        if (!compact.empty() && base && base->find(compact) != std::string::npos)
            return font.detach();
    }
    setLastError(Result::InvalidArgument);
    return nullptr;
}

// Unlike NativeFormFontWithTagByCharSet, which only searches the fonts already there, this adds
// the system's font to the document and then enters it in the form's resources.
IPDFFormFont *EngineAcroForm::AddNativeFormFontWithTagByCharSet(uint32_t charSet)
{
    auto font = Ref<IPDFFont>::adopt(AddNativeFont(charSet));
    return font ? AddFormFont(font.get()) : nullptr;
}

IPDFFormFont *EngineAcroForm::AddNativeFormFontWithTag() { return AddNativeFormFontWithTagByCharSet(NativeCharSet()); }

bool EngineAcroForm::RemoveFormFont(IPDFFormFont *font)
{
    // A null font ends up without a tag and is refused below like any other argument that has
    // none.
    auto tag = bytesOf(Ref<IPDFByteString>::adopt(font ? font->GetNameTag() : nullptr).get());
    if (!tag) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    DOC_PART_LOCK_OR(false)
    pdf_obj *fonts = pdf_dict_getp(ctx, form::formOf(ctx, doc), "DR/Font");
    const char *name = tag->c_str();
    // The entry is looked up by tag alone; the font behind it isn't compared. Checking first lets
    // an absent tag be reported, since deleting a missing key would pass silently.
    if (!pdf_dict_gets(ctx, fonts, name)) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    // Only the resource entry goes. The font object is not deleted here, and default appearances
    // that name the tag are not rewritten.
    return fzGuard(ctx, [&] { pdf_dict_dels(ctx, fonts, name); });
}

IPDFFont *EngineAcroForm::GetDefaultFormFont()
{
    // Follows the form's default appearance to its tag, the tag to its entry in /DR /Font, and
    // that to the font. Each step runs only if the one before gave something, so a gap anywhere
    // yields null.
    auto da = Ref<IPDFDefaultAppearance>::adopt(GetDefaultAppearance());
    auto tag = Ref<IPDFByteString>::adopt(da ? da->GetFontNameTag() : nullptr);
    auto formFont = Ref<IPDFFormFont>::adopt(tag ? FormFontByTag(tag.get()) : nullptr);
    return formFont ? formFont->GetFont() : nullptr;
}

bool EngineAcroForm::SetDefaultFormFont(IPDFFont *font)
{
    // The font is entered first, so that the tag exists in the resources before the default
    // appearance names it. If a later step fails, the result is false but the entry stays.
    auto formFont = Ref<IPDFFormFont>::adopt(AddFormFont(font));
    auto tag = Ref<IPDFByteString>::adopt(formFont ? formFont->GetNameTag() : nullptr);
    auto da = Ref<IPDFDefaultAppearance>::adopt(tag ? GetDefaultAppearance() : nullptr);
    return da && da->SetFontNameTag(tag.get());
}

} // namespace nsVellum::engine
