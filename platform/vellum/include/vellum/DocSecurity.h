#pragma once
// Security of a document: password authentication, permissions, and the
// standard security handler written at the next save.
// Passwords are UTF-8 bytes with their byte count (null/0: empty password).

#include "Unknown.h"

#include <cstddef>
#include <cstdint>

namespace nsVellum {

// Acrobat-style permission settings over the PDF permission value (P).
// Print allow: 0 none, 1 low resolution, 2 high resolution.
// Change allow: 0 none, 1 assemble pages, 2 fill forms and sign,
// 3 comment, fill forms and sign, 4 any change except extracting pages.
class IPDFAcrobatSecurityOptions : public IPDFUnknown {
public:
    virtual uint32_t GetPrintAllowType() = 0;
    virtual bool SetPrintAllowType(uint32_t type) = 0;
    virtual uint32_t GetChangeAllowType() = 0;
    virtual bool SetChangeAllowType(uint32_t type) = 0;
    virtual bool GetCopyingEnabled() = 0;
    virtual bool SetCopyingEnabled(bool enabled) = 0;
    virtual bool GetContentAccessibility() = 0;
    virtual bool SetContentAccessibility(bool enabled) = 0;
    // The permission value the settings make up (reserved bits set as PDF asks).
    virtual int32_t GetAcrobatPermissions() = 0;
    // Whether 1-based bit `bit` (3 print ... 12 high-res print) is set in the
    // document's permission value.
    virtual bool IsPermissionBitSet(int32_t bit) = 0;
};

class IPDFDocSecurity : public IPDFUnknown {
public:
    // Encryption algorithm codes (GetEncryptKind, UpdateStandardSecurity).
    enum EncryptKind : uint32_t {
        EncryptNone = 0,
        EncryptRC4_40 = 1,
        EncryptRC4_Other = 2, // RC4 with a key length other than 40 or 128
        EncryptRC4_128 = 3,
        EncryptAES_128 = 4,
        EncryptAES_256 = 5,
        EncryptAES_256_R6 = 6, // same writing as 5
        EncryptUnknown = 7,    // a handler or filter the engine cannot use
    };

    // True when the password authenticates as owner; then owner access is granted.
    virtual bool AuthenticateOwner(const char *password, size_t length) = 0;
    // True when the password authenticates as user.
    virtual bool AuthenticateUser(const char *password, size_t length) = 0;
    // The document's current algorithm code (EncryptKind).
    virtual uint32_t GetEncryptKind() = 0;
    // Whether the metadata stream is encrypted (false when not encrypted).
    virtual bool IsEncryptMetadata() = 0;
    // The PDF permission value P (-1: all, for an unencrypted document).
    virtual int32_t GetPermissions() = 0;
    // True when the document is not encrypted or the owner password authenticated.
    virtual bool IsOwner() = 0;
    // New reference to the document's permission options.
    virtual IPDFAcrobatSecurityOptions *GetAcrobatSecurityOptions() = 0;
    // Installs the standard security handler for the next save. currentPassword
    // must authenticate (as owner, or as user when no owner password exists or
    // the document is not encrypted). cloneMark: reserved, pass 0. algorithm:
    // 0 (none: passwords dropped), 3, 4, 5 or 6. Null passwords are empty.
    // permissions: PDF P value. encryptMetadata: the metadata stream is
    // always encrypted along with the rest (MuPDF's writer has no switch).
    // True when accepted.
    virtual bool UpdateStandardSecurity(const char *currentPassword, size_t currentLength, int32_t cloneMark,
                                        uint32_t algorithm, const char *ownerPassword, size_t ownerLength,
                                        const char *userPassword, size_t userLength, int32_t permissions,
                                        bool encryptMetadata) = 0;
};

} // namespace nsVellum
