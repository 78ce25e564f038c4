// Text edits through the paragraph manager, each saved and read by outside
// tools, undone and redone; the caret on turned and vertical text.

#include "EditModeFixtures.h"

#include "document/GXPDFDocument.h"
#include "font/GXPDFFont.h"
#include "resources/GXPDFFontManager.h"

#include <QXmlStreamReader>

#include <functional>

namespace editmode_text_tests {

using namespace editmode;

// One character of mutool's structured text: its font, size and colour.
struct StextChar {
    QString c;
    QString font;
    double size = 0;
    QString color;
};

// Reads page 1 of the saved file through mutool, so the result does not depend on this program's
// own parser. If the tool yields nothing readable the list stays empty, and the callers' checks
// for an empty word report it.
QList<StextChar> stext(const QString &pdf)
{
    QByteArray out;
    // The dash after -o sends the XML to standard output, where runTool collects it in out; the
    // last argument is the page number.
    qwtest::runTool(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-F"),
                                               QStringLiteral("stext"), QStringLiteral("-o"), QStringLiteral("-"), pdf,
                                               QStringLiteral("1")},
                    &out);
    QList<StextChar> chars;
    QXmlStreamReader xml(out);
    // In structured text the font element encloses its char elements, so name and size are
    // remembered here and copied into each character until the next font element replaces them.
    // The colour is an attribute of the character itself.
    QString font;
    double size = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("font")) {
            font = xml.attributes().value(QLatin1String("name")).toString();
            size = xml.attributes().value(QLatin1String("size")).toDouble();
        } else if (xml.name() == QLatin1String("char")) {
            chars << StextChar{xml.attributes().value(QLatin1String("c")).toString(), font, size,
                               xml.attributes().value(QLatin1String("color")).toString()};
        }
    }
    return chars;
}

// The characters of the word that starts at the first match.
QList<StextChar> word(const QList<StextChar> &chars, const QString &w)
{
    // The characters are joined so that a match's place in the string is also its place in the
    // list. This holds as long as every entry is one UTF-16 unit. For text starting "Hello brave
    // world", "brave" is found at 6 and entries 6 to 10 are returned.
    QString all;
    for (const auto &c : chars)
        all += c.c;
    const qsizetype at = all.indexOf(w);
    return at < 0 ? QList<StextChar>() : chars.mid(at, w.size());
}

class TextEdits : public EditDoc {
public:
    // Looks the paragraph up anew on each call, because reopening the document or undoing an edit
    // can leave an earlier wrapper out of date. It finds nothing once the text no longer starts
    // with "Hello".
    Paragraph hello() const { return paragraphStarting(QStringLiteral("Hello")); }
    // Position n lies before character n, counted from 0, so 5 is directly after "Hello" and 0 is
    // the start of the paragraph.
    void caretIn(const Paragraph &p, unsigned long n) { m().switchToSingleObjectEditSubModeTextEdtiBeginCursorPosition(p, 1, at(p, n)); }
    // The caret has to be placed first, since a text selection exists only in caret mode. The
    // range runs from a up to but not including b: 6 to 11 covers "brave" in "Hello brave world".
    void select(const Paragraph &p, unsigned long a, unsigned long b)
    {
        caretIn(p, a);
        m().updateEditSelectedBoundsBeginPositionEndPosition(at(p, a), at(p, b));
    }
};

