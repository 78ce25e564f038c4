/*
 * Wraps the engine's lock object, with or without the page it belongs to, and keeps no copy of its
 * values.
 */
#pragma once
// A signature field's lock dictionary: the action and the fields it names.

#include "core/GXPDFPageObject.h"

#include <vellum/Signature.h>

#include <QString>
#include <QStringList>

// lockState values (nsVellum::SigFieldLockAction).
enum GXPDFSigFieldLockAction : quint32 {
    GXPDFSigFieldLockActionAll = 0,
    // With the names A and B, Include locks just those two fields, while Exclude locks all the
    // others. All does not depend on the names.
    GXPDFSigFieldLockActionInclude = 1,
    GXPDFSigFieldLockActionExclude = 2,
};

class GXPDFSigFieldLock : public GXPDFPageObject {
public:
    explicit GXPDFSigFieldLock(nsVellum::IPDFSigFieldLock *lock) : GXPDFPageObject(lock) {}
    GXPDFSigFieldLock(nsVellum::IPDFSigFieldLock *lock, std::shared_ptr<GXPDFPage> page)
        : GXPDFPageObject(lock, std::move(page))
    {
    }
    nsVellum::IPDFSigFieldLock *pdfSigFieldLock() const { return pdfObjectAs<nsVellum::IPDFSigFieldLock>(); }

    quint32 lockState() const;
    // Takes a plain number and hands it on unchecked, so callers should pass one of the values
    // above.
    void setLockState(quint32 action);
    QStringList names() const;
    void setNames(const QStringList &names);
};
