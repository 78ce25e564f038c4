// The annotation properties panel on a real document view: its sections by
// kind and their stacking, the values shown, changes applied to a selection
// across pages, locking against the document's permissions, the stored
// defaults and the redaction overlay settings.

#include "../Annotations/AnnotToolFixtures.h"

#include "log/GXPDFHeapLog.h"
#include "page/GXPDFPageDelegate.h"
#include "Controls/Skinned/MVCheckBox.h"
#include "Controls/Colors/MVColorWell.h"
#include "Controls/PullDowns/MVDashStyleButton.h"
#include "Controls/Fonts/MVFontSizeButton.h"
#include "Controls/PullDowns/MVLineEndStyleButton.h"
#include "Controls/Steppers/MVOpactiyButton.h"
#include "Controls/PullDowns/MVPullDownButton.h"
#include "Controls/Steppers/MVThicknessButton.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace annot_properties_tests {

using namespace annottooltest;

namespace {

// Page 1: two squares and a line; page 2: one square. Blue strokes, an old date.
QByteArray annotatedPdf()
{
    // Shared by all four annotations: blue, one point wide, by "Old", dated 2020, so that a
    // changed colour, width or date stands out. /F 4 is the print flag alone, without the lock.
    const QByteArray common = " /C [0 0 1] /BS << /W 1 >> /M (D:20200101000000Z) /T (Old) /F 4";
    // Objects count from 1 in list order, so the pages are 3 and 4 and the annotations 5 to 8; the
    // /Kids and /Annots references depend on that order.
    QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Annots [5 0 R 6 0 R 7 0 R] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Annots [8 0 R] >>",
        "<< /Type /Annot /Subtype /Square /Rect [20 20 80 80]" + common + " >>",
        "<< /Type /Annot /Subtype /Square /Rect [100 100 160 160]" + common + " >>",
        "<< /Type /Annot /Subtype /Line /Rect [20 190 210 260] /L [20 200 200 250]" + common + " >>",
        "<< /Type /Annot /Subtype /Square /Rect [40 40 120 120]" + common + " >>"};
    return qwtest::pdfFromObjects(objects, "%PDF-1.7\n");
}

// Pages count from 0. The list holds the document's own shared annotations, so changes made
// through the panel can be read from it afterwards.
GXPDFPageAnnotList pageAnnots(const OpenView &v, int index)
{
    MVPageView *pv = v.controller->pageViewController()->pageViewAtIndex(index);
    return GXPDFPageAnnots::pdfObject(pv->pdfPage())->annots();
}

// isHidden tells whether a box itself was hidden, so the result does not depend on the panel being
// on screen, as isVisible would.
QStringList visibleSections(MVAnnotItemController *panel)
{
    QStringList names;
    for (QWidget *box : panel->boxesFromTop())
        if (!box->isHidden())
            names << box->objectName();
    return names;
}

// Sets the state before emitting, so that a handler reading the box finds the new value, as after
// a real click.
void press(MVCheckBox *box, bool on)
{
    box->setState(on ? cocoa::Button::OnState : cocoa::Button::OffState);
    emit box->action(box);
}

// Gives 0 when there is no log yet. The log also holds records from before, so callers compare two
// counts and never use one alone.
qsizetype logCount(const QString &text)
{
    QFile file(GXPDFHeapLog::pdfHeapLog()->logFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readAll().count(text.toUtf8());
}

// Counts how often a page asks for a redraw and how many annotations it names in total. The tests
// register it by plain pointer, so it must be removed from the page before it goes out of scope.
struct AppearanceCounter : GXPDFPageDelegate {
    int regenerations = 0;
    qsizetype annots = 0;
    void pdfPageUpdateDisplay(GXPDFPage *, QList<std::shared_ptr<GXPDFPageAnnot>> list) override
    {
        ++regenerations;
        annots += list.size();
    }
};

} // namespace

