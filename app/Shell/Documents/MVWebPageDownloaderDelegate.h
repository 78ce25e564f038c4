#pragma once

#include <QString>

class MVWebPageDownloaderDelegate {
public:
    virtual ~MVWebPageDownloaderDelegate() = default;
    // The local or downloaded HTML file; told on the main thread.
    virtual void webPageDownloaderDoneWithPath(const QString &) {}
};
