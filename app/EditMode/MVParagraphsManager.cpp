/*
 * Keeps the selection state for editing paragraphs and content objects on one PDF page, and turns
 * mouse and key input into edit actions. A press goes through actionTypeAtPoint, which reads the
 * hovered, single and multiple selections, may change them, and answers with the kind of drag to
 * start. beginOperation and endOperation bracket that drag: in between, the move and stretch
 * methods change the page at once and collect what reverts them, and endOperation registers the
 * lot as one undo entry. Undo and redo then replay it and register each other in turn. Selected
 * content objects are held as indexes into the page's object list, so the state belongs to the
 * current page alone.
 */
#include "MVParagraphsManager.h"

#include "Annotations/MVGraphicComm.h"
#include "DocumentView/MVCursors.h"

#include "common/GXPDFCommon.h"
#include "content/GXPDFContentForm.h"
#include "content/GXPDFContentImage.h"
#include "content/GXPDFContentObject.h"
#include "content/GXPDFContentObjectList.h"
#include "content/GXPDFContentPath.h"
#include "core/GXPDFReversibleOperation.h"
#include "document/GXPDFDocument.h"
#include "geometry/GXPDFQuadrangle.h"
#include "log/GXPDFHeapLog.h"
#include "page/GXPDFPage.h"
#include "text/GXPDFCursorPosition.h"
#include "text/GXPDFPageLayout.h"
#include "text/GXPDFParagraph.h"
#include "notifications/NotificationCenter.h"
#include "undo/UndoManager.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace {
constexpr long kEditModule = 4;
} // namespace

MVParagraphsManager::MVParagraphsManager()
{
    // Any paragraph edit, from here or elsewhere, moves text.
    cocoa::NotificationCenter::defaultCenter().addObserver(
        this, GXPDFParagraphDidChangeNotification, [this](const cocoa::Notification &) { m_hitValid = false; });
}

// The observer captured a bare this, so it has to be gone before the object is, or a later
// paragraph change would call into freed memory.
MVParagraphsManager::~MVParagraphsManager() { cocoa::NotificationCenter::defaultCenter().removeObserver(this); }

// Gives the paragraphs' rectangles for hit testing from a cache, since asking each paragraph for
// its bound on every mouse move would be costly. The cache is rebuilt when the flag was dropped,
// or when the list, the scale or the rotation differs from last time. The returned reference is to
// the member, so the next call may change it.
const QList<QRectF> &MVParagraphsManager::paragraphRects(const QList<std::shared_ptr<GXPDFParagraph>> &paragraphs) const
{
    const double scale = documentScale();
    const int rotate = m_pdfPage ? m_pdfPage->rotate() : 0;
    if (!m_hitValid || paragraphs != m_hitParagraphs || scale != m_hitScale || rotate != m_hitRotate) {
        m_hitRects.clear();
        for (const auto &paragraph : paragraphs) {
            auto bound = paragraph->contentBound();
            // A paragraph without a bound still adds an empty rectangle: callers match rectangles
            // to paragraphs by position, and a gap would shift all the later ones.
            m_hitRects << (bound ? bound->rect() : QRectF());
        }
        m_hitParagraphs = paragraphs;
        m_hitScale = scale;
        m_hitRotate = rotate;
        m_hitValid = true;
    }
    return m_hitRects;
}

void MVParagraphsManager::setPdfPage(const std::shared_ptr<GXPDFPage> &page)
{
    if (page == m_pdfPage)
        return;
    // Indexes and positions of the old page mean nothing on the new one.
    cancelEditMode();
    // cancelEditMode leaves the hovered object alone, so it is dropped separately.
    m_moveDetectedObject = std::monostate();
    // The page changes only after cancelEditMode, which needs the old page to turn stored indexes
    // back into the objects it logs.
    m_pdfPage = page;
    m_hitValid = false;
}

void MVParagraphsManager::setPageViewNeedsDisplay() const
{
    if (QWidget *view = m_pdfPage ? m_pdfPage->pageView() : nullptr)
        view->update();
}

void MVParagraphsManager::logInfo(const QString &message, const QVariant &param) const
{
    GXPDFHeapLog::info(kEditModule, message, param);
}

// Text for the log: a paragraph gives its whole text, a content object its index in the page's
// list, anything else an invalid QVariant.
QVariant MVParagraphsManager::describe(const Object &object) const
{
    if (auto paragraph = std::dynamic_pointer_cast<GXPDFParagraph>(object))
        return paragraph->stringTo(paragraph->beginCursorPosition(), paragraph->endCursorPosition());
    if (auto content = std::dynamic_pointer_cast<GXPDFContentObject>(object))
        return QStringLiteral("content object %1").arg(translateContentElementToNumber(object));
    return QVariant();
}

QVariant MVParagraphsManager::describe(const QList<Object> &objects) const
{
    QVariantList list;
    for (const Object &object : objects)
        list << describe(object);
    return list;
}

// Falls back to 1 without a document or with a scale of 0 or less, because
// moveObjectFromPointToPoint divides by the result.
double MVParagraphsManager::documentScale() const
{
    GXPDFDocument *document = m_pdfPage ? m_pdfPage->pdfDocument() : nullptr;
    return document && document->scale() > 0 ? document->scale() : 1;
}

// Size that limits a stretch: that of the page's widget if there is one, else the page's shown
// rectangle, else an empty size.
QSizeF MVParagraphsManager::pageViewSize() const
{
    if (QWidget *view = m_pdfPage ? m_pdfPage->pageView() : nullptr)
        return QSizeF(view->width(), view->height());
    return m_pdfPage ? m_pdfPage->showRect().size() : QSizeF();
}

// ---- objects by index ----

MVParagraphsManager::Entry MVParagraphsManager::entryOf(const Object &object) const
{
    if (!object)
        return std::monostate();
    const long index = translateContentElementToNumber(object);
    if (index >= 0)
        return index;
    return object;
}

