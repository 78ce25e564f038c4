/*
 * Edits a field's text under its limits and format. Two texts are kept: m_actualStringValue is the
 * raw value, and the document holds what is shown, which may be formatted or asterisks.
 * setStringValue() changes both, setString() only the shown one, and setIsTextEditMode() chooses
 * between raw and formatted. Typing, pasting, cutting and composed text each pass their own
 * checks, update the raw value, renew the comb spacing and post a notification, on which the
 * scroll view sizes the text again. Outside password mode the shown text is read back as the
 * value, so edits belong in edit mode.
 */
#include "MVFieldTextView.h"

#include "MVFieldText.h"
#include "MVFormConstants.h"

#include "FieldProperties/Formats/MVFormFormateMgr.h"
#include "FieldProperties/Formats/MVFormFormateSpecial.h"
#include "FieldProperties/Formats/MVFormFormatter.h"
#include "notifications/NotificationCenter.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QWheelEvent>

#include <algorithm>
#include <iterator>

const QString MVFormViewMouseDownEvent = QStringLiteral("MVFormViewMouseDownEvent");
const QString MVFormViewMouseUpEvent = QStringLiteral("MVFormViewMouseUpEvent");
const QString MVFormViewRightMouseDownEvent = QStringLiteral("MVFormViewRightMouseDownEvent");
const QString MVFormViewKeyDownEndEvent = QStringLiteral("MVFormViewKeyDownEndEvent");
// The string is shorter than the constant's name, so observers need the constant itself.
const QString MVFormTextChangedNotification = QStringLiteral("MVFormTextChanged");

// Gives special keys one character each, so that later tests need only a single value. Arrow keys
// carry no text in Qt; without an entry they would count as keys that type nothing.
const MVFieldTextView::KeyChar MVFieldTextView::kKeyChars[] = {
    {0xF700, Qt::Key_Up},        {0xF701, Qt::Key_Down},  {0xF702, Qt::Key_Left}, {0xF703, Qt::Key_Right},
    {0x7F, Qt::Key_Backspace},   {0xF728, Qt::Key_Delete}, {9, Qt::Key_Tab},      {13, Qt::Key_Return},
    {3, Qt::Key_Enter},
};
const int MVFieldTextView::kKeyCharCount = int(std::size(MVFieldTextView::kKeyChars));

namespace {

// Arrows, backspace and delete, which skip the format and length checks. Tab, Return and Enter are
// in the table but not here, so Return is still checked.
bool isFunctionChar(char16_t c) { return (c >= 0xF700 && c <= 0xF703) || c == 0x7F || c == 0xF728; }

} // namespace

// The table is searched first, then the first UTF-16 unit of the key's text is taken. 0 means that
// the key types nothing.
char16_t MVFieldTextView::keyCharOf(const QKeyEvent *event)
{
    for (const KeyChar &k : kKeyChars)
        if (event->key() == k.key)
            return k.character;
    const QString text = event->text();
    return text.isEmpty() ? 0 : text.at(0).unicode();
}

