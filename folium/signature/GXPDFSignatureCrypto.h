#pragma once
// The signature model's one use of OpenSSL: PKCS#12, self-signed
// certificates, detached CMS signatures and their verification, all in a
// library context of its own with the default and legacy providers.

#include <openssl/types.h>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class GXPDFSecIdentity;

namespace sigcrypto {

// Makes the model's library context the calling thread's default for its
// lifetime (OpenSSL's default context stays as the rest of the process has it).
class Scope {
public:
    Scope();
    ~Scope();
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;
    bool valid() const { return m_ctx != nullptr; }

private:
    OSSL_LIB_CTX *m_ctx = nullptr;
    OSSL_LIB_CTX *m_previous = nullptr;
};

// Text of the certificate's subject common name; null when it has none.
QString commonName(X509 *certificate);
// The first e-mail address of the certificate (subject or alternative names).
QString emailAddress(X509 *certificate);
QByteArray derOf(X509 *certificate);

enum class CreateFailure { None, KeyOrCertificate, Pkcs12 };
// A new RSA key and a self-signed certificate for it (SHA-256, random serial,
// 30 days, keyUsage digitalSignature and nonRepudiation) with the subject
// entries in the order given (empty values left out), as PKCS#12 bytes with
// OpenSSL's default protection. Empty on failure, the stage in *failure.
QByteArray createPkcs12(int bits, const QList<QPair<QString, QString>> &subject, const QString &password,
                        CreateFailure *failure);

// The detached CMS signature (DER) of what `data` reads: SHA-256, binary,
// signing time, the identity's chain included, no S/MIME capabilities.
// Empty on failure.
QByteArray signDetached(const GXPDFSecIdentity &identity, BIO *data);

struct Verdict {
    bool parsed = false;   // the CMS could be read
    bool intact = false;   // message digest and signature over the attributes
    bool trusted = false;  // the signer's chain verifies to a trusted certificate now
    QString trustError;    // OpenSSL's text when not trusted
    QString certName;      // null when there is no signer certificate
    QString email;         // null when the signer has none
};
// Verifies a detached CMS over what `data` reads. Trust comes from the
// system's certificates and those given (DER), matched as certificates.
Verdict verifyDetached(const QByteArray &cms, BIO *data, const QList<QByteArray> &trusted);

// The newest OpenSSL error as text (no secrets: OpenSSL reports none).
QString lastError();

} // namespace sigcrypto
