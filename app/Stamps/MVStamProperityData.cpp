/*
 * Holds one process-wide colour and opacity pair, loaded from a user default dictionary when
 * share() is first called. The setters change memory only; saveStamProperityData must be called to
 * keep the values, and reload discards unsaved ones.
 */
#include "MVStamProperityData.h"

#include "archive/ColorArchive.h"
#include "defaults/UserDefaults.h"

#include <cmath>

namespace {
const QString kDefaultsKey = QStringLiteral("kStampProperityData");
const QString kColorKey = QStringLiteral("kStampProperityColorData");
const QString kOpacityKey = QStringLiteral("kStampProperityOpcaityData");
} // namespace

MVStamProperityData *MVStamProperityData::share()
{
    static MVStamProperityData data;
    return &data;
}

MVStamProperityData::MVStamProperityData()
{
    reload();
}

void MVStamProperityData::reload()
{
    const QVariantMap stored = cocoa::UserDefaults::standardUserDefaults().dictionaryForKey(kDefaultsKey);
    const QColor color = cocoa::ColorArchive::unarchiveColor(stored.value(kColorKey).toByteArray());
    // A colour that does not decode to a valid one falls back to pure red.
    m_stampColor = color.isValid() ? color : QColor::fromRgbF(1, 0, 0);
    bool ok = false;
    const double opacity = stored.value(kOpacityKey).toDouble(&ok);
    m_stampOpacity = ok && std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 1.0;
}

void MVStamProperityData::saveStamProperityData() const
{
    cocoa::UserDefaults::standardUserDefaults().setDictionaryForKey(
        {{kColorKey, cocoa::ColorArchive::archivedDataWithColor(m_stampColor)}, {kOpacityKey, m_stampOpacity}},
        kDefaultsKey);
}
