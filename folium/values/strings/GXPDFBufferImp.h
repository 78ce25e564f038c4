#pragma once
// A byte block lent to the engine; the block is shared, not copied.

#include <vellum/Strings.h>

#include <QByteArray>

namespace nsVellum {

class GXPDFBufferImp final : public CPdfUnknown<IPDFBuffer> {
public:
    GXPDFBufferImp() = default;
    // A null block is no block.
    explicit GXPDFBufferImp(const QByteArray &bytes);

    const uint8_t *GetBytePtr() override;
    size_t Size() override;

private:
    ~GXPDFBufferImp() override = default;

    QByteArray m_bytes;
};

} // namespace nsVellum
