#pragma once
// Certificates made at test time with the openssl tool, documents prepared
// for signing and signed, and the outside tools that check them.

#include "document/GXPDFDocument.h"
#include "signature/GXPDFSignature.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace sigfix {

// Distinctive, so that a search for it finds every place it leaked to.
QString password();

// The certificates of one test, in a temporary folder of their own.
struct Certificates {
    QTemporaryDir dir;
    QString self;    // self-signed, "Quire Self Signer"
    QString twin;    // another self-signed certificate of the same name
    QString caPem;   // a test CA
    QString signer;  // a signer the CA issued, with its e-mail address
    QString legacy;  // the self-signed one written with -legacy
    QString error;   // what failed, empty when all were made

    Certificates();
    bool ok() const { return error.isEmpty(); }
    QString path(const QString &name) const { return dir.filePath(name); }
};

// Runs openssl; answers its exit code.
int openssl(const QStringList &args, QByteArray *out = nullptr, QByteArray *err = nullptr);
// pdfsig's output (stdout and stderr together).
QByteArray pdfsig(const QString &path, const QStringList &extra = {});

// The signature field of the document (the first one) and its value.
std::shared_ptr<GXPDFSignature> signatureOf(const std::shared_ptr<GXPDFDocument> &doc);

// The form fixture given a signature dictionary of 4096 bytes, filled as the
// signing window fills it and saved to `path`; false on failure. With a
// password the source is opened with it.
bool prepareForSigning(const QByteArray &pdf, const QString &path, const QString &openPassword = {});
// prepared → signed with a PKCS#12 through the OpenSSL road; the signed file's path or empty.
QString signFile(const QString &prepared, const QString &p12, const QString &out);

// Points the store at a folder of its own while alive.
class StoreFolder {
public:
    StoreFolder();
    ~StoreFolder();
    QString root() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_had = false;
};

} // namespace sigfix
