/*
 * Keeps the selection, caret, drag and undo state that edit mode needs for a page, and declares
 * the operations that read and change it. An event handler asks it what lies under a point and
 * what a press or key means, then calls the matching move, stretch, caret or text method and
 * repaints the view. The edit mode says which selection applies: the single object with its
 * sub-mode, or the group. A drag runs between beginOperation and endOperation. Undo records name
 * content objects by page and index, so they can be replayed after the object list has been
 * rebuilt.
 */
#pragma once
// The content-editing state of one page in edit mode: the selected paragraph
// or content objects, the caret and selected text, what a click or a key
// means, and the undo records of every change. Content objects are kept as
// their index in the page's content-object list, never as wrappers, which
// the list makes anew whenever it is rebuilt. Geometry is page-view space
// (y down).

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

#include "text/GXPDFParagraphFont.h"

// Forward declarations are enough here because the header handles these types only through
// pointers and shared pointers. A source file that calls into one must include its header.
class GXPDFContentObject;
class GXPDFCursorPosition;
class GXPDFDocument;
class GXPDFFont;
class GXPDFImage;
class GXPDFObject;
class GXPDFPage;
class GXPDFParagraph;
class GXPDFQuadrangle;
class GXPDFReversibleOperation;
class QKeyEvent;
class QMouseEvent;
class QWidget;

namespace cocoa {
class UndoManager;
}

// The mode tells callers which selection to read: the handlers use singleObject in Single and
// maxSelectedBounds in Mult. Code that changes the selection must leave the mode in step with it.
enum MVContentEditMode : qint64 {
    MVContentEditModeNone = 0,
    MVContentEditModeSingle = 1,
    MVContentEditModeMult = 2,
};

// Counts only in Single mode. A right click inside the single object opens the text menu in the
// Text sub-mode and no menu in the Object sub-mode.
enum MVSingleEditSubMode : qint64 {
    MVSingleEditSubModeObject = 0,
    MVSingleEditSubModeText = 1,
};

// typeForObject.
enum MVEditObjectType : qint64 {
    MVEditObjectTypeNone = 0,
    MVEditObjectTypeContent = 1, // image, path or form object
    MVEditObjectTypeParagraph = 2,
};

// What a mouse-down means to the drag loop.
enum MVEditMouseAction : qint64 {
    // Can still come with needTrackMouse set: the drag loop then draws a selection frame from the
    // press point and selects by that rectangle on release.
    MVEditMouseActionNone = 0,
    MVEditMouseActionSelectText = 1,
    MVEditMouseActionStretchTextParagraph = 2,
    MVEditMouseActionMoveTextParagraph = 3,
    MVEditMouseActionStretchSingle = 4,
    // The values 5 and 8 have no name here, yet the drag loop's switches take them as literals, 5
    // with the single stretches and 8 with the single moves. A new action given either number
    // would be routed there.
    MVEditMouseActionStretchMult = 6,
    MVEditMouseActionMoveSingle = 7,
    MVEditMouseActionMoveMult = 9,
};

// What a key press means to the key handler.
enum MVEditKeyCode : qint64 {
    // The key handler reads this as "not a command" and then checks whether the key types text.
    MVEditKeyNone = 0,
    MVEditKeySelectAll = 1,
    MVEditKeyUndo = 2,
    MVEditKeyCut = 3,
    MVEditKeyCommandLeft = 4,
    MVEditKeyCommandRight = 5,
    MVEditKeyCommandUp = 6,
    MVEditKeyCommandDown = 7,
    MVEditKeyShiftLeft = 8,
    MVEditKeyShiftRight = 9,
    MVEditKeyShiftUp = 10,
    MVEditKeyShiftDown = 11,
    MVEditKeyShiftCommandLeft = 12,
    MVEditKeyShiftCommandRight = 13,
    MVEditKeyShiftCommandUp = 14,
    MVEditKeyShiftCommandDown = 15,
    MVEditKeyLeft = 16,
    MVEditKeyRight = 17,
    MVEditKeyUp = 18,
    MVEditKeyDown = 19,
    MVEditKeyForwardDelete = 20,
    MVEditKeyDelete = 21,
    MVEditKeyEscape = 22,
    MVEditKeyTab = 23,
    MVEditKeyReturn = 24,
};

