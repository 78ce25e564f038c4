/*
 * Reads and writes the looks of a redaction block: its normal colours and opacity, and the overlay
 * with its area, colour, text and form. All accessors go through pdfAPRedact, which holds the kind
 * requirement. Colours, strings and point lists are turned into engine objects for the length of a
 * call, and objects read back are held just long enough to be wrapped or converted.
 */
#include "GXPDFAP.h"

#include "GXPDFAnnotSupport.h"
#include "values/collections/GXPDFCollections.h"
#include "resources/GXPDFForm.h"

using nsVellum::Ref;

#define NEED_REDACT() GXPDFAP_NEED("GXPDFAP+Redact.cpp", GXPDFAPKindRedact)

nsVellum::IPDFAPRedact *GXPDFAP::pdfAPRedact() const
{
    NEED_REDACT();
    return pdfAP();
}

QList<QPointF> GXPDFAP::overlayQuadPoints() const { return pointsFrom(pdfAPRedact()->GetOverlayQuadPoints()); }

void GXPDFAP::setOverlayQuadPoints(const QList<QPointF> &points)
{
    // Looking up the block first means the kind check runs before a collection is built.
    auto *redact = pdfAPRedact();
    // adopt takes the reference from new and gives it up when the setter returns, so the
    // collection lives on only if the engine holds its own.
    auto collection = Ref<GXPDFPointCollectionImp>::adopt(new GXPDFPointCollectionImp(points));
    redact->SetOverlayQuadPoints(collection.get());
}

QColor GXPDFAP::normalFillColor() const { return annotsupport::adoptedColor(pdfAPRedact()->GetNormalFillColor()); }

void GXPDFAP::setNormalFillColor(const QColor &color)
{
    auto *redact = pdfAPRedact();
    annotsupport::withColor(color, [&](nsVellum::IPDFColor *c) { return redact->SetNormalFillColor(c); });
}

QColor GXPDFAP::normalStrokeColor() const { return annotsupport::adoptedColor(pdfAPRedact()->GetNormalStrokeColor()); }

void GXPDFAP::setNormalStrokeColor(const QColor &color)
{
    auto *redact = pdfAPRedact();
    annotsupport::withColor(color, [&](nsVellum::IPDFColor *c) { return redact->SetNormalStrokeColor(c); });
}

double GXPDFAP::normalOpacity() const { return pdfAPRedact()->GetNormalOpacity(); }
// The opacity is narrowed to single precision and is not limited to a range here.
void GXPDFAP::setNormalOpacity(double opacity) { pdfAPRedact()->SetNormalOpacity(float(opacity)); }
QColor GXPDFAP::overlayColor() const { return annotsupport::adoptedColor(pdfAPRedact()->GetOverlayColor()); }

void GXPDFAP::setOverlayColor(const QColor &color)
{
    auto *redact = pdfAPRedact();
    annotsupport::withColor(color, [&](nsVellum::IPDFColor *c) { return redact->SetOverlayColor(c); });
}

QString GXPDFAP::overlayText() const { return GXPDFString::adoptedText(pdfAPRedact()->GetOverlayText()); }

void GXPDFAP::setOverlayText(const QString &text)
{
    auto *redact = pdfAPRedact();
    annotsupport::withWide(text, [&](nsVellum::IPDFWideString *s) { return redact->SetOverlayText(s); });
}

bool GXPDFAP::textRepeat() const { return pdfAPRedact()->GetTextRepeat(); }
void GXPDFAP::setTextRepeat(bool repeat) { pdfAPRedact()->SetTextRepeat(repeat); }
quint32 GXPDFAP::textAlign() const { return pdfAPRedact()->GetTextAlign(); }
void GXPDFAP::setTextAlign(quint32 align) { pdfAPRedact()->SetTextAlign(align); }

std::shared_ptr<GXPDFDefaultAppearance> GXPDFAP::textAppearance() const
{
    // The wrapper is built while engine still holds the getter's reference, which is released on
    // return. No stored appearance gives null.
    auto engine = Ref<nsVellum::IPDFDefaultAppearance>::adopt(pdfAPRedact()->GetTextAppearance());
    return engine ? std::make_shared<GXPDFDefaultAppearance>(engine.get()) : nullptr;
}

void GXPDFAP::setTextAppearance(const std::shared_ptr<GXPDFDefaultAppearance> &appearance)
{
    // The block is looked up before the null test, so the kind check runs even when there is
    // nothing to set. A null appearance then leaves the stored one in place.
    auto *redact = pdfAPRedact();
    if (appearance)
        redact->SetTextAppearance(appearance->pdfDefaultAppearance());
}

std::shared_ptr<GXPDFForm> GXPDFAP::overlayAppearance() const
{
    auto form = Ref<nsVellum::IPDFForm>::adopt(pdfAPRedact()->GetOverlayAppearance());
    return form ? std::make_shared<GXPDFForm>(form.get()) : nullptr;
}

void GXPDFAP::setOverlayAppearance(const std::shared_ptr<GXPDFForm> &form)
{
    // Unlike the text appearance, a null form is handed to the engine as null and not skipped.
    pdfAPRedact()->SetOverlayAppearance(form ? form->pdfForm() : nullptr);
}

std::shared_ptr<GXPDFForm> GXPDFAP::normalAppearance() const
{
    // Follows the same ownership steps as overlayAppearance, but reads the block's normal form.
    auto form = Ref<nsVellum::IPDFForm>::adopt(pdfAPRedact()->GetNormalAppearance());
    return form ? std::make_shared<GXPDFForm>(form.get()) : nullptr;
}
