/*
 * Resolves a font name to one installed face through three lookups, tried in order: a whole family
 * name, a family followed by a style, then the PostScript and full names fontconfig lists. Matches
 * are stored with the spelling of Qt's font database, so the later weight, italic and QFont
 * queries can use the strings as they are. An object holds just family, style and size; whether it
 * is regular, bold or italic is worked out from the database on each call.
 */
#include "Font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

#include <fontconfig/fontconfig.h>

#include <cmath>

namespace cocoa {

namespace {

// Answers with the database's own spelling, so "foo sans" gives "Foo Sans"; an empty string means
// that no such family is installed.
QString exactFamily(const QString &name)
{
    const QStringList families = QFontDatabase::families();
    for (const QString &f : families)
        if (f.compare(name, Qt::CaseInsensitive) == 0)
            return f;
    return {};
}

// The family's regular face: the one Qt itself picks for the bare family,
// else the upright style closest to normal weight.
QString regularStyle(const QString &family)
{
    const QStringList styles = QFontDatabase::styles(family);
    const QString own = QFontInfo(QFont(family)).styleName();
    // QFont may substitute another family, so its style name counts only if this family lists it
    // too.
    if (!own.isEmpty() && styles.contains(own))
        return own;
    QString best;
    int bestDistance = 1 << 30;
    for (const QString &style : styles) {
        if (QFontDatabase::italic(family, style))
            continue;
        const int distance = std::abs(QFontDatabase::weight(family, style) - int(QFont::Normal));
        // The strict comparison keeps the first of two equally close styles: with Normal at 400, a
        // Light of 300 and a Medium of 500 are both 100 away, and the one listed first wins.
        if (distance < bestDistance) {
            best = style;
            bestDistance = distance;
        }
    }
    // A family with italic styles only gives its first one; a family without styles gives an empty
    // string.
    if (best.isEmpty() && !styles.isEmpty())
        best = styles.first();
    return best;
}

// "Family Style" split at the longest installed family that leaves one of
// its styles.
bool splitFaceName(const QString &name, QString *family, QString *style)
{
    const QStringList families = QFontDatabase::families();
    int bestLength = -1;
    for (const QString &f : families) {
        // Skips families no longer than the best so far, and names with nothing after the
        // separating space. "Foo Sans Bold" could be "Foo" with "Sans Bold" or "Foo Sans" with
        // "Bold"; the longer family wins in either listing order.
        if (f.size() <= bestLength || name.size() <= f.size() + 1 || !name.startsWith(f, Qt::CaseInsensitive)
            || name.at(f.size()) != QLatin1Char(' '))
            continue;
        const QString rest = name.mid(f.size() + 1);
        for (const QString &s : QFontDatabase::styles(f)) {
            if (s.compare(rest, Qt::CaseInsensitive) == 0) {
                *family = f;
                *style = s;
                bestLength = int(f.size());
                break;
            }
        }
    }
    return bestLength >= 0;
}

// A face by PostScript or full name, as fontconfig lists it.
bool faceByFontconfigName(const QString &name, QString *family, QString *style)
{
    const QByteArray utf8 = name.toUtf8();
    bool found = false;
    for (const char *property : {FC_POSTSCRIPT_NAME, FC_FULLNAME}) {
        FcPattern *pattern = FcPatternCreate();
        FcPatternAddString(pattern, property, reinterpret_cast<const FcChar8 *>(utf8.constData()));
        FcObjectSet *wanted = FcObjectSetBuild(FC_FAMILY, FC_STYLE, nullptr);
        FcFontSet *set = FcFontList(nullptr, pattern, wanted);
        if (set) {
            for (int i = 0; i < set->nfont && !found; ++i) {
                FcChar8 *fam = nullptr;
                FcChar8 *sty = nullptr;
                if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &fam) != FcResultMatch || !fam)
                    continue;
                // The string belongs to the font set, so it is copied into a QString before the
                // set is destroyed.
                const QString qtFamily = exactFamily(QString::fromUtf8(reinterpret_cast<const char *>(fam)));
                if (qtFamily.isEmpty())
                    continue;
                QString qtStyle;
                // fontconfig lists a style under several names ("Condensed,Book"): take the one Qt knows.
                const QStringList styles = QFontDatabase::styles(qtFamily);
                for (int k = 0; FcPatternGetString(set->fonts[i], FC_STYLE, k, &sty) == FcResultMatch && sty; ++k) {
                    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(sty));
                    if (styles.contains(s)) {
                        qtStyle = s;
                        break;
                    }
                }
                if (qtStyle.isEmpty())
                    continue;
                *family = qtFamily;
                *style = qtStyle;
                found = true;
            }
            FcFontSetDestroy(set);
        }
        // Freed ahead of the break, so a match on the PostScript name also releases its pattern
        // and object set.
        FcObjectSetDestroy(wanted);
        FcPatternDestroy(pattern);
        if (found)
            break;
    }
    return found;
}

} // namespace

std::optional<Font> Font::named(const QString &name, double size)
{
    if (name.trimmed().isEmpty())
        return std::nullopt;
    const QString family = exactFamily(name);
    if (!family.isEmpty())
        return Font(family, regularStyle(family), size);
    QString f, s;
    // The outputs are written only on a match, and fontconfig is asked only when the split fails.
    if (splitFaceName(name, &f, &s) || faceByFontconfigName(name, &f, &s))
        return Font(f, s, size);
    return std::nullopt;
}

Font Font::systemFontOfSize(double size)
{
    const QFontInfo info(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    return Font(info.family(), info.styleName().isEmpty() ? regularStyle(info.family()) : info.styleName(), size);
}

bool Font::isRegularFace() const
{
    return m_style.isEmpty() || m_style == regularStyle(m_family);
}

QString Font::displayName() const
{
    return isRegularFace() ? m_family : m_family + QLatin1Char(' ') + m_style;
}

QString Font::fontName() const
{
    return m_style.isEmpty() ? m_family : m_family + QLatin1Char(' ') + m_style;
}

bool Font::isBold() const
{
    return QFontDatabase::weight(m_family, m_style) >= int(QFont::DemiBold);
}

bool Font::isItalic() const
{
    return QFontDatabase::italic(m_family, m_style);
}

QFont Font::qfont() const
{
    QFont font(m_family);
    if (!m_style.isEmpty())
        font.setStyleName(m_style);
    // QFont takes whole pixel sizes above zero: 12.5 becomes 13, and 0.3 rounds to 0 and is raised
    // to 1.
    font.setPixelSize(std::max(1, int(std::lround(m_size))));
    return font;
}

} // namespace cocoa
