/*
 * Turns a line of stamp text into archive values and back, and measures it. Colours and fonts pass
 * through small maps tagged with a class name, where an absent colour or font is an invalid
 * variant. Decoding reverses encoding key by key, and the scale is kept apart from the stored font
 * until font() combines them.
 */
#include "GXPDFAttributedString.h"

#include <QFontMetricsF>
#include <QVariantMap>

const QString GXPDFAttributedStrings = QStringLiteral("GXPDFAttributedStrings");

namespace {
const QString kText = QStringLiteral("GXPDFAttributedStringText");
const QString kFrame = QStringLiteral("GXPDFAttributedStringFrame");
const QString kColor = QStringLiteral("GXPDFAttributedStringColor");
const QString kFont = QStringLiteral("GXPDFAttributedStringFont");
const QString kScale = QStringLiteral("GXPDFAttributedStringScale");

// Converting to RGB first makes the four components red, green, blue and alpha from 0 to 1
// whatever model the colour was given in; opaque red gives 1, 0, 0, 1.
QVariant colorObject(const QColor &c)
{
    if (!c.isValid())
        return {};
    const QColor rgb = c.toRgb();
    return QVariantMap{{"class", "Color"},
                       {"components", QVariantList{rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()}}};
}

// An invalid variant yields an empty list, so a missing colour comes back as an invalid one, as
// does a list of any length but four.
QColor colorFrom(const QVariant &v)
{
    const QVariantList c = v.toMap().value("components").toList();
    if (c.size() != 4)
        return {};
    return QColor::fromRgbF(float(c[0].toDouble()), float(c[1].toDouble()), float(c[2].toDouble()),
                            float(c[3].toDouble()));
}

QVariant fontObject(const std::optional<QFont> &f)
{
    if (!f)
        return {};
    return QVariantMap{{"class", "Font"}, {"name", f->family()}, {"size", f->pointSizeF()}};
}

std::optional<QFont> fontFrom(const QVariant &v)
{
    const QVariantMap m = v.toMap();
    const double size = m.value("size").toDouble();
    // Written as a negation so that NaN is refused along with zero, negative and missing sizes.
    if (m.value("class").toString() != "Font" || !(size > 0))
        return std::nullopt;
    QFont font(m.value("name").toString());
    font.setPointSizeF(size);
    return font;
}
} // namespace

std::optional<QFont> GXPDFAttributedString::font() const
{
    if (!m_font)
        return std::nullopt;
    QFont scaled(*m_font);
    // A 12 point font at scale 0.5 comes out at 6 points. A product of zero or less leaves the
    // stored size in place.
    const double size = m_font->pointSizeF() * m_scale;
    if (size > 0)
        scaled.setPointSizeF(size);
    return scaled;
}

QSizeF GXPDFAttributedString::textSize() const
{
    const QFontMetricsF metrics(font().value_or(QFont()));
    return QSizeF(metrics.horizontalAdvance(m_text), metrics.height());
}

void GXPDFAttributedString::encodeWithCoder(cocoa::KeyedArchiver &coder) const
{
    // A null text is stored as an invalid variant, which keeps it distinct from an empty one.
    coder.encodeObjectForKey(m_text.isNull() ? QVariant() : QVariant(m_text), kText);
    coder.encodeRectForKey(m_frame, kFrame);
    coder.encodeObjectForKey(colorObject(m_color), kColor);
    coder.encodeObjectForKey(fontObject(m_font), kFont);
    coder.encodeDoubleForKey(m_scale, kScale);
}

GXPDFAttributedString GXPDFAttributedString::initWithCoder(const cocoa::KeyedUnarchiver &coder)
{
    GXPDFAttributedString s;
    const QVariant text = coder.decodeObjectForKey(kText);
    s.setText(text.isValid() ? text.toString() : QString());
    s.setFrame(coder.decodeRectForKey(kFrame));
    s.setColor(colorFrom(coder.decodeObjectForKey(kColor)));
    s.setFont(fontFrom(coder.decodeObjectForKey(kFont)));
    s.setScale(coder.decodeDoubleForKey(kScale));
    return s;
}
