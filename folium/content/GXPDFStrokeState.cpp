/*
 * Copies the engine's dash array into a list, which stays empty without a stroke state because
 * dashLength is then 0.
 */
#include "GXPDFStrokeState.h"

QList<double> GXPDFStrokeState::dashValue() const
{
    QList<double> values;
    for (quint32 i = 0, n = dashLength(); i < n; ++i)
        values << strokeState()->GetDashValue(i);
    return values;
}
