/*
 * Answers questions about an open document's encryption and records the protection its next save
 * should apply. Calls that need the document lock it first and fail if it is no longer the one the
 * handle was made for. Password checks go through the document, which remembers the answers and
 * any owner right gained. A new protection is only stored there as pending; the encryption itself
 * happens when a save serialises the document.
 */
#include "EngineDocSecurity.h"

#include "EngineAcrobatSecurityOptions.h"
#include "core/EngineContext.h"

#include <cstring>
#include <new>

namespace nsVellum::engine {
namespace {

// Passwords reach MuPDF NUL-terminated and at most 127 bytes long.
constexpr size_t MaxPassword = 127;

// A null pointer or zero length counts as the empty password, a legitimate value to try. False
// means the bytes cannot be passed on whole: an embedded NUL would silently shorten the password
// to its first part.
bool readPassword(const char *bytes, size_t length, std::string *out)
{
    if (!bytes || length == 0) {
        out->clear();
        return true;
    }
    if (std::memchr(bytes, 0, length) || length > MaxPassword)
        return false;
    out->assign(bytes, length);
    return true;
}

const char *cryptMethod(fz_context *ctx, pdf_crypt *crypt)
{
    const char *method = nullptr;
    // Without fz_var, a value assigned inside fz_try may be lost when an error jumps to fz_catch.
    fz_var(method);
    fz_try(ctx) method = pdf_crypt_method(ctx, crypt);
    fz_catch(ctx) method = nullptr;
    return method;
}

} // namespace

EngineDocSecurity *EngineDocSecurity::create(EngineDocument *document)
{
    return created(new (std::nothrow) EngineDocSecurity(document));
}

EngineDocSecurity::EngineDocSecurity(EngineDocument *document) : EngineDocPart(document) {}

EngineDocSecurity::~EngineDocSecurity() = default;

// roleBits picks the bits of MuPDF's answer that count: 4 for the owner, 2 for the user. An answer
// of 6 satisfies both, while 2 fails the owner check. Without encryption, any readable password
// succeeds.
bool EngineDocSecurity::authenticateRole(const char *password, size_t length, int roleBits)
{
    DOC_PART_LOCK_OR(false)
    std::string pw;
    if (!readPassword(password, length, &pw)) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    if (!doc->crypt)
        return true;
    const bool ok = (m_document->authenticate(ctx, pw) & roleBits) != 0;
    if (!ok)
        setLastError(Result::Encryption);
    return ok;
}

bool EngineDocSecurity::AuthenticateOwner(const char *password, size_t length)
{
    return authenticateRole(password, length, 4);
}

bool EngineDocSecurity::AuthenticateUser(const char *password, size_t length)
{
    return authenticateRole(password, length, 2);
}

// Describes the encryption of the document as opened; a change still pending does not show here.
uint32_t EngineDocSecurity::GetEncryptKind()
{
    DOC_PART_LOCK_OR(0)
    if (!doc->crypt)
        return IPDFDocSecurity::EncryptNone;
    const char *method = cryptMethod(ctx, doc->crypt);
    const int bits = pdf_crypt_length(ctx, doc->crypt);
    if (!method)
        return IPDFDocSecurity::EncryptUnknown;
    // The key length separates the RC4 kinds: 40 and 128 have their own value, and 64, say, gives
    // EncryptRC4_Other.
    if (!std::strcmp(method, "RC4"))
        return bits == 40 ? IPDFDocSecurity::EncryptRC4_40
                          : bits == 128 ? IPDFDocSecurity::EncryptRC4_128 : IPDFDocSecurity::EncryptRC4_Other;
    if (!std::strcmp(method, "AES"))
        return bits == 256 ? IPDFDocSecurity::EncryptAES_256 : IPDFDocSecurity::EncryptAES_128;
    if (!std::strcmp(method, "None"))
        return IPDFDocSecurity::EncryptNone;
    return IPDFDocSecurity::EncryptUnknown;
}

bool EngineDocSecurity::IsEncryptMetadata()
{
    DOC_PART_LOCK_OR(false)
    return doc->crypt && pdf_crypt_encrypt_metadata(ctx, doc->crypt);
}

int32_t EngineDocSecurity::GetPermissions()
{
    // Without encryption nothing is restricted: -1 has all 32 bits set, so every permission bit
    // reads as granted.
    DOC_PART_LOCK_OR(0)
    return doc->crypt ? int32_t(pdf_crypt_permissions(ctx, doc->crypt)) : -1;
}

bool EngineDocSecurity::IsOwner()
{
    // True once any accepted password carried the owner bit, including the empty one tried at
    // opening, or when nothing is encrypted. A later user password does not take it back.
    DOC_PART_LOCK_OR(false)
    return m_document->ownerGranted();
}

IPDFAcrobatSecurityOptions *EngineDocSecurity::GetAcrobatSecurityOptions()
{
    DOC_PART_LOCK_OR(nullptr)
    const int32_t p = doc->crypt ? int32_t(pdf_crypt_permissions(ctx, doc->crypt)) : -1;
    return EngineAcrobatSecurityOptions::create(p);
}

// Every check comes before setPendingSecurity, so a refused call leaves an earlier pending change
// in place.
bool EngineDocSecurity::UpdateStandardSecurity(const char *currentPassword, size_t currentLength, int32_t,
                                               uint32_t algorithm, const char *ownerPassword, size_t ownerLength,
                                               const char *userPassword, size_t userLength, int32_t permissions,
                                               bool)
{
    DOC_PART_LOCK_OR(false)
    EngineDocument::PendingSecurity pending;
    switch (algorithm) {
    case EncryptNone:
        pending.method = PDF_ENCRYPT_NONE;
        break;
    case EncryptRC4_128:
        pending.method = PDF_ENCRYPT_RC4_128;
        break;
    case EncryptAES_128:
        pending.method = PDF_ENCRYPT_AES_128;
        break;
    case EncryptAES_256:
    case EncryptAES_256_R6:
        pending.method = PDF_ENCRYPT_AES_256;
        break;
    default:
        setLastError(Result::NotSupported);
        return false;
    }
    std::string current;
    if (!readPassword(currentPassword, currentLength, &current) ||
        !readPassword(ownerPassword, ownerLength, &pending.ownerPassword) ||
        !readPassword(userPassword, userLength, &pending.userPassword)) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    // Changing or removing the security needs the owner password; a
    // document whose owner password is empty or the user's grants it to
    // that password too.
    if (doc->crypt && !(m_document->authenticate(ctx, current) & 4)) {
        setLastError(Result::Encryption);
        return false;
    }
    // An empty owner password takes the user's: with user "abc" and no owner password, "abc" opens
    // the saved file with both roles.
    if (pending.method != PDF_ENCRYPT_NONE && pending.ownerPassword.empty())
        pending.ownerPassword = pending.userPassword;
    pending.permissions = permissions;
    // This flag makes a save write the whole file with the new method instead of keeping the
    // present encryption.
    pending.pending = true;
    m_document->setPendingSecurity(pending);
    return true;
}

// Returns a copy, so SaveAs can use it after the lock is released.
EngineDocument::PendingSecurity EngineDocSecurity::pendingSecurity()
{
    DOC_PART_LOCK_OR(EngineDocument::PendingSecurity())
    return m_document->pendingSecurity();
}

#undef SECURITY_LOCK_OR

} // namespace nsVellum::engine
