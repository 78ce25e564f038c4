/*
 * Shows a script in a plain text editor with a line and column readout and a go-to-line sheet, and
 * gives the text back with its line breaks preserved. Qt's text blocks do not record which break
 * ended them, so the kind is stored as each block's user state on opening and used again when the
 * text is read. Wrapped rows and the script lines joined from them are cached; edits and resizing
 * mark the cache dirty, and the next reader rebuilds it. After a run that answers 1,
 * customJavaScriptValue gives the result.
 */
#include "MVJavaScriptWindowController.h"

#include "windows/Application.h"
#include "localization/MVLocalization.h"

#include <QAbstractTextDocumentLayout>
#include <QDialog>
#include <QEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

// The break a changed text is written with: the one the given text uses
// most, a line feed when it has none.
QString dominantBreak(const QString &text)
{
    int crlf = 0, cr = 0, lf = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\r') {
            if (i + 1 < text.size() && text[i + 1] == u'\n') {
                ++crlf;
                ++i;
            } else {
                ++cr;
            }
        } else if (text[i] == u'\n') {
            ++lf;
        }
    }
    // Ties go to the line feed first, then to CR LF over a lone CR: one CR LF and one LF give LF,
    // while one CR LF and one CR give CR LF.
    if (crlf > lf && crlf >= cr)
        return QStringLiteral("\r\n");
    if (cr > lf && cr > crlf)
        return QStringLiteral("\r");
    return QStringLiteral("\n");
}

// Reads the leading whole number and ignores what follows: "12abc" gives 12, "-3" gives -3, and
// text that does not start with a number gives 0.
qint64 lineNumberOf(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        negative = t[i++] == u'-';
    // The cap applies at each digit, so the product never passes about ten times the cap and a
    // long entry cannot overflow.
    qint64 value = 0;
    for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i)
        value = std::min<qint64>(value * 10 + (t[i].unicode() - u'0'), 1'000'000'000);
    return negative ? -value : value;
}

} // namespace

MVJavaScriptWindowController::MVJavaScriptWindowController() = default;

MVJavaScriptWindowController::~MVJavaScriptWindowController() = default;

