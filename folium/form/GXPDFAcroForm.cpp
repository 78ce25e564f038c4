/*
 * Passes form calls on to the engine's form object and turns what comes back into shared wrappers.
 * Fonts go through fontFrom and field collections through fieldsFrom; both take over the engine's
 * reference and leave each wrapper with its own. In the other direction, field lists are put into
 * a collection object that lives for the one call. Nothing is cached here, so each getter call
 * builds new wrappers and two wrappers of one field are distinct objects.
 */
#include "GXPDFAcroForm.h"

#include "annotation/GXPDFAnnotSupport.h"
#include "values/collections/GXPDFCollections.h"
#include "annotation/GXPDFDefaultAppearance.h"
#include "document/GXPDFDocument.h"
#include "GXPDFField.h"
#include "font/GXPDFFont.h"

#include <vellum/Ref.h>

using nsVellum::Ref;

using GXPDFFieldCollectionImp = GXPDFObjectCollectionImp<GXPDFField, nsVellum::IPDFField, nsVellum::IPDFFieldCollection>;

namespace {
// Adopts the font so that the engine's reference is released on return, after the wrapper has
// taken its own. Use it just for calls that hand over a reference: a lent font would be released
// once too often.
std::shared_ptr<GXPDFFont> fontFrom(nsVellum::IPDFFont *engine)
{
    auto held = Ref<nsVellum::IPDFFont>::adopt(engine);
    return held ? std::make_shared<GXPDFFont>(held.get()) : nullptr;
}
} // namespace

// The form alignment is kept in this object and not read from the engine form, so another wrapper
// of the same form starts at 0 again.
GXPDFAcroForm::GXPDFAcroForm(nsVellum::IPDFAcroForm *pdfObject) : GXPDFDocObject(pdfObject) {}

GXPDFAcroForm::~GXPDFAcroForm() = default;

std::shared_ptr<GXPDFAcroForm> GXPDFAcroForm::pdfObject(GXPDFDocument *document)
{
    // Goes through the document instead of wrapping the engine form anew, because state such as
    // the alignment belongs to the wrapper.
    return document ? document->docAcroForm() : nullptr;
}

bool GXPDFAcroForm::enableUpdateAP() const { return pdfAcroFormObject()->GetEnableUpdateAP(); }
void GXPDFAcroForm::setEnableUpdateAP(bool on) { pdfAcroFormObject()->SetEnableUpdateAP(on); }
bool GXPDFAcroForm::needContStruckAP() const { return pdfAcroFormObject()->GetNeedContStruckAP(); }
void GXPDFAcroForm::setNeedContStruckAP(bool on) { pdfAcroFormObject()->SetNeedContStruckAP(on); }

std::shared_ptr<GXPDFFont> GXPDFAcroForm::addSystemDefaultFont()
{
    return fontFrom(pdfAcroFormObject()->AddSystemDefaultFont());
}

std::shared_ptr<GXPDFFont> GXPDFAcroForm::addSystemFontCharSet(const QString &name, quint32 charSet)
{
    auto s = GXPDFString::string(name);
    // A name that cannot be converted is passed on as a null pointer, and the engine decides what
    // comes of it. The lookups by name further down stop at that point instead.
    return fontFrom(pdfAcroFormObject()->AddSystemFont(s ? s->pdfWideString() : nullptr, charSet));
}

std::shared_ptr<GXPDFFont> GXPDFAcroForm::addStandardFont(const QString &name)
{
    auto s = GXPDFString::string(name);
    return fontFrom(pdfAcroFormObject()->AddStandardFont(s ? s->pdfByteString() : nullptr));
}

QString GXPDFAcroForm::nativeFontLogFont(quint32 charSet, nsVellum::IPDFUnknown *logFont)
{
    // The returned string is the caller's to release, which adoptedText takes care of. The logFont
    // object is passed through untouched.
    return GXPDFString::adoptedText(pdfAcroFormObject()->NativeFont(charSet, logFont));
}

quint32 GXPDFAcroForm::nativeCharSet() const { return pdfAcroFormObject()->NativeCharSet(); }

std::shared_ptr<GXPDFFont> GXPDFAcroForm::addNativeFont(quint32 charSet)
{
    return fontFrom(pdfAcroFormObject()->AddNativeFont(charSet));
}

