#pragma once
// Where the cloud service lives and how big its transfers are. Every address
// comes from the product settings (a user default over the shipped list);
// nothing is built in. Addresses must be https, except loopback hosts.

#include <QString>
#include <QUrl>

namespace cloudkit {

struct CKSettings {
    // Product-setting keys.
    static const QString AppKeyKey;
    static const QString AppSecretKey;
    static const QString ApiURLKey;
    static const QString ContentURLKey;
    static const QString AuthorizeURLKey;
    static const QString WebsiteURLKey;
    static const QString RedirectURLKey;

    QString appKey;
    // Optional: PKCE needs none. When a deployment sets one it goes to the
    // token address only.
    QString appSecret;
    QUrl apiBase;       // RPC endpoints and /oauth2/token
    QUrl contentBase;   // upload and download
    QUrl authorizeBase; // /oauth2/authorize, opened in the browser
    QUrl websiteBase;   // the reachability page "/contact"
    QUrl redirect;      // the loopback address sign-in comes back to

    // The service takes single uploads up to 150 MB; larger ones go in
    // sessions of chunks read from the file one at a time.
    qint64 singleUploadLimit = 150LL * 1000 * 1000;
    qint64 chunkSize = 8LL * 1024 * 1024;
    // A transfer that moves no byte for this long fails.
    int transferTimeoutMs = 30000;
    // Sign-in gives up after this long.
    int signInTimeoutMs = 5 * 60 * 1000;

    static CKSettings fromProductSettings();

    // https, or http to a loopback host.
    static bool isAcceptableAddress(const QUrl &url);
    static bool isLoopbackHost(const QString &host);
    // Empty when usable, else what is wrong (names the setting).
    QString problem() const;
    // The redirect must be http on a loopback host with a fixed port.
    QString redirectProblem() const;

    QUrl apiURL(const QString &endpoint) const { return join(apiBase, endpoint); }
    QUrl contentURL(const QString &endpoint) const { return join(contentBase, endpoint); }
    QUrl tokenURL() const { return join(apiBase, QStringLiteral("/oauth2/token")); }
    QUrl authorizeURL() const { return join(authorizeBase, QStringLiteral("/oauth2/authorize")); }
    QUrl contactURL() const { return join(websiteBase, QStringLiteral("/contact")); }

    static QUrl join(const QUrl &base, const QString &path);
};

} // namespace cloudkit
