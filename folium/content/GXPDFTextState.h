#pragma once
// Character and word spacing, size, rendering mode, font and text matrix of
// a text object.

#include "core/GXPDFObject.h"

#include <vellum/Content.h>

#include <QTransform>

#include <memory>

class GXPDFFont;

class GXPDFTextState : public GXPDFObject {
public:
    explicit GXPDFTextState(nsVellum::IPDFTextState *pdfObject) : GXPDFObject(pdfObject) {}
    nsVellum::IPDFTextState *textState() const { return pdfObjectAs<nsVellum::IPDFTextState>(); }

    double charSpace() const { return textState() ? textState()->GetCharSpace() : 0; }
    double wordSpace() const { return textState() ? textState()->GetWordSpace() : 0; }
    double fontSize() const { return textState() ? textState()->GetFontSize() : 0; }
    quint32 renderingMode() const { return textState() ? textState()->GetRenderingMode() : 0; }
    // Null when the state names no font of the content's resources.
    std::shared_ptr<GXPDFFont> font() const;
    QTransform textMatrix() const;
};
