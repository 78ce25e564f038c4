#pragma once
// Reads the general clipboard for the PDF-from-clipboard and insert-from-
// clipboard commands: an image when it holds one, else its text, else its
// links, and hands what it read to its delegate by kind.

#include <QVariantList>

class MVPasteboardReaderDelegate;
class QClipboard;
class QMimeData;

class MVPasteboardReader {
public:
    static MVPasteboardReader *sharedPasteboardReader();

    // Reads the clipboard; `flag` set means insert mode (nothing is shown).
    void reloadWithFlag(bool flag);
    // The objects (QImage, QString, QUrl) the clipboard data gives, in order.
    static QVariantList objectsFromMimeData(const QMimeData *data);

    MVPasteboardReaderDelegate *delegate() const { return m_delegate; }
    void setDelegate(MVPasteboardReaderDelegate *delegate) { m_delegate = delegate; }
    QVariantList objectsFromPasteboard() const { return m_objectsFromPasteboard; }
    QClipboard *currentPasteboard() const;

private:
    MVPasteboardReader() = default;

    MVPasteboardReaderDelegate *m_delegate = nullptr;
    QVariantList m_objectsFromPasteboard;
};
