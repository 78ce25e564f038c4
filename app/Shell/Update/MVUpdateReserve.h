#pragma once
// The web links of the current language: the link service's when it has any,
// else the program's localised bundle information. Null when missing.

#include <QString>
#include <QUrl>
#include <QVariantMap>

class MVUpdateReserve {
public:
    static MVUpdateReserve *share();

    QVariantMap defaultLanURLs() const;

    QUrl homePageURL() const;
    QString supportURLString() const;
    QString productPageURLString() const;
    // "JumpPage<number>URL".
    QString productPageURLStringWitJump(long number) const;
    QString jumpPage2URLString() const;
    QString jumpAfterInstallURLString() const;
    QString helpOnlineURLString() const;
    QString customerServiceURLString() const;

    // Answer nothing, as the link service offers no search.
    QString searchURLByKey(const QString &key) const;
    QString searchURLByKeyAndLanName(const QString &key, const QString &languageName) const;
    QVariantMap allURLsByLanguageName(const QString &languageName) const;

    bool autoSaveUpdateReserve();

private:
    MVUpdateReserve() = default;
    QString link(const QString &key) const;
};
