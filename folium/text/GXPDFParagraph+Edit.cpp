// The paragraph's edits: each hands its arguments to the engine, wraps the
// record, repaints, marks the page and posts the change.

#include "GXPDFParagraph.h"

#include "values/color/GXPDFColor.h"
#include "common/GXPDFCommon.h"
#include "GXPDFCursorPosition.h"
#include "font/GXPDFFont.h"
#include "page/GXPDFPage.h"
#include "geometry/GXPDFQuadrangle.h"
#include "core/GXPDFReversibleOperation.h"
#include "values/strings/GXPDFString.h"
#include "values/collections/GXPDFCollections.h"

#include "notifications/NotificationCenter.h"
#include <vellum/Ref.h>

using nsVellum::Ref;

namespace {

using GXPDFCursorPositionCollectionImp =
    GXPDFObjectCollectionImp<GXPDFCursorPosition, nsVellum::IPDFCursorPosition, nsVellum::IPDFCursorPositionList>;

// The ranges as an engine collection, made for the call.
Ref<nsVellum::IPDFCursorPositionList> rangeList(const GXPDFParagraph::Ranges &ranges)
{
    // The returned Ref owns the collection. Callers use it as a temporary inside the finishEdit()
    // argument, so it lives until that whole statement ends, past the engine call that reads it.
    return Ref<nsVellum::IPDFCursorPositionList>::adopt(new GXPDFCursorPositionCollectionImp(ranges));
}

// A missing position reaches the engine as null; the edits here do not turn it down themselves.
nsVellum::IPDFCursorPosition *engineOf(const std::shared_ptr<GXPDFCursorPosition> &position)
{
    return position ? position->pdfCursorPosition() : nullptr;
}

} // namespace

// Asks the engine afresh on each call, so the same call gives the old area before an edit and the
// new one after it. Without a content bound it gives an empty rectangle, which adds nothing to a
// union.
QRectF GXPDFParagraph::contentRect() const
{
    auto bound = contentBound();
    return bound ? bound->rect() : QRectF();
}

// The common tail of the edits. The engine call is an argument here, so the edit has already
// happened when the body starts; whatever is needed from the old state must come in through
// before, which only OldAndNew reads. The other modes are given an empty rectangle.
std::shared_ptr<GXPDFReversibleOperation> GXPDFParagraph::finishEdit(nsVellum::IPDFReversibleOperation *record,
                                                                     Repaint repaint, const QRectF &before)
{
    // Takes over the reference the engine call returned, so the edits pass the raw result on and
    // must not release it themselves.
    auto held = Ref<nsVellum::IPDFReversibleOperation>::adopt(record);
    if (!held)
        return nullptr;
    auto operation = std::make_shared<GXPDFReversibleOperation>(held.get());
    const std::shared_ptr<GXPDFPage> &page = pdfPage();
    switch (repaint) {
    case Repaint::OldAndNew:
        // The union also covers ground the text has left. If the content shrinks from 100 to 60
        // wide at the same origin, repainting the new rectangle alone would leave the last 40
        // units showing old text.
        page->updatePageDisplay(before.united(contentRect()));
        break;
    case Repaint::New:
        page->updatePageDisplay(contentRect());
        break;
    case Repaint::Page:
        page->updatePageDisplay();
        break;
    case Repaint::None:
        break;
    }
    // Marked for every repaint mode, None included, since the page content has changed whether or
    // not it is redrawn here.
    page->setNeedCommitModify(true);
    // Posted last, so an observer finds the page already marked. The object is the raw pointer to
    // this paragraph and does not keep it alive.
    cocoa::NotificationCenter::defaultCenter().postNotificationName(GXPDFParagraphDidChangeNotification, this);
    return operation;
}

// The bound comes in display space and is converted to the engine's storage space. The whole page
// is repainted, so no earlier rectangle is taken.
std::shared_ptr<GXPDFReversibleOperation> GXPDFParagraph::setBound(const std::shared_ptr<GXPDFQuadrangle> &bound)
{
    if (!pdfParagraph())
        return nullptr;
    auto storage = bound ? GXPDFCommon::transformQuadrangle_Display_To_Storage(bound, pdfPage().get()) : nullptr;
    // A null bound does not cancel the edit: the engine is handed a value-initialised quadrangle
    // instead.
    const nsVellum::TPDFQuadrangle<float> quad = storage ? storage->pdfQuadrangle() : nsVellum::TPDFQuadrangle<float>{};
    return finishEdit(pdfParagraph()->SetBound(quad), Repaint::Page, QRectF());
}

