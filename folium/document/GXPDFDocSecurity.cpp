/*
 * Wraps the engine's security object of one document and remembers the passwords the engine has
 * accepted. Authentication feeds the rest: an accepted password stays in a member, and the owner,
 * user and permission questions look at it as well as at the engine. Permission answers let an
 * owner do everything before any permission bit is read. A security update goes to the engine
 * first; only after it succeeds are the new passwords noted as pending and the delegates told.
 */
#include "GXPDFDocSecurity.h"

#include "GXPDFDocument.h"

using nsVellum::Ref;

namespace {
// The UTF-8 bytes of a password and their byte count (not the number of
// UTF-16 units, which cuts a non-ASCII password short). Null: no bytes.
struct PasswordBytes {
    // Null and empty differ here: a null QString gives a null pointer and length 0, an empty one a
    // valid pointer and length 0. A password of the single letter é is one UTF-16 unit but two
    // bytes, so length() answers 2. The pointer from data() lives only as long as this object, so
    // callers keep it in a local across the engine call.
    explicit PasswordBytes(const QString &password)
        : bytes(password.toUtf8())
        , isNull(password.isNull())
    {
    }
    const char *data() const { return isNull ? nullptr : bytes.constData(); }
    size_t length() const { return isNull ? 0 : size_t(bytes.size()); }
    QByteArray bytes;
    bool isNull;
};
} // namespace

GXPDFDocSecurity::GXPDFDocSecurity(nsVellum::IPDFDocSecurity *pdfObject)
    : GXPDFDocObject(pdfObject)
{
    // m_options stays empty without an engine object or when the engine gives no options; the
    // option getters then answer 0 or false and the setters do nothing.
    if (pdfObject)
        m_options = Ref<nsVellum::IPDFAcrobatSecurityOptions>::adopt(pdfObject->GetAcrobatSecurityOptions());
}

GXPDFDocSecurity::GXPDFDocSecurity(nsVellum::IPDFDocSecurity *pdfObject, GXPDFDocument *document)
    : GXPDFDocObject(pdfObject, document)
{
    if (pdfObject)
        m_options = Ref<nsVellum::IPDFAcrobatSecurityOptions>::adopt(pdfObject->GetAcrobatSecurityOptions());
}

GXPDFDocSecurity::~GXPDFDocSecurity() = default;

std::shared_ptr<GXPDFDocSecurity> GXPDFDocSecurity::pdfObject(GXPDFDocument *document)
{
    return document ? document->docSecurity() : nullptr;
}

bool GXPDFDocSecurity::authenticateOwner(const QString &password)
{
    if (!pdfSecurityObject())
        return false;
    const PasswordBytes p(password);
    if (!pdfSecurityObject()->AuthenticateOwner(p.data(), p.length()))
        return false;
    // Kept only after the engine accepted it, so a wrong attempt leaves an earlier accepted
    // password in place.
    m_ownerPassword = password;
    return true;
}

bool GXPDFDocSecurity::authenticateUser(const QString &password)
{
    if (!pdfSecurityObject())
        return false;
    const PasswordBytes p(password);
    if (!pdfSecurityObject()->AuthenticateUser(p.data(), p.length()))
        return false;
    m_userPassword = password;
    return true;
}

bool GXPDFDocSecurity::authenticate(const QString &password)
{
    // The owner is tried first; when that succeeds the user password is neither tried nor
    // recorded.
    return authenticateOwner(password) || authenticateUser(password);
}

uint32_t GXPDFDocSecurity::encryptKind() const
{
    return pdfSecurityObject() ? pdfSecurityObject()->GetEncryptKind() : 0;
}

bool GXPDFDocSecurity::isEncryptMetadata() const
{
    return pdfSecurityObject() && pdfSecurityObject()->IsEncryptMetadata();
}

int32_t GXPDFDocSecurity::permissions() const
{
    return pdfSecurityObject() ? pdfSecurityObject()->GetPermissions() : 0;
}

bool GXPDFDocSecurity::isOwner() const
{
    // Accepting an empty owner password leaves m_ownerPassword empty, so in that case the engine's
    // own answer alone decides.
    return (pdfSecurityObject() && pdfSecurityObject()->IsOwner()) || !m_ownerPassword.isEmpty();
}

bool GXPDFDocSecurity::isUser() const
{
    // Both isOwner and isUser can be true at once, when each password has been accepted. Whoever
    // is not the owner counts as a user.
    return !m_userPassword.isEmpty() || !isOwner();
}

bool GXPDFDocSecurity::hasUserPassword() const
{
    if (!m_userPassword.isEmpty())
        return true;
    // Probes with no bytes at all: a refusal means a password is set. The engine is asked
    // directly, so the probe records nothing in m_userPassword.
    return pdfSecurityObject() && !pdfSecurityObject()->AuthenticateUser(nullptr, 0);
}

