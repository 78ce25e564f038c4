/*
 * Edits the text of the selected paragraph: it places the caret, keeps the selection, and inserts,
 * removes and styles text. The selection is a begin position plus a character count, and its end
 * is worked out from these on demand. An edit registers its operation for undo, then looks the
 * caret up again if the change made it invalid, and at last recomputes where the caret is drawn.
 * Plain caret moves, selecting moves and style changes each share one helper that takes the
 * varying part as a function.
 */
#include "MVParagraphsManager.h"

#include "Properties/MVAnnotItemController.h"

#include "content/GXPDFContentObject.h"
#include "core/GXPDFReversibleOperation.h"
#include "document/GXPDFDocument.h"
#include "font/GXPDFFont.h"
#include "geometry/GXPDFQuadrangle.h"
#include "page/GXPDFPage.h"
#include "resources/GXPDFFontManager.h"
#include "text/GXPDFChar.h"
#include "text/GXPDFCursorPosition.h"
#include "text/GXPDFPageLayout.h"
#include "text/GXPDFParagraph.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

using Position = std::shared_ptr<GXPDFCursorPosition>;

double MVParagraphsManager::systemFontSize() { return MVAnnotItemController::systemFontSize(); }

std::shared_ptr<GXPDFParagraph> MVParagraphsManager::editedParagraph() const
{
    return std::dynamic_pointer_cast<GXPDFParagraph>(singleObject());
}

// Tells whether lines advance down the page as shown, so that the caret bar lies flat. Vertical
// writing counts as a further quarter turn: on a page turned by 90 it adds up to 180, which is not
// turned. The remainder keeps its sign in C++, so -90 needs the added 360 to become 270.
bool MVParagraphsManager::isTurnedText() const
{
    long r = m_pdfPage ? m_pdfPage->rotate() : 0;
    if (auto paragraph = editedParagraph(); paragraph && paragraph->IsVerticalWriting())
        r += 90;
    r %= 360;
    if (r < 0)
        r += 360;
    return r == 90 || r == 270;
}

// Keeps the pointer itself, not a copy, so later caret moves change the position object that was
// passed in. Null means no caret and sets the drawn height to 0.
void MVParagraphsManager::setTextEditBeginCursorPosition(const Position &position)
{
    m_textEditBeginCursorPosition = position;
    updateCursorPosition();
}

Position MVParagraphsManager::textEditEndCursorPosition() const
{
    if (!m_textEditBeginCursorPosition)
        return nullptr;
    // Advancing a clone leaves the begin position where it is. Each call gives a fresh object, and
    // with nothing selected it stands at the caret.
    auto end = m_textEditBeginCursorPosition->clone();
    if (end && m_editTextLength > 0)
        end->AddChars((unsigned long)m_editTextLength);
    return end;
}

void MVParagraphsManager::updateCursorPosition()
{
    const Position caret = m_textEditBeginCursorPosition;
    if (!caret) {
        // The caret point stays as it was, so edits can still look a position up from the last
        // place the caret was drawn.
        m_cursorHeight = 0;
    } else {
        // The character before the caret decides its height, so at a border between two sizes the
        // caret matches the text to its left in reading order. The character after serves at the
        // very start, and the line itself when there is no character at all.
        QPointF a, b;
        if (auto before = caret->charBefore())
            before->caretAfterAscent(&a, &b);
        else if (auto after = caret->charAfter())
            after->caretBeforeAscent(&a, &b);
        else
            caret->lineCaretAscentPoint(&a, &b);
        double length;
        if (isTurnedText()) {
            length = std::abs(a.x() - b.x());
            // The point is the middle of the bar along its length, which also puts it inside the
            // line when it is used to find a position again.
            m_cursorPosition = QPointF((a.x() + b.x()) / 2, a.y());
        } else {
            length = std::abs(a.y() - b.y());
            m_cursorPosition = QPointF(a.x(), (a.y() + b.y()) / 2);
        }
        // The height is stored free of the document scale, and rectForEditPosition multiplies it
        // back: a bar of 24 at scale 2 is kept as 12.
        m_cursorHeight = float(length / documentScale());
    }
    if (m_pdfPage)
        m_pdfPage->updatePageDisplay();
}

