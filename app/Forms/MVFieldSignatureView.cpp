/*
 * Paints a signature field's existing look on the page, and on request writes a new one into the
 * field. createSurface collects a surface's values in m_surfaceInfo, graphicDictionary merges them
 * into the field's description, and applyToField stores that and has the appearance rebuilt. The
 * painted image is a separate matter: initWithPageField fetches it, and applyToField does not
 * refresh it.
 */
#include "MVFieldSignatureView.h"

#include "PageTools/Signatures/MVSignatureSurface.h"

#include "form/GXPDFFieldGraphic.h"
#include "form/GXPDFPageField.h"
#include "form/GXPDFPageFields.h"
#include "page/GXPDFPage.h"
#include "utils/MVUtils.h"

#include <QMouseEvent>
#include <QPainter>

MVFieldSignatureView::MVFieldSignatureView(std::shared_ptr<GXPDFPageField> pageField)
    : MVFieldBaseView(), m_pageField(std::move(pageField))
{
}

QVariantMap MVFieldSignatureView::infoFromSurface(const MVSignatureSurface &s)
{
    QVariantMap info;
    // Empty texts and null images get no key at all, so a reader of the map must treat a missing
    // key as no value.
    const auto text = [&info](const QString &key, const QString &value) {
        if (!value.isEmpty())
            info.insert(key, value);
    };
    const auto image = [&info](const QString &key, const QImage &value) {
        if (!value.isNull())
            info.insert(key, value);
    };
    text(GXPDFFieldSignatureSurfaceCommonName, s.commonName());
    image(GXPDFFieldSignatureSurfaceGraphic, s.graphic());
    text(GXPDFFieldSignatureSurfaceName, s.name());
    text(GXPDFFieldSignatureSurfaceDistinguishedName, s.distinguishedName());
    text(GXPDFFieldSignatureSurfaceLocation, s.location());
    text(GXPDFFieldSignatureSurfaceDate, s.date());
    text(GXPDFFieldSignatureSurfaceReason, s.reason());
    text(GXPDFFieldSignatureSurfaceVersion, s.version());
    text(GXPDFFieldSignatureSurfaceFontName, s.fontName());
    image(GXPDFFieldSignatureSurfaceLogo, s.logo());
    info.insert(GXPDFFieldSignatureSurfaceAlignToLeft, s.alignToLeft());
    return info;
}

QVariantMap MVFieldSignatureView::graphicDictionary() const
{
    // A view on the page without a signature appearance is an ordinary field view.
    const std::shared_ptr<GXPDFPageField> field = pageField();
    // The signature description is built when the view was constructed around a field, or once
    // there is surface information. After clearSurface a page view therefore falls back to the
    // base description, while a view constructed around a field goes on and drops just the
    // signature part.
    if (!field || (!m_pageField && m_surfaceInfo.isEmpty()))
        return MVFieldBaseView::graphicDictionary();
    QVariantMap info = GXPDFFieldGraphic::describeFromProperties(*field);
    if (!info.contains(GXPDFFieldInnerRect)) {
        // The fallback keeps the field's full size and shifts only the origin: a 100 by 20 field
        // gets a rectangle from (4.5, 4.5) to (104.5, 24.5).
        const QSizeF size = field->rect().size();
        info.insert(GXPDFFieldInnerRect, QRectF(QPointF(4.5, 4.5), size));
    }
    if (!m_surfaceInfo.isEmpty())
        info.insert(GXPDFFieldSignatureSurfaceInfo, m_surfaceInfo);
    else
        info.remove(GXPDFFieldSignatureSurfaceInfo);
    return info;
}

void MVFieldSignatureView::createSurface(const std::shared_ptr<MVSignatureSurface> &surface)
{
    if (!surface)
        return;
    m_surfaceInfo = infoFromSurface(*surface);
    applyToField();
}

void MVFieldSignatureView::clearSurface()
{
    m_surfaceInfo.clear();
    applyToField();
}

void MVFieldSignatureView::applyToField()
{
    const std::shared_ptr<GXPDFPageField> field = pageField();
    if (!field)
        return;
    // The new description must be in the field before either call below, since both work from the
    // field. The page's field collection takes the change when there is one; a field without a
    // page updates its own appearance.
    field->setGraphicInfo(graphicDictionary());
    auto page = field->pdfPage();
    auto fields = page ? page->pdfPageFields() : nullptr;
    if (fields)
        fields->modifyPageFields({field});
    else
        field->updateAppearance();
}

void MVFieldSignatureView::initWithPageField(const std::shared_ptr<GXPDFPageField> &field)
{
    MVFieldBaseView::initWithPageField(field);
    m_surfaceImage = field ? field->formImageIsOn(0, false) : QImage();
}

void MVFieldSignatureView::paintEvent(QPaintEvent *event)
{
    MVFieldBaseView::paintEvent(event);
    if (m_surfaceImage.isNull())
        return;
    const auto field = pdfPageField();
    const auto page = field ? field->pdfPage() : nullptr;
    const int degrees = page ? page->rotate() : 0;
    // The image is held unturned and rotated for each paint, so a change of page rotation needs no
    // new fetch. Multiples of 360 skip the rotation.
    const QImage shown = degrees % 360 == 0 ? m_surfaceImage : MVUtils::rotateImageRotate(m_surfaceImage, degrees);
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The image is stretched to the border frame, so its proportions follow the frame. It goes
    // over what the base class has painted.
    p.drawImage(borderFrame(), shown);
}

void MVFieldSignatureView::mousePressEvent(QMouseEvent *event)
{
    if (isOnPreviewMode() && event->button() == Qt::LeftButton) {
        // An ignored mouse event is offered to the parent widget by Qt, which is how the page gets
        // the click. Press and release must both do this, or the page would see half a click.
        event->ignore();
        return;
    }
    MVFieldBaseView::mousePressEvent(event);
}

void MVFieldSignatureView::mouseReleaseEvent(QMouseEvent *event)
{
    if (isOnPreviewMode() && event->button() == Qt::LeftButton) {
        event->ignore();
        return;
    }
    MVFieldBaseView::mouseReleaseEvent(event);
}
