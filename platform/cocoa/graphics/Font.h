#pragma once
// The toolkit's "font named N": the one installed face a name stands for.
// A family name gives the family's regular face, "Family Style" that face,
// a PostScript or full name the face fontconfig knows by it; nothing when no
// installed font has the name (no substitute, unlike QFont).

#include <QFont>
#include <QString>

#include <optional>

namespace cocoa {

class Font {
public:
    static std::optional<Font> named(const QString &name, double size = 12);
    // The font the toolkit falls back to (the application font) at a size.
    static Font systemFontOfSize(double size);

    QString familyName() const { return m_family; }
    QString styleName() const { return m_style; }
    // "Family Style"; the family alone for its regular face.
    QString displayName() const;
    // "Family Style" always: the name named() takes back to this face.
    QString fontName() const;
    double pointSize() const { return m_size; }
    bool isRegularFace() const;
    bool isBold() const;
    bool isItalic() const;
    // The face at its size; toolkit points are Qt's pixels.
    QFont qfont() const;

private:
    Font(const QString &family, const QString &style, double size) : m_family(family), m_style(style), m_size(size) {}

    QString m_family;
    QString m_style;
    double m_size = 12;
};

} // namespace cocoa
