// Choosing the appcast item, and comparing versions.
#include "MVIncrementUpdateController.h"

#include "upswell/MVUpdater.h"
#include "defaults/UserDefaults.h"

namespace {

const QString kFailedCount = QStringLiteral("MVUpdateInstalFailedCount");

cocoa::UserDefaults &defaults()
{
    return cocoa::UserDefaults::standardUserDefaults();
}

QString enclosureValue(const MVAppcastItem &item, const char *key)
{
    return item.enclosure().value(QLatin1String(key)).toString();
}

bool sameText(const QString &value, const char *word)
{
    return value.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// Digit runs by value without overflowing: fewer digits is smaller.
int compareNumbers(QString a, QString b)
{
    // Leading zeros go but one digit stays: "007" equals "7", and "00" equals "0".
    while (a.size() > 1 && a.startsWith(QLatin1Char('0')))
        a.remove(0, 1);
    while (b.size() > 1 && b.startsWith(QLatin1Char('0')))
        b.remove(0, 1);
    // Once the zeros are gone, a longer run is the larger number: "10" beats "9". Runs of equal
    // length sort as text just as they do by value.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int c = a.compare(b);
    return c < 0 ? -1 : c > 0;
}

} // namespace

// The kinds are 0 for a digit, 2 for "." and 1 for anything else; the split and the comparison
// both rely on these numbers.
int MVIncrementUpdateController::typeOfCharacter(QChar c)
{
    if (c == QLatin1Char('.'))
        return 2;
    if (c.isDigit())
        return 0;
    return 1;
}

// Cuts a version where the kind of character changes: "1.10b2" becomes "1", ".", "10", "b", "2".
// An empty version gives an empty list.
QStringList MVIncrementUpdateController::splitVersionString(const QString &version)
{
    QStringList parts;
    QString run;
    int runType = -1;
    for (QChar c : version) {
        const int type = typeOfCharacter(c);
        // Dots are never joined, so "1..2" keeps two separate "." parts.
        if (type == runType && type != 2) {
            run += c;
            continue;
        }
        if (!run.isEmpty())
            parts << run;
        run = c;
        runType = type;
    }
    if (!run.isEmpty())
        parts << run;
    return parts;
}

// Answers -1 when A is older, 0 when equal and 1 when newer, going part by part. Where kinds
// differ, text is the oldest, which puts "1.b" before "1.2".
int MVIncrementUpdateController::compareVersionAlterToVersion(const QString &versionA, const QString &versionB)
{
    const QStringList a = splitVersionString(versionA);
    const QStringList b = splitVersionString(versionB);
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const int ta = typeOfCharacter(a[i].front());
        const int tb = typeOfCharacter(b[i].front());
        if (ta != tb) {
            if (ta == 1)
                return -1;
            if (tb == 1)
                return 1;
            return ta == 0 ? 1 : -1; // a number is newer than a "."
        }
        // Two "." parts leave this at 0, and the walk goes on.
        int c = 0;
        if (ta == 1) {
            c = QString::compare(a[i], b[i]);
            c = c < 0 ? -1 : c > 0;
        } else if (ta == 0) {
            c = compareNumbers(a[i], b[i]);
        }
        if (c != 0)
            return c;
    }
    if (a.size() == b.size())
        return 0;
    const bool aLonger = a.size() > b.size();
    const QString &extra = aLonger ? a[common] : b[common];
    // With all common parts equal, the first extra part decides. "1.2b1" against "1.2" has the
    // extra "b", text, so the longer one is older: -1. "1.2.1" against "1.2" has the extra ".", so
    // the longer one is newer: 1.
    const int longerIsNewer = typeOfCharacter(extra.front()) == 1 ? -1 : 1;
    return aLonger ? longerIsNewer : -longerIsNewer;
}

int MVIncrementUpdateController::compareVersionToVersion(const QString &versionA, const QString &versionB)
{
    // Any OCR-module item counts as newer than the program.
    if (m_isOCRUpdate)
        return -1;
    return compareVersionAlterToVersion(versionA, versionB);
}

// The limit is read from the first item alone, so callers must rule out an empty list beforehand.
// No limit passes; a host 2.9 fails a limit of 2.10, as 9 is less than 10.
bool MVIncrementUpdateController::lowestVersionPasses(const MVAppcast &appcast, const QString &hostVersion) const
{
    const QString lowest = appcast.items().first()->propertiesDictionary().value(QStringLiteral("supportLowestVersion")).toString();
    return lowest.isEmpty() || compareVersionAlterToVersion(hostVersion, lowest) >= 0;
}

