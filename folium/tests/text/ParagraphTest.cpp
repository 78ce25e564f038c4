// Paragraphs of a page's text: analysis kinds, cursor positions on a
// three-line paragraph, and the drag selection at every page rotation.

#include "text/GXPDFChar.h"
#include "common/GXPDFCommon.h"
#include "text/GXPDFCursorPosition.h"
#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "text/GXPDFPageLayout.h"
#include "page/GXPDFPageManager.h"
#include "text/GXPDFParagraph.h"
#include "geometry/GXPDFQuadrangle.h"
#include "values/strings/GXPDFStream.h"
#include "../ModelDocFixtures.h"
#include "testsupport/TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace paragraph_tests {

using namespace modeldoc;

namespace {

// A heading over two columns of three lines each.
const QByteArray kColumns = "BT /F1 24 Tf 72 720 Td (Heading Text) Tj ET\n"
                            "BT /F1 12 Tf 72 680 Td (alpha one two) Tj 0 -14 Td (beta three four) Tj "
                            "0 -14 Td (gamma five six) Tj ET\n"
                            "BT /F1 12 Tf 320 680 Td (delta seven) Tj 0 -14 Td (eps eight nine) Tj "
                            "0 -14 Td (zeta ten) Tj ET";
// Three lines turned 90 degrees in the content.
const QByteArray kTurned = "BT /F1 12 Tf 0 1 -1 0 200 100 Tm (up one) Tj 0 -14 Td (up two) Tj "
                           "0 -14 Td (up three) Tj ET";

class Paragraphs : public ::testing::Test {
protected:
    void SetUp() override
    {
        QList<PageSetup> pages;
        for (int r : {0, 90, 180, 270})
            pages << PageSetup{QRectF(0, 0, 612, 792), QRectF(), r, QString(), kColumns};
        pages << PageSetup{QRectF(0, 0, 612, 792), QRectF(), 0, QString(), kTurned};
        pages << PageSetup{QRectF(0, 0, 612, 792), QRectF(), 0, QString(), "0 0 1 rg 10 10 50 50 re f"};
        path = dir.filePath(QStringLiteral("paragraphs.pdf"));
        ASSERT_TRUE(writeFile(path, makePdf(pages)));
        doc = GXPDFDocument::newDocument();
        ASSERT_EQ(doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()), 1);
        pages_ = doc->pageManager()->pages();
        GXPDFPageLayout::setInitKind(2);
    }
    void TearDown() override { doc->close(); }

    QList<std::shared_ptr<GXPDFParagraph>> paragraphsOf(int page)
    {
        return pages_[page]->textLayout()->paragraphs().value_or(QList<std::shared_ptr<GXPDFParagraph>>());
    }
    // A display point of a page from a storage point.
    QPointF display(int page, double x, double y)
    {
        return GXPDFCommon::transformPoint_Storage_To_Display(QPointF(x, y), pages_[page].get());
    }

    QTemporaryDir dir;
    QString path;
    std::shared_ptr<GXPDFDocument> doc;
    QList<std::shared_ptr<GXPDFPage>> pages_;
};

QString text(const std::shared_ptr<GXPDFParagraph> &p)
{
    return p->stringTo(p->beginCursorPosition(), p->endCursorPosition());
}

} // namespace