// Reverse of entryOf. An index is looked up in the page's list at the time of the call, so the
// same entry can yield a different wrapper later, or null when there is no page or list.
MVParagraphsManager::Object MVParagraphsManager::objectOf(const Entry &entry) const
{
    if (const long *index = std::get_if<long>(&entry))
        return translateNumberToContentElement(*index);
    if (const Object *object = std::get_if<Object>(&entry))
        return *object;
    return nullptr;
}

MVParagraphsManager::Object MVParagraphsManager::translateNumberToContentElement(long index) const
{
    auto list = m_pdfPage ? m_pdfPage->pdfContentObjectList() : nullptr;
    return list ? list->contentObjectAtIndex(index) : nullptr;
}

// Returns -1 for null, for an object that is not a content object, and when there is no page or
// list. Callers take any negative value as "not in the list".
long MVParagraphsManager::translateContentElementToNumber(const Object &object) const
{
    auto content = std::dynamic_pointer_cast<GXPDFContentObject>(object);
    auto list = content && m_pdfPage ? m_pdfPage->pdfContentObjectList() : nullptr;
    return list ? list->indexOfContentObject(content.get()) : -1;
}

MVParagraphsManager::Object MVParagraphsManager::singleObject() const { return objectOf(m_singleObject); }

void MVParagraphsManager::setSingleObject(const Object &object) { m_singleObject = entryOf(object); }

MVParagraphsManager::Object MVParagraphsManager::moveDetectedObject() const { return objectOf(m_moveDetectedObject); }

// The selected object is never stored as hovered too, so hovering over it clears the hover. An
// unchanged hover returns early and spares a repaint on each mouse move.
void MVParagraphsManager::setMoveDetectedObject(const Object &object)
{
    if (isSameObjectTo(object, moveDetectedObject()))
        return;
    m_moveDetectedObject = isSameObjectTo(object, singleObject()) ? Entry(std::monostate()) : entryOf(object);
    setPageViewNeedsDisplay();
}

// No value means there is no multiple selection at all, while an empty list means there is one
// with nothing in it. Entries that no longer resolve to an object are left out, so the result can
// be shorter than the stored list.
std::optional<QList<MVParagraphsManager::Object>> MVParagraphsManager::multSelectedObjects() const
{
    if (!m_multSelectedObjects)
        return std::nullopt;
    QList<Object> objects;
    for (const Entry &entry : *m_multSelectedObjects)
        if (Object object = objectOf(entry))
            objects << object;
    return objects;
}

// Stores the objects as given, without looking for duplicates or changing the mode;
// addObjectToMultiSelect does both.
void MVParagraphsManager::setMultSelectedObjects(const std::optional<QList<Object>> &objects)
{
    if (!objects) {
        m_multSelectedObjects.reset();
        return;
    }
    QList<Entry> entries;
    for (const Object &object : *objects)
        entries << entryOf(object);
    m_multSelectedObjects = entries;
}

// Sorts objects into the two kinds that can be edited. Only images, paths and forms count as
// content; a text object falls under none, because text is edited through its paragraph.
qint64 MVParagraphsManager::typeForObject(const Object &object) const
{
    if (std::dynamic_pointer_cast<GXPDFParagraph>(object))
        return MVEditObjectTypeParagraph;
    if (std::dynamic_pointer_cast<GXPDFContentImage>(object) || std::dynamic_pointer_cast<GXPDFContentPath>(object)
        || std::dynamic_pointer_cast<GXPDFContentForm>(object))
        return MVEditObjectTypeContent;
    return MVEditObjectTypeNone;
}

// Tells whether two pointers mean the same thing on the page, which pointer equality can't, as
// wrappers may differ. Paragraphs are compared by bound, so one without a bound matches nothing,
// not even itself. Two objects of no editable type, null included, count as the same; that is how
// setMoveDetectedObject sees that an empty hover stays empty.
bool MVParagraphsManager::isSameObjectTo(const Object &a, const Object &b) const
{
    const qint64 type = typeForObject(a);
    if (type != typeForObject(b))
        return false;
    switch (type) {
    case MVEditObjectTypeParagraph: {
        auto pa = std::static_pointer_cast<GXPDFParagraph>(a);
        auto pb = std::static_pointer_cast<GXPDFParagraph>(b);
        auto ba = pa->bound(), bb = pb->bound();
        return ba && bb && ba->rect() == bb->rect();
    }
    case MVEditObjectTypeContent: {
        if (a == b)
            return true;
        // Two wrappers of one object of the list: the same index.
        const long ia = translateContentElementToNumber(a);
        return ia >= 0 && ia == translateContentElementToNumber(b);
    }
    default:
        return true;
    }
}

// ---- state ----

void MVParagraphsManager::clearSingleObjectState()
{
    m_singleObject = std::monostate();
    m_editSelectedBounds.reset();
    m_textEditBeginCursorPosition.reset();
    m_editTextLength = 0;
}

// Keeps the single and the multiple selection exclusive: entering one mode drops the other's
// state, and None drops both. It keeps the state of the mode being entered, so a caller may fill
// in the selection before the switch, as switchToMultiObjectEditModeToPoint does.
void MVParagraphsManager::setContentEditMode(qint64 mode)
{
    m_contentEditMode = mode;
    switch (mode) {
    case MVContentEditModeNone:
        m_multSelectedObjects.reset();
        clearSingleObjectState();
        break;
    case MVContentEditModeSingle:
        m_multSelectedObjects.reset();
        break;
    case MVContentEditModeMult:
        clearSingleObjectState();
        break;
    default:
        break;
    }
}

// Selecting a paragraph as an object and having a caret in it exclude each other, so the object
// sub-mode drops the caret and the selected text. The text sub-mode leaves both to the caller.
void MVParagraphsManager::setSingleEditSubMode(qint64 mode)
{
    m_singleEditSubMode = mode;
    if (mode == MVSingleEditSubModeObject) {
        m_textEditBeginCursorPosition.reset();
        setEditTextLength(0);
    }
}

