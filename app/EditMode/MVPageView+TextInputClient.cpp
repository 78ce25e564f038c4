// The page view as the client of the input system in edit mode: a small
// store for text being composed (drawn below the caret), and committed text
// handed to the paragraph manager, at once or held and inserted together.

#include "DocumentView/PageList/MVPageView.h"

#include "MVParagraphsManager.h"
#include "MVTextInputClock.h"

#include "document/GXPDFDocSecurity.h"
#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "Shell/MVStatusCenter.h"
#include "Shell/MVStatusCodes.h"
#include "undo/UndoManager.h"

#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

constexpr double kDefaultTextInputFontSize = 16.0;
constexpr int kImmediateHoldMs = 10;
constexpr int kHeldInsertMs = 600;

bool inEditMode()
{
    MVStatusCenter *center = MVStatusCenter::share();
    return center->currentStatus() && center->mainMode() == MVMainModeEdit;
}

// Page views with held text: what a flush before another event must reach.
QList<QPointer<MVPageView>> &holdingViews()
{
    // The weak pointers turn null when a view is destroyed, so whoever walks the list has to test
    // each entry.
    static QList<QPointer<MVPageView>> views;
    return views;
}

} // namespace

// State of one view's text input. Text is composed in the store, moves to the buffer when
// committed, and leaves the buffer when it is inserted in the paragraph. Ranges count characters
// of the store, not of the paragraph.
class MVTextInputStore {
public:
    QTextDocument store; // the backing store
    QString buffer;      // committed text not yet in the paragraph
    QTextCharFormat defaultFormat;
    QTextCharFormat markedFormat;
    MVPageView::TextRange markedRange{MVPageView::kNotFound, 0};
    MVPageView::TextRange selectedRange{0, 0};
    // True for a while after an insertion. Text committed in that time is held in the buffer
    // instead of being inserted at once.
    bool markedInsert = false;
    // In seconds, while the clock takes milliseconds. It sets how long markedInsert stays true
    // after the next insertion.
    double resetDelay = 0.01;

    // A QTextDocument counts its closing paragraph separator too, so an empty store has a
    // characterCount of 1 and a length of 0.
    qint64 length() const { return store.characterCount() - 1; }
    MVPageView::TextRange clamp(MVPageView::TextRange r) const
    {
        // A range past the end is cut to the text there is.
        const qint64 n = length();
        // The location is cut first because the room for the length depends on it: with 5
        // characters in the store, {3, 10} becomes {3, 2}.
        r.location = std::clamp<qint64>(r.location, 0, n);
        r.length = std::clamp<qint64>(r.length, 0, n - r.location);
        return r;
    }
    void replace(MVPageView::TextRange r, const QString &text, const QTextCharFormat &format)
    {
        r = clamp(r);
        QTextCursor cursor(&store);
        cursor.setPosition(int(r.location));
        cursor.setPosition(int(r.location + r.length), QTextCursor::KeepAnchor);
        // insertText replaces what the cursor has selected, so an empty text makes this a plain
        // deletion.
        cursor.insertText(text, format);
    }
};

// Does nothing once the store exists, so the methods that need a store can call it at their start.
void MVPageView::initTextInputData()
{
    if (m_textInput)
        return;
    m_textInput = new MVTextInputStore;
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(kDefaultTextInputFontSize);
    m_textInput->store.setDefaultFont(font);
    QTextOption option = m_textInput->store.defaultTextOption();
    option.setAlignment(Qt::AlignHCenter);
    m_textInput->store.setDefaultTextOption(option);
    m_textInput->store.setTextWidth(width());
    m_textInput->defaultFormat.setFont(font);
    m_textInput->markedFormat = m_textInput->defaultFormat;
    m_textInput->markedFormat.setForeground(QColor(Qt::lightGray));
    m_textInput->markedInsert = false;
}

void MVPageView::releaseTextInputData()
{
    // The view leaves the list of holders because its buffer goes with the store: text still held
    // here is dropped, not inserted. Call flushHeldText first to keep it.
    holdingViews().removeAll(this);
    delete m_textInput;
    m_textInput = nullptr;
    m_markedLength = 0;
}

// Drops the text being composed but leaves the buffer alone, so committed text that is waiting for
// its timer is still inserted.
void MVPageView::resetTextInputData()
{
    if (!m_textInput || m_textInput->length() == 0)
        return;
    m_textInput->store.clear();
    m_textInput->selectedRange = {0, 0};
    unmarkText();
}

