#pragma once
// A default-appearance string of variable text: font resource name and
// size, fill and stroke colours, text matrix.

#include "core/GXPDFObject.h"

#include <vellum/Annot.h>

#include <QColor>
#include <QString>
#include <QTransform>

class GXPDFDefaultAppearance : public GXPDFObject {
public:
    explicit GXPDFDefaultAppearance(nsVellum::IPDFDefaultAppearance *pdfObject) : GXPDFObject(pdfObject) {}
    nsVellum::IPDFDefaultAppearance *pdfDefaultAppearance() const
    {
        return pdfObjectAs<nsVellum::IPDFDefaultAppearance>();
    }

    // Null without a font.
    QString fontNameTag() const;
    void setFontNameTag(const QString &tag);
    // Single precision.
    double fontSize() const { return pdfDefaultAppearance()->GetFontSize(); }
    void setFontSize(double size) { pdfDefaultAppearance()->SetFontSize(float(size)); }
    QColor fillColor() const;
    void setFillColor(const QColor &color);
    QColor strokeColor() const;
    void setStrokeColor(const QColor &color);
    QTransform textMatrix() const;
    void setTextMatrix(const QTransform &matrix);
};
