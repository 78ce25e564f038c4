#pragma once
// The service's content hash of a local file: SHA-256 of each 4 MiB block,
// then SHA-256 of their concatenation, in lower-case hex. Read in blocks.

#include <QString>

namespace cloudkit {

struct CKContentHash {
    static constexpr qint64 BlockSize = 4 * 1024 * 1024;
    // Empty when the file cannot be read.
    static QString ofFile(const QString &path);
    static QString ofBytes(const QByteArray &bytes);
};

} // namespace cloudkit
