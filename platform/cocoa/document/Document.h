#pragma once
// The platform's document base: file location and type, an undo manager of
// its own and the edited state kept as a change count.

#include <QString>
#include <QUrl>

#include <memory>

namespace cocoa {

class UndoManager;

class Document {
public:
    enum ChangeType {
        ChangeDone = 0,
        ChangeUndone = 1,
        ChangeCleared = 2,
        ChangeRedone = 5,
    };

    Document();
    virtual ~Document();
    Document(const Document &) = delete;
    Document &operator=(const Document &) = delete;

    QString filePath() const { return m_fileUrl.isLocalFile() ? m_fileUrl.toLocalFile() : QString(); }
    void setFilePath(const QString &path);
    QUrl fileURL() const { return m_fileUrl; }
    virtual void setFileURL(const QUrl &url) { m_fileUrl = url; }

    QString fileType() const { return m_fileType; }
    virtual void setFileType(const QString &type) { m_fileType = type; }

    // Owned by the document. Its closed groups count as done changes, its
    // undos as undone and its redos as redone, as the platform's do.
    UndoManager *undoManager() const { return m_undoManager.get(); }

    // Done and redone count up, undone counts down, cleared returns to the
    // saved state.
    virtual void updateChangeCount(ChangeType change);
    bool isDocumentEdited() const { return m_changeCount != 0; }
    long changeCount() const { return m_changeCount; }

private:
    QUrl m_fileUrl;
    QString m_fileType;
    long m_changeCount = 0;
    std::unique_ptr<UndoManager> m_undoManager;
};

} // namespace cocoa
