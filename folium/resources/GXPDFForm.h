#pragma once
// A form XObject of a document: the canvas of generated appearances.

#include "GXPDFSerializable.h"

#include <vellum/Resources.h>

#include <QRectF>
#include <QTransform>

#include <memory>

class GXPDFGraphics;
class GXPDFContentObjectList;

class GXPDFForm : public GXPDFSerializable {
public:
    explicit GXPDFForm(nsVellum::IPDFForm *pdfObject) : GXPDFSerializable(pdfObject) {}
    GXPDFForm(nsVellum::IPDFForm *pdfObject, std::shared_ptr<GXPDFPage> page)
        : GXPDFSerializable(pdfObject, std::move(page))
    {
    }

    nsVellum::IPDFForm *pdfForm() const { return pdfObjectAs<nsVellum::IPDFForm>(); }

    // A new wrapper of the form's one content writer on every call; null on failure.
    std::shared_ptr<GXPDFGraphics> graphics() const;
    // The bounding box in the form's own space (no page transform).
    QRectF box() const;
    void setBox(const QRectF &box);
    QTransform matrix() const;
    void setMatrix(const QTransform &matrix);
    // The opacity its drawn content is written with.
    double opacity() const;
    void setOpacity(double opacity);
    // A new list over the form's content objects (belonging to no page).
    std::shared_ptr<GXPDFContentObjectList> contentList() const;
    void setContentList(const std::shared_ptr<GXPDFContentObjectList> &list);
    // What was drawn into the graphics becomes the form's content stream
    // (else its content list is written back).
    bool generateContent();
    // Parses the content stream into content objects again.
    bool parseContent();
};
