/*
 * Makes and checks detached CMS signatures with OpenSSL, and creates and opens the PKCS#12 files
 * that carry the signing key. The entry points that create, sign, verify or open a PKCS#12 first
 * set up a Scope, so that algorithms come from one private library context shared by the process.
 * An identity read by fromPkcs12 goes into signDetached, whose DER result verifyDetached can later
 * judge together with the same data. Failures come back as empty values, null pointers or flags.
 * OpenSSL's error queue is emptied where a stale entry could be taken for a later error.
 */
#include "GXPDFSignatureCrypto.h"

#include "GXPDFSecIdentity.h"

#include <openssl/bn.h>
#include <openssl/cms.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/provider.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdint>
#include <memory>

namespace sigcrypto {

namespace {

// Made once, kept for the process: providers stay loaded while any thread signs.
OSSL_LIB_CTX *modelContext()
{
    // The static is initialised once even when several threads arrive together. A null result is
    // kept as well, so after a failed start every later Scope is invalid.
    static OSSL_LIB_CTX *const ctx = [] {
        OSSL_LIB_CTX *made = OSSL_LIB_CTX_new();
        if (!made)
            return made;
        // Older PKCS#12 files are protected with RC2 or 3DES under SHA-1:
        // the legacy provider has them.
        if (!OSSL_PROVIDER_load(made, "default")) {
            // Without the default provider the context has no RSA, SHA-256 or AES, so it is given
            // up rather than handed out half usable.
            OSSL_LIB_CTX_free(made);
            // The cast gives this return the same type as the others, which the lambda's deduced
            // return type requires.
            return static_cast<OSSL_LIB_CTX *>(nullptr);
        }
        // The result is not checked: where the legacy module is not installed, signing and current
        // PKCS#12 files still work and only the old ciphers are lacking.
        OSSL_PROVIDER_load(made, "legacy");
        return made;
    }();
    return ctx;
}

// The free function is a template argument, so the deleter holds no state and the owning pointer
// stays as small as a plain one.
template <class T, void (*Free)(T *)>
struct Freer {
    void operator()(T *p) const { Free(p); }
};
template <class T, void (*Free)(T *)>
using Owned = std::unique_ptr<T, Freer<T, Free>>;

void freeX509Stack(STACK_OF(X509) *s) { sk_X509_pop_free(s, X509_free); }
// Frees the whole chain, not just its head: CMS_dataInit returns several linked BIOs.
void freeBio(BIO *b) { BIO_free_all(b); }

using OwnedX509 = Owned<X509, X509_free>;
using OwnedKey = Owned<EVP_PKEY, EVP_PKEY_free>;
using OwnedStack = Owned<STACK_OF(X509), freeX509Stack>;
using OwnedBio = Owned<BIO, freeBio>;
using OwnedCms = Owned<CMS_ContentInfo, CMS_ContentInfo_free>;
using OwnedP12 = Owned<PKCS12, PKCS12_free>;
using OwnedStore = Owned<X509_STORE, X509_STORE_free>;
using OwnedStoreCtx = Owned<X509_STORE_CTX, X509_STORE_CTX_free>;

// The password's UTF-8 bytes, wiped when done.
class Secret {
public:
    // Not copyable, so the byte array stays unshared. With a shared one, the non-const data() in
    // the destructor would detach and wipe a fresh copy, leaving the real bytes in memory.
    explicit Secret(const QString &text) : m_bytes(text.toUtf8()) {}
    ~Secret() { OPENSSL_cleanse(m_bytes.data(), size_t(m_bytes.size())); }
    Secret(const Secret &) = delete;
    Secret &operator=(const Secret &) = delete;
    const char *data() const { return m_bytes.constData(); }
    int size() const { return int(m_bytes.size()); }

private:
    QByteArray m_bytes;
};

QByteArray bytesOfBio(BIO *bio)
{
    // The memory BIO keeps its buffer, so the bytes are copied out before the BIO is freed.
    char *data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    return n > 0 && data ? QByteArray(data, qsizetype(n)) : QByteArray();
}

QString entryText(X509_NAME *name, int nid)
{
    // Starting from -1 searches from the beginning, so the first of several entries of that kind
    // is taken.
    const int at = name ? X509_NAME_get_index_by_NID(name, nid, -1) : -1;
    if (at < 0)
        return {};
    ASN1_STRING *data = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(name, at));
    unsigned char *utf8 = nullptr;
    // Converts whatever string type the certificate used into a newly allocated UTF-8 buffer. A
    // negative length means failure, with nothing to free.
    const int n = data ? ASN1_STRING_to_UTF8(&utf8, data) : -1;
    if (n < 0)
        return {};
    QString text = QString::fromUtf8(reinterpret_cast<const char *>(utf8), n);
    OPENSSL_free(utf8);
    return text;
}

bool addEntry(X509_NAME *name, const QString &field, const QString &value)
{
    // An empty value counts as success and adds nothing, whereas a field name OpenSSL does not
    // know fails the whole certificate.
    if (value.isEmpty())
        return true;
    const QByteArray f = field.toLatin1(), v = value.toUtf8();
    return X509_NAME_add_entry_by_txt(name, f.constData(), MBSTRING_UTF8,
                                      reinterpret_cast<const unsigned char *>(v.constData()), int(v.size()), -1, 0)
           == 1;
}

bool addExtension(X509 *cert, int nid, const char *value)
{
    X509V3_CTX v3;
    X509V3_set_ctx_nodb(&v3);
    // The certificate is both issuer and subject here. The "hash" key identifier is computed from
    // the subject's public key, so the key must be set before this is called.
    X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &v3, nid, value);
    const bool ok = ext && X509_add_ext(cert, ext, -1) == 1;
    // X509_add_ext stores a copy, so this one is freed on success and on failure.
    X509_EXTENSION_free(ext);
    return ok;
}

