/*
 * Keeps one process-wide function that supplies the system's version text, and orders that text
 * against a given version. Each comparison fetches the text anew, takes its second blank-separated
 * word and compares it numerically, so a replaced provider takes effect at the next call. The
 * provider is shared by all threads and is touched only under its mutex.
 */
#include "SystemVersion.h"

#include <QStringList>

#include <mutex>

namespace cocoa {

namespace {

std::mutex &providerMutex()
{
    static std::mutex m;
    return m;
}

SystemVersion::Provider &providerSlot()
{
    static SystemVersion::Provider p;
    return p;
}

// Value of the digit run starting at i; i ends after it. Leading zeros and
// overlong runs compare by length first, then digit by digit.
QString digitRun(const QString &s, qsizetype &i)
{
    const qsizetype start = i;
    while (i < s.size() && s.at(i).isDigit())
        ++i;
    QString run = s.mid(start, i - start);
    qsizetype zeros = 0;
    // Stops one digit short of the end, so "000" leaves "0" and not an empty run.
    while (zeros < run.size() - 1 && run.at(zeros) == QLatin1Char('0'))
        ++zeros;
    return run.mid(zeros);
}

} // namespace

QString SystemVersion::operatingSystemVersionString()
{
    // The provider is copied under the lock and called after its release, so a provider that
    // itself calls setProvider does not deadlock.
    Provider p;
    {
        std::lock_guard lock(providerMutex());
        p = providerSlot();
    }
    return p ? p() : QString();
}

void SystemVersion::setProvider(Provider provider)
{
    std::lock_guard lock(providerMutex());
    providerSlot() = std::move(provider);
}

int SystemVersion::compareNumeric(const QString &a, const QString &b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            const QString ra = digitRun(a, i);
            const QString rb = digitRun(b, j);
            // With leading zeros gone the longer run is the larger number, so no conversion can
            // overflow: "9" is below "10" by length alone.
            if (ra.size() != rb.size())
                return ra.size() < rb.size() ? -1 : 1;
            const int c = ra.compare(rb);
            if (c != 0)
                return c < 0 ? -1 : 1;
            continue;
        }
        if (a.at(i) != b.at(j))
            return a.at(i) < b.at(j) ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

int SystemVersion::compareSystemVersion(const QString &version)
{
    const QStringList words = operatingSystemVersionString().split(QLatin1Char(' '));
    // Without a version word there is nothing to be older than.
    if (words.size() < 2)
        return 1;
    return compareNumeric(words.at(1), version);
}

bool SystemVersion::isGreaterEqualSystemVersion(const QString &version)
{
    return compareSystemVersion(version) != -1;
}

} // namespace cocoa