void MVParagraphsManager::setEditTextLength(qint64 length)
{
    m_editTextLength = length;
    // Selection bounds only mean something for a selected stretch of text, so a length of 0 takes
    // them away as well.
    if (length == 0)
        m_editSelectedBounds.reset();
}

// The way into single editing, used by the hit test for both sub-modes. A position counts only in
// the text sub-mode; without one the paragraph is in text editing but has no caret and no selected
// text. The hover is dropped, since the object under the mouse is now the selected one.
void MVParagraphsManager::switchToSingleObjectEditSubModeTextEdtiBeginCursorPosition(
    const Object &object, qint64 subMode, const std::shared_ptr<GXPDFCursorPosition> &position)
{
    setContentEditMode(MVContentEditModeSingle);
    setSingleObject(object);
    m_moveDetectedObject = std::monostate();
    setSingleEditSubMode(subMode);
    if (m_singleEditSubMode == MVSingleEditSubModeText) {
        if (position) {
            setTextEditBeginCursorPosition(position);
        } else {
            setTextEditBeginCursorPosition(nullptr);
            setEditTextLength(0);
        }
        logInfo(QStringLiteral("Edit Paragraph"), QVariantList{describe(object), describe(object)});
    } else {
        setTextEditBeginCursorPosition(nullptr);
        setEditTextLength(0);
    }
}

// Selects what a rubber band between two corners covers: paragraphs from the text layout, then
// items from the content list. If it covers nothing, the selection is cleared and the mode goes
// back to None.
void MVParagraphsManager::switchToMultiObjectEditModeToPoint(const QPointF &a, const QPointF &b)
{
    QList<Object> found;
    if (m_pdfPage) {
        if (auto layout = m_pdfPage->textLayout())
            for (const auto &paragraph : layout->paragraphsfromTo(a, b))
                found << paragraph;
        if (auto list = m_pdfPage->pdfContentObjectList())
            for (const auto &object : list->fetchImageElementItemsInRect(GXPDFCommon::rectWithPoints(a, b)))
                found << object;
    }
    if (!found.isEmpty()) {
        setMultSelectedObjects(found);
        setContentEditMode(MVContentEditModeMult);
        logInfo(QStringLiteral("Edit Content Object"), describe(found));
    } else {
        setContentEditMode(MVContentEditModeNone);
    }
}

void MVParagraphsManager::switchToNoObjectEditMode() { setContentEditMode(MVContentEditModeNone); }

// Adds the object, or takes it out if an equal one by isSameObjectTo is already in. Taking out the
// last one leaves the mode at Mult with an empty list.
void MVParagraphsManager::toggleObjectToMultiSelect(const Object &object)
{
    const auto current = multSelectedObjects();
    bool contains = false;
    if (current)
        for (const Object &entry : *current)
            contains = contains || isSameObjectTo(entry, object);
    if (contains) {
        removeObjectToMultiSelect(object);
        return;
    }
    addObjectToMultiSelect(object);
    if (const auto now = multSelectedObjects())
        logInfo(QStringLiteral("Edit Content Object"), describe(*now));
}

void MVParagraphsManager::addObjectToMultiSelect(const Object &object)
{
    // This comes before the type check, so an object that can't be edited still ends a single
    // selection and enters Mult. A former single object is dropped, not carried over into the
    // list.
    setContentEditMode(MVContentEditModeMult);
    if (!m_multSelectedObjects)
        m_multSelectedObjects = QList<Entry>();
    const qint64 type = typeForObject(object);
    if (type == MVEditObjectTypeNone)
        return;
    const QList<Object> current = multSelectedObjects().value_or(QList<Object>());
    for (const Object &entry : current)
        if (isSameObjectTo(entry, object))
            return;
    m_multSelectedObjects->append(entryOf(object));
    setPageViewNeedsDisplay();
}

void MVParagraphsManager::removeObjectToMultiSelect(const Object &object)
{
    if (!m_multSelectedObjects)
        return;
    bool removed = false;
    // Runs from the end so that removeAt doesn't shift entries still to be looked at, and goes on
    // after a match, so that equal duplicates go too.
    for (qsizetype i = m_multSelectedObjects->size() - 1; i >= 0; --i) {
        if (isSameObjectTo(objectOf(m_multSelectedObjects->at(i)), object)) {
            m_multSelectedObjects->removeAt(i);
            removed = true;
        }
    }
    if (removed)
        setPageViewNeedsDisplay();
}

// Ends editing without touching the hover or repainting; cancelAll adds both. The log lines come
// first because the objects can't be looked up once the state is cleared.
void MVParagraphsManager::cancelEditMode()
{
    const Object single = singleObject();
    if (auto paragraph = std::dynamic_pointer_cast<GXPDFParagraph>(single)) {
        // rectForObject prefers a temporary bound as long as it isn't null, so one left over from
        // editing would hide the paragraph's real bound.
        paragraph->setTempBound(QRectF());
        logInfo(QStringLiteral("End Editing Paragraph"), QVariantList{describe(single)});
    } else if (single) {
        logInfo(QStringLiteral("End Editing Content Objects"), describe(single));
    }
    if (const auto objects = multSelectedObjects())
        logInfo(QStringLiteral("End Editing Content Objects"), describe(*objects));
    m_contentEditMode = MVContentEditModeNone;
    clearSingleObjectState();
    m_multSelectedObjects.reset();
}

qint64 MVParagraphsManager::cancelAll()
{
    cancelEditMode();
    m_moveDetectedObject = std::monostate();
    setPageViewNeedsDisplay();
    return 0;
}

// ---- hit testing ----