// An item with its own notes link is passed on unchanged. Otherwise a new item is built from a
// copy of the properties, with the downloaded note as its description, and the appcast's item
// stays as it was. The note is null until one has been read from the service.
std::shared_ptr<MVAppcastItem> MVIncrementUpdateController::offeredItem(const std::shared_ptr<MVAppcastItem> &item) const
{
    if (!item->releaseNotesURL().path().isEmpty())
        return item;
    QVariantMap properties = item->propertiesDictionary();
    properties.remove(MVAppcastElementReleaseNotesLink);
    if (!releaseNote().isNull())
        properties.insert(MVAppcastElementDescription, releaseNote());
    return std::make_shared<MVAppcastItem>(properties);
}

void MVIncrementUpdateController::handOver(bool shown)
{
    MVUpdater *full = MVUpdater::sharedFullInstallerUpdater();
    shown ? full->checkForUpdates(nullptr) : full->checkForUpdatesInBackground();
}

std::shared_ptr<MVAppcastItem> MVIncrementUpdateController::bestValidUpdateInAppcastForUpdater(const MVAppcast &appcast,
                                                                                             MVUpdater *updater)
{
    const auto bundle = updater->hostBundle();
    const QString host = bundle ? bundle->objectForInfoDictionaryKey(QStringLiteral("MVBundleVersion")).toString() : QString();
    const QList<std::shared_ptr<MVAppcastItem>> items = appcast.items();

    // This branch returns before s_clickUpdateFlag is read, so an OCR check does not use up a
    // request for a program update.
    if (m_isOCRUpdate) {
        if (items.isEmpty() || !lowestVersionPasses(appcast, host))
            return nullptr;
        for (const auto &item : items)
            if (sameText(enclosureValue(*item, "isOCRUpdate"), "yes"))
                return item;
        return nullptr;
    }

    // The request is used up here, before any return below, so that a later automatic check is not
    // taken for one the user asked for.
    const bool requested = s_clickUpdateFlag;
    s_clickUpdateFlag = false;
    if (items.isEmpty() || !lowestVersionPasses(appcast, host)) {
        if (requested)
            m_showUpdateAlterFlag = false;
        handOver(requested);
        return nullptr;
    }
    const QString skipped = defaults().stringForKey(QStringLiteral("MVSkippedVersion"));
    for (const auto &item : items) {
        // The match is on exact text, not by version comparison: an item for "3.10" is passed over
        // by a host "3.1".
        if (enclosureValue(*item, "useForVersion") != host)
            continue;
        // A skipped version and a ban on automatic updates bind only unrequested checks. Either
        // one ends the search at once, with no later item tried and no full installer started.
        if (!requested) {
            if (!skipped.isEmpty() && compareVersionAlterToVersion(skipped, item->versionString()) == 0)
                return nullptr;
            if (sameText(enclosureValue(*item, "allowAutoUpdate"), "no"))
                return nullptr;
        }
        const QString type = enclosureValue(*item, "upgradeType");
        if (sameText(type, "incrementtype")) {
            // Two recorded failures are enough to switch to the full installer. The count then
            // returns to 0, so the next check may offer an incremental package again.
            if (defaults().integerForKey(kFailedCount) > 1) {
                if (requested)
                    m_showUpdateAlterFlag = false;
                handOver(requested);
                defaults().setIntegerForKey(0, kFailedCount);
                defaults().synchronize();
                return nullptr;
            }
            if (requested)
                m_showUpdateAlterFlag = true;
            return offeredItem(item);
        }
        // An item of any other type is passed over and the loop tries the next one.
        if (sameText(type, "fullamouttype")) {
            if (requested)
                m_showUpdateAlterFlag = false;
            handOver(requested);
            return nullptr;
        }
    }
    // No item settled the matter. The full installer is not started here, and
    // updaterDidNotFindUpdate answers true after a requested check.
    if (requested)
        m_showUpdateAlterFlag = true;
    return nullptr;
}

bool MVIncrementUpdateController::updaterDidNotFindUpdate(MVUpdater *)
{
    // Set by the last requested program check: false after handing over to the full installer,
    // true otherwise.
    return m_showUpdateAlterFlag;
}

bool MVIncrementUpdateController::updaterShouldPromptForPermissionToCheckForUpdates(MVUpdater *)
{
    return false;
}

MVVersionComparison *MVIncrementUpdateController::versionComparatorForUpdater(MVUpdater *)
{
    return this;
}

void MVIncrementUpdateController::updaterWillInstallUpdate(MVUpdater *, const std::shared_ptr<MVAppcastItem> &)
{
}

void MVIncrementUpdateController::updaterWillRelaunchApplication(MVUpdater *)
{
    // Clears the failures gathered so far, so that old ones do not push a later update to the full
    // installer.
    defaults().setIntegerForKey(0, kFailedCount);
    defaults().synchronize();
}
