#pragma once
// One content object of a page: kind, bounds, matrix, state and mark, moved
// and scaled in the page's display space, serialized for copying.

#include "core/GXPDFObject.h"

#include <vellum/Content.h>

#include <QByteArray>
#include <QRectF>
#include <QTransform>

#include <memory>

class GXPDFPage;
class GXPDFGraphicsState;
class GXPDFContentMark;

class GXPDFContentObject : public GXPDFObject {
public:
    GXPDFContentObject(nsVellum::IPDFContentObject *pdfObject, GXPDFPage *page);

    // The wrapper of the object's kind.
    static std::shared_ptr<GXPDFContentObject> wrap(nsVellum::IPDFContentObject *pdfObject, GXPDFPage *page);

    nsVellum::IPDFContentObject *contentObject() const { return pdfObjectAs<nsVellum::IPDFContentObject>(); }
    GXPDFPage *pdfpage() const { return m_page; }
    void setPdfpage(GXPDFPage *page) { m_page = page; }

    quint32 kind() const;
    std::shared_ptr<GXPDFGraphicsState> graphicsState() const;
    void setGraphicsState(const std::shared_ptr<GXPDFGraphicsState> &state);
    std::shared_ptr<GXPDFContentMark> contentMark() const;
    void setContentMark(const std::shared_ptr<GXPDFContentMark> &mark);
    QTransform matrix() const;
    // Composed after the current placement (current * m).
    void setMatrix(const QTransform &matrix);
    QRectF rect() const;
    QRectF rect(const QTransform &matrix) const;
    bool recalculateRect();
    bool equal(const GXPDFContentObject *other) const;
    std::shared_ptr<GXPDFContentObject> clone() const;
    QByteArray serialize() const;

    long rotateIndex() const;
    long rotate() const;
    void changeToRect(const QRectF &rect);
    QRectF originRect();
    QTransform specialMatrix();

protected:
    void markModified() const;

private:
    GXPDFPage *m_page;
};
