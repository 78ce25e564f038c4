#pragma once
// One paragraph of a page's text layout: its text and geometry by cursor
// positions. Points, rectangles and quadrangles in display space.

#include "GXPDFPageObject.h"
#include "GXPDFParagraphFont.h"

#include <vellum/Layout.h>

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

class GXPDFCursorPosition;
class GXPDFQuadrangle;

// Posted with the changed, new or removed paragraph as object.
inline const QString GXPDFParagraphDidChangeNotification = QStringLiteral("GXPDFParagraphDidChangeNotification");

class GXPDFParagraph : public GXPDFPageObject {
public:
    // Turns the engine paragraph's automatic alignment off.
    GXPDFParagraph(nsVellum::IPDFParagraph *paragraph, std::shared_ptr<GXPDFPage> page);
    nsVellum::IPDFParagraph *pdfParagraph() const { return pdfObjectAs<nsVellum::IPDFParagraph>(); }

    std::shared_ptr<GXPDFCursorPosition> cursorPosition(const QPointF &point) const;
    std::shared_ptr<GXPDFCursorPosition> beginCursorPosition() const;
    std::shared_ptr<GXPDFCursorPosition> endCursorPosition() const;
    QString stringTo(const std::shared_ptr<GXPDFCursorPosition> &from,
                     const std::shared_ptr<GXPDFCursorPosition> &to) const;
    // Null on failure.
    std::optional<QList<std::shared_ptr<GXPDFQuadrangle>>> textBoundsTo(
        const std::shared_ptr<GXPDFCursorPosition> &from, const std::shared_ptr<GXPDFCursorPosition> &to) const;
    std::shared_ptr<GXPDFQuadrangle> bound() const;
    std::shared_ptr<GXPDFQuadrangle> contentBound() const;
    GXPDFParagraphFont font() const;
    bool IsVerticalWriting() const;
    unsigned long lineCount() const;
    // Each coordinate +1 or -1.
    QPointF textDirection() const;
    bool equals(const std::shared_ptr<GXPDFParagraph> &other) const;

    bool autoReflow() const;
    void setAutoReflow(bool on);
    bool autoAlign() const;
    void setAutoAlign(bool on);
    QRectF tempBound() const { return m_tempBound; }
    void setTempBound(const QRectF &rect) { m_tempBound = rect; }
    long alignment() const { return m_alignment; }
    void setAlignment(long alignment) { m_alignment = alignment; }

private:
    std::shared_ptr<GXPDFCursorPosition> movedFrom(const QPointF &point, long code) const;

    QRectF m_tempBound;
    long m_alignment = 1;
};
