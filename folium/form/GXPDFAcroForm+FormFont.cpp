// Fonts of the form that default appearances name by resource tag.

#include "GXPDFAcroForm.h"

#include "font/GXPDFFont.h"
#include "GXPDFFormFont.h"
#include "values/strings/GXPDFString.h"

#include <vellum/Ref.h>

std::shared_ptr<GXPDFFormFont> GXPDFAcroForm::addFormFont(const std::shared_ptr<GXPDFFont> &font)
{
    // Both the font and the engine form are tested before the call, so a missing one gives null,
    // the same answer as an engine that adds nothing.
    if (!font || !pdfAcroFormObject())
        return nullptr;
    auto engine = nsVellum::Ref<nsVellum::IPDFFormFont>::adopt(pdfAcroFormObject()->AddFormFont(font->pdfObjectAs<nsVellum::IPDFFont>()));
    return engine ? std::make_shared<GXPDFFormFont>(engine.get()) : nullptr;
}

std::shared_ptr<GXPDFFormFont> GXPDFAcroForm::formFontByTag(const QString &tag)
{
    // The tag is passed as a byte string, not a wide one. The converted string stays in a local so
    // that its buffer object outlives the lookup.
    auto bytes = GXPDFString::string(tag);
    if (!bytes || !pdfAcroFormObject())
        return nullptr;
    auto engine =
        nsVellum::Ref<nsVellum::IPDFFormFont>::adopt(pdfAcroFormObject()->FormFontByTag(bytes->pdfByteString()));
    return engine ? std::make_shared<GXPDFFormFont>(engine.get()) : nullptr;
}

namespace {
// Does in one place what the two methods above write out: adopt the engine's reference, then let
// the wrapper take its own. Everything below that returns a form font goes through it, so a null
// from the engine becomes a null wrapper.
std::shared_ptr<GXPDFFormFont> formFontFrom(nsVellum::IPDFFormFont *engine)
{
    auto held = nsVellum::Ref<nsVellum::IPDFFormFont>::adopt(engine);
    return held ? std::make_shared<GXPDFFormFont>(held.get()) : nullptr;
}
} // namespace

// Builds new wrappers on every call, so two calls give different objects for the same engine font.
std::optional<QList<std::shared_ptr<GXPDFFormFont>>> GXPDFAcroForm::formFonts() const
{
    auto list = nsVellum::Ref<nsVellum::IPDFFormFontCollection>::adopt(pdfAcroFormObject()->GetFormFonts());
    if (!list)
        return std::nullopt;
    QList<std::shared_ptr<GXPDFFormFont>> result;
    auto it = nsVellum::Ref<nsVellum::IPDFIterator<nsVellum::IPDFFormFont *>>::adopt(list->GetBegin());
    // The iterator starts before the first element, so Next() has to come before each Get(). A
    // null iterator ends the loop at once and leaves an empty list; null elements are skipped, so
    // the list can be shorter than the collection.
    while (it && it->Next())
        if (auto font = formFontFrom(it->Get()))
            result << font;
    return result;
}

std::shared_ptr<GXPDFFormFont> GXPDFAcroForm::formFontByFontName(const QString &name)
{
    auto bytes = GXPDFString::string(name);
    // A name that cannot be converted gives null here, the same answer as a name the engine does
    // not find.
    return bytes ? formFontFrom(pdfAcroFormObject()->FormFontByFontName(bytes->pdfByteString())) : nullptr;
}

std::shared_ptr<GXPDFFormFont> GXPDFAcroForm::nativeFormFont() { return formFontFrom(pdfAcroFormObject()->NativeFormFont()); }

std::shared_ptr<GXPDFFormFont> GXPDFAcroForm::nativeFormFontWithTagByCharSet(quint32 charSet)
{
    return formFontFrom(pdfAcroFormObject()->NativeFormFontWithTagByCharSet(charSet));
}

std::shared_ptr<GXPDFFormFont> GXPDFAcroForm::formFontTagByFont(const std::shared_ptr<GXPDFFont> &font)
{
    // The font is passed as the engine object behind the wrapper. A null font is answered here and
    // never reaches the engine.
    return font ? formFontFrom(pdfAcroFormObject()->FormFontTagByFont(font->pdfObjectAs<nsVellum::IPDFFont>()))
                : nullptr;
}

std::shared_ptr<GXPDFFormFont> GXPDFAcroForm::addNativeFormFontWithTagByCharSet(quint32 charSet)
{
    return formFontFrom(pdfAcroFormObject()->AddNativeFormFontWithTagByCharSet(charSet));
}

std::shared_ptr<GXPDFFormFont> GXPDFAcroForm::addNativeFormFontWithTag()
{
    return formFontFrom(pdfAcroFormObject()->AddNativeFormFontWithTag());
}

bool GXPDFAcroForm::removeFormFont(const std::shared_ptr<GXPDFFormFont> &font)
{
    // The argument is the form font wrapper, not the plain font that addFormFont takes. False
    // means either a null argument or a refusal by the engine.
    return font && pdfAcroFormObject()->RemoveFormFont(font->pdfFormFont());
}
