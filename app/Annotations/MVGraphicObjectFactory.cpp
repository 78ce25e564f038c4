/*
 * Turns a page annotation into a finished graphic object by copying values out of the annotation
 * once, at build time. The dispatcher rejects a null annotation and picks a builder by kind. Each
 * builder gets its base from one shared helper, directly or through another builder, and then adds
 * only the style its kind uses. What a builder leaves out stays at the defaults of
 * MVGraphicObject, such as a red line, zero width and a transparent fill. The graphic also holds
 * the annotation itself, but later changes to the annotation do not reach the copied values.
 */
#include "MVGraphicObjectFactory.h"

#include "MVGraphicObject.h"

#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"

namespace {

using Annot = std::shared_ptr<GXPDFPageAnnot>;
using Graphic = std::shared_ptr<MVGraphicObject>;

// The part every builder shares.
Graphic common(const Annot &annot, int type)
{
    // Dereferences the annotation without a check, so a builder called directly needs a non-null
    // one.
    auto g = std::make_shared<MVGraphicObject>();
    g->setGraphicType(type);
    // A list of its own is needed because the graphic keeps this array and changes it in place;
    // moving the shape then leaves the annotation's point list alone.
    g->setPoints(std::make_shared<QVariantList>(annot->annotPoints()));
    g->setBounds(annot->rect());
    g->setComplete(true);
    // Shared ownership: the annotation lives at least as long as the graphic refers to it.
    g->setAnnotItem(annot);
    // Opacity starts at 0 in a new graphic, so it has to be set for every type.
    g->setOpacity(annot->opacity());
    return g;
}

void copyBorder(MVGraphicObject &g, GXPDFPageAnnot &annot)
{
    g.setLineColor(annot.borderColor());
    g.setLineWidth(annot.borderWidth());
    g.setLineStyle(annot.dashStyle());
}

// The document's scale at the moment of building, or 1.0 when the annotation has no page or the
// page no document. The graphic stores the number, so a later zoom change does not update it from
// here.
double zoomOf(GXPDFPageAnnot &annot)
{
    const auto &page = annot.pdfPage();
    return page && page->pdfDocument() ? page->pdfDocument()->scale() : 1.0;
}

} // namespace

Graphic MVGraphicObjectFactory::MVGraphicWithAnnotationItem(const Annot &annot)
{
    if (!annot)
        return nullptr;
    switch (annot->kind()) {
    case GXPDFPageAnnotKindNote: return MVGraphicStickyNoteWithAnnotationItem(annot);
    case GXPDFPageAnnotKindLink: return MVGraphicHyperLinkWithAnnotationItem(annot);
    case GXPDFPageAnnotKindFreeText: return MVGraphicTextWithAnnotationItem(annot);
    case GXPDFPageAnnotKindCallout: return MVGraphicTextCalloutWithAnnotationItem(annot);
    case GXPDFPageAnnotKindTypewriter: return MVGraphicTextWriterWithAnnotationItem(annot);
    case GXPDFPageAnnotKindLine: return MVGraphicLineWithAnnotationItem(annot);
    case GXPDFPageAnnotKindArrow: return MVGraphicArrowWithAnnotationItem(annot);
    // A stamp gets the rectangle's graphic, type 8, so the graphic type alone cannot tell the two
    // apart; the kind of its annotItem can.
    case GXPDFPageAnnotKindSquare:
    case GXPDFPageAnnotKindStamp: return MVGraphicRectangleWithAnnotationItem(annot);
    case GXPDFPageAnnotKindCircle: return MVGraphicCircleWithAnnotationItem(annot);
    case GXPDFPageAnnotKindPolygon: return MVGraphicPolygonWithAnnotationItem(annot);
    case GXPDFPageAnnotKindPolyLine: return MVGraphicPolygonUnclosedWithAnnotationItem(annot);
    case GXPDFPageAnnotKindCloud: return MVGraphicCloudWithAnnotationItem(annot);
    case GXPDFPageAnnotKindHighlight:
    case GXPDFPageAnnotKindUnderline:
    case GXPDFPageAnnotKindStrikeOut: return MVGraphicTextMarkupWithAnnotationItem(annot);
    case GXPDFPageAnnotKindInk: return MVGraphicPencilWithAnnotationItem(annot);
    case GXPDFPageAnnotKindRedaction: return MVGraphicRedactWithAnnotationItem(annot);
    // Callers must expect null here as well as for a null annotation.
    default: return nullptr;
    }
}

Graphic MVGraphicObjectFactory::MVGraphicStickyNoteWithAnnotationItem(const Annot &annot)
{
    Graphic g = common(annot, 1);
    copyBorder(*g, *annot);
    g->setFillColor(annot->fillColor());
    g->setPageScaleStickyNote(zoomOf(*annot));
    return g;
}

