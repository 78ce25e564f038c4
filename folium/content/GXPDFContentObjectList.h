/*
 * Keeps wrapper lists beside the engine's list and refreshes them after edits. One index counts
 * objects of all kinds together and serves lookups and inserts alike; a position in a per-kind
 * list is not such an index. Inserting a form, path or text answers the new object's wrapper or
 * null, while inserting an image or serialized data answers the index or nothing. Fetch wrappers
 * again after an insert or removal, as the rebuild drops the earlier ones.
 */
#pragma once
// A page's content objects in paint order (first painted first), with one
// list per kind, for finding, hit-testing, inserting, copying and removing.

#include "core/GXPDFPageObject.h"

#include <vellum/Content.h>

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <memory>
#include <optional>

class GXPDFContentObject;
class GXPDFContentForm;
class GXPDFContentImage;
class GXPDFContentPath;
class GXPDFContentShade;
class GXPDFContentText;
class GXPDFForm;
class GXPDFFont;
class GXPDFImage;
class GXPDFPath;

class GXPDFContentObjectList : public GXPDFPageObject {
public:
    using ContentIterator = nsVellum::IPDFIterator<nsVellum::IPDFContentObject *>;

    GXPDFContentObjectList(nsVellum::IPDFContentObjectList *pdfObject, std::shared_ptr<GXPDFPage> page);
    static std::shared_ptr<GXPDFContentObjectList> pdfObject(const std::shared_ptr<GXPDFPage> &page);
    nsVellum::IPDFContentObjectList *list() const { return pdfObjectAs<nsVellum::IPDFContentObjectList>(); }

    // Needed after the engine's list is changed by other means, because the wrappers kept here do
    // not follow by themselves.
    void updateContentList();
    // Counts the wrappers of the last rebuild, not the engine's live list.
    long count() const { return long(m_elements.size()); }
    std::shared_ptr<GXPDFContentObject> contentObjectAtIndex(long index) const;
    long indexOfContentObject(const GXPDFContentObject *object) const;
    // The caller releases the iterator.
    ContentIterator *iteratorAtIndex(long index) const;

    // These are references to the members themselves. A rebuild empties and refills them, so do
    // not insert or remove objects while looping over one. Adding to or erasing from such a list
    // does not change the page.
    QList<std::shared_ptr<GXPDFContentPath>> &contentPaths() { return m_paths; }
    QList<std::shared_ptr<GXPDFContentText>> &contentTexts() { return m_texts; }
    QList<std::shared_ptr<GXPDFContentImage>> &contentImages() { return m_images; }
    QList<std::shared_ptr<GXPDFContentShade>> &contentShades() { return m_shades; }
    QList<std::shared_ptr<GXPDFContentForm>> &contentForm() { return m_forms; }

    std::shared_ptr<GXPDFContentForm> insertFormMatrixForm(long index, const QTransform &matrix,
                                                           const std::shared_ptr<GXPDFForm> &form);
    std::optional<long> insertImageMatrixForm(long index, const QTransform &matrix,
                                              const std::shared_ptr<GXPDFImage> &image);
    std::shared_ptr<GXPDFContentPath> insertPathMatrixForm(long index, const QTransform &matrix,
                                                           const std::shared_ptr<GXPDFPath> &path);
    std::shared_ptr<GXPDFContentText> insertTextMatrixStringFont(long index, const QTransform &matrix,
                                                                 const QString &string,
                                                                 const std::shared_ptr<GXPDFFont> &font);
    // Serialized content of this document; nil for bad or foreign data.
    std::optional<long> insertDataData(long index, const QByteArray &data);
    bool replaceObjectDes(const std::shared_ptr<GXPDFContentObject> &old,
                          const std::shared_ptr<GXPDFContentObject> &replacement);
    bool removeObject(const std::shared_ptr<GXPDFContentObject> &object);

    // Display space of the page; the topmost match.
    std::shared_ptr<GXPDFContentObject> fetchElementItemAtPoint(const QPointF &point) const;
    // Answers a list of one object or an empty one.
    QList<std::shared_ptr<GXPDFContentObject>> fetchElementItemsInRect(const QRectF &rect) const;
    QList<std::shared_ptr<GXPDFContentObject>> fetchImageElementItemsInRect(const QRectF &rect) const;

private:
    void afterEdit();
    // Wrapped objects of all kinds; an index in this class is a position here.
    QList<std::shared_ptr<GXPDFContentObject>> m_elements;
    // After a rebuild the per-kind lists share their wrappers with m_elements and keep its order
    // within their kind.
    QList<std::shared_ptr<GXPDFContentPath>> m_paths;
    QList<std::shared_ptr<GXPDFContentText>> m_texts;
    QList<std::shared_ptr<GXPDFContentImage>> m_images;
    QList<std::shared_ptr<GXPDFContentShade>> m_shades;
    QList<std::shared_ptr<GXPDFContentForm>> m_forms;
};
