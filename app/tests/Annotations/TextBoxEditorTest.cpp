// The text box editor on real page views: it opens white with all text
// selected, grows with the text and never shrinks, keeps its margin at a
// zoom, and its close writes only into the annotation it was opened for.

#include "EditorFixtures.h"

#include "Annotations/MVAnnotTextBoxController.h"
#include "Annotations/MVAnnotTextBoxView.h"
#include "Annotations/TextBoxView.h"

#include <QGraphicsTextItem>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace text_box_editor_tests {

using namespace editortest;

namespace {

const QByteArray kBoxA = "/Subtype /FreeText /Rect [100 100 220 140] /Contents (Box text) "
                         "/DA (/Helv 12 Tf 0 g) /BS << /W 1 >>";
const QByteArray kBoxB = "/Subtype /FreeText /Rect [100 200 220 240] /Contents (Other) /DA (/Helv 12 Tf 0 g)";

// The page view's selection made the annotation alone, then the box opened.
MVAnnotTextBoxView *openBoxOn(ToolView &v, const std::shared_ptr<GXPDFPageAnnot> &annot)
{
    MVPageView *page = v.pageView();
    page->removeAllSelectedAnnotViews();
    if (MVAnnotBaseView *view = page->annotView(annot))
        page->addSelectedAnnotView(view);
    v.open.controller->textBoxCtrl()->editTextBoxAnnot(page);
    return v.open.controller->textBoxCtrl()->textBoxView();
}

QString contentsOf(const QList<QJsonObject> &dicts, const QRectF &storage)
{
    for (const QJsonObject &d : dicts)
        if (storageRect(d[QStringLiteral("/Rect")]).intersects(storage))
            return tooltest::readableString(d[QStringLiteral("/Contents")]);
    return QString();
}

} // namespace

TEST(TextBoxEditorTest, OpensWhiteWithAllTextSelectedAndGrowsWithTheText)
{
    struct Case {
        const char *name;
        int rotate;
    } cases[] = {{"upright", 0}, {"turned", 90}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ToolView v(tooltest::textPagePdf(c.rotate, {kBoxA}), 1, c.rotate);
        ASSERT_TRUE(v.ok());
        const auto annot = v.list()->annots().value(0);
        ASSERT_TRUE(annot && annot->kind() == GXPDFPageAnnotKindFreeText);
        MVAnnotTextBoxView *box = openBoxOn(v, annot);
        ASSERT_TRUE(box);
        EXPECT_TRUE(v.open.controller->textBoxCtrl()->isEditing());
        EXPECT_EQ(box->textView()->backgroundColor(), QColor(Qt::white));
        EXPECT_EQ(box->textView()->textItem()->textCursor().selectedText(), QStringLiteral("Box text"));
        EXPECT_EQ(box->textView()->textRotation(), c.rotate);
        const QRectF opened = box->frameRect();

        // The first key replaces everything; lines past the bottom grow the box.
        QTest::keyClicks(box->textView(), QStringLiteral("First"));
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(box->textView(), Qt::Key_Return);
            QTest::keyClicks(box->textView(), QStringLiteral("more"));
        }
        EXPECT_TRUE(box->text().startsWith(QLatin1String("First\nmore")));
        const QRectF grown = box->frameRect();
        const double across = c.rotate == 90 ? grown.width() - opened.width() : grown.height() - opened.height();
        EXPECT_GT(across, 20);
        for (int i = 0; i < 12; ++i)
            QTest::keyClick(box->textView(), Qt::Key_Backspace);
        EXPECT_EQ(box->frameRect(), grown);

        v.open.controller->textBoxCtrl()->exitTextBoxEditMode();
        EXPECT_FALSE(v.open.controller->textBoxCtrl()->isEditing());
        EXPECT_TRUE(annot->contents().startsWith(QLatin1String("First")));
        const QList<QJsonObject> texts =
            tooltest::ofSubtype(annotfixture::annotDicts(v.save(QStringLiteral("box.pdf"))), "/FreeText");
        ASSERT_EQ(texts.size(), 1);
        const QRectF saved = storageRect(texts[0][QStringLiteral("/Rect")]);
        // Upright the height grows (storage y); turned a quarter, the display width is storage height too.
        EXPECT_GT(saved.height(), 40 + 20);
    }
}

