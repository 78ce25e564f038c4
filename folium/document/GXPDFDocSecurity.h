#pragma once
// The security of one document: password authentication, permission bits as
// PDF permission positions, Acrobat-style settings and the standard security
// handler written at the next save. Passwords cross to the engine as UTF-8
// bytes with their byte count.

#include "core/GXPDFDocObject.h"

#include <vellum/DocSecurity.h>
#include <vellum/Ref.h>

#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

class GXPDFDocSecurity;

class GXPDFDocSecurityDelegate : public virtual GXPDFDelegate {
public:
    // After each successful standard security update; the second argument is always null.
    virtual void pdfDocSecurityUpdateSecurity(GXPDFDocSecurity *security, std::nullptr_t) { (void)security; }
};

class GXPDFDocSecurity : public GXPDFDocObject {
public:
    explicit GXPDFDocSecurity(nsVellum::IPDFDocSecurity *pdfObject);
    GXPDFDocSecurity(nsVellum::IPDFDocSecurity *pdfObject, GXPDFDocument *document);
    ~GXPDFDocSecurity() override;

    using GXPDFObject::pdfObject;
    nsVellum::IPDFDocSecurity *pdfSecurityObject() const { return pdfObjectAs<nsVellum::IPDFDocSecurity>(); }
    // The document's docSecurity.
    static std::shared_ptr<GXPDFDocSecurity> pdfObject(GXPDFDocument *document);

    bool authenticateOwner(const QString &password);
    bool authenticateUser(const QString &password);
    bool authenticate(const QString &password);

    uint32_t encryptKind() const;
    bool isEncryptMetadata() const;
    int32_t permissions() const;

    bool isOwner() const;
    bool isUser() const;
    bool hasUserPassword() const;
    bool hasOwnerPassword() const;
    bool isNeedOwnerPassword();

    bool canPrint() const;
    bool canChangeDoc() const;
    bool canCopy() const;
    bool canAddNotes() const;
    bool canFillForm() const;
    bool canAccessibility() const;
    bool canAssemble() const;
    bool canHighResPrint() const;
    bool canExtractPage() const;

    uint32_t printAllowType() const;
    void setPrintAllowType(uint32_t type);
    uint32_t changeAllowType() const;
    void setChangeAllowType(uint32_t type);
    bool copyingEnabled() const;
    void setCopyingEnabled(bool enabled);
    bool contentAccessibility() const;
    void setContentAccessibility(bool enabled);
    int32_t AcrobatPermissions() const;

    // Null passwords pass no bytes. Takes effect when the document is saved.
    bool updateStandardSecurityCloneMarkEncrypAlgorithOwnerPasswordUserPasswordPermissionEncMatadata(
        const QString &currentPassword, int32_t cloneMark, uint32_t algorithm, const QString &ownerPassword,
        const QString &userPassword, int32_t permission, bool encryptMetadata);
    bool removePassword();

    bool isRemovePassword() const { return m_isRemovePassword; }
    void setIsRemovePassword(bool removed) { m_isRemovePassword = removed; }
    QString ownerPassword() const { return m_ownerPassword; }
    QString userPassword() const { return m_userPassword; }
    // The passwords the last successful update gave the document, which the
    // next save writes (empty: none); held in memory only, like the above.
    bool hasPendingPasswords() const { return m_hasPendingPasswords; }
    QString pendingOwnerPassword() const { return m_pendingOwnerPassword; }
    QString pendingUserPassword() const { return m_pendingUserPassword; }

private:
    bool permissionBit(int bit) const;

    nsVellum::Ref<nsVellum::IPDFAcrobatSecurityOptions> m_options;
    QString m_ownerPassword;
    QString m_userPassword;
    bool m_isRemovePassword = false;
    bool m_hasPendingPasswords = false;
    QString m_pendingOwnerPassword;
    QString m_pendingUserPassword;
};