// As inline variables these have one instance for the whole program; plain const ones would be
// made anew in each source file that includes the header.
inline const QString MVPageKey = QStringLiteral("MVPageKey");
inline const QString MVContentObjectIndexKey = QStringLiteral("MVContentObjectIndexKey");

// Because of enable_shared_from_this, an instance must be owned by a shared_ptr before
// shared_from_this is called; otherwise that call throws. The drag loop relies on shared ownership
// too: its callbacks hold the manager, so it survives even if the page view goes away during a
// drag.
class MVParagraphsManager : public std::enable_shared_from_this<MVParagraphsManager> {
public:
    using Object = std::shared_ptr<GXPDFObject>;
    using Operation = std::shared_ptr<GXPDFReversibleOperation>;
    // A content object's record: its page and its index there.
    struct ObjectRecord {
        std::shared_ptr<GXPDFPage> page;
        // -1 matches what translateContentElementToNumber gives for an object outside the list, so
        // a default record names no object.
        long index = -1;
    };
    // What undoes the content-object part of a drag: a transform after moves,
    // the former rectangle of each stretched object (by index) after a stretch.
    using RevertValue = std::variant<std::monostate, QTransform, QHash<long, QRectF>>;

    MVParagraphsManager();
    ~MVParagraphsManager();
    // Undo actions and drag callbacks hold on to one particular manager. A copy would carry a
    // second selection for the same page that those callbacks never touch.
    MVParagraphsManager(const MVParagraphsManager &) = delete;
    MVParagraphsManager &operator=(const MVParagraphsManager &) = delete;

    std::shared_ptr<GXPDFPage> pdfPage() const { return m_pdfPage; }
    // Selections kept as numbers are positions in this page's list and mean nothing on another
    // page.
    void setPdfPage(const std::shared_ptr<GXPDFPage> &page);

    // ---- state and selection ----
    qint64 contentEditMode() const { return m_contentEditMode; }
    void setContentEditMode(qint64 mode);
    qint64 singleEditSubMode() const { return m_singleEditSubMode; }
    void setSingleEditSubMode(qint64 mode);
    Object singleObject() const;
    void setSingleObject(const Object &object);
    Object moveDetectedObject() const;
    void setMoveDetectedObject(const Object &object);
    // Nothing when there is no multiple selection.
    std::optional<QList<Object>> multSelectedObjects() const;
    // nullopt and an empty list are different values: the first says there is no multiple
    // selection, the second is a selection that holds nothing.
    void setMultSelectedObjects(const std::optional<QList<Object>> &objects);
    qint64 selectHandPos() const { return m_selectHandPos; }
    // Hovering sets this before the press, and the stretch code then reads it. A path that starts
    // a stretch without a hover has to set it first.
    void setSelectHandPos(qint64 position) { m_selectHandPos = position; }
    std::optional<QList<std::shared_ptr<GXPDFQuadrangle>>> editSelectedBounds() const { return m_editSelectedBounds; }
    void setEditSelectedBounds(const std::optional<QList<std::shared_ptr<GXPDFQuadrangle>>> &bounds)
    {
        m_editSelectedBounds = bounds;
    }
    QList<Operation> paragraphOperations() const { return m_paragraphOperations; }
    void setParagraphOperations(const QList<Operation> &operations) { m_paragraphOperations = operations; }
    RevertValue imageRevertOperation() const { return m_imageRevertOperation; }
    void setImageRevertOperation(const RevertValue &value) { m_imageRevertOperation = value; }
    bool isDraging() const { return m_isDraging; }
    void setIsDraging(bool on) { m_isDraging = on; }
    QRectF dragingRect() const { return m_dragingRect; }
    void setDragingRect(const QRectF &rect) { m_dragingRect = rect; }