TEST_F(TextEdits, EveryEditIsSavedReadOutsideUndoneAndRedone)
{
    // The baseline is a save of the untouched document and not the source bytes, so that
    // differences made by saving alone do not count against the undone files.
    const QString original = save(QStringLiteral("original.pdf"));
    const QString originalText = pdftotext(original);
    const QImage originalPixels = render(original);
    ASSERT_TRUE(originalText.contains(QStringLiteral("Hello brave world"))) << qPrintable(originalText);

    using Check = std::function<void(const QString &saved)>;
    // One edit and what an outside reader must find afterwards. The edit takes the fixture as an
    // argument because it runs twice, each time on a freshly opened document, and must look up its
    // paragraph again.
    struct Case {
        const char *name;
        std::function<void(TextEdits &)> edit;
        QStringList shows;   // pdftotext after the edit
        QStringList absent;  // not shown after the edit
        Check check;
        bool changes = true;
    };
    // Builds a check that one word took the new size while another kept its own. The arguments are
    // captured by value because the check runs long after this call has returned. A failed ASSERT
    // leaves just the check, not the whole test.
    auto sizes = [](const QString &w, double changed, const QString &other, double kept) {
        return [=](const QString &saved) {
            const auto chars = stext(saved);
            const auto a = word(chars, w), b = word(chars, other);
            ASSERT_FALSE(a.isEmpty());
            ASSERT_FALSE(b.isEmpty());
            EXPECT_NEAR(a[0].size, changed, 0.5);
            EXPECT_NEAR(b[0].size, kept, 0.5);
        };
    };
    // The method names run against the keys: removeForward is Backspace and removes the character
    // before the caret, removeBackward is forward Delete and removes the one after it. With the
    // caret at 5, removeForward turns "Hello" into "Hell". With a selection, the selected range
    // goes instead: 5 to 11 takes " brave" and leaves "Hello world".
    const QList<Case> cases = {
        {"type at the caret", [](TextEdits &t) { t.caretIn(t.hello(), 5); t.m().insertPoint(QStringLiteral(" there"), {}); },
         {QStringLiteral("Hello there brave world")}, {}, {}},
        {"type over a selection",
         [](TextEdits &t) { t.select(t.hello(), 6, 11); t.m().insertPoint(QStringLiteral("bold"), {}); },
         {QStringLiteral("Hello bold world")}, {QStringLiteral("brave")}, {}},
        {"backspace", [](TextEdits &t) { t.caretIn(t.hello(), 5); t.m().removeForward(); },
         {QStringLiteral("Hell brave world")}, {}, {}},
        {"forward delete", [](TextEdits &t) { t.caretIn(t.hello(), 0); t.m().removeBackward(); },
         {QStringLiteral("ello brave world")}, {QStringLiteral("Hello")}, {}},
        {"selected text deleted", [](TextEdits &t) { t.select(t.hello(), 5, 11); t.m().removeForward(); },
         {QStringLiteral("Hello world")}, {QStringLiteral("brave")}, {}},
        {"line break",
         [](TextEdits &t) { t.caretIn(t.hello(), 6); t.m().addBreaklineAtPoint({}); },
         {}, {},
         [](const QString &saved) {
             const QStringList lines = layoutText(saved).split(QLatin1Char('\n'));
             // The pattern is anchored at both ends, so a line that still reads "Hello brave
             // world" does not match and the break must really be there.
             const qsizetype first = lines.indexOf(QRegularExpression(QStringLiteral("^\\s*Hello\\s*$")));
             EXPECT_GE(first, 0) << qPrintable(lines.join(QLatin1Char('|')));
             // The layout output may put an empty line between the two rows of text, so the rest
             // is accepted one or two lines further down. value() gives an empty string past the
             // end of the list.
             EXPECT_TRUE(lines.value(first + 1).trimmed() == QStringLiteral("brave world")
                         || lines.value(first + 2).trimmed() == QStringLiteral("brave world"))
                 << qPrintable(lines.join(QLatin1Char('|')));
         }},
        {"size over a selection", [](TextEdits &t) { t.select(t.hello(), 6, 11); t.m().fontSizeChanged(24); },
         {QStringLiteral("brave")}, {}, sizes(QStringLiteral("brave"), 24, QStringLiteral("Hello"), 14)},
        {"size over the paragraph", [](TextEdits &t) { t.caretIn(t.hello(), 3); t.m().fontSizeChanged(20); },
         {QStringLiteral("brave")}, {}, sizes(QStringLiteral("Hello"), 20, QStringLiteral("Second"), 12)},
        {"font over a selection",
         [](TextEdits &t) { t.select(t.hello(), 6, 11); t.m().fontNameChanged(QStringLiteral("Courier")); },
         {QStringLiteral("brave")}, {},
         [](const QString &saved) {
             const auto chars = stext(saved);
             const auto b = word(chars, QStringLiteral("brave")), h = word(chars, QStringLiteral("Hello"));
             ASSERT_FALSE(b.isEmpty());
             ASSERT_FALSE(h.isEmpty());
             // Looks for the family within the name, as a PDF font name can carry a subset prefix
             // or a style suffix.
             EXPECT_TRUE(b[0].font.contains(QStringLiteral("Courier"))) << qPrintable(b[0].font);
             EXPECT_TRUE(h[0].font.contains(QStringLiteral("Helvetica"))) << qPrintable(h[0].font);
         }},
        {"colour over a selection",
         [](TextEdits &t) { t.select(t.hello(), 6, 11); t.m().fontColorChanged(QColor(255, 0, 0)); },
         {QStringLiteral("brave")}, {},
         [](const QString &saved) {
             const auto chars = stext(saved);
             const auto b = word(chars, QStringLiteral("brave")), h = word(chars, QStringLiteral("Hello"));
             ASSERT_FALSE(b.isEmpty());
             ASSERT_FALSE(h.isEmpty());
             EXPECT_EQ(b[0].color, QStringLiteral("#ff0000"));
             EXPECT_EQ(h[0].color, QStringLiteral("#000000"));
         }},
        {"colour over the paragraph", [](TextEdits &t) { t.caretIn(t.hello(), 0); t.m().fontColorChanged(QColor(0, 0, 255)); },
         {QStringLiteral("Hello")}, {},
         [](const QString &saved) {
             // Looks at the last word although the caret stood at 0: without a selection the
             // colour must reach the end of the paragraph, yet not spill over into the next one.
             const auto chars = stext(saved);
             const auto h = word(chars, QStringLiteral("world")), s = word(chars, QStringLiteral("Second"));
             ASSERT_FALSE(h.isEmpty());
             ASSERT_FALSE(s.isEmpty());
             EXPECT_EQ(h[0].color, QStringLiteral("#0000ff"));
             EXPECT_EQ(s[0].color, QStringLiteral("#000000"));
         }},
        {"select all and type",
         [](TextEdits &t) {
             t.caretIn(t.hello(), 3);
             // Starts from a caret in the middle, so the selection has to grow in both directions
             // to cover the whole text.
             t.m().selectAllText();
             EXPECT_EQ(t.m().selectedText(), QStringLiteral("Hello brave world"));
             t.m().insertPoint(QStringLiteral("Word"), {});
         },
         {QStringLiteral("Word")}, {QStringLiteral("Hello")}, {}},
        {"removing a paragraph", [](TextEdits &t) { t.m().removeParagraphObject(t.paragraphStarting(QStringLiteral("Second"))); },
         {QStringLiteral("Hello brave world")}, {QStringLiteral("Second")}, {}},
    };
    // A save clears the undo steps: each case runs twice, once undone and
    // saved, once undone, redone and saved.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open(source);
        ASSERT_TRUE(hello());
        c.edit(*this);
        // The pending edit is closed before the undo steps are counted or used; the tests here do
        // this after their edits each time.
        endEvent();
        // Even an edit made of several changes, such as typing over a selection, which removes
        // "brave" and puts in "bold", must be undone in one go.
        EXPECT_EQ(undo()->undoCount(), 1) << "one undo step";
        undo()->undo();
        // Undoing also leaves caret mode, since the caret belonged to text that has just been
        // replaced.
        EXPECT_EQ(m().contentEditMode(), 0);
        EXPECT_TRUE(hello()) << "the paragraph is back";
        const QString undone = save(QStringLiteral("undone.pdf"));
        EXPECT_EQ(pdftotext(undone), originalText);
        // Text alone would not show a shifted line or a changed colour, so the page is compared as
        // an image too, with no differing pixel allowed.
        EXPECT_EQ(differingPixels(render(undone), originalPixels), 0);

        // The save above has cleared the undo steps, so redo needs a newly opened document and the
        // same edit again.
        open(source);
        c.edit(*this);
        endEvent();
        undo()->undo();
        undo()->redo();
        // Every case gets its own file name, with spaces turned into hyphens: "line break" is
        // saved as edited-line-break.pdf.
        const QString edited = save(QStringLiteral("edited-%1.pdf").arg(QString::fromLatin1(c.name).replace(' ', '-')));
        const QString text = pdftotext(edited);
        for (const QString &s : c.shows)
            EXPECT_TRUE(text.contains(s)) << qPrintable(text);
        for (const QString &s : c.absent)
            EXPECT_FALSE(text.contains(s)) << qPrintable(text);
        if (c.check)
            c.check(edited);
        QByteArray fonts;
        qwtest::runTool(QStringLiteral("pdffonts"), {edited}, &fonts);
        // pdffonts prints a heading and a dashed rule first, which mid(2) skips. Rows that mention
        // neither CID nor TrueType are passed over, so the document's own standard fonts need not
        // be embedded.
        for (const QByteArray &line : fonts.split('\n').mid(2))
            if (line.contains("CID") || line.contains("TrueType")) {
                EXPECT_TRUE(line.contains(" yes ")) << "substitutes are embedded: " << line.constData();
            }
    }
}