MVParagraphsManager::Object MVParagraphsManager::detectedObjectAtPoint(const QPointF &point) const
{
    if (!m_pdfPage)
        return nullptr;
    Object found;
    if (auto layout = m_pdfPage->textLayout()) {
        const auto paragraphs = layout->paragraphs().value_or(QList<std::shared_ptr<GXPDFParagraph>>());
        const QList<QRectF> &rects = paragraphRects(paragraphs);
        for (qsizetype i = 0; i < paragraphs.size(); ++i)
            if (rects.value(i).contains(point))
                found = paragraphs[i];
    }
    if (found)
        return found;
    auto list = m_pdfPage->pdfContentObjectList();
    Object object = list ? list->fetchElementItemAtPoint(point) : nullptr;
    // A text object is not offered by itself: outside the paragraphs' rectangles it counts as
    // nothing found.
    if (auto content = std::dynamic_pointer_cast<GXPDFContentObject>(object);
        content && content->kind() == nsVellum::PDFContentText)
        return nullptr;
    return object;
}

// The selection frame: the object's rectangle widened by 4 on each side. dragObjectFromRectToPoint
// and insetQuadrangle take the same 4 off again, so the three must agree. Null gives a null
// rectangle without the margin.
QRectF MVParagraphsManager::rectForObject(const Object &object) const
{
    if (!object)
        return QRectF();
    QRectF rect;
    if (typeForObject(object) == MVEditObjectTypeContent) {
        rect = std::static_pointer_cast<GXPDFContentObject>(object)->rect();
    } else if (auto paragraph = std::dynamic_pointer_cast<GXPDFParagraph>(object)) {
        rect = paragraph->tempBound();
        if (rect.isNull()) {
            auto bound = paragraph->contentBound();
            rect = bound ? bound->rect() : QRectF();
        }
    }
    return rect.adjusted(-4, -4, 4, 4);
}

// True on one of the eight handles, codes 1 to 8, or in the band along the edge: inside rect but
// no longer inside it once it is shrunk by 2 on each side. With a rect from 0 to 100, a point at x
// = 1 is in the band and one at x = 50, y = 50 is not.
bool MVParagraphsManager::isPointAboveBorderRect(const QPointF &point, const QRectF &rect) const
{
    const long where = MVGraphicComm::whereIsPointRect(point, rect);
    if (where == -1)
        return false;
    if (where >= 1 && where <= 8)
        return true;
    return MVGraphicComm::whereIsPointRect(point, rect.adjusted(2, 2, -2, -2)) == -1;
}

bool MVParagraphsManager::isPointAboveRectRect(const QPointF &point, const QRectF &rect) const
{
    return MVGraphicComm::whereIsPointRect(point, rect) != -1;
}

qint64 MVParagraphsManager::actionTypeForMouseDownEventNeedTrackMouse(QMouseEvent *event, bool *needTrackMouse)
{
    if (!event)
        return MVEditMouseActionNone;
    return actionTypeForMouseDownAtPointNeedTrackMouse(event->position(), needTrackMouse);
}

qint64 MVParagraphsManager::actionTypeForMouseDownAtPointNeedTrackMouse(const QPointF &point, bool *needTrackMouse)
{
    return actionTypeAtPoint(point, needTrackMouse, 0);
}

// Decides what a press starts, and changes the selection on the way. Order matters: the multiple
// selection first, then the single object, then the hovered one, and if none is hit everything is
// cancelled. After a change of selection it runs again, so the answer comes from the new state.
// needTrackMouse is set to true but never to false, so the caller has to initialise it.
qint64 MVParagraphsManager::actionTypeAtPoint(const QPointF &point, bool *needTrackMouse, int depth)
{
    auto track = [&] {
        if (needTrackMouse)
            *needTrackMouse = true;
    };
    // The border serves for both moving and stretching, and the cursor shown at the time of the
    // press tells them apart: with the move cursor it is a move, with any other a stretch.
    const bool moveCursor = MVCursors::currentCursorName() == MVPDF_CURSOR_IMAGE_MOVE;
    // Each new state answers within two more steps; a caret that never
    // equals itself must not recurse for ever.
    const auto again = [&] {
        if (depth >= 4) {
            track();
            return qint64(MVEditMouseActionSelectText);
        }
        return actionTypeAtPoint(point, needTrackMouse, depth + 1);
    };

    if (m_contentEditMode == MVContentEditModeMult) {
        const QRectF bounds = maxSelectedBounds();
        if (isPointAboveBorderRect(point, bounds)) {
            track();
            return moveCursor ? MVEditMouseActionMoveMult : MVEditMouseActionStretchMult;
        }
        if (isPointAboveRectRect(point, bounds)) {
            track();
            return MVEditMouseActionMoveMult;
        }
        // A press outside the group only ends it. cancelAll also clears the hover, so the object
        // under the mouse is not selected by this same press.
        cancelAll();
        track();
        return MVEditMouseActionNone;
    }

    if (m_contentEditMode == MVContentEditModeSingle) {
        const Object single = singleObject();
        const QRectF rect = rectForObject(single);
        if (single && isPointAboveBorderRect(point, rect)) {
            track();
            if (m_singleEditSubMode == MVSingleEditSubModeText)
                return moveCursor ? MVEditMouseActionMoveTextParagraph : MVEditMouseActionStretchTextParagraph;
            return moveCursor ? MVEditMouseActionMoveSingle : MVEditMouseActionStretchSingle;
        }
        if (single && isPointAboveRectRect(point, rect)) {
            auto paragraph = std::dynamic_pointer_cast<GXPDFParagraph>(single);
            if (m_singleEditSubMode == MVSingleEditSubModeText) {
                auto position = paragraph ? paragraph->cursorPosition(point) : nullptr;
                // A press that maps to the caret already set, or to no position, starts text
                // selection. This is also how the recursion ends: the step before put the caret
                // here, and the next pass finds it equal.
                if (!position || (m_textEditBeginCursorPosition && position->equals(m_textEditBeginCursorPosition))) {
                    track();
                    return MVEditMouseActionSelectText;
                }
                setTextEditBeginCursorPosition(position);
                setPageViewNeedsDisplay();
                return again();
            }
            // A paragraph selected as an object goes into text editing when pressed inside, with
            // the caret at the press. A content object has no text, so there the press starts a
            // move.
            if (paragraph) {
                switchToSingleObjectEditSubModeTextEdtiBeginCursorPosition(paragraph, MVSingleEditSubModeText,
                                                                            paragraph->cursorPosition(point));
                return again();
            }
            if (typeForObject(single) == MVEditObjectTypeContent) {
                track();
                return MVEditMouseActionMoveSingle;
            }
            return MVEditMouseActionNone;
        }
    }

    // Reached without a single selection or with a press outside it. The hovered object then takes
    // its place: by its border as an object, by a paragraph's inside as text.
    const Object hover = moveDetectedObject();
    const QRectF hoverRect = rectForObject(hover);
    if (hover && isPointAboveBorderRect(point, hoverRect)) {
        switchToSingleObjectEditSubModeTextEdtiBeginCursorPosition(hover, MVSingleEditSubModeObject, nullptr);
        return again();
    }
    if (hover && isPointAboveRectRect(point, hoverRect)) {
        if (auto paragraph = std::dynamic_pointer_cast<GXPDFParagraph>(hover)) {
            switchToSingleObjectEditSubModeTextEdtiBeginCursorPosition(paragraph, MVSingleEditSubModeText,
                                                                        paragraph->cursorPosition(point));
            return again();
        }
        if (typeForObject(hover) == MVEditObjectTypeContent) {
            switchToSingleObjectEditSubModeTextEdtiBeginCursorPosition(hover, MVSingleEditSubModeObject, nullptr);
            track();
            return MVEditMouseActionMoveSingle;
        }
        return MVEditMouseActionNone;
    }
    cancelAll();
    track();
    return MVEditMouseActionNone;
}

