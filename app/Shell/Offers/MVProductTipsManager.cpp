/*
 * Loads, saves and queries the special-offer configuration. Loading goes from the property list to
 * the archive bytes under rootKey, then to a new manager whose companies are rebuilt from their
 * archived values; saving runs the same path backwards. Queries find an item by identifier and
 * combine its flag with the tip switch, or set the day count against the windows in m_daysString.
 * The day count rests on a date in the standard user defaults, stored by the first query that
 * needs it.
 */
#include "MVProductTipsManager.h"

#include "bundle/Bundle.h"
#include "plist/KeyedArchiver.h"
#include "plist/PropertyList.h"
#include "defaults/UserDefaults.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace {

const QString rootKey = QStringLiteral("MVProductTipsManager");
// These names are the archive's stored field names: a renamed one would count as absent in
// existing files, and its field would keep the default.
const QString companysKey = QStringLiteral("MVCompanys");
const QString tipSwitchKey = QStringLiteral("MVTipSwitch");
const QString retainKey = QStringLiteral("MVCheckRetainOnMainUI");
const QString checkTipKey = QStringLiteral("MVCheckTip");
const QString daysKey = QStringLiteral("MVDaysString");

} // namespace

MVProductTipsManager *MVProductTipsManager::shareObject()
{
    // Built on the first call and kept until the program ends, so callers must not delete it. The
    // load functions return separate objects.
    static MVProductTipsManager manager;
    return &manager;
}

std::shared_ptr<MVProductTipsManager> MVProductTipsManager::loadFromXmlFile(const QString &path)
{
    if (!QFileInfo::exists(path))
        return nullptr;
    const auto root = cocoa::PropertyList::readFile(path);
    if (!root || root->typeId() != QMetaType::QVariantMap)
        return nullptr;
    const QVariant data = root->toMap().value(rootKey);
    if (data.typeId() != QMetaType::QByteArray)
        return nullptr;
    return fromArchiveData(data.toByteArray());
}

std::shared_ptr<MVProductTipsManager> MVProductTipsManager::fromArchiveData(const QByteArray &data)
{
    const auto coder = cocoa::KeyedUnarchiver::fromData(data);
    if (!coder)
        return nullptr;
    auto manager = std::make_shared<MVProductTipsManager>();
    // An absent key is accepted and leaves the field at its default false; a present value that
    // does not decode as a boolean returns false and rejects the whole archive.
    const auto flag = [&](const QString &key, bool &field) {
        if (!coder->containsValueForKey(key))
            return true;
        const auto value = coder->decodeValueOfTypeForKey(QMetaType::Bool, key);
        if (value)
            field = value->toBool();
        return bool(value);
    };
    if (!flag(tipSwitchKey, manager->m_tipSwitch) || !flag(retainKey, manager->m_checkRetainOnMainUI)
        || !flag(checkTipKey, manager->m_checkTip))
        return nullptr;
    if (coder->containsValueForKey(daysKey)) {
        const auto days = coder->decodeValueOfTypeForKey(QMetaType::QString, daysKey);
        if (!days)
            return nullptr;
        manager->m_daysString = days->toString();
    }
    if (coder->containsValueForKey(companysKey)) {
        const auto list = coder->decodeValueOfTypeForKey(QMetaType::QVariantList, companysKey);
        if (!list)
            return nullptr;
        for (const QVariant &entry : list->toList()) {
            auto company = MVCompany::companyFromData(entry);
            if (!company)
                return nullptr;
            manager->m_companys << company;
        }
    }
    return manager;
}

QByteArray MVProductTipsManager::archivedData() const
{
    cocoa::KeyedArchiver coder;
    QVariantList companys;
    for (const auto &company : m_companys)
        companys << company->encode();
    coder.encodeObjectForKey(companys, companysKey);
    coder.encodeObjectForKey(m_tipSwitch, tipSwitchKey);
    coder.encodeObjectForKey(m_checkRetainOnMainUI, retainKey);
    coder.encodeObjectForKey(m_checkTip, checkTipKey);
    // A null string is left out so that it loads as null again, which tipTimesWithToday() takes as
    // no windows.
    if (!m_daysString.isNull())
        coder.encodeObjectForKey(m_daysString, daysKey);
    return coder.archivedData();
}

bool MVProductTipsManager::saveToXmlFile(const QString &path) const
{
    return cocoa::PropertyList::writeFile(path, QVariantMap{{rootKey, archivedData()}});
}

void MVProductTipsManager::addCompany(const std::shared_ptr<MVCompany> &company)
{
    if (company)
        m_companys.append(company);
}

void MVProductTipsManager::removeCompany(const std::shared_ptr<MVCompany> &company)
{
    // Matches by pointer, not by content, and removes the first occurrence only.
    m_companys.removeOne(company);
}

std::shared_ptr<MVItem> MVProductTipsManager::subProduct(const QString &identifier) const
{
    for (const auto &company : m_companys)
        for (const auto &product : company->products())
            for (const auto &item : product->subProducts())
                if (item->itemValue() == identifier)
                    return item;
    return nullptr;
}

QString MVProductTipsManager::firstRunKey()
{
    const QString version =
        cocoa::Bundle::mainBundle()->infoDictionary().value(QStringLiteral("CFBundleShortVersionString")).toString();
    // With the version in the key, a new version finds no date and starts its count at 0; version
    // 2.1 uses "fristRunDatetime2.1".
    return QStringLiteral("fristRunDatetime") + version;
}

QString MVProductTipsManager::distanceDaysWithFirstRun(const QDateTime &now)
{
    auto &defaults = cocoa::UserDefaults::standardUserDefaults();
    const QDateTime first = defaults.objectForKey(firstRunKey()).toDateTime();
    if (!first.isValid()) {
        defaults.setObjectForKey(now.toUTC(), firstRunKey());
        return QStringLiteral("0");
    }
    // Elapsed time is rounded, not cut: 11 hours give 0 and 13 hours give 1.
    const double days = double(first.msecsTo(now)) / 1000.0 / 86400.0;
    return QString::asprintf("%.0f", days);
}

long MVProductTipsManager::tipTimesWithToday(const QDateTime &now) const
{
    if (m_daysString.isNull())
        return noTip;
    QString days = m_daysString;
    days.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    const QStringList pieces = days.split(QLatin1Char(','));
    // Counted before the piece check, so even a string with too few numbers starts the day count
    // on first use.
    const long today = distanceDaysWithFirstRun(now).toLong();
    if (pieces.size() < 2)
        return noTip;
    // Pieces pair up as first and last day, both inclusive; an odd one at the end is ignored. With
    // "[0,3,10,12]" day 11 fails 0-3 and matches 10-12, giving 2; day 5 lies in the gap and gives
    // noTip; day 13 is past the last end, 12, and gives -1.
    const long pairs = long(pieces.size() / 2);
    for (long i = 1; i <= pairs; ++i) {
        const long first = pieces.at(2 * i - 2).trimmed().toLong();
        const long last = pieces.at(2 * i - 1).trimmed().toLong();
        if (first <= today && today <= last)
            return i;
    }
    return pieces.at(2 * pairs - 1).trimmed().toLong() < today ? -1 : noTip;
}

bool MVProductTipsManager::canTipWithToday(const QString &productIdentifier) const
{
    // An unknown identifier means no tip. The date is not consulted here; tipTimesWithToday()
    // answers for the day windows.
    const auto item = subProduct(productIdentifier);
    return m_tipSwitch && item && item->canTipsEnable();
}
