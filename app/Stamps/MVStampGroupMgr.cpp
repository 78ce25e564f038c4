/*
 * Holds the stamp groups and the recently used stamps in memory and mirrors them in one property
 * list file. The shared manager is made and loaded at the first call; after that, changes made
 * here go through saveData, which writes the whole store again. Stamps are told apart by pointer,
 * not by content, so callers must hand back the objects they got from the groups. In the file a
 * recent stamp is a group name and an index into that group, so the groups must be loaded first.
 */
#include "MVStampGroupMgr.h"

#include "files/AtomicFile.h"
#include "MVCustomStampData.h"
#include "localization/MVLocalization.h"
#include "Shell/MVMessageBox.h"
#include "plist/PropertyList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
const QString kStampGroups = QStringLiteral("StampGroups");
const QString kStampGroupName = QStringLiteral("StampGroupName");
const QString kStampGroupID = QStringLiteral("StampGroupID");
const QString kCustomStamps = QStringLiteral("CustomStamps");
const QString kCustomStampItem = QStringLiteral("CUSTOMSTAMPITEM_New");
const QString kRecentStamps = QStringLiteral("RecentStamps");
const QString kRecentIndex = QStringLiteral("RecentIndex");
constexpr qsizetype kRecentCount = 5;

std::shared_ptr<MVStampGroupMgr> &sharedMgr()
{
    static std::shared_ptr<MVStampGroupMgr> mgr;
    return mgr;
}

MVStampGroupMgr::MessagePresenter &presenter()
{
    static MVStampGroupMgr::MessagePresenter p;
    return p;
}

// The group's name is localised and changes with the language; the id does not, and loadGroups
// relies on it.
std::shared_ptr<MVStampGroup> builtInGroup(const char *name, const char *id, std::initializer_list<quint32> types)
{
    auto group = std::make_shared<MVStampGroup>(getLocalizedString(QString::fromLatin1(name)));
    group->setGroupID(QString::fromLatin1(id));
    for (quint32 t : types)
        group->addToFixed(MVStampData::stampDataWithStampType(t));
    return group;
}
} // namespace

void MVStampGroupMgr::setMessagePresenter(MessagePresenter p)
{
    presenter() = std::move(p);
}

std::shared_ptr<MVStampGroupMgr> MVStampGroupMgr::sharedStampGroupMgr()
{
    auto &mgr = sharedMgr();
    if (!mgr) {
        // The pointer is set before load runs, so a call that comes in while load shows a message
        // gets this object and starts no second load.
        mgr.reset(new MVStampGroupMgr());
        mgr->load();
    }
    return mgr;
}

// Saves before letting go. Other holders of the pointer keep the object alive, while the next
// sharedStampGroupMgr call reads the file into a new one.
void MVStampGroupMgr::ReleaseShareStampGroupMgr()
{
    auto &mgr = sharedMgr();
    if (mgr)
        mgr->saveData();
    mgr.reset();
}

bool MVStampGroupMgr::hasSharedStampGroupMgr()
{
    return sharedMgr() != nullptr;
}

QString MVStampGroupMgr::stampFilePath()
{
    const QString folder =
        QStringLiteral("%1/Stamp").arg(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    return QStringLiteral("%1/Stamps.plist").arg(folder);
}

MVStampGroupMgr::MVStampGroupMgr()
{
    m_dynamicGroup = builtInGroup("Dynamic", "0", {101, 102, 103, 104, 105});
    m_signHereGroup = builtInGroup("Sign Here", "1", {201, 202, 203, 204, 205});
    m_businessGroup = builtInGroup("Standard Business", "2", {301, 302, 303, 304, 305, 306, 307, 308, 309, 310,
                                                              311, 312});
    // The position in this list equals the group ID, "0" to "2", and loadGroups uses the ID as an
    // index. User groups have to come after these.
    m_groups = {m_dynamicGroup, m_signHereGroup, m_businessGroup};
}

void MVStampGroupMgr::tell(const QString &title, const QString &message) const
{
    if (presenter())
        presenter()(title, message);
    else
        MVMessageBox::showMessageBoxOkMessage(title, message);
}

void MVStampGroupMgr::load()
{
    const QString path = stampFilePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!QFileInfo::exists(path)) {
        loadRecentStamps({});
        saveData();
        return;
    }
    const auto root = cocoa::PropertyList::readFile(path);
    // A file that cannot be parsed and one whose root is not a dictionary are treated alike.
    // Moving it aside has to come before saveData, which writes to the same path.
    if (!root || root->metaType().id() != QMetaType::QVariantMap) {
        // Kept for the user; a fresh store takes its place.
        keepDamagedFile(path);
        loadRecentStamps({});
        saveData();
        return;
    }
    const QVariantMap dict = root->toMap();
    loadGroups(dict);
    loadRecentStamps(dict);
}