TEST_F(TextEdits, EditsThatChangeNothingRegisterNothing)
{
    const Paragraph p = hello();
    caretIn(p, 0);
    m().removeForward(); // Backspace at the start
    // The text's length is also the last caret position: "Hello brave world" has 17 characters,
    // and position 17 has nothing after it to delete.
    caretIn(p, (unsigned long)text(p).size());
    m().removeBackward(); // Forward Delete at the end
    select(p, 0, 5);
    // Neither an unknown family nor an empty name may touch the selected text or leave a step
    // behind that undoes nothing.
    m().fontNameChanged(QStringLiteral("No Such Font Family 9"));
    m().fontNameChanged(QString());
    endEvent();
    EXPECT_EQ(undo()->undoCount(), 0);
    EXPECT_EQ(text(hello()), QStringLiteral("Hello brave world"));
    // Outside caret mode typing answers nothing.
    m().cancelAll();
    EXPECT_FALSE(m().insertPoint(QStringLiteral("x"), {}));
    EXPECT_FALSE(m().addBreaklineAtPoint({}));
    // Outside caret mode the answer is a null string, which differs from the empty string of a
    // caret without a selection.
    EXPECT_TRUE(m().selectedText().isNull());
}

TEST_F(TextEdits, TextTypedIntoAParagraphEmptiedByBackspaceKeepsItsStyle)
{
    // This wrapper is kept for the whole test: once the text is gone, hello() could no longer find
    // the paragraph by how it starts.
    Paragraph p = hello();
    const unsigned long n = (unsigned long)text(p).size();
    caretIn(p, n);
    for (unsigned long i = 0; i < n; ++i)
        m().removeForward();
    EXPECT_EQ(text(p), QString());
    ASSERT_TRUE(m().insertPoint(QStringLiteral("New"), {}));
    // All the deletions and the typing are closed together, so the single undo below brings back
    // the complete paragraph.
    endEvent();
    EXPECT_EQ(text(p), QStringLiteral("New"));
    undo()->undo();
    EXPECT_TRUE(hello());
    undo()->redo();
    const auto chars = stext(save(QStringLiteral("emptied-and-typed.pdf")));
    const auto typed = word(chars, QStringLiteral("New"));
    ASSERT_FALSE(typed.isEmpty());
    // With no character left to copy from, the new text must still take the size and font the
    // paragraph had before it was emptied.
    EXPECT_NEAR(typed[0].size, 14, 0.5);
    EXPECT_TRUE(typed[0].font.contains(QStringLiteral("Helvetica"))) << qPrintable(typed[0].font);
}

