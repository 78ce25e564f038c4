#pragma once
// One paragraph of a page's text layout: its text and geometry by cursor
// positions. Points, rectangles and quadrangles in display space.

#include "core/GXPDFPageObject.h"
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
class GXPDFFont;
class GXPDFQuadrangle;
class GXPDFReversibleOperation;

#include <QColor>
#include <QTransform>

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
    // The engine's byte form of the paragraph (content-stream operators); null on failure.
    QByteArray serialize() const;

    bool autoReflow() const;
    void setAutoReflow(bool on);
    bool autoAlign() const;
    void setAutoAlign(bool on);
    QRectF tempBound() const { return m_tempBound; }
    void setTempBound(const QRectF &rect) { m_tempBound = rect; }
    long alignment() const { return m_alignment; }
    void setAlignment(long alignment) { m_alignment = alignment; }

    // Edits: each answers the undo record for the caller to register, or
    // null when the engine refuses (then nothing is repainted, marked or
    // posted). Ranges are positions taken in pairs.
    using Ranges = QList<std::shared_ptr<GXPDFCursorPosition>>;
    std::shared_ptr<GXPDFReversibleOperation> setBound(const std::shared_ptr<GXPDFQuadrangle> &bound);
    std::shared_ptr<GXPDFReversibleOperation> insertPos(const QString &text,
                                                        const std::shared_ptr<GXPDFCursorPosition> &position);
    std::shared_ptr<GXPDFReversibleOperation> remove(const Ranges &ranges);
    std::shared_ptr<GXPDFReversibleOperation> setCharSpaceRanges(double space, const Ranges &ranges);
    std::shared_ptr<GXPDFReversibleOperation> setWordSpaceRanges(double space, const Ranges &ranges);
    std::shared_ptr<GXPDFReversibleOperation> setColorRanges(const QColor &color, const Ranges &ranges);
    std::shared_ptr<GXPDFReversibleOperation> setFontRanges(const std::shared_ptr<GXPDFFont> &font, const Ranges &ranges);
    std::shared_ptr<GXPDFReversibleOperation> setFontSizeRanges(double size, const Ranges &ranges);
    std::shared_ptr<GXPDFReversibleOperation> setFontAndSizeFontSizeRanges(const std::shared_ptr<GXPDFFont> &font,
                                                                          double size, const Ranges &ranges);
    std::shared_ptr<GXPDFReversibleOperation> setRenderModeRanges(long mode, const Ranges &ranges);
    std::shared_ptr<GXPDFReversibleOperation> setScriptKindRanges(long kind, const Ranges &ranges);
    std::shared_ptr<GXPDFReversibleOperation> scalePointScaleXScaleY(const QTransform &transform, const QPointF &point,
                                                                     double scaleX, double scaleY);
    // The offset is in storage units, passed as given.
    std::shared_ptr<GXPDFReversibleOperation> translatePoint(const QTransform &transform, const QPointF &offset);
    std::shared_ptr<GXPDFReversibleOperation> rotatePointAngle(const QTransform &transform, const QPointF &point,
                                                               double angle);
    std::shared_ptr<GXPDFReversibleOperation> breakLine(const std::shared_ptr<GXPDFCursorPosition> &position);
    std::shared_ptr<GXPDFReversibleOperation> reflowFrom(const std::shared_ptr<GXPDFCursorPosition> &position);

private:
    enum class Repaint { None, OldAndNew, Page, New };
    // Steps 3 to 8 of every edit: wrap the engine's record, repaint, mark the
    // page and post the change.
    std::shared_ptr<GXPDFReversibleOperation> finishEdit(nsVellum::IPDFReversibleOperation *record, Repaint repaint,
                                                         const QRectF &before);
    QRectF contentRect() const;

    std::shared_ptr<GXPDFCursorPosition> movedFrom(const QPointF &point, long code) const;

    QRectF m_tempBound;
    long m_alignment = 1;
};
