/*
 * Converts the watermark's fixed-print matrix between QTransform and the engine's matrix type, one
 * conversion for each direction.
 */
#include "GXPDFFixedPrintDesc.h"

#include "common/GXPDFCommon.h"

QTransform GXPDFFixedPrintDesc::matrix() const
{
    return GXPDFCommon::convertPDFMatrixToNSTransform(pdfFixedPrintDesc()->GetMatrix());
}

void GXPDFFixedPrintDesc::setMatrix(const QTransform &matrix)
{
    pdfFixedPrintDesc()->SetMatrix(GXPDFCommon::convertNSTransformToPDFMatrix(matrix));
}
