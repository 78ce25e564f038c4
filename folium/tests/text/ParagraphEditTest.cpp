// Paragraph edits saved and read by outside tools, their undo records,
// substitute fonts for characters a font cannot show, and new and removed
// paragraphs.

#include "text/GXPDFChar.h"
#include "common/GXPDFCommon.h"
#include "text/GXPDFCursorPosition.h"
#include "document/GXPDFDocument.h"
#include "font/GXPDFFont.h"
#include "resources/GXPDFFontManager.h"
#include "page/GXPDFPage.h"
#include "text/GXPDFPageLayout.h"
#include "page/GXPDFPageManager.h"
#include "text/GXPDFParagraph.h"
#include "geometry/GXPDFQuadrangle.h"
#include "core/GXPDFReversibleOperation.h"
#include "values/strings/GXPDFStream.h"
#include "text/GXPDFTextSelector.h"
#include "resources/GXPDFDocResources.h"
#include "notifications/NotificationCenter.h"
#include "../ModelDocFixtures.h"
#include "testsupport/TestSupport.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace paragraph_edit_tests {

using namespace modeldoc;

namespace {

// A heading over two columns of three lines each.
const QByteArray kColumns = "BT /F1 24 Tf 72 720 Td (Heading Text) Tj ET\n"
                            "BT /F1 12 Tf 72 680 Td (alpha one two) Tj 0 -14 Td (beta three four) Tj "
                            "0 -14 Td (gamma five six) Tj ET\n"
                            "BT /F1 12 Tf 320 680 Td (delta seven) Tj 0 -14 Td (eps eight nine) Tj "
                            "0 -14 Td (zeta ten) Tj ET";
// A namespace-scope variable because the check lambdas in the table of edits capture nothing. The
// test sets it after each open() and before the edit, so a check can compare the edited
// paragraph's top with the unedited one.
double kLeftTop = 0; // display top of the left column's text as opened
// Offsets used throughout count the line break as one character: "alpha one two" is 0 to 12, its
// break 13, "beta three four" 14 to 28, its break 29, "gamma five six" 30 to 43, and 44 is the end
// of the paragraph.
const QString kLeft = QStringLiteral("alpha one two\nbeta three four\ngamma five six");

using Op = std::shared_ptr<GXPDFReversibleOperation>;

// Fixture that writes the two-column page to a temporary file, opens it and holds its three
// paragraphs. The paragraph handles come from one analysis of one open document, so a test that
// needs a fresh start calls open() again, which replaces all of them together.
class ParagraphEdits : public ::testing::Test {
public:
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("edit.pdf"));
        ASSERT_TRUE(writeFile(path, makePdf({PageSetup{QRectF(0, 0, 612, 792), QRectF(), 0, QString(), kColumns}})));
        open();
    }
    void TearDown() override
    {
        if (doc)
            doc->close();
    }
    // Closes a document left from before and loads the file from disk again, so edits made in
    // memory are dropped. It returns void because the ASSERT macros leave the function they stand
    // in with a plain return.
    void open()
    {
        if (doc)
            doc->close();
        doc = GXPDFDocument::newDocument();
        // The result 1 means the document opened; the corpus test skips a file on any other value.
        ASSERT_EQ(doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()), 1);
        page = doc->pageManager()->pages().value(0);
        ASSERT_TRUE(page);
        // The kind is set through a static function, not on one layout, so it has to be in place
        // before paragraphs() runs the analysis. The serialization test switches it to 1 for a
        // while and must put it back to 2.
        GXPDFPageLayout::setInitKind(2);
        // paragraphs() answers an optional. Turning a missing value into an empty list makes the
        // size check below fail cleanly instead of reading a value that is not there.
        const auto list = page->textLayout()->paragraphs().value_or(QList<std::shared_ptr<GXPDFParagraph>>());
        ASSERT_EQ(list.size(), 3);
        // The analysis gives the heading first, then the left column, then the right one, the same
        // order as in the content stream. The tests rely on these indexes.
        heading = list[0];
        left = list[1];
        right = list[2];
    }
    // The position n characters into the paragraph.
    static std::shared_ptr<GXPDFCursorPosition> at(const std::shared_ptr<GXPDFParagraph> &p, unsigned long n)
    {
        auto position = p->beginCursorPosition();
        // NextChars moves the position itself, so each call of at() starts from a new begin
        // position and callers never share one.
        if (position)
            position->NextChars(n);
        return position;
    }
    // A range is a flat pair of positions, start then end, with the end not included: range(p, 6,
    // 10) covers the four characters "one " of the left column. Equal numbers give an empty range,
    // which the edits refuse.
    static GXPDFParagraph::Ranges range(const std::shared_ptr<GXPDFParagraph> &p, unsigned long a, unsigned long b)
    {
        return {at(p, a), at(p, b)};
    }
    // Reads the paragraph from its first to its last position with lines joined by a line break,
    // so expected strings carry "\n" where the layout breaks a line.
    static QString text(const std::shared_ptr<GXPDFParagraph> &p)
    {
        return p->stringTo(p->beginCursorPosition(), p->endCursorPosition());
    }
    std::shared_ptr<GXPDFFont> font(const QString &name)
    {
        // The font manager is asked for by document, so the font belongs to the document open at
        // the time of the call; fetch it again after open().
        return GXPDFFontManager::pdfObject(doc.get())->fontWithNSFont(name);
    }
    // Saves and answers the path of the saved file.
    QString save(const QString &name)
    {
        const QString saved = dir.filePath(name);
        // EXPECT and not ASSERT, since this function returns a value and the ASSERT macros work in
        // void functions alone. A failed save is reported, and the readers that follow then fail
        // on the path as well.
        EXPECT_TRUE(doc->saveToPathSecurityProgress(saved, nullptr, nullptr));
        qwtest::keepOutput(saved);
        return saved;
    }
    static QString mutoolText(const QString &pdf)
    {
        // Has mutool write the text of page 1 to standard output. The exit code is not looked at:
        // if the tool gives nothing, the answer is an empty string and the searches for expected
        // text fail.
        QByteArray out;
        qwtest::runTool(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-F"),
                                                   QStringLiteral("txt"), QStringLiteral("-o"), QStringLiteral("-"), pdf,
                                                   QStringLiteral("1")},
                        &out);
        // Runs of white space, line breaks included, become one space, so an expected string may
        // span two lines of the page and does not depend on how the tool lays out its output.
        return QString::fromUtf8(out).simplified();
    }

    // Declared before the document so that it is destroyed after it: members go in reverse order,
    // and the directory with the files is removed last.
    QTemporaryDir dir;
    QString path;
    std::shared_ptr<GXPDFDocument> doc;
    std::shared_ptr<GXPDFPage> page;
    std::shared_ptr<GXPDFParagraph> heading, left, right;
};