std::shared_ptr<GXPDFReversibleOperation> GXPDFParagraph::insertPos(const QString &text,
                                                                    const std::shared_ptr<GXPDFCursorPosition> &position)
{
    if (!pdfParagraph())
        return nullptr;
    // Must be read before the engine call; afterwards contentRect() would already describe the
    // changed text and the old area would be lost. The other edits that repaint old and new follow
    // the same order.
    const QRectF before = contentRect();
    // Held in a local so that the wide string taken from it stays valid during the engine call.
    auto string = GXPDFString::string(text);
    return finishEdit(pdfParagraph()->Insert(string ? string->pdfWideString() : nullptr, engineOf(position)),
                      Repaint::OldAndNew, before);
}

std::shared_ptr<GXPDFReversibleOperation> GXPDFParagraph::remove(const Ranges &ranges)
{
    if (!pdfParagraph())
        return nullptr;
    const QRectF before = contentRect();
    // Removal tends to shrink the content, so the old rectangle is what gets the vacated area
    // redrawn.
    return finishEdit(pdfParagraph()->Remove(rangeList(ranges).get()), Repaint::OldAndNew, before);
}

std::shared_ptr<GXPDFReversibleOperation> GXPDFParagraph::setCharSpaceRanges(double space, const Ranges &ranges)
{
    if (!pdfParagraph())
        return nullptr;
    const QRectF before = contentRect();
    // Spacing is narrowed to float for the engine and passed without conversion between display
    // and storage units. A wider or narrower setting can move the text's edge, hence both
    // rectangles.
    return finishEdit(pdfParagraph()->SetCharSpace(rangeList(ranges).get(), float(space)), Repaint::OldAndNew, before);
}

std::shared_ptr<GXPDFReversibleOperation> GXPDFParagraph::setWordSpaceRanges(double space, const Ranges &ranges)
{
    if (!pdfParagraph())
        return nullptr;
    const QRectF before = contentRect();
    return finishEdit(pdfParagraph()->SetWordSpace(rangeList(ranges).get(), float(space)), Repaint::OldAndNew, before);
}

std::shared_ptr<GXPDFReversibleOperation> GXPDFParagraph::setColorRanges(const QColor &color, const Ranges &ranges)
{
    if (!pdfParagraph())
        return nullptr;
    const QRectF before = contentRect();
    // Fill and stroke get separate colour objects made from the same value, so one call changes
    // both; the two cannot be set apart through this method.
    auto fill = GXPDFColor::pdfObject(color);
    auto stroke = GXPDFColor::pdfObject(color);
    return finishEdit(pdfParagraph()->SetColor(fill ? fill->pdfColor() : nullptr, stroke ? stroke->pdfColor() : nullptr,
                                               rangeList(ranges).get()),
                      Repaint::OldAndNew, before);
}

std::shared_ptr<GXPDFReversibleOperation> GXPDFParagraph::setFontRanges(const std::shared_ptr<GXPDFFont> &font,
                                                                        const Ranges &ranges)
{
    if (!pdfParagraph())
        return nullptr;
    const QRectF before = contentRect();
    // A null font is passed on as null, leaving it to the engine to accept or refuse the edit.
    return finishEdit(pdfParagraph()->SetFont(font ? font->pdfObjectAs<nsVellum::IPDFFont>() : nullptr, rangeList(ranges).get()),
                      Repaint::OldAndNew, before);
}

std::shared_ptr<GXPDFReversibleOperation> GXPDFParagraph::setFontSizeRanges(double size, const Ranges &ranges)
{
    if (!pdfParagraph())
        return nullptr;
    const QRectF before = contentRect();
    return finishEdit(pdfParagraph()->SetFontSize(rangeList(ranges).get(), float(size)), Repaint::OldAndNew, before);
}

