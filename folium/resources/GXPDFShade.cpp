/*
 * Reads a shading's properties from the engine. Only background() does more than pass a value on:
 * it fetches the colour space, then the raw components, and builds a colour from the two.
 */
#include "GXPDFShade.h"

#include "values/color/GXPDFColor.h"
#include "common/GXPDFCommon.h"

#include <vellum/Color.h>
#include <vellum/Ref.h>

#include <vector>

quint32 GXPDFShade::kind() const { return pdfShade() ? pdfShade()->GetKind() : 0; }

QColor GXPDFShade::background()
{
    if (m_background.isValid() || !pdfShade())
        return m_background;
    auto space = nsVellum::Ref<nsVellum::IPDFColorSpace>::adopt(pdfShade()->GetBackgroundColorSpace());
    if (!space)
        return {};
    const int n = space->GetComponentCount();
    // The four extra zeros let the switch read v[0] to v[3] whatever component count the space
    // reports: a count of 1 gives five floats, and a negative one still gives four.
    std::vector<float> v(size_t(n > 0 ? n : 0) + 4, 0.f);
    pdfShade()->GetBackground(v.data(), uint32_t(v.size()));
    switch (space->GetKind()) {
    case 1:
        m_background = GXPDFColor::deviceGray(v[0]);
        break;
    case 2:
        // QColor takes these components from 0 to 1, so a value such as 1.2 is cut to 1.
        m_background = QColor::fromRgbF(qBound(0.f, v[0], 1.f), qBound(0.f, v[1], 1.f), qBound(0.f, v[2], 1.f));
        break;
    case 3:
        m_background = QColor::fromCmykF(qBound(0.f, v[0], 1.f), qBound(0.f, v[1], 1.f), qBound(0.f, v[2], 1.f),
                                         qBound(0.f, v[3], 1.f));
        break;
    // Other kinds leave the colour invalid, so it is looked up again on the next call.
    default:
        break;
    }
    return m_background;
}

bool GXPDFShade::isAntiAlias() const { return pdfShade() && pdfShade()->IsAntiAlias(); }

QRectF GXPDFShade::bound() const
{
    return pdfShade() ? GXPDFCommon::convertPDFRectToNSRect(pdfShade()->GetBound()) : QRectF();
}
