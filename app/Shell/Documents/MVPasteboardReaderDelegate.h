#pragma once
// What the clipboard reader tells its delegate (the document controller).
// `isShow` off means the file is for the insert-pages command, not a tab.

#include <QImage>
#include <QString>
#include <QUrl>
#include <QVariantList>

class MVPasteboardReaderDelegate {
public:
    virtual ~MVPasteboardReaderDelegate() = default;
    virtual void pasteboardReaderReadNothing() {}
    virtual void pasteboardReaderReadSingleImageIsShow(const QImage &, bool) {}
    virtual void pasteboardReaderReadSingleStringIsShow(const QString &, bool) {}
    virtual void pasteboardReaderReadSingleURLIsShow(const QUrl &, bool) {}
    // Images (QImage), strings (QString) and links (QUrl), in clipboard order.
    virtual void pasteboardReaderReadArrayOfObjectsIsShow(const QVariantList &, bool) {}
};