OwnedX509 selfSigned(EVP_PKEY *key, const QList<QPair<QString, QString>> &subject)
{
    OwnedX509 cert(X509_new());
    if (!cert || X509_set_version(cert.get(), X509_VERSION_3) != 1)
        return nullptr;
    // A random positive serial of 159 bits, as the X.509 profile allows.
    Owned<BIGNUM, BN_free> serial(BN_new());
    // 159 bits fill at most 20 bytes with the top bit clear, so the DER integer needs no extra
    // leading zero byte to stay positive.
    if (!serial || BN_rand(serial.get(), 159, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) != 1
        || !BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert.get())))
        return nullptr;
    // Valid from now for 30 * 24 * 60 * 60 = 2,592,000 seconds.
    if (!X509_gmtime_adj(X509_getm_notBefore(cert.get()), 0)
        || !X509_gmtime_adj(X509_getm_notAfter(cert.get()), 30L * 24 * 60 * 60))
        return nullptr;
    X509_NAME *name = X509_get_subject_name(cert.get());
    for (const auto &entry : subject)
        if (!addEntry(name, entry.first, entry.second))
            return nullptr;
    // The order matters: the issuer is copied from the finished subject, the public key precedes
    // the key identifier, and signing comes last because it covers all the other fields.
    if (X509_set_issuer_name(cert.get(), name) != 1 || X509_set_pubkey(cert.get(), key) != 1
        || !addExtension(cert.get(), NID_key_usage, "critical,digitalSignature,nonRepudiation")
        || !addExtension(cert.get(), NID_subject_key_identifier, "hash")
        || X509_sign(cert.get(), key, EVP_sha256()) <= 0)
        return nullptr;
    return cert;
}

} // namespace

Scope::Scope() : m_ctx(modelContext())
{
    // The call returns the thread's former default, which the destructor puts back, so scopes may
    // nest.
    if (m_ctx)
        m_previous = OSSL_LIB_CTX_set0_default(m_ctx);
}

Scope::~Scope()
{
    if (m_ctx)
        OSSL_LIB_CTX_set0_default(m_previous);
}

QString lastError()
{
    // Takes the newest entry and then empties the thread's queue, so a second call reports "no
    // error".
    const unsigned long code = ERR_peek_last_error();
    ERR_clear_error();
    if (!code)
        return QStringLiteral("no error");
    char text[256] = {};
    ERR_error_string_n(code, text, sizeof text);
    return QString::fromLatin1(text);
}

QString commonName(X509 *certificate)
{
    return certificate ? entryText(X509_get_subject_name(certificate), NID_commonName) : QString();
}

QString emailAddress(X509 *certificate)
{
    if (!certificate)
        return {};
    // OpenSSL returns its own list of copies. The first is converted before the list is freed.
    STACK_OF(OPENSSL_STRING) *emails = X509_get1_email(certificate);
    QString first;
    if (emails && sk_OPENSSL_STRING_num(emails) > 0)
        first = QString::fromUtf8(sk_OPENSSL_STRING_value(emails, 0));
    X509_email_free(emails);
    return first;
}

QByteArray derOf(X509 *certificate)
{
    unsigned char *der = nullptr;
    // With a null output pointer i2d_X509 allocates the buffer itself, which is why it is freed
    // below.
    const int n = certificate ? i2d_X509(certificate, &der) : -1;
    if (n <= 0)
        return {};
    QByteArray out(reinterpret_cast<const char *>(der), n);
    OPENSSL_free(der);
    return out;
}