// Builds the bar around the stored middle point, 1 unit thick: a length of 24 around y 100 runs
// from 88 to 112. On turned text the length goes along x instead.
QRectF MVParagraphsManager::rectForEditPosition() const
{
    if (!singleObject())
        return QRectF();
    const float length = float(documentScale()) * m_cursorHeight;
    const QPointF c = m_cursorPosition;
    if (isTurnedText())
        return QRectF(c.x() - length / 2, c.y(), length, 1);
    return QRectF(c.x(), c.y() - length / 2, 1, length);
}

void MVParagraphsManager::updateEditSelectedBoundsBeginPositionEndPosition(const Position &a, const Position &b)
{
    updateEditSelectedBoundsBeginPositionEndPositionObject(a, b, singleObject());
}

void MVParagraphsManager::updateEditSelectedBoundsBeginPositionEndPositionObject(const Position &a, const Position &b,
                                                                                 const Object &object)
{
    auto paragraph = std::dynamic_pointer_cast<GXPDFParagraph>(object);
    if (!paragraph || !a || !b)
        return;
    // Puts the two ends in order, so callers may pass them either way round, as when the pointer
    // is dragged back before the anchor. Equal positions count as already ordered.
    const bool aFirst = !b->lessThan(a);
    const Position x = aFirst ? a : b;
    const Position y = aFirst ? b : a;
    const qint64 length = paragraph->stringTo(x, y).length();
    setTextEditBeginCursorPosition(x);
    setEditTextLength(length);
    // An empty range does not measure new bounds. The text length, not the bounds, tells whether
    // something is selected.
    if (length > 0)
        m_editSelectedBounds = paragraph->textBoundsTo(x, y);
}

void MVParagraphsManager::updateTextEditSelectedBoundsFromPointToPoint(const QPointF &anchor, const QPointF &pointer)
{
    auto paragraph = editedParagraph();
    if (!paragraph)
        return;
    const Position p = paragraph->cursorPosition(anchor);
    const Position q = paragraph->cursorPosition(pointer);
    if (!p || !q)
        return;
    // Both points fall on the same position, as in a click without a drag: the selection collapses
    // to a caret there.
    if (p->equals(q)) {
        setEditTextLength(0);
        setTextEditBeginCursorPosition(paragraph->cursorPosition(anchor));
    } else {
        updateEditSelectedBoundsBeginPositionEndPosition(p, q);
    }
    setPageViewNeedsDisplay();
}

void MVParagraphsManager::updateTextEditLineSelectedBoundsAtPoint(const QPointF &point)
{
    auto paragraph = editedParagraph();
    if (!paragraph || !m_textEditBeginCursorPosition)
        return;
    // Moves the caret itself to the head of its line, so it stays there even when the point gives
    // no selection. The end below goes to the end of the line under the point, so a drag over
    // several lines takes them whole.
    m_textEditBeginCursorPosition->move(0);
    Position q = paragraph->cursorPosition(point);
    if (!q || m_textEditBeginCursorPosition->equals(q)) {
        setEditTextLength(0);
        updateCursorPosition();
        return;
    }
    q->move(1);
    updateEditSelectedBoundsBeginPositionEndPosition(m_textEditBeginCursorPosition, q);
    if (m_pdfPage)
        m_pdfPage->updatePageDisplay();
}

void MVParagraphsManager::selectAllText()
{
    auto paragraph = editedParagraph();
    if (!paragraph)
        return;
    // The full text is the yardstick for the attempt from corner to corner. If it holds 12
    // characters and the corners catch only 10, the lengths differ and the range is set again from
    // the paragraph's own ends.
    const QString whole = paragraph->stringTo(paragraph->beginCursorPosition(), paragraph->endCursorPosition());
    if (auto b = paragraph->bound()) {
        setTextEditBeginCursorPosition(paragraph->cursorPosition(b->point0()));
        updateTextEditSelectedBoundsFromPointToPoint(b->point0(), b->point2());
    }
    // Turned pages and vertical lines: the corners need not be the text's
    // two ends, its first and last positions are.
    if (m_editTextLength != whole.length())
        updateEditSelectedBoundsBeginPositionEndPosition(paragraph->beginCursorPosition(),
                                                          paragraph->endCursorPosition());
    if (m_pdfPage)
        m_pdfPage->updatePageDisplay();
    logInfo(QStringLiteral("Select All Text"), describe(paragraph));
}

