/*
 * Turns a stamp and a scale into an MVStampGraphic and passes sizing, description and painting on
 * to it. These calls go through stampGraphic, which sets up the lines and their fonts anew; no
 * graphic is kept, so two calls can show different times. When no graphic can be made they answer
 * an invalid size, an empty map or a null image, or paint nothing.
 */
#include "MVStampGraphicCreator.h"

#include <QPainter>

#include <cmath>

MVStampGraphicCreator::MVStampGraphicCreator(std::shared_ptr<MVStampData> stampData)
    : m_stampData(std::move(stampData))
{
}

std::shared_ptr<MVStampGraphicCreator> MVStampGraphicCreator::stampGraphicCreatorWithStampData(
    const std::shared_ptr<MVStampData> &stampData)
{
    return std::make_shared<MVStampGraphicCreator>(stampData);
}

std::shared_ptr<MVStampGraphic> MVStampGraphicCreator::stampGraphic() const
{
    if (!m_stampData || !std::isfinite(m_scale) || !(m_scale > 0))
        return nullptr;
    const quint32 type = m_stampData->stampType();
    // For a built-in type this becomes a new object. For type 0 it is m_stampData itself, so the
    // fonts and the scale set here stay on the caller's stamp.
    std::shared_ptr<MVCustomStampData> data;
    if (type != 0) {
        data = MVCustomStampData::stampDataWithStampType(type);
        // The subject made again: a dynamic stamp shows the time of drawing.
        const QString subject = MVStampData::defaultStampSubjectWithStampType(type);
        if (!MVStampData::stampNotNeedDrawSubjectWithStampType(type) && !subject.isNull()) {
            const QStringList pieces = subject.split(QLatin1Char('\n'));
            QList<GXPDFAttributedString> lines;
            for (qsizetype i = 0; i < pieces.size(); ++i) {
                GXPDFAttributedString line;
                line.setText(pieces[i]);
                line.setColor(data->borderColor());
                // In types 101 to 104 the lines after the first take the dynamic font, in 105 only
                // the first does: two lines are default, dynamic for 102 and dynamic, default for
                // 105.
                bool small = false;
                if (type >= 101 && type <= 104)
                    small = i > 0;
                else if (type == 105)
                    small = i == 0;
                line.setFont(small ? MVStampData::defaultDynamicTextFont() : MVStampData::defaultFont());
                lines << line;
            }
            data->setAttributedStrings(lines);
        }
    } else {
        // Only a custom stamp carries what a stamp of the custom type draws.
        data = std::dynamic_pointer_cast<MVCustomStampData>(m_stampData);
        if (!data)
            return nullptr;
        QList<GXPDFAttributedString> lines = data->storedAttributedStrings();
        for (GXPDFAttributedString &line : lines)
            if (!line.storedFont())
                line.setFont(MVStampData::defaultFont());
        data->setAttributedStrings(lines);
    }
    data->setScale(m_scale);
    return std::make_shared<MVStampGraphic>(data);
}

QSizeF MVStampGraphicCreator::stampSize() const
{
    const auto graphic = stampGraphic();
    return graphic ? graphic->stampSize() : QSizeF();
}

QVariantMap MVStampGraphicCreator::stampDescriptionAtPoint(const QPointF &point) const
{
    const auto graphic = stampGraphic();
    return graphic ? graphic->stampDescriptionAtPoint(point) : QVariantMap();
}

void MVStampGraphicCreator::drawStampGraphicAtPoint(QPainter &painter, const QPointF &point) const
{
    if (const auto graphic = stampGraphic())
        graphic->drawStampGraphicAtPoint(painter, point);
}

QImage MVStampGraphicCreator::stampImageAtPoint(const QPointF &point) const
{
    const auto graphic = stampGraphic();
    if (!graphic)
        return {};
    // Sizing and painting share one graphic, so a dynamic stamp keeps the same text for both.
    // Sizes round up: 100.2 needs 101 pixels.
    const QSizeF size = graphic->stampSize();
    const QSize pixels(int(std::ceil(size.width())), int(std::ceil(size.height())));
    // A side of zero, or one above 20000, gives a null image before any pixels are allocated.
    if (pixels.isEmpty() || pixels.width() > 20000 || pixels.height() > 20000)
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    graphic->drawStampGraphicAtPoint(painter, point);
    return image;
}