QByteArray createPkcs12(int bits, const QList<QPair<QString, QString>> &subject, const QString &password,
                        CreateFailure *failure)
{
    *failure = CreateFailure::None;
    Scope scope;
    // EVP_RSA_gen uses the thread's default context, so the Scope must come first. The lower bound
    // also keeps a negative size from becoming a huge unsigned one.
    OwnedKey key(scope.valid() && bits >= 512 ? EVP_RSA_gen(unsigned(bits)) : nullptr);
    OwnedX509 cert = key ? selfSigned(key.get(), subject) : nullptr;
    if (!cert) {
        *failure = CreateFailure::KeyOrCertificate;
        return {};
    }
    const Secret secret(password);
    const QByteArray friendly = commonName(cert.get()).toUtf8();
    // OpenSSL 3's defaults: AES-256-CBC under PBKDF2, an HMAC-SHA-256 MAC.
    OwnedP12 p12(PKCS12_create(secret.data(), friendly.isEmpty() ? nullptr : friendly.constData(), key.get(),
                               cert.get(), nullptr, 0, 0, 0, 0, 0));
    OwnedBio out(BIO_new(BIO_s_mem()));
    if (!p12 || !out || i2d_PKCS12_bio(out.get(), p12.get()) != 1) {
        *failure = CreateFailure::Pkcs12;
        return {};
    }
    return bytesOfBio(out.get());
}

QByteArray signDetached(const GXPDFSecIdentity &identity, BIO *data)
{
    Scope scope;
    if (!scope.valid() || !identity.key() || !identity.certificate())
        return {};
    // CMS_PARTIAL leaves the structure open, so that the signer and chain can be added and the
    // data streamed before CMS_dataFinal signs. CMS_BINARY keeps line endings as they are.
    const unsigned flags = CMS_DETACHED | CMS_BINARY | CMS_NOSMIMECAP | CMS_PARTIAL;
    OwnedCms cms(CMS_sign(nullptr, nullptr, nullptr, nullptr, flags));
    if (!cms || !CMS_add1_signer(cms.get(), identity.certificate(), identity.key(), EVP_sha256(), flags))
        return {};
    for (int i = 0, n = identity.chain() ? sk_X509_num(identity.chain()) : 0; i < n; ++i)
        if (CMS_add1_cert(cms.get(), sk_X509_value(identity.chain(), i)) != 1)
            return {};
    // CMS_final would copy the data a kilobyte at a time: fed in large
    // pieces, the digest runs at the speed of the hash.
    OwnedBio digest(CMS_dataInit(cms.get(), nullptr));
    if (!digest)
        return {};
    QByteArray piece(qsizetype(4) << 20, Qt::Uninitialized);
    for (;;) {
        const int n = BIO_read(data, piece.data(), int(piece.size()));
        // End of data and a read error look the same here. A caller whose source can fail must ask
        // the source afterwards, as signPDFFileWithSpans does.
        if (n <= 0)
            break;
        if (BIO_write(digest.get(), piece.constData(), n) != n)
            return {};
    }
    (void)BIO_flush(digest.get());
    OwnedBio out(BIO_new(BIO_s_mem()));
    if (!out || CMS_dataFinal(cms.get(), digest.get()) != 1 || i2d_CMS_bio(out.get(), cms.get()) != 1)
        return {};
    return bytesOfBio(out.get());
}