void MVStampGroupMgr::keepDamagedFile(const QString &path)
{
    // A short name: the message box wraps the path at its slashes only, and
    // a long last part would be cut off there.
    QString kept;
    // Counts up until a name is free: with damaged-1 present the file becomes damaged-2. The
    // isEmpty test lets the first round run.
    for (int n = 1; kept.isEmpty() || QFileInfo::exists(kept); ++n)
        kept = QStringLiteral("%1.damaged-%2").arg(path).arg(n);
    if (QFile::rename(path, kept)) {
        tell(getLocalizedString(QStringLiteral("The stamps could not be read")),
             getLocalizedString(QStringLiteral("The stamp file could not be read. It was kept as \"%1\", and the "
                                               "built-in stamps are shown."))
                 .arg(QDir::toNativeSeparators(kept)));
    } else {
        tell(getLocalizedString(QStringLiteral("The stamps could not be read")),
             getLocalizedString(QStringLiteral("The stamp file \"%1\" could not be read, and it could not be put "
                                               "aside. The built-in stamps are shown."))
                 .arg(QDir::toNativeSeparators(path)));
    }
}

void MVStampGroupMgr::loadGroups(const QVariantMap &root)
{
    for (const QVariant &entryValue : root.value(kStampGroups).toList()) {
        const QVariantMap entry = entryValue.toMap();
        const QString name = entry.value(kStampGroupName).toString();
        // The name is only a first match; a valid ID overrides it. ID "2" gives the third group
        // whatever its name, while an ID that is no number, is out of range or falls on a user
        // group leaves the match by name.
        std::shared_ptr<MVStampGroup> group = stampGroupOfName(name);
        if (entry.contains(kStampGroupID)) {
            bool ok = false;
            const qlonglong id = entry.value(kStampGroupID).toString().toLongLong(&ok);
            // Only the built-in groups carry an ID; the name may be of another language.
            if (ok && id >= 0 && id < m_groups.size() && !m_groups.at(id)->groupID().isNull())
                group = m_groups.at(id);
        }
        if (!group) {
            group = std::make_shared<MVStampGroup>(name);
            m_groups.append(group);
        }
        const QVariantList stamps = entry.value(kCustomStamps).toList();
        for (qsizetype i = 0; i < stamps.size(); ++i) {
            const QVariantMap item = stamps.at(i).toMap();
            const QVariant data = item.value(kCustomStampItem);
            auto stamp = data.metaType().id() == QMetaType::QByteArray
                ? MVCustomStampData::unarchiveObjectWithData(data.toByteArray())
                : nullptr;
            if (stamp)
                group->addObject(stamp);
            else
                group->keepUndecodedEntry(i, stamps.at(i));
        }
    }
}

// The stored index counts through allStamplist, fixed stamps first: in a group with five fixed
// stamps, index 5 is the first user stamp. Entries whose group or index is not found are dropped.
void MVStampGroupMgr::loadRecentStamps(const QVariantMap &root)
{
    m_recent.clear();
    for (const QVariant &entryValue : root.value(kRecentStamps).toList()) {
        const QVariantMap entry = entryValue.toMap();
        const auto group = stampGroupOfName(entry.value(kStampGroupName).toString());
        bool ok = false;
        const qlonglong index = entry.value(kRecentIndex).toLongLong(&ok);
        if (!group || !ok || index < 0)
            continue;
        const auto all = group->allStamplist();
        if (index < all.size())
            m_recent.append(all.at(index));
    }
    // Added whatever was read, so m_recent can be longer than what recentStamps shows. With two
    // stamps read it holds seven, and deleting one brings the next business stamp into view.
    for (qsizetype i = 0; i < kRecentCount && i < m_businessGroup->fixedStamplist().size(); ++i)
        m_recent.append(m_businessGroup->fixedStamplist().at(i));
}

