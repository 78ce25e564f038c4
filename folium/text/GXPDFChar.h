#pragma once
// One character next to a cursor position. Points and bounds in display space.

#include "core/GXPDFPageObject.h"

#include <vellum/Layout.h>

#include <QColor>
#include <QPointF>
#include <QString>

#include <memory>

class GXPDFQuadrangle;

class GXPDFChar : public GXPDFPageObject {
public:
    GXPDFChar(nsVellum::IPDFChar *pdfChar, std::shared_ptr<GXPDFPage> page);
    nsVellum::IPDFChar *pdfChar() const { return pdfObjectAs<nsVellum::IPDFChar>(); }

    // The engine keeps no colour per character yet: always invalid.
    // Invalid colours when the engine gives none.
    QColor fillColor() const;
    QColor strokeColor() const;
    // The base font name of the character's font program; null when none.
    QString fontName() const;
    double fontSize() const;
    std::shared_ptr<GXPDFQuadrangle> bound() const;
    QPointF origion() const;
    void caretBeforeAscent(QPointF *caret, QPointF *ascent) const;
    void caretAfterAscent(QPointF *caret, QPointF *ascent) const;
    QString unicode() const;
    long renderMode() const;
    long scriptKind() const;
};
