/*
 * Reads and changes the text content, font, colours, underline and border of a text element. Each
 * accessor starts with requireKind(0, ...) and then goes to the engine's text interface, with
 * small helpers converting colours and dash patterns. Values are read from the engine on each
 * call, except for the text object: contents() keeps its wrapper in m_pdfTaggedText, and
 * setContents() drops it so that the next read follows the engine.
 */
#include "GXPDFTaggedElement.h"

#include "values/collections/GXPDFCollections.h"
#include "values/color/GXPDFColor.h"
#include "font/GXPDFFont.h"

#include <vellum/Color.h>
#include <vellum/Font.h>
#include <vellum/Ref.h>

using nsVellum::Ref;

namespace {
// Ends up in the exception thrown by requireKind, to tell which group of accessors was misused.
constexpr const char *kTextUnit = "GXPDFTaggedElement+Text";

// Takes over the reference that the engine getter returned, so a caller must not release it again.
// A null colour becomes an invalid QColor, which differs from black.
QColor colorOf(nsVellum::IPDFColor *engine)
{
    auto held = Ref<nsVellum::IPDFColor>::adopt(engine);
    return held ? GXPDFColor(held.get()).color() : QColor();
}

// Takes over the reference to the collection. No collection gives nullopt, while a collection
// without entries gives an empty list, so callers can tell "no pattern" from "empty pattern".
std::optional<QList<long>> dashOf(nsVellum::IPDFReadOnlyCollection<int> *engine)
{
    auto list = Ref<nsVellum::IPDFReadOnlyCollection<int>>::adopt(engine);
    if (!list)
        return std::nullopt;
    QList<long> out;
    auto it = Ref<nsVellum::IPDFIterator<int>>::adopt(list->GetBegin());
    // Next() has to come before the first Get(), as it moves onto an entry and reports whether
    // there is one. For a pattern of 3 and 2 it succeeds twice, giving {3, 2}, and then ends the
    // loop. A null iterator leaves the list empty.
    while (it && it->Next())
        out << it->Get();
    return out;
}

// Builds the engine-side collection from a Qt list. The result is a Ref that owns the new object,
// so the caller must keep it until the engine call is over. An empty pattern yields an empty
// collection, not null.
Ref<GXPDFIntegerCollectionImp> dashCollection(const QList<long> &pattern)
{
    QList<QVariant> values;
    for (long v : pattern)
        values << QVariant::fromValue(qlonglong(v));
    return Ref<GXPDFIntegerCollectionImp>::adopt(new GXPDFIntegerCollectionImp(values));
}
} // namespace

long GXPDFTaggedElement::textStyle() const
{
    requireKind(0, "textStyle", kTextUnit);
    return pdfTaggedElementText()->GetTextStyle();
}
void GXPDFTaggedElement::setTextStyle(long style)
{
    requireKind(0, "setTextStyle:", kTextUnit);
    pdfTaggedElementText()->SetTextStyle(int32_t(style));
}

// Returns the same wrapper on repeated calls, so changes to state held in the wrapper are seen by
// later callers. A null answer is not remembered, and the engine is asked again next time.
std::shared_ptr<GXPDFTaggedText> GXPDFTaggedElement::contents()
{
    requireKind(0, "contents", kTextUnit);
    if (m_pdfTaggedText)
        return m_pdfTaggedText;
    auto text = Ref<nsVellum::IPDFTaggedText>::adopt(pdfTaggedElementText()->GetText());
    if (text)
        m_pdfTaggedText = std::make_shared<GXPDFTaggedText>(text.get());
    return m_pdfTaggedText;
}
void GXPDFTaggedElement::setContents(const std::shared_ptr<GXPDFTaggedText> &text)
{
    requireKind(0, "setContents:", kTextUnit);
    pdfTaggedElementText()->SetText(text ? text->pdfTaggedText() : nullptr);
    // The cached wrapper belongs to the old text. Without this reset contents() would go on
    // returning it. The caller's own wrapper is not cached either; the next read makes a new one.
    m_pdfTaggedText.reset();
}

std::shared_ptr<GXPDFFont> GXPDFTaggedElement::font() const
{
    requireKind(0, "font", kTextUnit);
    auto font = Ref<nsVellum::IPDFFont>::adopt(pdfTaggedElementText()->GetFont());
    return font ? std::make_shared<GXPDFFont>(font.get()) : nullptr;
}
void GXPDFTaggedElement::setFont(const std::shared_ptr<GXPDFFont> &font)
{
    requireKind(0, "setFont:", kTextUnit);
    // A null font is passed on as null.
    pdfTaggedElementText()->SetFont(font ? font->pdfObjectAs<nsVellum::IPDFFont>() : nullptr);
}

