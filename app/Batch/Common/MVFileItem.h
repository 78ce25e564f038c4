#pragma once
// A file of the batch list: its path and its size when the item was made.

#include <QString>

#include <cstdint>
#include <memory>

class MVFileItem
{
public:
    MVFileItem() { initMembers(); }
    explicit MVFileItem(const QString &path);
    virtual ~MVFileItem() = default;

    static std::shared_ptr<MVFileItem> fileItemWithFile(const QString &path);

    void initMembers();
    QString srcFilePath() const { return m_srcFilePath; }
    void setSrcFilePath(const QString &path) { m_srcFilePath = path; }
    uint64_t fileSize() const { return m_fileSize; }

private:
    QString m_srcFilePath;
    uint64_t m_fileSize = 0;
};