void MVParagraphsManager::deselectAllText()
{
    setEditTextLength(0);
    if (m_pdfPage)
        m_pdfPage->updatePageDisplay();
    logInfo(QStringLiteral("Deselect All Text"), describe(singleObject()));
}

QString MVParagraphsManager::selectedText() const
{
    auto paragraph = editedParagraph();
    const Position end = textEditEndCursorPosition();
    if (m_contentEditMode != MVContentEditModeSingle || !paragraph || !m_textEditBeginCursorPosition || !end) {
        qWarning("error");
        return QString();
    }
    return paragraph->stringTo(m_textEditBeginCursorPosition, end);
}

GXPDFParagraphFont MVParagraphsManager::font() const
{
    GXPDFParagraphFont record;
    if (const Object single = singleObject()) {
        if (auto paragraph = std::dynamic_pointer_cast<GXPDFParagraph>(single))
            record = paragraph->font();
        // The character before the end of the selection speaks for the whole: with "ab" selected,
        // the values of "b" are reported. A caret at the very start falls back to the character
        // after it.
        const Position end = textEditEndCursorPosition();
        std::shared_ptr<GXPDFChar> c = end ? end->charBefore() : nullptr;
        if (!c && end)
            c = end->charAfter();
        // These three values replace the paragraph's own even when no character is found, so an
        // empty paragraph reports an empty name, an invalid colour and size 0.
        record.fontName = c ? c->fontName() : QString();
        record.color = c ? c->fillColor() : QColor();
        record.fontSize = c ? c->fontSize() : 0;
        return record;
    }
    // In a multiple selection the first paragraph in list order answers, and other objects are
    // passed over.
    if (const auto objects = multSelectedObjects())
        for (const Object &object : *objects)
            if (auto paragraph = std::dynamic_pointer_cast<GXPDFParagraph>(object))
                return paragraph->font();
    return record;
}

// ---- caret moves ----

void MVParagraphsManager::plainMove(const std::function<void(const Position &)> &move, const QString &message)
{
    if (!m_textEditBeginCursorPosition)
        return;
    // Dropping the count collapses the selection to its beginning, so a plain move starts there:
    // from a selection of 3 to 7, a step right lands on 4, not 8.
    setEditTextLength(0);
    move(m_textEditBeginCursorPosition);
    // The move changed the position in place, without the setter that would refresh the drawn
    // caret.
    updateCursorPosition();
    logInfo(message, describe(singleObject()));
}

void MVParagraphsManager::moveAndSelect(
    const std::function<void(Position &caret, Position &end, bool hadSelection)> &move, const QString &message)
{
    if (!m_textEditBeginCursorPosition)
        return;
    // The move works on copies of both ends, and the stored caret changes only when the update
    // below takes them over. The ends may cross on the way, since the update sorts them and counts
    // the length anew.
    Position caret = m_textEditBeginCursorPosition->clone();
    Position end = textEditEndCursorPosition();
    if (!caret || !end)
        return;
    move(caret, end, m_editTextLength > 0);
    updateEditSelectedBoundsBeginPositionEndPosition(caret, end);
    updateCursorPosition();
    logInfo(message, describe(singleObject()));
}

void MVParagraphsManager::editCursorMoveLeft()
{
    plainMove([](const Position &c) { c->previous(); }, QStringLiteral("Cursor Move Left"));
}
void MVParagraphsManager::editCursorMoveRight()
{
    plainMove([](const Position &c) { c->next(); }, QStringLiteral("Cursor Move Right"));
}
void MVParagraphsManager::editCursorMoveUp()
{
    plainMove([](const Position &c) { c->move(4); }, QStringLiteral("Cursor Move Up"));
}
void MVParagraphsManager::editCursorMoveDown()
{
    plainMove([](const Position &c) { c->move(5); }, QStringLiteral("Cursor Move Down"));
}
void MVParagraphsManager::editCursorMoveLineHead()
{
    plainMove([](const Position &c) { c->move(0); }, QStringLiteral("Cursor Move To Line Head"));
}
void MVParagraphsManager::editCursorMoveLineEnd()
{
    plainMove([](const Position &c) { c->move(1); }, QStringLiteral("Cursor Move To Line End"));
}
void MVParagraphsManager::editCursorMoveParagraphHead()
{
    plainMove([](const Position &c) { c->move(2); }, QStringLiteral("Cursor Move To Paragraph Head"));
}
void MVParagraphsManager::editCursorMoveParagraphEnd()
{
    plainMove([](const Position &c) { c->move(3); }, QStringLiteral("Cursor Move To Paragraph End"));
}

