// The paragraph manager's state: what a click and a key mean, the
// selection, objects kept by index, and the page view's ownership.

#include "EditModeFixtures.h"
#include "../DocumentViewFixtures.h"

#include "DocumentView/MVCursors.h"
#include "DocumentView/PageList/MVPageView.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace editmode_state_tests {

using namespace editmode;

// The arrow codes come in blocks of four, ordered left, right, up, down: 4 to 7 with Command, 8 to
// 11 with Shift, 12 to 15 with both, 16 to 19 bare. Shift+Up is therefore 8 + 2 = 10. A, Z and X
// give 1 to 3 with Command and 0 in the rows without it; 0 means that the key has no function.
TEST(EditKeys, EveryKeyAndModifierHasItsCode)
{
    struct Row {
        int key;
        Qt::KeyboardModifiers mods;
        qint64 code;
    };
    // By default Qt reports the Mac's Command key as ControlModifier, so cmd is Command there and
    // Ctrl on other platforms.
    const Qt::KeyboardModifiers none = Qt::NoModifier, shift = Qt::ShiftModifier, cmd = Qt::ControlModifier,
                                both = Qt::ShiftModifier | Qt::ControlModifier;
    const QList<Row> rows = {
        {Qt::Key_Up, none, 18},       {Qt::Key_Up, shift, 10},       {Qt::Key_Up, cmd, 6},
        {Qt::Key_Up, both, 14},       {Qt::Key_Down, none, 19},      {Qt::Key_Down, shift, 11},
        {Qt::Key_Down, cmd, 7},       {Qt::Key_Down, both, 15},      {Qt::Key_Left, none, 16},
        {Qt::Key_Left, shift, 8},     {Qt::Key_Left, cmd, 4},        {Qt::Key_Left, both, 12},
        {Qt::Key_Right, none, 17},    {Qt::Key_Right, shift, 9},     {Qt::Key_Right, cmd, 5},
        {Qt::Key_Right, both, 13},    {Qt::Key_A, cmd, 1},           {Qt::Key_Z, cmd, 2},
        {Qt::Key_X, cmd, 3},          {Qt::Key_A, none, 0},          {Qt::Key_Z, shift, 0},
        {Qt::Key_X, none, 0},         {Qt::Key_Delete, none, 20},    {Qt::Key_Backspace, none, 21},
        {Qt::Key_Escape, none, 22},   {Qt::Key_Tab, none, 23},       {Qt::Key_Return, none, 24},
        {Qt::Key_Enter, none, 24},    {Qt::Key_B, cmd, 0},
        // Modifiers other than Shift and Command do not count.
        {Qt::Key_Up, Qt::AltModifier, 18}, {Qt::Key_Left, Qt::ShiftModifier | Qt::MetaModifier, 8},
        {Qt::Key_A, Qt::ControlModifier | Qt::AltModifier, 1},
    };
    for (const Row &row : rows) {
        // Ctrl changes a key's text: the code goes by the key.
        QKeyEvent event(QEvent::KeyPress, row.key, row.mods, row.mods & cmd ? QString(QChar(1)) : QString());
        EXPECT_EQ(MVParagraphsManager::functionCombinationTypeForKeyDownEvent(&event), row.code)
            << "key " << row.key << " modifiers " << int(row.mods);
    }
    // A null event must be answered like a key without a function, not dereferenced.
    EXPECT_EQ(MVParagraphsManager::functionCombinationTypeForKeyDownEvent(nullptr), 0);
}