// Takes over the collection's reference, so callers must not release or reuse the pointer they
// pass. No collection gives nullopt, which stays distinct from an empty list.
std::optional<GXPDFAcroForm::FieldList> GXPDFAcroForm::fieldsFrom(nsVellum::IPDFFieldCollection *list)
{
    auto held = Ref<nsVellum::IPDFFieldCollection>::adopt(list);
    if (!held)
        return std::nullopt;
    FieldList result;
    auto it = Ref<nsVellum::IPDFIterator<nsVellum::IPDFField *>>::adopt(held->GetBegin());
    // Next() moves to the first element, so it is called before Get(). Each element comes with its
    // own reference, which is adopted and dropped once the wrapper has one; null elements are left
    // out.
    while (it && it->Next())
        if (auto field = Ref<nsVellum::IPDFField>::adopt(it->Get()))
            result << std::make_shared<GXPDFField>(field.get());
    return result;
}

bool GXPDFAcroForm::validateFieldNameKind(const QString &name, quint32 kind) const
{
    auto s = GXPDFString::string(name);
    // A name that cannot be converted counts as not valid. The kind is passed to the engine as it
    // is.
    return s && pdfAcroFormObject()->ValidateFieldName(s->pdfWideString(), kind);
}

std::optional<GXPDFAcroForm::FieldList> GXPDFAcroForm::fields() const
{
    return fieldsFrom(pdfAcroFormObject()->GetFields());
}

// One name can give several fields, hence a list. Nullopt covers both a name that cannot be
// converted and an engine that returns no collection.
std::optional<GXPDFAcroForm::FieldList> GXPDFAcroForm::fieldByName(const QString &name) const
{
    auto s = GXPDFString::string(name);
    return s ? fieldsFrom(pdfAcroFormObject()->FieldByName(s->pdfWideString())) : std::nullopt;
}

std::optional<GXPDFAcroForm::FieldList> GXPDFAcroForm::caculateOrders() const
{
    return fieldsFrom(pdfAcroFormObject()->GetCaculateOrders());
}

void GXPDFAcroForm::setCaculateOrders(const FieldList &fields)
{
    // The order of the list is the order handed to the engine. The collection is held by this Ref,
    // so it ends here unless the engine has taken a reference of its own.
    auto list = Ref<nsVellum::IPDFFieldCollection>::adopt(new GXPDFFieldCollectionImp(fields));
    pdfAcroFormObject()->SetCaculateOrders(list.get());
}

bool GXPDFAcroForm::hasXFAForm() const { return pdfAcroFormObject()->HasXFAForm(); }

std::shared_ptr<GXPDFFont> GXPDFAcroForm::defaultFormFont() const
{
    return fontFrom(pdfAcroFormObject()->GetDefaultFormFont());
}

void GXPDFAcroForm::setDefaultFormFont(const std::shared_ptr<GXPDFFont> &font)
{
    // A null font is passed on as a null pointer, not ignored, unlike a null appearance in
    // setDefaultAppearance.
    pdfAcroFormObject()->SetDefaultFormFont(font ? font->pdfObjectAs<nsVellum::IPDFFont>() : nullptr);
}

bool GXPDFAcroForm::resetForm() { return pdfAcroFormObject()->ResetForm(); }

bool GXPDFAcroForm::resetFormWithOptionIncludeOrExclude(const FieldList &fields, bool include)
{
    auto list = Ref<nsVellum::IPDFFieldCollection>::adopt(new GXPDFFieldCollectionImp(fields));
    // The include flag goes to the engine with the list and tells it how to read the fields; the
    // list itself is not filtered here.
    return pdfAcroFormObject()->ResetFormWithOption(list.get(), include);
}

std::shared_ptr<GXPDFDefaultAppearance> GXPDFAcroForm::defaultAppearance() const
{
    auto engine = Ref<nsVellum::IPDFDefaultAppearance>::adopt(pdfAcroFormObject()->GetDefaultAppearance());
    return engine ? std::make_shared<GXPDFDefaultAppearance>(engine.get()) : nullptr;
}

void GXPDFAcroForm::setDefaultAppearance(const std::shared_ptr<GXPDFDefaultAppearance> &appearance)
{
    // Null leaves the present default appearance as it is, so this setter cannot be used to remove
    // it.
    if (appearance)
        pdfAcroFormObject()->SetDefaultAppearance(appearance->pdfDefaultAppearance());
}