// Maps a key press to an edit command. Qt reports the Command key on macOS as ControlModifier, so
// one test serves there and for Ctrl elsewhere. A, X and Z without it give None, so that they can
// be typed as letters.
qint64 MVParagraphsManager::functionCombinationTypeForKeyDownEvent(QKeyEvent *event)
{
    if (!event)
        return MVEditKeyNone;
    const Qt::KeyboardModifiers mods = event->modifiers();
    const bool shift = mods.testFlag(Qt::ShiftModifier);
    const bool command = mods.testFlag(Qt::ControlModifier);
    // Columns: none, Shift, Command, Shift and Command.
    auto arrow = [&](qint64 none, qint64 withShift, qint64 withCommand, qint64 withBoth) {
        return shift && command ? withBoth : shift ? withShift : command ? withCommand : none;
    };
    switch (event->key()) {
    case Qt::Key_Up:
        return arrow(MVEditKeyUp, MVEditKeyShiftUp, MVEditKeyCommandUp, MVEditKeyShiftCommandUp);
    case Qt::Key_Down:
        return arrow(MVEditKeyDown, MVEditKeyShiftDown, MVEditKeyCommandDown, MVEditKeyShiftCommandDown);
    case Qt::Key_Left:
        return arrow(MVEditKeyLeft, MVEditKeyShiftLeft, MVEditKeyCommandLeft, MVEditKeyShiftCommandLeft);
    case Qt::Key_Right:
        return arrow(MVEditKeyRight, MVEditKeyShiftRight, MVEditKeyCommandRight, MVEditKeyShiftCommandRight);
    case Qt::Key_A:
        return command ? MVEditKeySelectAll : MVEditKeyNone;
    case Qt::Key_Z:
        return command ? MVEditKeyUndo : MVEditKeyNone;
    case Qt::Key_X:
        return command ? MVEditKeyCut : MVEditKeyNone;
    // The names follow the Mac keyboard, where the backspace key is called delete: Key_Delete
    // removes forwards and Key_Backspace gives plain Delete.
    case Qt::Key_Delete:
        return MVEditKeyForwardDelete;
    case Qt::Key_Backspace:
        return MVEditKeyDelete;
    case Qt::Key_Escape:
        return MVEditKeyEscape;
    case Qt::Key_Tab:
        return MVEditKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return MVEditKeyReturn;
    default:
        return MVEditKeyNone;
    }
}

// ---- undo ----

cocoa::UndoManager *MVParagraphsManager::undoManagerCustom() const
{
    GXPDFDocument *document = m_pdfPage ? m_pdfPage->pdfDocument() : nullptr;
    return document ? document->undoManager() : nullptr;
}

// Without a page, document or undo manager the action is dropped silently: the edit stands but
// can't be undone. shared_from_this needs the manager to be owned by a shared_ptr, and throws if
// it is not.
void MVParagraphsManager::registerUndo(std::function<void(MVParagraphsManager *)> action)
{
    cocoa::UndoManager *undo = undoManagerCustom();
    if (!undo)
        return;
    // The record holds the manager, as an invocation holds its target.
    undo->registerUndo([self = shared_from_this(), action = std::move(action)] { action(self.get()); }, this);
}

void MVParagraphsManager::registerOperation(const Operation &operation)
{
    registerOperationNeedUpdateParagraphs(operation, false);
}

// Records an operation without running it, so the caller must have carried it out already. A null
// operation records nothing, but the page's content is still updated.
void MVParagraphsManager::registerOperationNeedUpdateParagraphs(const Operation &operation, bool needUpdateParagraphs)
{
    if (operation)
        registerUndo([operation, needUpdateParagraphs](MVParagraphsManager *manager) {
            manager->undoOperationNeedUpdateParagraphsParagraphManager(operation, needUpdateParagraphs, manager);
        });
    if (m_pdfPage)
        m_pdfPage->updateContent();
}

// Reverts the operation and registers the redo, which registers this undo again, so the pair can
// alternate without end. The selection is cancelled first, because its caret and bounds refer to
// text that is about to change.
void MVParagraphsManager::undoOperationNeedUpdateParagraphsParagraphManager(const Operation &operation,
                                                                            bool needUpdateParagraphs,
                                                                            MVParagraphsManager *)
{
    cancelAll();
    m_hitValid = false;
    if (operation)
        operation->revert();
    registerUndo([operation, needUpdateParagraphs](MVParagraphsManager *manager) {
        manager->redoOperationNeedUpdateParagraphsParagraphManager(operation, needUpdateParagraphs, manager);
    });
    if (m_pdfPage) {
        m_pdfPage->updateContent();
        m_pdfPage->updateParagraph();
        m_pdfPage->updatePageDisplay();
    }
}

