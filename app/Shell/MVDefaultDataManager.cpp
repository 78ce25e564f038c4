/*
 * Keeps a default style for each kind of annotation. The styles live in one dictionary in the user
 * defaults, under the string annotTypeMap gives for the kind. Reading falls back on the built-in
 * style from generateAnnotDefault and stores it when there is no entry yet; writing replaces the
 * entry. Colours are archived bytes in the store and QColor in what callers read, and both
 * directions convert them here.
 */
#include "MVDefaultDataManager.h"

#include "annotation/GXPDFPageAnnot.h"

#include "archive/ColorArchive.h"
#include "DVExtensions.h"
#include "resources/GXPDFFontManager.h"
#include "defaults/UserDefaults.h"

#include <QApplication>
#include <QColor>

namespace {

const QString kInfoKey = QString::fromLatin1(MVDefaultDataManager::kMVInspectorAnnotationInfo);

// The entries converted between QColor and bytes. A colour key missing from this list would reach
// callers as raw bytes.
const QString kColorKeys[] = {MVInspectorBorderColor, MVInspectorFillColor, MVInspectorAddTextFontColor,
                              MVInspectorColor};

QByteArray archived(const QColor &color)
{
    return cocoa::ColorArchive::archivedDataWithColor(color);
}

// Transparent but valid, so it stays distinct from a missing colour, which the isValid test on
// reading filters out.
QColor clearColor()
{
    return QColor::fromRgbF(0, 0, 0, 0);
}

} // namespace

MVDefaultDataManager::MVDefaultDataManager(cocoa::UserDefaults &defaults)
    : m_defaults(defaults)
{
}

MVDefaultDataManager *MVDefaultDataManager::defaultManager()
{
    static MVDefaultDataManager manager(cocoa::UserDefaults::standardUserDefaults());
    return &manager;
}

// These strings are the keys of stored styles: changing one cuts users off from what was saved
// under it. Some differ from the enumerator's name, such as Comment for the note kind, so they
// cannot be derived from it.
QString MVDefaultDataManager::annotTypeMap(qint64 kind)
{
    switch (kind) {
    case GXPDFPageAnnotKindNote: return QStringLiteral("kGXPDFPageAnnotKindComment");
    case GXPDFPageAnnotKindLink: return QStringLiteral("kGXPDFPageAnnotKindLink");
    case GXPDFPageAnnotKindFreeText: return QStringLiteral("kGXPDFPageAnnotKindFreeText");
    case GXPDFPageAnnotKindCallout: return QStringLiteral("kGXPDFPageAnnotKindCallout");
    case GXPDFPageAnnotKindLine: return QStringLiteral("kGXPDFPageAnnotKindLine");
    case GXPDFPageAnnotKindArrow: return QStringLiteral("kGXPDFPageAnnotKindArrow");
    // Stored settings depend on these three keys without a leading "k".
    case GXPDFPageAnnotKindSquare: return QStringLiteral("GXPDFPageAnnotKindSquare");
    case GXPDFPageAnnotKindCircle: return QStringLiteral("kGXPDFPageAnnotKindCircle");
    case GXPDFPageAnnotKindPolygon: return QStringLiteral("GXPDFPageAnnotKindPolygon");
    case GXPDFPageAnnotKindPolyLine: return QStringLiteral("GXPDFPageAnnotKindPolyLine");
    case GXPDFPageAnnotKindCloud: return QStringLiteral("kGXPDFPageAnnotKindCloud");
    case GXPDFPageAnnotKindHighlight: return QStringLiteral("kGXPDFPageAnnotKindHighlight");
    case GXPDFPageAnnotKindUnderline: return QStringLiteral("kGXPDFPageAnnotKindUnderline");
    case GXPDFPageAnnotKindStrikeOut: return QStringLiteral("kGXPDFPageAnnotKindStrikeOut");
    case GXPDFPageAnnotKindInk: return QStringLiteral("kGXPDFPageAnnotKindInk");
    case GXPDFPageAnnotKindRedaction: return QStringLiteral("kGXPDFPageAnnotKindRedact");
    // Kinds without their own case share this entry, typewriter among them, so writing one such
    // kind changes the others.
    default: return QStringLiteral("kMVPDFKEY");
    }
}

QVariantMap MVDefaultDataManager::generateTextDefault()
{
    return {{MVInspectorAddTextFontColor, archived(QColor::fromRgbF(0, 0, 0))},
            {MVInspectorAddTextFontName, GXPDFFontManager::defaultFont().family()},
            {MVInspectorAddTextFontSize, double(QApplication::font().pointSizeF())}};
}

