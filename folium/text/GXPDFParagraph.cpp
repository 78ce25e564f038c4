/*
 * Wraps one engine paragraph and answers questions about its text, geometry and font. Points
 * arrive in display space and are converted to storage space before the engine sees them;
 * quadrangles make the opposite trip on the way out. Most text queries work between two cursor
 * positions, which come from a point or from the paragraph's two ends. Without an engine paragraph
 * the queries give null, empty, zero or false values.
 */
#include "GXPDFParagraph.h"

#include "GXPDFChar.h"
#include "common/GXPDFCommon.h"
#include "GXPDFCursorPosition.h"
#include "page/GXPDFPage.h"
#include "geometry/GXPDFQuadrangle.h"
#include "values/strings/GXPDFString.h"

#include <vellum/Ref.h>

#include <cmath>

using nsVellum::Ref;

GXPDFParagraph::GXPDFParagraph(nsVellum::IPDFParagraph *paragraph, std::shared_ptr<GXPDFPage> page)
    : GXPDFPageObject(paragraph, std::move(page))
{
    // Runs for every new wrapper, so wrapping the same engine paragraph again, as a rebuilt
    // paragraph list may do, also undoes an earlier setAutoAlign(true).
    if (pdfParagraph())
        pdfParagraph()->SetAutoAlign(false);
}

std::shared_ptr<GXPDFCursorPosition> GXPDFParagraph::cursorPosition(const QPointF &point) const
{
    if (!pdfParagraph())
        return nullptr;
    const QPointF p = GXPDFCommon::transformPoint_Display_To_Storage(point, pdfPage().get());
    auto position =
        Ref<nsVellum::IPDFCursorPosition>::adopt(pdfParagraph()->GetCursorPosition(GXPDFCommon::convertNSPointToPDFPoint(p)));
    return position ? std::make_shared<GXPDFCursorPosition>(position.get(), pdfPage()) : nullptr;
}

// Places a position at the point, then moves it by the code. The position is returned whatever the
// move achieves; null means only that none could be placed.
std::shared_ptr<GXPDFCursorPosition> GXPDFParagraph::movedFrom(const QPointF &point, long code) const
{
    auto position = cursorPosition(point);
    if (position)
        position->move(code);
    return position;
}

std::shared_ptr<GXPDFCursorPosition> GXPDFParagraph::beginCursorPosition() const
{
    auto b = bound();
    // The centre of the bound is just a starting place inside the paragraph; the move with code 2
    // does the rest. endCursorPosition() differs only in using code 3.
    return movedFrom(b ? b->rect().center() : QPointF(), 2);
}

std::shared_ptr<GXPDFCursorPosition> GXPDFParagraph::endCursorPosition() const
{
    auto b = bound();
    return movedFrom(b ? b->rect().center() : QPointF(), 3);
}

QString GXPDFParagraph::stringTo(const std::shared_ptr<GXPDFCursorPosition> &from,
                                 const std::shared_ptr<GXPDFCursorPosition> &to) const
{
    // A missing end gives an empty string; it does not stand for the start or end of the
    // paragraph.
    if (!pdfParagraph() || !from || !to)
        return QString();
    return GXPDFString::adoptedText(pdfParagraph()->GetString(from->pdfCursorPosition(), to->pdfCursorPosition()));
}

std::optional<QList<std::shared_ptr<GXPDFQuadrangle>>> GXPDFParagraph::textBoundsTo(
    const std::shared_ptr<GXPDFCursorPosition> &from, const std::shared_ptr<GXPDFCursorPosition> &to) const
{
    if (!pdfParagraph() || !from || !to)
        return std::nullopt;
    auto list = Ref<nsVellum::IPDFQuadrangleList>::adopt(
        pdfParagraph()->GetTextBounds(from->pdfCursorPosition(), to->pdfCursorPosition()));
    if (!list)
        return std::nullopt;
    // An empty engine list gives an empty result, distinct from the null that reports failure.
    QList<std::shared_ptr<GXPDFQuadrangle>> quads;
    for (uint32_t i = 0; i < list->GetCount(); ++i)
        quads.append(GXPDFCommon::transformQuadrangle_Storage_To_Display(
            GXPDFQuadrangle::pdfObjectWithQuadrangle(list->Get(i)), pdfPage().get()));
    return quads;
}