    // The add-text tool passes its new paragraph, the Text sub-mode and the paragraph's begin
    // position, so typing can start without another click.
    void switchToSingleObjectEditSubModeTextEdtiBeginCursorPosition(
        const Object &object, qint64 subMode, const std::shared_ptr<GXPDFCursorPosition> &position);
    // The points are where a selection drag began and ended, in that order, so b may lie above or
    // to the left of a.
    void switchToMultiObjectEditModeToPoint(const QPointF &a, const QPointF &b);
    void switchToNoObjectEditMode();
    // Serves plain clicks as well as Shift and Ctrl clicks. For a plain click the handler calls
    // cancelAll first, so the toggle starts from a cleared selection and selects just that object.
    void toggleObjectToMultiSelect(const Object &object);
    void addObjectToMultiSelect(const Object &object);
    void removeObjectToMultiSelect(const Object &object);
    void cancelEditMode();
    qint64 cancelAll();

    qint64 typeForObject(const Object &object) const;
    // Use this rather than comparing pointers: wrappers are made anew when the list is rebuilt, so
    // two different pointers can stand for the same content object.
    bool isSameObjectTo(const Object &a, const Object &b) const;
    // The reverse of translateContentElementToNumber. Keep the number, not the returned object,
    // across anything that may rebuild the list.
    Object translateNumberToContentElement(long index) const;
    // -1 for an object that is not a content object of the page's list.
    long translateContentElementToNumber(const Object &object) const;

    // ---- hit testing and classification ----
    Object detectedObjectAtPoint(const QPointF &point) const;
    // The hover handler calls this with null when nothing is under the pointer or selected, so
    // null has to stay an accepted argument.
    QRectF rectForObject(const Object &object) const;
    // Hovering asks for this in every mode before it looks at the mode, so it must also give an
    // answer when there is no group.
    QRectF maxSelectedBounds() const; // +MultObjectEdit
    // Hover code tries this before isPointAboveRectRect, so a point that satisfies both counts as
    // being on the border.
    bool isPointAboveBorderRect(const QPointF &point, const QRectF &rect) const;
    bool isPointAboveRectRect(const QPointF &point, const QRectF &rect) const;
    // The event's position is in page-view coordinates.
    qint64 actionTypeForMouseDownEventNeedTrackMouse(QMouseEvent *event, bool *needTrackMouse);
    // needTrackMouse is an output. False ends the press with at most a changed selection; true
    // makes the handler open an operation and follow the pointer.
    qint64 actionTypeForMouseDownAtPointNeedTrackMouse(const QPointF &point, bool *needTrackMouse);
    // Static because the meaning of a key depends on the event alone, not on the page or the
    // selection.
    static qint64 functionCombinationTypeForKeyDownEvent(QKeyEvent *event);

    // ---- undo ----
    cocoa::UndoManager *undoManagerCustom() const;
    void registerOperation(const Operation &operation);
    void registerOperationNeedUpdateParagraphs(const Operation &operation, bool needUpdateParagraphs);
    void undoOperationNeedUpdateParagraphsParagraphManager(const Operation &operation, bool needUpdateParagraphs,
                                                           MVParagraphsManager *manager);
    void redoOperationNeedUpdateParagraphsParagraphManager(const Operation &operation, bool needUpdateParagraphs,
                                                           MVParagraphsManager *manager);
    // Must be matched by endOperation. The drag loop calls this before tracking starts and
    // endOperation in its finishing step, which also runs when tracking could not start.
    void beginOperation();
    void endOperation();
    void cleanOperations();
    // records say which content objects value applies to, while operations cover the paragraphs. A
    // mixed selection needs both parts for its drag to be taken back completely.
    void revertDragOrMoveWithOperationObjectsParagraphRevertOperationsImageRevertOperationParagraphManager(
        const QList<ObjectRecord> &records, const QList<Operation> &operations, const RevertValue &value,
        MVParagraphsManager *manager);
    void commitDragOrMoveWithOperationObjectsParagraphRevertOperationsImageRevertOperationParagraphManager(
        const QList<ObjectRecord> &records, const QList<Operation> &operations, const RevertValue &value,
        MVParagraphsManager *manager);

