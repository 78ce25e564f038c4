/*
 * Offers a cursor that callers step through text, place by point, compare with others and use to
 * reach the characters beside it. The engine object holds the actual position, and this class adds
 * no state of its own. Movement reports success as a bool, so a loop can stop when a step fails.
 */
#pragma once
// A place between two characters of a paragraph. Points in display space.

#include "core/GXPDFPageObject.h"

#include <vellum/Layout.h>

#include <QPointF>

#include <memory>

// Declared only, which is enough for the shared pointers returned below; callers that use a
// character include its header.
class GXPDFChar;

class GXPDFCursorPosition : public GXPDFPageObject {
public:
    GXPDFCursorPosition(nsVellum::IPDFCursorPosition *position, std::shared_ptr<GXPDFPage> page);
    nsVellum::IPDFCursorPosition *pdfCursorPosition() const
    {
        return pdfObjectAs<nsVellum::IPDFCursorPosition>();
    }

    bool next();
    bool previous();
    // 0 line start, 1 line end, 2 paragraph start, 3 paragraph end, 4 line above, 5 line below.
    bool move(long code);
    bool toPosition(const QPointF &point);
    unsigned long AddChars(unsigned long count);
    unsigned long NextChars(unsigned long count);
    unsigned long PreviousChars(unsigned long count);
    unsigned long DiffChars(const std::shared_ptr<GXPDFCursorPosition> &other) const;
    bool equals(const std::shared_ptr<GXPDFCursorPosition> &other) const;
    bool lessThan(const std::shared_ptr<GXPDFCursorPosition> &other) const;
    bool assign(const std::shared_ptr<GXPDFCursorPosition> &other);
    // Null when there is no engine cursor or the engine makes no copy.
    std::shared_ptr<GXPDFCursorPosition> clone() const;
    bool isValid() const;
    std::shared_ptr<GXPDFChar> charBefore() const;
    std::shared_ptr<GXPDFChar> charAfter() const;
    float lineHeightAndOrigin(QPointF *origin) const;
    // Either pointer may be null if that point is not wanted.
    void lineCaretAscentPoint(QPointF *caret, QPointF *ascent) const;
};