class EditState : public EditDoc {
public:
    // Returns the manager's action code for a plain left press at p and lets the manager fill in
    // track. The same point serves as local and global position, so p has to be in the coordinates
    // the manager's frames use.
    qint64 click(const QPointF &p, bool *track)
    {
        QMouseEvent press(QEvent::MouseButtonPress, p, p, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        return m().actionTypeForMouseDownEventNeedTrackMouse(&press, track);
    }
};

// The same point gives different codes depending on what was selected before the press. A border
// gives 4 for an object, 2 for a paragraph holding the caret and 6 for several objects; with the
// move cursor showing, these become 7, 3 and 9. Inside a paragraph the code is 1, inside an image
// 7, and a miss gives 0.
TEST_F(EditState, ClicksAreClassifiedByStateBorderAndCursor)
{
    const Paragraph hello = paragraphStarting(QStringLiteral("Hello"));
    ASSERT_TRUE(hello);
    const long image = imageIndex();
    ASSERT_GE(image, 0);
    // The border points below are measured from these frames and not from the object's own
    // rectangle, because the frame is what the manager hit-tests and it lies a little outside the
    // object.
    const QRectF imageFrame = m().rectForObject(object(image));
    const QRectF helloFrame = m().rectForObject(hello);
    const QPointF helloInside = hello->contentBound()->rect().center();

    // The Hover setups only mark an object as being under the mouse and select nothing, so those
    // rows show that the press itself makes the selection. SingleHelloObject and SingleHelloCaret
    // select the same paragraph, without and with a caret.
    enum Setup { Nothing, HoverImage, HoverHello, SingleImage, SingleHelloObject, SingleHelloCaret, Mult };
    struct Row {
        const char *name;
        Setup setup;
        QPointF point;
        bool moveCursor;
        qint64 code;
        bool tracks;
        // The mode after the press: 0 for nothing selected, 1 for a single object, 2 for several.
        // The press may change it, as when a miss takes a selected image from 1 back to 0.
        qint64 stateAfter;
        qint64 subModeAfter;
    };
    const QPointF imageBorder(imageFrame.center().x(), imageFrame.top() + 1);
    // 2 points inside the edge is still the edge.
    const QPointF imageBand(imageFrame.center().x(), imageFrame.top() + 1.9);
    const QPointF helloBorder(helloFrame.center().x(), helloFrame.bottom() - 1);
    const QPointF empty(5, 390);
    // Two points in the last rows are markers, not places: a null point means the left border of
    // the joint selection, and (-1, -1) means the middle of the image. Both are replaced in the
    // Mult setup, since the joint bounds exist only once the objects are selected.
    const QList<Row> rows = {
        {"nothing hit", Nothing, empty, false, 0, true, 0, 0},
        {"hover image border", HoverImage, imageBorder, false, 4, true, 1, 0},
        {"hover image border, move cursor", HoverImage, imageBorder, true, 7, true, 1, 0},
        {"hover image inside", HoverImage, imageFrame.center(), false, 7, true, 1, 0},
        {"hover paragraph inside", HoverHello, helloInside, false, 1, true, 1, 1},
        {"image border", SingleImage, imageBorder, false, 4, true, 1, 0},
        {"image border band", SingleImage, imageBand, false, 4, true, 1, 0},
        {"image border, move cursor", SingleImage, imageBorder, true, 7, true, 1, 0},
        {"image inside", SingleImage, imageFrame.center(), false, 7, true, 1, 0},
        {"image, elsewhere", SingleImage, empty, false, 0, true, 0, 0},
        {"paragraph object inside", SingleHelloObject, helloInside, false, 1, true, 1, 1},
        {"paragraph object border", SingleHelloObject, helloBorder, false, 4, true, 1, 0},
        {"caret paragraph border", SingleHelloCaret, helloBorder, false, 2, true, 1, 1},
        {"caret paragraph border, move cursor", SingleHelloCaret, helloBorder, true, 3, true, 1, 1},
        {"caret paragraph inside", SingleHelloCaret, helloInside, false, 1, true, 1, 1},
        {"several, border", Mult, QPointF(), false, 6, true, 2, 0},
        {"several, border, move cursor", Mult, QPointF(), true, 9, true, 2, 0},
        {"several, inside", Mult, QPointF(-1, -1), false, 9, true, 2, 0},
        {"several, elsewhere", Mult, empty, false, 0, true, 0, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A press leaves its selection behind, so without this reset a row would start in the
        // state the previous row ended in.
        m().cancelAll();
        QPointF point = row.point;
        switch (row.setup) {
        case Nothing:
            break;
        case HoverImage:
            m().setMoveDetectedObject(object(image));
            break;
        case HoverHello:
            m().setMoveDetectedObject(hello);
            break;
        case SingleImage:
            // Sub-mode 0 selects the object as a whole and takes no caret, hence the null
            // position. Sub-mode 1, used for the caret setup below, needs the position at which
            // the caret starts.
            m().switchToSingleObjectEditSubModeTextEdtiBeginCursorPosition(object(image), 0, nullptr);
            break;
        case SingleHelloObject:
            m().switchToSingleObjectEditSubModeTextEdtiBeginCursorPosition(hello, 0, nullptr);
            break;
        case SingleHelloCaret:
            m().switchToSingleObjectEditSubModeTextEdtiBeginCursorPosition(hello, 1, hello->cursorPosition(helloInside));
            break;
        case Mult:
            m().addObjectToMultiSelect(hello);
            m().addObjectToMultiSelect(object(image));
            if (point.isNull())
                point = QPointF(m().maxSelectedBounds().left() + 1, m().maxSelectedBounds().center().y());
            else if (point == QPointF(-1, -1))
                point = imageFrame.center();
            break;
        }
        // The cursor shown is an input to the classification: on a border it decides between 4 and
        // 7, 2 and 3, or 6 and 9. It is set after the setup and just before the press, so that
        // nothing in the setup can replace it.
        MVCursors::setCursorWithName(row.moveCursor ? QStringLiteral("cursor_move.png") : QStringLiteral("system_arrow"));
        // Starts as false so that the expected true must have been written by the call.
        bool track = false;
        EXPECT_EQ(click(point, &track), row.code);
        EXPECT_EQ(track, row.tracks);
        EXPECT_EQ(m().contentEditMode(), row.stateAfter);
        // The sub-mode has a meaning only while a single object is being edited, so the 0 in the
        // other rows is a filler and is not compared.
        if (row.stateAfter == 1) {
            EXPECT_EQ(m().singleEditSubMode(), row.subModeAfter);
        }
    }
    // The cursor is set through a static call and outlives this fixture, so the arrow is put back
    // for the tests that run afterwards.
    MVCursors::setCursorWithName(QStringLiteral("system_arrow"));
}

TEST_F(EditState, ACaretClickMovesTheCaretFirstAndAClickOnItSelects)
{
    const Paragraph hello = paragraphStarting(QStringLiteral("Hello"));
    ASSERT_TRUE(hello);
    const QRectF r = hello->contentBound()->rect();
    m().switchToSingleObjectEditSubModeTextEdtiBeginCursorPosition(hello, 1, at(hello, 0));
    // A fraction of the paragraph's own width keeps the point inside the text whatever the font's
    // metrics are, and far enough from the start to mean another caret position.
    const QPointF later(r.left() + r.width() * 0.6, r.center().y());
    bool track = false;
    EXPECT_EQ(m().actionTypeForMouseDownAtPointNeedTrackMouse(later, &track), 1);
    EXPECT_TRUE(track);
    EXPECT_TRUE(m().textEditBeginCursorPosition()->equals(hello->cursorPosition(later)));
    // Guards the check above: if both points gave the same position, a caret that had never moved
    // would pass too.
    EXPECT_FALSE(m().textEditBeginCursorPosition()->equals(at(hello, 0)));
}

TEST_F(EditState, SelectionCases)
{
    const Paragraph hello = paragraphStarting(QStringLiteral("Hello"));
    const Paragraph second = paragraphStarting(QStringLiteral("Second"));
    ASSERT_TRUE(hello && second);
    const long image = imageIndex();
    struct Row {
        const char *name;
        // Each action starts from a cancelled manager and receives it as an argument; the lambdas
        // hold the paragraphs and the image index by reference, so the rows must not outlive this
        // test body.
        std::function<void(MVParagraphsManager &)> act;
        qint64 state;
        int selected;
        bool hover;
    };
    const QList<Row> rows = {
        {"an equal bound is not added twice",
         [&](MVParagraphsManager &mm) {
             mm.addObjectToMultiSelect(hello);
             // A new wrapper of the same paragraph: the same bound.
             mm.addObjectToMultiSelect(paragraphStarting(QStringLiteral("Hello")));
         },
         2, 1, false},
        {"an image kept by index is not added twice",
         [&](MVParagraphsManager &mm) {
             mm.addObjectToMultiSelect(object(image));
             page(0)->updateContent(); // new wrappers
             mm.addObjectToMultiSelect(object(image));
         },
         2, 1, false},
        {"shift on a selected object removes it",
         [&](MVParagraphsManager &mm) {
             mm.toggleObjectToMultiSelect(hello);
             mm.toggleObjectToMultiSelect(second);
             mm.toggleObjectToMultiSelect(hello);
         },
         2, 1, false},
        {"removing the last keeps state 2",
         [&](MVParagraphsManager &mm) {
             // Toggling the same object twice adds it and takes it out again. The manager stays in
             // the multiple mode with an empty list and does not fall back to 0.
             mm.toggleObjectToMultiSelect(object(image));
             mm.toggleObjectToMultiSelect(object(image));
         },
         2, 0, false},
        {"no hover shadow on the selected object",
         [&](MVParagraphsManager &mm) {
             // The rebuild between selecting and hovering gives the image a new wrapper, so a
             // comparison of pointers would take it for another object and show the shadow. The
             // manager has to recognise it by its index.
             mm.switchToSingleObjectEditSubModeTextEdtiBeginCursorPosition(object(image), 0, nullptr);
             page(0)->updateContent();
             mm.setMoveDetectedObject(object(image));
         },
         1, 0, false},
        {"hover on another object",
         [&](MVParagraphsManager &mm) {
             mm.switchToSingleObjectEditSubModeTextEdtiBeginCursorPosition(object(image), 0, nullptr);
             mm.setMoveDetectedObject(second);
         },
         1, 0, true},
        {"a rubber band over nothing", [&](MVParagraphsManager &mm) { mm.switchToMultiObjectEditModeToPoint({1, 380}, {20, 395}); },
         0, 0, false},
        {"a rubber band around the image",
         [&](MVParagraphsManager &mm) {
             // The band is 3 points larger than the image on each side, so it encloses the whole
             // image.
             const QRectF r = object(image)->rect().adjusted(-3, -3, 3, 3);
             mm.switchToMultiObjectEditModeToPoint(r.topLeft(), r.bottomRight());
         },
         2, 1, false},
        {"a rubber band over both paragraphs",
         [&](MVParagraphsManager &mm) { mm.switchToMultiObjectEditModeToPoint({30, 40}, {230, 205}); }, 2, 2, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        m().cancelAll();
        row.act(m());
        EXPECT_EQ(m().contentEditMode(), row.state);
        // The list is absent outside the multiple mode, and value_or counts that as 0. A single
        // selected object is not in this list either, which is why the hover rows expect state 1
        // with 0 selected.
        EXPECT_EQ(m().multSelectedObjects().value_or(QList<MVParagraphsManager::Object>()).size(), row.selected);
        EXPECT_EQ(bool(m().moveDetectedObject()), row.hover);
    }
}

TEST_F(EditState, ObjectsAreKeptByIndexAcrossRebuilds)
{
    const long image = imageIndex();
    m().switchToSingleObjectEditSubModeTextEdtiBeginCursorPosition(object(image), 0, nullptr);
    // Keeping the old wrapper alive across the rebuild means a new one cannot be given the same
    // address, so the comparison of pointers below is meaningful.
    auto before = m().singleObject();
    page(0)->updateContent();
    auto after = m().singleObject();
    ASSERT_TRUE(after);
    EXPECT_NE(before.get(), after.get());
    // The manager must hand out the very wrapper the page lists now. Edits made through a stale
    // one would not reach the rebuilt content.
    EXPECT_EQ(after.get(), object(image).get());
    EXPECT_EQ(m().typeForObject(after), MVEditObjectTypeContent);
    EXPECT_EQ(m().typeForObject(paragraphs().value(0)), MVEditObjectTypeParagraph);
    EXPECT_EQ(m().typeForObject(nullptr), MVEditObjectTypeNone);
    // The path object: type 1, found at its middle.
    const long path = pathIndex();
    ASSERT_GE(path, 0);
    auto hit = m().detectedObjectAtPoint(object(path)->rect().center());
    EXPECT_EQ(m().translateContentElementToNumber(hit), path);
    EXPECT_FALSE(m().detectedObjectAtPoint(QPointF(5, 395)));
    EXPECT_EQ(m().rectForObject(nullptr), QRectF());
    // The frame is the object's rectangle grown by 4 points on every side, so an object 10 wide
    // has a frame 18 wide.
    EXPECT_EQ(m().rectForObject(object(path)), object(path)->rect().adjusted(-4, -4, 4, 4));
}

TEST_F(EditState, ThePageViewOwnsAManagerBoundToItsPage)
{
    MVPageView view(QRectF(0, 0, 400, 400));
    auto manager = view.paragraphManager();
    ASSERT_TRUE(manager);
    EXPECT_FALSE(manager->pdfPage());
    view.setPdfPage(page(1));
    EXPECT_EQ(manager->pdfPage(), page(1));
    view.setPdfPage(page(0));
    EXPECT_EQ(manager->pdfPage(), page(0));
    // The view gives up its manager, but the local copy keeps the object alive so that its page
    // can still be read below.
    view.setParagraphManager(nullptr);
    EXPECT_FALSE(view.paragraphManager());
    view.setPdfPage(page(2)); // nothing to bind, no crash
    // Still the page from before the release: a view binds just the manager it currently holds.
    EXPECT_EQ(manager->pdfPage(), page(0));
}

TEST(EditOwnership, TheDocumentViewsPageViewsCarryManagersDroppedAtClose)
{
    docviewtest::OpenView v(docviewtest::FromBytes{}, fixturePdf());
    ASSERT_TRUE(v.opened());
    MVPageView *focus = v.controller->focusPageView();
    ASSERT_TRUE(focus);
    auto manager = focus->paragraphManager();
    ASSERT_TRUE(manager);
    ASSERT_EQ(manager->pdfPage(), focus->pdfPage());
    // The manager reaches its view through the page.
    EXPECT_EQ(manager->pdfPage()->pageView(), focus);
    auto list = manager->pdfPage()->pdfContentObjectList();
    // The last object in the page's list will do, since the test needs some selection that the
    // save can end.
    manager->addObjectToMultiSelect(list->contentObjectAtIndex(list->count() - 1));
    EXPECT_EQ(manager->contentEditMode(), 2);
    // A save ends the edit.
    v.controller->pdfDocumentDocumentWillSave(v.document.get(), nullptr);
    EXPECT_EQ(manager->contentEditMode(), 0);
    v.controller->closeDocument();
    EXPECT_FALSE(focus->paragraphManager());
}

TEST_F(EditState, CancellingEndsEveryStateAndAnswersZero)
{
    const Paragraph hello = paragraphStarting(QStringLiteral("Hello"));
    m().switchToSingleObjectEditSubModeTextEdtiBeginCursorPosition(hello, 1, at(hello, 2));
    // The temporary bound is stored on the paragraph and not in the manager, so cancelling has to
    // reach into the edited object to clear it as well.
    hello->setTempBound(QRectF(1, 2, 3, 4));
    EXPECT_TRUE(m().textEditBeginCursorPosition());
    EXPECT_EQ(m().cancelAll(), 0);
    EXPECT_EQ(m().contentEditMode(), 0);
    EXPECT_FALSE(m().singleObject());
    EXPECT_FALSE(m().textEditBeginCursorPosition());
    EXPECT_EQ(hello->tempBound(), QRectF());
    // After a cancel the list is absent, unlike the empty list left behind when the last object is
    // toggled off.
    EXPECT_FALSE(m().multSelectedObjects());
}

} // namespace editmode_state_tests
