/*
 * Hosts a QGraphicsTextItem in a scrollbar-free graphics view and keeps the item's wrap width,
 * turn and position in step with the view's size. Size, rotation and padding changes all end in
 * relayout, which turns the item and leaves the view's own transform alone. Changes made through
 * the setters run under m_settingText, so textDidChange is emitted only for other edits of the
 * document. Key events go through sendToText straight to the item, and what the item does not
 * accept is ignored so that it travels on to the parent.
 */
#include "MVEditorTextView.h"

#include "annotation/GXPDFAnnotTextLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace {

// Runs a change that is the program's, not the user's typing.
class Quiet {
public:
    // The old value is kept because these guards nest: setText holds one while it calls
    // setAlignment, which makes another. The inner guard puts back true and only the outer one
    // puts back false, so the rest of setText stays quiet.
    explicit Quiet(bool &flag) : m_flag(flag), m_old(flag) { m_flag = true; }
    ~Quiet() { m_flag = m_old; }
    Quiet(const Quiet &) = delete;
    Quiet &operator=(const Quiet &) = delete;

private:
    bool &m_flag;
    bool m_old;
};

} // namespace

MVEditorTextView::MVEditorTextView(QWidget *parent) : QGraphicsView(parent)
{
    m_scene = new QGraphicsScene(this);
    // The scene takes ownership of the item in addItem, and the scene is a child of this view, so
    // neither needs deleting in the destructor.
    m_item = new QGraphicsTextItem();
    m_scene->addItem(m_item);
    setScene(m_scene);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QGraphicsView::setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    setStyleSheet(QStringLiteral("QGraphicsView { background: transparent; border: none; }"));
    viewport()->setAutoFillBackground(false);
    setBackgroundBrush(Qt::NoBrush);
    // Qt gives a document a margin by default; with it the lines would not start at the item's
    // origin, which relayout places.
    document()->setDocumentMargin(0);
    m_item->setDefaultTextColor(m_textColor);
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (!m_settingText)
            emit textDidChange();
    });
    setEditable(true);
    relayout();
}

MVEditorTextView::~MVEditorTextView() = default;

namespace {
double screenDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 72.0;
    return dpi > 0 ? dpi : 72.0;
}
} // namespace

// Converts display units to points, with 0.5 as the smallest size. At 96 dpi a size of 12 becomes
// 12 * 72 / 96 = 9 points, and sizeOfFont turns 9 back into 12.
QFont MVEditorTextView::fontNamedSize(const QString &name, double size)
{
    // Widgets size fonts for the screen's resolution; page units are pixels.
    return GXPDFAnnotTextLayout::fontNamed(name, std::max(0.5, size) * 72.0 / screenDpi());
}

// Expects a font sized in points: pointSizeF is -1 for one sized in pixels.
double MVEditorTextView::sizeOfFont(const QFont &font) { return font.pointSizeF() * screenDpi() / 72.0; }

QTextDocument *MVEditorTextView::document() const { return m_item->document(); }

QString MVEditorTextView::text() const { return document()->toPlainText(); }

void MVEditorTextView::setText(const QString &text)
{
    Quiet quiet(m_settingText);
    document()->setPlainText(text);
    setAlignment(m_alignment);
}

QFont MVEditorTextView::font() const { return m_item->font(); }

void MVEditorTextView::setFont(const QFont &font)
{
    Quiet quiet(m_settingText);
    m_item->setFont(font);
    document()->setDefaultFont(font);
}

void MVEditorTextView::setTextColor(const QColor &color)
{
    Quiet quiet(m_settingText);
    m_textColor = color;
    m_item->setDefaultTextColor(color);
}

void MVEditorTextView::setAlignment(Qt::Alignment alignment)
{
    Quiet quiet(m_settingText);
    m_alignment = alignment;
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(alignment);
    document()->setDefaultTextOption(option);
}

void MVEditorTextView::setBackgroundColor(const QColor &color)
{
    m_background = color;
    setBackgroundBrush(color.isValid() ? QBrush(color) : QBrush(Qt::NoBrush));
    viewport()->update();
}

void MVEditorTextView::setEditable(bool editable)
{
    // Set before the focus calls below, because setFocus can lead to focusInEvent, which reads it.
    m_editable = editable;
    m_item->setTextInteractionFlags(editable ? Qt::TextEditorInteraction : Qt::NoTextInteraction);
    // A view that is not editable is no target: presses reach the editor under it.
    setAttribute(Qt::WA_TransparentForMouseEvents, !editable);
    setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
    if (editable) {
        m_scene->setFocusItem(m_item);
        m_item->setFocus(Qt::OtherFocusReason);
        setFocus(Qt::OtherFocusReason);
    } else {
        // Drops the selection so that no highlight stays on text that can no longer be edited.
        QTextCursor cursor = m_item->textCursor();
        cursor.clearSelection();
        m_item->setTextCursor(cursor);
        m_scene->clearFocus();
    }
}

