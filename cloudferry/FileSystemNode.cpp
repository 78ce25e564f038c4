/*
 * Keeps one remote item together with its listed children, held twice: m_children owns the nodes
 * by key, and m_sorted points to the same nodes in display order. replaceChilds fills both and
 * sorts with lessThan, which relies on compareNatural. The name lists walk m_sorted and so come
 * out in that same order.
 */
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
    // Widget styles exist only under a full QApplication; with any other application object, or
    // none, the icon is empty.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return QIcon();
    return QApplication::style()->standardIcon(isDirectory() ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
}

namespace {

// Runs of digits compare by value and the text between them by the locale,
// case ignored; not every Qt build's collator has a numeric mode.
int compareNatural(const QString &a, const QString &b)
{
    static const QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const bool da = a.at(i).isDigit(), db = b.at(j).isDigit();
        qsizetype ei = i, ej = j;
        // Each run is all digits or all non-digits and has at least one character, so the loop
        // always advances: "file10" splits into "file" and "10".
        while (ei < a.size() && a.at(ei).isDigit() == da)
            ++ei;
        while (ej < b.size() && b.at(ej).isDigit() == db)
            ++ej;
        const QStringView ra = QStringView(a).mid(i, ei - i), rb = QStringView(b).mid(j, ej - j);
        int order = 0;
        if (da && db) {
            QStringView na = ra, nb = rb;
            // Drops leading zeros but keeps the last digit, so "007" becomes "7" and "000" becomes
            // "0".
            while (na.size() > 1 && na.front() == u'0')
                na = na.mid(1);
            while (nb.size() > 1 && nb.front() == u'0')
                nb = nb.mid(1);
            // With the zeros gone, the longer run is the larger number: "2" sorts before "10"
            // because 1 < 2 digits. Nothing is converted to an integer, so long runs can't
            // overflow.
            order = na.size() != nb.size() ? (na.size() < nb.size() ? -1 : 1) : na.compare(nb);
        } else {
            order = collator.compare(ra, rb);
        }
        if (order != 0)
            return order;
        i = ei;
        j = ej;
    }
    // The name with text left over sorts later: "file" against "file2" gives 0 - 1 = -1.
    return (i < a.size()) - (j < b.size());
}

} // namespace

bool FileSystemNode::lessThan(const QString &a, const QString &b)
{
    const int order = compareNatural(a, b);
    // "a01" and "a1" tie in natural order; the plain comparison then puts "a01" first, so only
    // identical names count as equal.
    return order != 0 ? order < 0 : a < b;
}

void FileSystemNode::replaceChilds(Children children)
{
    // The raw pointers go first, because the assignment below destroys the old nodes. Any pointer
    // to an old child held elsewhere is dangling after this call.
    m_sorted.clear();
    m_children = std::move(children);
    for (auto &entry : m_children) {
        entry.second->m_parent = this;
        m_sorted << entry.second.get();
    }
    std::sort(m_sorted.begin(), m_sorted.end(),
              [](const FileSystemNode *x, const FileSystemNode *y) { return lessThan(x->displayName(), y->displayName()); });
    // Set for an empty list too, which tells a listed but empty folder from one not listed yet.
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