void MVParagraphsManager::editCursorMoveLeftAndSelect()
{
    moveAndSelect(
        [this](Position &caret, Position &end, bool had) {
            // The flag remembers which end the arrow keys carry. From a caret at 5, two steps left
            // select 3 to 5, and a step right then brings the beginning back to 4 instead of
            // pushing the end to 6.
            if (!had) {
                m_isMoveLeft = true;
                caret->previous();
            } else if (m_isMoveLeft) {
                caret->previous();
            } else {
                end->previous();
            }
        },
        QStringLiteral("Cursor Move Left And Select"));
}

void MVParagraphsManager::editCursorMoveRightAndSelect()
{
    moveAndSelect(
        [this](Position &caret, Position &end, bool had) {
            // The mirror of the step left: a fresh selection grows at its end, and one that was
            // grown to the left shrinks from its beginning.
            if (!had) {
                m_isMoveLeft = false;
                end->next();
            } else if (m_isMoveLeft) {
                caret->next();
            } else {
                end->next();
            }
        },
        QStringLiteral("Cursor Move Right And Select"));
}

void MVParagraphsManager::editCursorMoveUpAndSelect()
{
    moveAndSelect(
        [this](Position &caret, Position &, bool had) {
            if (!had)
                m_isMoveLeft = true;
            caret->move(4);
        },
        QStringLiteral("Cursor Move Up And Select"));
}

void MVParagraphsManager::editCursorMoveDownAndSelect()
{
    moveAndSelect(
        [this](Position &caret, Position &end, bool had) {
            // A selection grown to the left gives way from its beginning, otherwise the end goes
            // down a line.
            if (had && m_isMoveLeft)
                caret->move(5);
            else
                end->move(5);
        },
        QStringLiteral("Cursor Move Down And Select"));
}

void MVParagraphsManager::editCursorMoveLineHeadAndSelect()
{
    moveAndSelect(
        [this](Position &caret, Position &, bool had) {
            if (!had)
                m_isMoveLeft = true;
            caret->move(0);
        },
        QStringLiteral("Cursor Move To Line Head And Select"));
}

void MVParagraphsManager::editCursorMoveLineEndAndSelect()
{
    // Carries the end of the selection to the end of its own line, which may lie below the line
    // the selection starts on.
    moveAndSelect([](Position &, Position &end, bool) { end->move(1); },
                  QStringLiteral("Cursor Move To Line End And Select"));
}

void MVParagraphsManager::editCursorMoveParagraphHeadAndSelect()
{
    moveAndSelect(
        [this](Position &caret, Position &, bool had) {
            if (!had)
                m_isMoveLeft = true;
            caret->move(2);
        },
        QStringLiteral("Cursor Move To Paragraph Head And Select"));
}

void MVParagraphsManager::editCursorMoveParagraphEndAndSelect()
{
    moveAndSelect([](Position &, Position &end, bool) { end->move(3); },
                  QStringLiteral("Cursor Move To Paragraph End And Select"));
}

// ---- text edits ----

void MVParagraphsManager::deleteEditParagraphFromBeginCursorPosition()
{
    auto paragraph = editedParagraph();
    // Has to be taken before the length is cleared, because the end is derived from it.
    const Position end = textEditEndCursorPosition();
    // Without a selection nothing happens, so insertPoint and addBreaklineAtPoint can call this
    // first in any case.
    if (!paragraph || m_editTextLength <= 0 || !m_textEditBeginCursorPosition || !end)
        return;
    auto op = paragraph->remove({m_textEditBeginCursorPosition, end});
    setEditTextLength(0);
    registerOperation(op);
    // The removal can leave the position invalid. It is then found again from the caret point as
    // last drawn, before updateCursorPosition works out a new one.
    if (!m_textEditBeginCursorPosition->isValid())
        m_textEditBeginCursorPosition = paragraph->cursorPosition(m_cursorPosition);
    updateCursorPosition();
    logInfo(QStringLiteral("Delete Selected Text"), describe(paragraph));
}