QList<std::shared_ptr<MVStampGroup>> MVStampGroupMgr::groupListWithNoEmpty() const
{
    QList<std::shared_ptr<MVStampGroup>> out;
    for (const auto &g : m_groups)
        if (!g->isEmpty())
            out.append(g);
    return out;
}

QStringList MVStampGroupMgr::stampGroupsNameWithNoEmpty() const
{
    QStringList out;
    for (const auto &g : groupListWithNoEmpty())
        out.append(g->groupName());
    return out;
}

std::shared_ptr<MVStampGroup> MVStampGroupMgr::stampGroupOfName(const QString &name) const
{
    for (const auto &g : m_groups)
        if (g->groupName() == name)
            return g;
    return nullptr;
}

std::shared_ptr<MVStampGroup> MVStampGroupMgr::stampGroupOfObject(const std::shared_ptr<MVStampData> &stamp) const
{
    if (!stamp)
        return nullptr;
    for (const auto &g : m_groups)
        if (g->allStamplist().contains(stamp))
            return g;
    return nullptr;
}

// Creates the group when the name is new. A null stamp is ignored and nothing is saved.
void MVStampGroupMgr::addStampDataWithGroupName(const std::shared_ptr<MVStampData> &stamp, const QString &groupName)
{
    if (!stamp)
        return;
    auto group = stampGroupOfName(groupName);
    if (!group) {
        group = std::make_shared<MVStampGroup>(groupName);
        m_groups.append(group);
    }
    group->addObject(stamp);
    saveData();
}

void MVStampGroupMgr::moveStampObjectToOtherGroupNewStampGroupIndex(const std::shared_ptr<MVStampData> &stamp,
                                                                    const std::shared_ptr<MVStampGroup> &group,
                                                                    qsizetype index)
{
    if (!group || !stamp)
        return;
    // Looked up before the insertion; afterwards the stamp is in two groups and the search could
    // answer the new one.
    const auto old = stampGroupOfObject(stamp);
    if (old == group)
        return;
    group->addObjectIndex(stamp, index);
    if (old)
        old->deleteWithObject(stamp);
    saveData();
}

void MVStampGroupMgr::moveStampObjectToOtherGroupNewStampGroup(const std::shared_ptr<MVStampData> &stamp,
                                                               const std::shared_ptr<MVStampGroup> &group)
{
    // -1 is out of range for addObjectIndex and so appends.
    moveStampObjectToOtherGroupNewStampGroupIndex(stamp, group, -1);
}

void MVStampGroupMgr::moveStampObjectToOtherGroupNameGroupName(const std::shared_ptr<MVStampData> &stamp,
                                                               const QString &groupName)
{
    if (!stamp)
        return;
    if (const auto group = stampGroupOfName(groupName)) {
        moveStampObjectToOtherGroupNewStampGroup(stamp, group);
        return;
    }
    const auto old = stampGroupOfObject(stamp);
    auto group = std::make_shared<MVStampGroup>(groupName);
    m_groups.append(group);
    group->addObject(stamp);
    if (old)
        old->deleteWithObject(stamp);
    saveData();
}

// The index names a place in the list as it is before the move. Moving D to 1 in A B C D gives A D
// B C D, then position 4 goes. Moving A to 2 gives A B A C D, then position 0 goes and A ends up
// at 1. A negative index, or one past the end, moves the stamp last. Built-in stamps are not in
// the user list and stay put.
void MVStampGroupMgr::moveStampObjectInGroupIndex(const std::shared_ptr<MVStampData> &stamp, qsizetype index)
{
    const auto group = stampGroupOfObject(stamp);
    if (!group)
        return;
    const qsizetype h = group->customStamplist().indexOf(stamp);
    if (h < 0 || index == h)
        return;
    // Insert first, then drop the old entry, which moved one on when it came after.
    group->addObjectIndex(stamp, index);
    // Removed by position, because deleteWithObject would take out both entries of the same
    // pointer.
    group->deleteWithIndex(index >= 0 && index < h ? h + 1 : h);
    saveData();
}

