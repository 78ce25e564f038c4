#pragma once
// What the icon preview tells its owner after a file was dropped on it.

#include <QString>

class MVFormImageViewDelegate {
public:
    virtual ~MVFormImageViewDelegate() = default;
    virtual void setFileNameValue(const QString &path) { (void)path; }
};
