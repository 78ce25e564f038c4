#pragma once
// Open, save and choose-folder panels over a real QFileDialog, run either as a
// sheet on a window (window-modal, answer by callback) or application-modal.
//
// Tests answer panels through the process-wide answerer: it is called with
// the shown dialog, on the next turn of the event loop, and selects a path
// and accepts, or rejects. While an answerer is installed the dialog is Qt's
// own (never the desktop's), so the answerer can drive it.

#include <QFileDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace cocoa {

class FilePanel {
public:
    enum Kind { OpenPanel, SavePanel };
    enum Response { Cancel = 0, OK = 1 };
    using Answerer = std::function<void(QFileDialog &)>;

    static void setAnswerer(Answerer answerer);

    explicit FilePanel(Kind kind = OpenPanel);
    virtual ~FilePanel();
    FilePanel(const FilePanel &) = delete;
    FilePanel &operator=(const FilePanel &) = delete;

    Kind kind() const { return m_kind; }

    // Open panels: what may be chosen (files, folders; both together offer
    // folders, where files show but cannot be taken).
    void setCanChooseFiles(bool can) { m_canChooseFiles = can; }
    void setCanChooseDirectories(bool can) { m_canChooseDirectories = can; }
    void setAllowsMultipleSelection(bool allows) { m_multiple = allows; }
    // Off: the chosen link is answered as it is, not its target.
    void setResolvesAliases(bool resolves) { m_resolvesAliases = resolves; }
    void setCanCreateDirectories(bool can) { m_canCreateDirectories = can; }
    // File name extensions without the dot; empty accepts every file.
    void setAllowedFileTypes(const QStringList &types) { m_allowedFileTypes = types; }
    void setPrompt(const QString &prompt) { m_prompt = prompt; }
    void setTitle(const QString &title) { m_title = title; }
    void setDirectory(const QString &directory) { m_directory = directory; }
    // Save panels: the proposed file name.
    void setNameFieldStringValue(const QString &name) { m_name = name; }
    // Save panels: off, choosing an existing file asks nothing (the caller
    // makes the name free itself).
    void setConfirmsOverwrite(bool confirms) { m_confirmsOverwrite = confirms; }
    bool confirmsOverwrite() const { return m_confirmsOverwrite; }

    bool canChooseFiles() const { return m_canChooseFiles; }
    bool canChooseDirectories() const { return m_canChooseDirectories; }
    bool resolvesAliases() const { return m_resolvesAliases; }
    bool canCreateDirectories() const { return m_canCreateDirectories; }
    QStringList allowedFileTypes() const { return m_allowedFileTypes; }
    QString prompt() const { return m_prompt; }
    QString directory() const { return m_directory; }

    // Application-modal; answers OK or Cancel.
    int runModal();
    // Window-modal on `window` (application-modal without one); `handler`
    // receives OK or Cancel once the panel ends.
    void beginSheetModalForWindow(QWidget *window, std::function<void(int)> handler);
    // Hides the panel without answering.
    void orderOut();

    // The chosen paths after OK (empty after Cancel).
    QStringList paths() const { return m_paths; }
    QString path() const { return m_paths.value(0); }
    QUrl URL() const { return m_paths.isEmpty() ? QUrl() : QUrl::fromLocalFile(m_paths.first()); }

    // The dialog while the panel is shown, else null.
    QFileDialog *dialog() const { return m_dialog; }

protected:
    // Last touches to a dialog just made, before it is shown.
    virtual void prepareDialog(QFileDialog &dialog) { (void)dialog; }

private:
    QFileDialog *makeDialog(QWidget *parent);
    void collect(int result);
    void answerLater();
    void dropDialog();

    Kind m_kind;
    bool m_canChooseFiles = true;
    bool m_canChooseDirectories = false;
    bool m_multiple = false;
    bool m_resolvesAliases = true;
    bool m_canCreateDirectories = true;
    bool m_confirmsOverwrite = true;
    QStringList m_allowedFileTypes;
    QString m_prompt;
    QString m_title;
    QString m_directory;
    QString m_name;
    QStringList m_paths;
    QPointer<QFileDialog> m_dialog;
};

} // namespace cocoa