// Without the first removal the stamp would still show among the recent ones. A built-in stamp
// leaves only the recent list, since deleteWithObject works on the user stamps alone.
void MVStampGroupMgr::deleteStampData(const std::shared_ptr<MVStampData> &stamp)
{
    if (!stamp)
        return;
    m_recent.removeAll(stamp);
    if (const auto group = stampGroupOfObject(stamp))
        group->deleteWithObject(stamp);
    saveData();
}

void MVStampGroupMgr::deleteRecentStamp(const std::shared_ptr<MVStampData> &stamp)
{
    m_recent.removeAll(stamp);
    saveData();
}

QList<std::shared_ptr<MVStampData>> MVStampGroupMgr::recentStamps() const
{
    return m_recent.mid(0, kRecentCount);
}

QVariantMap MVStampGroupMgr::storeDictionary() const
{
    QVariantList groups;
    for (const auto &g : m_groups) {
        // A user group with nothing to store is left out and so is gone after the next load; a
        // built-in group is made again by the constructor.
        if (!g->hasCustomStamp() && g->undecodedEntries().isEmpty())
            continue;
        // The stamps go in first, then the entries kept from loading are inserted at their old
        // positions, so X, unreadable, Y comes back in that order. When deletions have made the
        // list shorter than a position, the entry goes to the end.
        QVariantList stamps;
        for (const auto &s : g->customStamplist()) {
            auto custom = std::dynamic_pointer_cast<MVCustomStampData>(s);
            const QByteArray data = custom ? custom->archivedData() : QByteArray();
            if (!data.isEmpty())
                stamps.append(QVariantMap{{kCustomStampItem, data}});
        }
        // Entries we could not read go back where they were.
        for (const auto &[position, entry] : g->undecodedEntries())
            stamps.insert(qBound<qsizetype>(0, position, stamps.size()), entry);
        QVariantMap entry{{kStampGroupName, g->groupName()}, {kCustomStamps, stamps}};
        if (!g->groupID().isNull())
            entry.insert(kStampGroupID, g->groupID());
        groups.append(entry);
    }
    QVariantList recent;
    for (const auto &s : recentStamps()) {
        // A recent stamp that no group holds has no name to be stored under and is skipped.
        const auto group = stampGroupOfObject(s);
        if (!group)
            continue;
        recent.append(QVariantMap{{kStampGroupName, group->groupName()},
                                  {kRecentIndex, qint64(group->allStamplist().indexOf(s))}});
    }
    return {{kStampGroups, groups}, {kRecentStamps, recent}};
}

// Each step after the XML is built runs only when the one before it succeeded, and the first
// failure sets reason. QSaveFile puts the new content in place at the commit, so a failure before
// that leaves the earlier file standing.
bool MVStampGroupMgr::saveData()
{
    const QString path = stampFilePath();
    const QByteArray xml = cocoa::PropertyList::toXml(storeDictionary());
    QString reason;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (xml.isEmpty()) {
        reason = getLocalizedString(QStringLiteral("the stamps have no file form"));
    } else if (!cocoa::openAtomically(file)) {
        reason = file.errorString();
    } else if (file.write(xml) != xml.size()) {
        reason = file.errorString();
        file.cancelWriting();
    } else if (!cocoa::commitAtomically(file)) {
        reason = file.errorString();
    }
    // Tests isNull and not isEmpty: an error whose text is empty but set still counts as a failure
    // and is shown as "unknown error".
    if (reason.isNull()) {
        m_lastWriteFailed = false;
        return true;
    }
    // Once per run of failures; the store stays in memory and the next change tries again.
    if (!m_lastWriteFailed)
        tell(getLocalizedString(QStringLiteral("The stamps could not be saved")),
             getLocalizedString(QStringLiteral("The stamps could not be saved to \"%1\": %2. They are kept while "
                                               "the program runs and saved again at the next change."))
                 .arg(QDir::toNativeSeparators(path), reason.isEmpty() ? QStringLiteral("unknown error") : reason));
    m_lastWriteFailed = true;
    return false;
}
