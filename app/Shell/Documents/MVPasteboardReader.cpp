/*
 * Turns the clipboard's content into a list of variants and tells a delegate what was found. A
 * reload fetches the clipboard data, converts it, stores the list in the shared reader and then
 * picks the delegate call by the number of objects and the type of a single one.
 */
#include "MVPasteboardReader.h"

#include "MVPasteboardReaderDelegate.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

MVPasteboardReader *MVPasteboardReader::sharedPasteboardReader()
{
    static MVPasteboardReader reader;
    return &reader;
}

QClipboard *MVPasteboardReader::currentPasteboard() const
{
    return QGuiApplication::clipboard();
}

QVariantList MVPasteboardReader::objectsFromMimeData(const QMimeData *data)
{
    QVariantList objects;
    if (!data)
        return objects;
    // One clipboard item, read as the first kind it offers: image, text, links.
    if (data->hasImage()) {
        // An image that converts to null leaves the list empty; text offered beside it is not
        // tried.
        const QImage image = qvariant_cast<QImage>(data->imageData());
        if (!image.isNull())
            objects << image;
    } else if (data->hasText()) {
        if (const QString text = data->text(); !text.isEmpty())
            objects << text;
    } else if (data->hasUrls()) {
        for (const QUrl &url : data->urls())
            if (url.isValid() && !url.isEmpty())
                objects << url;
    }
    return objects;
}

void MVPasteboardReader::reloadWithFlag(bool flag)
{
    const QMimeData *data = currentPasteboard() ? currentPasteboard()->mimeData() : nullptr;
    // Stored before the delegate check, so a reload without a delegate still replaces the old
    // objects; null data gives an empty list.
    m_objectsFromPasteboard = objectsFromMimeData(data);
    if (!m_delegate)
        return;
    // The delegate gets the flag inverted: reloadWithFlag(false) reports with show true. An empty
    // result carries no flag.
    const bool show = !flag;
    const QVariantList &objects = m_objectsFromPasteboard;
    if (objects.isEmpty()) {
        m_delegate->pasteboardReaderReadNothing();
    } else if (objects.size() == 1) {
        const QVariant &object = objects.first();
        if (object.typeId() == QMetaType::QImage)
            m_delegate->pasteboardReaderReadSingleImageIsShow(qvariant_cast<QImage>(object), show);
        else if (object.typeId() == QMetaType::QString)
            m_delegate->pasteboardReaderReadSingleStringIsShow(object.toString(), show);
        else
            m_delegate->pasteboardReaderReadSingleURLIsShow(object.toUrl(), show);
    } else {
        m_delegate->pasteboardReaderReadArrayOfObjectsIsShow(objects, show);
    }
}