std::shared_ptr<GXPDFReversibleOperation> GXPDFParagraph::setFontAndSizeFontSizeRanges(
    const std::shared_ptr<GXPDFFont> &font, double size, const Ranges &ranges)
{
    if (!pdfParagraph())
        return nullptr;
    const QRectF before = contentRect();
    // One engine call sets font and size together, so the caller gets a single undo record and
    // observers a single notification, where setFontRanges() followed by setFontSizeRanges() would
    // give two of each.
    return finishEdit(
        pdfParagraph()->SetFontAndSize(font ? font->pdfObjectAs<nsVellum::IPDFFont>() : nullptr, rangeList(ranges).get(), float(size)),
        Repaint::OldAndNew, before);
}

std::shared_ptr<GXPDFReversibleOperation> GXPDFParagraph::setRenderModeRanges(long mode, const Ranges &ranges)
{
    if (!pdfParagraph())
        return nullptr;
    // Requests no repaint, though the page is still marked and the change posted; a caller that
    // wants the result on screen must ask for the redraw.
    return finishEdit(pdfParagraph()->SetRenderMode(int32_t(mode), rangeList(ranges).get()), Repaint::None, QRectF());
}

std::shared_ptr<GXPDFReversibleOperation> GXPDFParagraph::setScriptKindRanges(long kind, const Ranges &ranges)
{
    if (!pdfParagraph())
        return nullptr;
    // The kind is narrowed to 32 bits and not checked against a range here. Like the render mode,
    // it brings no repaint.
    return finishEdit(pdfParagraph()->SetScriptKind(int32_t(kind), rangeList(ranges).get()), Repaint::None, QRectF());
}

std::shared_ptr<GXPDFReversibleOperation> GXPDFParagraph::scalePointScaleXScaleY(const QTransform &transform,
                                                                                 const QPointF &point, double scaleX,
                                                                                 double scaleY)
{
    if (!pdfParagraph())
        return nullptr;
    // Only the fixed point changes from display to storage space. The transform is merely
    // converted to the engine's matrix type, and the factors go through as given.
    const QPointF p = GXPDFCommon::transformPoint_Display_To_Storage(point, pdfPage().get());
    return finishEdit(pdfParagraph()->Scale(GXPDFCommon::convertNSTransformToPDFMatrix(transform),
                                            GXPDFCommon::convertNSPointToPDFPoint(p), float(scaleX), float(scaleY)),
                      Repaint::None, QRectF());
}

std::shared_ptr<GXPDFReversibleOperation> GXPDFParagraph::translatePoint(const QTransform &transform,
                                                                         const QPointF &offset)
{
    if (!pdfParagraph())
        return nullptr;
    // Unlike the point in scaling and rotation, the offset skips the display-to-storage step, so a
    // distance measured on screen has to be converted by the caller first.
    return finishEdit(pdfParagraph()->Translate(GXPDFCommon::convertNSTransformToPDFMatrix(transform),
                                                float(offset.x()), float(offset.y())),
                      Repaint::None, QRectF());
}

std::shared_ptr<GXPDFReversibleOperation> GXPDFParagraph::rotatePointAngle(const QTransform &transform,
                                                                           const QPointF &point, double angle)
{
    if (!pdfParagraph())
        return nullptr;
    // The centre of rotation is converted to storage space, while the angle is passed in the
    // caller's unit and sense.
    const QPointF p = GXPDFCommon::transformPoint_Display_To_Storage(point, pdfPage().get());
    return finishEdit(pdfParagraph()->Rotate(GXPDFCommon::convertNSTransformToPDFMatrix(transform),
                                             GXPDFCommon::convertNSPointToPDFPoint(p), float(angle)),
                      Repaint::None, QRectF());
}

std::shared_ptr<GXPDFReversibleOperation> GXPDFParagraph::breakLine(const std::shared_ptr<GXPDFCursorPosition> &position)
{
    if (!pdfParagraph())
        return nullptr;
    // Repaints just the content rectangle as it stands after the break; the area before the edit
    // is not recorded.
    return finishEdit(pdfParagraph()->BreakLine(engineOf(position)), Repaint::New, QRectF());
}

std::shared_ptr<GXPDFReversibleOperation> GXPDFParagraph::reflowFrom(const std::shared_ptr<GXPDFCursorPosition> &position)
{
    if (!pdfParagraph())
        return nullptr;
    // Marks the page and posts the change without a repaint, so a caller can follow with its own
    // redraw.
    return finishEdit(pdfParagraph()->ReflowFrom(engineOf(position)), Repaint::None, QRectF());
}