    // ---- moving and stretching ----
    std::shared_ptr<GXPDFQuadrangle> boundForDragRectSelectHandPosToPoint(const QRectF &rect, qint64 handle,
                                                                          const QPointF &point) const;
    qint64 rotateIndex() const;
    qint64 originSelectHandPos(qint64 handle) const;
    QPointF originCornerForQuadranglePointAtIndex(const std::shared_ptr<GXPDFQuadrangle> &quadrangle,
                                                  qint64 index) const;
    void moveObjectFromPointToPoint(const Object &object, const QPointF &from, const QPointF &to);
    void dragObjectFromRectToPoint(const Object &object, const QRectF &rect, const QPointF &point);
    // +SingleObjectEdit
    void dragSingleObjectBorderToPoint(const QPointF &point);
    // The drag loop calls this for each pointer move with the previous point as from, so the steps
    // add up: (10,10) to (14,12), then (14,12) to (20,12), moves the object by (10,2) in all.
    void moveSingleObjectFromPointToPoint(const QPointF &from, const QPointF &to);
    // +MultObjectEdit
    void dragSelectedObjectBorderToPoint(const QPointF &point);
    // Called once, at release, with the press point as from. Until then only a frame follows the
    // pointer.
    void moveSelectedObjectsFromPointToPoint(const QPointF &from, const QPointF &to);

    // ---- caret, selected text and text edits (+TextEdit) ----
    std::shared_ptr<GXPDFCursorPosition> textEditBeginCursorPosition() const { return m_textEditBeginCursorPosition; }
    void setTextEditBeginCursorPosition(const std::shared_ptr<GXPDFCursorPosition> &position);
    // No end position is stored. It has to come from the begin position and editTextLength, so
    // those two must be kept consistent with each other.
    std::shared_ptr<GXPDFCursorPosition> textEditEndCursorPosition() const;
    qint64 editTextLength() const { return m_editTextLength; }
    void setEditTextLength(qint64 length);
    QPointF cursorPosition() const { return m_cursorPosition; }
    float cursorHeight() const { return m_cursorHeight; }
    bool isMoveLeft() const { return m_isMoveLeft; }
    void updateCursorPosition();
    QRectF rectForEditPosition() const;
    void updateEditSelectedBoundsBeginPositionEndPosition(const std::shared_ptr<GXPDFCursorPosition> &a,
                                                          const std::shared_ptr<GXPDFCursorPosition> &b);
    void updateEditSelectedBoundsBeginPositionEndPositionObject(const std::shared_ptr<GXPDFCursorPosition> &a,
                                                                const std::shared_ptr<GXPDFCursorPosition> &b,
                                                                const Object &object);
    // The anchor stays at the press point for the whole drag, so each call sets the selection
    // afresh and the pointer may pass to either side of it.
    void updateTextEditSelectedBoundsFromPointToPoint(const QPointF &anchor, const QPointF &pointer);
    // Reached by a double click inside the paragraph that is already being edited.
    void updateTextEditLineSelectedBoundsAtPoint(const QPointF &point);
    void selectAllText();
    void deselectAllText();
    QString selectedText() const;
    // An empty fontName means there is no font to report. The modifier-click path tests for that
    // before it refreshes the displayed text properties.
    GXPDFParagraphFont font() const;
    void editCursorMoveLeft();
    void editCursorMoveRight();
    void editCursorMoveUp();
    void editCursorMoveDown();
    void editCursorMoveLineHead();
    void editCursorMoveLineEnd();
    void editCursorMoveParagraphHead();
    void editCursorMoveParagraphEnd();
    // After one of the selecting moves the key handler refreshes the displayed text properties
    // from font(); after the plain moves above it does not.
    void editCursorMoveLeftAndSelect();
    void editCursorMoveRightAndSelect();
    void editCursorMoveUpAndSelect();
    void editCursorMoveDownAndSelect();
    void editCursorMoveLineHeadAndSelect();
    void editCursorMoveLineEndAndSelect();
    void editCursorMoveParagraphHeadAndSelect();
    void editCursorMoveParagraphEndAndSelect();
    void deleteEditParagraphFromBeginCursorPosition();
    Operation insertPoint(const QString &text, const QPointF &point);
    // The Return key passes a default QPointF, so point cannot be relied on to say where the break
    // belongs.
    Operation addBreaklineAtPoint(const QPointF &point);
    void removeForward();
    void removeBackward();
    void fontNameChanged(const QString &name);
    void fontSizeChanged(qint64 size);
    void fontColorChanged(const QColor &color);
    void fontStyleChanged(qint64 style);
    // May return null. The add-text tool then stops before it switches to text editing.
    std::shared_ptr<GXPDFParagraph> newparagraphRectAtRectWithFont(const QRectF &rect,
                                                                    const std::shared_ptr<GXPDFFont> &font);
    void removeParagraphObject(const std::shared_ptr<GXPDFParagraph> &paragraph);
    // The size of a new paragraph and of the properties panel's default.
    static double systemFontSize();

