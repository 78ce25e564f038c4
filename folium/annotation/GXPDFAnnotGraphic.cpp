// The frame of the appearance generator: forms, dispatch by kind,
// installation and opacity.

#include "GXPDFAnnotGraphic.h"

#include "GXPDFAP.h"
#include "GXPDFAPUnique.h"
#include "GXPDFAppearance.h"
#include "common/GXPDFCommon.h"
#include "resources/GXPDFDocResources.h"
#include "document/GXPDFDocument.h"
#include "resources/GXPDFForm.h"
#include "content/GXPDFGraphics.h"
#include "page/GXPDFPage.h"
#include "GXPDFPageAnnot.h"

const QString GXPDFGraphicBounds = QStringLiteral("GXPDFGraphicBounds");
const QString GXPDFGraphicBorderPath = QStringLiteral("GXPDFGraphicBorderPath");
const QString GXPDFGraphicBorderColor = QStringLiteral("GXPDFGraphicBorderColor");
const QString GXPDFGraphicFillColor = QStringLiteral("GXPDFGraphicFillColor");
const QString GXPDFGraphicImage = QStringLiteral("GXPDFGraphicImage");
const QString GXPDFGraphicImageRect = QStringLiteral("GXPDFGraphicImageRect");
const QString GXPDFGraphicPathAndColorArray = QStringLiteral("GXPDFGraphicPathAndColorArray");
const QString GXPDFGraphicPath = QStringLiteral("GXPDFGraphicPaths");

namespace {
enum : quint32 { NormalState = 0, DownState = 2 };

// A null dictionary or form is skipped here, so callers pass on what they have, and an entry
// already under that state stays as it was.
void install(GXPDFAppearance *appearance, quint32 state, const std::shared_ptr<GXPDFForm> &form)
{
    if (appearance && form)
        appearance->newAPCommonForm(state, form);
}
} // namespace

// The annotation must not be null: the methods use it unchecked, and drawAnnotGraphicStream tests
// it before it makes a generator.
GXPDFAnnotGraphic::GXPDFAnnotGraphic(std::shared_ptr<GXPDFPageAnnot> annotItem) : _annotItem(std::move(annotItem)) {}

bool GXPDFAnnotGraphic::drawAnnotGraphicStream(const std::shared_ptr<GXPDFPageAnnot> &annot)
{
    if (!annot)
        return false;
    // Drawing reads the same few properties many times and writes none of them.
    GXPDFPageAnnot::PropertyScope held(*annot);
    GXPDFAnnotGraphic generator(annot);
    auto ap = annot->annotAP();
    // Stays null when the annotation has no appearance object. The forms are then still built, but
    // install skips them.
    std::shared_ptr<GXPDFAppearance> dictionary = ap ? ap->appearance() : nullptr;
    GXPDFPage *page = annot->pdfPage().get();
    GXPDFDocument *document = page ? page->pdfDocument() : nullptr;
    auto resources = document ? document->resourceManager() : nullptr;
    // This first conversion also fills the generator's page geometry, which later conversions in
    // the same call reuse.
    const QRectF box = generator.toStorage(annot->rect());
    const quint32 kind = annot->kind();

    // Stamps keep the drawing they have; only its opacity follows.
    if (kind == GXPDFPageAnnotKindStamp && dictionary) {
        // The cast gives null when the normal entry is of another type. Such a stamp falls through
        // and is drawn into a new form by commitStampStream.
        auto entry = std::dynamic_pointer_cast<GXPDFAPUnique>(dictionary->appearance(NormalState));
        if (auto form = entry ? entry->stream() : nullptr) {
            form->setOpacity(annot->opacity());
            install(dictionary.get(), NormalState, form);
            return false;
        }
    }
    // Tested only after the stamp branch, because a stamp that keeps its form needs no document
    // resources.
    if (!resources)
        return false;

    auto form = resources->addForm(box);
    // A redaction needs two forms over the same box, one for the mark and one for the overlay, so
    // it bypasses commitStreamWithGraphics. When it may not be drawn, both forms are installed
    // without any drawing in them.
    if (kind == GXPDFPageAnnotKindRedaction) {
        auto overlay = resources->addForm(box);
        if (form && overlay && annot->canDrawAppearance()) {
            auto normalGraphics = form->graphics();
            auto overlayGraphics = overlay->graphics();
            if (normalGraphics)
                generator.commitRedactForNormalStream(*normalGraphics);
            if (overlayGraphics)
                generator.commitRedactForOverlayStream(*overlayGraphics);
            form->generateContent();
            overlay->generateContent();
            form->setOpacity(annot->opacity());
        }
        annot->setOverlayAppearance(overlay);
        const bool overlayShown = annot->isOverlayAppearance();
        // Both looks are kept, and the flag only decides which is normal: when the overlay is
        // shown it goes under state 0 and the mark under state 2, otherwise the other way round.
        install(dictionary.get(), NormalState, overlayShown ? overlay : form);
        install(dictionary.get(), DownState, overlayShown ? form : overlay);
        return false;
    }

    if (!form)
        return false;
    if (auto graphics = form->graphics())
        generator.commitStreamWithGraphics(*graphics);
    // Follows the drawing, so that the content is generated from what was drawn. It also runs when
    // nothing was drawn, and that form is installed too.
    form->generateContent();
    form->setOpacity(annot->opacity());
    install(dictionary.get(), NormalState, form);
    return false;
}

