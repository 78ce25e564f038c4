#pragma once
// The program's one holder of font groups and font previews (a font's name
// drawn in that font, 17 points, black). "AllFonts" is rebuilt at every
// start; the other groups and all previews live in a property list in the
// application's data folder, read on a thread of its own when the manager is
// made and written when the program quits.
//
// Threads: the reading thread builds the group list aside and installs it
// under the lock in one step; look-ups take the same lock. Groups handed
// out are used on the GUI thread only. Previews are drawn on the reading
// thread after the groups are installed, or, where text cannot be drawn off
// the GUI thread, on the GUI thread in short slices from a zero timer.

#include "MVFontGroup.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

extern const QString MVPDFFontSelectChangeNotification;

class QTimer;

class MVFontManager : public QObject {
    Q_OBJECT
public:
    struct Options {
        // Empty: saveFontGroupFilePath().
        QString filePath;
        // Previews from a zero timer on the GUI thread.
        bool previewsOnMainThread = !canDrawTextOffMainThread();
    };

    // The shared manager, made on first use (on the GUI thread).
    static MVFontManager *defaultFontManager();
    // Whether the shared manager has been made.
    static bool hasDefaultFontManager();

    // A manager of its own (the shared one is made by defaultFontManager()).
    explicit MVFontManager(const Options &options, QObject *parent = nullptr);
    MVFontManager() : MVFontManager(Options()) {}
    ~MVFontManager() override;

    std::shared_ptr<MVFontGroup> fontGroup(const QString &name) const;
    bool addFontGroup(const std::shared_ptr<MVFontGroup> &group);
    bool removeFontGroup(const std::shared_ptr<MVFontGroup> &group);
    QList<std::shared_ptr<MVFontGroup>> allFontGroups() const;
    static QList<std::shared_ptr<MVFontGroup>> defaultFontGroups();

    static QString defaultFont();
    QString selectedFont() const { return m_selectedFont; }
    // Makes the name the newest recent font and posts
    // MVPDFFontSelectChangeNotification.
    void setSelectedFont(const QString &name);
    void updateCurrentFont(const QString &name);

    // The preview of a font name; null when even the default font draws it
    // empty. Any thread.
    QImage fontFaceImage(const QString &name);

    void loadFontImages();
    void readFontGroupsDataFromFile();
    // Waits for the reading (not for previews still being drawn); never
    // writes over a file that exists but could not be read.
    bool writeFontGroupDataToFile();
    static QStringList removeNotExistFontNameFromArrayCompare(const QStringList &stored, const QStringList &installed);
    static QString saveFontGroupDirectoryPath();
    static QString saveFontGroupFilePath();
    QString filePath() const { return m_filePath; }
    // The program is quitting: write the file.
    void applicationWillTerminate();

    // Blocks until the reading has finished (groups installed).
    void waitUntilRead() const;
    bool hasRead() const;
    // Blocks until every preview of "AllFonts" is drawn (tests, benchmarks):
    // the GUI-thread path needs the event loop, so this spins it.
    void waitUntilPreviewsDrawn();

    // Whether text may be drawn into images off the GUI thread: Qt 6 locks
    // its font database and keeps font engines per thread on fontconfig
    // platforms.
    static bool canDrawTextOffMainThread();

    static constexpr double kPreviewSize = 17;

signals:
    void previewsDrawn();

private:
    void startReading();
    void drawPreviewSlice();
    QImage renderPreview(const QString &name);
    QStringList allFontNames() const;

    Options m_options;
    QString m_filePath;
    QString m_selectedFont;

    // Guards m_fontImages and m_fontGroups (the list, not the groups).
    mutable std::mutex m_lock;
    QList<std::shared_ptr<MVFontGroup>> m_fontGroups;
    QHash<QString, QImage> m_fontImages;

    mutable std::mutex m_readLock;
    mutable std::condition_variable m_readDone;
    bool m_hasRead = false;
    bool m_fileUnreadable = false;

    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_previewsDone{false};
    std::thread m_thread;
    QTimer *m_sliceTimer = nullptr;
    QStringList m_pendingPreviews;
};
