/*
 * Moves, compares and reads a text cursor by forwarding to the engine's cursor object. Without
 * that object the methods report false, 0 or null instead of failing. Points from callers are
 * converted from display to storage space before the engine sees them, and points from the engine
 * go the opposite way. Copies and neighbouring characters come back as new wrappers tied to the
 * same page.
 */
#include "GXPDFCursorPosition.h"

#include "GXPDFChar.h"
#include "common/GXPDFCommon.h"
#include "page/GXPDFPage.h"

#include <vellum/Ref.h>

using nsVellum::Ref;

namespace {

QPointF toDisplay(const nsVellum::TPDFPoint<float> &p, GXPDFPage *page)
{
    return GXPDFCommon::transformPoint_Storage_To_Display(GXPDFCommon::convertPDFPointToNSPoint(p), page);
}

// A null position becomes a null engine pointer, so the engine decides what comparing with or
// assigning from nothing means.
nsVellum::IPDFCursorPosition *engineOf(const std::shared_ptr<GXPDFCursorPosition> &p)
{
    return p ? p->pdfCursorPosition() : nullptr;
}

} // namespace

GXPDFCursorPosition::GXPDFCursorPosition(nsVellum::IPDFCursorPosition *position, std::shared_ptr<GXPDFPage> page)
    : GXPDFPageObject(position, std::move(page))
{
}

bool GXPDFCursorPosition::next() { return pdfCursorPosition() && pdfCursorPosition()->Next(); }

bool GXPDFCursorPosition::previous() { return pdfCursorPosition() && pdfCursorPosition()->Previous(); }

bool GXPDFCursorPosition::move(long code) { return pdfCursorPosition() && pdfCursorPosition()->Move(int32_t(code)); }

bool GXPDFCursorPosition::toPosition(const QPointF &point)
{
    if (!pdfCursorPosition())
        return false;
    // The reverse of toDisplay: the page transform comes first, then the change to the engine's
    // point type.
    const QPointF p = GXPDFCommon::transformPoint_Display_To_Storage(point, pdfPage().get());
    return pdfCursorPosition()->ToPosition(GXPDFCommon::convertNSPointToPDFPoint(p));
}

unsigned long GXPDFCursorPosition::AddChars(unsigned long count)
{
    // The engine counts in 32 bits, so count must fit in that range; the same holds for the two
    // methods below.
    return pdfCursorPosition() ? pdfCursorPosition()->AddChars(uint32_t(count)) : 0;
}

unsigned long GXPDFCursorPosition::NextChars(unsigned long count)
{
    return pdfCursorPosition() ? pdfCursorPosition()->NextChars(uint32_t(count)) : 0;
}

unsigned long GXPDFCursorPosition::PreviousChars(unsigned long count)
{
    return pdfCursorPosition() ? pdfCursorPosition()->PreviousChars(uint32_t(count)) : 0;
}

unsigned long GXPDFCursorPosition::DiffChars(const std::shared_ptr<GXPDFCursorPosition> &other) const
{
    return pdfCursorPosition() ? pdfCursorPosition()->DiffChars(engineOf(other)) : 0;
}

bool GXPDFCursorPosition::equals(const std::shared_ptr<GXPDFCursorPosition> &other) const
{
    return pdfCursorPosition() && pdfCursorPosition()->Equals(engineOf(other));
}

bool GXPDFCursorPosition::lessThan(const std::shared_ptr<GXPDFCursorPosition> &other) const
{
    return pdfCursorPosition() && pdfCursorPosition()->LessThan(engineOf(other));
}

bool GXPDFCursorPosition::assign(const std::shared_ptr<GXPDFCursorPosition> &other)
{
    return pdfCursorPosition() && pdfCursorPosition()->Assign(engineOf(other));
}

std::shared_ptr<GXPDFCursorPosition> GXPDFCursorPosition::clone() const
{
    if (!pdfCursorPosition())
        return nullptr;
    // The adopted reference is dropped on return, so the wrapper has to hold the engine copy by
    // itself from then on.
    auto copy = Ref<nsVellum::IPDFCursorPosition>::adopt(pdfCursorPosition()->Clone());
    return copy ? std::make_shared<GXPDFCursorPosition>(copy.get(), pdfPage()) : nullptr;
}

bool GXPDFCursorPosition::isValid() const { return pdfCursorPosition() && pdfCursorPosition()->IsValid(); }

std::shared_ptr<GXPDFChar> GXPDFCursorPosition::charBefore() const
{
    if (!pdfCursorPosition())
        return nullptr;
    // The engine may have no character on this side; the caller then gets null, not an empty
    // wrapper.
    auto c = Ref<nsVellum::IPDFChar>::adopt(pdfCursorPosition()->GetCharBefore());
    return c ? std::make_shared<GXPDFChar>(c.get(), pdfPage()) : nullptr;
}

std::shared_ptr<GXPDFChar> GXPDFCursorPosition::charAfter() const
{
    if (!pdfCursorPosition())
        return nullptr;
    auto c = Ref<nsVellum::IPDFChar>::adopt(pdfCursorPosition()->GetCharAfter());
    return c ? std::make_shared<GXPDFChar>(c.get(), pdfPage()) : nullptr;
}

float GXPDFCursorPosition::lineHeightAndOrigin(QPointF *origin) const
{
    // Zeroed because it is converted even when there is no engine object: origin is then the
    // display place of storage point (0, 0), with height 0. A non-null origin is therefore written
    // on every call.
    nsVellum::TPDFPoint<float> o{};
    const float height = pdfCursorPosition() ? pdfCursorPosition()->GetLineHeightAndOrigin(&o) : 0.f;
    if (origin)
        *origin = toDisplay(o, pdfPage().get());
    return height;
}

void GXPDFCursorPosition::lineCaretAscentPoint(QPointF *caret, QPointF *ascent) const
{
    nsVellum::TPDFPoint<float> c{}, a{};
    // Unlike lineHeightAndOrigin, failure writes nothing, so the caller's points keep their
    // earlier values.
    if (!pdfCursorPosition() || !pdfCursorPosition()->GetLineCaret(&c, &a, 1.0f))
        return;
    if (caret)
        *caret = toDisplay(c, pdfPage().get());
    if (ascent)
        *ascent = toDisplay(a, pdfPage().get());
}
