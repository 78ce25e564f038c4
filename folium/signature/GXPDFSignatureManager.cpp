// The certificate side of the signer: the store, identities, new certificates.
#include "GXPDFSignatureManager.h"

#include "GXPDFSignatureCrypto.h"

#include "files/AtomicFile.h"
#include "plist/PropertyList.h"

#include <openssl/crypto.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Qt's Owner flags name the owner of the file, while its User flags name the user running the
// program; setting modes goes by the Owner flags, so these constants hold just those.
constexpr QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// The public certificates of the stored files, kept beside them: PKCS#12
// files need their password to show even the certificate.
QString storeCertificatesFolder(const QString &store) { return store + QStringLiteral("Certificates/"); }

// Writes bytes whole or not at all, readable by the owner only.
bool storeWritePrivate(const QString &path, const QByteArray &bytes)
{
    if (!cocoa::writeFileAtomically(path, bytes))
        return false;
    return QFile::setPermissions(path, kOwnerOnlyFile);
}

// ok tells a file that could not be opened from an empty one, since both give an empty array.
// Callers must look at ok before they use the bytes.
QByteArray storeReadFile(const QString &path, bool *ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? file.readAll() : QByteArray();
}

// An index that cannot be read is kept for the user, never overwritten.
void storeKeepDamaged(const QString &path)
{
    QString kept;
    // The empty name gets the loop started, then n rises until a free name is found. With
    // "x.damaged-1" already there, the next try is "x.damaged-2", so an earlier damaged index is
    // not replaced by a later one.
    for (int n = 1; kept.isEmpty() || QFileInfo::exists(kept); ++n)
        kept = QStringLiteral("%1.damaged-%2").arg(path).arg(n);
    if (QFile::rename(path, kept))
        qWarning().noquote() << "The certificate index could not be read; it was kept as" << kept;
    else
        qWarning().noquote() << "The certificate index could not be read and could not be put aside:" << path;
}

} // namespace

GXPDFSignatureManager *GXPDFSignatureManager::share()
{
    // Built on the first call; the language makes that initialisation happen once even when
    // several threads arrive together. Callers get a borrowed pointer and must not delete it.
    static GXPDFSignatureManager manager;
    return &manager;
}

// The mask 0x7077 keeps the owner, group and other bits and drops the 0x0700 bits, which Qt fills
// in for the current user. A folder of mode 0755 gives 0x7055, which differs from 0x7000, so its
// mode is set again; a 0700 folder gives 0x7000 and is left alone. The path ends in a slash, and
// callers append file names to it directly.
QString GXPDFSignatureManager::customSavePath() const
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString path = QDir(base).filePath(QStringLiteral("Security")) + QLatin1Char('/');
    // Owner only even when the folder was there before: its certificates are
    // trusted, and copies land in it before they are made private.
    if (QDir().mkpath(path) && (QFile::permissions(path) & 0x7077) != kOwnerOnlyFolder)
        QFile::setPermissions(path, kOwnerOnlyFolder);
    return path;
}

// Asking for this path also makes the store folder, as customSavePath does that work on each call.
// The index file itself may still be missing.
QString GXPDFSignatureManager::customPlistFile() const
{
    return customSavePath() + QStringLiteral("customcertificate.plist");
}

QVariantMap GXPDFSignatureManager::certificatesFromSystem() const { return {}; }

// A missing index, one that cannot be parsed and one whose root is not a dictionary all give
// nullopt. A caller that must tell missing from damaged has to test for the file itself, as
// importCertificate does.
std::optional<QVariantMap> GXPDFSignatureManager::certificatesFromCustom() const
{
    const QString path = customPlistFile();
    if (!QFileInfo::exists(path))
        return std::nullopt;
    const auto root = cocoa::PropertyList::readFile(path);
    if (!root || root->metaType().id() != QMetaType::QVariantMap)
        return std::nullopt;
    return root->toMap();
}

QVariantMap GXPDFSignatureManager::allCertificates() const
{
    // The custom entries go in second, so for a name found in both maps the custom one wins. No
    // readable index counts as no custom entries.
    QVariantMap all = certificatesFromSystem();
    if (const auto custom = certificatesFromCustom())
        for (auto it = custom->cbegin(); it != custom->cend(); ++it)
            all.insert(it.key(), it.value());
    return all;
}

QString GXPDFSignatureManager::certificateName(X509 *certificate) { return sigcrypto::commonName(certificate); }

QString GXPDFSignatureManager::certificateNameFromIdentify(const GXPDFSecIdentity &identity)
{
    return certificateName(identity.certificate());
}

// A file that cannot be opened is reported here as Unreadable; from there on fromPkcs12 gets the
// caller's failure pointer, which may be null.
std::shared_ptr<GXPDFSecIdentity> GXPDFSignatureManager::secIdentityFromFile(const QString &path,
                                                                            const QString &password,
                                                                            GXPDFSecIdentity::Failure *failure) const
{
    bool ok = false;
    const QByteArray bytes = storeReadFile(path, &ok);
    if (!ok) {
        if (failure)
            *failure = GXPDFSecIdentity::Failure::Unreadable;
        return nullptr;
    }
    return GXPDFSecIdentity::fromPkcs12(bytes, password, failure);
}