void MVParagraphsManager::redoOperationNeedUpdateParagraphsParagraphManager(const Operation &operation,
                                                                            bool needUpdateParagraphs,
                                                                            MVParagraphsManager *)
{
    cancelAll();
    m_hitValid = false;
    if (operation)
        operation->commit(nullptr);
    registerUndo([operation, needUpdateParagraphs](MVParagraphsManager *manager) {
        manager->undoOperationNeedUpdateParagraphsParagraphManager(operation, needUpdateParagraphs, manager);
    });
    if (m_pdfPage) {
        m_pdfPage->updateContent();
        m_pdfPage->updateParagraph();
        m_pdfPage->updatePageDisplay();
    }
}

// Starts a drag with an empty list of paragraph operations, so that leftovers don't end up in this
// drag's undo entry. The content objects' revert value is not touched here; endOperation clears
// it.
void MVParagraphsManager::beginOperation()
{
    m_paragraphOperations.clear();
    m_isDraging = true;
    m_dragingRect = QRectF();
}

void MVParagraphsManager::cleanOperations()
{
    m_paragraphOperations.clear();
    m_imageRevertOperation = std::monostate();
}

// Closes a drag and turns all its small steps into one undo entry. It reads the current selection
// to learn which content objects took part, so the selection must still stand when it is called.
void MVParagraphsManager::endOperation()
{
    m_isDraging = false;
    m_dragingRect = QRectF();
    // Objects are recorded as page and index, not as pointers, and looked up again on replay.
    // Paragraphs need no record, as their operations carry the change themselves.
    QList<ObjectRecord> records;
    if (const Object single = singleObject()) {
        if (typeForObject(single) == MVEditObjectTypeContent)
            records << ObjectRecord{m_pdfPage, translateContentElementToNumber(single)};
    } else if (const auto objects = multSelectedObjects()) {
        for (const Object &object : *objects)
            if (typeForObject(object) == MVEditObjectTypeContent)
                records << ObjectRecord{m_pdfPage, translateContentElementToNumber(object)};
    }
    // A press without movement has collected nothing, and must not leave an undo entry that does
    // nothing.
    if (m_paragraphOperations.isEmpty() && std::holds_alternative<std::monostate>(m_imageRevertOperation))
        return;
    if (m_pdfPage)
        m_pdfPage->updateContent();
    // The lambda takes copies of both members, so it has to be made before cleanOperations empties
    // them.
    registerUndo([records, operations = m_paragraphOperations, value = m_imageRevertOperation](
                     MVParagraphsManager *manager) {
        manager->revertDragOrMoveWithOperationObjectsParagraphRevertOperationsImageRevertOperationParagraphManager(
            records, operations, value, manager);
    });
    cleanOperations();
}

// Applies a recorded drag in either direction. value goes in as what to apply and comes out as its
// opposite, ready for the next replay. A translation by (-5, 0) is applied and returned as (5, 0);
// rectangles are swapped for the ones the objects had just before.
void MVParagraphsManager::replayDrag(const QList<ObjectRecord> &records, const QList<Operation> &operations,
                                     RevertValue *value, bool revert)
{
    m_hitValid = false;
    // Content objects first: paragraph edits rewrite only their own text
    // objects, so the records' indexes hold on either side of them.
    bool transformed = false;
    QHash<long, QRectF> kept;
    for (const ObjectRecord &record : records) {
        auto object = objectOfRecord(record);
        if (!object)
            continue;
        if (const QTransform *t = std::get_if<QTransform>(value)) {
            object->setMatrix(*t);
            transformed = true;
        } else if (const auto *rects = std::get_if<QHash<long, QRectF>>(value)) {
            if (!rects->contains(record.index))
                continue;
            // The rectangle is read before changeToRect overwrites it, since it is what the
            // opposite replay will need.
            kept.insert(record.index, object->rect());
            object->changeToRect(rects->value(record.index));
        }
    }
    // One transform serves all records, so it is inverted once after the loop; inverting it inside
    // would send every second object the other way. If no object was found, nothing was applied
    // and it stays as it is.
    if (QTransform *t = std::get_if<QTransform>(value); t && transformed)
        *t = t->inverted();
    else if (std::holds_alternative<QHash<long, QRectF>>(*value))
        *value = kept;
    auto apply = [](const Operation &operation, bool back) {
        if (!operation) {
            qWarning("error type");
            return;
        }
        if (back)
            operation->revert();
        else
            operation->commit(nullptr);
    };
    // Operations are stored newest first. Steps A and then B lie as B, A: undo runs from the front
    // and reverts B before A, while redo runs from the back and commits A before B. Each step thus
    // meets the state it was made for.
    if (revert)
        for (const Operation &operation : operations)
            apply(operation, true);
    else
        for (qsizetype i = operations.size() - 1; i >= 0; --i)
            apply(operations.at(i), false);
}

void MVParagraphsManager::revertDragOrMoveWithOperationObjectsParagraphRevertOperationsImageRevertOperationParagraphManager(
    const QList<ObjectRecord> &records, const QList<Operation> &operations, const RevertValue &value,
    MVParagraphsManager *)
{
    cancelAll();
    // A copy, because replayDrag turns it into its opposite. The redo below is registered only
    // after the replay, so that it captures the turned value and not the one just applied.
    RevertValue v = value;
    replayDrag(records, operations, &v, true);
    if (m_pdfPage)
        m_pdfPage->updateContent();
    registerUndo([records, operations, v](MVParagraphsManager *manager) {
        manager->commitDragOrMoveWithOperationObjectsParagraphRevertOperationsImageRevertOperationParagraphManager(
            records, operations, v, manager);
    });
    switchToNoObjectEditMode();
    if (m_pdfPage) {
        m_pdfPage->updateParagraph();
        m_pdfPage->updatePageDisplay();
    }
}

