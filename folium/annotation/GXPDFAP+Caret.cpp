/*
 * Reads and writes the symbol of a caret block, and throws for a block of another kind.
 */
#include "GXPDFAP.h"

#include "core/GXPDFInternalInconsistencyException.h"

// The check reads as the assertion it stands for.
#define CHECK_CARET()                                                                                              \
    if (kind() != GXPDFAPKindCaret)                                                                                \
    throw GXPDFInternalInconsistencyException(QString::fromLatin1(__func__), QStringLiteral("[self kind] == GXPDFAPKindCaret"), \
                                              QStringLiteral("GXPDFAP+Caret.cpp"), __LINE__)

quint32 GXPDFAP::symbol() const
{
    // The macro is a bare if with a throw, so an else after it would bind to that if. Being a
    // macro, it reports this method's name.
    CHECK_CARET();
    return pdfAP()->GetSymbol();
}

void GXPDFAP::setSymbol(quint32 symbol)
{
    CHECK_CARET();
    pdfAP()->SetSymbol(symbol);
}