MVFieldTextView::MVFieldTextView(QWidget *parent) : QTextEdit(parent)
{
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    MVFieldText::clearBackgroundPalette(this);
    // Text must begin right at the editor's edge: the comb margin and the text rectangle saved for
    // the field are reckoned from there.
    document()->setDocumentMargin(0);
    setAcceptRichText(false);
    // No history is kept, and keyPressEvent() drops the undo and redo keys to match.
    setUndoRedoEnabled(false);
    setTabChangesFocus(false);
    setLineWrapMode(QTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
}

// ---- values ----

void MVFieldTextView::setStringValue(const QString &value)
{
    // A single line cannot hold breaks or tabs, so each becomes one space and the length stays the
    // same.
    QString v = value;
    if (m_textMode == 0) {
        for (QChar &c : v)
            if (c == u'\r' || c == u'\n' || c == u'\t')
                c = u' ';
    }
    // A maximum of 0 means no limit. With a maximum of 5 and nothing selected, 1234567 is stored
    // as 12345.
    if (!isValidTextLength(v) && m_maxTextLength > 0 && quint64(v.size()) > m_maxTextLength)
        v = v.left(qsizetype(m_maxTextLength));
    m_actualStringValue = v;
    setString(v);
}

// Changes only what is shown. A password gets one asterisk per character, so a position in the
// shown text is also a position in the raw value; typing and pasting of passwords depend on that.
void MVFieldTextView::setString(const QString &text)
{
    const QString shown = m_passwordMode && !text.isEmpty() ? QString(text.size(), u'*') : text;
    // Alignment and insertion point are read before the text is replaced, as replacing it can lose
    // both.
    const Qt::Alignment align = alignment();
    QTextCursor keep = textCursor();
    const int at = keep.position();
    // Views set their text several times while they are made; the same text
    // again keeps its layout (its formats are the whole text's already).
    if (shown != toPlainText())
        setPlainText(shown);
    // A new text takes the alignment of the old one.
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    QTextBlockFormat block;
    block.setAlignment(align);
    all.mergeBlockFormat(block);
    // A shorter text may end before the old position, hence the limit.
    placeCursor(std::min(at, int(shown.size())));
    applyCombSpacing();
}

// Wrapped text breaks between words, or inside a word that is wider than the line.
void MVFieldTextView::setTextMode(qint64 mode)
{
    m_textMode = mode;
    const bool wrapped = mode == 1;
    setLineWrapMode(wrapped ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    setWordWrapMode(wrapped ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
}

void MVFieldTextView::setTextFormateMgr(const std::shared_ptr<MVFormFormateMgr> &mgr)
{
    if (mgr == m_formateMgr)
        return;
    m_formateMgr = mgr;
    const qint64 kind = formatKind();
    // True for formats that take plain digits and signs. For these, as for passwords, the input
    // method is switched off; custom formats, masks and no format keep it.
    const bool roman = mgr && kind != MVFormFormateTypeCustom && kind != MVFormFormateTypeNone
                       && !(kind == MVFormFormateTypeSpecial && specialStyle() == MVFormFormateSpecialMask);
    setInputMethodHints(roman || m_passwordMode ? Qt::ImhLatinOnly : Qt::ImhNone);
    setAttribute(Qt::WA_InputMethodEnabled, !(roman || m_passwordMode));
    // Shows the stored value in the new format; the post below then lets the scroll view fit it.
    setIsTextEditMode(false);
    post(MVFormTextChangedNotification);
}

// The raw value is never altered here, so switching back and forth loses nothing. Without a format
// the document is left as it is.
void MVFieldTextView::setIsTextEditMode(bool on)
{
    m_editMode = on;
    if (!m_formateMgr)
        return;
    const qint64 kind = m_formateMgr->formateType();
    if (kind == MVFormFormateTypeNone || on) {
        setString(m_actualStringValue);
        return;
    }
    // The range test relies on the order of the format kinds. Kinds outside it leave the shown
    // text alone.
    if (kind >= MVFormFormateTypeNumber && kind <= MVFormFormateTypeSpecial && m_formateMgr->formateClass())
        setString(m_formateMgr->formateClass()->formatStringWithString(m_actualStringValue));
}

// A lower limit cuts the stored value for good: 123456 under a limit of 4 becomes 1234, and
// raising the limit later does not bring the rest back.
void MVFieldTextView::setMaxTextLength(quint64 length)
{
    if (length == m_maxTextLength)
        return;
    m_maxTextLength = length;
    if (!m_actualStringValue.isEmpty()) {
        setStringValue(m_actualStringValue);
        setIsTextEditMode(false);
    }
}

void MVFieldTextView::setIsPasswordMode(bool on)
{
    if (on == m_passwordMode)
        return;
    // Set before the text is, because setString() reads it to decide on asterisks.
    m_passwordMode = on;
    if (on)
        setStringValue(m_actualStringValue);
    else
        setIsTextEditMode(false);
    setInputMethodHints(on ? Qt::ImhLatinOnly | Qt::ImhHiddenText : Qt::ImhNone);
    // Composed text would appear in clear while it is being put together, so passwords do without
    // an input method.
    setAttribute(Qt::WA_InputMethodEnabled, !on);
    post(MVFormTextChangedNotification);
}

// One character goes in each cell, so the count is the maximum length too, and 0 lifts both. The
// limit is set first, as it may shorten the text that is then spaced.
void MVFieldTextView::setTextCombLength(quint64 cells)
{
    setMaxTextLength(cells);
    m_combLength = cells;
    applyCombSpacing();
}

// Spreads the text over the comb by a left margin and a letter spacing for each character. It uses
// the editor's present width and font, so it has to run again when either of them or the text
// changes.
void MVFieldTextView::applyCombSpacing()
{
    QTextFrameFormat frame = document()->rootFrame()->frameFormat();
    const QString shown = displayStringValue();
    if (m_combLength == 0 || shown.isEmpty()) {
        // Setting the frame format lays the document out again, so it is done only if there is a
        // margin to remove.
        if (frame.leftMargin() != 0) {
            frame.setLeftMargin(0);
            document()->rootFrame()->setFrameFormat(frame);
        }
        // Typed text takes the spacing beside it: a text never spaced needs
        // no pass over it (a long wrapped one would be laid out again per key).
        if (m_combLength == 0 && !shown.isEmpty() && m_letterSpaced) {
            m_letterSpaced = false;
            QTextCursor all(document());
            all.select(QTextCursor::Document);
            QTextCharFormat plain;
            plain.setFontLetterSpacingType(QFont::AbsoluteSpacing);
            plain.setFontLetterSpacing(0);
            all.mergeCharFormat(plain);
        }
        return;
    }
    const QFontMetricsF metrics(font());
    // With 100 wide and 5 cells, a cell is 20. A first character 8 wide gets a margin of 6 and a
    // spacing of 12, so the next one starts at 26. A character wider than its cell gets no margin
    // and a negative spacing.
    const double cell = double(width()) / double(m_combLength);
    const double first = metrics.horizontalAdvance(shown.at(0));
    frame.setLeftMargin(std::max(0.0, (cell - first) / 2));
    document()->rootFrame()->setFrameFormat(frame);
    // Each character advances exactly one cell.
    m_letterSpaced = true;
    // Done one character at a time, because the spacing depends on each one's own width.
    for (int i = 0; i < shown.size(); ++i) {
        QTextCursor c(document());
        c.setPosition(i);
        c.setPosition(i + 1, QTextCursor::KeepAnchor);
        QTextCharFormat f;
        f.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        f.setFontLetterSpacing(cell - metrics.horizontalAdvance(shown.at(i)));
        c.mergeCharFormat(f);
    }
}

// ---- filters ----

qint64 MVFieldTextView::formatKind() const { return m_formateMgr ? m_formateMgr->formateType() : -1; }

// With no special format the answer is the mask style, which callers treat as having no digit
// count.
qint64 MVFieldTextView::specialStyle() const
{
    const auto special = m_formateMgr ? std::dynamic_pointer_cast<MVFormFormateSpecial>(m_formateMgr->formateClass())
                                      : nullptr;
    return special ? special->specialStyle() : MVFormFormateSpecialMask;
}

// Counts digits only, without dashes or brackets. For other styles -1 makes the callers'
// comparisons fail, so nothing more would fit.
int MVFieldTextView::digitsOfSpecialStyle(qint64 style)
{
    switch (style) {
    case MVFormFormateSpecialZipCode: return 5;
    case MVFormFormateSpecialZipCode4: return 9;
    case MVFormFormateSpecialPhone: return 10;
    case MVFormFormateSpecialSSN: return 9;
    default: return -1;
    }
}

// What would remain if the selection were replaced. Typing a point over a selected point is thus
// allowed.
QString MVFieldTextView::shownWithoutSelection() const
{
    const QTextCursor c = textCursor();
    QString shown = displayStringValue();
    shown.remove(c.selectionStart(), c.selectionEnd() - c.selectionStart());
    return shown;
}

// Selected characters do not count, since the edit replaces them. With a maximum of 5, a text of 6
// fits if 2 are selected (6 - 2 = 4) and is refused if none are.
bool MVFieldTextView::isValidTextLength(const QString &text) const
{
    if (m_maxTextLength == 0)
        return true;
    const QTextCursor c = textCursor();
    return quint64(std::max<qsizetype>(0, text.size() - (c.selectionEnd() - c.selectionStart()))) <= m_maxTextLength;
}

// Judges a character by the shown text, which is the raw value while editing. Numbers and
// percentages take digits, one point, and one minus sign at the very start: in 12.5 a second point
// is refused, and so is a minus after the 1.
bool MVFieldTextView::isValidKeyDownChar(QChar c) const
{
    if (!m_formateMgr)
        return true;
    const qint64 kind = m_formateMgr->formateType();
    const QString rest = shownWithoutSelection();
    if (kind == MVFormFormateTypeNumber || kind == MVFormFormateTypePercent) {
        if (c >= u'0' && c <= u'9')
            return true;
        if (c == u'.')
            return !rest.contains(u'.');
        if (c == u'-')
            return textCursor().selectionStart() == 0 && !rest.contains(u'-');
        return false;
    }
    if (kind == MVFormFormateTypeSpecial && specialStyle() != MVFormFormateSpecialMask) {
        const QTextCursor cur = textCursor();
        // With 12345 in a five-digit style and 2 digits selected, 3 are in use and another digit
        // fits. With none selected, 5 are in use and it is refused.
        const qsizetype used = displayStringValue().size() - (cur.selectionEnd() - cur.selectionStart());
        return c >= u'0' && c <= u'9' && used < digitsOfSpecialStyle(specialStyle());
    }
    return true;
}

// An empty result means that nothing is pasted. Masks take no paste, and the digit formats refuse
// the whole text if it holds anything but digits, so 12.5 is not pasted in part.
QString MVFieldTextView::processFormatPasteText(const QString &text) const
{
    if (!m_formateMgr || text.isEmpty())
        return text;
    const qint64 kind = m_formateMgr->formateType();
    const bool special = kind == MVFormFormateTypeSpecial;
    if (special && specialStyle() == MVFormFormateSpecialMask)
        return QString();
    if (kind == MVFormFormateTypeNumber || kind == MVFormFormateTypePercent || special) {
        for (QChar c : text)
            if (c < u'0' || c > u'9')
                return QString();
    }
    if (special) {
        const QTextCursor cur = textCursor();
        // With 12 shown in a five-digit style there is room for 3, so pasting 98765 adds 987.
        const qsizetype room = digitsOfSpecialStyle(specialStyle())
                               - (displayStringValue().size() - (cur.selectionEnd() - cur.selectionStart()));
        if (room <= 0)
            return QString();
        return text.left(room);
    }
    return text;
}

// ---- edit commands ----

bool MVFieldTextView::isCopyEnabled() const { return !m_passwordMode && textCursor().hasSelection(); }

bool MVFieldTextView::isCutEnable() const { return m_canInputText && isCopyEnabled(); }

// Once the shown text has reached the maximum, paste is not offered. The clipboard must also hold
// text.
bool MVFieldTextView::isPasteEnable() const
{
    if (!m_canInputText)
        return false;
    if (m_maxTextLength > 0 && quint64(displayStringValue().size()) >= m_maxTextLength)
        return false;
    const QMimeData *data = QApplication::clipboard()->mimeData();
    return data && data->hasText();
}

// Limits the position to the shown text and drops any selection.
void MVFieldTextView::placeCursor(int position)
{
    QTextCursor c = textCursor();
    c.setPosition(std::clamp(position, 0, int(displayStringValue().size())));
    setTextCursor(c);
}

// The one way in for the clipboard and for dropped text, so the format and length rules hold for
// both. The selection's ends are read first, because setting the value moves the cursor.
void MVFieldTextView::pasteText(const QString &text)
{
    if (!m_canInputText)
        return;
    QString pasted = processFormatPasteText(text);
    if (pasted.isEmpty())
        return;
    const QString shown = displayStringValue();
    QTextCursor cur = textCursor();
    const int start = cur.selectionStart(), end = cur.selectionEnd();
    if (m_maxTextLength > 0) {
        // A shown text already over the limit is cut to it, and the paste itself is dropped.
        if (quint64(shown.size()) > m_maxTextLength) {
            setStringValue(shown.left(qsizetype(m_maxTextLength)));
            placeCursor(int(m_maxTextLength) - 1);
            post(MVFormTextChangedNotification);
            return;
        }
        // With a maximum of 10, 8 characters shown and 3 selected, 10 - (8 - 3) leaves room for 5.
        // A longer paste is cut to that.
        const qsizetype room = qsizetype(m_maxTextLength) - (shown.size() - (end - start));
        pasted = pasted.left(std::max<qsizetype>(0, room));
        if (pasted.isEmpty())
            return;
    }
    if (m_passwordMode) {
        // The raw value is edited, not the asterisks; the positions are the same in both.
        QString actual = m_actualStringValue;
        actual.replace(start, end - start, pasted);
        setStringValue(actual);
        placeCursor(start + int(pasted.size()));
    } else {
        QString next = shown;
        next.replace(start, end - start, pasted);
        // Pasting a text over its own equal changes nothing, so nobody is told.
        if (next == shown)
            return;
        setStringValue(next);
        placeCursor(start + int(pasted.size()));
    }
    post(MVFormTextChangedNotification);
}

void MVFieldTextView::pasteFromClipboard()
{
    if (!isPasteEnable())
        return;
    pasteText(QApplication::clipboard()->text());
}

void MVFieldTextView::copySelection()
{
    if (isCopyEnabled())
        QApplication::clipboard()->setText(textCursor().selectedText());
}

// Start and length are taken before the value is set, since the cursor follows the document and
// would no longer mark the cut part.
void MVFieldTextView::cutSelection()
{
    if (!isCutEnable())
        return;
    QTextCursor cur = textCursor();
    const int start = cur.selectionStart();
    QApplication::clipboard()->setText(cur.selectedText());
    QString rest = displayStringValue();
    rest.remove(start, cur.selectionEnd() - start);
    setStringValue(rest);
    placeCursor(start);
    post(MVFormTextChangedNotification);
}

// QTextEdit calls this for its own paste and for drops. Sending both to pasteText() keeps them
// from inserting text past the rules.
void MVFieldTextView::insertFromMimeData(const QMimeData *source)
{
    if (source && source->hasText())
        pasteText(source->text());
}

bool MVFieldTextView::canInsertFromMimeData(const QMimeData *source) const
{
    return m_canInputText && source && source->hasText();
}

QMimeData *MVFieldTextView::createMimeDataFromSelection() const
{
    // A password's stars are not its value: a drag would move them into it,
    // or cut them from the shown text only.
    if (m_passwordMode)
        return new QMimeData;
    return QTextEdit::createMimeDataFromSelection();
}

// ---- events ----

void MVFieldTextView::post(const QString &name, const QString &key, const QEvent *event)
{
    QVariantMap info;
    // The event lives only as long as its handler, so observers get a copy. Without an event the
    // information stays empty.
    if (event)
        info.insert(key, QVariant::fromValue(MVFormEventRef(event->clone())));
    cocoa::NotificationCenter::defaultCenter().postNotificationName(name, this, info);
}

bool MVFieldTextView::event(QEvent *event)
{
    // Accepting this event makes Qt deliver the key as an ordinary key press instead of triggering
    // a shortcut. Keys without Control, Alt or Meta are claimed as well, so a one-letter shortcut
    // does not swallow typing.
    if (event->type() == QEvent::ShortcutOverride) {
        // Editing keys are the editor's while it has focus, not the menus'.
        auto *key = static_cast<QKeyEvent *>(event);
        const bool editing = key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut)
                             || key->matches(QKeySequence::Paste) || key->matches(QKeySequence::SelectAll)
                             || !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (editing) {
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Tab and Backtab are reported and never typed, nor do they move Qt's focus.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            post(MVFormViewKeyDownEvent, MVFormViewKeyDownEvent, key);
            return true;
        }
    }
    return QTextEdit::event(event);
}

// Works on the raw value and shows it anew as asterisks; reading the value back from the document
// would store the asterisks. The caller has already checked the length.
void MVFieldTextView::typeInPasswordMode(QKeyEvent *event, char16_t c)
{
    QTextCursor cur = textCursor();
    const int start = cur.selectionStart(), end = cur.selectionEnd();
    QString actual = m_actualStringValue;
    int caret = start;
    if (c == 0x7F || c == 0xF728) {
        if (end > start) {
            actual.remove(start, end - start);
        } else if (c == 0x7F && start > 0) {
            actual.remove(start - 1, 1);
            caret = start - 1;
        } else if (c == 0xF728 && start < actual.size()) {
            actual.remove(start, 1);
        }
    } else if (isFunctionChar(c)) {
        QTextEdit::keyPressEvent(event);
        return;
    } else {
        actual.replace(start, end - start, event->text());
        caret = start + int(event->text().size());
    }
    setStringValue(actual);
    placeCursor(caret);
}

// Reports the key first, even in a field that takes no input, then sorts commands from typing.
// Copy and select all come before the input check, so they work in read-only fields; what follows
// it can change the text.
void MVFieldTextView::keyPressEvent(QKeyEvent *event)
{
    post(MVFormViewKeyDownEvent, MVFormViewKeyDownEvent, event);
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        if (isSelectAllEnabled())
            selectAll();
        return;
    }
    if (!m_canInputText)
        return;
    if (event->matches(QKeySequence::Paste)) {
        pasteFromClipboard();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        cutSelection();
        return;
    }
    if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo))
        return;
    const char16_t c = keyCharOf(event);
    if (c == 0) {
        // Keys that type nothing (Home, End, a dead key) move only the insertion point.
        if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return;
        QTextEdit::keyPressEvent(event);
        return;
    }
    bool allowed = isFunctionChar(c);
    // Return and Enter are refused on a single line. In wrapped text they reach the format check
    // as a carriage return, which the number and digit formats reject.
    const bool newline = c == 13 || c == 3;
    if (!allowed) {
        if (newline && m_textMode == 0)
            return;
        if (!isValidKeyDownChar(QChar(newline ? u'\r' : c)))
            return;
        // The added x stands for whichever character was typed; only the length matters here.
        allowed = isValidTextLength(displayStringValue() + u'x');
    }
    if (!allowed)
        return;
    if (m_passwordMode) {
        typeInPasswordMode(event, c);
    } else {
        // A new paragraph is given the alignment of the one it was split from.
        const Qt::Alignment align = alignment();
        QTextEdit::keyPressEvent(event);
        if (newline)
            setAlignment(align);
        // Outside password mode the document has just taken the key, so the raw value is read back
        // from it.
        m_actualStringValue = displayStringValue();
    }
    // A new character takes over the spacing of its neighbour, which fits only a character of the
    // same width.
    applyCombSpacing();
    // Posted for arrows too. The layout that follows in the scroll view brings the insertion point
    // back into sight.
    post(MVFormViewKeyDownEndEvent, MVFormViewKeyDownEvent, event);
}

