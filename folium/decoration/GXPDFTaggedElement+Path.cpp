/*
 * Reads and replaces the outline and fill colour of a path element. Each accessor checks for kind
 * 3 first, then converts between the engine's objects and GXPDFPath or QColor.
 */
#include "GXPDFTaggedElement.h"

#include "values/color/GXPDFColor.h"
#include "content/GXPDFPath.h"

#include <vellum/Color.h>
#include <vellum/Content.h>
#include <vellum/Ref.h>

using nsVellum::Ref;

namespace {
constexpr const char *kPathUnit = "GXPDFTaggedElement+Path";
}

std::shared_ptr<GXPDFPath> GXPDFTaggedElement::path() const
{
    requireKind(3, "path", kPathUnit);
    auto path = Ref<nsVellum::IPDFPathItems>::adopt(pdfTaggedElementPath()->GetPath());
    return path ? std::make_shared<GXPDFPath>(path.get()) : nullptr;
}

void GXPDFTaggedElement::setPath(const std::shared_ptr<GXPDFPath> &path)
{
    requireKind(3, "setPath:", kPathUnit);
    pdfTaggedElementPath()->SetPath(path ? path->pathItems() : nullptr);
}

// With no fill colour in the engine this returns an invalid QColor, so test isValid() before
// painting with it.
QColor GXPDFTaggedElement::fillColor() const
{
    requireKind(3, "fillColor", kPathUnit);
    auto c = Ref<nsVellum::IPDFColor>::adopt(pdfTaggedElementPath()->GetFillColor());
    return c ? GXPDFColor(c.get()).color() : QColor();
}

void GXPDFTaggedElement::setFillColor(const QColor &color)
{
    requireKind(3, "setFillColor:", kPathUnit);
    // If no engine colour can be made, null goes to SetFillColor. Otherwise c must live until that
    // call is done.
    auto c = GXPDFColor::pdfObject(color);
    pdfTaggedElementPath()->SetFillColor(c ? c->pdfColor() : nullptr);
}
