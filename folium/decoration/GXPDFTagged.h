#pragma once
// Base of the page decorations: the pages they apply to, and copies.

#include "core/GXPDFObject.h"

#include <vellum/Decoration.h>

#include <QList>

#include <memory>
#include <optional>

class GXPDFTagged : public GXPDFObject {
public:
    explicit GXPDFTagged(nsVellum::IPDFTagged *pdfObject) : GXPDFObject(pdfObject) {}
    nsVellum::IPDFTagged *pdfTagged() const { return pdfObjectAs<nsVellum::IPDFTagged>(); }

    // 0-based page indexes; nil when the engine gives no list.
    std::optional<QList<long>> pages() const;
    void setPages(const QList<long> &pages);
    long kind() const;
    // A copy of the receiver's own class; null on failure.
    virtual std::shared_ptr<GXPDFTagged> clone() const;

protected:
    // The engine's copy, or null.
    nsVellum::IPDFTagged *engineClone() const;
};