bool GXPDFAnnotGraphic::commitStreamWithGraphics(GXPDFGraphics &graphics)
{
    // Clearing comes before the check, so an annotation that may not be drawn leaves empty
    // graphics.
    graphics.clear();
    if (!_annotItem->canDrawAppearance())
        return true;
    switch (_annotItem->kind()) {
    case GXPDFPageAnnotKindNote: return commitCommentStream(graphics);
    case GXPDFPageAnnotKindLink: return commitLinkStream(graphics);
    case GXPDFPageAnnotKindLine:
    case GXPDFPageAnnotKindArrow: return commitLineStream(graphics);
    case GXPDFPageAnnotKindSquare:
    case GXPDFPageAnnotKindCircle: return commitRegionGraphicStream(graphics);
    case GXPDFPageAnnotKindPolygon:
    case GXPDFPageAnnotKindCloud: return commitPolyGraphicsStream(graphics);
    case GXPDFPageAnnotKindPolyLine: return commitPolyLineStream(graphics);
    case GXPDFPageAnnotKindHighlight:
    case GXPDFPageAnnotKindUnderline:
    case GXPDFPageAnnotKindSquiggly:
    case GXPDFPageAnnotKindStrikeOut: return commitTextMarkupStream(graphics);
    case GXPDFPageAnnotKindInk: return commitInkStream(graphics);
    case GXPDFPageAnnotKindFreeText: return commitFreeTextPlainStream(graphics);
    case GXPDFPageAnnotKindCallout: return commitFreeTextCalloutStream(graphics);
    case GXPDFPageAnnotKindTypewriter: return commitFreeTextWriterStream(graphics);
    case GXPDFPageAnnotKindStamp: return commitStampStream(graphics);
    // Redaction would land here too, but drawAnnotGraphicStream handles it before this dispatch is
    // reached.
    default: return true;
    }
}

void GXPDFAnnotGraphic::setGraphicsRegion(GXPDFGraphics &) {}

void GXPDFAnnotGraphic::setGraphicsTransform(GXPDFGraphics &) {}

// The whole ARGB value is compared, not just alpha: transparent black (0x00000000) is absent,
// while opaque black (0xFF000000) is present.
bool GXPDFAnnotGraphic::isColorPresent(const QColor &color) { return color.isValid() && color.rgba() != 0; }

GXPDFPage *GXPDFAnnotGraphic::page() const { return _annotItem->pdfPage().get(); }

double GXPDFAnnotGraphic::documentScale() const
{
    GXPDFDocument *document = page() ? page()->pdfDocument() : nullptr;
    const double scale = document ? document->scale() : 1.0;
    // Falls back to 1 for a scale of zero or less, so the result can be used as a divisor.
    return scale > 0 ? scale : 1.0;
}

const GXPDFAnnotGraphic::PageGeometry &GXPDFAnnotGraphic::pageGeometry() const
{
    // Each reading of the rotation asks the engine; a drawing asks many times.
    if (!m_pageGeometry) {
        // Without a page the defaults are cached: no rotation, scale 1 and the identity transform.
        GXPDFPage *p = page();
        PageGeometry g;
        if (p) {
            // Brings full turns back into range, so 450 becomes 90 and matches the cases in
            // toStorage.
            g.rotation = p->rotate() % 360;
            g.scale = p->pdfDocument() ? p->pdfDocument()->scale() : 1.0;
            g.toStorage = GXPDFCommon::transform_Display_To_Storage(p);
        }
        m_pageGeometry = g;
    }
    return *m_pageGeometry;
}

// As GXPDFCommon::transformRect_Display_To_Storage, from the geometry read once.
QRectF GXPDFAnnotGraphic::toStorage(const QRectF &rect) const
{
    if (!page())
        return rect;
    const PageGeometry &g = pageGeometry();
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    QPointF origin(x, y);
    // Picks the display corner that becomes the origin of the storage rectangle. For x 10, y 20,
    // width 30, height 40 this is (10, 60) at 0 degrees, (40, 20) at 180, (40, 60) at 270 and the
    // unchanged (10, 20) at 90.
    switch (g.rotation) {
    case 0: origin = QPointF(x, y + h); break;
    case 180: origin = QPointF(x + w, y); break;
    case 270: origin = QPointF(x + w, y + h); break;
    default: break;
    }
    const QSizeF turned = (g.rotation == 90 || g.rotation == 270) ? rect.size().transposed() : rect.size();
    // Only the corner goes through the transform; the size is turned and scaled separately. At 90
    // degrees and scale 2, a 30 by 40 rectangle becomes 20 by 15.
    return QRectF(g.toStorage.map(origin), QSizeF(turned.width() / g.scale, turned.height() / g.scale));
}

QPointF GXPDFAnnotGraphic::toStorage(const QPointF &point) const
{
    // A point needs no choice of corner, since the transform alone carries it over. Without a page
    // it comes back unchanged, as rectangles and paths do.
    return page() ? pageGeometry().toStorage.map(point) : point;
}

cocoa::BezierPath GXPDFAnnotGraphic::toStorage(const cocoa::BezierPath &path) const
{
    return page() ? path.transformed(pageGeometry().toStorage) : path;
}
