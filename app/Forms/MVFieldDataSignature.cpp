/*
 * Gives the base the signature key and first-use look; no hook is overridden, so just the common
 * properties are kept.
 */
#include "MVFieldDataSignature.h"

MVFieldDataSignature::MVFieldDataSignature()
{
    load(kPDFFormItemSignatureData, {QSizeF(400, 300), QColor(Qt::transparent), QColor(Qt::transparent), 3, 0});
}
