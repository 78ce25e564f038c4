/*
 * Loads font groups and name previews on a thread started by the constructor, serves them from
 * memory and saves them at quit. The thread first installs the groups and marks the reading as
 * done, which releases waitUntilRead(), and then fills the preview cache through fontFaceImage(),
 * directly or by way of the timer slices. One lock covers the groups and the cache, a second
 * covers the outcome of the reading, and the two are never held together. Saving waits for the
 * reading, so a quick quit cannot store a half-loaded list.
 */
#include "MVFontManager.h"

#include "graphics/Font.h"
#include "resources/GXPDFFontManager.h"
#include "notifications/NotificationCenter.h"
#include "plist/PropertyList.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <cmath>

const QString MVPDFFontSelectChangeNotification = QStringLiteral("MVPDFFontSelectChangeNotification");

namespace {

const QString kGroupArray = QStringLiteral("KEY_FONTGROUPARRAY");
const QString kGroupName = QStringLiteral("KEY_FONTGROUPNAME");
const QString kNameArray = QStringLiteral("KEY_FONTNAMEARRAY");
const QString kImageArray = QStringLiteral("KEY_FONTIMAGEARRAY");

MVFontManager *sharedManager = nullptr;

void destroySharedManager()
{
    // Before the application object goes: the reading thread may be drawing.
    delete sharedManager;
    // Cleared so that hasDefaultFontManager() tells the truth afterwards and a later
    // defaultFontManager() makes a new manager instead of returning a dangling pointer.
    sharedManager = nullptr;
}

// Encodes in memory. An empty result means that the encoder failed, and writeFontGroupDataToFile()
// then leaves that preview out.
QByteArray tiffOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "TIFF"))
        return {};
    return bytes;
}

// Text laid out from the origin with no size limit: the advance of the
// widest line and the line height of every line.
QSizeF measure(const QFont &font, const QString &text)
{
    const QFontMetricsF metrics(font);
    return metrics.size(0, text);
}

} // namespace

MVFontManager *MVFontManager::defaultFontManager()
{
    if (!sharedManager) {
        sharedManager = new MVFontManager();
        // Qt runs post routines while the application object is being destroyed; deleting the
        // manager there also joins its thread.
        qAddPostRoutine(destroySharedManager);
    }
    return sharedManager;
}

bool MVFontManager::hasDefaultFontManager()
{
    return sharedManager != nullptr;
}

bool MVFontManager::canDrawTextOffMainThread()
{
    return QT_VERSION >= QT_VERSION_CHECK(6, 0, 0);
}

MVFontManager::MVFontManager(const Options &options, QObject *parent)
    : QObject(parent), m_options(options),
      m_filePath(options.filePath.isEmpty() ? saveFontGroupFilePath() : options.filePath),
      m_selectedFont(defaultFont())
{
    // Without an application object there is no quit signal to connect to, and the file is written
    // only when a caller asks for it.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                &MVFontManager::applicationWillTerminate);
    // Last, because the thread uses m_options, m_filePath and the locks as soon as it runs.
    startReading();
}

MVFontManager::~MVFontManager()
{
    // The flag must be set before the join: the preview loop tests it between names, so the wait
    // lasts for the reading and at most one more preview. The thread works on this object, so it
    // has to end before the members go.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void MVFontManager::startReading()
{
    m_thread = std::thread([this] { loadFontImages(); });
}

// The shared pointer keeps the group alive for the caller even if it is removed from the list
// meanwhile. Null until the reading has installed the groups, unless addFontGroup() supplied one
// of that name.
std::shared_ptr<MVFontGroup> MVFontManager::fontGroup(const QString &name) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    for (const auto &group : m_fontGroups)
        if (group->groupName() == name)
            return group;
    return nullptr;
}

bool MVFontManager::addFontGroup(const std::shared_ptr<MVFontGroup> &group)
{
    if (!group)
        return false;
    std::lock_guard<std::mutex> hold(m_lock);
    // The name is the key of a group, so a second one with the same name is refused and the held
    // one stays.
    for (const auto &g : m_fontGroups)
        if (g->groupName() == group->groupName())
            return false;
    m_fontGroups.append(group);
    return true;
}