// Walks through kinds with different sections and checks for each which boxes show, where they
// stand and how tall the panel becomes. One panel is reused, so boxes hidden for one kind have to
// come back for a later one.
TEST(AnnotPropertiesTest, SectionsByKindStackFromTheTopWithTheirMargins)
{
    OpenView v(FromBytes{}, annotatedPdf());
    ASSERT_TRUE(v.opened());
    MVAnnotItemController *panel = v.controller->annotItemController();
    ASSERT_TRUE(panel);
    // Listed from top to bottom, since visibleSections returns that order and the lists are
    // compared whole.
    const QStringList all = {"dashStyleBox", "thicknessBox", "calloutLineStyleBox", "lineStyleBox",
                             "borderColorBox", "colorBox", "fillColorBox", "opactiyBox",
                             "formatBox", "redactFormatBox", "redactOverlayTextBox"};
    // Kind 0 and kind 15 both show every section; they differ in whether the controls can be used.
    struct Case {
        qint64 kind;
        QStringList shown;
        bool enabled;
    } cases[] = {
        {0, all, false},
        {1, {"colorBox", "opactiyBox"}, true},
        {4, {"dashStyleBox", "thicknessBox", "calloutLineStyleBox", "borderColorBox", "fillColorBox", "opactiyBox",
             "formatBox"},
         true},
        {5, {"opactiyBox", "formatBox"}, true},
        {7, {"dashStyleBox", "thicknessBox", "lineStyleBox", "borderColorBox", "opactiyBox"}, true},
        {15, all, true},
        {23, {"borderColorBox", "colorBox", "fillColorBox", "opactiyBox", "redactFormatBox", "redactOverlayTextBox"},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        panel->reloadWithKind(c.kind);
        EXPECT_EQ(panel->kind(), c.kind);
        EXPECT_EQ(visibleSections(panel), c.shown);
        // Read by the widgets' y: from the top, no gaps, 10 above, 20 below.
        int y = 10;
        // Each visible box must start where the last one ended, and hidden ones take no room.
        // Boxes of 30 and 40 would stand at 10 and 40, end at 80 and give a panel height of 100.
        for (QWidget *box : panel->boxesFromTop()) {
            if (box->isHidden())
                continue;
            EXPECT_EQ(box->y(), y) << box->objectName().toStdString();
            y += box->height();
        }
        EXPECT_EQ(panel->appearanceView->height(), y + 20);
        // The outline row that holds the panel has to follow its height, or the sections would be
        // cut off or leave a gap.
        EXPECT_EQ(panel->outlineViewHeightOfRowByItem(panel->items()->children->at(0)->children->at(0).get()),
                  panel->appearanceView->height());
        EXPECT_EQ(panel->thicknessButton->isEnabled(), c.enabled);
        EXPECT_EQ(panel->authorTextField->isEnabled(), c.enabled);
        // A kind alone has no annotation behind it, so there is no date to show.
        EXPECT_EQ(panel->modifiedTextField->text(), QStringLiteral("(Indeterminate)"));
    }
    EXPECT_EQ(panel->lockedButton->title(), QStringLiteral(" Locked"));
    EXPECT_EQ(panel->keepSelectedButton->title(), QStringLiteral(" Keep Tool Selected"));
    EXPECT_EQ(panel->overlayTextButton->title(), QStringLiteral(" Use Overlay Text"));
}

// Goes from one annotation to two of different kinds and then to none, checking at each step which
// values and controls the panel still offers.
TEST(AnnotPropertiesTest, MixedSelectionShowsSharedSectionsWithNeutralValues)
{
    OpenView v(FromBytes{}, annotatedPdf());
    ASSERT_TRUE(v.opened());
    MVAnnotItemController *panel = v.controller->annotItemController();
    const GXPDFPageAnnotList page1 = pageAnnots(v, 0);
    ASSERT_EQ(page1.size(), 3);

    // One square: its own values.
    panel->reloadWithAnnots({page1[0]});
    EXPECT_EQ(panel->kind(), 8);
    EXPECT_EQ(panel->borderColorButton->color(), QColor(0, 0, 255));
    EXPECT_EQ(panel->authorTextField->text(), QStringLiteral("Old"));
    EXPECT_NE(panel->modifiedTextField->text(), QStringLiteral("(Indeterminate)"));
    EXPECT_TRUE(panel->lockedButton->isEnabled());

    // A line and a square.
    panel->reloadWithAnnots({page1[2], page1[0]});
    // Different kinds together give kind 0, but with only the sections both can use: lineStyleBox
    // and fillColorBox are missing, although reloadWithKind(0) shows them all.
    EXPECT_EQ(panel->kind(), 0);
    EXPECT_EQ(visibleSections(panel),
              (QStringList{"dashStyleBox", "thicknessBox", "borderColorBox", "opactiyBox"}));
    // Both annotations are blue, yet no colour is shown: a mixed selection gets neutral values
    // even where its members agree.
    EXPECT_EQ(panel->borderColorButton->color(), QColor(Qt::transparent));
    EXPECT_EQ(panel->thickness(), 1);
    EXPECT_EQ(panel->opactiy(), 100);
    EXPECT_EQ(panel->dashStyle(), 0);
    EXPECT_TRUE(panel->authorTextField->text().isEmpty());
    // Styles can still be changed for a mixed selection; the three check boxes cannot be used.
    EXPECT_TRUE(panel->thicknessButton->isEnabled());
    EXPECT_FALSE(panel->makeDefaultButton->isEnabled());
    EXPECT_FALSE(panel->keepSelectedButton->isEnabled());
    EXPECT_FALSE(panel->lockedButton->isEnabled());
    // The selection is grouped by page, and both annotations are on the first. The three squares
    // of the next test lie on two pages and give 2.
    EXPECT_EQ(panel->sortAnnots().size(), 1);

    // An empty selection greys everything and keeps the kind.
    panel->reloadWithKind(9);
    panel->reloadWithAnnots({});
    EXPECT_EQ(panel->kind(), 9);
    EXPECT_FALSE(panel->thicknessButton->isEnabled());
    EXPECT_TRUE(panel->annots().isEmpty());
}

// Three squares on two pages change colour together, and the test counts what that costs: one
// redraw per page, one log record and one undo step.
TEST(AnnotPropertiesTest, AChangeGoesToEverySelectedAnnotationAsOneStep)
{
    OpenView v(FromBytes{}, annotatedPdf());
    ASSERT_TRUE(v.opened());
    // Widths held in memory are multiplied by the scale, which a scale of 1 would hide in the
    // thickness checks further down.
    v.document->setScale(2);
    QCoreApplication::processEvents();
    MVAnnotItemController *panel = v.controller->annotItemController();
    const GXPDFPageAnnotList page1 = pageAnnots(v, 0);
    const GXPDFPageAnnotList page2 = pageAnnots(v, 1);
    const GXPDFPageAnnotList three = {page1[0], page1[1], page2[0]};
    panel->reloadWithAnnots(three);
    EXPECT_EQ(panel->sortAnnots().size(), 2);
    endEvent(v.document);

    // One counter per page, attached only around the colour change, so that neither the undo nor
    // the thickness change adds to the numbers.
    AppearanceCounter first, second;
    page1[0]->pdfPage()->addDelegate(&first);
    page2[0]->pdfPage()->addDelegate(&second);
    const qsizetype records = logCount(QStringLiteral("Modify Annot Property"));
    panel->borderColorButton->setColorAndClose(Qt::red);
    page1[0]->pdfPage()->removeDelegate(&first);
    page2[0]->pdfPage()->removeDelegate(&second);
    endEvent(v.document);

    for (const auto &annot : three) {
        EXPECT_EQ(annot->borderColor(), QColor(Qt::red));
        EXPECT_FALSE(annot->modifyDate().startsWith(QStringLiteral("2020")));
    }
    // The line on the first page was not selected and must keep its blue.
    EXPECT_EQ(page1[2]->borderColor(), QColor(0, 0, 255));
    // The first page is told once about its two squares, not once for each; the second page once
    // about its single one.
    EXPECT_EQ(first.regenerations, 1);
    EXPECT_EQ(first.annots, 2);
    EXPECT_EQ(second.regenerations, 1);
    EXPECT_EQ(logCount(QStringLiteral("Modify Annot Property")), records + 1);
    EXPECT_EQ(v.document->undoManager()->undoCount(), 1);
    // A single undo has to bring back all three squares, on both pages.
    v.document->undoManager()->undo();
    for (const auto &annot : three)
        EXPECT_EQ(annot->borderColor(), QColor(0, 0, 255));

    // Thickness 3 at scale 2 is stored as 3 points.
    panel->thicknessButton->setCurrentValue(3);
    emit panel->thicknessButton->action(panel->thicknessButton);
    // 3 in the panel times scale 2 is 6 in memory. Reading it back divides again, so the panel
    // shows 3, and the saved file has to hold 3 as well.
    EXPECT_DOUBLE_EQ(page2[0]->borderWidth(), 6);
    panel->reloadWithAnnots({page2[0]});
    EXPECT_EQ(panel->thickness(), 3);
    const QJsonObject saved = savedObjects(v.document, v.dir.filePath(QStringLiteral("thick.pdf")));
    // Counted because the loop would pass without checking anything if the saved file held no
    // squares.
    int widths = 0;
    for (const QJsonObject &sq : annotsOfSubtype(saved, QStringLiteral("/Square"))) {
        EXPECT_DOUBLE_EQ(sq.value("/BS").toObject().value("/W").toDouble(), 3);
        ++widths;
    }
    EXPECT_EQ(widths, 3);
}

// The same annotations are opened twice, first from the plain file and then from a copy whose
// permissions forbid changes. Only in the first may the lock be taken off.
TEST(AnnotPropertiesTest, LockedAnnotationsUnlockOnlyWhereTheDocumentMayChange)
{
    const QString corpus = qwtest::corpusPath(QStringLiteral("pdf/pdfjs-issue13447.pdf"));
    QFile in(corpus);
    if (!in.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "corpus file missing";
    const QByteArray bytes = in.readAll();
    {
        OpenView v(FromBytes{}, bytes);
        ASSERT_TRUE(v.opened());
        MVAnnotItemController *panel = v.controller->annotItemController();
        // The page may hold other kinds as well; with squares alone the selection is of one kind,
        // so its greyed check boxes cannot be due to a mixture.
        GXPDFPageAnnotList annots;
        for (const auto &a : pageAnnots(v, 0))
            if (a->kind() == GXPDFPageAnnotKindSquare)
                annots.append(a);
        ASSERT_EQ(annots.size(), 2);
        panel->reloadWithAnnots({annots[0]});
        EXPECT_EQ(panel->lockedButton->state(), cocoa::Button::OnState);
        EXPECT_TRUE(panel->lockedButton->isEnabled());
        EXPECT_FALSE(panel->borderColorButton->isEnabled());
        EXPECT_FALSE(panel->authorTextField->isEnabled());
        // 1 is what the panel shows when it has no value of its own, so another number proves that
        // a locked annotation's real width is still displayed.
        EXPECT_NE(panel->thickness(), 1);

        // Unticking works on the annotation at once and frees the other controls without a reload.
        press(panel->lockedButton, false);
        EXPECT_FALSE(annots[0]->isLocked());
        EXPECT_TRUE(panel->borderColorButton->isEnabled());
        EXPECT_TRUE(panel->makeDefaultButton->isEnabled());

        // Several: unticking keeps the one-annotation check boxes greyed.
        panel->reloadWithAnnots(annots);
        // annots[0] was unlocked just above, yet the box is ticked again: one locked annotation in
        // the selection is enough.
        EXPECT_EQ(panel->lockedButton->state(), cocoa::Button::OnState);
        press(panel->lockedButton, false);
        EXPECT_FALSE(panel->makeDefaultButton->isEnabled());
        EXPECT_FALSE(panel->keepSelectedButton->isEnabled());
        EXPECT_TRUE(panel->borderColorButton->isEnabled());

        const QJsonObject saved = savedObjects(v.document, v.dir.filePath(QStringLiteral("unlocked.pdf")));
        const QList<QJsonObject> squares = annotsOfSubtype(saved, QStringLiteral("/Square"));
        ASSERT_EQ(squares.size(), 2);
        // The saved flags are 4, print alone. The lock is the bit worth 128, so flags of 132 would
        // mean that a square is still locked.
        for (const QJsonObject &sq : squares)
            EXPECT_EQ(sq.value("/F").toInt(), 4);
    }
    {
        QTemporaryDir dir;
        const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
        const QString locked = dir.filePath(QStringLiteral("locked.pdf"));
        QFile out(plain);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        // Closed before qpdf runs, so that the buffered bytes are on disk when the tool reads the
        // file.
        out.close();
        // The empty user password lets the copy open without a question, as a user and not as its
        // owner, so --modify=none takes effect.
        ASSERT_EQ(qwtest::runTool(QStringLiteral("qpdf"),
                                  {QStringLiteral("--encrypt"), QString(), QStringLiteral("owner"),
                                   QStringLiteral("256"), QStringLiteral("--modify=none"), QStringLiteral("--"),
                                   plain, locked}),
                  0);
        QFile enc(locked);
        ASSERT_TRUE(enc.open(QIODevice::ReadOnly));
        OpenView v(FromBytes{}, enc.readAll());
        ASSERT_TRUE(v.opened());
        MVAnnotItemController *panel = v.controller->annotItemController();
        panel->reloadWithAnnots({pageAnnots(v, 0).first()});
        EXPECT_EQ(panel->lockedButton->state(), cocoa::Button::OnState);
        // The box still shows the lock but is greyed: the document's permissions rule out
        // unlocking, whereas the plain file allowed it.
        EXPECT_FALSE(panel->lockedButton->isEnabled());
        EXPECT_FALSE(panel->borderColorButton->isEnabled());
    }
}

// Sets values for a kind, stores them as its defaults, then checks three places: the manager, the
// settings file and a newly made annotation.
TEST(AnnotPropertiesTest, DefaultsAreStoredForTheKindAndTakenByTheNextAnnotation)
{
    OpenView v(FromBytes{}, annotatedPdf());
    ASSERT_TRUE(v.opened());
    // At scale 1 the width in the panel and the width of the new annotation are the same number,
    // so 4 can be compared directly.
    v.document->setScale(1);
    MVAnnotItemController *panel = v.controller->annotItemController();
    MVDefaultDataManager *manager = MVDefaultDataManager::defaultManager();

    panel->reloadWithKind(8);
    panel->setThickness(4);
    panel->setBorderColor(QColor(0, 128, 0));
    panel->setOpactiy(40);
    press(panel->keepSelectedButton, true);
    // Keeping the tool selected is stored as soon as the box is ticked, before the defaults are
    // made.
    EXPECT_EQ(manager->readAnntoDefaultData(8).value(MVInspectorContinueAppend).toInt(), 1);
    press(panel->makeDefaultButton, true);
    const QVariantMap square = manager->readAnntoDefaultData(8);
    EXPECT_DOUBLE_EQ(square.value(MVInspectorBorderWidth).toDouble(), 4);
    EXPECT_EQ(square.value(MVInspectorBorderColor).value<QColor>(), QColor(0, 128, 0));
    // The panel counts opacity in percent and the stored value is a fraction: 40 becomes 0.4,
    // compared with a tolerance because of rounding.
    EXPECT_NEAR(square.value(MVInspectorOpacity).toDouble(), 0.4, 1e-6);
    // Written where the settings live, under the panel's key.
    QSettings settings(v.dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    // Keys carry their group names in front, so the name is looked for anywhere in the joined
    // list.
    EXPECT_TRUE(settings.allKeys().join(' ').contains(QStringLiteral("kMVInspectorAnnotationInfo")));

    // The next square takes them.
    panel->reloadWithKind(0);
    panel->reloadWithKind(8);
    EXPECT_EQ(panel->thickness(), 4);
    EXPECT_EQ(panel->keepSelectedButton->state(), cocoa::Button::OnState);
    MVPageView *pv = v.controller->pageViewController()->pageViewAtIndex(0);
    // Creates the annotation the way a page view does, so the defaults have to arrive without the
    // panel passing them on.
    MVAnnotBaseView *view = v.controller->createAnnotKind(pv, 8);
    ASSERT_TRUE(view);
    EXPECT_DOUBLE_EQ(view->pdfPageAnnot()->borderWidth(), 4);
    EXPECT_EQ(view->pdfPageAnnot()->borderColor(), QColor(0, 128, 0));
    EXPECT_NEAR(view->pdfPageAnnot()->opacity(), 0.4, 1e-6);
    // The author comes from the page view's setting, not from the stored defaults, and must not be
    // empty.
    EXPECT_EQ(view->pdfPageAnnot()->author(), MVPageView::annotationsAuthor());
    EXPECT_FALSE(MVPageView::annotationsAuthor().isEmpty());

    // On a note, the hidden sections are stored too.
    auto note = GXPDFPageAnnot::pdfObjectKind(pv->pdfPage(), 1);
    ASSERT_TRUE(note);
    panel->reloadWithAnnots({note});
    EXPECT_EQ(visibleSections(panel), (QStringList{"colorBox", "opactiyBox"}));
    // These two controls belong to sections hidden for this kind, so they are set directly; the
    // values must reach the defaults all the same.
    panel->thicknessButton->setCurrentValue(7);
    panel->lineEndStyleButton->setEndStyle(3);
    press(panel->makeDefaultButton, true);
    const QVariantMap stored = manager->readAnntoDefaultData(1);
    EXPECT_DOUBLE_EQ(stored.value(MVInspectorBorderWidth).toDouble(), 7);
    EXPECT_EQ(stored.value(MVInspectorLineEndStyle).toInt(), 3);
    // No font was chosen in this test, so its presence shows that the whole panel is stored and
    // not just what was changed.
    EXPECT_TRUE(stored.contains(MVInspectorAddTextFontName));
}

// Follows a redaction mark from no overlay text to a code chosen from the lists, then to the saved
// file, and at last to the text being switched off.
TEST(AnnotPropertiesTest, OverlayTextFromTheCodesReachesTheMarks)
{
    OpenView v(FromBytes{}, annotatedPdf());
    ASSERT_TRUE(v.opened());
    MVAnnotItemController *panel = v.controller->annotItemController();
    MVPageView *pv = v.controller->pageViewController()->pageViewAtIndex(0);
    auto mark = GXPDFPageAnnot::pdfObjectKind(pv->pdfPage(), 23);
    ASSERT_TRUE(mark);
    mark->setRect(QRectF(30, 30, 100, 40));
    panel->reloadWithAnnots({mark});
    EXPECT_EQ(visibleSections(panel).last(), QStringLiteral("redactOverlayTextBox"));
    // A mark without overlay text leaves the box unticked and the field greyed; ticking the box
    // frees the field but not yet the code lists.
    EXPECT_EQ(panel->overlayTextButton->state(), cocoa::Button::OffState);
    EXPECT_FALSE(panel->overlayTextField->isEnabled());
    press(panel->overlayTextButton, true);
    EXPECT_TRUE(panel->overlayTextField->isEnabled());
    EXPECT_FALSE(panel->redactCodeSetButton->isEnabled());

    // Picks an entry by its title through the button's own handler, without opening the menu. A
    // missing title is recorded as a failure and the test goes on.
    auto choose = [](MVPullDownButton *button, const QString &title) {
        for (QAction *item : button->menu()->actions())
            if (item->text() == title) {
                button->actionMenuItem(item);
                return;
            }
        ADD_FAILURE() << "no entry " << title.toStdString();
    };
    choose(panel->redactCustomTextButton, QStringLiteral("Redaction Code"));
    EXPECT_TRUE(panel->redactCodeSetButton->isEnabled());
    // Switching to codes applies the first code of the current set at once, before anything is
    // picked from the lists.
    EXPECT_EQ(mark->overlayText(), QStringLiteral("(b)(1)(A)"));
    choose(panel->redactCodeSetButton, QStringLiteral("U.S.Privacy Act"));
    QStringList entries;
    for (QAction *item : panel->redactCodeEntriesButton->menu()->actions())
        entries << item->text();
    // Choosing another set refills the entry list and selects its first entry, which goes on to
    // the field and the mark in the same step.
    EXPECT_EQ(entries, MVAnnotItemController::codeEntries(1));
    EXPECT_EQ(entries.first(), QStringLiteral("(b)"));
    EXPECT_EQ(entries.last(), QStringLiteral("(k)(7)"));
    EXPECT_EQ(panel->redactCodeEntriesButton->title(), QStringLiteral("(b)"));
    EXPECT_EQ(panel->overlayTextField->text(), QStringLiteral("(b)"));
    EXPECT_EQ(mark->overlayText(), QStringLiteral("(b)"));

    press(panel->autoFitTextButton, true);
    // Auto fit is kept as font size 0 in both the mark and the panel, so a size picked by hand has
    // no meaning and its button is greyed.
    EXPECT_EQ(mark->textFontSize(), 0);
    EXPECT_EQ(panel->textFontSize(), 0);
    EXPECT_FALSE(panel->redactFontSizeButton->isEnabled());

    const QJsonObject saved = savedObjects(v.document, v.dir.filePath(QStringLiteral("overlay.pdf")));
    const QList<QJsonObject> redacts = annotsOfSubtype(saved, QStringLiteral("/Redact"));
    ASSERT_EQ(redacts.size(), 1);
    // The u: in front belongs to the way the JSON form writes text strings; the overlay text
    // itself is "(b)".
    EXPECT_EQ(redacts.first().value("/OverlayText").toString(), QStringLiteral("u:(b)"));

    // Unticked: the marks lose the text, the field keeps it; the choices
    // survive a reload.
    press(panel->overlayTextButton, false);
    EXPECT_TRUE(mark->overlayText().isEmpty());
    EXPECT_EQ(panel->overlayTextField->text(), QStringLiteral("(b)"));
    EXPECT_FALSE(panel->redactCodeSetButton->isEnabled());
    // Reloads without an annotation: the chosen code set stays, but the text field is emptied,
    // since there is no mark to take text from.
    panel->reloadWithKind(23);
    EXPECT_EQ(panel->redactCodeSetButton->title(), QStringLiteral("U.S.Privacy Act"));
    EXPECT_TRUE(panel->overlayTextField->text().isEmpty());
}

// With a tool active and nothing selected, a new colour belongs to the tool, so it may reach the
// panel and the status but no annotation on the page.
TEST(AnnotPropertiesTest, InToolModeAChangeOnlyStaysInThePanel)
{
    OpenView v(FromBytes{}, annotatedPdf());
    ASSERT_TRUE(v.opened());
    // Choosing the tool alone switches the panel to the matching kind; the test never calls a
    // reload itself.
    setTool(1, 1, 62);
    MVAnnotItemController *panel = v.controller->annotItemController();
    EXPECT_EQ(panel->kind(), 13);
    endEvent(v.document);
    const qsizetype records = logCount(QStringLiteral("Modify Annot Property"));
    // The highlight tool's colour goes to the toolbar through the status.
    panel->colorButton->setColorAndClose(QColor(0, 200, 0));
    endEvent(v.document);
    EXPECT_EQ(MVStatusCenter::share()->currentStatus()->highlightColor(), QColor(0, 200, 0));
    // The change is logged like one on a selection, although no annotation was touched.
    EXPECT_EQ(logCount(QStringLiteral("Modify Annot Property")), records + 1);
    // Nothing in the document changed, so there must be no step to undo, and the first square must
    // still be blue.
    EXPECT_FALSE(v.document->undoManager()->canUndo());
    EXPECT_EQ(pageAnnots(v, 0)[0]->borderColor(), QColor(0, 0, 255));
    EXPECT_EQ(panel->color(), QColor(0, 200, 0));
}

} // namespace annot_properties_tests
