/*
 * Makes a batch list entry from a path, reading the size from disk once; a path that doesn't exist
 * gets size 0.
 */
#include "MVFileItem.h"

#include <QFileInfo>

MVFileItem::MVFileItem(const QString &path)
{
    initMembers();
    m_srcFilePath = path;
    const QFileInfo info(path);
    m_fileSize = info.exists() ? uint64_t(info.size()) : 0;
}

std::shared_ptr<MVFileItem> MVFileItem::fileItemWithFile(const QString &path)
{
    return std::make_shared<MVFileItem>(path);
}

void MVFileItem::initMembers()
{
    m_srcFilePath = QStringLiteral("");
    m_fileSize = 0;
}
