/*
 * Reads the service's addresses and keys from the product settings, checks them and builds
 * endpoint addresses from them. fromProductSettings() stores what it finds without judging it;
 * problem() then reports the first fault, taking the app key first and the redirect last. The
 * session applies isAcceptableAddress() again before it sends tokens, so settings that were never
 * checked do not get past it there.
 */
#include "CKSettings.h"

#include "refreshbay/Refreshbay.h"

#include <QHostAddress>

namespace cloudkit {

const QString CKSettings::AppKeyKey = QStringLiteral("DropboxAppKey");
const QString CKSettings::AppSecretKey = QStringLiteral("DropboxAppSecret");
const QString CKSettings::ApiURLKey = QStringLiteral("DropboxAPIURL");
const QString CKSettings::ContentURLKey = QStringLiteral("DropboxContentURL");
const QString CKSettings::AuthorizeURLKey = QStringLiteral("DropboxAuthorizeURL");
const QString CKSettings::WebsiteURLKey = QStringLiteral("DropboxWebsiteURL");
const QString CKSettings::RedirectURLKey = QStringLiteral("DropboxRedirectURL");

namespace {

QString setting(const QString &key)
{
    return Refreshbay::productSetting(key).toString().trimmed();
}

QUrl address(const QString &key)
{
    const QString text = setting(key);
    // StrictMode makes malformed text an invalid address instead of repairing it, and
    // isAcceptableAddress() then refuses it.
    return text.isEmpty() ? QUrl() : QUrl(text, QUrl::StrictMode);
}

} // namespace

CKSettings CKSettings::fromProductSettings()
{
    CKSettings s;
    s.appKey = setting(AppKeyKey);
    s.appSecret = setting(AppSecretKey);
    s.apiBase = address(ApiURLKey);
    s.contentBase = address(ContentURLKey);
    s.authorizeBase = address(AuthorizeURLKey);
    s.websiteBase = address(WebsiteURLKey);
    s.redirect = address(RedirectURLKey);
    return s;
}

bool CKSettings::isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // Parses literal IP addresses and looks nothing up, so a name other than localhost is not
    // loopback, whatever it resolves to.
    const QHostAddress a(host);
    return !a.isNull() && a.isLoopback();
}

bool CKSettings::isAcceptableAddress(const QUrl &url)
{
    // A user name or password inside the address rules it out, even over https.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && isLoopbackHost(url.host());
}

QString CKSettings::problem() const
{
    if (appKey.isEmpty())
        return AppKeyKey + QStringLiteral(" is not set");
    // Holds references to the keys and members, so the table is valid only during this call. Its
    // order decides which fault is named when there are several.
    const struct {
        const QString &key;
        const QUrl &url;
    } addresses[] = {{ApiURLKey, apiBase}, {ContentURLKey, contentBase},
                     {AuthorizeURLKey, authorizeBase}, {WebsiteURLKey, websiteBase}};
    for (const auto &a : addresses) {
        if (a.url.isEmpty())
            return a.key + QStringLiteral(" is not set");
        if (!isAcceptableAddress(a.url))
            return a.key + QStringLiteral(" must be an https address");
    }
    return redirectProblem();
}

QString CKSettings::redirectProblem() const
{
    if (redirect.isEmpty())
        return RedirectURLKey + QStringLiteral(" is not set");
    // port() is -1 when the address names none, so a redirect relying on the default port 80 is
    // refused.
    if (redirect.scheme().toLower() != QLatin1String("http") || !isLoopbackHost(redirect.host())
        || redirect.port() <= 0)
        return RedirectURLKey + QStringLiteral(" must be http on a loopback host with a port");
    return {};
}

QUrl CKSettings::join(const QUrl &base, const QString &path)
{
    QUrl url = base;
    QString p = base.path();
    // A base path "/v/" joined with "/contact" gives "/v/contact". No slash is added, so `path`
    // must bring its own.
    while (p.endsWith(QLatin1Char('/')))
        p.chop(1);
    url.setPath(p + path);
    // A query or fragment on the configured base is dropped and does not reach the endpoint's
    // address.
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

} // namespace cloudkit