    // ---- content objects (+ContentObject) ----
    void rotateImage(qint64 angle);
    void flipImage(bool topToBottom);
    void replaceImage(const QImage &image);
    void updateWithImageRect(const QImage &image, const QRectF &rect);
    // Takes a record instead of a wrapper, so an undo step can find the image again after the list
    // has been rebuilt.
    void rotateImageInfoParagraphManager(qint64 angle, const ObjectRecord &record, MVParagraphsManager *manager);
    void flipImageInfoParagraphManager(bool topToBottom, const ObjectRecord &record, MVParagraphsManager *manager);
    void replaceImageInfoParagraphManager(const QImage &image, const ObjectRecord &record,
                                          MVParagraphsManager *manager);
    // Sets the image object's picture and matrix (exactly, not composed),
    // registering what it had: undo and redo encode nothing again.
    void setContentImageMatrixInfoParagraphManager(const std::shared_ptr<GXPDFImage> &image, const QTransform &matrix,
                                                   const ObjectRecord &record, MVParagraphsManager *manager);
    void modifyContentImageRectMatrixInfoParagraphManager(const QImage &image, const QRectF &rect,
                                                          const QTransform &matrix, const ObjectRecord &record,
                                                          MVParagraphsManager *manager);
    std::optional<long> addPDFImageMatrix(const std::shared_ptr<GXPDFImage> &image, const QTransform &matrix);
    void removePDFContentObject(const Object &object);
    void removePDFContentObject(long index);
    // Indexes are positions, so removing object 3 makes the former object 4 answer to 3. Undo
    // steps therefore have to run in strict reverse order, or the indexes they recorded point at
    // other objects.
    bool removePDFContentObjectParagraphManager(long index, MVParagraphsManager *manager);
    void addPDFObjectDataIndex(const QByteArray &data, long index);
    void addPDFObjectDataIndexParagraphManager(const QByteArray &data, long index, MVParagraphsManager *manager);
    // The record of the single object; no page when it is not a content object.
    ObjectRecord recordOfSingleObject() const;
    std::shared_ptr<GXPDFContentObject> objectOfRecord(const ObjectRecord &record) const;

    // A picture as an image of the document: with any pixel not fully opaque,
    // raw RGB samples with an 8-bit soft mask; otherwise added as JPEG.
    static std::shared_ptr<GXPDFImage> pdfImageWithPicture(const QImage &picture, GXPDFDocument *document);

