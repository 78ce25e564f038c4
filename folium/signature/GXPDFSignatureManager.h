#pragma once
// The process-wide signer: the store of signing certificates (PKCS#12 files
// the user imported), signing identities, new self-signed certificates,
// signing saved files with detached CMS signatures and verifying them.
//
// Certificates, keys and passwords are held in memory only; no password is
// written to a log, a file or a command line. Signing and verifying read and
// write files only and may run on any thread; the store is used from the
// main thread.

#include "GXPDFSecIdentity.h"
#include "progress/GXPDFProgressDelegate.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class GXPDFDocument;
class GXPDFPageField;
class GXPDFSignature;

// Why importCertificate did not store a file.
enum class GXPDFCertificateImport {
    Imported,
    SameName,      // a file of that name is in the store already
    WrongPassword, // the file is a PKCS#12 that the password does not open
    Unreadable,    // missing, unreadable, or no PKCS#12 with a certificate
    CopyFailed,    // the store could not be written
};

class GXPDFSignatureManager {
public:
    static GXPDFSignatureManager *share();

    // ---- the store ----
    // "<AppDataLocation>/Security/", made (mode 0700, with its parents) when missing.
    QString customSavePath() const;
    QString customPlistFile() const;
    // No keychain on this platform: always empty.
    QVariantMap certificatesFromSystem() const;
    // The index (common name -> file name); nullopt when missing or unreadable.
    std::optional<QVariantMap> certificatesFromCustom() const;
    QVariantMap allCertificates() const;

    static QString certificateName(X509 *certificate);
    static QString certificateNameFromIdentify(const GXPDFSecIdentity &identity);
    // Null on every failure (unreadable file, wrong password, no certificate).
    std::shared_ptr<GXPDFSecIdentity> secIdentityFromFile(const QString &path, const QString &password,
                                                         GXPDFSecIdentity::Failure *failure = nullptr) const;
    bool importCertificate(const QString &path, const QString &password,
                           GXPDFCertificateImport *reason = nullptr) const;
    // Writes a new key and self-signed certificate as PKCS#12 at `path`
    // through a temporary file beside it; nothing is left on failure.
    bool createP12CertificateFile(const QString &path, int bitNumber, const QString &countryName,
                                  const QString &provinceName, const QString &cityName, const QString &localityName,
                                  const QString &organizationalName, const QString &organizationalUnitName,
                                  const QString &commonName, const QString &emailAddress,
                                  const QString &password) const;
    // The certificates of the stored files (DER), which verification trusts.
    QList<QByteArray> trustedCertificates() const;

    // ---- layout ----
    // "[0 c0 e r]" padded with spaces to `reserved`; nullopt when it does not fit.
    static std::optional<QByteArray> byteRangeText(qint64 contentsAt, qint64 contentsLength, qint64 fileLength,
                                                   qint64 reserved);
    // "<" + hex + "0" digits + ">" of exactly `contentsLength` bytes; nullopt
    // when the hex does not fit.
    static std::optional<QByteArray> contentsText(const QByteArray &cms, qint64 contentsLength);
    // Writes the ByteRange text into the bytes and answers the signed data;
    // nullopt (bytes unchanged) when the layout does not fit.
    static std::optional<QByteArray> prepareSourceData(QByteArray &bytes, const GXPDFRange &byteRangeOffset,
                                                       const GXPDFRange &contentsOffset);
    std::optional<QByteArray> prepareSourceData(QByteArray &bytes, const GXPDFSignature *signature) const;
    // The signed data of file bytes by the signature's stored ByteRange;
    // nullopt when that range is not sound for them.
    std::optional<QByteArray> verifyDataFromDocData(const QByteArray &bytes, const GXPDFSignature *signature) const;
    QByteArray pkcs7DataWithSignature(const GXPDFSignature *signature) const;

    // ---- signing ----
    bool signPDFFileWithSecIdentify(const QString &inPath, const GXPDFSignature *signature,
                                    const GXPDFSecIdentity &identity, const QString &outFilePath) const;
    bool signPDFFileWithOpenSSL(const QString &inPath, const GXPDFSignature *signature, const QString &p12File,
                                const QString &password, const QString &outFilePath) const;
    bool signPDFFileWithCocoa(const QString &inPath, const GXPDFSignature *signature, const QString &p12File,
                              const QString &password, const QString &outFilePath) const;
    // The signing itself over placeholders at the given places of the file.
    bool signPDFFileWithSpans(const QString &inPath, const GXPDFRange &byteRangeOffset,
                              const GXPDFRange &contentsOffset, const GXPDFSecIdentity &identity,
                              const QString &outFilePath) const;
    QByteArray genPKCS7DataWithSecIdentify(const QByteArray &data, const GXPDFSecIdentity &identity) const;
    QByteArray genPKCS7DataWithP12File(const QByteArray &data, const QString &p12File, const QString &password) const;
    QByteArray genPKCS7DataWithP12FileAndCocoa(const QByteArray &data, const QString &p12File,
                                               const QString &password) const;

    // ---- verification ----
    // "result" (integrity), "trusted", "trustError", "CertName", "email".
    QVariantMap verifyPDFSignature(const QString &path, const GXPDFSignature *signature) const;
    QVariantMap verifyPDFSignatureWithCocoa(const QString &path, const GXPDFSignature *signature) const;
    // "result", "trusted", "trustError".
    QVariantMap verifyPDFSignatureWithOpenSSL(const QString &path, const GXPDFSignature *signature) const;

    bool cleanSignature(GXPDFPageField *field) const;
    bool cleanAllSignature(GXPDFDocument *document) const;

private:
    GXPDFSignatureManager() = default;
    std::shared_ptr<GXPDFSecIdentity> identityForSigning(const GXPDFSignature *signature, const QString &p12File,
                                                         const QString &password, bool openSSLRoad) const;
    QVariantMap verifyFile(const QString &path, const GXPDFSignature *signature, bool full) const;
};