long GXPDFTaggedElement::fontStyle() const
{
    requireKind(0, "fontStyle", kTextUnit);
    return pdfTaggedElementText()->GetFontStyle();
}
void GXPDFTaggedElement::setFontStyle(long style)
{
    requireKind(0, "setFontStyle:", kTextUnit);
    pdfTaggedElementText()->SetFontStyle(int32_t(style));
}
double GXPDFTaggedElement::fontSize() const
{
    requireKind(0, "fontSize", kTextUnit);
    return pdfTaggedElementText()->GetFontSize();
}
void GXPDFTaggedElement::setFontSize(double size)
{
    requireKind(0, "setFontSize:", kTextUnit);
    // The engine takes a float, so some digits are lost: 0.1 arrives as about 0.1000000015. Don't
    // compare sizes read back for exact equality.
    pdfTaggedElementText()->SetFontSize(float(size));
}

std::optional<QList<long>> GXPDFTaggedElement::underlineDashPattern() const
{
    requireKind(0, "underlineDashPattern", kTextUnit);
    return dashOf(pdfTaggedElementText()->GetUnderlineDashPattern());
}
void GXPDFTaggedElement::setUnderlineDashPattern(const QList<long> &pattern)
{
    requireKind(0, "setUnderlineDashPattern:", kTextUnit);
    // The temporary Ref lives to the end of the full statement, which keeps the collection valid
    // during the call.
    pdfTaggedElementText()->SetUnderlineDashPattern(dashCollection(pattern).get());
}
std::optional<QList<long>> GXPDFTaggedElement::borderDashPattern() const
{
    requireKind(0, "borderDashPattern", kTextUnit);
    return dashOf(pdfTaggedElementText()->GetBorderDashPattern());
}
void GXPDFTaggedElement::setBorderDashPattern(const QList<long> &pattern)
{
    requireKind(0, "setBorderDashPattern:", kTextUnit);
    pdfTaggedElementText()->SetBorderDashPattern(dashCollection(pattern).get());
}

long GXPDFTaggedElement::underlineWidth() const
{
    requireKind(0, "underlineWidth", kTextUnit);
    return pdfTaggedElementText()->GetUnderlineWidth();
}
void GXPDFTaggedElement::setUnderlineWidth(long width)
{
    requireKind(0, "setUnderlineWidth:", kTextUnit);
    pdfTaggedElementText()->SetUnderlineWidth(int32_t(width));
}
long GXPDFTaggedElement::borderWidth() const
{
    requireKind(0, "borderWidth", kTextUnit);
    return pdfTaggedElementText()->GetBorderWidth();
}
void GXPDFTaggedElement::setBorderWidth(long width)
{
    requireKind(0, "setBorderWidth:", kTextUnit);
    pdfTaggedElementText()->SetBorderWidth(int32_t(width));
}

// Invalid when the engine has no colour; the two border colours below follow the same rule.
QColor GXPDFTaggedElement::color() const
{
    requireKind(0, "color", kTextUnit);
    return colorOf(pdfTaggedElementText()->GetColor());
}
void GXPDFTaggedElement::setColor(const QColor &color)
{
    requireKind(0, "setColor:", kTextUnit);
    // c owns the engine colour while SetColor runs, so don't fold it into a raw pointer taken
    // beforehand.
    auto c = GXPDFColor::pdfObject(color);
    pdfTaggedElementText()->SetColor(c ? c->pdfColor() : nullptr);
}
QColor GXPDFTaggedElement::borderStrokeColor() const
{
    requireKind(0, "borderStrokeColor", kTextUnit);
    return colorOf(pdfTaggedElementText()->GetBorderStrokeColor());
}
void GXPDFTaggedElement::setBorderStrokeColor(const QColor &color)
{
    requireKind(0, "setBorderStrokeColor:", kTextUnit);
    auto c = GXPDFColor::pdfObject(color);
    pdfTaggedElementText()->SetBorderStrokeColor(c ? c->pdfColor() : nullptr);
}
QColor GXPDFTaggedElement::borderFillColor() const
{
    requireKind(0, "borderFillColor", kTextUnit);
    return colorOf(pdfTaggedElementText()->GetBorderFillColor());
}
void GXPDFTaggedElement::setBorderFillColor(const QColor &color)
{
    requireKind(0, "setBorderFillColor:", kTextUnit);
    auto c = GXPDFColor::pdfObject(color);
    pdfTaggedElementText()->SetBorderFillColor(c ? c->pdfColor() : nullptr);
}