    // Marks the page's view for redisplay.
    void setPageViewNeedsDisplay() const;

private:
    using Entry = std::variant<std::monostate, Object, long>;
    qint64 actionTypeAtPoint(const QPointF &point, bool *needTrackMouse, int depth);
    // A content object becomes its index, a paragraph stays a shared pointer, and no object is the
    // empty alternative. The selection fields should be filled through this, so that no wrapper
    // outlives a list rebuild.
    Entry entryOf(const Object &object) const;
    // An index is looked up anew at each call, so two reads of the same selection may give
    // different wrappers.
    Object objectOf(const Entry &entry) const;
    // Registers `action` on the document's undo manager with this manager as target.
    void registerUndo(std::function<void(MVParagraphsManager *)> action);
    void logInfo(const QString &message, const QVariant &param) const;
    QVariant describe(const Object &object) const;
    QVariant describe(const QList<Object> &objects) const;
    std::shared_ptr<GXPDFParagraph> editedParagraph() const;
    QSizeF pageViewSize() const;
    double documentScale() const;
    void replayDrag(const QList<ObjectRecord> &records, const QList<Operation> &operations, RevertValue *value,
                    bool revert);
    void clearSingleObjectState();
    // Moves with selection: e is the later end, moved or not.
    void moveAndSelect(const std::function<void(std::shared_ptr<GXPDFCursorPosition> &caret,
                                                std::shared_ptr<GXPDFCursorPosition> &end, bool hadSelection)> &move,
                       const QString &message);
    void plainMove(const std::function<void(const std::shared_ptr<GXPDFCursorPosition> &)> &move,
                   const QString &message);
    void applyStyle(const std::function<Operation(const std::shared_ptr<GXPDFParagraph> &,
                                                  const QList<std::shared_ptr<GXPDFCursorPosition>> &)> &edit,
                    bool remeasure);
    bool isTurnedText() const;
    // The paragraphs' text rectangles for the hover tests: measuring every
    // paragraph's glyphs at each pointer move is what a hover costs.
    const QList<QRectF> &paragraphRects(const QList<std::shared_ptr<GXPDFParagraph>> &paragraphs) const;

    std::shared_ptr<GXPDFPage> m_pdfPage;
    qint64 m_contentEditMode = MVContentEditModeNone;
    qint64 m_singleEditSubMode = MVSingleEditSubModeObject;
    Entry m_singleObject;
    Entry m_moveDetectedObject;
    // Entries held as numbers go stale when objects before them in the list are added or removed.
    std::optional<QList<Entry>> m_multSelectedObjects;
    // For a group, 1 to 8 run from the bottom left: 1 bottom left, 2 bottom, 3 bottom right, 4
    // right, 5 top right, 6 top, 7 top left, 8 left. -1 stands until a first hover sets it.
    qint64 m_selectHandPos = -1;
    std::shared_ptr<GXPDFCursorPosition> m_textEditBeginCursorPosition;
    // Counts from m_textEditBeginCursorPosition; 0 is a bare caret with no selected text.
    qint64 m_editTextLength = 0;
    std::optional<QList<std::shared_ptr<GXPDFQuadrangle>>> m_editSelectedBounds;
    QPointF m_cursorPosition;
    float m_cursorHeight = 0;
    bool m_isMoveLeft = false;
    QList<Operation> m_paragraphOperations;
    RevertValue m_imageRevertOperation;
    bool m_isDraging = false;
    QRectF m_dragingRect;
    // What the cached rectangles were measured for. They hold only for the same paragraphs at the
    // same scale and rotation. The fields are mutable because paragraphRects is const.
    mutable QList<std::shared_ptr<GXPDFParagraph>> m_hitParagraphs;
    // Handed out by reference, so a caller must not keep the result across a later call that
    // measures again.
    mutable QList<QRectF> m_hitRects;
    mutable double m_hitScale = 0;
    mutable int m_hitRotate = 0;
    // Starts false so that the zero scale and rotation above are not mistaken for a measured
    // state.
    mutable bool m_hitValid = false;
};