QImage region(const QImage &image, const QRectF &rect)
{
    // Takes the rectangle's coordinates as image pixels and grows it to whole ones, so a
    // fractional edge keeps the pixel it touches.
    return image.copy(rect.toAlignedRect());
}

} // namespace

// Runs each kind of edit on a freshly opened left column, then checks it three ways: the change is
// announced and marks the page as needing a commit, the model reads back as expected, and two
// outside tools find the text in the saved file. The right column must come through each edit
// unchanged.
TEST_F(ParagraphEdits, EveryEditIsSavedAndReadOutside)
{
    using Edit = std::function<Op(ParagraphEdits &, const std::shared_ptr<GXPDFParagraph> &)>;
    using Check = std::function<void(const std::shared_ptr<GXPDFParagraph> &)>;
    struct Case {
        const char *name;
        // The edit receives the fixture as well as the paragraph because some edits need a font of
        // the open document.
        Edit edit;
        QString paragraph;     // the paragraph's text after the edit; null: unchanged
        QStringList extracted; // what pdftotext and mutool read
        Check check;
    };
    // The numbers are offsets into the text as opened. Deleting 10 to 19 takes "two", the line
    // break and "beta ", which joins the first two lines into "alpha one three four" and leaves
    // two lines.
    const Case cases[] = {
        {"insert at a line start", [](auto &, auto &p) { return p->insertPos("NEW ", at(p, 14)); },
         "alpha one two\nNEW beta three four\ngamma five six", {"NEW beta three four", "gamma five six"}, {}},
        {"insert with a typed break", [](auto &, auto &p) { return p->insertPos("X\nY", at(p, 5)); },
         "alphaX\nY one two\nbeta three four\ngamma five six", {"alphaX", "Y one two", "beta three four"},
         [](auto &p) { EXPECT_EQ(p->lineCount(), 4u); }},
        {"delete in a line", [](auto &, auto &p) { return p->remove(range(p, 6, 10)); },
         "alpha two\nbeta three four\ngamma five six", {"alpha two", "beta three four"}, {}},
        {"delete over a line end", [](auto &, auto &p) { return p->remove(range(p, 10, 19)); },
         "alpha one three four\ngamma five six", {"alpha one three four", "gamma five six"},
         [](auto &p) { EXPECT_EQ(p->lineCount(), 2u); }},
        {"replace a word",
         [](auto &, auto &p) {
             // Two edits in one case: 19 to 24 is "three", and once it is gone offset 19 is the
             // gap between "beta " and " four", where "3" goes in. The record returned is that of
             // the insertion, and both edits post a notification.
             EXPECT_TRUE(p->remove(range(p, 19, 24)));
             return p->insertPos("3", at(p, 19));
         },
         "alpha one two\nbeta 3 four\ngamma five six", {"beta 3 four"}, {}},
        {"font size", [](auto &, auto &p) { return p->setFontSizeRanges(20, range(p, 30, 35)); }, QString(),
         {"gamma", "five six"}, [](auto &p) { EXPECT_EQ(at(p, 30)->charAfter()->fontSize(), 20); }},
        {"font", [](auto &f, auto &p) { return p->setFontRanges(f.font("Courier"), range(p, 14, 18)); }, QString(),
         {"beta three four"}, [](auto &p) { EXPECT_EQ(at(p, 14)->charAfter()->fontName(), "Courier"); }},
        {"font and size",
         [](auto &f, auto &p) { return p->setFontAndSizeFontSizeRanges(f.font("Helvetica-Bold"), 16, range(p, 0, 5)); },
         QString(), {"alpha one two"},
         [](auto &p) {
             // Offset 0 lies inside the changed range 0 to 5, so the character after it shows the
             // new font and size.
             EXPECT_EQ(at(p, 0)->charAfter()->fontName(), "Helvetica-Bold");
             EXPECT_EQ(at(p, 0)->charAfter()->fontSize(), 16);
         }},
        {"colour", [](auto &, auto &p) { return p->setColorRanges(Qt::red, range(p, 0, 5)); }, QString(),
         {"alpha one two"},
         [](auto &p) {
             // Fill and stroke colour are both set by one call. Offset 6 is the "o" of "one", just
             // past the range and the space, and must still be black.
             EXPECT_EQ(at(p, 0)->charAfter()->fillColor().rgb(), QColor(Qt::red).rgb());
             EXPECT_EQ(at(p, 0)->charAfter()->strokeColor().rgb(), QColor(Qt::red).rgb());
             EXPECT_EQ(at(p, 6)->charAfter()->fillColor().rgb(), QColor(Qt::black).rgb());
         }},
        {"character spacing", [](auto &, auto &p) { return p->setCharSpaceRanges(1, range(p, 0, 13)); }, QString(),
         {"gamma five six"}, {}},
        {"superscript", [](auto &, auto &p) { return p->setScriptKindRanges(1, range(p, 10, 13)); }, QString(),
         {"alpha one", "beta three four"},
         [](auto &p) {
             // The range 10 to 13 is the word "two". Raising it also makes it smaller than the
             // paragraph's 12, while the space before it at offset 9 keeps script kind 0.
             EXPECT_EQ(at(p, 10)->charAfter()->scriptKind(), 1);
             EXPECT_LT(at(p, 10)->charAfter()->fontSize(), 12);
             EXPECT_EQ(at(p, 9)->charAfter()->scriptKind(), 0);
         }},
        {"subscript", [](auto &, auto &p) { return p->setScriptKindRanges(2, range(p, 10, 13)); }, QString(),
         {"alpha one", "beta three four"}, [](auto &p) { EXPECT_EQ(at(p, 10)->charAfter()->scriptKind(), 2); }},
        {"render mode", [](auto &, auto &p) { return p->setRenderModeRanges(1, range(p, 0, 5)); }, QString(),
         {"alpha one two"}, [](auto &p) { EXPECT_EQ(at(p, 0)->charAfter()->renderMode(), 1); }},
        {"line break", [](auto &, auto &p) { return p->breakLine(at(p, 9)); },
         "alpha one\n two\nbeta three four\ngamma five six", {"alpha one", "two", "gamma five six"},
         [](auto &p) { EXPECT_EQ(p->lineCount(), 4u); }},
        {"bound, reflowing",
         [](auto &, auto &p) {
             // With reflow on, a new frame wraps the text again instead of just moving it. At a
             // width of 70 the words flow across the old line ends: "two" from the first line and
             // "beta" from the second now share a line, and three lines become five.
             p->setAutoReflow(true);
             const QRectF r = p->bound()->rect();
             return p->setBound(GXPDFQuadrangle::pdfObjectWithRect(QRectF(r.topLeft(), QSizeF(70, r.height()))));
         },
         "alpha one\ntwo beta\nthree four\ngamma five\nsix", {"alpha one", "two beta", "gamma five"},
         [](auto &p) { EXPECT_EQ(p->lineCount(), 5u); }},
        {"bound, moving",
         [](auto &, auto &p) {
             // The frame keeps its size and moves by 300 in display space, where y grows
             // downwards, so the line breaks stay and the top of the text rises by 300 in value.
             // The translate case below works the other way round: its -200 in y lowers the text
             // on the page by 200.
             const QRectF r = p->bound()->rect();
             return p->setBound(GXPDFQuadrangle::pdfObjectWithRect(r.translated(0, 300)));
         },
         QString(), {"alpha one two", "gamma five six"},
         [](auto &p) { EXPECT_NEAR(p->contentBound()->rect().top(), kLeftTop + 300, 0.5); }},
        {"translate", [](auto &, auto &p) { return p->translatePoint(QTransform(), QPointF(0, -200)); }, QString(),
         {"alpha one two"}, [](auto &p) { EXPECT_NEAR(p->contentBound()->rect().top(), kLeftTop + 200, 0.5); }},
        {"scale", [](auto &, auto &p) { return p->scalePointScaleXScaleY(QTransform(), QPointF(72, 100), 2, 2); },
         QString(), {"alpha one two"}, [](auto &p) { EXPECT_NEAR(at(p, 0)->charAfter()->fontSize(), 24, 0.01); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the file as written, so the offsets in the table hold whatever the
        // case before it did.
        open();
        kLeftTop = left->contentBound()->rect().top();
        int posted = 0;
        // Registered after open() so that loading is not counted. The callback holds a reference
        // to the local counter and therefore has to be removed before the counter goes out of
        // scope.
        cocoa::NotificationCenter::defaultCenter().addObserver(
            this, GXPDFParagraphDidChangeNotification, [&](const cocoa::Notification &) { ++posted; });
        const Op op = c.edit(*this, left);
        cocoa::NotificationCenter::defaultCenter().removeObserver(this);
        ASSERT_TRUE(op);
        // At least one and not exactly one, because the case that replaces a word makes two edits.
        EXPECT_GE(posted, 1);
        EXPECT_TRUE(page->needCommitModify());
        // A null string stands for "text unchanged", used by the cases that alter looks or
        // position; it is told apart from an empty string, which would mean that no text is left.
        EXPECT_EQ(text(left), c.paragraph.isNull() ? kLeft : c.paragraph);
        if (c.check)
            c.check(left);
        EXPECT_EQ(text(right), QStringLiteral("delta seven\neps eight nine\nzeta ten"));
        // The case name goes into the file name with dashes for spaces, as in edit-font-size.pdf,
        // so each case keeps its own output file.
        const QString saved = save(QStringLiteral("edit-%1.pdf").arg(QString::fromLatin1(c.name).replace(' ', '-')));
        const QString byPoppler = pageText(saved, 1).simplified();
        const QString byMupdf = mutoolText(saved);
        for (const QString &line : c.extracted) {
            EXPECT_TRUE(byPoppler.contains(line)) << qPrintable(line) << " in " << qPrintable(byPoppler);
            EXPECT_TRUE(byMupdf.contains(line)) << qPrintable(line) << " in " << qPrintable(byMupdf);
        }
        EXPECT_TRUE(byPoppler.contains("delta seven eps eight nine zeta ten"));
    }
}

// Takes the bytes a paragraph serializes to, makes them the whole content of a new page and reads
// that page back. Text, place, width and font size must match the source paragraph, which shows
// that the bytes carry everything but the resources.
TEST_F(ParagraphEdits, SerializedParagraphsDrawTheirTextAgain)
{
    // Each serialisation, as the whole content of a page with the same
    // resources, reads back as that paragraph alone in the same place.
    struct Case {
        const char *name;
        std::function<std::shared_ptr<GXPDFParagraph>(ParagraphEdits &)> paragraph;
        QString expected;
    } cases[] = {
        {"one line", [](auto &f) { return f.heading; }, QStringLiteral("Heading Text")},
        {"three lines", [](auto &f) { return f.right; }, QStringLiteral("delta seven\neps eight nine\nzeta ten")},
        {"edited, then coloured", [](auto &f) {
             // This case edits the fixture's own left paragraph, and the check for red after the
             // loop depends on it having run.
             EXPECT_TRUE(f.left->insertPos(QStringLiteral("NEW "), at(f.left, 14)));
             EXPECT_TRUE(f.left->setColorRanges(QColor(255, 0, 0), range(f.left, 0, 5)));
             return f.left;
         },
         QStringLiteral("alpha one two\nNEW beta three four\ngamma five six")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto p = c.paragraph(*this);
        const QByteArray bytes = p->serialize();
        ASSERT_FALSE(bytes.isEmpty());
        // The bytes name the font by its resource name, so they draw properly on a page whose
        // resources hold the same F1, as the pages from makePdf do.
        EXPECT_TRUE(bytes.contains("BT") && bytes.contains("/F1 "));
        // The distance of the case from the start of the array numbers the files 0, 1 and 2. The
        // loop has to take the case by reference for this to work.
        const QString copyPath = dir.filePath(QStringLiteral("serialized-%1.pdf").arg(&c - cases));
        ASSERT_TRUE(writeFile(copyPath, makePdf({PageSetup{QRectF(0, 0, 612, 792), QRectF(), 0, QString(), bytes}})));
        qwtest::keepOutput(copyPath);
        auto copy = GXPDFDocument::newDocument();
        ASSERT_EQ(copy->openPassword(GXPDFStream::pdfObjectMode(copyPath, 0), QString()), 1);
        const auto list = copy->pageManager()->pages().value(0)->textLayout()->paragraphs().value_or(
            QList<std::shared_ptr<GXPDFParagraph>>());
        // One paragraph exactly: its lines must not fall apart into several when the page is
        // analysed again.
        ASSERT_EQ(list.size(), 1);
        EXPECT_EQ(text(list[0]), c.expected);
        const QRectF was = p->contentBound()->rect(), now = list[0]->contentBound()->rect();
        EXPECT_NEAR(now.left(), was.left(), 0.01);
        EXPECT_NEAR(now.top(), was.top(), 0.01);
        EXPECT_NEAR(now.width(), was.width(), 0.01);
        EXPECT_EQ(list[0]->font().fontSize, p->font().fontSize);
        copy->close();
        EXPECT_EQ(mutoolText(copyPath), QString(c.expected).simplified());
    }
    // The coloured letters keep their colour; the rest stays black.
    EXPECT_TRUE(left->serialize().contains("1 0 0 rg"));

    // A paragraph of an earlier analysis, and any after its document closed, answer nil.
    GXPDFPageLayout::setInitKind(1);
    // Asking for the paragraphs under the other kind runs a new analysis, and from then on the
    // heading held by the fixture belongs to the old one.
    EXPECT_TRUE(page->textLayout()->paragraphs().has_value());
    EXPECT_TRUE(heading->serialize().isNull());
    GXPDFPageLayout::setInitKind(2);
    const auto current = page->textLayout()->paragraphs().value_or(QList<std::shared_ptr<GXPDFParagraph>>());
    ASSERT_FALSE(current.isEmpty());
    EXPECT_FALSE(current[0]->serialize().isEmpty());
    // Paragraph objects outlive their document through the shared pointers held here, so they must
    // answer null bytes after the close instead of reaching into it.
    doc->close();
    EXPECT_TRUE(current[0]->serialize().isNull());
    EXPECT_TRUE(left->serialize().isNull());
    // Leaves the fixture without a document, so that TearDown does not close the same one a second
    // time.
    doc.reset();
}

TEST_F(ParagraphEdits, CharactersTheFontLacksAreWrittenInAnEmbeddedSubstitute)
{
    // Offset 5 is right behind "alpha", so the new letter has a Helvetica neighbour on both sides:
    // "a" at 4 and the space now at 6.
    ASSERT_TRUE(left->insertPos(QStringLiteral("ж"), at(left, 5)));
    EXPECT_EQ(text(left), QStringLiteral("alphaж one two\nbeta three four\ngamma five six"));
    // The letters around it stay in the paragraph's own font.
    EXPECT_EQ(at(left, 4)->charAfter()->fontName(), "Helvetica");
    EXPECT_NE(at(left, 5)->charAfter()->fontName(), "Helvetica");
    EXPECT_EQ(at(left, 6)->charAfter()->fontName(), "Helvetica");
    const QString saved = save(QStringLiteral("substitute.pdf"));
    EXPECT_TRUE(pageText(saved, 1).contains(QStringLiteral("alphaж one two")));
    EXPECT_TRUE(mutoolText(saved).contains(QStringLiteral("alphaж one two")));
    QByteArray fonts;
    ASSERT_EQ(qwtest::runTool(QStringLiteral("pdffonts"), {saved}, &fonts), 0);
    // One embedded subset besides the unembedded Helvetica.
    bool embeddedSubset = false;
    for (const QByteArray &line : fonts.split('\n')) {
        // pdffonts prints one font to a line with its name first. The name of a subset has a tag
        // and a plus sign in front, so the plus together with a "yes" column picks out the
        // substitute; the size check passes over blank and short lines.
        const QList<QByteArray> cols = line.simplified().split(' ');
        if (cols.size() > 4 && cols[0].contains('+') && line.contains(" yes "))
            embeddedSubset = true;
    }
    EXPECT_TRUE(embeddedSubset) << fonts.constData();
}

// Checks that an undo record restores the page exactly, by comparing text and rendered images, and
// that commit brings the edit back. Records are stacked: they are reverted newest first and
// committed again oldest first, since each one expects the state in which it was made.
TEST_F(ParagraphEdits, RevertAndCommitGiveBackEachStateExactly)
{
    const QImage original = page->pageImage();
    const QByteArray before = text(left).toUtf8();
    auto op = left->insertPos(QStringLiteral("ж and more "), at(left, 14));
    ASSERT_TRUE(op);
    // The recolouring touches 0 to 5 on the first line and the insertion sits at 14 on the second,
    // so the two records change different parts of the same paragraph.
    auto recolour = left->setColorRanges(Qt::blue, range(left, 0, 5));
    ASSERT_TRUE(recolour);
    const QString edited = text(left);
    const QImage after = page->pageImage();
    EXPECT_NE(after, original);
    // Search and selection read the edited text.
    auto selector = page->textSelector();
    ASSERT_TRUE(selector);
    EXPECT_TRUE(selector->textAtIndexCount(0, selector->countChars()).contains(QStringLiteral("ж and more beta")));

    // Undone newest first, then done again oldest first.
    ASSERT_TRUE(recolour->revert());
    ASSERT_TRUE(op->revert());
    EXPECT_EQ(text(left).toUtf8(), before);
    EXPECT_EQ(page->pageImage(), original);
    ASSERT_TRUE(op->commit(nullptr));
    ASSERT_TRUE(recolour->commit(nullptr));
    EXPECT_EQ(text(left), edited);
    EXPECT_EQ(page->pageImage(), after);

    // Undone after another paragraph's edit and a new analysis of the page.
    ASSERT_TRUE(right->remove(range(right, 0, 6)));
    // Drops the analysis, and the next line builds a new one. The two records come from the
    // earlier analysis and must still be able to revert.
    page->updateParagraph();
    ASSERT_TRUE(page->textLayout()->paragraphs());
    ASSERT_TRUE(recolour->revert());
    ASSERT_TRUE(op->revert());
    const QString saved = save(QStringLiteral("reverted.pdf"));
    const QString extracted = pageText(saved, 1).simplified();
    EXPECT_TRUE(extracted.contains("alpha one two beta three four")) << qPrintable(extracted);
    EXPECT_TRUE(extracted.contains("seven eps eight nine")) << qPrintable(extracted);
    EXPECT_FALSE(extracted.contains(QStringLiteral("ж")));
}

// Edits with unusable arguments must answer a null record and leave the paragraph's text as it
// was.
TEST_F(ParagraphEdits, RefusedEditsGiveNoRecordAndChangeNothing)
{
    const QImage original = page->pageImage();
    int posted = 0;
    cocoa::NotificationCenter::defaultCenter().addObserver(
        this, GXPDFParagraphDidChangeNotification, [&](const cocoa::Notification &) { ++posted; });
    struct Case {
        const char *name;
        std::function<Op()> edit;
    } cases[] = {
        {"empty range list", [&] { return left->remove({}); }},
        {"empty range", [&] { return left->setFontSizeRanges(20, range(left, 4, 4)); }},
        {"a position of another paragraph", [&] { return left->remove({at(right, 0), at(right, 3)}); }},
        {"no text", [&] { return left->insertPos(QString(), at(left, 0)); }},
        {"bad script kind", [&] { return left->setScriptKindRanges(3, range(left, 0, 2)); }},
        {"no font", [&] { return left->setFontRanges(nullptr, range(left, 0, 2)); }},
        {"scale to nothing", [&] { return left->scalePointScaleXScaleY(QTransform(), QPointF(), 0, 1); }},
        {"stale position", [&] {
             // The position is taken before a deletion that is then reverted. The text ends up the
             // same, yet the position has become invalid, so validity follows the edits made and
             // not the content. Callers have to fetch positions again after an edit or a revert.
             auto old = at(left, 0);
             auto op = left->remove(range(left, 0, 1));
             EXPECT_TRUE(op && op->revert());
             EXPECT_FALSE(old->isValid());
             return left->insertPos("x", old);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        posted = 0;
        EXPECT_FALSE(c.edit());
        EXPECT_EQ(text(left), kLeft);
    }
    cocoa::NotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_EQ(region(page->pageImage(), QRectF(0, 150, 612, 642)), region(original, QRectF(0, 150, 612, 642)));
}

// An edit in the middle line must not shift what is around it: the heading and the right column
// keep their pixels, and the first and last lines of the edited paragraph keep the origin of each
// character.
TEST_F(ParagraphEdits, UntouchedParagraphsAndLinesKeepTheirPlaces)
{
    const QImage original = page->pageImage();
    // The frames are widened by 2 on each side so that parts of letters drawn slightly outside the
    // frame are compared too.
    const QRectF headingArea = heading->bound()->rect().adjusted(-2, -2, 2, 2);
    const QRectF rightArea = right->bound()->rect().adjusted(-2, -2, 2, 2);
    auto origins = [&](unsigned long from, unsigned long to) {
        QList<QPointF> points;
        for (unsigned long k = from; k < to; ++k)
            points << at(left, k)->charAfter()->origion();
        return points;
    };
    // Taken before the edit: 0 to 13 is the first line without its break, and 30 to 44 is the last
    // line.
    const QList<QPointF> firstLine = origins(0, 13), lastLine = origins(30, 44);
    ASSERT_TRUE(left->insertPos(QStringLiteral("longer "), at(left, 14)));
    // Enlarges the six letters of "longer", offsets 14 to 20, to 14. Even with taller text in the
    // line above it, the last line may not move.
    ASSERT_TRUE(left->setFontSizeRanges(14, range(left, 14, 20)));
    EXPECT_EQ(text(left), QStringLiteral("alpha one two\nlonger beta three four\ngamma five six"));
    const QImage edited = page->pageImage();
    EXPECT_NE(edited, original);
    EXPECT_EQ(region(edited, headingArea), region(original, headingArea));
    EXPECT_EQ(region(edited, rightArea), region(original, rightArea));
    EXPECT_EQ(origins(0, 13), firstLine);
    // "longer " added seven characters, so the last line is now found at 37 to 51 in place of 30
    // to 44.
    EXPECT_EQ(origins(37, 51), lastLine);

    // The engine paragraph's own bound setter keeps the frame only: the text stays.
    nsVellum::TPDFQuadrangle<float> frame = left->pdfParagraph()->GetBound();
    for (auto &point : frame.points)
        point.x += 50;
    ASSERT_TRUE(left->pdfParagraph()->SetFrame(frame));
    // Frame and text shared a left edge before, so moving the frame alone by 50 leaves exactly
    // that distance between them.
    EXPECT_NEAR(left->bound()->rect().left(), left->contentBound()->rect().left() + 50, 0.01);
    EXPECT_EQ(origins(0, 13), firstLine);
    EXPECT_EQ(page->pageImage(), edited);
}

// Follows a paragraph that is created, typed into and removed again by undo, and an existing one
// that is removed and restored. It goes on to an empty paragraph and a page turned by 90 degrees.
TEST_F(ParagraphEdits, NewAndRemovedParagraphs)
{
    auto layout = page->textLayout();
    const QImage original = page->pageImage();
    // Keeps the sender of each notification in order, so the test can tell which paragraph a
    // change was posted for. The pointers are compared and not followed.
    std::vector<const void *> posted;
    cocoa::NotificationCenter::defaultCenter().addObserver(
        this, GXPDFParagraphDidChangeNotification, [&](const cocoa::Notification &n) { posted.push_back(n.object); });

    std::shared_ptr<GXPDFParagraph> made;
    auto create = layout->newParagraphRectFontFontSizeText(&made, QRectF(72, 400, 300, 100), font("Helvetica"), 14,
                                                           QStringLiteral("Fresh words here"));
    ASSERT_TRUE(create);
    ASSERT_TRUE(made);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0], made.get());
    EXPECT_EQ(text(made), QStringLiteral("Fresh words here"));
    // The layout's list grows at once from three to four, without a new analysis of the page;
    // removing the heading below brings it back to three.
    EXPECT_EQ(layout->paragraphs()->size(), 4);
    // The first line starts at the rectangle's top-left corner.
    EXPECT_NEAR(made->contentBound()->rect().left(), 72, 1);
    EXPECT_NEAR(made->contentBound()->rect().top(), 400, 3);
    auto extend = made->insertPos(QStringLiteral(" and more"), made->endCursorPosition());
    ASSERT_TRUE(extend);

    auto remove = layout->removeParagraph(heading);
    ASSERT_TRUE(remove);
    // Creating, typing and removing post one notification each, so index 2 is the removal and its
    // sender is the heading.
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[2], heading.get());
    EXPECT_EQ(layout->paragraphs()->size(), 3);
    // Removed ahead of the reverts and of the second part, so the recorded list ends with the
    // three edits above.
    cocoa::NotificationCenter::defaultCenter().removeObserver(this);

    const QString saved = save(QStringLiteral("new-and-removed.pdf"));
    for (const QString &extracted : {pageText(saved, 1).simplified(), mutoolText(saved)}) {
        EXPECT_TRUE(extracted.contains("Fresh words here and more")) << qPrintable(extracted);
        EXPECT_FALSE(extracted.contains("Heading")) << qPrintable(extracted);
        EXPECT_TRUE(extracted.contains("alpha one two")) << qPrintable(extracted);
    }

    // All undone, newest first: the page is the original again, and it analyses so.
    ASSERT_TRUE(remove->revert());
    ASSERT_TRUE(extend->revert());
    ASSERT_TRUE(create->revert());
    EXPECT_EQ(page->pageImage(), original);
    // Forces a new analysis, so the three paragraphs checked next are read from the restored page
    // content and not from a list kept in memory.
    page->updateParagraph();
    const auto again = layout->paragraphs().value_or(QList<std::shared_ptr<GXPDFParagraph>>());
    ASSERT_EQ(again.size(), 3);
    EXPECT_EQ(text(again[0]), QStringLiteral("Heading Text"));

    // A paragraph made empty, as the editor makes them, is typed into.
    std::shared_ptr<GXPDFParagraph> empty;
    ASSERT_TRUE(layout->newParagraphRectFontFontSizeText(&empty, QRectF(72, 500, 200, 40), font("Helvetica"), 12,
                                                         QString()));
    EXPECT_EQ(text(empty), QString());
    ASSERT_TRUE(empty->insertPos(QStringLiteral("typed"), empty->beginCursorPosition()));
    EXPECT_EQ(text(empty), QStringLiteral("typed"));

    // A page turned 90 degrees gets text turned with it, reading upright on screen.
    auto turnedDoc = GXPDFDocument::newDocument();
    const QString turnedPath = dir.filePath(QStringLiteral("turned.pdf"));
    ASSERT_TRUE(writeFile(turnedPath, makePdf({PageSetup{QRectF(0, 0, 612, 792), QRectF(), 90, QString(), kColumns}})));
    ASSERT_EQ(turnedDoc->openPassword(GXPDFStream::pdfObjectMode(turnedPath, 0), QString()), 1);
    auto turnedPage = turnedDoc->pageManager()->pages().value(0);
    std::shared_ptr<GXPDFParagraph> upright;
    ASSERT_TRUE(turnedPage->textLayout()->newParagraphRectFontFontSizeText(
        &upright, QRectF(100, 100, 300, 60), GXPDFFontManager::pdfObject(turnedDoc.get())->fontWithNSFont("Helvetica"),
        12, QStringLiteral("upright")));
    EXPECT_EQ(upright->textDirection(), QPointF(1, -1));
    const QRectF r = upright->contentBound()->rect();
    // The word is wider than it is high in display space, so it runs across the screen although
    // the page is turned.
    EXPECT_GT(r.width(), r.height());
    turnedDoc->close();
}

// Writes a column of vertical text in a CJK font, wraps it, adds a letter that font lacks, then
// saves and reads it back. It needs a font installed on the system and is skipped where that font
// cannot be loaded.
TEST_F(ParagraphEdits, VerticalParagraphsAreWrittenAndEditedTopToBottom)
{
    auto engineResources =
        nsVellum::Ref<nsVellum::IPDFDocResources>::adopt(nsVellum::GetPdfDocResources(doc->pdfDocumentObject()));
    auto engineFonts = nsVellum::Ref<nsVellum::IPDFFontResources>::adopt(
        engineResources ? engineResources->GetFontResources() : nullptr);
    // Each step tolerates a null result from the one before, so a missing resource object ends in
    // the skip below and not in a crash.
    auto engineFont = nsVellum::Ref<nsVellum::IPDFFont>::adopt(
        engineFonts ? engineFonts->AddLocalFont("Droid Sans Fallback", 400, 0, 1) : nullptr);
    if (!engineFont)
        GTEST_SKIP() << "no CJK system font (fonts-droid-fallback) to write vertical text with";
    auto cjk = std::make_shared<GXPDFFont>(engineFont.get());

    std::shared_ptr<GXPDFParagraph> column;
    const QString typed = QStringLiteral("縦書きの文章です");
    // Eight characters at size 16 need about 128 of height, so the frame of 200 holds them in one
    // column.
    ASSERT_TRUE(page->textLayout()->newParagraphRectFontFontSizeText(&column, QRectF(400, 300, 100, 200), cjk, 16,
                                                                     typed));
    EXPECT_TRUE(column->IsVerticalWriting());
    EXPECT_EQ(text(column), typed);
    // Top to bottom: the second character lies below the first.
    EXPECT_GT(at(column, 1)->charAfter()->bound()->rect().center().y(),
              at(column, 0)->charAfter()->bound()->rect().center().y());
    // Wrapped into a narrower frame the column breaks, the next one to the left.
    column->setAutoReflow(true);
    const QRectF frame = column->bound()->rect();
    // A height of 70 has room for four characters of 16 (64 in all), so the eight now take more
    // than one column. Reflow was switched on above, as a new frame would not wrap the text
    // otherwise.
    ASSERT_TRUE(column->setBound(GXPDFQuadrangle::pdfObjectWithRect(QRectF(frame.topLeft(), QSizeF(frame.width(), 70)))));
    EXPECT_GT(column->lineCount(), 1u);
    const QRectF first = at(column, 0)->charAfter()->bound()->rect();
    auto secondLine = at(column, 0);
    // Position 5 is past the four characters that fit in the first column. Vertical columns run
    // from right to left, so the character there must have a smaller x than the first one.
    secondLine->move(5);
    EXPECT_LT(secondLine->charAfter()->bound()->rect().center().x(), first.center().x());
    // A character the font lacks is written in a vertical substitute.
    ASSERT_TRUE(column->insertPos(QStringLiteral("ж"), at(column, 2)));

    const QString saved = save(QStringLiteral("vertical.pdf"));
    QByteArray fonts;
    ASSERT_EQ(qwtest::runTool(QStringLiteral("pdffonts"), {saved}, &fonts), 0);
    // Identity-V is the encoding for vertical writing. Two fonts must use it, the CJK font and the
    // substitute for the added letter; a horizontal substitute would bring the count down to one.
    EXPECT_GE(fonts.count("Identity-V"), 2) << fonts.constData();
    QString extracted = mutoolText(saved);
    // An extractor may put each character of a column on a line of its own, which mutoolText turns
    // into spaces, so these are taken out before the search.
    extracted.remove(QLatin1Char(' '));
    EXPECT_TRUE(extracted.contains(QStringLiteral("縦書ж"))) << qPrintable(extracted);

    // Read back from the saved file, the paragraph is one vertical paragraph.
    auto reread = GXPDFDocument::newDocument();
    ASSERT_EQ(reread->openPassword(GXPDFStream::pdfObjectMode(saved, 0), QString()), 1);
    const auto list = reread->pageManager()->pages().value(0)->textLayout()->paragraphs().value_or(
        QList<std::shared_ptr<GXPDFParagraph>>());
    bool found = false;
    // The page still holds the heading and the two horizontal columns, so the vertical paragraph
    // is looked up by how its text begins.
    for (const auto &p : list) {
        if (text(p).startsWith(QStringLiteral("縦書ж"))) {
            found = true;
            EXPECT_TRUE(p->IsVerticalWriting());
        }
    }
    EXPECT_TRUE(found);
    reread->close();
}

// Every corpus file that opens: the first paragraph of its first page is
// edited and reverted without a crash, and reverting gives its text back.
TEST(ParagraphEditCorpus, EditsAndRevertsOfRealFiles)
{
    const QStringList files = qwtest::corpusFiles();
    if (files.isEmpty())
        GTEST_SKIP() << "no corpus";
    int edited = 0;
    for (const QString &path : files) {
        auto doc = GXPDFDocument::newDocument();
        // Files that do not open without a password, or not at all, are passed over and do not
        // fail the test.
        if (doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != 1)
            continue;
        SCOPED_TRACE(qPrintable(path));
        GXPDFPageLayout::setInitKind(2);
        const auto pages = doc->pageManager()->pages();
        auto layout = pages.isEmpty() ? nullptr : pages[0]->textLayout();
        const auto list = layout ? layout->paragraphs().value_or(QList<std::shared_ptr<GXPDFParagraph>>())
                                 : QList<std::shared_ptr<GXPDFParagraph>>();
        for (qsizetype i = 0; i < std::min<qsizetype>(list.size(), 1); ++i) {
            const auto &p = list[i];
            const QString before = p->stringTo(p->beginCursorPosition(), p->endCursorPosition());
            QList<Op> done;
            // An edit may be refused on a real file, which is no failure here. Just the edits that
            // gave a record are kept for the reverts.
            if (auto op = p->insertPos(QStringLiteral("Qж"), p->beginCursorPosition()))
                done << op;
            auto from = p->beginCursorPosition();
            // The range needs two separate positions, since NextChars moves the one it is called
            // on; without the clone, start and end would be the same object.
            auto to = from ? from->clone() : nullptr;
            // NextChars answers how far it got, so a paragraph too short to move in gives no range
            // and the edit is left out.
            if (to && to->NextChars(3) > 0) {
                if (auto op = p->setFontSizeRanges(9, {from, to}))
                    done << op;
            }
            // Fetched anew because the edit before may have made the earlier positions invalid.
            from = p->beginCursorPosition();
            to = from ? from->clone() : nullptr;
            if (to && to->NextChars(1) > 0) {
                if (auto op = p->remove({from, to}))
                    done << op;
            }
            edited += done.isEmpty() ? 0 : 1;
            // Newest first, as each record expects the state its edit left behind. The signed
            // index lets the loop end below zero and run no time at all for an empty list.
            for (qsizetype k = done.size() - 1; k >= 0; --k)
                EXPECT_TRUE(done[k]->revert());
            EXPECT_EQ(p->stringTo(p->beginCursorPosition(), p->endCursorPosition()), before);
        }
        doc->close();
    }
    std::printf("paragraph edit corpus: %d paragraphs edited and reverted\n", edited);
}

// With automatic alignment, lines laid out again keep a right-aligned or
// centred paragraph's edge; without it (the model's default) they keep their start.
TEST(ParagraphAlignment, EditedLinesKeepTheParagraphsAlignment)
{
    // Helvetica at 12: "short" is 26.676 wide, "longer line" 55.356.
    const QByteArray rightAligned = "BT /F1 12 Tf 473.324 600 Td (short) Tj ET BT /F1 12 Tf 444.644 586 Td (longer line) Tj ET";
    // Both lines have their middle at 300: 286.662 + 13.338 and 272.322 + 27.678, the second
    // number being half the line's width.
    const QByteArray centred = "BT /F1 12 Tf 286.662 600 Td (short) Tj ET BT /F1 12 Tf 272.322 586 Td (longer line) Tj ET";
    struct Case {
        const char *name;
        QByteArray content;
        bool autoAlign;
        // Typing "er" widens the line from 26.676 to 37.344. Right-aligned it keeps its end and
        // starts at 462.656, centred it spreads to 18.672 on each side of 300, and without
        // alignment it keeps its start at 473.324 and ends at 510.668.
        double start, end; // of the first line after "er" is typed at its end ("shorter" is 37.344)
    } cases[] = {
        {"right, aligned", rightAligned, true, 500 - 37.344, 500},
        {"centred, aligned", centred, true, 300 - 18.672, 300 + 18.672},
        {"right, not aligned", rightAligned, false, 473.324, 473.324 + 37.344},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The same path is written again for each case, which works because the document of the
        // case before is closed at the end of the loop body.
        const QString path = dir.filePath(QStringLiteral("aligned.pdf"));
        ASSERT_TRUE(writeFile(path, makePdf({PageSetup{QRectF(0, 0, 612, 792), QRectF(), 0, QString(), c.content}})));
        auto doc = GXPDFDocument::newDocument();
        ASSERT_EQ(doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()), 1);
        GXPDFPageLayout::setInitKind(2);
        const auto list = doc->pageManager()->pages().value(0)->textLayout()->paragraphs().value_or(
            QList<std::shared_ptr<GXPDFParagraph>>());
        ASSERT_EQ(list.size(), 1);
        auto p = list[0];
        ASSERT_EQ(p->lineCount(), 2u);
        // Set before the edit, since the line is laid out again as part of the insertion.
        p->setAutoAlign(c.autoAlign);
        auto end = p->beginCursorPosition();
        // Five characters on is the end of "short", still in front of the line break, so "er"
        // joins the first line and not the second.
        end->NextChars(5);
        ASSERT_TRUE(p->insertPos(QStringLiteral("er"), end));
        auto first = p->beginCursorPosition();
        QPointF caret, ascent;
        first->charAfter()->caretBeforeAscent(&caret, &ascent);
        EXPECT_NEAR(caret.x(), c.start, 0.05);
        // Six steps from the start stand in front of the last "r" of "shorter"; the caret after
        // that character is the right end of the line.
        first->NextChars(6);
        first->charAfter()->caretAfterAscent(&caret, &ascent);
        EXPECT_NEAR(caret.x(), c.end, 0.05);
        doc->close();
    }
}

} // namespace paragraph_edit_tests