TEST_F(TextEdits, ANewParagraphIsEmptyInTheSystemSizeAndUndoable)
{
    auto font = GXPDFFontManager::pdfObject(doc.get())->fontWithNSFont(QStringLiteral("Helvetica"));
    ASSERT_TRUE(font);
    const qsizetype before = paragraphs().size();
    auto p = m().newparagraphRectAtRectWithFont(QRectF(50, 100, 200, 40), font);
    ASSERT_TRUE(p);
    endEvent();
    EXPECT_EQ(text(p), QString());
    // The paragraph counts as soon as it is made, before it holds any text.
    EXPECT_EQ(paragraphs().size(), before + 1);
    m().switchToSingleObjectEditSubModeTextEdtiBeginCursorPosition(p, 1, p->beginCursorPosition());
    m().insertPoint(QStringLiteral("Fresh"), {});
    endEvent();
    // Making the paragraph and typing into it were closed separately and form two steps. The first
    // undo takes back the text, the second the paragraph itself.
    undo()->undo();
    undo()->undo();
    EXPECT_EQ(paragraphs().size(), before);
    EXPECT_FALSE(pdftotext(save(QStringLiteral("new-undone.pdf"))).contains(QStringLiteral("Fresh")));
    // Made again and kept: typed in the system font size.
    p = m().newparagraphRectAtRectWithFont(QRectF(50, 100, 200, 40), font);
    ASSERT_TRUE(p);
    m().switchToSingleObjectEditSubModeTextEdtiBeginCursorPosition(p, 1, p->beginCursorPosition());
    m().insertPoint(QStringLiteral("Fresh"), {});
    endEvent();
    const auto chars = stext(save(QStringLiteral("new-paragraph.pdf")));
    const auto fresh = word(chars, QStringLiteral("Fresh"));
    ASSERT_FALSE(fresh.isEmpty());
    // Compared with the manager's own value and not a fixed number, as the system font size may
    // differ between platforms.
    EXPECT_NEAR(fresh[0].size, MVParagraphsManager::systemFontSize(), 0.5);
}