// Starts from a common style, a red border with clear fill, and lets the switch replace or add
// keys. The colours are already archived, so the result can go into the defaults as it is.
QVariantMap MVDefaultDataManager::generateAnnotDefault(qint64 kind)
{
    QVariantMap style{{MVInspectorBorderColor, archived(QColor::fromRgbF(1, 0, 0))},
                      {MVInspectorFillColor, archived(clearColor())},
                      {MVInspectorColor, archived(clearColor())},
                      {MVInspectorBorderWidth, qint64(1)},
                      {MVInspectorBorderStyle, qint64(0)},
                      {MVInspectorLineBeginStyle, qint64(9)},
                      {MVInspectorLineEndStyle, qint64(9)},
                      {MVInspectorOpacity, qint64(1)},
                      {MVInspectorContinueAppend, false}};
    switch (kind) {
    case GXPDFPageAnnotKindNote:
        style.insert(MVInspectorColor, archived(QColor::fromRgbF(1, 1, 0)));
        break;
    case GXPDFPageAnnotKindLink:
        style.insert(MVInspectorBorderColor, archived(QColor::fromRgbF(0.5, 0.5, 0.5)));
        break;
    case GXPDFPageAnnotKindFreeText:
    case GXPDFPageAnnotKindCallout:
    case GXPDFPageAnnotKindTypewriter:
        style.insert(MVInspectorFillColor, archived(QColor::fromRgbF(1, 1, 1)));
        style.insert(generateTextDefault());
        if (kind == GXPDFPageAnnotKindCallout)
            style.insert(MVInspectorLineEndStyle, qint64(4));
        break;
    case GXPDFPageAnnotKindArrow:
        style.insert(MVInspectorLineEndStyle, qint64(4));
        break;
    case GXPDFPageAnnotKindHighlight:
        style.insert(MVInspectorColor, archived(QColor::fromRgbF(1, 1, 0)));
        style.insert(MVInspectorContinueAppend, true);
        break;
    case GXPDFPageAnnotKindUnderline:
        style.insert(MVInspectorColor, archived(DVExtensions::rgbColorWithRedGreenBlueAlpha(105, 213, 0, 1)));
        style.insert(MVInspectorContinueAppend, true);
        break;
    case GXPDFPageAnnotKindStrikeOut:
        style.insert(MVInspectorColor, archived(DVExtensions::rgbColorWithRedGreenBlueAlpha(255, 18, 0, 1)));
        style.insert(MVInspectorContinueAppend, true);
        break;
    case GXPDFPageAnnotKindInk:
        style.insert(MVInspectorContinueAppend, true);
        break;
    case GXPDFPageAnnotKindRedaction:
        style.insert(MVInspectorBorderColor, archived(QColor::fromRgbF(0, 0, 0)));
        style.insert(MVInspectorFillColor, archived(clearColor()));
        style.insert(MVInspectorColor, archived(QColor::fromRgbF(0, 0, 0)));
        // The text defaults bring a black font colour, so they must go in before the red one below
        // replaces it.
        style.insert(generateTextDefault());
        style.insert(MVInspectorAddTextFontColor, archived(QColor::fromRgbF(1, 0, 0)));
        break;
    default:
        break;
    }
    return style;
}

QVariantMap MVDefaultDataManager::readAnntoDefaultData(qint64 kind)
{
    const QString kindKey = annotTypeMap(kind);
    QVariantMap info = m_defaults.dictionaryForKey(kInfoKey);
    const QVariantMap builtIn = generateAnnotDefault(kind);
    QVariant entry = info.value(kindKey);
    // A missing entry, or one that is not a dictionary, is replaced by the built-in style and
    // saved, so a first read also writes.
    if (entry.typeId() != QMetaType::QVariantMap) {
        info.insert(kindKey, builtIn);
        m_defaults.setDictionaryForKey(info, kInfoKey);
        entry = builtIn;
    }
    QVariantMap style = entry.toMap();
    // Typewriter and squiggly share one entry: whichever came first made it,
    // so the other kind's own keys are filled here, in the answer only.
    for (auto it = builtIn.cbegin(); it != builtIn.cend(); ++it) {
        // If squiggly made the entry, a typewriter read gains the three font keys here but keeps
        // the stored fill colour instead of its own white.
        if (!style.contains(it.key()))
            style.insert(it.key(), it.value());
    }
    // Runs after the filling, since the built-in colours are archived too. A caller must expect
    // that a colour key can be absent.
    for (const QString &key : kColorKeys) {
        if (!style.contains(key))
            continue;
        const QColor color = cocoa::ColorArchive::unarchiveColor(style.value(key).toByteArray());
        // A damaged archive reads as no colour.
        if (color.isValid())
            style.insert(key, color);
        else
            style.remove(key);
    }
    return style;
}

// The given style replaces the whole entry, not just the keys it holds; a built-in key left out
// comes back with its built-in value at the next read.
bool MVDefaultDataManager::writeAnnotDefaultDataType(const QVariantMap &style, qint64 kind)
{
    QVariantMap stored = style;
    for (const QString &key : kColorKeys) {
        // Values already archived pass unchanged, and absent keys are not added.
        if (stored.value(key).typeId() == QMetaType::QColor)
            stored.insert(key, archived(stored.value(key).value<QColor>()));
    }
    // The dictionary is read afresh and stored whole, so the entries of the other kinds survive.
    QVariantMap info = m_defaults.dictionaryForKey(kInfoKey);
    info.insert(annotTypeMap(kind), stored);
    m_defaults.setDictionaryForKey(info, kInfoKey);
    return true;
}
