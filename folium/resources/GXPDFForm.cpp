#include "GXPDFForm.h"

#include "GXPDFCommon.h"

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
