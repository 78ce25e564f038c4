// The comments panel against the model: rows in page order under every
// filter on real files, texts by kind, model callbacks, selection both ways
// and the page-by-page load of a long document.

#include "CommentFixtures.h"

#include "annotation/GXPDFPageAnnot.h"
#include "common/GXPDFCommon.h"
#include "text/GXPDFTextSelector.h"

#include "Panels/Comments/MVCommentContainer.h"
#include "Shell/MainMenu/MVMainMenuProtocol.h"
#include "undo/UndoManager.h"

#include <QAction>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>

#include <gtest/gtest.h>

using cmtest::Panel;

namespace {

// The test relies on the order of the enum: kinds from Note to Ink, both included, except Caret
// and Replace. Links fall inside the range and count as listed, although the panel shows them only
// under their own filter.
bool listed(quint32 kind) { return kind >= GXPDFPageAnnotKindNote && kind <= GXPDFPageAnnotKindInk && kind != GXPDFPageAnnotKindCaret && kind != GXPDFPageAnnotKindReplace; }

// Every page's annotations that the panel lists, in page order.
QList<uint64_t> expectedIDs(const std::shared_ptr<MVDocument> &doc)
{
    // This list is built from the document alone, without asking the panel, so it can serve as the
    // measure for the rows. A page whose pdfPageAnnots() is null adds nothing.
    QList<uint64_t> ids;
    for (long i = 0; i < doc->pageCount(); ++i)
        if (auto list = doc->pageAtIndex(i)->pdfPageAnnots())
            for (const auto &a : list->annots())
                if (listed(a->kind()))
                    ids << a->ID();
    return ids;
}

QString expectedText(GXPDFPageAnnot &a)
{
    switch (a.kind()) {
    case GXPDFPageAnnotKindLink:
        // Link type 0 is a jump inside the document and reads like "Go to 3 page"; other links
        // show their address.
        return a.linkType() == 0 ? QStringLiteral("Go to %1 page").arg(a.linkPageNumber()) : a.linkURI();
    case GXPDFPageAnnotKindHighlight: case GXPDFPageAnnotKindUnderline: case GXPDFPageAnnotKindStrikeOut: {
        // A text markup shows the page text it covers. Each quad is reduced to a rectangle and
        // converted from display to storage coordinates before the selector is asked, and the
        // pieces are joined in quad order with nothing between them.
        QString text;
        auto selector = GXPDFTextSelector::pdfObject(a.pdfPage());
        for (const auto &quad : a.quadPoints())
            text += selector->boundedText(
                GXPDFCommon::transformRect_Display_To_Storage(GXPDFCommon::rectFromPoints(quad), a.pdfPage().get()));
        return text;
    }
    default:
        return a.contents();
    }
}

QStringList annotatedCorpusFiles()
{
    // corpusPath() is asked only whether the manifest is there. If not, the file name stays empty,
    // opening fails, and the function returns an empty list.
    QFile file(qwtest::corpusPath(QStringLiteral("manifest.json")).isEmpty()
                   ? QString()
                   : qwtest::sharedDir() + QStringLiteral("/corpus/manifest.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList files;
    for (const QJsonValue &v : QJsonDocument::fromJson(file.readAll()).array()) {
        const QJsonObject o = v.toObject();
        // Files without annotations would test nothing here, and encrypted ones are left out.
        if (o.value(QStringLiteral("annots")).toInt() > 0 && !o.value(QStringLiteral("enc")).toBool())
            files << qwtest::corpusPath(QStringLiteral("pdf/") + o.value(QStringLiteral("name")).toString());
    }
    return files;
}

} // namespace

TEST(CommentPanelTest, RowsAreEveryPagesAnnotationsOnCorpusFiles)
{
    if (qwtest::corpusFiles().isEmpty())
        GTEST_SKIP() << "no corpus";
    const QStringList files = annotatedCorpusFiles();
    // This stops the test from passing on an empty or badly shortened manifest, where the loop
    // would hardly run.
    ASSERT_GT(files.size(), 20);
    int checked = 0;
    for (const QString &path : files) {
        SCOPED_TRACE(path.toStdString());
        // An exception fails only the file at hand, named by the trace, and the loop goes on to
        // the next. A file that does not open is passed over and not counted. Inside, the merged
        // list shows that no annotation is missing from both filters, and the sum of the sizes
        // shows that none is listed under both.
        EXPECT_NO_THROW({
            Panel p(path, QByteArray());
            if (p.opened != 1)
                continue;
            p.settle();
            const QList<uint64_t> expected = expectedIDs(p.owner.doc);
            const QList<uint64_t> byDefault = p.rowIDs();
            p.filterItem(6)->trigger();
            const QList<uint64_t> links = p.rowIDs();
            // The two filters together list everything, each in page order.
            QList<uint64_t> merged;
            for (uint64_t id : expected)
                if (byDefault.contains(id) || links.contains(id))
                    merged << id;
            EXPECT_EQ(merged, expected);
            EXPECT_EQ(byDefault.size() + links.size(), expected.size());
            QList<uint64_t> inOrder;
            for (uint64_t id : expected)
                if (links.contains(id))
                    inOrder << id;
            EXPECT_EQ(links, inOrder);
            // Texts by kind, for the listed links and, under the default
            // filter, for notes and text markups.
            for (const auto &item : p.panel->filteredComments()) {
                // A row whose annot() gives null has nothing to compare with and is passed over.
                if (auto a = item->annot()) {
                    EXPECT_EQ(item->view()->content(), expectedText(*a));
                }
            }
            p.filterItem(1)->trigger();
            for (const auto &item : p.panel->filteredComments()) {
                if (auto a = item->annot()) {
                    EXPECT_EQ(item->view()->content(), expectedText(*a));
                }
            }
            EXPECT_FALSE(p.owner.doc->isDocumentEdited());
            ++checked;
        });
    }
    // Files that failed to open never reach the counter, so this second bound makes sure that
    // enough of them were really checked.
    EXPECT_GT(checked, 20);
}

TEST(CommentPanelTest, RowTextsByKind)
{
    Panel p(cmtest::annotatedPdf());
    p.settle();
    const auto &rows = p.panel->filteredComments();
    // The caret is never listed; links only under their own filter.
    ASSERT_EQ(rows.size(), 4);
    struct Row {
        long kind;
        const char *page, *title, *content;
    };
    // The first column is compared with the cell's style(), which carries the annotation's kind
    // number. An annotation with neither author nor date has an empty title, and the third row's
    // content is the text on the page, not a stored note.
    const Row expected[] = {{1, "Page 1", "Ann - 2024/01/02", "first note"},
                            {8, "Page 2", "Bob", "box"},
                            {13, "Page 2", "", "Hello World"},
                            {3, "Page 3", "", "free text words"}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        MVCommentViewCell *cell = rows[i]->view();
        EXPECT_EQ(cell->style(), expected[i].kind);
        EXPECT_EQ(cell->pageNum(), QString::fromLatin1(expected[i].page));
        EXPECT_EQ(cell->title(), QString::fromLatin1(expected[i].title));
        // Text gathered from a page can end in white space, so it is trimmed before comparing.
        EXPECT_EQ(cell->content().trimmed(), QString::fromLatin1(expected[i].content));
    }
    // An alpha held in whole steps cannot be exactly one half: 128 of 255 is 0.502, hence the
    // tolerance.
    EXPECT_NEAR(rows[0]->view()->backgroundColor().alphaF(), 0.5, 0.01);
    EXPECT_EQ(rows[0]->view()->iconName(), QStringLiteral("notes"));
    EXPECT_TRUE(rows[2]->view()->textBackgroundColor().isValid());
    // Free text is shown in the annotation's own font colour, so the colour is read from the
    // annotation and not written out here.
    EXPECT_EQ(rows[3]->view()->textColor(), rows[3]->annot()->fontColor());
    p.filterItem(6)->trigger();
    ASSERT_EQ(p.rowTexts(), (QStringList{"Go to 3 page", "http://example.com/"}));
    // Only the web address is underlined; the jump to a page is not.
    EXPECT_FALSE(p.panel->filteredComments()[0]->view()->isUnderlineStyle());
    EXPECT_TRUE(p.panel->filteredComments()[1]->view()->isUnderlineStyle());
    // Building and filtering rows reads from the annotations and must not leave the document
    // marked as changed.
    EXPECT_FALSE(p.owner.doc->isDocumentEdited());
}

TEST(CommentPanelTest, FilterTableAndToolMode)
{
    Panel p(cmtest::annotatedPdf());
    p.settle();
    // The state has one digit per menu tag, from 0 to 6, and 1 means checked. At the start tags 1
    // to 5 are on, while 0 and the links' tag 6 are off.
    EXPECT_EQ(p.filterState(), QStringLiteral("0111110"));
    EXPECT_TRUE(p.filterItem(1)->text().startsWith(QStringLiteral(" Notes")));
    struct Step {
        int tag;
        const char *state;
        qint64 mode;
        QList<long> kinds;
    };
    // Each step starts from the state the last one left. Tag 6 switches the others off and sets
    // mode 4; any of the others switches 6 off and returns to mode 1. Choosing 2 twice takes away
    // the last checked kind, so tag 0 comes on and nothing is listed. Tag 5 then joins tag 1,
    // giving kinds 1 and 8, and tag 0 clears them both.
    const Step steps[] = {
        {6, "0000001", 4, {2, 2}}, {2, "0010000", 1, {3}}, {2, "1000000", 1, {}},
        {1, "0100000", 1, {1}},    {5, "0100010", 1, {1, 8}}, {0, "1000000", 1, {}},
        {3, "0001000", 1, {13}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.tag);
        p.filterItem(s.tag)->trigger();
        EXPECT_EQ(p.filterState(), QString::fromLatin1(s.state));
        EXPECT_EQ(MVStatusCenter::share()->mainMode(), s.mode);
        QList<long> kinds;
        for (const auto &item : p.panel->filteredComments())
            kinds << item->view()->style();
        EXPECT_EQ(kinds, s.kinds);
    }
}

TEST(CommentPanelTest, SelectionRunsBothWaysByIdentity)
{
    Panel p(cmtest::annotatedPdf());
    p.settle();
    QWidget *container = p.list()->container();
    QTest::mouseClick(container, Qt::LeftButton, {}, p.rowCentre(0));
    EXPECT_EQ(p.list()->selectedRowIndexes(), QList<qint64>{0});
    QTest::mouseClick(container, Qt::LeftButton, Qt::ShiftModifier, p.rowCentre(2));
    ASSERT_EQ(p.owner.selections.size(), 2);
    // The owner is told the whole new selection, not just what the second click added, so three
    // IDs are expected.
    EXPECT_EQ(p.owner.selections.last(), p.rowIDs().mid(0, 3));
    // From the pages: new wrappers of the same annotations.
    auto fresh = std::make_shared<GXPDFPageAnnot>(p.annotsOf(2)->annots().first()->pdfPageAnnot(),
                                                  p.owner.doc->pageAtIndex(2));
    // The rows hold other objects for the same annotations, so comparing pointers would find
    // nothing; the match has to go by annotation.
    p.panel->selectComments({fresh});
    EXPECT_EQ(p.list()->selectedRowIndexes(), QList<qint64>{3});
    // A selection coming from the pages is not reported back. Otherwise pages and list could go on
    // answering each other.
    EXPECT_EQ(p.owner.selections.size(), 2);
    // Select Comments on Current Page.
    p.owner.focus = 1;
    // The focus index counts from 0, so 1 means Page 2, which owns rows 1 and 2. The selection
    // made before on Page 3 is replaced.
    p.panel->clickOptionMenuItem(p.panel->optionMenu()->actions().at(1));
    EXPECT_EQ(p.list()->selectedRowIndexes(), (QList<qint64>{1, 2}));
    p.panel->updateOptionMenu();
    EXPECT_TRUE(p.panel->optionMenu()->actions().at(0)->isEnabled());
    // The panel does not delete by itself here: it asks its owner, which counts the request.
    p.panel->clickOptionMenuItem(p.panel->optionMenu()->actions().at(0));
    EXPECT_EQ(p.owner.removals, 1);
}

TEST(CommentPanelTest, SelectionAskedBeforeTheFirstLoadIsAppliedAtItsEnd)
{
    // With one page the load has no further pages to wait for. With five, the fourth page's row
    // does not exist yet when the first page's rows arrive, so the request has to be kept until
    // the end.
    for (int pages : {1, 5}) {
        SCOPED_TRACE(pages);
        // Built with false, the panel has not loaded its rows, and the selection is asked for
        // before reloadView() starts that.
        Panel p(cmtest::notesPdf(pages), false);
        QList<std::shared_ptr<GXPDFPageAnnot>> wanted = {p.annotsOf(0)->annots().first()};
        if (pages > 1)
            wanted << p.annotsOf(3)->annots().first();
        p.panel->selectComments(wanted);
        p.panel->reloadView();
        p.settle();
        // Each page has exactly one note, so the row number equals the page index.
        const QList<qint64> rows = pages > 1 ? QList<qint64>{0, 3} : QList<qint64>{0};
        EXPECT_EQ(p.list()->selectedRowIndexes(), rows);
        // Applying the kept selection is not a user's choice in the list, so the owner hears
        // nothing of it.
        EXPECT_TRUE(p.owner.selections.isEmpty());
        EXPECT_FALSE(p.panel->loadBox()->isVisible());
    }
}

TEST(CommentPanelTest, ModelChangesUpdateTheRowsInPlace)
{
    Panel p(cmtest::annotatedPdf());
    p.settle();
    auto page2 = p.annotsOf(1);
    // Three appended together to page 2 land before page 3's rows.
    GXPDFPageAnnotList three;
    // createAnnot() only makes the annotation. All three go into the page with the one call below,
    // so the panel has to place several rows for a single change.
    for (int i = 0; i < 3; ++i)
        three << page2->createAnnot(1);
    page2->addPageAnnots(three);
    QList<uint64_t> ids;
    for (const auto &item : p.panel->comments())
        ids << item->annotID();
    // comments() holds annotations of every kind, before any filter, so the model's list is not
    // narrowed by listed() here.
    QList<uint64_t> model;
    for (int i = 0; i < 3; ++i)
        for (const auto &a : p.annotsOf(i)->annots())
            model << a->ID();
    EXPECT_EQ(ids, model);
    // Five annotations stand on pages 1 and 2 before the new ones, which puts the first of the
    // three at index 5. Appended at the very end, it would come after page 3's.
    EXPECT_EQ(p.panel->comments().at(5)->annotID(), three[0]->ID());

    // Removing and undoing.
    p.owner.doc->undoManager()->closeAutomaticGroup();
    // The note is looked up by kind each time, so the test does not depend on undo putting back
    // the same object that was removed.
    auto firstNote = [&p] {
        for (const auto &a : p.annotsOf(0)->annots())
            if (a->kind() == GXPDFPageAnnotKindNote)
                return a;
        return std::shared_ptr<GXPDFPageAnnot>();
    };
    auto note = firstNote();
    const qsizetype before = p.panel->filteredComments().size();
    p.annotsOf(0)->removeAnnot(note);
    // No settle() is needed between the change and the check, because the rows follow the model
    // within the call.
    EXPECT_EQ(p.panel->filteredComments().size(), before - 1);
    p.owner.doc->undoManager()->undo();
    EXPECT_EQ(p.panel->filteredComments().size(), before);
    EXPECT_TRUE(p.rowTexts().contains(QStringLiteral("first note")));

    // A change to a row the filter hides shows when the filter lists it again.
    p.filterItem(6)->trigger();
    note = firstNote();
    // Under the links filter the note has no row in the list, so the new text must reach its
    // stored row and appear once filter 1 lists it again.
    note->setContents(QStringLiteral("changed while hidden"));
    p.filterItem(1)->trigger();
    EXPECT_EQ(p.rowTexts().first(), QStringLiteral("changed while hidden"));
    // A listed row's contents change expands it.
    note->setContents(QStringLiteral("changed again"));
    EXPECT_EQ(p.rowTexts().first(), QStringLiteral("changed again"));
    EXPECT_TRUE(p.panel->filteredComments().first()->view()->isExpanded());
}

TEST(CommentPanelTest, MessageShowsOnlyWithoutAnnotations)
{
    Panel p(cmtest::notesPdf(1));
    // isVisibleTo() tells whether the label would show if the view did, so the answer does not
    // depend on the window being on screen.
    EXPECT_FALSE(p.panel->messageLabel()->isVisibleTo(p.panel->view()));
    p.annotsOf(0)->removeAnnot(p.annotsOf(0)->annots().first());
    EXPECT_TRUE(p.panel->messageLabel()->isVisibleTo(p.panel->view()));
    // Unlike createAnnot(), newAnnot() also puts the annotation on the page, so the message goes
    // at once.
    p.annotsOf(0)->newAnnot(1);
    EXPECT_FALSE(p.panel->messageLabel()->isVisibleTo(p.panel->view()));
}

TEST(CommentPanelTest, AnnotationAddedToAPageStillWaitingShowsOnce)
{
    Panel p(cmtest::notesPdf(4));
    // The page that gets the new annotation must still be waiting, or the case is not tested.
    ASSERT_GT(p.panel->pendingPageCount(), 0);
    // Two paths could bring this annotation in: the notice of the change now, and the load of page
    // 3 later. Only one of them may add a row.
    auto added = p.annotsOf(2)->newAnnot(1);
    ASSERT_TRUE(added);
    p.settle();
    EXPECT_EQ(p.panel->pendingPageCount(), 0);
    QList<uint64_t> ids;
    for (const auto &item : p.panel->comments())
        ids << item->annotID();
    // The order is compared as well, so a row added early must still end up in its page's place.
    EXPECT_EQ(ids, expectedIDs(p.owner.doc));
    EXPECT_EQ(ids.count(added->ID()), 1);
}