// Types text at the caret, replacing the selection if there is one; the point is not used. Every
// operation is registered here, so the returned insertion is for information and a caller must not
// register it again. Null means that nothing was inserted.
MVParagraphsManager::Operation MVParagraphsManager::insertPoint(const QString &text, const QPointF &)
{
    auto paragraph = editedParagraph();
    if (m_contentEditMode != MVContentEditModeSingle || m_singleEditSubMode != MVSingleEditSubModeText || !paragraph)
        return nullptr;
    // Typing over the whole text: a paragraph emptied first would keep no
    // style to type in, so the new text goes in before the old goes out.
    const QString whole = paragraph->stringTo(paragraph->beginCursorPosition(), paragraph->endCursorPosition());
    // Empty text is left to the ordinary path, which just deletes the selection.
    if (m_editTextLength > 0 && m_editTextLength == whole.length() && !text.isEmpty()) {
        const qint64 length = m_editTextLength;
        auto op = paragraph->insertPos(text, paragraph->endCursorPosition());
        registerOperation(op);
        // The old text has not been touched yet, so a failed insertion leaves it whole and still
        // selected.
        if (!op)
            return nullptr;
        // The new text was added at the end, so the old text is the first part. Typing "xy" over
        // "abc" gives "abcxy", then the first 3 characters go and the caret is set after 2. Fresh
        // positions are asked for because the insertion has changed the paragraph.
        auto from = paragraph->beginCursorPosition();
        auto to = paragraph->beginCursorPosition();
        to->AddChars((unsigned long)length);
        registerOperation(paragraph->remove({from, to}));
        setEditTextLength(0);
        auto caret = paragraph->beginCursorPosition();
        caret->AddChars((unsigned long)text.length());
        setTextEditBeginCursorPosition(caret);
        return op;
    }
    deleteEditParagraphFromBeginCursorPosition();
    if (!m_textEditBeginCursorPosition) {
        qWarning("the cursor is nil");
        m_textEditBeginCursorPosition = paragraph->cursorPosition(m_cursorPosition);
    }
    auto op = paragraph->insertPos(text, m_textEditBeginCursorPosition);
    registerOperation(op);
    // Checked before the caret is advanced, since the insertion may have made the position
    // invalid.
    if (!m_textEditBeginCursorPosition || !m_textEditBeginCursorPosition->isValid())
        m_textEditBeginCursorPosition = paragraph->cursorPosition(m_cursorPosition);
    // The caret goes on after what was typed, so the next key follows it.
    if (op && m_textEditBeginCursorPosition)
        m_textEditBeginCursorPosition->NextChars((unsigned long)text.length());
    updateCursorPosition();
    return op;
}

// Breaks the line at the caret, after removing a selection. The point matters only if there is no
// caret to break at.
MVParagraphsManager::Operation MVParagraphsManager::addBreaklineAtPoint(const QPointF &point)
{
    auto paragraph = editedParagraph();
    if (m_contentEditMode != MVContentEditModeSingle || m_singleEditSubMode != MVSingleEditSubModeText || !paragraph)
        return nullptr;
    deleteEditParagraphFromBeginCursorPosition();
    if (!m_textEditBeginCursorPosition) {
        qWarning("the cursor is nil");
        m_textEditBeginCursorPosition = paragraph->cursorPosition(point);
    }
    auto op = paragraph->breakLine(m_textEditBeginCursorPosition);
    registerOperation(op);
    if (!m_textEditBeginCursorPosition || !m_textEditBeginCursorPosition->isValid())
        m_textEditBeginCursorPosition = paragraph->cursorPosition(m_cursorPosition);
    updateCursorPosition();
    logInfo(QStringLiteral("Insert BreakLine"), describe(paragraph));
    return op;
}

namespace {

// Every selected object's removal, each object found before any goes:
// content objects from the highest index down, paragraphs last, so each
// removal finds its object and undo puts each back at its own index.
void removeObjects(MVParagraphsManager *manager, const QList<MVParagraphsManager::Object> &objects)
{
    QList<long> indexes;
    QList<std::shared_ptr<GXPDFParagraph>> paragraphs;
    for (const auto &object : objects) {
        if (auto paragraph = std::dynamic_pointer_cast<GXPDFParagraph>(object))
            paragraphs << paragraph;
        else if (const long index = manager->translateContentElementToNumber(object); index >= 0)
            indexes << index;
    }
    // With indexes 2, 5 and 7, removing 2 first would shift the others to 4 and 6. Going 7, 5, 2
    // leaves the smaller ones valid.
    std::sort(indexes.begin(), indexes.end(), std::greater<long>());
    for (long index : indexes)
        manager->removePDFContentObject(index);
    // Each call cancels the current editing state first, so this loop runs over its own list of
    // shared pointers and not over the selection.
    for (const auto &paragraph : paragraphs)
        manager->removeParagraphObject(paragraph);
}

} // namespace

