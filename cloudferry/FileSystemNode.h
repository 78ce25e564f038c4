#pragma once
// One item of the remote tree: its record and, once its folder was listed,
// its children (owned), keyed by path and handed out in the order people
// expect ("file2" before "file10", letter case ignored).

#include "cloudkit/CKMetadata.h"

#include <QIcon>
#include <QList>
#include <QStringList>

#include <map>
#include <memory>

class FileSystemNode {
public:
    using Children = std::map<QString, std::unique_ptr<FileSystemNode>>;

    explicit FileSystemNode(const cloudkit::CKMetadata &metadata, FileSystemNode *parent = nullptr);
    ~FileSystemNode();
    FileSystemNode(const FileSystemNode &) = delete;
    FileSystemNode &operator=(const FileSystemNode &) = delete;

    const cloudkit::CKMetadata &metadata() const { return m_metadata; }
    QString displayName() const { return m_metadata.name; }
    QString path() const { return m_metadata.path(); }
    QIcon icon() const;
    bool isDirectory() const { return m_metadata.isFolder; }
    FileSystemNode *parent() const { return m_parent; }

    bool hasChildren() const { return m_hasChildren; }
    // Sorted; empty until the folder is listed.
    const QList<FileSystemNode *> &children() const { return m_sorted; }
    // Takes the new children over and drops the old ones.
    void replaceChilds(Children children);
    // Display names of the child folders / files; empty when unlisted.
    QStringList childrenDirNames() const;
    QStringList childrenFileNames() const;
    QString description() const;

    // The child order: numeric, case-insensitive, ties broken by the plain text.
    static bool lessThan(const QString &a, const QString &b);

private:
    cloudkit::CKMetadata m_metadata;
    FileSystemNode *m_parent;
    Children m_children;
    QList<FileSystemNode *> m_sorted;
    bool m_hasChildren = false;
};
