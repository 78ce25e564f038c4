#pragma once
// Base of the resources content objects place (images, forms, shadings):
// they write themselves into bytes and read themselves back.

#include "attachment/GXPDFIdentity.h"

#include <QByteArray>

class GXPDFSerializable : public GXPDFIdentity {
public:
    explicit GXPDFSerializable(nsVellum::IPDFObject *pdfObject = nullptr) : GXPDFIdentity(pdfObject) {}
    GXPDFSerializable(nsVellum::IPDFObject *pdfObject, std::shared_ptr<GXPDFPage> page)
        : GXPDFIdentity(pdfObject, std::move(page))
    {
    }

    // A copy of the engine's bytes; null on failure.
    QByteArray serialize() const;
    bool deserialize(const QByteArray &data);
};