// Redo of a drag, the mirror of the revert method: it replays with revert set to false and
// registers the revert again with the turned value.
void MVParagraphsManager::commitDragOrMoveWithOperationObjectsParagraphRevertOperationsImageRevertOperationParagraphManager(
    const QList<ObjectRecord> &records, const QList<Operation> &operations, const RevertValue &value,
    MVParagraphsManager *)
{
    cancelAll();
    RevertValue v = value;
    replayDrag(records, operations, &v, false);
    if (m_pdfPage)
        m_pdfPage->updateContent();
    registerUndo([records, operations, v](MVParagraphsManager *manager) {
        manager->revertDragOrMoveWithOperationObjectsParagraphRevertOperationsImageRevertOperationParagraphManager(
            records, operations, v, manager);
    });
    switchToNoObjectEditMode();
    if (m_pdfPage) {
        m_pdfPage->updateParagraph();
        m_pdfPage->updatePageDisplay();
    }
}

// ---- moving and stretching ----

std::shared_ptr<GXPDFQuadrangle> MVParagraphsManager::boundForDragRectSelectHandPosToPoint(const QRectF &rect,
                                                                                           qint64 handle,
                                                                                           const QPointF &point) const
{
    double left = rect.x(), right = rect.x() + rect.width(), top = rect.y(), bottom = rect.y() + rect.height();
    const QSizeF view = pageViewSize();
    // The point is kept within the page view. The inner max guards std::clamp, whose behaviour is
    // undefined if the upper limit is below the lower.
    const QPointF p(std::clamp(point.x(), 0.0, std::max(0.0, view.width())),
                    std::clamp(point.y(), 0.0, std::max(0.0, view.height())));
    const bool moveLeft = handle == 1 || handle == 7 || handle == 8;
    const bool moveRight = handle == 3 || handle == 4 || handle == 5;
    const bool moveTop = handle == 5 || handle == 6 || handle == 7;
    const bool moveBottom = handle == 1 || handle == 2 || handle == 3;
    if (moveLeft)
        left = std::min(p.x(), right);
    if (moveRight)
        right = std::max(p.x(), left);
    if (moveTop)
        top = std::min(p.y(), bottom);
    if (moveBottom)
        bottom = std::max(p.y(), top);
    auto quadrangle = std::make_shared<GXPDFQuadrangle>();
    quadrangle->setPoint0(QPointF(left, top));
    quadrangle->setPoint1(QPointF(right, top));
    quadrangle->setPoint2(QPointF(right, bottom));
    quadrangle->setPoint3(QPointF(left, bottom));
    return quadrangle;
}

namespace {

// Takes the margin of 4 added by rectForObject off each corner, which gives the object's own
// outline. The signs assume the corner order set above: top left, top right, bottom right, bottom
// left.
std::shared_ptr<GXPDFQuadrangle> insetQuadrangle(const std::shared_ptr<GXPDFQuadrangle> &q)
{
    auto inset = std::make_shared<GXPDFQuadrangle>();
    inset->setPoint0(q->point0() + QPointF(4, 4));
    inset->setPoint1(q->point1() + QPointF(-4, 4));
    inset->setPoint2(q->point2() + QPointF(-4, -4));
    inset->setPoint3(q->point3() + QPointF(4, -4));
    return inset;
}

} // namespace

// The page's rotation in quarter turns, 0 to 3. Negative angles are brought up first, because %
// would keep the sign: -90 becomes 270 and gives 3, and 450 gives 1.
qint64 MVParagraphsManager::rotateIndex() const
{
    qint64 r = m_pdfPage ? m_pdfPage->rotate() : 0;
    while (r < 0)
        r += 360;
    return (r / 90) % 4;
}

// Translates a handle on the screen into the handle of the unrotated page; a quarter turn shifts
// it by two places. At 90 degrees handle 1 gives (1 + 10) % 8 = 3, and handle 6 gives 16 % 8 = 0,
// which stands for 8.
qint64 MVParagraphsManager::originSelectHandPos(qint64 handle) const
{
    static const qint64 shift[] = {0, 10, 12, 14};
    const qint64 h = (handle + shift[rotateIndex()]) % 8;
    return h == 0 ? 8 : h;
}

// Goes the other way for corners: from a corner of the unrotated page to the point where it
// appears on the screen. At 90 degrees corner 3 gives (3 + 1) % 4 = 0, so point0. A missing
// quadrangle or an index outside 0 to 3 gives the origin.
QPointF MVParagraphsManager::originCornerForQuadranglePointAtIndex(const std::shared_ptr<GXPDFQuadrangle> &q,
                                                                   qint64 index) const
{
    if (!q || index < 0 || index > 3)
        return QPointF();
    switch ((index + rotateIndex()) % 4) {
    case 0:
        return q->point0();
    case 1:
        return q->point1();
    case 2:
        return q->point2();
    default:
        return q->point3();
    }
}