// Removes whole objects in the object modes and the selected text in text mode. With a bare caret
// it takes the character before it, as the Backspace key does.
void MVParagraphsManager::removeForward()
{
    if (m_contentEditMode == MVContentEditModeMult) {
        if (const auto objects = multSelectedObjects())
            removeObjects(this, *objects);
        return;
    }
    if (m_contentEditMode != MVContentEditModeSingle)
        return;
    if (m_singleEditSubMode == MVSingleEditSubModeObject) {
        if (const Object single = singleObject())
            removeObjects(this, {single});
        return;
    }
    if (m_editTextLength > 0) {
        deleteEditParagraphFromBeginCursorPosition();
        return;
    }
    auto paragraph = editedParagraph();
    if (!paragraph || !m_textEditBeginCursorPosition)
        return;
    // Stepping back changes the caret in place, so the copy marks the end of the range: from 5 the
    // caret goes to 4 and the range 4 to 5 is removed. If there is no step back to take, nothing
    // is removed.
    const Position copy = m_textEditBeginCursorPosition->clone();
    if (!m_textEditBeginCursorPosition->previous())
        return;
    auto op = paragraph->remove({m_textEditBeginCursorPosition, copy});
    registerOperation(op);
    if (!m_textEditBeginCursorPosition->isValid())
        m_textEditBeginCursorPosition = paragraph->cursorPosition(m_cursorPosition);
    updateCursorPosition();
}

// Differs from removeForward only for a bare caret in text mode, where it takes the character
// after the caret, as the Delete key does.
void MVParagraphsManager::removeBackward()
{
    if (m_contentEditMode != MVContentEditModeSingle || m_singleEditSubMode == MVSingleEditSubModeObject
        || m_editTextLength > 0) {
        removeForward();
        return;
    }
    if (m_textEditBeginCursorPosition && m_textEditBeginCursorPosition->charAfter()) {
        // Selects that one character so the ordinary removal of a selection can do the work. The
        // check for a character after the caret keeps this from running at the end of the text.
        setEditTextLength(1);
        deleteEditParagraphFromBeginCursorPosition();
    }
}

// Runs one style change over the right text and registers its operations. The function receives a
// begin and an end position as a flat pair. A selected range is styled alone, a single paragraph
// without a selection as a whole, and in a multiple selection every paragraph as a whole.
// Remeasuring is asked for by changes that alter the size of the glyphs, which a colour does not.
void MVParagraphsManager::applyStyle(
    const std::function<Operation(const std::shared_ptr<GXPDFParagraph> &, const QList<Position> &)> &edit,
    bool remeasure)
{
    if (auto paragraph = editedParagraph()) {
        const Position end = textEditEndCursorPosition();
        if (m_editTextLength > 0 && m_textEditBeginCursorPosition && end) {
            const Position caret = m_textEditBeginCursorPosition;
            registerOperation(edit(paragraph, {caret, end}));
            // The selection stays selected, measured again in the new style.
            if (remeasure && caret->isValid() && end->isValid())
                updateEditSelectedBoundsBeginPositionEndPosition(caret, end);
        } else {
            // The whole paragraph changes, so the caret is dropped with it and text editing needs
            // a new position afterwards.
            registerOperation(edit(paragraph, {paragraph->beginCursorPosition(), paragraph->endCursorPosition()}));
            setTextEditBeginCursorPosition(nullptr);
            setEditTextLength(0);
        }
    } else if (const auto objects = multSelectedObjects()) {
        // Each paragraph yields its own operation, and objects that are not paragraphs are left as
        // they are.
        for (const Object &object : *objects)
            if (auto p = std::dynamic_pointer_cast<GXPDFParagraph>(object))
                registerOperation(edit(p, {p->beginCursorPosition(), p->endCursorPosition()}));
        setTextEditBeginCursorPosition(nullptr);
        setEditTextLength(0);
    }
    if (m_pdfPage)
        m_pdfPage->updatePageDisplay();
}

