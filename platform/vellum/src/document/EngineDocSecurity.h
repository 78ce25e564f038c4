#pragma once
// Security of an engine document; its state lives in the document, so every
// handle of one document agrees.

#include "EngineDocPart.h"

#include "vellum/DocSecurity.h"

namespace nsVellum::engine {

class EngineDocSecurity final : public EngineDocPart<IPDFDocSecurity> {
public:
    // A new handle (one reference for the caller); the document is retained.
    static EngineDocSecurity *create(EngineDocument *document);

    bool AuthenticateOwner(const char *password, size_t length) override;
    bool AuthenticateUser(const char *password, size_t length) override;
    uint32_t GetEncryptKind() override;
    bool IsEncryptMetadata() override;
    int32_t GetPermissions() override;
    bool IsOwner() override;
    IPDFAcrobatSecurityOptions *GetAcrobatSecurityOptions() override;
    bool UpdateStandardSecurity(const char *currentPassword, size_t currentLength, int32_t cloneMark,
                                uint32_t algorithm, const char *ownerPassword, size_t ownerLength,
                                const char *userPassword, size_t userLength, int32_t permissions,
                                bool encryptMetadata) override;

    // The document's pending standard security, read under its lock.
    EngineDocument::PendingSecurity pendingSecurity();

private:
    explicit EngineDocSecurity(EngineDocument *document);
    ~EngineDocSecurity() override;
    bool authenticateRole(const char *password, size_t length, int roleBits);
};

} // namespace nsVellum::engine