bool MVFontManager::removeFontGroup(const std::shared_ptr<MVFontGroup> &group)
{
    if (!group)
        return false;
    std::lock_guard<std::mutex> hold(m_lock);
    for (qsizetype i = 0; i < m_fontGroups.size(); ++i) {
        // Matched by name, not by pointer: another object with the same name removes the held
        // group.
        if (m_fontGroups.at(i)->groupName() == group->groupName()) {
            m_fontGroups.removeAt(i);
            return true;
        }
    }
    return false;
}

QList<std::shared_ptr<MVFontGroup>> MVFontManager::allFontGroups() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    // The list is a copy, but its entries are the held groups themselves, so a change to one shows
    // everywhere.
    return m_fontGroups;
}

QList<std::shared_ptr<MVFontGroup>> MVFontManager::defaultFontGroups()
{
    auto recent = MVFontGroup::createNewFontGroup(MVRecentFontsGroupName);
    recent->addFontName(defaultFont());
    return {recent, MVFontGroup::createNewFontGroup(MVPersionFontsGroupName)};
}

QString MVFontManager::defaultFont()
{
    return GXPDFFontManager::defaultFont().family();
}

void MVFontManager::setSelectedFont(const QString &name)
{
    m_selectedFont = name;
    updateCurrentFont(name);
    // Posted last, so that observers already find the new selection and the updated recent group.
    cocoa::NotificationCenter::defaultCenter().postNotificationName(MVPDFFontSelectChangeNotification, this);
}

// Inserts at the front; a name that is already recent stays where it is. Does nothing while there
// is no recent group.
void MVFontManager::updateCurrentFont(const QString &name)
{
    if (auto recent = fontGroup(MVRecentFontsGroupName))
        recent->insertFontNameIndex(name, 0);
}

QString MVFontManager::saveFontGroupDirectoryPath()
{
    const QString folder =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/FontGroup");
    // Asking for the path also creates the folder, so a caller can write there straight away.
    if (!QFileInfo(folder).isDir())
        QDir().mkpath(folder);
    return folder;
}

QString MVFontManager::saveFontGroupFilePath()
{
    return saveFontGroupDirectoryPath() + QStringLiteral("/GXPagewrightFontGroup.plist");
}

// Keeps the stored order: stored C, A, B against installed A, C gives C, A.
QStringList MVFontManager::removeNotExistFontNameFromArrayCompare(const QStringList &stored,
                                                                  const QStringList &installed)
{
    QStringList kept;
    for (const QString &name : stored)
        if (installed.contains(name))
            kept << name;
    return kept;
}