void MVEditorTextView::selectAll()
{
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    m_item->setTextCursor(cursor);
}

void MVEditorTextView::setTextRotation(int rotate)
{
    // The remainder keeps the sign in C++: -90 stays -90 here and becomes 270 below.
    int rr = rotate % 360;
    if (rr < 0)
        rr += 360;
    m_rotation = rr;
    relayout();
}

void MVEditorTextView::setLinePadding(double padding)
{
    m_padding = padding;
    relayout();
}

double MVEditorTextView::lineLength() const { return isVertical() ? height() : width(); }

void MVEditorTextView::relayout()
{
    const double w = width(), h = height();
    m_scene->setSceneRect(0, 0, w, h);
    // Padding comes off both ends of the line. The floor of 1 covers a view still too small for
    // its padding; a text width of -1 would turn wrapping off.
    m_item->setTextWidth(std::max(1.0, lineLength() - 2 * m_padding));
    m_item->setRotation(m_rotation);
    // The item's origin goes to the corner the turned lines start from.
    switch (m_rotation) {
    // Qt turns clockwise. In a view 100 wide and 300 high with padding 4, the lines are 292 long,
    // start at (100, 4), run down to 296 and stack leftwards from the right edge.
    case 90: m_item->setPos(w, m_padding); break;
    case 180: m_item->setPos(w - m_padding, h); break;
    case 270: m_item->setPos(0, h - m_padding); break;
    default: m_item->setPos(m_padding, 0); break;
    }
    resetTransform();
}

double MVEditorTextView::lineHeight() const { return QFontMetricsF(font()).lineSpacing(); }

double MVEditorTextView::heightOfLines() const
{
    const double lh = lineHeight();
    QTextDocument *doc = document();
    // characterCount includes the final paragraph separator, so an empty document gives 1 - 2 =
    // -1. For "ab" the result is 1, the b; for "ab" with a closing line break it is 2, the break
    // itself, which still belongs to the first block, so the empty line after it is not counted.
    const int last = doc->characterCount() - 2;
    if (last < 0)
        return lh;
    // The last glyph; a closing line break sits at the end of the line it closes.
    const QTextBlock block = doc->findBlock(last);
    const QTextLayout *layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        return lh;
    const QTextLine line = layout->lineForTextPosition(last - block.position());
    if (!line.isValid())
        return lh;
    // line.y() counts from the top of its block, so the block's own top is added.
    const double top = doc->documentLayout()->blockBoundingRect(block).top();
    return std::max(lh, top + line.y() + line.height());
}

// Unlike heightOfLines, this includes an empty line after a closing line break.
double MVEditorTextView::usedHeight() const { return document()->documentLayout()->documentSize().height(); }

void MVEditorTextView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    relayout();
}

// Keys go straight to the text: the scene passes them on only while its
// window is active, and a page's editor must take them as soon as it opens.
bool MVEditorTextView::sendToText(QEvent *event)
{
    if (!m_editable)
        return false;
    // Key events arrive already accepted; without clearing that, the answer below would be true
    // even for keys the text ignored.
    event->setAccepted(false);
    m_scene->sendEvent(m_item, event);
    return event->isAccepted();
}

bool MVEditorTextView::event(QEvent *event)
{
    // Editing keys (Ctrl+C, Delete, ...) are the text's, not the menus'.
    if (event->type() == QEvent::ShortcutOverride) {
        // An accepted ShortcutOverride makes Qt deliver the key as an ordinary key press instead
        // of triggering a shortcut.
        if (sendToText(event))
            return true;
        event->ignore();
        return false;
    }
    return QGraphicsView::event(event);
}

void MVEditorTextView::keyPressEvent(QKeyEvent *event)
{
    if (sendToText(event))
        return;
    // Not scrolled here: on to the editor and the page view.
    event->ignore();
}

void MVEditorTextView::keyReleaseEvent(QKeyEvent *event)
{
    if (sendToText(event))
        return;
    event->ignore();
}

void MVEditorTextView::focusInEvent(QFocusEvent *event)
{
    QGraphicsView::focusInEvent(event);
    if (m_editable)
        m_scene->setFocusItem(m_item);
}

#include "moc_MVEditorTextView.cpp"
