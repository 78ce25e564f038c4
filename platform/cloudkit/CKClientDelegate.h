#pragma once
// What a client tells its owner, always on the main thread. Empty bodies mean
// "not interested". A cancelled transfer calls nothing.

#include "CKError.h"
#include "CKMetadata.h"

#include <QString>

namespace cloudkit {

class CKClient;

class CKClientDelegate {
public:
    virtual ~CKClientDelegate() = default;

    // A folder with its `contents`, or a file's own record.
    virtual void clientLoadedMetadata(CKClient *, const CKMetadata &) {}
    virtual void clientLoadMetadataFailed(CKClient *, const QString & /*path*/, const CKError &) {}

    virtual void clientCreatedFolder(CKClient *, const CKMetadata &) {}
    virtual void clientCreateFolderFailed(CKClient *, const QString & /*path*/, const CKError &) {}

    virtual void clientUploadedFile(CKClient *, const QString & /*destPath*/, const QString & /*srcPath*/,
                                    const CKMetadata &) {}
    // A fraction from 0 to 1 that never goes back.
    virtual void clientUploadProgress(CKClient *, double /*progress*/, const QString & /*destPath*/,
                                      const QString & /*srcPath*/) {}
    virtual void clientUploadFileFailed(CKClient *, const QString & /*destPath*/, const QString & /*srcPath*/,
                                        const CKError &) {}

    virtual void clientLoadedFile(CKClient *, const QString & /*localPath*/, const CKMetadata &) {}
    virtual void clientLoadProgress(CKClient *, double /*progress*/, const QString & /*localPath*/) {}
    virtual void clientLoadFileFailed(CKClient *, const QString & /*remotePath*/, const QString & /*localPath*/,
                                      const CKError &) {}
};

} // namespace cloudkit
