#pragma once
// One line of stamp text as the stamps archive it: text, frame, colour,
// font and a scale. The archive keys bind stored data.

#include "plist/KeyedArchiver.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// The key of an array of such records (nothing reads or writes under it).
extern const QString GXPDFAttributedStrings;

class GXPDFAttributedString {
public:
    GXPDFAttributedString() = default;

    QString text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF &frame) { m_frame = frame; }
    // Invalid for none.
    QColor color() const { return m_color; }
    void setColor(const QColor &color) { m_color = color; }
    // The stored font at its point size times the scale; nullopt without a font.
    std::optional<QFont> font() const;
    std::optional<QFont> storedFont() const { return m_font; }
    void setFont(const std::optional<QFont> &font) { m_font = font; }
    double scale() const { return m_scale; }
    void setScale(double scale) { m_scale = scale; }

    // The text on one line with the scaled font (the default font without one).
    QSizeF textSize() const;

    // The scale is archived as a double (a whole-number cut would lose 0.5);
    // an integer scale of older archives decodes too, a missing one as 0.
    void encodeWithCoder(cocoa::KeyedArchiver &coder) const;
    static GXPDFAttributedString initWithCoder(const cocoa::KeyedUnarchiver &coder);

private:
    QString m_text;
    QRectF m_frame;
    QColor m_color;
    std::optional<QFont> m_font;
    double m_scale = 1.0;
};
