#pragma once
// One outline item. Its properties are read from and written to the engine
// item on every use; two wrappers of one item are different objects that
// compare equal with equal().

#include "core/GXPDFDocObject.h"

#include <vellum/Bookmark.h>

#include <QList>
#include <QPointF>
#include <QString>

#include <memory>
#include <optional>

class GXPDFAction;
class GXPDFColor;
class GXPDFDestination;

class GXPDFBookmarkItem : public GXPDFDocObject {
public:
    // Gives an item without a destination of its own the default one (type 1,
    // page 0, coordinates 0, zoom 1.0).
    explicit GXPDFBookmarkItem(nsVellum::IPDFBookmark *pdfObject);
    // As made by the manager: the item as it is, with its document.
    GXPDFBookmarkItem(nsVellum::IPDFBookmark *pdfObject, GXPDFDocument *document);

    nsVellum::IPDFBookmark *pdfBookmark() const { return pdfObjectAs<nsVellum::IPDFBookmark>(); }

    QString title() const;
    void setTitle(const QString &title);
    std::shared_ptr<GXPDFColor> color() const;
    void setColor(const std::shared_ptr<GXPDFColor> &color);
    uint32_t style() const;
    void setStyle(uint32_t style);
    bool expandFlag() const;
    void setExpandFlag(bool expand);
    std::shared_ptr<GXPDFBookmarkItem> parent() const;

    std::optional<QList<std::shared_ptr<GXPDFAction>>> actions() const;
    bool setActions(const QList<std::shared_ptr<GXPDFAction>> &actions);
    // The first Goto action's destination, else the item's own one.
    std::shared_ptr<GXPDFDestination> destination() const;
    void setDestination(const std::shared_ptr<GXPDFDestination> &destination);
    int64_t pageNumber() const;
    // Stores a view of page n (counting from 1) at the top of its media box.
    bool setPageNumber(int64_t pageNumber);
    // Keeps the destination's position as it is.
    bool setPosition(const QPointF &position);

    bool equal(const std::shared_ptr<GXPDFBookmarkItem> &other) const;
    QString description() const;
};
