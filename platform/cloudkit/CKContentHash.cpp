/*
 * Digests the input block by block and feeds the raw 32-byte digests, not their hex text, to an
 * outer SHA-256.
 */
#include "CKContentHash.h"

#include <QCryptographicHash>
#include <QFile>

namespace cloudkit {

QString CKContentHash::ofFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash overall(QCryptographicHash::Sha256);
    // An empty file adds no block and yields the SHA-256 of no data, not an empty string.
    while (!file.atEnd()) {
        const QByteArray block = file.read(BlockSize);
        if (block.isEmpty() && file.error() != QFileDevice::NoError)
            return {};
        overall.addData(QCryptographicHash::hash(block, QCryptographicHash::Sha256));
    }
    return QString::fromLatin1(overall.result().toHex());
}

QString CKContentHash::ofBytes(const QByteArray &bytes)
{
    QCryptographicHash overall(QCryptographicHash::Sha256);
    // A 9 MiB array gives blocks at 0, 4 and 8 MiB; mid() cuts the last to 1 MiB.
    for (qsizetype at = 0; at < bytes.size(); at += BlockSize)
        overall.addData(QCryptographicHash::hash(bytes.mid(at, BlockSize), QCryptographicHash::Sha256));
    return QString::fromLatin1(overall.result().toHex());
}

} // namespace cloudkit