QString MVPageView::storeText() const { return m_textInput ? m_textInput->store.toPlainText() : QString(); }
QString MVPageView::heldText() const { return m_textInput ? m_textInput->buffer : QString(); }
bool MVPageView::markedInsert() const { return m_textInput && m_textInput->markedInsert; }

QString MVPageView::markedText() const
{
    if (!m_textInput || !hasMarkedText())
        return QString();
    const TextRange r = m_textInput->clamp(m_textInput->markedRange);
    return storeText().mid(r.location, r.length);
}

bool MVPageView::hasMarkedText() const { return m_textInput && m_textInput->markedRange.location != kNotFound; }

MVPageView::TextRange MVPageView::markedRange() const
{
    return m_textInput ? m_textInput->markedRange : TextRange{kNotFound, 0};
}

MVPageView::TextRange MVPageView::selectedRange() const
{
    return m_textInput ? m_textInput->selectedRange : TextRange{0, 0};
}

void MVPageView::unmarkText()
{
    m_markedLength = 0;
    if (m_textInput)
        m_textInput->markedRange = {kNotFound, 0};
}

void MVPageView::insertTextReplacementRange(const QString &text, TextRange range)
{
    initTextInputData();
    MVTextInputStore &in = *m_textInput;
    // Without an explicit range the commit replaces the composed text if there is a mark, else the
    // selection.
    if (range.location == kNotFound)
        range = hasMarkedText() ? in.markedRange : in.selectedRange;
    in.replace(range, text, in.defaultFormat);
    in.selectedRange = {in.length(), 0};
    unmarkText();
    update();
    // Taken before the append, because the first piece held starts the timer and later pieces just
    // join the buffer. For example, "a" is inserted at once and opens a 10 ms hold; "b" and "c"
    // committed within it wait and go in together as "bc" when the 600 ms timer fires.
    const bool wasEmpty = in.buffer.isEmpty();
    in.buffer += in.store.toPlainText();
    if (!in.buffer.isEmpty() && !holdingViews().contains(this))
        holdingViews().append(this);
    if (!in.markedInsert) {
        in.resetDelay = kImmediateHoldMs / 1000.0;
        executeInsertTextToParagraphOperation();
    } else if (wasEmpty) {
        in.resetDelay = kHeldInsertMs / 1000.0;
        QPointer<MVPageView> self(this);
        // The timer may fire after the view is gone, hence the weak pointer.
        MVTextInputClock::schedule(this, kHeldInsertMs, [self] {
            if (self)
                self->executeInsertTextToParagraphOperation();
        });
    }
    // The insertion runs code outside this method, so the store is looked up again through the
    // member: the reference `in` would dangle if the store had been released meanwhile.
    if (!m_textInput)
        return;
    m_textInput->store.clear();
    m_textInput->selectedRange = {0, 0};
    m_textInput->markedRange = {kNotFound, 0};
    m_markedLength = 0;
}

// Hands the buffer to the paragraph manager, then opens a new hold that lasts resetDelay. The hold
// opens even when the buffer was empty or the document refused the text.
void MVPageView::executeInsertTextToParagraphOperation()
{
    if (!m_textInput)
        return;
    MVTextInputStore &in = *m_textInput;
    if (!in.buffer.isEmpty()) {
        // The buffer is copied and emptied before the insertion, so a flush that happens during it
        // finds nothing to insert a second time. It also means that text refused by the document's
        // security is dropped, not kept for later.
        const QString text = in.buffer;
        in.buffer.clear();
        holdingViews().removeAll(this);
        // A document that may not change takes no text.
        GXPDFDocument *document = m_pdfPage ? m_pdfPage->pdfDocument() : nullptr;
        // A document without a security object counts as one that may be changed.
        auto security = document ? document->docSecurity() : nullptr;
        if (m_paragraphManager && (!security || security->canChangeDoc())) {
            m_paragraphManager->insertPoint(text, QPointF());
            update();
        }
    }
    in.markedInsert = true;
    QPointer<MVPageView> self(this);
    // The added half rounds to the nearest millisecond, so that a product just under 600 is not
    // cut to 599.
    MVTextInputClock::schedule(this, int(in.resetDelay * 1000 + 0.5), [self] {
        if (self)
            self->resetMarkedInsert();
    });
}

void MVPageView::resetMarkedInsert()
{
    if (m_textInput)
        m_textInput->markedInsert = false;
}