TEST_F(TextEdits, SelectAllTakesTheWholeTextOnTurnedAndVerticalText)
{
    // Page 2 is turned by 90 degrees.
    const Paragraph turned = paragraphStarting(QStringLiteral("Turned"), 1);
    ASSERT_TRUE(turned);
    // Page indexes start at 0, so 1 is the turned second page, and m(1) is that page's own manager
    // with its own caret and selection.
    m(1).switchToSingleObjectEditSubModeTextEdtiBeginCursorPosition(turned, 1, at(turned, 4));
    m(1).selectAllText();
    EXPECT_EQ(m(1).selectedText(), QStringLiteral("Turned page text"));
    EXPECT_TRUE(m(1).editSelectedBounds() && !m(1).editSelectedBounds()->isEmpty());
}

TEST_F(TextEdits, ShiftLeftThenShiftRightDeselects)
{
    const Paragraph p = hello();
    caretIn(p, 5);
    m().editCursorMoveLeftAndSelect();
    // The selection grew leftwards from position 5 to 4 and holds the "o". Shift+Right then moves
    // the same end back to 5, so the selection shrinks to nothing instead of growing on the other
    // side.
    EXPECT_EQ(m().editTextLength(), 1);
    EXPECT_EQ(m().selectedText(), QStringLiteral("o"));
    m().editCursorMoveRightAndSelect();
    EXPECT_EQ(m().editTextLength(), 0);
    EXPECT_TRUE(m().textEditBeginCursorPosition()->equals(at(p, 5)));
    // From a bare caret Shift+Right extends forwards.
    m().editCursorMoveRightAndSelect();
    m().editCursorMoveRightAndSelect();
    EXPECT_EQ(m().selectedText(), QStringLiteral(" b"));
    m().editCursorMoveLineEndAndSelect();
    EXPECT_EQ(m().selectedText(), QStringLiteral(" brave world"));
    // A plain Left drops the selection and places the caret one position before its beginning. The
    // selection ran from 5 to the line's end, so the caret lands on 4, not on 5.
    m().editCursorMoveLeft();
    EXPECT_EQ(m().editTextLength(), 0);
    EXPECT_TRUE(m().textEditBeginCursorPosition()->equals(at(p, 4)));
}

TEST_F(TextEdits, ADragBackAndForthSelectsFromThePressPoint)
{
    const Paragraph p = hello();
    const QRectF r = p->contentBound()->rect();
    caretIn(p, 0);
    const QPointF press = at(p, 6)->charAfter()->bound()->rect().center() - QPointF(r.width() / 40, 0);
    const QPointF back(r.left() + 1, r.center().y());
    const QPointF forth(r.right() - 1, r.center().y());
    m().updateTextEditSelectedBoundsFromPointToPoint(press, back);
    EXPECT_EQ(m().selectedText(), QStringLiteral("Hello "));
    // The second call uses the same press point, and the selection must be worked out from there
    // again: nothing of "Hello " from the drag to the left may remain.
    m().updateTextEditSelectedBoundsFromPointToPoint(press, forth);
    EXPECT_EQ(m().selectedText(), QStringLiteral("brave world"));
    // Press and release at one place: a bare caret there.
    m().updateTextEditSelectedBoundsFromPointToPoint(press, press);
    EXPECT_EQ(m().editTextLength(), 0);
    EXPECT_TRUE(m().textEditBeginCursorPosition()->equals(at(p, 6)));
}