void MVFieldTextView::inputMethodEvent(QInputMethodEvent *event)
{
    // Composed text obeys the rules of typed text and becomes the value too.
    if (!m_canInputText || m_passwordMode) {
        event->accept();
        return;
    }
    const QString commit = event->commitString();
    // Only committed text counts towards the limit, not the part still being composed. With a
    // maximum of 5 and 4 characters shown, a commit of 3 is trimmed to its first.
    if (m_maxTextLength > 0 && !commit.isEmpty()) {
        const QTextCursor c = textCursor();
        const qsizetype room =
            qsizetype(m_maxTextLength) - (displayStringValue().size() - (c.selectionEnd() - c.selectionStart()));
        if (commit.size() > room) {
            // The commit text is replaced in a new event that keeps the composing text and
            // replacement range of the old one.
            QInputMethodEvent trimmed(event->preeditString(), event->attributes());
            trimmed.setCommitString(commit.left(std::max<qsizetype>(0, room)), event->replacementStart(),
                                    event->replacementLength());
            QTextEdit::inputMethodEvent(&trimmed);
            event->accept();
        } else {
            QTextEdit::inputMethodEvent(event);
        }
    } else {
        QTextEdit::inputMethodEvent(event);
    }
    // While text is still being composed nothing is final, so the value is left alone.
    if (commit.isEmpty() && event->replacementLength() == 0)
        return;
    if (m_actualStringValue != displayStringValue()) {
        m_actualStringValue = displayStringValue();
        applyCombSpacing();
        post(MVFormTextChangedNotification);
    }
}

