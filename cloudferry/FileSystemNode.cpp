#include "FileSystemNode.h"

#include <QApplication>
#include <QCollator>
#include <QStyle>

#include <algorithm>

FileSystemNode::FileSystemNode(const cloudkit::CKMetadata &metadata, FileSystemNode *parent)
    : m_metadata(metadata)
    , m_parent(parent)
{
}

FileSystemNode::~FileSystemNode() = default;

QIcon FileSystemNode::icon() const
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return QIcon();
    return QApplication::style()->standardIcon(isDirectory() ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
}

bool FileSystemNode::lessThan(const QString &a, const QString &b)
{
    static const QCollator collator = [] {
        QCollator c;
        c.setNumericMode(true);
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    const int order = collator.compare(a, b);
    return order != 0 ? order < 0 : a < b;
}

void FileSystemNode::replaceChilds(Children children)
{
    m_sorted.clear();
    m_children = std::move(children);
    for (auto &entry : m_children) {
        entry.second->m_parent = this;
        m_sorted << entry.second.get();
    }
    std::sort(m_sorted.begin(), m_sorted.end(),
              [](const FileSystemNode *x, const FileSystemNode *y) { return lessThan(x->displayName(), y->displayName()); });
    m_hasChildren = true;
}

QStringList FileSystemNode::childrenDirNames() const
{
    QStringList names;
    for (const FileSystemNode *child : m_sorted)
        if (child->isDirectory())
            names << child->displayName();
    return names;
}

QStringList FileSystemNode::childrenFileNames() const
{
    QStringList names;
    for (const FileSystemNode *child : m_sorted)
        if (!child->isDirectory())
            names << child->displayName();
    return names;
}

QString FileSystemNode::description() const
{
    return QStringLiteral("FileSystemNode - %1").arg(path());
}
