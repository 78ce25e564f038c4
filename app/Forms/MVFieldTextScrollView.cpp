/*
 * Fits a text editor into a box and picks its font size. The owner's box is kept in m_originRect,
 * and a change of text, font, mode or box leads back to autoResizeTextViewAndFontSize(), which
 * branches on the text mode. Each branch chooses a size if asked, places the scroll area, sizes
 * the editor, then aligns the text. m_oldStringValue holds the text the last size belonged to, and
 * comparing with it keeps the size from jumping while someone edits. The editor reports its
 * changes by notification, so typing and pasting reach the same path.
 */
#include "MVFieldTextScrollView.h"

#include "MVFieldText.h"
#include "MVFieldTextView.h"

#include "notifications/NotificationCenter.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Stands for no upper limit until the owner sets one.
constexpr double kMaxFloat = double(std::numeric_limits<float>::max());

// Uses the scroll view's numbering, where 1 is right and 2 is centre. Unknown values give left.
Qt::Alignment qtAlignment(qint64 alignment)
{
    return alignment == 1 ? Qt::AlignRight : alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
}

} // namespace

// Measuring one fixed wide character makes the size in a comb depend on the cell and not on what
// is typed into it.
QString MVFieldTextScrollView::combMeasureString() { return QStringLiteral("\u56FD"); }

