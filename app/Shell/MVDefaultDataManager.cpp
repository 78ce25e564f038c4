#include "MVDefaultDataManager.h"

#include "ColorArchive.h"
#include "DVExtensions.h"
#include "GXPDFFontManager.h"
#include "UserDefaults.h"

#include <QApplication>
#include <QColor>

namespace {

const QString kInfoKey = QString::fromLatin1(MVDefaultDataManager::kMVInspectorAnnotationInfo);

const QString kColorKeys[] = {MVInspectorBorderColor, MVInspectorFillColor, MVInspectorAddTextFontColor,
                              MVInspectorColor};

QByteArray archived(const QColor &color)
{
    return cocoa::ColorArchive::archivedDataWithColor(color);
}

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

QString MVDefaultDataManager::annotTypeMap(qint64 kind)
{
    switch (kind) {
    case 1: return QStringLiteral("kGXPDFPageAnnotKindComment");
    case 2: return QStringLiteral("kGXPDFPageAnnotKindLink");
    case 3: return QStringLiteral("kGXPDFPageAnnotKindFreeText");
    case 4: return QStringLiteral("kGXPDFPageAnnotKindCallout");
    case 6: return QStringLiteral("kGXPDFPageAnnotKindLine");
    case 7: return QStringLiteral("kGXPDFPageAnnotKindArrow");
    // Stored settings depend on these three keys without a leading "k".
    case 8: return QStringLiteral("GXPDFPageAnnotKindSquare");
    case 9: return QStringLiteral("kGXPDFPageAnnotKindCircle");
    case 10: return QStringLiteral("GXPDFPageAnnotKindPolygon");
    case 11: return QStringLiteral("GXPDFPageAnnotKindPolyLine");
    case 12: return QStringLiteral("kGXPDFPageAnnotKindCloud");
    case 13: return QStringLiteral("kGXPDFPageAnnotKindHighlight");
    case 14: return QStringLiteral("kGXPDFPageAnnotKindUnderline");
    case 16: return QStringLiteral("kGXPDFPageAnnotKindStrikeOut");
    case 20: return QStringLiteral("kGXPDFPageAnnotKindInk");
    case 23: return QStringLiteral("kGXPDFPageAnnotKindRedact");
    default: return QStringLiteral("kMVPDFKEY");
    }
}

QVariantMap MVDefaultDataManager::generateTextDefault()
{
    return {{MVInspectorAddTextFontColor, archived(QColor::fromRgbF(0, 0, 0))},
            {MVInspectorAddTextFontName, GXPDFFontManager::defaultFont().family()},
            {MVInspectorAddTextFontSize, double(QApplication::font().pointSizeF())}};
}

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
    case 1:
        style.insert(MVInspectorColor, archived(QColor::fromRgbF(1, 1, 0)));
        break;
    case 2:
        style.insert(MVInspectorBorderColor, archived(QColor::fromRgbF(0.5, 0.5, 0.5)));
        break;
    case 3:
    case 4:
    case 5:
        style.insert(MVInspectorFillColor, archived(QColor::fromRgbF(1, 1, 1)));
        style.insert(generateTextDefault());
        if (kind == 4)
            style.insert(MVInspectorLineEndStyle, qint64(4));
        break;
    case 7:
        style.insert(MVInspectorLineEndStyle, qint64(4));
        break;
    case 13:
        style.insert(MVInspectorColor, archived(QColor::fromRgbF(1, 1, 0)));
        style.insert(MVInspectorContinueAppend, true);
        break;
    case 14:
        style.insert(MVInspectorColor, archived(DVExtensions::rgbColorWithRedGreenBlueAlpha(105, 213, 0, 1)));
        style.insert(MVInspectorContinueAppend, true);
        break;
    case 16:
        style.insert(MVInspectorColor, archived(DVExtensions::rgbColorWithRedGreenBlueAlpha(255, 18, 0, 1)));
        style.insert(MVInspectorContinueAppend, true);
        break;
    case 20:
        style.insert(MVInspectorContinueAppend, true);
        break;
    case 23:
        style.insert(MVInspectorBorderColor, archived(QColor::fromRgbF(0, 0, 0)));
        style.insert(MVInspectorFillColor, archived(clearColor()));
        style.insert(MVInspectorColor, archived(QColor::fromRgbF(0, 0, 0)));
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
    if (entry.typeId() != QMetaType::QVariantMap) {
        info.insert(kindKey, builtIn);
        m_defaults.setDictionaryForKey(info, kInfoKey);
        entry = builtIn;
    }
    QVariantMap style = entry.toMap();
    // Typewriter and squiggly share one entry: whichever came first made it,
    // so the other kind's own keys are filled here, in the answer only.
    for (auto it = builtIn.cbegin(); it != builtIn.cend(); ++it) {
        if (!style.contains(it.key()))
            style.insert(it.key(), it.value());
    }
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

bool MVDefaultDataManager::writeAnnotDefaultDataType(const QVariantMap &style, qint64 kind)
{
    QVariantMap stored = style;
    for (const QString &key : kColorKeys) {
        if (stored.value(key).typeId() == QMetaType::QColor)
            stored.insert(key, archived(stored.value(key).value<QColor>()));
    }
    QVariantMap info = m_defaults.dictionaryForKey(kInfoKey);
    info.insert(annotTypeMap(kind), stored);
    m_defaults.setDictionaryForKey(info, kInfoKey);
    return true;
}