// Applies one step of a move at once and collects its reversal for endOperation. It works on
// increments, so from should be where the previous step ended.
void MVParagraphsManager::moveObjectFromPointToPoint(const Object &object, const QPointF &from, const QPointF &to)
{
    if (!object || !m_pdfPage)
        return;
    const float dx = float(to.x() - from.x());
    const float dy = float(to.y() - from.y());
    QPointF d;
    // Turns the screen movement into page movement. Screen y grows downwards and page y upwards,
    // hence the minus in the unrotated case; at a quarter turn the axes change places, so a move
    // to the right becomes one along the page's y.
    switch (rotateIndex()) {
    case 0:
        d = QPointF(dx, -dy);
        break;
    case 1:
        d = QPointF(dy, dx);
        break;
    case 2:
        d = QPointF(-dx, dy);
        break;
    default:
        d = QPointF(-dy, -dx);
        break;
    }
    // From view units to page units: 10 on the screen at scale 2 is 5 on the page.
    d /= documentScale();
    if (auto paragraph = std::dynamic_pointer_cast<GXPDFParagraph>(object)) {
        if (auto op = paragraph->translatePoint(m_pdfPage->displayMatrixRotate(m_pdfPage->showRect(), 0), d))
            m_paragraphOperations.prepend(op);
    } else if (auto content = std::dynamic_pointer_cast<GXPDFContentObject>(object)) {
        const QTransform t = QTransform::fromTranslate(d.x(), d.y());
        content->setMatrix(t);
        const QTransform inverse = t.inverted();
        // The inverses of the steps are multiplied into one transform. Moves of 3 and then 2 to
        // the right leave a translation by -5, which undoes the whole drag in one go.
        if (QTransform *kept = std::get_if<QTransform>(&m_imageRevertOperation))
            *kept = *kept * inverse;
        else
            m_imageRevertOperation = inverse;
    }
    updateCursorPosition();
}

// Stretches an object so that its frame follows the handle. rect is the frame with the margin of
// 4, as rectForObject gives it; the factors compare the outlines without it. A frame width of 108
// dragged to 158 means 100 to 150, a factor of 1.5. An old size of 0 gives a factor of 1 instead
// of a division by zero.
void MVParagraphsManager::dragObjectFromRectToPoint(const Object &object, const QRectF &rect, const QPointF &point)
{
    if (!object || !m_pdfPage)
        return;
    const auto frame = boundForDragRectSelectHandPosToPoint(rect, m_selectHandPos, point);
    const auto g = insetQuadrangle(frame);
    const QRectF n = g->rect();
    const float oldW = float(rect.width() - 8), oldH = float(rect.height() - 8);
    const float displayFx = oldW != 0 ? float(n.width()) / oldW : 1.f;
    const float displayFy = oldH != 0 ? float(n.height()) / oldH : 1.f;
    if (auto paragraph = std::dynamic_pointer_cast<GXPDFParagraph>(object)) {
        float fx = displayFx, fy = displayFy;
        // At a quarter turn the width on the screen is the paragraph's height, so the factors
        // swap. Stretching the screen width from 100 to 150 gives fy = 1.5 and leaves fx at 1.
        if (rotateIndex() % 2) {
            fx = oldH != 0 ? float(n.height()) / oldH : 1.f;
            fy = oldW != 0 ? float(n.width()) / oldW : 1.f;
        }
        struct Anchor {
            qint64 corner;
            bool scalesX, scalesY;
        };
        // One row per handle of the unrotated page: the corner that stays put and the directions
        // that scale. Handle 1, bottom left, holds corner 1, top right, and scales both; handle 4,
        // the right side, holds corner 0 and scales only x.
        static const Anchor anchors[] = {{1, true, true}, {0, false, true}, {0, true, true}, {0, true, false},
                                         {3, true, true}, {3, false, true}, {2, true, true}, {2, true, false}};
        const qint64 h = originSelectHandPos(m_selectHandPos);
        // The raw handle is tested too, because originSelectHandPos wraps larger numbers into 1 to
        // 8 and would make a valid-looking handle of them.
        if (m_selectHandPos >= 1 && m_selectHandPos <= 8 && h >= 1 && h <= 8) {
            const Anchor &a = anchors[h - 1];
            auto op = paragraph->scalePointScaleXScaleY(
                m_pdfPage->displayMatrixRotate(QRectF(QPointF(0, 0), pageViewSize()), 0),
                originCornerForQuadranglePointAtIndex(g, a.corner), a.scalesX ? fx : 1.0, a.scalesY ? fy : 1.0);
            if (op)
                m_paragraphOperations.prepend(op);
        }
    } else if (typeForObject(object) == MVEditObjectTypeContent) {
        auto content = std::static_pointer_cast<GXPDFContentObject>(object);
        const QRectF old = content->rect();
        // The object keeps its place in the frame: scaled about the frame's
        // fixed edges by the frame's factors (the whole frame for a single object).
        const QRectF inner = rect.adjusted(4, 4, -4, -4);
        const qint64 h = m_selectHandPos;
        const bool movesLeft = h == 1 || h == 7 || h == 8, movesRight = h == 3 || h == 4 || h == 5;
        const bool movesTop = h == 5 || h == 6 || h == 7, movesBottom = h == 1 || h == 2 || h == 3;
        // ax and ay are the edges opposite the handle in the old outline, nax and nay the same
        // edges in the new one. Distances from them are scaled. With the right handle, an edge at
        // 10 and a factor of 1.5, an object from 20 to 40 comes to lie from 25 to 55.
        const double ax = movesLeft ? inner.right() : inner.left();
        const double ay = movesTop ? inner.bottom() : inner.top();
        const double nax = movesLeft ? n.right() : n.left();
        const double nay = movesTop ? n.bottom() : n.top();
        const double fx = movesLeft || movesRight ? displayFx : 1.0;
        const double fy = movesTop || movesBottom ? displayFy : 1.0;
        const QPointF a(nax + (old.left() - ax) * fx, nay + (old.top() - ay) * fy);
        const QPointF b(nax + (old.right() - ax) * fx, nay + (old.bottom() - ay) * fy);
        const QRectF target = QRectF(a, b).normalized();
        content->changeToRect(target);
        const long index = translateContentElementToNumber(object);
        if (!std::holds_alternative<QHash<long, QRectF>>(m_imageRevertOperation))
            m_imageRevertOperation = QHash<long, QRectF>();
        auto &rects = std::get<QHash<long, QRectF>>(m_imageRevertOperation);
        // Only the first step of a drag stores the rectangle. Later steps find the index present
        // and keep it, so undo goes back to the state before the drag and not to the last step.
        if (!rects.contains(index))
            rects.insert(index, old);
    }
    updateCursorPosition();
}