// Everything is collected in local lists first, so the slow file access happens without the lock
// and look-ups never see a partly filled list.
void MVFontManager::readFontGroupsDataFromFile()
{
    QList<std::shared_ptr<MVFontGroup>> groups;
    QHash<QString, QImage> images;
    auto all = MVFontGroup::createNewFontGroup(MVAllFontsGroupName);
    const QStringList installed = GXPDFFontManager::availableFontNames();
    all->addFontNames(installed);
    groups << all;
    bool unreadable = false;
    if (!QFileInfo::exists(m_filePath)) {
        groups << defaultFontGroups();
    } else {
        const std::optional<QVariant> root = cocoa::PropertyList::readFile(m_filePath);
        if (!root || root->typeId() != QMetaType::QVariantMap) {
            // Kept as it is: the user's groups are not replaced by defaults.
            qWarning().noquote() << "The font-group file could not be read and is left as it is:" << m_filePath;
            unreadable = true;
            groups << defaultFontGroups();
        } else {
            const QVariantMap map = root->toMap();
            // A missing key gives an empty list or map, so an incomplete file yields fewer groups
            // or previews and no failure.
            for (const QVariant &entry : map.value(kGroupArray).toList()) {
                const QVariantMap g = entry.toMap();
                auto group = MVFontGroup::createNewFontGroup(g.value(kGroupName).toString());
                group->addFontNames(removeNotExistFontNameFromArrayCompare(g.value(kNameArray).toStringList(), installed));
                groups << group;
            }
            const QVariantMap stored = map.value(kImageArray).toMap();
            for (auto it = stored.begin(); it != stored.end(); ++it) {
                // Data that does not decode is dropped; fontFaceImage() draws that preview afresh
                // when it is asked for.
                const QImage image = QImage::fromData(it.value().toByteArray());
                if (!image.isNull())
                    images.insert(it.key(), image);
            }
        }
    }
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // Groups added while the file was being read stay.
        for (const auto &added : std::as_const(m_fontGroups)) {
            bool present = false;
            // On equal names the group read here wins: if "RecentFonts" was added early and the
            // file holds one too, the file's is kept and the early one is let go.
            for (const auto &g : std::as_const(groups))
                present = present || g->groupName() == added->groupName();
            if (!present)
                groups << added;
        }
        m_fontGroups = groups;
        // A preview drawn while the file was being read is kept in preference to the stored one.
        for (auto it = images.begin(); it != images.end(); ++it)
            if (!m_fontImages.contains(it.key()))
                m_fontImages.insert(it.key(), it.value());
    }
    {
        // Only after the groups are installed: whoever wakes on m_hasRead must find them. Both
        // flags change under one lock, so m_fileUnreadable is valid once m_hasRead is true.
        std::lock_guard<std::mutex> hold(m_readLock);
        m_fileUnreadable = unreadable;
        m_hasRead = true;
    }
    m_readDone.notify_all();
}

void MVFontManager::waitUntilRead() const
{
    std::unique_lock<std::mutex> hold(m_readLock);
    // The condition is tested before sleeping and after each wake-up, so a call made after the
    // reading returns at once and a spurious wake-up does no harm.
    m_readDone.wait(hold, [this] { return m_hasRead; });
}

bool MVFontManager::hasRead() const
{
    std::lock_guard<std::mutex> hold(m_readLock);
    return m_hasRead;
}

QStringList MVFontManager::allFontNames() const
{
    const auto all = fontGroup(MVAllFontsGroupName);
    return all ? all->fontNames() : QStringList();
}

// Body of the reading thread. The groups must be installed first, since the names to draw come
// from "AllFonts".
void MVFontManager::loadFontImages()
{
    readFontGroupsDataFromFile();
    const QStringList names = allFontNames();
    if (m_options.previewsOnMainThread) {
        // The timer must be created and started in the thread that runs its events, so the set-up
        // is queued to the manager's own thread. The names are captured by value because this
        // function returns before the call runs.
        QMetaObject::invokeMethod(
            this,
            [this, names] {
                m_pendingPreviews = names;
                m_sliceTimer = new QTimer(this);
                // A zero interval fires whenever the event loop has dealt with its pending events,
                // so input and painting get their turn between slices.
                m_sliceTimer->setInterval(0);
                connect(m_sliceTimer, &QTimer::timeout, this, &MVFontManager::drawPreviewSlice);
                m_sliceTimer->start();
            },
            Qt::QueuedConnection);
        return;
    }
    for (const QString &name : names) {
        if (m_stop)
            return;
        fontFaceImage(name);
    }
    m_previewsDone = true;
    // Queued, so that the signal is emitted in the manager's thread and not in the reading thread.
    QMetaObject::invokeMethod(this, [this] { emit previewsDrawn(); }, Qt::QueuedConnection);
}

void MVFontManager::drawPreviewSlice()
{
    // A few milliseconds at a time, so that the GUI thread stays responsive.
    QElapsedTimer slice;
    slice.start();
    // The time is checked before each name, not during it: a preview begun at 7 ms is finished
    // even if it runs past 8.
    while (!m_pendingPreviews.isEmpty() && slice.elapsed() < 8)
        fontFaceImage(m_pendingPreviews.takeFirst());
    if (!m_pendingPreviews.isEmpty())
        return;
    m_sliceTimer->stop();
    // This runs inside the timer's own timeout signal, so the timer may not be deleted on the
    // spot.
    m_sliceTimer->deleteLater();
    m_sliceTimer = nullptr;
    m_previewsDone = true;
    emit previewsDrawn();
}