TEST_F(TextEdits, TheCaretIsABarAsLongAsTheLineAndFollowsTheZoom)
{
    // Upright: a vertical bar one point wide.
    const Paragraph p = hello();
    caretIn(p, 3);
    QRectF caret = m().rectForEditPosition();
    EXPECT_EQ(caret.width(), 1);
    EXPECT_GT(caret.height(), 8);

    // Turned page: a horizontal bar as long as the line is high.
    const Paragraph turned = paragraphStarting(QStringLiteral("Turned"), 1);
    ASSERT_TRUE(turned);
    m(1).switchToSingleObjectEditSubModeTextEdtiBeginCursorPosition(turned, 1, at(turned, 3));
    const QRectF bar = m(1).rectForEditPosition();
    EXPECT_EQ(bar.height(), 1);
    const QRectF glyph = at(turned, 3)->charAfter()->bound()->rect();
    // On the turned page the glyph's width on screen is its height in the text. The bar follows
    // the line and not the single glyph, so half a glyph of difference is allowed.
    EXPECT_NEAR(bar.width(), glyph.width(), glyph.width() * 0.5) << "the line's height runs across on screen";
    EXPECT_GT(bar.width(), 6);

    // Zoom 2: twice as long.
    doc->setScale(2);
    m(1).switchToSingleObjectEditSubModeTextEdtiBeginCursorPosition(turned, 1, at(turned, 3));
    EXPECT_NEAR(m(1).rectForEditPosition().width(), 2 * bar.width(), 0.6);
    // The rectangle is scaled by the zoom but the cursor height is not: a bar 16 long becomes 32
    // at zoom 2, while cursorHeight() still gives 16.
    EXPECT_NEAR(m(1).cursorHeight(), bar.width(), 0.3);
    doc->setScale(1);
}

TEST_F(TextEdits, TheCaretOfVerticalTextIsHorizontal)
{
    auto fonts = GXPDFFontManager::pdfObject(doc.get());
    std::shared_ptr<GXPDFFont> cjk;
    // The families are tried in this order and the first one that yields a font is kept. Which of
    // them is installed depends on the machine, so finding none skips the test and does not fail
    // it.
    for (const char *family : {"Noto Sans CJK JP", "Noto Serif CJK JP", "Droid Sans Fallback"})
        if (!cjk)
            cjk = fonts->addLocalFontVertical(QFont(QString::fromLatin1(family)), true);
    if (!cjk)
        GTEST_SKIP() << "no CJK font to write vertical text with";
    auto p = m(2).newparagraphRectAtRectWithFont(QRectF(100, 50, 60, 200), cjk);
    ASSERT_TRUE(p);
    m(2).switchToSingleObjectEditSubModeTextEdtiBeginCursorPosition(p, 1, p->beginCursorPosition());
    m(2).insertPoint(QStringLiteral("縦書きの文"), {});
    endEvent();
    // The column is looked up again after the edit is closed, and its own answer about vertical
    // writing is used, because a font can load and still not write vertically.
    auto column = paragraphStarting(QStringLiteral("縦"), 2);
    ASSERT_TRUE(column);
    if (!column->IsVerticalWriting())
        GTEST_SKIP() << "the font gave no vertical writing";
    m(2).switchToSingleObjectEditSubModeTextEdtiBeginCursorPosition(column, 1, at(column, 2));
    const QRectF bar = m(2).rectForEditPosition();
    // The lines run downwards here, so the caret lies across the column: one point high and as
    // wide as the line, just as on the turned page but without any page rotation.
    EXPECT_EQ(bar.height(), 1);
    EXPECT_GT(bar.width(), 6);
    m(2).selectAllText();
    EXPECT_EQ(m(2).selectedText(), QStringLiteral("縦書きの文"));
}

} // namespace editmode_text_tests
