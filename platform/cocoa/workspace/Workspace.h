#pragma once
// The opener of web links and files: the desktop's `xdg-open`, started
// detached with the address or path as its one argument (no shell). Qt's
// desktop services do nothing on the offscreen platform, so the program goes
// through here; tests install a recording opener instead.

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace cocoa {

class Workspace {
public:
    // Receives the address or absolute path; answers whether it started.
    using Opener = std::function<bool(const QString &target)>;

    static Workspace &sharedWorkspace();

    // False for an empty, invalid or relative address (nothing is started).
    bool openURL(const QUrl &url);
    // False when the path is empty or names nothing; a relative path is made
    // absolute first, so the argument can never be read as an option.
    bool openFile(const QString &path);

    // Shows the file in the desktop's file manager (the FileManager1 D-Bus
    // service), else opens its folder. False when the path names nothing.
    // An installed opener receives the file's absolute path instead.
    bool selectFile(const QString &path);
    // The same for several files at once (one ShowItems call); paths that
    // name nothing are left out. An installed opener receives each in turn.
    bool selectFiles(const QStringList &paths);

    // Replaces the opener; an empty function restores `xdg-open`.
    void setOpener(Opener opener);

    // Starts `xdg-open target` detached.
    static bool startXdgOpen(const QString &target);

private:
    Workspace() = default;
    bool open(const QString &target);

    Opener m_opener;
};

} // namespace cocoa
