// Form data as FDF documents.
#include "GXPDFAcroForm.h"

#include "values/collections/GXPDFCollections.h"
#include "merge/GXPDFFDocument.h"
#include "GXPDFField.h"
#include "values/strings/GXPDFString.h"

#include <vellum/Ref.h>

using nsVellum::Ref;

namespace {
// Takes over the reference that comes with a document from the engine. The wrapper takes its own,
// so the adopted one is dropped on return; a null document stays null.
std::shared_ptr<GXPDFFDocument> fdfFrom(nsVellum::IFDFDocument *engine)
{
    auto held = Ref<nsVellum::IFDFDocument>::adopt(engine);
    return held ? std::make_shared<GXPDFFDocument>(held.get()) : nullptr;
}
} // namespace

std::shared_ptr<GXPDFFDocument> GXPDFAcroForm::exportToFDFSimpleFileSpec(const QString &path, bool simpleFileSpec)
{
    auto s = GXPDFString::string(path);
    return s ? fdfFrom(pdfAcroFormObject()->ExportToFDF(s->pdfWideString(), simpleFileSpec)) : nullptr;
}

std::shared_ptr<GXPDFFDocument> GXPDFAcroForm::exportToFDFWithOptionSimpleFileSpecFieldsIncludeOrExclude(
    const QString &path, bool simpleFileSpec, const FieldList &fields, bool include)
{
    auto s = GXPDFString::string(path);
    // The collection is held here until the export call has returned. An empty field list still
    // gives a collection, not a null pointer.
    auto list = Ref<nsVellum::IPDFFieldCollection>::adopt(
        new GXPDFObjectCollectionImp<GXPDFField, nsVellum::IPDFField, nsVellum::IPDFFieldCollection>(fields));
    return s ? fdfFrom(pdfAcroFormObject()->ExportToFDFWithOption(s->pdfWideString(), simpleFileSpec, list.get(),
                                                                  include))
             : nullptr;
}

bool GXPDFAcroForm::importFromFDF(const std::shared_ptr<GXPDFFDocument> &fdf)
{
    // A null document answers false without reaching the engine; otherwise the result is the
    // engine's own.
    return fdf && pdfAcroFormObject()->ImportFromFDF(fdf->fdfDocumentObject());
}
