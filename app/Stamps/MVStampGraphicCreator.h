#pragma once
// The front of stamp drawing: for a stamp and a scale it builds a fresh
// stamp graphic on every call (so dynamic stamps show the present time) and
// answers its size, pictures, drawing and description. A stamp that cannot
// be drawn (a plain stamp of the custom type) has no graphic and draws nothing.

#include "MVStampGraphic.h"

#include <QImage>

#include <memory>

class MVStampGraphicCreator {
public:
    // initWithStampData: scale 1.
    explicit MVStampGraphicCreator(std::shared_ptr<MVStampData> stampData);
    static std::shared_ptr<MVStampGraphicCreator> stampGraphicCreatorWithStampData(
        const std::shared_ptr<MVStampData> &stampData);

    double scale() const { return m_scale; }
    void setScale(double scale) { m_scale = scale; }
    const std::shared_ptr<MVStampData> &stampData() const { return m_stampData; }
    quint32 stampType() const { return m_stampData ? m_stampData->stampType() : 0; }
    QString stampSubject() const { return m_stampData ? m_stampData->stampSubject() : QString(); }

    // Null when there is nothing that can be drawn.
    std::shared_ptr<MVStampGraphic> stampGraphic() const;
    QSizeF stampSize() const;
    QVariantMap stampDescriptionAtPoint(const QPointF &point) const;
    void drawStampGraphicAtPoint(QPainter &painter, const QPointF &point) const;
    QImage stampImageAtPoint(const QPointF &point) const;
    QImage stampImage() const { return stampImageAtPoint(QPointF()); }

private:
    std::shared_ptr<MVStampData> m_stampData;
    double m_scale = 1.0;
};