Verdict verifyDetached(const QByteArray &cmsBytes, BIO *data, const QList<QByteArray> &trusted)
{
    Verdict verdict;
    Scope scope;
    const auto *p = reinterpret_cast<const unsigned char *>(cmsBytes.constData());
    // Decoding stops at the length the DER itself states, so the zero bytes that pad a Contents
    // string after the CMS do no harm.
    OwnedCms cms(scope.valid() ? d2i_CMS_ContentInfo(nullptr, &p, long(cmsBytes.size())) : nullptr);
    if (!cms)
        return verdict;
    verdict.parsed = true;
    // Integrity alone: the content's digest and the signature over the
    // signed attributes. Trust is judged apart.
    verdict.intact = CMS_verify(cms.get(), nullptr, nullptr, data, nullptr, CMS_BINARY | CMS_NO_SIGNER_CERT_VERIFY)
                     == 1;
    ERR_clear_error();
    // A failed CMS_verify may stop before the signers are matched to certificates. Matching them
    // here with the embedded ones still lets the signer's name be reported.
    if (!verdict.intact)
        CMS_set1_signers_certs(cms.get(), nullptr, 0);
    STACK_OF(X509) *signers = CMS_get0_signers(cms.get());
    X509 *signer = signers && sk_X509_num(signers) > 0 ? sk_X509_value(signers, 0) : nullptr;
    // The list is new but its certificates are borrowed from the CMS, so only the list is freed.
    // The signer stays valid as long as cms does.
    sk_X509_free(signers);
    if (!signer) {
        verdict.trustError = QStringLiteral("no signer certificate");
        return verdict;
    }
    verdict.certName = commonName(signer);
    verdict.email = emailAddress(signer);

    OwnedStore store(X509_STORE_new());
    if (!store) {
        verdict.trustError = lastError();
        return verdict;
    }
    // The system's certificates (SSL_CERT_FILE and SSL_CERT_DIR apply), then
    // the user's own: X509_verify_cert trusts those as the certificates they
    // are, a name alone matches nothing.
    X509_STORE_set_default_paths(store.get());
    for (const QByteArray &der : trusted) {
        const auto *d = reinterpret_cast<const unsigned char *>(der.constData());
        OwnedX509 cert(d2i_X509(nullptr, &d, long(der.size())));
        // The store takes its own reference. An entry that does not decode is skipped.
        if (cert)
            X509_STORE_add_cert(store.get(), cert.get());
    }
    ERR_clear_error();
    // Certificates that came inside the CMS only help to build the chain; they never serve as
    // trust anchors.
    OwnedStack untrusted(CMS_get1_certs(cms.get()));
    OwnedStoreCtx check(X509_STORE_CTX_new());
    if (!check || X509_STORE_CTX_init(check.get(), store.get(), signer, untrusted.get()) != 1) {
        verdict.trustError = lastError();
        return verdict;
    }
    verdict.trusted = X509_verify_cert(check.get()) == 1;
    if (!verdict.trusted)
        verdict.trustError = QString::fromLatin1(X509_verify_cert_error_string(X509_STORE_CTX_get_error(check.get())));
    // The chain check was given no purpose, so the signer's key usage is tested here. A
    // certificate marked only for key encipherment loses its trust, while one without the
    // extension is not restricted.
    if (verdict.trusted && (X509_get_extension_flags(signer) & EXFLAG_KUSAGE)
        && !(X509_get_key_usage(signer) & (KU_DIGITAL_SIGNATURE | KU_NON_REPUDIATION))) {
        verdict.trusted = false;
        verdict.trustError = QStringLiteral("the certificate's key usage does not allow signing");
    }
    ERR_clear_error();
    return verdict;
}

} // namespace sigcrypto

// ---- the identity ----

GXPDFSecIdentity::~GXPDFSecIdentity()
{
    // The identity owns all three, including each certificate in the chain. The chain may be null.
    EVP_PKEY_free(m_key);
    X509_free(m_certificate);
    sk_X509_pop_free(m_chain, X509_free);
}

std::shared_ptr<GXPDFSecIdentity> GXPDFSecIdentity::fromPkcs12(const QByteArray &bytes, const QString &password,
                                                               Failure *failure)
{
    using namespace sigcrypto;
    Failure ignored = Failure::None;
    Failure &why = failure ? *failure : ignored;
    // Set before the first check, so each early return below already carries a reason.
    why = Failure::Unreadable;
    Scope scope;
    if (!scope.valid() || bytes.isEmpty())
        return nullptr;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    OwnedP12 p12(d2i_PKCS12(nullptr, &p, long(bytes.size())));
    if (!p12) {
        ERR_clear_error();
        return nullptr;
    }
    const Secret secret(password);
    // The MAC is checked first, which tells a wrong password from a damaged file. A file without a
    // MAC goes straight to parsing.
    if (PKCS12_mac_present(p12.get()) && PKCS12_verify_mac(p12.get(), secret.data(), secret.size()) != 1) {
        ERR_clear_error();
        why = Failure::WrongPassword;
        return nullptr;
    }
    EVP_PKEY *key = nullptr;
    X509 *cert = nullptr;
    STACK_OF(X509) *chain = nullptr;
    if (PKCS12_parse(p12.get(), secret.data(), &key, &cert, &chain) != 1) {
        ERR_clear_error();
        why = Failure::WrongPassword;
        return nullptr;
    }
    // Parsing can succeed on a file that lacks the key or the certificate. Whatever did arrive is
    // still owned here and must be freed.
    if (!cert || !key) {
        EVP_PKEY_free(key);
        X509_free(cert);
        sk_X509_pop_free(chain, X509_free);
        why = Failure::NoCertificate;
        return nullptr;
    }
    why = Failure::None;
    // Ownership of key, certificate and chain passes to the identity, whose destructor frees them.
    return std::shared_ptr<GXPDFSecIdentity>(new GXPDFSecIdentity(key, cert, chain));
}
