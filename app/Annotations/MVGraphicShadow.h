#pragma once
// Temporary graphic objects with fixed looks that the page view draws in
// text-editing mode; never written into a document.

#include <QRectF>

#include <memory>

class MVGraphicObject;

class MVGraphicShadow {
public:
    MVGraphicShadow() = delete;

    static std::shared_ptr<MVGraphicObject> allocAndInitShadowRect(const QRectF &rect);
    static std::shared_ptr<MVGraphicObject> allocAndInitEditDashBoxWithRect(const QRectF &rect);
    static std::shared_ptr<MVGraphicObject> allocAndInitSelectRegion(const QRectF &rect);
    static std::shared_ptr<MVGraphicObject> allocAndInitTextBox(const QRectF &rect);

    // Complete, selected, 1 wide, line colour (0.5, 0.5, 0.8) at alpha 0.8.
    static void initShadowCommAttr(MVGraphicObject &graphic);
    // Bounds and drag-origin bounds the rectangle, points its two corners.
    static void initShadowRectPoints(MVGraphicObject &graphic, const QRectF &rect);
};