bool GXPDFDocSecurity::hasOwnerPassword() const
{
    if (!m_ownerPassword.isEmpty())
        return true;
    return pdfSecurityObject() && !pdfSecurityObject()->AuthenticateOwner(nullptr, 0);
}

bool GXPDFDocSecurity::isNeedOwnerPassword()
{
    // Not const, because the attempt with an empty password may change the state of the
    // authentication. False means that owner rights are held already or came with the empty
    // password.
    return !isOwner() && !authenticateOwner(QStringLiteral(""));
}

bool GXPDFDocSecurity::permissionBit(int bit) const
{
    if (isOwner())
        return true;
    return m_options && m_options->IsPermissionBitSet(bit);
}

// Positions count from 1 as in the PDF standard, so position 3 is the value 4 (1 shifted left by
// 2) in the permissions integer.
bool GXPDFDocSecurity::canPrint() const { return permissionBit(3); }
bool GXPDFDocSecurity::canChangeDoc() const { return permissionBit(4); }
bool GXPDFDocSecurity::canCopy() const { return permissionBit(5); }
bool GXPDFDocSecurity::canAddNotes() const { return permissionBit(6); }
bool GXPDFDocSecurity::canFillForm() const { return permissionBit(9); }
bool GXPDFDocSecurity::canAccessibility() const { return permissionBit(10); }
bool GXPDFDocSecurity::canAssemble() const { return permissionBit(11); }
bool GXPDFDocSecurity::canHighResPrint() const { return permissionBit(12); }

// Unlike canCopy, this also allows extraction when the document has no owner password, whatever
// bit 5 says.
bool GXPDFDocSecurity::canExtractPage() const
{
    // Taking pages out of the document is extracting its content: bit 5.
    if (isOwner() || !hasOwnerPassword())
        return true;
    return permissionBit(5);
}

uint32_t GXPDFDocSecurity::printAllowType() const
{
    return m_options ? m_options->GetPrintAllowType() : 0;
}

void GXPDFDocSecurity::setPrintAllowType(uint32_t type)
{
    if (m_options)
        m_options->SetPrintAllowType(type);
}

uint32_t GXPDFDocSecurity::changeAllowType() const
{
    return m_options ? m_options->GetChangeAllowType() : 0;
}

void GXPDFDocSecurity::setChangeAllowType(uint32_t type)
{
    if (m_options)
        m_options->SetChangeAllowType(type);
}

bool GXPDFDocSecurity::copyingEnabled() const
{
    return m_options && m_options->GetCopyingEnabled();
}

void GXPDFDocSecurity::setCopyingEnabled(bool enabled)
{
    if (m_options)
        m_options->SetCopyingEnabled(enabled);
}

bool GXPDFDocSecurity::contentAccessibility() const
{
    return m_options && m_options->GetContentAccessibility();
}

void GXPDFDocSecurity::setContentAccessibility(bool enabled)
{
    if (m_options)
        m_options->SetContentAccessibility(enabled);
}

int32_t GXPDFDocSecurity::AcrobatPermissions() const
{
    return m_options ? m_options->GetAcrobatPermissions() : 0;
}

bool GXPDFDocSecurity::updateStandardSecurityCloneMarkEncrypAlgorithOwnerPasswordUserPasswordPermissionEncMatadata(
    const QString &currentPassword, int32_t cloneMark, uint32_t algorithm, const QString &ownerPassword,
    const QString &userPassword, int32_t permission, bool encryptMetadata)
{
    if (!pdfSecurityObject())
        return false;
    const PasswordBytes current(currentPassword), owner(ownerPassword), user(userPassword);
    const bool ok = pdfSecurityObject()->UpdateStandardSecurity(current.data(), current.length(), cloneMark, algorithm,
                                                                owner.data(), owner.length(), user.data(),
                                                                user.length(), permission, encryptMetadata);
    if (!ok) {
        logEngineFailure("updateStandardSecurity");
        return false;
    }
    // The accepted passwords stay as they are, since they belong to the document as opened; the
    // new ones are held beside them. They are stored before the delegates are called, so a
    // delegate that asks for them gets the new values.
    m_hasPendingPasswords = true;
    m_pendingOwnerPassword = ownerPassword;
    m_pendingUserPassword = userPassword;
    commitParams(&GXPDFDocSecurityDelegate::pdfDocSecurityUpdateSecurity, this);
    return true;
}

bool GXPDFDocSecurity::removePassword()
{
    // The owner password is preferred as proof of the right to change security; the user password
    // serves only when no owner password is known.
    const QString current = !m_ownerPassword.isEmpty() ? m_ownerPassword : m_userPassword;
    const bool ok = updateStandardSecurityCloneMarkEncrypAlgorithOwnerPasswordUserPasswordPermissionEncMatadata(
        current, 0, 0, QString(), QString(), permissions(), true);
    if (ok)
        m_isRemovePassword = true;
    return ok;
}