// The steps run from cheap to lasting: the name test, opening the file with its password, the
// copies, then the index. The index comes last so that the entry is written after the file it
// names. The password is used to open the identity and is not stored.
bool GXPDFSignatureManager::importCertificate(const QString &path, const QString &password,
                                              GXPDFCertificateImport *reason) const
{
    GXPDFCertificateImport ignored;
    GXPDFCertificateImport &why = reason ? *reason : ignored;
    const QString store = customSavePath();
    const QString fileName = QFileInfo(path).fileName();
    // The walk takes in hidden entries, folders and the contents of subfolders, so a file named
    // like the index or like a stored .der is refused too. The test comes before the password is
    // tried, so a name clash is reported even when the password is wrong.
    QDirIterator walk(store, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        walk.next();
        if (walk.fileName() == fileName) {
            qWarning().noquote() << QStringLiteral("该目录下已经存在同名的证书文件.");
            why = GXPDFCertificateImport::SameName;
            return false;
        }
    }
    GXPDFSecIdentity::Failure failure = GXPDFSecIdentity::Failure::None;
    const auto identity = secIdentityFromFile(path, password, &failure);
    if (!identity) {
        qWarning().noquote() << QStringLiteral("无法正常打开指定的证书文件.");
        // Just a wrong password keeps its own reason, so the user can be asked again; other
        // failures are folded into Unreadable.
        why = failure == GXPDFSecIdentity::Failure::WrongPassword ? GXPDFCertificateImport::WrongPassword
                                                                   : GXPDFCertificateImport::Unreadable;
        return false;
    }
    const QString name = certificateNameFromIdentify(*identity);

    const QString indexPath = customPlistFile();
    QVariantMap index;
    // A missing index is normal on the first import and starts an empty map. One that exists but
    // cannot be read is put aside first, and the new index then holds this certificate alone.
    if (QFileInfo::exists(indexPath)) {
        if (const auto read = certificatesFromCustom())
            index = *read;
        else
            storeKeepDamaged(indexPath);
    }
    // The key is the common name, so a second certificate with the same common name takes over the
    // entry of the first.
    index.insert(name, fileName);

    bool ok = false;
    const QByteArray bytes = storeReadFile(path, &ok);
    const QByteArray der = sigcrypto::derOf(identity->certificate());
    const QString certificates = storeCertificatesFolder(store);
    // The name is the SHA-256 of the certificate, 64 hex digits, so importing one certificate from
    // two differently named files writes the same .der twice instead of adding another.
    const QString derPath =
        certificates + QString::fromLatin1(QCryptographicHash::hash(der, QCryptographicHash::Sha256).toHex())
        + QStringLiteral(".der");
    if (!ok || !storeWritePrivate(store + fileName, bytes)) {
        why = GXPDFCertificateImport::CopyFailed;
        return false;
    }
    if (QDir().mkpath(certificates))
        QFile::setPermissions(certificates, kOwnerOnlyFolder);
    if (!storeWritePrivate(derPath, der) || !cocoa::PropertyList::writeFile(indexPath, index)) {
        QFile::remove(store + fileName);
        why = GXPDFCertificateImport::CopyFailed;
        return false;
    }
    QFile::setPermissions(indexPath, kOwnerOnlyFile);
    why = GXPDFCertificateImport::Imported;
    return true;
}

QList<QByteArray> GXPDFSignatureManager::trustedCertificates() const
{
    QList<QByteArray> out;
    const QDir folder(storeCertificatesFolder(customSavePath()));
    // The folder listing decides here, not the index. A missing folder gives an empty list, and
    // files that cannot be opened or are empty are skipped without failing the rest.
    for (const QFileInfo &info : folder.entryInfoList({QStringLiteral("*.der")}, QDir::Files, QDir::Name)) {
        bool ok = false;
        const QByteArray der = storeReadFile(info.filePath(), &ok);
        if (ok && !der.isEmpty())
            out << der;
    }
    return out;
}

bool GXPDFSignatureManager::createP12CertificateFile(const QString &path, int bitNumber, const QString &countryName,
                                                     const QString &provinceName, const QString &cityName,
                                                     const QString &localityName, const QString &organizationalName,
                                                     const QString &organizationalUnitName,
                                                     const QString &commonName, const QString &emailAddress,
                                                     const QString &password) const
{
    Q_UNUSED(localityName) // the city is the certificate's locality
    const QList<QPair<QString, QString>> subject = {
        {QStringLiteral("C"), countryName},           {QStringLiteral("ST"), provinceName},
        {QStringLiteral("L"), cityName},              {QStringLiteral("O"), organizationalName},
        {QStringLiteral("OU"), organizationalUnitName}, {QStringLiteral("CN"), commonName},
        {QStringLiteral("emailAddress"), emailAddress},
    };
    sigcrypto::CreateFailure failure = sigcrypto::CreateFailure::None;
    QByteArray p12 = sigcrypto::createPkcs12(bitNumber, subject, password, &failure);
    // This failure gets its own message and returns before the target is touched. Any other
    // failure falls through, makes written false below and ends in the second message.
    if (failure == sigcrypto::CreateFailure::KeyOrCertificate) {
        qWarning().noquote() << QStringLiteral("创建证书和私钥失败.");
        return false;
    }
    // QSaveFile writes a temporary file in the target folder and renames it.
    QSaveFile out(path);
    // Owner only before the first byte: the file never appears readable by others.
    bool written = failure == sigcrypto::CreateFailure::None && cocoa::openAtomically(out)
                   && out.setPermissions(kOwnerOnlyFile) && out.write(p12) == p12.size()
                   && cocoa::commitAtomically(out);
    // The chain above stops at its first false step, so the file may not even be open here;
    // cancelWriting then has nothing to do. Otherwise it drops the temporary file and leaves an
    // older file at the path as it was.
    if (!written)
        out.cancelWriting();
    // The buffer holds the new private key, so it is wiped before the result is looked at, on
    // success and failure alike. OPENSSL_cleanse is used because a plain memset of a dying buffer
    // may be optimised away.
    OPENSSL_cleanse(p12.data(), size_t(p12.size()));
    if (!written) {
        qWarning().noquote() << QStringLiteral("创建p12失败.");
        return false;
    }
    QFile::setPermissions(path, kOwnerOnlyFile);
    return true;
}