std::shared_ptr<GXPDFQuadrangle> GXPDFParagraph::bound() const
{
    if (!pdfParagraph())
        return nullptr;
    return GXPDFCommon::transformQuadrangle_Storage_To_Display(
        GXPDFQuadrangle::pdfObjectWithQuadrangle(pdfParagraph()->GetBound()), pdfPage().get());
}

// The engine keeps this apart from bound(): the edits repaint by the content bound, while the page
// layout finds paragraphs by bound().
std::shared_ptr<GXPDFQuadrangle> GXPDFParagraph::contentBound() const
{
    if (!pdfParagraph())
        return nullptr;
    return GXPDFCommon::transformQuadrangle_Storage_To_Display(
        GXPDFQuadrangle::pdfObjectWithQuadrangle(pdfParagraph()->GetContentBound()), pdfPage().get());
}

GXPDFParagraphFont GXPDFParagraph::font() const
{
    GXPDFParagraphFont font;
    auto b = bound();
    const QRectF r = b ? b->rect() : QRectF();
    // Starts at the corner with the largest x and y: a bound at (50, 100) sized 200 by 40 gives
    // (250, 140). From there it moves with the same code as endCursorPosition(), and the character
    // before that position supplies the font.
    auto position = movedFrom(QPointF(r.x() + r.width(), r.y() + r.height()), 3);
    auto before = position ? position->charBefore() : nullptr;
    // With no such character the result keeps its default values.
    if (before) {
        font.fontName = before->fontName();
        font.color = before->fillColor();
        font.fontSize = before->fontSize();
    }
    return font;
}

bool GXPDFParagraph::IsVerticalWriting() const { return pdfParagraph() && pdfParagraph()->IsVerticalWriting(); }

unsigned long GXPDFParagraph::lineCount() const { return pdfParagraph() ? pdfParagraph()->GetLineCount() : 0; }

QPointF GXPDFParagraph::textDirection() const
{
    auto b = bound();
    const QRectF r = b ? b->rect() : QRectF();
    QPointF caret, ascent;
    if (auto begin = beginCursorPosition())
        begin->lineCaretAscentPoint(&caret, &ascent);
    // The sign tells which edge the first position's ascent point is nearer to. With left 100,
    // right 300 and ascent x 110, the distances are 10 and 190, so x is 1. For y, +1 means nearer
    // the bottom, the larger y in Qt. A tie gives -1.
    const double x = std::fabs(ascent.x() - r.left()) < std::fabs(ascent.x() - r.right()) ? 1 : -1;
    const double y = std::fabs(ascent.y() - r.bottom()) < std::fabs(ascent.y() - r.top()) ? 1 : -1;
    return QPointF(x, y);
}

bool GXPDFParagraph::equals(const std::shared_ptr<GXPDFParagraph> &other) const
{
    return pdfParagraph() && other && pdfParagraph()->Equals(other->pdfParagraph());
}

QByteArray GXPDFParagraph::serialize() const
{
    auto buffer = Ref<nsVellum::IPDFBuffer>::adopt(pdfParagraph() ? pdfParagraph()->Serialize() : nullptr);
    if (!buffer)
        return QByteArray();
    // This constructor copies the bytes, so the result outlives the engine buffer released on
    // return.
    return QByteArray(reinterpret_cast<const char *>(buffer->GetBytePtr()), qsizetype(buffer->Size()));
}

bool GXPDFParagraph::autoReflow() const { return pdfParagraph() && pdfParagraph()->GetAutoReflow(); }

void GXPDFParagraph::setAutoReflow(bool on)
{
    if (pdfParagraph())
        pdfParagraph()->SetAutoReflow(on);
}

bool GXPDFParagraph::autoAlign() const { return pdfParagraph() && pdfParagraph()->GetAutoAlign(); }

void GXPDFParagraph::setAutoAlign(bool on)
{
    if (pdfParagraph())
        pdfParagraph()->SetAutoAlign(on);
}
