#pragma once
// A file of the batch list: its path and its size when the item was made.

#include <QImage>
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
    // The icon the file list's loader rendered for the file; null until then.
    QImage iconImage() const { return m_iconImage; }
    void setIconImage(const QImage &image) { m_iconImage = image; }

private:
    QString m_srcFilePath;
    uint64_t m_fileSize = 0;
    QImage m_iconImage;
};