QWidget *MVJavaScriptWindowController::windowFromNib(const QString &nibName)
{
    auto *w = new QWidget(nullptr, Qt::Dialog);
    w->setObjectName(nibName);
    w->setWindowTitle(getLocalizedString(QStringLiteral("JavaScript Editor")));
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(20, 16, 20, 14);
    m_boxJaveScript = new QGroupBox(getLocalizedString(QStringLiteral("Create and Edit JavaScripts")), w);
    auto *boxLayout = new QVBoxLayout(m_boxJaveScript);
    m_txtJavaScriptValue = new QPlainTextEdit(m_boxJaveScript);
    m_txtJavaScriptValue->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_txtJavaScriptValue->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_txtJavaScriptValue->setMinimumSize(520, 320);
    boxLayout->addWidget(m_txtJavaScriptValue);
    layout->addWidget(m_boxJaveScript);

    auto *row = new QHBoxLayout;
    m_txtLabShowRowAndCol = new QLabel(w);
    row->addWidget(m_txtLabShowRowAndCol);
    row->addStretch();
    m_btnGoto = new QPushButton(getLocalizedString(QStringLiteral("Go to...")), w);
    m_btnCancel = new QPushButton(getLocalizedString(QStringLiteral("Cancel")), w);
    m_btnOk = new QPushButton(getLocalizedString(QStringLiteral("OK")), w);
    row->addWidget(m_btnGoto);
    row->addSpacing(20);
    row->addWidget(m_btnCancel);
    row->addWidget(m_btnOk);
    layout->addLayout(row);

    // A child of the window, so it is deleted with it; it stays hidden until clickGotoBtn runs it
    // as a sheet.
    m_gotoLineWindow = new QDialog(w);
    m_gotoLineWindow->setObjectName(QStringLiteral("gotoLineWindow"));
    auto *sheetLayout = new QVBoxLayout(m_gotoLineWindow);
    sheetLayout->setContentsMargins(20, 16, 20, 14);
    auto *lineRow = new QHBoxLayout;
    m_txtLabLineNumber = new QLabel(getLocalizedString(QStringLiteral("Line number:")), m_gotoLineWindow);
    m_txtLineNumber = new QLineEdit(m_gotoLineWindow);
    m_txtLineNumber->setFixedWidth(100);
    lineRow->addWidget(m_txtLabLineNumber);
    lineRow->addWidget(m_txtLineNumber);
    sheetLayout->addLayout(lineRow);
    auto *sheetButtons = new QHBoxLayout;
    sheetButtons->addStretch();
    m_btnGotoLineWindowCancel = new QPushButton(getLocalizedString(QStringLiteral("Cancel")), m_gotoLineWindow);
    m_btnGotoLineWindowOK = new QPushButton(getLocalizedString(QStringLiteral("OK")), m_gotoLineWindow);
    m_btnGotoLineWindowOK->setDefault(true);
    sheetButtons->addWidget(m_btnGotoLineWindowCancel);
    sheetButtons->addWidget(m_btnGotoLineWindowOK);
    sheetLayout->addLayout(sheetButtons);
    m_gotoLineWindow->hide();

    connect(m_btnOk, &QPushButton::clicked, this, [this] { clickOKBtn(); });
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { clickCancelBtn(); });
    connect(m_btnGoto, &QPushButton::clicked, this, [this] { clickGotoBtn(); });
    connect(m_btnGotoLineWindowOK, &QPushButton::clicked, this, [this] { clickGotoLineWindowOKBtn(); });
    connect(m_btnGotoLineWindowCancel, &QPushButton::clicked, this, [this] { clickGotoLineWindowCancelBtn(); });
    // Escape in the sheet is its Cancel.
    connect(m_gotoLineWindow, &QDialog::rejected, this, [this] {
        if (cocoa::Application::isSheetShowing(m_gotoLineWindow))
            clickGotoLineWindowCancelBtn();
    });
    // The cache is marked before the readout is refreshed, otherwise line and column would come
    // from the old text.
    connect(m_txtJavaScriptValue, &QPlainTextEdit::textChanged, this, [this] {
        m_linesDirty = true;
        textViewDidChangeSelection();
    });
    connect(m_txtJavaScriptValue, &QPlainTextEdit::cursorPositionChanged, this,
            [this] { textViewDidChangeSelection(); });
    connect(m_txtJavaScriptValue, &QPlainTextEdit::selectionChanged, this, [this] { textViewDidChangeSelection(); });
    // Wrapped rows change with the width.
    m_txtJavaScriptValue->viewport()->installEventFilter(this);
    // While the sheet is up Escape must not cancel the whole editor, so the shortcut does nothing
    // then.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), w);
    connect(escape, &QShortcut::activated, this, [this] {
        if (!cocoa::Application::isSheetShowing(m_gotoLineWindow))
            clickCancelBtn();
    });
    return w;
}

// A resize only marks the cache; the event still goes on to the base handler, because the editor
// has to react to it too.
bool MVJavaScriptWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (m_txtJavaScriptValue && watched == m_txtJavaScriptValue->viewport() && event->type() == QEvent::Resize)
        m_linesDirty = true;
    return MVFormWindowController::eventFilter(watched, event);
}

// Answers 1 for OK and 0 otherwise. The raw text is taken after setPlainText, so that the later
// comparison is between two texts in the document's own form. The breaks are marked after it too,
// because setPlainText replaces the blocks that carry the marks.
int MVJavaScriptWindowController::showJavaScriptWindow(const QString &script)
{
    window();
    centerWindow();
    m_buttonType = 0;
    m_givenText = script;
    m_break = dominantBreak(script);
    m_txtJavaScriptValue->setPlainText(script);
    m_givenPlainText = m_txtJavaScriptValue->document()->toRawText();
    markBlockBreaks(script);
    QTextCursor end = m_txtJavaScriptValue->textCursor();
    end.movePosition(QTextCursor::End);
    m_txtJavaScriptValue->setTextCursor(end);
    textViewDidChangeSelection();
    m_txtJavaScriptValue->setFocus();
    return runModal();
}