TEST(TextBoxEditorTest, AtZoomTwoTheTextLiesTwentyOnePointsInside)
{
    // A border 1 wide on the page view at zoom 2.
    const QByteArray thin = "/Subtype /FreeText /Rect [100 100 220 140] /Contents (Box text) "
                            "/DA (/Helv 12 Tf 0 g) /BS << /W 0.5 >>";
    ToolView v(tooltest::textPagePdf(0, {thin}), 2, 0);
    ASSERT_TRUE(v.ok());
    MVAnnotTextBoxView *box = openBoxOn(v, v.list()->annots().value(0));
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->margin(), 21, 0.01);
    const QPointF inside = QPointF(box->textView()->mapTo(v.pageView(), QPoint(0, 0))) - box->frameRect().topLeft();
    EXPECT_NEAR(inside.x(), 21, 1);
    EXPECT_NEAR(inside.y(), 21, 1);
    v.open.controller->textBoxCtrl()->exitTextBoxEditMode();
}

TEST(TextBoxEditorTest, StyleChangesAndClosesCommitOnlyToTheEditedAnnotation)
{
    ToolView v(tooltest::textPagePdf(0, {kBoxA, kBoxB}), 1, 0);
    ASSERT_TRUE(v.ok());
    MVAnnotTextBoxController *ctrl = v.open.controller->textBoxCtrl();
    const auto a = v.list()->annots().value(0), b = v.list()->annots().value(1);
    ASSERT_TRUE(a && b);

    // A font size set in the panel closes the box with the typing.
    MVAnnotTextBoxView *box = openBoxOn(v, a);
    ASSERT_TRUE(box);
    QTest::keyClicks(box->textView(), QStringLiteral("Before resize"));
    a->setFontSize(20);
    EXPECT_FALSE(ctrl->isEditing());
    EXPECT_EQ(a->contents(), QStringLiteral("Before resize"));

    // Another road selects the other box; the close still goes to its own.
    box = openBoxOn(v, a);
    ASSERT_TRUE(box);
    QTest::keyClicks(box->textView(), QStringLiteral("Only A"));
    v.pageView()->removeAllSelectedAnnotViews();
    v.pageView()->addSelectedAnnotView(v.pageView()->annotView(b));
    v.pageView()->addSelectedAnnotView(v.pageView()->annotView(a));
    ctrl->exitTextBoxEditMode();
    EXPECT_FALSE(ctrl->isEditing());
    EXPECT_EQ(a->contents(), QStringLiteral("Only A"));
    EXPECT_EQ(b->contents(), QStringLiteral("Other"));
    const QList<QJsonObject> texts =
        tooltest::ofSubtype(annotfixture::annotDicts(v.save(QStringLiteral("two.pdf"))), "/FreeText");
    EXPECT_EQ(contentsOf(texts, QRectF(100, 200, 120, 40)), QStringLiteral("Other"));
    EXPECT_EQ(contentsOf(texts, QRectF(100, 100, 120, 40)), QStringLiteral("Only A"));

    // Gone from its page meanwhile: the box goes, nothing is written.
    box = openBoxOn(v, b);
    ASSERT_TRUE(box);
    QTest::keyClicks(box->textView(), QStringLiteral("Lost"));
    v.list()->removePageAnnots({b});
    ctrl->exitTextBoxEditMode();
    EXPECT_FALSE(ctrl->isEditing());
    EXPECT_EQ(b->contents(), QStringLiteral("Other"));
}

TEST(TextBoxEditorTest, DoesNotOpenWithoutCommentRights)
{
    ToolView v(tooltest::textPagePdf(0, {kBoxA}), 1, 0);
    ASSERT_TRUE(v.ok());
    tooltest::WithoutNoteRights noRights;
    EXPECT_FALSE(openBoxOn(v, v.list()->annots().value(0)));
    EXPECT_FALSE(v.open.controller->textBoxCtrl()->isEditing());
}

} // namespace text_box_editor_tests
