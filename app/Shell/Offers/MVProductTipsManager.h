#pragma once
// The special-offer configuration: companies with their products and
// sub-products, the tip switch and the day windows, counted in days since
// the first count of this program version. The file is a property list
// holding under "MVProductTipsManager" the data of a keyed archive; it is
// read as data only, and a field of the wrong kind means no configuration.

#include "MVCompany.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <limits>
#include <memory>

class MVProductTipsManager {
public:
    // No tip: the largest integer.
    static constexpr long noTip = std::numeric_limits<long>::max();

    static MVProductTipsManager *shareObject();
    // Null when the file is missing, unreadable, or not a configuration.
    static std::shared_ptr<MVProductTipsManager> loadFromXmlFile(const QString &path);
    static std::shared_ptr<MVProductTipsManager> fromArchiveData(const QByteArray &data);
    bool saveToXmlFile(const QString &path) const;
    QByteArray archivedData() const;

    QList<std::shared_ptr<MVCompany>> companys() const { return m_companys; }
    void addCompany(const std::shared_ptr<MVCompany> &company);
    void removeCompany(const std::shared_ptr<MVCompany> &company);
    // The first sub-product with that identifier: companies, then their
    // products, then the products' sub-products, each in order.
    std::shared_ptr<MVItem> subProduct(const QString &identifier) const;

    bool tipSwitch() const { return m_tipSwitch; }
    void setTipSwitch(bool on) { m_tipSwitch = on; }
    bool checkRetainOnMainUI() const { return m_checkRetainOnMainUI; }
    void setCheckRetainOnMainUI(bool check) { m_checkRetainOnMainUI = check; }
    bool checkTip() const { return m_checkTip; }
    void setCheckTip(bool check) { m_checkTip = check; }
    QString daysString() const { return m_daysString; }
    void setDaysString(const QString &days) { m_daysString = days; }

    // Whole days (rounded) since the stored first count of this version; the
    // first call stores `now` and answers "0".
    static QString distanceDaysWithFirstRun(const QDateTime &now = QDateTime::currentDateTimeUtc());
    // The user default holding the first count of this version.
    static QString firstRunKey();
    // 1 for the first day window holding today, 2 for the second ...; -1
    // after the last; noTip otherwise.
    long tipTimesWithToday(const QDateTime &now = QDateTime::currentDateTimeUtc()) const;
    bool canTipWithToday(const QString &productIdentifier) const;

private:
    QList<std::shared_ptr<MVCompany>> m_companys;
    bool m_tipSwitch = false;
    bool m_checkRetainOnMainUI = false;
    bool m_checkTip = false;
    QString m_daysString;
};
