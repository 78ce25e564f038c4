#pragma once
// One link area of a page as the engine reports it (read only).

#include "core/GXPDFPageObject.h"

#include <vellum/Annot.h>

#include <QList>
#include <QRectF>

#include <memory>
#include <optional>

class GXPDFAction;
class GXPDFDestination;

class GXPDFPageLink : public GXPDFPageObject {
public:
    GXPDFPageLink(nsVellum::IPDFPageLink *pdfObject, std::shared_ptr<GXPDFPage> page);
    ~GXPDFPageLink() override;

    using GXPDFObject::pdfObject;
    nsVellum::IPDFPageLink *pdfPageLink() const { return pdfObjectAs<nsVellum::IPDFPageLink>(); }

    // Storage space: not turned or scaled for display.
    QRectF rect() const;
    // Made once and kept; null when the engine has none.
    std::shared_ptr<GXPDFDestination> dest();
    // Made once and kept; nullopt (asked again next time) without a list.
    std::optional<QList<std::shared_ptr<GXPDFAction>>> actions();

private:
    std::shared_ptr<GXPDFDestination> m_dest;
    std::optional<QList<std::shared_ptr<GXPDFAction>>> m_actions;
};
