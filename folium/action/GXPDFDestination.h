#pragma once
// A place in the document: an explicit view of a page, or a named destination.

#include "core/GXPDFObject.h"

#include <vellum/Destination.h>

#include <QPointF>
#include <QString>

#include <memory>

class GXPDFDestination : public GXPDFObject {
public:
    // Adds a reference to the engine destination.
    explicit GXPDFDestination(nsVellum::IPDFDestination *pdfObject);

    using GXPDFObject::pdfObject;
    // A destination over a new GXPDFDestinationImp built from the record.
    static std::shared_ptr<GXPDFDestination> pdfObject(const nsVellum::IPDFDestination::PDFDestination &record);

    nsVellum::IPDFDestination *pdfDestination() const { return pdfObjectAs<nsVellum::IPDFDestination>(); }

    // Null for an explicit destination.
    QString name() const;
    nsVellum::IPDFDestination::PDFDestination destinationInfo() const;
    int64_t pageNum() const { return int64_t(destinationInfo().pageNumber); }
    int32_t explicitType() const { return destinationInfo().type; }
    double left() const { return destinationInfo().left; }
    double top() const { return destinationInfo().top; }
    double right() const { return destinationInfo().right; }
    double bottom() const { return destinationInfo().bottom; }
    double zoom() const { return destinationInfo().zoom; }
    QPointF position() const { return QPointF(left(), top()); }
};