MVFieldTextScrollView::MVFieldTextScrollView(const QRectF &frame, bool needAutoResizeFont, qint64 textMode,
                                             QWidget *parent)
    : QScrollArea(parent), m_maxAutoFontSize(kMaxFloat), m_needAutoResizeFont(needAutoResizeFont)
{
    setFrameStyle(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // The layout below sizes the editor itself; a resizable widget would be stretched to the
    // viewport instead.
    setWidgetResizable(false);
    m_textView = new MVFieldTextView;
    m_textView->setGeometry(QRect(QPoint(), frame.size().toSize()));
    // The scroll area takes ownership of the editor, which was made without a parent.
    setWidget(m_textView);
    // The box is still empty, so this lays nothing out. The first layout comes with setFrame() at
    // the end.
    switchMode(textMode);
    auto &centre = cocoa::NotificationCenter::defaultCenter();
    // A typed key renews the reference text first, so that typing compares
    // equal lengths; pastes, cuts and format changes compare with the text before them.
    centre.addObserver(
        this, MVFormViewKeyDownEndEvent,
        [this](const cocoa::Notification &) {
            m_oldStringValue = m_textView->displayStringValue();
            autoResizeTextViewAndFontSize();
        },
        m_textView);
    centre.addObserver(
        this, MVFormTextChangedNotification,
        [this](const cocoa::Notification &) {
            autoResizeTextViewAndFontSize();
            m_oldStringValue = m_textView->displayStringValue();
        },
        m_textView);
    setFrame(frame);
}

MVFieldTextScrollView::~MVFieldTextScrollView() { cocoa::NotificationCenter::defaultCenter().removeObserver(this); }

// The rectangle is rounded outwards to whole pixels: x 1.5 with width 10 becomes x 1 with width
// 11. An unchanged geometry is not set again.
void MVFieldTextScrollView::setOwnFrame(const QRectF &frame)
{
    if (frame.toAlignedRect() != geometry())
        setGeometry(frame.toAlignedRect());
}

// The box must be kept apart from geometry(), because a single line makes the scroll area lower
// than its box. Starting from geometry() would shrink it at each layout.
void MVFieldTextScrollView::setFrame(const QRectF &frame)
{
    m_originRect = frame;
    autoResizeTextViewAndFontSize();
}

void MVFieldTextScrollView::autoResizeTextViewAndFontSize()
{
    if (m_originRect.width() <= 0 || m_originRect.height() <= 0)
        return;
    if (m_textMode == 0)
        autoResizeSingleLineTextViewAndFontSize();
    else
        autoResizeMultiLineTextViewAndFontSize();
}

// With a current size of 12 and an automatic one of 14, a comparison of -1 keeps 12, while 1 or 0
// takes 14. With an automatic size of 10, 1 keeps 12 and the others take 10.
void MVFieldTextScrollView::applyAutoSize(double automatic, const QString &shownNow)
{
    const double current = MVFieldText::fontSize(m_textView->font());
    double size = automatic;
    const int compare = MVFieldText::compareLengthOfNewStringOldString(shownNow, m_oldStringValue);
    if (compare == -1)
        size = std::min(current, automatic);
    else if (compare == 1)
        size = std::max(current, automatic);
    // Setting a font lays the text out again, so a size that is equal but for rounding is skipped.
    // So is a size of 0 or less.
    if (size > 0 && std::abs(size - current) > 1e-6) {
        QFont f = m_textView->font();
        f.setPointSizeF(size);
        m_textView->setFont(f);
        m_textView->document()->setDefaultFont(f);
    }
}

void MVFieldTextScrollView::autoResizeSingleLineTextViewAndFontSize()
{
    const QRectF box = m_originRect;
    const quint64 cells = m_textView->textCombLength();
    QString shown = m_textView->displayStringValue();
    // An empty text would have nothing to measure; a space gives the line its height.
    if (shown.isEmpty())
        shown = QStringLiteral(" ");
    const QString measured = cells > 0 ? combMeasureString() : shown;
    if (m_needAutoResizeFont) {
        // In a comb the character has to fit one cell: a box 200 wide with 10 cells is searched as
        // 20 wide.
        const QSizeF searchBox(cells > 0 ? box.width() / double(cells) : box.width(), box.height());
        const double automatic =
            MVFieldText::autoResizeFontSizeWithSingleLineStringAndFontAndInputBoxSizeMinFontSizeMaxFontSize(
                measured, m_textView->font(), searchBox, m_minAutoFontSize, m_maxAutoFontSize);
        applyAutoSize(automatic, shown);
    }
    // Measured again, since applyAutoSize() may have changed the font.
    const QSizeF s = MVFieldText::sizeOfStringAndFont(measured, m_textView->font());
    const double h = std::min(box.height(), s.height());
    // The editor grows past the box only for a long line without cells. Cells divide the editor's
    // width, so there it must equal the box.
    const double editorWidth = cells > 0 || box.width() > s.width() ? box.width() : s.width();
    // Centres the line: in a box 30 high, a line of 14 starts at 15 - 7 = 8.
    setOwnFrame(QRectF(box.x(), box.y() + box.height() / 2 - h / 2, box.width(), h));
    const QRect editor = QRectF(0, 0, editorWidth, h).toAlignedRect();
    if (editor != m_textView->geometry())
        m_textView->setGeometry(editor);
    // Unwrapped: the line is as long as its text. (Setting the same width
    // lays the whole text out again.)
    if (m_textView->document()->textWidth() != -1)
        m_textView->document()->setTextWidth(-1);
    // Cell spacing is worked out from the editor's width and font, both of which may just have
    // changed, so it is applied again.
    if (cells > 0)
        m_textView->setTextCombLength(cells);
    applyAlignment();
    // The insertion point is brought into view last, with 2 pixels to spare, so it wins over the
    // editor's own position.
    ensureWidgetVisible(m_textView, 0, 0);
    const QRect caret = m_textView->cursorRect();
    ensureVisible(caret.center().x(), caret.center().y(), 2, 0);
}

// The wrap width has to be set before the height is read, because the height depends on where
// lines break. The editor is at least as high as the box: text 65 high in a box of 40 gives an
// editor of 65, which then scrolls.
void MVFieldTextScrollView::autoResizeMultiLineTextViewAndFontSize()
{
    const QRectF box = m_originRect;
    if (m_needAutoResizeFont) {
        const double automatic =
            MVFieldText::autoResizeFontSizeWithMultiLineStringAndInputBoxSizeMinFontSizeMaxFontSize(
                m_textView->displayStringValue(), m_textView->font(), box.size(), m_minAutoFontSize,
                m_maxAutoFontSize, MVFieldText::fontSize(m_textView->font()));
        applyAutoSize(automatic, m_textView->displayStringValue());
    }
    setOwnFrame(box);
    if (m_textView->document()->textWidth() != box.width())
        m_textView->document()->setTextWidth(box.width());
    const double used = m_textView->document()->documentLayout()->documentSize().height();
    const QRect editor = QRectF(0, 0, box.width(), std::max(box.height(), used)).toAlignedRect();
    if (editor != m_textView->geometry())
        m_textView->setGeometry(editor);
    applyAlignment();
}

void MVFieldTextScrollView::setTextMode(qint64 mode)
{
    if (mode != m_textMode)
        switchMode(mode);
}

// Lays out even when the mode is unchanged, which setTextMode() avoids.
void MVFieldTextScrollView::switchMode(qint64 mode)
{
    m_textMode = mode;
    m_textView->setTextMode(mode);
    autoResizeTextViewAndFontSize();
}

QFont MVFieldTextScrollView::textFont() const { return m_textView->font(); }

void MVFieldTextScrollView::setTextFont(const QFont &font)
{
    if (font == m_textView->font())
        return;
    m_textView->setFont(font);
    m_textView->document()->setDefaultFont(font);
    // Taking the present text as reference makes the next comparison one of equal texts, so the
    // old size does not hold back the new one. With automatic sizing on, the layout may replace
    // the given size.
    m_oldStringValue = m_textView->displayStringValue();
    autoResizeTextViewAndFontSize();
}

QColor MVFieldTextScrollView::textColor() const { return m_textView->textColor(); }

// The colour is needed in several places: the palette, the format for text typed next, and the
// characters already there. Merging leaves their other formats, such as the comb's letter spacing,
// in place.
void MVFieldTextScrollView::setTextColor(const QColor &color)
{
    QPalette p = m_textView->palette();
    p.setColor(QPalette::Text, color);
    m_textView->setPalette(p);
    m_textView->setTextColor(color);
    QTextCursor all(m_textView->document());
    all.select(QTextCursor::Document);
    QTextCharFormat f;
    f.setForeground(color);
    all.mergeCharFormat(f);
}

// The reference text is taken after formatting, since what is measured is the shown text. Taken
// earlier, a formatted number would look like text just added.
void MVFieldTextScrollView::setStringValue(const QString &value)
{
    m_textView->setStringValue(value);
    m_textView->setIsTextEditMode(false);
    m_oldStringValue = m_textView->displayStringValue();
    setTextColor(textColor());
    autoResizeTextViewAndFontSize();
}

// As setStringValue(), but leaves the raw value showing for editing.
void MVFieldTextScrollView::setStringValueOnTextEditMode(const QString &value)
{
    m_textView->setStringValue(value);
    m_textView->setIsTextEditMode(true);
    m_oldStringValue = m_textView->displayStringValue();
    autoResizeTextViewAndFontSize();
}

QString MVFieldTextScrollView::stringValue() const { return m_textView->stringValue(); }

QString MVFieldTextScrollView::displayStringValue() const { return m_textView->displayStringValue(); }

void MVFieldTextScrollView::setTextAlignment(qint64 alignment)
{
    m_textAlignment = alignment;
    applyAlignment();
}

void MVFieldTextScrollView::applyAlignment()
{
    qint64 use = m_textAlignment;
    // A line longer than its box shows its start.
    if (m_textMode == 0 && m_textView->width() * 0.985 > m_originRect.width())
        use = 0;
    const Qt::Alignment wanted = qtAlignment(use);
    // Alignment is merged over the whole document, so the first paragraph speaks for the rest.
    if (m_textView->document()->firstBlock().blockFormat().alignment() == wanted)
        return;
    QTextCursor all(m_textView->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat f;
    f.setAlignment(wanted);
    all.mergeBlockFormat(f);
}

// Switching it off keeps the size last chosen.
void MVFieldTextScrollView::setNeedAutoResizeFont(bool on)
{
    if (on == m_needAutoResizeFont)
        return;
    m_needAutoResizeFont = on;
    autoResizeTextViewAndFontSize();
}

void MVFieldTextScrollView::setAllowScrollLongText(bool on)
{
    m_allowScrollLongText = on;
    if (!on)
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void MVFieldTextScrollView::setTextFormateMgr(const std::shared_ptr<MVFormFormateMgr> &mgr)
{
    m_textView->setTextFormateMgr(mgr);
    autoResizeTextViewAndFontSize();
}

std::shared_ptr<MVFormFormateMgr> MVFieldTextScrollView::textFormateMgr() const
{
    return m_textView->textFormateMgr();
}

// The editor ignores its wheel events, which is how they arrive here from over the text.
void MVFieldTextScrollView::wheelEvent(QWheelEvent *event)
{
    // Over a field not being edited the wheel scrolls the page list.
    if (!m_textView->hasFocus()) {
        event->ignore();
        return;
    }
    QScrollArea::wheelEvent(event);
}

#include "moc_MVFieldTextScrollView.cpp"
