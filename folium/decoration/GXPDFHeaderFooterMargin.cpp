/*
 * Builds a margin from four numbers and a unit, backed by the model's own object rather than one
 * obtained from the engine.
 */
#include "GXPDFHeaderFooterMargin.h"

#include "core/GXPDFInternalInconsistencyException.h"
#include "GXPDFMarginImp.h"

#include <vellum/Ref.h>

std::shared_ptr<GXPDFHeaderFooterMargin> GXPDFHeaderFooterMargin::pdfObjectUnit(const QList<double> &values, long unit)
{
    // Checked before the list is indexed; a longer list throws just as a shorter one does.
    if (values.size() != 4)
        throw GXPDFInternalInconsistencyException(QStringLiteral("pdfObject:unit:"), QStringLiteral("参数太少"),
                                                  QStringLiteral("GXPDFHeaderFooterMargin"), __LINE__);
    auto imp = nsVellum::Ref<nsVellum::GXPDFMarginImp>::adopt(new nsVellum::GXPDFMarginImp(
        float(values[0]), float(values[1]), float(values[2]), float(values[3]), int32_t(unit)));
    return std::make_shared<GXPDFHeaderFooterMargin>(imp.get());
}
