/*
 * Turns a platform colour into an engine colour. The constructor picks one of three device kinds
 * and stores the colour in the matching model; the component count and values are later read back
 * by that kind. An invalid colour leaves the space null, and the getters test for that before they
 * answer.
 */
#include "GXPDFColorImp.h"

#include "GXPDFColor.h"

namespace nsVellum {

GXPDFColorImp::GXPDFColorImp(const QColor &color)
{
    if (!color.isValid())
        return;
    int kind = 2;
    // Tested before the spec, because device gray is carried as an HSV colour and would otherwise
    // reach the last branch and become RGB.
    if (GXPDFColor::isDeviceGray(color)) {
        kind = 1;
        m_color = color;
    } else if (color.spec() == QColor::Rgb) {
        m_color = color;
    } else if (color.spec() == QColor::Cmyk) {
        kind = 3;
        m_color = color;
    } else {
        m_color = color.toRgb();
    }
    m_space = Ref<GXPDFColorSpaceImp>::adopt(new GXPDFColorSpaceImp(kind));
}

IPDFColorSpace *GXPDFColorImp::GetColorSpace()
{
    if (!m_space)
        return nullptr;
    m_space->AddRef();
    return m_space.get();
}

IPDFColor *GXPDFColorImp::Clone()
{
    return m_color.isValid() ? new GXPDFColorImp(m_color) : nullptr;
}

int GXPDFColorImp::GetComponentCount()
{
    return m_space ? m_space->GetComponentCount() : -1;
}

bool GXPDFColorImp::GetComponents(float *components)
{
    if (!m_space || !components)
        return false;
    switch (m_space->GetKind()) {
    case 1:
        components[0] = float(m_color.valueF());
        break;
    case 3: {
        float c, m, y, k;
        m_color.getCmykF(&c, &m, &y, &k);
        components[0] = c;
        components[1] = m;
        components[2] = y;
        components[3] = k;
        break;
    }
    default:
        components[0] = float(m_color.redF());
        components[1] = float(m_color.greenF());
        components[2] = float(m_color.blueF());
        break;
    }
    return true;
}

} // namespace nsVellum
