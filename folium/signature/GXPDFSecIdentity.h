#pragma once
// A signing identity: the private key, its certificate and the further
// certificates of a PKCS#12 file. Held in memory only and released with the
// object; nothing of it is written anywhere.

#include <openssl/types.h>

#include <QByteArray>
#include <QString>

#include <memory>

class GXPDFSecIdentity {
public:
    // Why a PKCS#12 could not be opened.
    enum class Failure { None, Unreadable, WrongPassword, NoCertificate };

    ~GXPDFSecIdentity();
    GXPDFSecIdentity(const GXPDFSecIdentity &) = delete;
    GXPDFSecIdentity &operator=(const GXPDFSecIdentity &) = delete;

    // Parses PKCS#12 bytes with the password (older files too); null on
    // failure, with the reason in *failure when given.
    static std::shared_ptr<GXPDFSecIdentity> fromPkcs12(const QByteArray &bytes, const QString &password,
                                                        Failure *failure = nullptr);

    // Lent: owned by the identity.
    EVP_PKEY *key() const { return m_key; }
    X509 *certificate() const { return m_certificate; }
    STACK_OF(X509) *chain() const { return m_chain; }

private:
    GXPDFSecIdentity(EVP_PKEY *key, X509 *certificate, STACK_OF(X509) *chain)
        : m_key(key), m_certificate(certificate), m_chain(chain)
    {
    }
    EVP_PKEY *m_key = nullptr;
    X509 *m_certificate = nullptr;
    STACK_OF(X509) *m_chain = nullptr;
};
