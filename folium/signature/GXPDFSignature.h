#pragma once
// A signature dictionary: every property reads or writes the engine's
// dictionary at once. Offsets describe the file the document was opened from.

#include "core/GXPDFObject.h"
#include "progress/GXPDFProgressDelegate.h"

#include <vellum/Signature.h>

#include <QByteArray>
#include <QList>
#include <QString>

// signVerifyModify values (nsVellum::SignatureModification).
enum GXPDFSignatureModify : quint32 {
    GXPDFSignatureModifyNone = 0,
    GXPDFSignatureModifyAllowed = 1,
    GXPDFSignatureModifyBroken = 2,
};

class GXPDFSignature : public GXPDFObject {
public:
    explicit GXPDFSignature(nsVellum::IPDFSignature *signature) : GXPDFObject(signature) {}
    nsVellum::IPDFSignature *pdfSignature() const { return pdfObjectAs<nsVellum::IPDFSignature>(); }

    QString location() const;
    void setLocation(const QString &text);
    QString reason() const;
    void setReason(const QString &text);
    QString signedTime() const;
    void setSignedTime(const QString &text);
    QString contactInfo() const;
    void setContactInfo(const QString &text);
    QString filter() const;
    void setFilter(const QString &name);
    QString subFilter() const;
    void setSubFilter(const QString &name);
    QString author() const;
    void setAuthor(const QString &text);
    // Empty when there is none.
    QList<qint64> changes() const;
    void setChanges(const QList<qint64> &changes);
    // The certificates as stored (DER bytes), in order.
    QList<QByteArray> certificateChain() const;
    void setCertificateChain(const QList<QByteArray> &certificates);
    QList<qint64> byteRange() const;
    GXPDFRange byteRangeOffset() const;
    GXPDFRange contentsOffset() const;
    QByteArray content() const;
    quint32 signVerifyModify() const;
    QString description() const;
};
