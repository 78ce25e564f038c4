/*
 * Passes a form's properties to and from the engine object behind it, changing between Qt's
 * rectangle and matrix types and the engine's. The methods test pdfForm() first, so a wrapper with
 * no engine object reads as an empty box, an identity matrix or opacity 0, and writes to it do
 * nothing.
 */
#include "GXPDFForm.h"

#include "common/GXPDFCommon.h"
#include "content/GXPDFContentObjectList.h"
#include "content/GXPDFGraphics.h"

#include <vellum/Content.h>
#include <vellum/Ref.h>

using nsVellum::Ref;

std::shared_ptr<GXPDFGraphics> GXPDFForm::graphics() const
{
    // adopt takes over the reference the engine call returns, and writer drops it when the method
    // ends, so the GXPDFGraphics made from the bare pointer has to hold a reference of its own.
    auto writer = Ref<nsVellum::IPDFGraphics>::adopt(pdfForm() ? nsVellum::GetPdfFormGraphics(pdfForm()) : nullptr);
    return writer ? std::make_shared<GXPDFGraphics>(writer.get()) : nullptr;
}

QRectF GXPDFForm::box() const
{
    return pdfForm() ? GXPDFCommon::convertPDFRectToNSRect(pdfForm()->GetBox()) : QRectF();
}

void GXPDFForm::setBox(const QRectF &box)
{
    if (pdfForm())
        pdfForm()->SetBox(GXPDFCommon::convertNSRectToPDFRect(box));
}

QTransform GXPDFForm::matrix() const
{
    return pdfForm() ? GXPDFCommon::convertPDFMatrixToNSTransform(pdfForm()->GetMatrix()) : QTransform();
}

void GXPDFForm::setMatrix(const QTransform &matrix)
{
    if (pdfForm())
        pdfForm()->SetMatrix(GXPDFCommon::convertNSTransformToPDFMatrix(matrix));
}

double GXPDFForm::opacity() const { return pdfForm() ? nsVellum::GetPdfFormOpacity(pdfForm()) : 0; }

void GXPDFForm::setOpacity(double opacity)
{
    if (pdfForm())
        nsVellum::SetPdfFormOpacity(pdfForm(), float(opacity));
}

std::shared_ptr<GXPDFContentObjectList> GXPDFForm::contentList() const
{
    auto list = Ref<nsVellum::IPDFContentObjectList>::adopt(
        pdfForm() ? nsVellum::GetPdfFormContentList(pdfForm()) : nullptr);
    return list ? std::make_shared<GXPDFContentObjectList>(list.get(), nullptr) : nullptr;
}

void GXPDFForm::setContentList(const std::shared_ptr<GXPDFContentObjectList> &list)
{
    // A null list is ignored; it does not clear the form's content.
    if (pdfForm() && list)
        nsVellum::SetPdfFormContentList(pdfForm(), list->list());
}

bool GXPDFForm::generateContent() { return pdfForm() && nsVellum::GeneratePdfFormContent(pdfForm()); }

bool GXPDFForm::parseContent() { return pdfForm() && nsVellum::ParsePdfFormContent(pdfForm()); }
