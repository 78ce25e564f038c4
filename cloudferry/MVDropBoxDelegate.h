#pragma once

#include <QString>

// Told of a file that came down from the account and is ready to open.
class MVDropBoxDelegate {
public:
    virtual ~MVDropBoxDelegate() = default;
    virtual void downloadFinish(const QString &localPath) = 0;
};