namespace {

bool fontCanBeLoaded(GXPDFFontManager *fonts, const QString &name)
{
    // The system answers any name with some font: a name that is neither a
    // standard font nor installed is one the document cannot have.
    return fonts->isStandardFont(name) || GXPDFFontManager::standardFontNames().contains(name)
        || GXPDFFontManager::hasSystemFamily(name) || !GXPDFFontManager::faceNamesAtFamily(name).isEmpty()
        || GXPDFFontManager::availableFontNames().contains(name, Qt::CaseInsensitive);
}

} // namespace

void MVParagraphsManager::fontNameChanged(const QString &name)
{
    if (name.isEmpty() || !m_pdfPage)
        return;
    auto fonts = GXPDFFontManager::pdfObject(m_pdfPage->pdfDocument());
    if (!fonts || !fontCanBeLoaded(fonts.get(), name))
        return;
    // Looked up once, so that all paragraphs of a multiple selection share the same font object.
    // Every failure up to here returns before text, caret or selection is touched.
    auto font = fonts->fontWithNSFont(name);
    if (!font)
        return;
    applyStyle([&](const std::shared_ptr<GXPDFParagraph> &p,
                   const QList<Position> &ranges) { return p->setFontRanges(font, ranges); },
               true);
    logInfo(QStringLiteral("Modify Font Name"), name);
}

void MVParagraphsManager::fontSizeChanged(qint64 size)
{
    // This also turns away the 0 that font() reports when there is no character to ask.
    if (size <= 0)
        return;
    applyStyle([&](const std::shared_ptr<GXPDFParagraph> &p,
                   const QList<Position> &ranges) { return p->setFontSizeRanges(double(size), ranges); },
               true);
    logInfo(QStringLiteral("Modify Font Size"), size);
}

void MVParagraphsManager::fontColorChanged(const QColor &color)
{
    // An invalid colour, such as font() gives for an empty paragraph, changes nothing.
    if (!color.isValid())
        return;
    applyStyle([&](const std::shared_ptr<GXPDFParagraph> &p,
                   const QList<Position> &ranges) { return p->setColorRanges(color, ranges); },
               false);
    logInfo(QStringLiteral("Modify Font Color"), color);
}

void MVParagraphsManager::fontStyleChanged(qint64) {}

// Creates an empty paragraph in the rectangle, with the font given and the default size. The
// layout hands the paragraph back through the pointer, and the result is null if there is no page
// layout, no font or no operation.
std::shared_ptr<GXPDFParagraph> MVParagraphsManager::newparagraphRectAtRectWithFont(
    const QRectF &rect, const std::shared_ptr<GXPDFFont> &font)
{
    auto layout = m_pdfPage ? m_pdfPage->textLayout() : nullptr;
    if (!layout || !font)
        return nullptr;
    std::shared_ptr<GXPDFParagraph> paragraph;
    auto op = layout->newParagraphRectFontFontSizeText(&paragraph, rect, font, systemFontSize(), QString());
    registerOperationNeedUpdateParagraphs(op, true);
    m_pdfPage->updateContent();
    logInfo(QStringLiteral("New Paragraph"), QVariantList{describe(paragraph), rect, font->baseFont()});
    return op ? paragraph : nullptr;
}

void MVParagraphsManager::removeParagraphObject(const std::shared_ptr<GXPDFParagraph> &paragraph)
{
    // Comes before the checks, so the current editing state ends even if the removal cannot go
    // ahead.
    cancelAll();
    auto layout = m_pdfPage ? m_pdfPage->textLayout() : nullptr;
    if (!layout || !paragraph)
        return;
    // Described while the paragraph is still part of the layout, for the log entry written after
    // its removal.
    const QVariant described = describe(paragraph);
    auto op = layout->removeParagraph(paragraph);
    registerOperationNeedUpdateParagraphs(op, true);
    // Lets go of the single selection, so later calls do not edit a paragraph that has left the
    // page.
    m_singleObject = std::monostate();
    m_pdfPage->updateContent();
    logInfo(QStringLiteral("Remove Paragraph"), described);
}
