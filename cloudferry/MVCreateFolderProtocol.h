#pragma once

#include <QString>

// Asked while a new folder's name is typed: whether OK may be pressed.
class MVCreateFolderProtocol {
public:
    virtual ~MVCreateFolderProtocol() = default;
    virtual bool canUserDirName(const QString &name) = 0;
};
