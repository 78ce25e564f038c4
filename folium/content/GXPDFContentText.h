#pragma once
// A text object: one show operator with its text state.

#include "GXPDFContentObject.h"

#include <QPointF>

class GXPDFContentText : public GXPDFContentObject {
public:
    using GXPDFContentObject::GXPDFContentObject;
    nsVellum::IPDFContentText *contentText() const { return pdfObjectAs<nsVellum::IPDFContentText>(); }
    long count() const;
    nsVellum::CharCodeAndKerning charCodeAndKerning(long index) const;
    nsVellum::CharCodeAndPosition charCodeAndPosition(long index) const;
    QRectF charRect(long index) const;
    double charWidth(long index) const;
    double spaceCharWidth() const;
    QPointF position() const;
    bool insertString(long index, const QByteArray &codes);
    std::shared_ptr<GXPDFContentText> split(long index);
    // Font size, character and word spacing, rendering mode of the text state.
    double fontSize() const;
    quint32 renderingMode() const;
};
