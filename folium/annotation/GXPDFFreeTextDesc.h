/*
 * Declares the wrapper through which a free-text annotation's contents, default style and fill
 * colour are read and set; the values live in the engine object and not in members here.
 */
#pragma once
// The free-text properties: rich contents, default style, box fill colour.

#include "core/GXPDFObject.h"

#include <vellum/Annot.h>

#include <QColor>
#include <QString>

class GXPDFFreeTextDesc : public GXPDFObject {
public:
    explicit GXPDFFreeTextDesc(nsVellum::IPDFFreeTextDesc *pdfObject) : GXPDFObject(pdfObject) {}
    nsVellum::IPDFFreeTextDesc *pdfFreeTextDesc() const { return pdfObjectAs<nsVellum::IPDFFreeTextDesc>(); }

    QString textContents() const;
    void setTextContents(const QString &text);
    QString defaultStyle() const;
    void setDefaultStyle(const QString &style);
    QColor fillColor() const;
    void setFillColor(const QColor &color);
};
