/*
 * Reads and writes the captions, icons and icon layout of a push button's appearance block. Every
 * accessor reaches the engine through pdfAPButton, directly or by way of its result, so the kind
 * requirement stands in one place. Captions pass through temporary wide strings, and new icons are
 * first added to the document's images.
 */
#include "GXPDFAP.h"

#include "GXPDFAnnotSupport.h"
#include "document/GXPDFDocument.h"
#include "resources/GXPDFImage.h"
#include "resources/GXPDFImageManager.h"
#include "page/GXPDFPage.h"

using nsVellum::Ref;

nsVellum::IPDFAPButton *GXPDFAP::pdfAPButton() const
{
    GXPDFAP_NEED("GXPDFAP+Button.cpp", GXPDFAPKindPushButton);
    return pdfAP();
}

QString GXPDFAP::normCaption() const { return GXPDFString::adoptedText(pdfAPButton()->GetNormCaption()); }

void GXPDFAP::setNormCaption(const QString &caption)
{
    // Fetching the button first puts the kind check ahead of any work on the string.
    auto *button = pdfAPButton();
    annotsupport::withWide(caption, [&](nsVellum::IPDFWideString *s) { return button->SetNormCaption(s); });
}

QString GXPDFAP::rolloverCaption() const { return GXPDFString::adoptedText(pdfAPButton()->GetRolloverCaption()); }

void GXPDFAP::setRolloverCaption(const QString &caption)
{
    auto *button = pdfAPButton();
    annotsupport::withWide(caption, [&](nsVellum::IPDFWideString *s) { return button->SetRolloverCaption(s); });
}

QString GXPDFAP::alternateCaption() const { return GXPDFString::adoptedText(pdfAPButton()->GetAlternateCaption()); }

void GXPDFAP::setAlternateCaption(const QString &caption)
{
    auto *button = pdfAPButton();
    annotsupport::withWide(caption, [&](nsVellum::IPDFWideString *s) { return button->SetAlternateCaption(s); });
}

QImage GXPDFAP::iconFrom(nsVellum::IPDFImage *image) const
{
    // Takes over the reference that the engine getter returned and releases it on return, so
    // callers must not release image themselves. A null image gives a null QImage.
    auto held = Ref<nsVellum::IPDFImage>::adopt(image);
    return held ? GXPDFImage(held.get()).image() : QImage();
}

std::shared_ptr<GXPDFImage> GXPDFAP::addedImage(const QImage &image) const
{
    // Without a page the document is null. A null image never reaches the image manager and gives
    // a null result, the same as having no manager, so callers must test the image to tell these
    // cases apart.
    GXPDFDocument *document = pdfPage() ? pdfPage()->pdfDocument() : nullptr;
    auto images = image.isNull() ? nullptr : GXPDFImageManager::pdfObject(document);
    return images ? images->add(image) : nullptr;
}

QImage GXPDFAP::normIcon() const { return iconFrom(pdfAPButton()->GetNormIcon()); }

void GXPDFAP::setNormIcon(const QImage &image)
{
    // The kind check comes before addedImage, which changes the document's images.
    auto *button = pdfAPButton();
    auto added = addedImage(image);
    // A null image clears the icon by passing null. A real image that could not be added leaves
    // the present icon as it is. added lives until the call is over, so the raw pointer stays
    // valid.
    if (added || image.isNull())
        button->SetNormIcon(added ? added->pdfImage() : nullptr);
}

QImage GXPDFAP::rolloverIcon() const { return iconFrom(pdfAPButton()->GetRolloverIcon()); }

void GXPDFAP::setRolloverIcon(const QImage &image)
{
    auto *button = pdfAPButton();
    auto added = addedImage(image);
    if (added || image.isNull())
        button->SetRolloverIcon(added ? added->pdfImage() : nullptr);
}

QImage GXPDFAP::alternateIcon() const { return iconFrom(pdfAPButton()->GetAlternateIcon()); }

void GXPDFAP::setAlternateIcon(const QImage &image)
{
    auto *button = pdfAPButton();
    auto added = addedImage(image);
    if (added || image.isNull())
        button->SetAlternateIcon(added ? added->pdfImage() : nullptr);
}

// The plain values from here on are passed along without a range check.
quint32 GXPDFAP::captionStyle() const { return pdfAPButton()->GetCaptionStyle(); }
void GXPDFAP::setCaptionStyle(quint32 style) { pdfAPButton()->SetCaptionStyle(style); }
quint32 GXPDFAP::iconScaleStyle() const { return pdfAPButton()->GetIconScaleStyle(); }
void GXPDFAP::setIconScaleStyle(quint32 style) { pdfAPButton()->SetIconScaleStyle(style); }
bool GXPDFAP::proportionalScaleStatus() const { return pdfAPButton()->GetProportionalScaleStatus(); }
void GXPDFAP::setProportionalScaleStatus(bool proportional) { pdfAPButton()->SetProportionalScaleStatus(proportional); }
bool GXPDFAP::fitFullyStatue() const { return pdfAPButton()->GetFitFullyStatue(); }
void GXPDFAP::setFitFullyStatue(bool fitFully) { pdfAPButton()->SetFitFullyStatue(fitFully); }
double GXPDFAP::iconScaleX() const { return pdfAPButton()->GetIconScaleX(); }
// The cast narrows to single precision: 0.1 goes in as about 0.100000001.
void GXPDFAP::setIconScaleX(double x) { pdfAPButton()->SetIconScaleX(float(x)); }
double GXPDFAP::iconScaleY() const { return pdfAPButton()->GetIconScaleY(); }
void GXPDFAP::setIconScaleY(double y) { pdfAPButton()->SetIconScaleY(float(y)); }