// For a, CR LF, b, CR, c there are two kinds and three blocks: the first block gets BreakCrLf, the
// second BreakCr, and the last, which no break ends, gets -1.
void MVJavaScriptWindowController::markBlockBreaks(const QString &script)
{
    QList<int> kinds;
    for (qsizetype i = 0; i < script.size(); ++i) {
        const QChar c = script[i];
        if (c == u'\r' && i + 1 < script.size() && script[i + 1] == u'\n') {
            kinds << BreakCrLf;
            ++i;
        } else if (c == u'\r') {
            kinds << BreakCr;
        } else if (c == u'\n') {
            kinds << BreakLf;
        } else if (c == QChar::ParagraphSeparator) {
            kinds << BreakParagraph;
        }
    }
    QTextDocument *document = m_txtJavaScriptValue->document();
    // Only when every block break is one of these; otherwise all take the usual break.
    const bool matched = kinds.size() == document->blockCount() - 1;
    int k = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        block.setUserState(matched && block.next().isValid() ? kinds[k++] : -1);
}

QString MVJavaScriptWindowController::customJavaScriptValue() const
{
    // toRawText keeps characters such as the no-break space, which toPlainText would turn into an
    // ordinary space.
    const QString raw = m_txtJavaScriptValue->document()->toRawText();
    // A text left alone, or edited back to what it was, comes out exactly as given, mixed breaks
    // included.
    if (raw == m_givenPlainText)
        return m_givenText;
    // Each block ends with the break it was given; a break typed since then
    // is the script's usual one.
    const QStringList pieces = raw.split(QChar(QChar::ParagraphSeparator));
    QString out;
    // Pieces and blocks are walked in step: the raw text has a paragraph separator between blocks,
    // so piece i is the text of block i.
    QTextBlock block = m_txtJavaScriptValue->document()->begin();
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        out += pieces[i];
        if (i + 1 == pieces.size())
            break;
        const int kind = block.isValid() ? block.userState() : -1;
        out += kind == BreakCrLf        ? QStringLiteral("\r\n")
               : kind == BreakCr        ? QStringLiteral("\r")
               : kind == BreakLf        ? QStringLiteral("\n")
               : kind == BreakParagraph ? QString(QChar(QChar::ParagraphSeparator))
                                        : m_break;
        if (block.isValid())
            block = block.next();
    }
    return out;
}

// Works in two passes: first each wrapped row with its document position, then rows joined up to
// the next break into script lines. If "abcdef", break, "g" wraps after "abc", the rows start at
// 0, 3 and 7 with lengths 3, 4 and 1; the lines start at 0 and 7 with lengths 7 and 1.
void MVJavaScriptWindowController::computeLines() const
{
    if (!m_linesDirty)
        return;
    m_linesDirty = false;
    ++m_linesComputed;
    m_textViewLines.clear();
    m_lines.clear();
    QTextDocument *document = m_txtJavaScriptValue->document();
    if (document->isEmpty())
        return;
    QAbstractTextDocumentLayout *layout = document->documentLayout();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // Lays the block out when it has not been yet (it is not in view).
        layout->blockBoundingRect(block);
        const QString text = block.text();
        const bool last = !block.next().isValid();
        const QTextLayout *textLayout = block.layout();
        const int count = textLayout ? textLayout->lineCount() : 0;
        // A block without laid-out rows is entered as one row, so that its text and its break
        // still count in the lines.
        if (count == 0) {
            m_textViewLines << TextLine{text + (last ? QString() : QStringLiteral("\n")), block.position(),
                                        int(text.size()) + (last ? 0 : 1)};
            continue;
        }
        for (int i = 0; i < count; ++i) {
            const QTextLine line = textLayout->lineAt(i);
            TextLine row{text.mid(line.textStart(), line.textLength()), block.position() + line.textStart(),
                         line.textLength()};
            // The break belongs to the block's last row and counts in its length, so location plus
            // length is where the next block starts.
            if (i == count - 1 && !last) {
                row.value += u'\n';
                ++row.length;
            }
            m_textViewLines << row;
        }
    }
    TextLine logical;
    bool open = false;
    for (const TextLine &row : std::as_const(m_textViewLines)) {
        if (!open) {
            logical = TextLine{QString(), row.location, 0};
            open = true;
        }
        logical.value += row.value;
        if (row.value.endsWith(u'\n') || row.value.endsWith(u'\r')) {
            logical.length = int(logical.value.size());
            m_lines << logical;
            open = false;
        }
    }
    // The last line has no break to close it. After a final break it is empty but still counts, so
    // "a" and a break make two lines.
    if (open) {
        logical.length = int(logical.value.size());
        m_lines << logical;
    }
}