void MVFontManager::waitUntilPreviewsDrawn()
{
    waitUntilRead();
    while (!m_previewsDone) {
        // In the manager's thread the slices and queued calls need events to be processed, and
        // sleeping there would wait for ever; other threads can just sleep.
        if (QThread::currentThread() == thread())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        else
            QThread::msleep(5);
    }
}

// Returns the cached preview, or lays out the name under the lock, draws it without the lock and
// stores it. Two threads that miss the same name at once both draw it, and the later result
// replaces the earlier.
QImage MVFontManager::fontFaceImage(const QString &name)
{
    QFont font;
    QString shown;
    QSizeF size;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        const auto cached = m_fontImages.constFind(name);
        if (cached != m_fontImages.cend())
            return cached.value();
        const std::optional<cocoa::Font> named = cocoa::Font::named(name, kPreviewSize);
        // An unknown font name falls back to the system font, so the name still gets a preview.
        const cocoa::Font face = named ? *named : cocoa::Font::systemFontOfSize(kPreviewSize);
        font = face.qfont();
        shown = face.displayName();
        // QSizeF() is -1 by -1: a null name therefore skips the zero test and its fallback, and
        // the check after the lock returns a null image.
        size = name.isNull() ? QSizeF() : measure(font, name);
        if (size.width() == 0 || size.height() == 0) {
            // Only the font and the size come from the default font; the text to draw stays the
            // display name found above.
            const std::optional<cocoa::Font> fallback = cocoa::Font::named(defaultFont(), kPreviewSize);
            font = fallback ? fallback->qfont() : cocoa::Font::systemFontOfSize(kPreviewSize).qfont();
            size = measure(font, name);
        }
    }
    if (!(size.width() > 0) || !(size.height() > 0))
        return {};
    // Rounded up so that no part of a pixel is cut off: 83.2 by 20.4 gives an image of 84 by 21.
    QImage image(QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The block ends the painter before the image is copied into the cache; an image should
        // not be shared while it is being painted on.
        QPainter p(&image);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(font);
        p.setPen(Qt::black);
        // Sized for the name, showing the font's display name.
        p.drawText(QRectF(QPointF(0, 0), size), Qt::AlignLeft | Qt::AlignTop, shown);
    }
    std::lock_guard<std::mutex> hold(m_lock);
    m_fontImages.insert(name, image);
    return image;
}

bool MVFontManager::writeFontGroupDataToFile()
{
    waitUntilRead();
    {
        std::lock_guard<std::mutex> hold(m_readLock);
        // Checked before anything is collected, so that default groups never overwrite a file
        // whose contents could not be understood.
        if (m_fileUnreadable) {
            qWarning().noquote() << "The font-group file is not written: it could not be read at start:" << m_filePath;
            return false;
        }
    }
    QVariantList groups;
    QVariantMap images;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        for (const auto &group : std::as_const(m_fontGroups)) {
            if (group->groupName() == MVAllFontsGroupName)
                continue;
            groups << QVariantMap{{kGroupName, group->groupName()}, {kNameArray, QVariant(group->fontNames())}};
        }
        for (auto it = m_fontImages.cbegin(); it != m_fontImages.cend(); ++it) {
            // Encoding happens under the lock, so look-ups and finished previews wait until all
            // images are converted.
            const QByteArray tiff = tiffOf(it.value());
            if (!tiff.isEmpty())
                images.insert(it.key(), tiff);
        }
    }
    // A path given through the options may lie in a folder that does not exist yet.
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    return cocoa::PropertyList::writeFile(m_filePath, QVariantMap{{kGroupArray, groups}, {kImageArray, images}});
}

void MVFontManager::applicationWillTerminate()
{
    writeFontGroupDataToFile();
}

#include "moc_MVFontManager.cpp"
