/*
 * Forwards questions about marked content to the engine's mark, and answers a neutral value when
 * there is none: false, 0 or -1.
 */
#pragma once
// The marked-content sequences a content object lies in.

#include "core/GXPDFObject.h"

#include <vellum/Content.h>

#include <QByteArray>

class GXPDFContentMark : public GXPDFObject {
public:
    explicit GXPDFContentMark(nsVellum::IPDFContentMark *pdfObject) : GXPDFObject(pdfObject) {}
    nsVellum::IPDFContentMark *mark() const { return pdfObjectAs<nsVellum::IPDFContentMark>(); }
    // -1 stands for no mark, since 0 is a valid MCID.
    long getMCID() const { return mark() ? mark()->GetMCID() : -1; }
    // The tag goes over as a C string without a length, so a zero byte inside it would end it
    // early.
    quint32 findProperty(const QByteArray &tag) const { return mark() ? mark()->FindProperty(tag.constData()) : 0; }
    bool addPropertyKind(const QByteArray &tag, quint32 kind);
    bool removeLast() { return mark() && mark()->RemoveLast(); }
    bool isWatermark() const { return mark() && mark()->IsWatermark(); }
    bool isBackground() const { return mark() && mark()->IsBackground(); }
    bool isBatesNumber() const { return mark() && mark()->IsBatesNumber(); }
    bool isHeader() const { return mark() && mark()->IsHeader(); }
    bool isFooter() const { return mark() && mark()->IsFooter(); }
    bool isWaister() const { return mark() && mark()->IsWaister(); }
};