QList<MVJavaScriptWindowController::TextLine> MVJavaScriptWindowController::textViewLines() const
{
    computeLines();
    return m_textViewLines;
}

QList<MVJavaScriptWindowController::TextLine> MVJavaScriptWindowController::lines() const
{
    computeLines();
    return m_lines;
}

void MVJavaScriptWindowController::textViewDidChangeSelection()
{
    const int p = m_txtJavaScriptValue->textCursor().selectionEnd();
    computeLines();
    int n = 1, column = 1;
    for (int i = 0; i < m_lines.size(); ++i) {
        const TextLine &line = m_lines[i];
        if (p >= line.location && p <= line.location + line.length) {
            n = i + 1;
            column = p - line.location + 1;
            break;
        }
    }
    // The translated text is the format string itself, so a translation has to keep exactly two
    // %d, line before column.
    m_txtLabShowRowAndCol->setText(
        QString::asprintf(getLocalizedString(QStringLiteral("Ln %d, col %d")).toUtf8().constData(), n, column));
}

void MVJavaScriptWindowController::clickOKBtn() { endWithButton(1); }

void MVJavaScriptWindowController::clickCancelBtn() { endWithButton(0); }

void MVJavaScriptWindowController::clickGotoBtn()
{
    cocoa::Application::beginSheet(m_gotoLineWindow, window(),
                                   [this](int code) { goToLineWindowEndedReturnCode(code); });
    m_txtLineNumber->setFocus();
}

void MVJavaScriptWindowController::clickGotoLineWindowOKBtn()
{
    // The end handler reads the number from the field, so the field is cleared afterwards; cleared
    // first, it would read as 0 and nothing would move.
    cocoa::Application::endSheet(m_gotoLineWindow, 1);
    m_txtLineNumber->clear();
}

void MVJavaScriptWindowController::clickGotoLineWindowCancelBtn()
{
    m_txtLineNumber->clear();
    cocoa::Application::endSheet(m_gotoLineWindow, 0);
}

void MVJavaScriptWindowController::goToLineWindowEndedReturnCode(int returnCode)
{
    m_gotoLineWindow->hide();
    if (returnCode != 1)
        return;
    const qint64 k = lineNumberOf(m_txtLineNumber->text());
    const QList<TextLine> all = lines();
    QTextCursor cursor = m_txtJavaScriptValue->textCursor();
    if (k > all.size()) {
        cursor.movePosition(QTextCursor::End);
    } else if (k <= 0) {
        return;
    } else {
        const TextLine &line = all[k - 1];
        const bool broken = line.value.endsWith(u'\n') || line.value.endsWith(u'\r');
        cursor.setPosition(line.location);
        cursor.setPosition(line.location + line.length - (broken ? 1 : 0), QTextCursor::KeepAnchor);
    }
    m_txtJavaScriptValue->setTextCursor(cursor);
    m_txtJavaScriptValue->ensureCursorVisible();
}

#include "moc_MVJavaScriptWindowController.cpp"