// Observers hear of the press before focus and insertion point change. The right button has its
// own notification and otherwise goes the same way.
void MVFieldTextView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        post(MVFormViewRightMouseDownEvent, MVFormMouseEventKey, event);
        if (!hasFocus())
            setFocus(Qt::MouseFocusReason);
        QTextEdit::mousePressEvent(event);
        return;
    }
    post(MVFormViewMouseDownEvent, MVFormMouseEventKey, event);
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    QTextEdit::mousePressEvent(event);
}

// The base class finishes the selection first, so observers see its final state. Only the left
// button is reported.
void MVFieldTextView::mouseReleaseEvent(QMouseEvent *event)
{
    QTextEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        post(MVFormViewMouseUpEvent, MVFormMouseEventKey, event);
}

// Ignored so that it travels up to the scroll view, which decides whether to scroll the text or
// leave the event to the page.
void MVFieldTextView::wheelEvent(QWheelEvent *event) { event->ignore(); }

// The entries are enabled by the state at the moment of opening. Cut, copy and paste check their
// conditions again when chosen.
void MVFieldTextView::contextMenuEvent(QContextMenuEvent *event)
{
    // Qt's own menu would copy and cut past the rules above.
    QMenu menu(this);
    menu.addAction(tr("Cut"), this, &MVFieldTextView::cutSelection)->setEnabled(isCutEnable());
    menu.addAction(tr("Copy"), this, &MVFieldTextView::copySelection)->setEnabled(isCopyEnabled());
    menu.addAction(tr("Paste"), this, &MVFieldTextView::pasteFromClipboard)->setEnabled(isPasteEnable());
    menu.addAction(tr("Select All"), this, [this] { selectAll(); })->setEnabled(isSelectAllEnabled());
    menu.exec(event->globalPos());
}

#include "moc_MVFieldTextView.cpp"