void MVPageView::flushHeldText()
{
    if (!m_textInput || m_textInput->buffer.isEmpty())
        return;
    executeInsertTextToParagraphOperation();
    // Its own step, as its timer would have made it.
    GXPDFDocument *document = m_pdfPage ? m_pdfPage->pdfDocument() : nullptr;
    if (document && document->undoManager())
        document->undoManager()->closeAutomaticGroup();
}

void MVPageView::flushAllHeldText()
{
    // A copy is walked because flushing a view takes it out of the shared list.
    const QList<QPointer<MVPageView>> views = holdingViews();
    for (const QPointer<MVPageView> &view : views)
        if (view)
            view->flushHeldText();
}

// Puts text being composed in the store in place of the previous composition and marks it.
// `selected` is relative to the new text, not to the store.
void MVPageView::setMarkedTextSelectedRangeReplacementRange(const QString &text, TextRange selected, TextRange range)
{
    initTextInputData();
    MVTextInputStore &in = *m_textInput;
    m_markedLength = text.size();
    if (range.location == kNotFound)
        range = hasMarkedText() ? in.markedRange : in.selectedRange;
    // Cut here and not just inside replace, because the location is also used for the mark and the
    // selection below.
    range = in.clamp(range);
    if (!text.isEmpty()) {
        in.replace(range, text, in.markedFormat);
        in.markedRange = {range.location, text.size()};
    } else {
        // Empty text ends the composition: what was marked is deleted and the mark goes with it.
        in.replace(range, QString(), in.defaultFormat);
        unmarkText();
    }
    // Moves the selection to store positions: text placed at 3 with its cursor at 2 gives a cursor
    // at 5.
    in.selectedRange = {range.location + selected.location, selected.length};
    update();
}

void MVPageView::deleteCharactersInRange(TextRange r)
{
    if (!m_textInput)
        return;
    MVTextInputStore &in = *m_textInput;
    r = in.clamp(r);
    const qint64 e = r.location + r.length;
    TextRange &m = in.markedRange;
    // The mark is adjusted from the old positions, before the text is removed. With the mark at
    // {4, 3}, deleting {2, 3} ends one character into it and leaves {2, 2}; deleting {0, 2} lies
    // wholly before it and gives {2, 3}.
    if (m.location != kNotFound) {
        if (e >= m.location && e - m.location < m.length)
            m = {r.location, m.length + m.location - e};
        else if (r.location < m.location)
            m.location -= r.length;
        if (m.length == 0)
            unmarkText();
    }
    in.replace(r, QString(), in.defaultFormat);
    in.selectedRange = {r.location, 0};
    update();
}

void MVPageView::inputMethodEvent(QInputMethodEvent *event)
{
    if (!inEditMode()) {
        event->ignore();
        return;
    }
    initTextInputData();
    // The commit is handled before the preedit: it clears the store and the mark, so a new
    // composition in the same event starts in an empty store.
    if (!event->commitString().isEmpty()) {
        TextRange range{kNotFound, 0};
        // The replacement start is relative to the cursor and may be negative; a start that would
        // fall before the store's text is raised to 0.
        if (event->replacementLength() > 0)
            range = {std::max<qint64>(0, selectedRange().location + event->replacementStart()),
                     event->replacementLength()};
        insertTextReplacementRange(event->commitString(), range);
    }
    const QString preedit = event->preeditString();
    // An empty preedit still has to pass when there is a mark, since that is how an input method
    // withdraws its composition.
    if (!preedit.isEmpty() || hasMarkedText()) {
        // The cursor stands at the end of the preedit unless the event gives a position, which is
        // kept within the text.
        TextRange within{preedit.size(), 0};
        for (const QInputMethodEvent::Attribute &a : event->attributes())
            if (a.type == QInputMethodEvent::Cursor)
                within = {std::clamp<qint64>(a.start, 0, preedit.size()), 0};
        setMarkedTextSelectedRangeReplacementRange(preedit, within, TextRange{kNotFound, 0});
    }
    event->accept();
}

QVariant MVPageView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return inEditMode();
    case Qt::ImCursorRectangle:
        if (m_caretView)
            return QRectF(m_caretView->geometry());
        return QRectF();
    // The input method is told about the store alone, not the paragraph's text, so the cursor and
    // anchor answers below are positions in the store as well.
    case Qt::ImSurroundingText:
        return storeText();
    case Qt::ImCursorPosition:
        return selectedRange().location + selectedRange().length;
    case Qt::ImAnchorPosition:
        return selectedRange().location;
    default:
        return QWidget::inputMethodQuery(query);
    }
}