TEST_F(Paragraphs, CountsPerKindDirectionAndLines)
{
    struct Case {
        const char *name;
        int page;
        long kind;
        int paragraphs;
        unsigned long firstLines;
    } cases[] = {
        {"columns, joined", 0, 2, 3, 1},
        {"columns, a paragraph a line", 0, 1, 7, 1},
        {"columns, other kinds as 2", 0, 5, 3, 1},
        {"turned paragraph", 4, 2, 1, 3},
        {"turned, a paragraph a line", 4, 1, 3, 1},
        {"no text", 5, 2, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GXPDFPageLayout::setInitKind(c.kind);
        const auto list = paragraphsOf(c.page);
        ASSERT_EQ(list.size(), c.paragraphs);
        if (!list.isEmpty()) {
            EXPECT_EQ(list.first()->lineCount(), c.firstLines);
        }
    }
    GXPDFPageLayout::setInitKind(2);
    const auto columns = paragraphsOf(0);
    ASSERT_EQ(columns.size(), 3);
    EXPECT_EQ(text(columns[0]), QStringLiteral("Heading Text"));
    EXPECT_EQ(text(columns[1]), QStringLiteral("alpha one two\nbeta three four\ngamma five six"));
    EXPECT_EQ(text(columns[2]), QStringLiteral("delta seven\neps eight nine\nzeta ten"));
    EXPECT_FALSE(columns[1]->IsVerticalWriting());
    // Written left to right, first line at the top: nearer the left and the top edge.
    EXPECT_EQ(columns[1]->textDirection(), QPointF(1, -1));
    EXPECT_EQ(columns[0]->font().fontSize, 24);
    EXPECT_EQ(columns[1]->font().fontName, QStringLiteral("Helvetica"));

    const auto turned = paragraphsOf(4);
    ASSERT_EQ(turned.size(), 1);
    EXPECT_EQ(text(turned[0]), QStringLiteral("up one\nup two\nup three"));
    EXPECT_FALSE(turned[0]->IsVerticalWriting());
    // Reading upwards: the first caret sits at the bottom, lines go right.
    EXPECT_EQ(turned[0]->textDirection(), QPointF(1, 1));

    // Lookups by point use the half-open test; a flat span meets nothing.
    const QRectF r = columns[1]->bound()->rect();
    EXPECT_TRUE(pages_[0]->textLayout()->paragraph(r.topLeft())->equals(columns[1]));
    EXPECT_EQ(pages_[0]->textLayout()->paragraph(r.bottomRight()), nullptr);
    EXPECT_TRUE(pages_[0]->textLayout()->paragraphsfromTo(r.topLeft(), QPointF(r.right(), r.top())).isEmpty());
    EXPECT_EQ(pages_[0]->textLayout()->paragraphsfromTo(QPointF(0, 0), QPointF(612, 792)).size(), 3);
}

TEST_F(Paragraphs, CorpusVerticalWriting)
{
    const QString vertical = qwtest::corpusPath(QStringLiteral("pdf/pdfjs-vertical.pdf"));
    if (!QFile::exists(vertical))
        GTEST_SKIP() << "no corpus";
    auto other = GXPDFDocument::newDocument();
    ASSERT_EQ(other->openPassword(GXPDFStream::pdfObjectMode(vertical, 0), QString()), 1);
    const auto list = other->pageManager()->pages().first()->textLayout()->paragraphs();
    ASSERT_TRUE(list);
    int verticals = 0;
    for (const auto &p : *list)
        verticals += p->IsVerticalWriting() ? 1 : 0;
    std::printf("pdfjs-vertical.pdf: %lld paragraphs, %d vertical\n", qint64(list->size()), verticals);
    EXPECT_GT(verticals, 0);
    other->close();
}

TEST_F(Paragraphs, CursorMovesOnThreeLines)
{
    const auto p = paragraphsOf(0).value(1);
    ASSERT_TRUE(p);
    auto begin = p->beginCursorPosition();
    auto end = p->endCursorPosition();
    ASSERT_TRUE(begin && end);
    EXPECT_EQ(begin->DiffChars(end), 44u);
    EXPECT_EQ(begin->charBefore(), nullptr);
    EXPECT_EQ(end->charAfter(), nullptr);
    EXPECT_EQ(begin->charAfter()->unicode(), QStringLiteral("a"));
    EXPECT_NEAR(begin->charAfter()->fontSize(), 12, 0.01);

    auto pos = begin->clone();
    pos->NextChars(3);
    EXPECT_EQ(begin->DiffChars(pos), 3u); // the clone moved alone
    struct Step {
        const char *name;
        long code;
        unsigned long fromBegin;
    } steps[] = {
        {"end of line", 1, 13}, {"start of line", 0, 0}, {"line below", 5, 14},  {"end of line 2", 1, 29},
        {"line below", 5, 44},  {"paragraph start", 2, 0}, {"paragraph end", 3, 44}, {"line above", 4, 29},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        EXPECT_TRUE(pos->move(s.code));
        EXPECT_EQ(begin->DiffChars(pos), s.fromBegin);
    }
    // Up and down keep the caret's place along the line.
    auto x = begin->clone();
    x->NextChars(3);
    auto kept = x->clone();
    EXPECT_TRUE(x->move(5));
    EXPECT_TRUE(x->move(5));
    EXPECT_TRUE(x->move(4));
    EXPECT_TRUE(x->move(4));
    EXPECT_TRUE(x->equals(kept));
    EXPECT_FALSE(x->move(4));

    QPointF caret, ascent;
    begin->lineCaretAscentPoint(&caret, &ascent);
    EXPECT_LT(ascent.y(), caret.y());
    EXPECT_GT(caret.y() - ascent.y(), 6);
    QPointF origin;
    EXPECT_NEAR(begin->lineHeightAndOrigin(&origin), 12, 0.01);

    // A new analysis leaves old positions invalid.
    EXPECT_TRUE(begin->isValid());
    ASSERT_TRUE(pages_[0]->textLayout()->initializeProgress(2, nullptr));
    EXPECT_FALSE(begin->isValid());
}

// The same content at every rotation: a drag inside one paragraph selects
// from the fallback, a drag from the heading into the first column selects
// the heading's rest and the column up to the end point.
TEST_F(Paragraphs, DragSelectionAtEveryRotation)
{
    for (int page = 0; page < 4; ++page) {
        SCOPED_TRACE(pages_[page]->rotate());
        auto layout = pages_[page]->textLayout();
        // Inside "alpha" (line 1) to inside "gamma" (line 3) of the first column.
        const QPointF s = display(page, 80, 684), e = display(page, 90, 656);
        EXPECT_TRUE(layout->selectedRegionEnd(s, e).isNull());
        const auto within = layout->textBoundsEnd(s, e);
        EXPECT_EQ(within.size(), 3);
        // From inside "Heading" to inside "beta" (line 2).
        const auto across = layout->textBoundsEnd(display(page, 80, 728), display(page, 100, 670));
        EXPECT_EQ(across.size(), 3);
        for (const auto &points : across)
            EXPECT_EQ(points.size(), 4);
        EXPECT_TRUE(layout->textBoundsEnd(display(page, 5, 5), display(page, 6, 6)).isEmpty());
    }
    auto layout = pages_[0]->textLayout();
    EXPECT_EQ(GXPDFPageLayout::dragDirectionEnd(QPointF(0, 0), QPointF(1, 1)), 0);
    EXPECT_EQ(GXPDFPageLayout::dragDirectionEnd(QPointF(0, 0), QPointF(1, -1)), 1);
    EXPECT_EQ(GXPDFPageLayout::dragDirectionEnd(QPointF(0, 0), QPointF(-1, 1)), 2);
    EXPECT_EQ(GXPDFPageLayout::dragDirectionEnd(QPointF(0, 0), QPointF(-1, 0)), 3);
    // Rounded points: S = (10.4, 20.6) is measured from (10, 21).
    EXPECT_DOUBLE_EQ(GXPDFPageLayout::distanceStartEnd(QRectF(20, 30, 10, 10), QPointF(10.4, 20.6),
                                                       QPointF(40, 50)),
                     std::hypot(10, 9));
    EXPECT_TRUE(GXPDFPageLayout::pointInRectRect(QPointF(30, 40), QRectF(20, 30, 10, 10)));
    EXPECT_EQ(GXPDFPageLayout::getPointsFromRect(QRectF(1, 2, 3, 4)),
              (QList<QPointF>{{1, 2}, {4, 2}, {4, 6}, {1, 6}}));
}

} // namespace paragraph_tests
