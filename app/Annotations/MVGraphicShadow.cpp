/*
 * Builds in-memory graphic objects for a given rectangle. Most factories apply the common
 * attributes first, then the rectangle, then their own look, and that order matters because the
 * later setters replace the common values. The text box skips the common attributes and sets its
 * own, without marking itself selected.
 */
#include "MVGraphicShadow.h"

#include "MVGraphicObject.h"

std::shared_ptr<MVGraphicObject> MVGraphicShadow::allocAndInitShadowRect(const QRectF &rect)
{
    auto g = std::make_shared<MVGraphicObject>();
    initShadowCommAttr(*g);
    initShadowRectPoints(*g, rect);
    g->setGraphicType(MVGraphicObject::ParagraphShadow);
    return g;
}

std::shared_ptr<MVGraphicObject> MVGraphicShadow::allocAndInitEditDashBoxWithRect(const QRectF &rect)
{
    // Starts from the plain shadow and replaces its line colour and style, so changes to the
    // shadow's other attributes show up here too.
    auto g = allocAndInitShadowRect(rect);
    g->setSelected(true);
    g->setLineStyle(1);
    g->setLineColor(Qt::black);
    return g;
}

std::shared_ptr<MVGraphicObject> MVGraphicShadow::allocAndInitSelectRegion(const QRectF &rect)
{
    auto g = std::make_shared<MVGraphicObject>();
    initShadowCommAttr(*g);
    initShadowRectPoints(*g, rect);
    // Both colours are pure blue: the outline at half opacity, the fill at a tenth so that the
    // content below stays readable.
    g->setLineColor(QColor::fromRgbF(0, 0, 1, 0.5f));
    g->setFillColor(QColor::fromRgbF(0, 0, 1, 0.1f));
    g->setGraphicType(MVGraphicObject::ParagraphShadow);
    return g;
}

std::shared_ptr<MVGraphicObject> MVGraphicShadow::allocAndInitTextBox(const QRectF &rect)
{
    auto g = std::make_shared<MVGraphicObject>();
    g->setComplete(true);
    g->setLineStyle(0);
    g->setLineWidth(1);
    g->setLineColor(Qt::blue);
    initShadowRectPoints(*g, rect);
    return g;
}

void MVGraphicShadow::initShadowCommAttr(MVGraphicObject &g)
{
    g.setComplete(true);
    g.setSelected(true);
    g.setLineWidth(1);
    g.setLineColor(QColor::fromRgbF(0.5f, 0.5f, 0.8f, 0.8f));
}

void MVGraphicShadow::initShadowRectPoints(MVGraphicObject &g, const QRectF &rect)
{
    g.setDragOriginBounds(rect);
    g.setBounds(rect);
    // The bounds keep the rectangle as given, while the points come from its normalized form. A
    // rectangle at (10, 10) sized -4 by -6 gives the corners (6, 4) and (10, 10).
    const QRectF r = rect.normalized();
    const QVariantList corners{r.topLeft(), r.bottomRight()};
    g.setPoints(std::make_shared<QVariantList>(corners));
    g.setDragOriginPoints(corners);
}