Graphic MVGraphicObjectFactory::MVGraphicHyperLinkWithAnnotationItem(const Annot &annot)
{
    Graphic g = common(annot, 2);
    copyBorder(*g, *annot);
    // The annotation's own fill colour is deliberately not read; a link shows no fill.
    g->setFillColor(Qt::transparent);
    return g;
}

Graphic MVGraphicObjectFactory::MVGraphicTextWithAnnotationItem(const Annot &annot)
{
    Graphic g = common(annot, 3);
    g->setFontSizeText(annot->fontSize());
    g->setPageScaleText(zoomOf(*annot));
    copyBorder(*g, *annot);
    g->setContentText(annot->contents());
    g->setFillColor(annot->fillColor());
    return g;
}

Graphic MVGraphicObjectFactory::MVGraphicTextCalloutWithAnnotationItem(const Annot &annot)
{
    Graphic g = common(annot, 4);
    g->setFontSizeText(annot->fontSize());
    g->setPageScaleText(zoomOf(*annot));
    copyBorder(*g, *annot);
    g->setContentText(annot->contents());
    g->setFillColor(annot->fillColor());
    // Only the start cap is set; the end cap keeps its default of 9.
    g->setStartCapStyle(annot->calloutEndStyle());
    g->setCalloutTextRect(annot->calloutTextRect());
    return g;
}

Graphic MVGraphicObjectFactory::MVGraphicTextWriterWithAnnotationItem(const Annot &annot)
{
    // No colours, width or dash: the graphic keeps its red, zero-width line.
    Graphic g = common(annot, 5);
    g->setFontSizeText(annot->fontSize());
    g->setPageScaleText(zoomOf(*annot));
    g->setContentText(annot->contents());
    return g;
}

// Fill is not copied and stays transparent. Both caps are replaced, so the default 9 survives at
// neither end unless the annotation gives it.
Graphic MVGraphicObjectFactory::MVGraphicLineWithAnnotationItem(const Annot &annot)
{
    Graphic g = common(annot, 6);
    copyBorder(*g, *annot);
    g->setStartCapStyle(annot->beginStyle());
    g->setEndCapStyle(annot->endStyle());
    return g;
}

// The result has graphic type 6, the same as a line; code that must know an arrow has to ask the
// annotation's kind.
Graphic MVGraphicObjectFactory::MVGraphicArrowWithAnnotationItem(const Annot &annot)
{
    // An arrow is a line with line ends.
    return MVGraphicLineWithAnnotationItem(annot);
}

Graphic MVGraphicObjectFactory::MVGraphicRectangleWithAnnotationItem(const Annot &annot)
{
    Graphic g = common(annot, 8);
    copyBorder(*g, *annot);
    g->setFillColor(annot->fillColor());
    return g;
}

Graphic MVGraphicObjectFactory::MVGraphicCircleWithAnnotationItem(const Annot &annot)
{
    Graphic g = common(annot, 9);
    copyBorder(*g, *annot);
    g->setFillColor(annot->fillColor());
    return g;
}

Graphic MVGraphicObjectFactory::MVGraphicPolygonWithAnnotationItem(const Annot &annot)
{
    Graphic g = common(annot, 10);
    copyBorder(*g, *annot);
    g->setFillColor(annot->fillColor());
    return g;
}

Graphic MVGraphicObjectFactory::MVGraphicPolygonUnclosedWithAnnotationItem(const Annot &annot)
{
    Graphic g = common(annot, 11);
    copyBorder(*g, *annot);
    // An open polyline ignores the annotation's fill colour, unlike the closed polygon of type 10.
    g->setFillColor(Qt::transparent);
    return g;
}

Graphic MVGraphicObjectFactory::MVGraphicCloudWithAnnotationItem(const Annot &annot)
{
    Graphic g = common(annot, 12);
    copyBorder(*g, *annot);
    g->setFillColor(annot->fillColor());
    return g;
}

Graphic MVGraphicObjectFactory::MVGraphicTextMarkupWithAnnotationItem(const Annot &annot)
{
    // The kind's number is itself the graphic type, so highlight, underline and strikeout stay
    // distinct although they share this builder. Width and dash style are not copied and remain 0.
    Graphic g = common(annot, int(annot->kind()));
    g->setFillColor(annot->fillColor());
    g->setLineColor(annot->borderColor());
    return g;
}

Graphic MVGraphicObjectFactory::MVGraphicPencilWithAnnotationItem(const Annot &annot)
{
    Graphic g = common(annot, 20);
    copyBorder(*g, *annot);
    g->setFillColor(annot->fillColor());
    return g;
}

Graphic MVGraphicObjectFactory::MVGraphicRedactWithAnnotationItem(const Annot &annot)
{
    // Uses the kind's number as graphic type and takes no style but the opacity, so the colours
    // stay at the red line and transparent fill.
    return common(annot, int(annot->kind()));
}
