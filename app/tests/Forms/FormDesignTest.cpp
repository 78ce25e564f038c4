// Form design in the real document view: each field tool places a field
// dressed with the first-use defaults, the rubber band, Delete and one-step
// undo, a drag of two fields, and the tab order stored in /Annots, all
// checked in the saved file as qpdf reads it.

#include "FormDesignFixtures.h"

#include "../FieldProperties/FieldFixtures.h"

#include "Shell/MVMessageBox.h"
#include "Controls/MVImageButton.h"
#include "Forms/MVFieldCoverView.h"
#include "Forms/MVFormConstants.h"
#include "DocumentView/RightMenu/MVRightMenu.h"
#include "Shell/MainMenu/MVMainMenuProtocol.h"
#include "form/GXPDFChoiceItem.h"
#include "localization/MVLocalization.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <cmath>

#include <gtest/gtest.h>

namespace form_design_tests {

using formdesign::Design;
using formdesign::Saved;
using formdesign::setTool;

namespace {

// A page 612 x 792 with text fields a, b, c (a link between a and b in
// /Annots) and page 2 with d and e; /CO is [c d a].
QByteArray tabOrderPdf()
{
    // Position in the list is the object number: 1 is the catalog, 5 and 6 the pages, 9 to 13 the
    // fields a to e, and 14 the link. Inserting an object shifts the later ones and breaks the
    // references written out as text.
    QList<QByteArray> objects;
    objects << "<< /Type /Catalog /Pages 2 0 R /AcroForm 3 0 R >>"
            << "<< /Type /Pages /Kids [5 0 R 6 0 R] /Count 2 >>"
            << "<< /Fields [9 0 R 10 0 R 11 0 R 12 0 R 13 0 R] /CO [11 0 R 12 0 R 9 0 R] /DR << /Font << /Helv 4 0 R >> >> "
               "/DA (/Helv 10 Tf 0 g) >>"
            << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"
            << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 7 0 R /Annots [9 0 R 14 0 R 10 0 R 11 0 R] >>"
            << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 8 0 R /Annots [12 0 R 13 0 R] >>"
            << "<< /Length 0 >>\nstream\n\nendstream"
            << "<< /Length 0 >>\nstream\n\nendstream";
    // Each field is its own widget, 240 wide and 30 high; y is its lower edge in page space, so a
    // at 700 is shown above b at 600.
    auto field = [](const char *name, int y, int page, const char *calc) {
        return QByteArray("<< /Type /Annot /Subtype /Widget /FT /Tx /T (") + name + ") /Rect [60 " + QByteArray::number(y)
               + " 300 " + QByteArray::number(y + 30) + "] /P " + QByteArray::number(page)
               + " 0 R /F 4 /DA (/Helv 12 Tf 0 g)" + calc + " >>";
    };
    // Goes to a, c and d, the same three fields that /CO lists.
    const char *sum = " /AA << /C << /S /JavaScript /JS (event.value = 1;) >> >>";
    objects << field("a", 700, 5, sum) << field("b", 600, 5, "") << field("c", 500, 5, sum) << field("d", 700, 6, sum)
            << field("e", 600, 6, "")
            << "<< /Type /Annot /Subtype /Link /Rect [400 100 500 130] /Border [0 0 0] >>";
    return qwtest::pdfFromObjects(objects, "%PDF-1.7\n");
}

// Names in the order of the page's views. A view without a field gives an empty string, so that
// indexes still match.
QStringList viewNames(MVPageView *page)
{
    QStringList out;
    for (MVFieldBaseView *v : page->fieldViews())
        out << (v->pdfPageField() ? v->pdfPageField()->name() : QString());
    return out;
}

// Numbers follow the order of the views, not the numbers: "3", "2", "1" means that the first view
// has number 3.
QStringList tabNumbers(MVPageView *page)
{
    QStringList out;
    for (MVFieldBaseView *v : page->fieldViews())
        out << v->tabNumber();
    return out;
}

// Answers the next completion question with its first ("NO") or second ("YES") button.
void answerTabQuestion(Design &d, bool yes)
{
    // Call this before the click that raises the question. The tests look at the outcome directly
    // after that click, so the answer has to arrive while the click is still being handled; the
    // timer polls every 5 ms from whatever event loop runs then.
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [&d, yes, timer] {
        if (MVMessageBox *box = d.handler()->tabOrderAlert()) {
            // Stopped before the button is clicked, so that events handled during that click can't
            // answer a second time.
            timer->stop();
            timer->deleteLater();
            QTest::mouseClick(yes ? box->secondBtn() : box->firstBtn(), Qt::LeftButton);
        }
    });
    timer->start();
}

// Clicks the cover view that lies over the field, at its centre. It returns straight after the
// click, which may reorder the page's views, and an unknown name fails the test without ending it.
void clickField(MVPageView *page, const QString &name)
{
    for (MVFieldBaseView *v : page->fieldViews())
        if (v->pdfPageField() && v->pdfPageField()->name() == name) {
            QTest::mouseClick(v->coverView(), Qt::LeftButton, {}, v->coverView()->rect().center());
            return;
        }
    ADD_FAILURE() << "no field " << name.toStdString();
}

} // namespace

TEST(FormDesignTest, EachToolPlacesADressedFieldAtItsClick)
{
    Design d(fieldfixtures::textFieldsPdf({}), 2.0);
    ASSERT_TRUE(d.view.opened());
    MVPageView *page = d.page(0);
    ASSERT_TRUE(page && page->hasLoadedForm());
    // 612 points at a zoom of 2. Clicks and field rectangles in this test are in these doubled
    // units, while the saved file is in points.
    ASSERT_EQ(page->width(), 1224);

    struct Placement {
        quint32 kind;
        QPoint at;
        QString name;
        QSizeF points;
    };
    // The order matters. Names are numbered per kind, and two radio buttons placed in a row join
    // Group1, while the check box between them and the next radio button makes that one start
    // Group2. The spots are spaced so that no click lands on an earlier field: the first text box
    // covers x 100 to 580, and the second starts at 700.
    const Placement placements[] = {
        {GXPDFPageFieldKindTextBox, {100, 100}, "Text Field1", {240, 40}},
        {GXPDFPageFieldKindTextBox, {700, 100}, "Text Field2", {240, 40}},
        {GXPDFPageFieldKindRadioBox, {100, 300}, "Group1", {35, 35}},
        {GXPDFPageFieldKindRadioBox, {250, 300}, "Group1", {35, 35}},
        {GXPDFPageFieldKindCheckBox, {400, 300}, "Check Box1", {35, 35}},
        {GXPDFPageFieldKindRadioBox, {550, 300}, "Group2", {35, 35}},
        {GXPDFPageFieldKindComboBox, {100, 450}, "Dropdown1", {240, 40}},
        {GXPDFPageFieldKindListBox, {700, 450}, "List Box1", {240, 160}},
        {GXPDFPageFieldKindButton, {100, 850}, "Button1", {160, 40}},
        {GXPDFPageFieldKindSignature, {100, 960}, "Signature1", {400, 300}},
    };
    for (const Placement &p : placements) {
        SCOPED_TRACE(p.name.toStdString());
        QSize preview;
        MVFieldBaseView *view = d.place(p.kind, p.at, &preview);
        EXPECT_EQ(preview, (p.points * 2).toSize()) << "the preview is the size times the zoom";
        ASSERT_TRUE(view) << "the new field is the only one selected";
        EXPECT_EQ(view->pdfPageField()->name(), p.name);
        // The click is the top-left corner: the first text box is at (100, 100) and measures 480
        // by 80, which is 240 by 40 points doubled.
        EXPECT_EQ(view->pdfPageField()->rect(), QRectF(p.at, p.points * 2));
        // Placing a field ends the create tool, which is why place() chooses it again for each
        // field.
        EXPECT_EQ(MVStatusCenter::share()->handleType(), MVHandleTypeSelect);
        EXPECT_EQ(MVStatusCenter::share()->handleObject(), MVHandleObjectNone);
        EXPECT_TRUE(view->isOnEditMode());
    }
    EXPECT_EQ(d.handler()->selectingView(), nullptr) << "no preview is left behind";

    // One Undo takes the last field away; Redo brings it back.
    const qsizetype count = d.list(0)->pageFields().size();
    // place() closed the group after the signature, so this takes back that one field and not the
    // nine before it. The list and the views are both checked, since they have to shrink together.
    d.undo()->undo();
    EXPECT_EQ(d.list(0)->pageFields().size(), count - 1);
    EXPECT_EQ(page->fieldViews().size(), count - 1);
    d.undo()->redo();
    EXPECT_EQ(d.list(0)->pageFields().size(), count);

    // The checks on the live view have already run by this point; what follows needs the saved
    // file.
    if (!formdesign::hasQpdf())
        GTEST_SKIP() << "qpdf is not installed";
    const QString path = d.saveAs(QStringLiteral("designed.pdf"));
    ASSERT_FALSE(path.isEmpty());
    const Saved saved(path);
    // One annotation for each placement: the two buttons of Group1 share a field but remain
    // separate widgets.
    EXPECT_EQ(saved.namesOf(saved.annots(0)).size(), 10);
    // y up: a click at (100, 100) at 200 % is (50, 742 - height) in page space.
    struct Expect {
        QString name;
        QList<double> rect;
        QList<double> border, ground; // /MK /BC and /BG, empty when clear
        QString style;                // /BS /S
        QString daSize;
    };
    // The signature was clicked at (100, 960), which is (50, 480) in points from the top. Its
    // upper edge is 792 - 480 = 312, and with a height of 300 the lower edge is 12, hence {50, 12,
    // 450, 312}.
    const Expect expects[] = {
        {"Text Field1", {50, 702, 290, 742}, {}, {}, "/S", " 12 Tf"},
        {"Check Box1", {200, 607, 235, 642}, {0}, {1}, "/S", " 0 Tf"},
        {"Dropdown1", {50, 527, 290, 567}, {}, {1}, "/S", " 12 Tf"},
        {"List Box1", {350, 407, 590, 567}, {}, {1}, "/S", " 12 Tf"},
        {"Button1", {50, 327, 210, 367}, {}, {0.5}, "/S", " 12 Tf"},
        {"Signature1", {50, 12, 450, 312}, {}, {}, "/S", " 0 Tf"},
    };
    for (const Expect &e : expects) {
        SCOPED_TRACE(e.name.toStdString());
        const QJsonObject w = saved.widget(e.name);
        ASSERT_FALSE(w.isEmpty());
        EXPECT_EQ(Saved::numbers(w.value("/Rect")), e.rect);
        const QJsonObject mk = saved.dict(w.value("/MK"));
        // Rounds to three decimals and folds an RGB triple of equal parts into one number, so
        // {0.5, 0.5, 0.5} compares as {0.5}. A real colour keeps its three parts and fails the
        // comparison; a missing entry stays empty.
        auto grey = [](QList<double> c) {
            for (double &v : c)
                v = std::round(v * 1000) / 1000;
            return c.size() == 3 && c[0] == c[1] && c[1] == c[2] ? QList<double>{c[0]} : c;
        };
        EXPECT_EQ(grey(Saved::numbers(mk.value("/BC"))), e.border);
        EXPECT_EQ(grey(Saved::numbers(mk.value("/BG"))), e.ground);
        const QJsonObject bs = saved.dict(w.value("/BS"));
        EXPECT_EQ(bs.value("/W").toDouble(), 1);
        EXPECT_EQ(bs.value("/S").toString(), e.style);
        EXPECT_TRUE(w.value("/DA").toString().contains(e.daSize)) << w.value("/DA").toString().toStdString();
    }
    // The check box is on under the localised "YES"; the radio buttons are circles with an inset border.
    const QJsonObject normal = saved.dict(saved.dict(saved.widget("Check Box1").value("/AP")).value("/N"));
    EXPECT_TRUE(normal.contains("/" + getLocalizedString(QStringLiteral("YES"))));
    const QJsonObject radio = saved.widget("Group2");
    EXPECT_EQ(saved.dict(radio.value("/MK")).value("/CA").toString(), QStringLiteral("u:l"));
    EXPECT_EQ(saved.dict(radio.value("/BS")).value("/S").toString(), QStringLiteral("/I"));
    // widget() keeps the widget's own /Parent when it merges, so whichever of the two buttons it
    // finds leads to the shared field.
    const QJsonObject group = saved.dict(saved.widget("Group1").value("/Parent"));
    EXPECT_EQ(group.value("/Kids").toArray().size(), 2) << "two radio buttons made one after another share a field";
}

TEST(FormDesignTest, RubberBandDeleteUndoAndADragOfTwo)
{
    Design d(fieldfixtures::textFieldsPdf({"a", "b", "c"}), 1.0);
    ASSERT_TRUE(d.view.opened());
    MVPageView *page = d.page(0);
    // The rectangles below are copies taken before anything moves; the later bands rely on a and b
    // being back at these places.
    ASSERT_TRUE(page && page->fieldViews().size() == 3);
    // Rows 36 points apart from the top: a at y 30, b at 66, c at 102 (page view, y down).
    const QRectF a = page->fieldViews()[0]->formFrame(), b = page->fieldViews()[1]->formFrame();

    qsizetype logged = formdesign::logBytes().size();
    // The band starts left of the fields, at x 20, and runs from about y 35 to y 71. It crosses a
    // and b and stops above c, which begins at 102.
    Design::drag(page, QPoint(20, int(a.top()) + 5), QPoint(400, int(b.top()) + 5));
    EXPECT_EQ(viewNames(page).mid(0, 2), QStringList({"a", "b"}));
    ASSERT_EQ(page->selectedFieldViews().size(), 2) << "the band selects the views it meets, only those";
    EXPECT_FALSE(page->selectedFieldViews().contains(page->fieldViews()[2]));
    EXPECT_TRUE(formdesign::logBytes().mid(logged).contains("Edit Form"));
    EXPECT_EQ(d.handler()->selectingView(), nullptr);

    // A click on an empty spot clears the selection and logs nothing.
    logged = formdesign::logBytes().size();
    QTest::mouseClick(page, Qt::LeftButton, {}, QPoint(500, 600));
    EXPECT_TRUE(page->selectedFieldViews().isEmpty());
    EXPECT_FALSE(formdesign::logBytes().mid(logged).contains("Edit Form"));

    // Two fields dragged together move by the same amount, and one Undo puts both back.
    Design::drag(page, QPoint(20, int(a.top()) + 5), QPoint(400, int(b.top()) + 5));
    ASSERT_EQ(page->selectedFieldViews().size(), 2);
    const QRectF ra = page->fieldViews()[0]->pdfPageField()->rect(), rb = page->fieldViews()[1]->pdfPageField()->rect();
    MVFieldCoverView *cover = page->fieldViews()[0]->coverView();
    // The drag grips the cover of a, but b is selected too and has to follow. The points are in
    // the cover's own coordinates; only their difference, (30, 200), matters.
    Design::drag(cover, cover->rect().center(), cover->rect().center() + QPoint(30, 200));
    // Ends the automatic undo group here, so that the undo below covers this drag and nothing
    // else.
    d.undo()->closeAutomaticGroup();
    EXPECT_EQ(page->fieldViews()[0]->pdfPageField()->rect(), ra.translated(30, 200));
    EXPECT_EQ(page->fieldViews()[1]->pdfPageField()->rect(), rb.translated(30, 200));
    d.undo()->undo();
    EXPECT_EQ(page->fieldViews()[0]->pdfPageField()->rect(), ra);
    EXPECT_EQ(page->fieldViews()[1]->pdfPageField()->rect(), rb);
    // Brings the move back so that the saved file shows it.
    d.undo()->redo();
    if (formdesign::hasQpdf()) {
        // Saving ends the undo history, so it comes after the undo.
        const Saved saved(d.saveAs(QStringLiteral("dragged.pdf")));
        // The field a began at {40, 740, 280, 762}: adding 30 to x and taking 200 from y gives
        // these numbers, with width and height unchanged.
        EXPECT_EQ(Saved::numbers(saved.widget("a").value("/Rect")), QList<double>({70, 540, 310, 562}))
            << "a moved right 30 and down 200 (y up: -200)";
        EXPECT_EQ(Saved::numbers(saved.widget("b").value("/Rect")), QList<double>({70, 504, 310, 526}));
    }
    d.undo()->closeAutomaticGroup();
    // Back where they were, for the band below.
    cover = page->fieldViews()[0]->coverView();
    // Moves them back with an opposite drag, not with undo, because the save above has ended the
    // history.
    Design::drag(cover, cover->rect().center(), cover->rect().center() - QPoint(30, 200));
    d.undo()->closeAutomaticGroup();
    // Only a is compared here; b is covered by the next band, which would miss it if it had stayed
    // 200 lower.
    ASSERT_EQ(page->fieldViews()[0]->pdfPageField()->rect(), ra);

    // Other keys do nothing; Delete and Backspace take every selected field away, undone in one step.
    Design::drag(page, QPoint(20, int(a.top()) + 5), QPoint(400, int(b.top()) + 5));
    ASSERT_EQ(page->selectedFieldViews().size(), 2);
    QTest::keyClick(page, Qt::Key_A);
    EXPECT_EQ(d.list(0)->pageFields().size(), 3);
    // Each round ends with an undo, so both keys start from the same three fields, but the
    // selection has to be made again.
    for (Qt::Key key : {Qt::Key_Backspace, Qt::Key_Delete}) {
        SCOPED_TRACE(int(key));
        Design::drag(page, QPoint(20, int(a.top()) + 5), QPoint(400, int(b.top()) + 5));
        ASSERT_EQ(page->selectedFieldViews().size(), 2);
        QTest::keyClick(page, key);
        d.undo()->closeAutomaticGroup();
        // The views and the field list are checked separately, since a deletion has to reach both.
        EXPECT_EQ(viewNames(page), QStringList({"c"}));
        EXPECT_EQ(d.list(0)->pageFields().size(), 1);
        d.undo()->undo();
        EXPECT_EQ(d.list(0)->pageFields().size(), 3);
        EXPECT_EQ(page->fieldViews().size(), 3);
    }
    // Repeats the last deletion, so that the file is saved without a and b.
    d.undo()->redo();
    if (formdesign::hasQpdf()) {
        const Saved saved(d.saveAs(QStringLiteral("deleted.pdf")));
        EXPECT_EQ(saved.namesOf(saved.annots(0)), QStringList({"c"}));
        // The fields have to leave the form's /Fields as well as the page's /Annots.
        EXPECT_EQ(saved.form().value("/Fields").toArray().size(), 1);
    }
}

TEST(FormDesignTest, TabOrderClicksStoreTheWidgetOrder)
{
    // The window is 600 high and page 1 takes 792 at this zoom, so page 2 starts below the visible
    // part. Its fields later stand for a page whose views were not loaded.
    Design d(tabOrderPdf(), 1.0, QSize(900, 600));
    ASSERT_TRUE(d.view.opened());
    MVPageView *page = d.page(0);
    ASSERT_TRUE(page && page->fieldViews().size() == 3);
    MVPageView *second = d.page(1);
    ASSERT_TRUE(!second || !second->hasLoadedForm()) << "page 2 stays out of view";

    setTool(MVMainModeForm, MVHandleTypeTabOrder);
    // Numbers start in the stored order a, b, c; the link in /Annots is not counted.
    EXPECT_EQ(tabNumbers(page), QStringList({"1", "2", "3"}));
    // c first: it gets 1 and a, the former 1, gets c's 3.
    clickField(page, "c");
    EXPECT_EQ(tabNumbers(page), QStringList({"3", "2", "1"}));
    // By the same exchange a takes 2 and b, which had it, takes a's 3. Once b is clicked too, all
    // three fields have been chosen, and that raises the question.
    clickField(page, "a");
    answerTabQuestion(d, false);
    clickField(page, "b");
    EXPECT_EQ(d.handler()->fieldViewTab(), 1) << "NO numbers again from 1";
    EXPECT_EQ(MVStatusCenter::share()->handleType(), MVHandleTypeTabOrder);

    // Keeps the view pointers, to show later that reordering moves the same views and doesn't
    // build new ones.
    const QList<MVFieldBaseView *> views = page->fieldViews();
    clickField(page, "c");
    clickField(page, "a");
    answerTabQuestion(d, true);
    clickField(page, "b");
    EXPECT_EQ(MVStatusCenter::share()->handleType(), MVHandleTypeSelect) << "YES ends the tool";
    // Makes the stored order a finished undo step before the results are read.
    d.undo()->closeAutomaticGroup();
    QStringList listed;
    for (const auto &f : d.list(0)->pageFields())
        listed << f->name();
    EXPECT_EQ(listed, QStringList({"c", "a", "b"}));
    EXPECT_EQ(viewNames(page), QStringList({"c", "a", "b"}));
    for (MVFieldBaseView *v : views)
        EXPECT_TRUE(page->fieldViews().contains(v)) << "the views stay";
    // The numbers belong to the tool and disappear with it.
    EXPECT_EQ(tabNumbers(page), QStringList({"", "", ""}));
    // A twice-named field or one of another page is refused, and nothing moves.
    const GXPDFPageFieldList fields = d.list(0)->pageFields();
    EXPECT_FALSE(d.list(0)->reorderPageFields({fields[1], fields[1]}));
    EXPECT_FALSE(d.list(0)->reorderPageFields({fields[0], d.list(1)->pageFields().value(0)}));
    EXPECT_EQ(d.list(0)->pageFields(), fields);

    if (formdesign::hasQpdf()) {
        const Saved saved(d.saveAs(QStringLiteral("ordered.pdf")));
        // /Annots was a, link, b, c. The fields fill slots one, three and four in their new order,
        // and the link stays in slot two.
        EXPECT_EQ(saved.namesOf(saved.annots(0)), QStringList({"c", "-", "a", "b"})) << "the link keeps its slot";
        // Page 2 was not touched, so it keeps its order.
        EXPECT_EQ(saved.namesOf(saved.annots(1)), QStringList({"d", "e"}));
        // This equals the /CO of the source file: c already came before a, which agrees with the
        // new tab order, and d of page 2 stays between them.
        EXPECT_EQ(saved.namesOf(saved.form().value("/CO").toArray()), QStringList({"c", "d", "a"}));
        EXPECT_EQ(saved.form().value("/Fields").toArray().size(), 5);
    }

    // Leaving form mode with the tool on stores the order too; one Undo brings back the last one.
    setTool(MVMainModeForm, MVHandleTypeTabOrder);
    // One click is enough here. The numbers start as c 1, a 2, b 3; b takes 1 and c gets b's 3, so
    // the stored order becomes b, a, c. Not every field has been clicked, so no question has to be
    // answered.
    clickField(page, "b");
    setTool(MVMainModeView, MVHandleTypeSelect);
    d.undo()->closeAutomaticGroup();
    listed.clear();
    for (const auto &f : d.list(0)->pageFields())
        listed << f->name();
    EXPECT_EQ(listed, QStringList({"b", "a", "c"}));
    EXPECT_TRUE(page->fieldViews().first()->isOnPreviewMode());
    // The save ended the earlier history where qpdf is installed; either way the last step is the
    // order stored on leaving form mode.
    d.undo()->undo();
    listed.clear();
    for (const auto &f : d.list(0)->pageFields())
        listed << f->name();
    EXPECT_EQ(listed, QStringList({"c", "a", "b"}));
}

TEST(FormDesignTest, ARotatedPageStoresTheTurnedRectangle)
{
    // Checked first, because the main results of this test are in the saved file.
    if (!formdesign::hasQpdf())
        GTEST_SKIP() << "qpdf is not installed";
    // Shown 792 wide and 612 high; a click at (a, b) on the view (zoom 1) is the
    // widget's top-left corner on screen: page x = 612 - b - 40 .. 612 - b, y = 792 - a - 240 .. 792 - a.
    Design d(pagetest::fixturePdf({{612, 792, 270}}), 1.0);
    ASSERT_TRUE(d.view.opened());
    ASSERT_EQ(d.page(0)->width(), 792);
    MVFieldBaseView *view = d.place(GXPDFPageFieldKindTextBox, QPoint(100, 200));
    ASSERT_TRUE(view);
    EXPECT_EQ(view->pdfPageField()->rotate(), 270);
    const Saved saved(d.saveAs(QStringLiteral("turned.pdf")));
    const QJsonObject w = saved.widget(QStringLiteral("Text Field1"));
    // With a = 100 and b = 200, x runs from 612 - 200 - 40 = 372 to 412, and y from 792 - 100 -
    // 240 = 452 to 692. The box is 40 wide and 240 high in page space, so it appears as 240 by 40
    // on the turned page.
    EXPECT_EQ(Saved::numbers(w.value("/Rect")), QList<double>({372, 452, 412, 692}));
    EXPECT_EQ(saved.dict(w.value("/MK")).value("/R").toInt(), 270);
}

TEST(FormDesignTest, AnotherReaderFillsTheDesign)
{
    if (!formdesign::hasQpdf() || qwtest::runTool(QStringLiteral("mutool"), {"-v"}) != 0
        || qwtest::runTool(QStringLiteral("pdftotext"), {"-v"}) != 0)
        GTEST_SKIP() << "qpdf, mutool or pdftotext is not installed";
    Design d(fieldfixtures::textFieldsPdf({}), 1.0);
    ASSERT_TRUE(d.view.opened());
    ASSERT_TRUE(d.place(GXPDFPageFieldKindTextBox, QPoint(60, 60)));
    ASSERT_TRUE(d.place(GXPDFPageFieldKindCheckBox, QPoint(60, 140)));
    // The two radio buttons are placed directly after one another so that they share Group1; a
    // field of another kind between them would split them.
    ASSERT_TRUE(d.place(GXPDFPageFieldKindRadioBox, QPoint(160, 140)));
    ASSERT_TRUE(d.place(GXPDFPageFieldKindRadioBox, QPoint(260, 140)));
    MVFieldBaseView *combo = d.place(GXPDFPageFieldKindComboBox, QPoint(60, 220));
    MVFieldBaseView *listBox = d.place(GXPDFPageFieldKindListBox, QPoint(320, 220));
    ASSERT_TRUE(d.place(GXPDFPageFieldKindButton, QPoint(60, 420)));
    ASSERT_TRUE(combo && listBox);
    for (MVFieldBaseView *v : {combo, listBox}) {
        // The choices must be in the file before the script can select "two" and "three". Setting
        // them changes the field object, and modifyPageFields then passes the change to the page's
        // list.
        v->pdfPageField()->setItems({GXPDFChoiceItem::pdfObjectID("one", "one"), GXPDFChoiceItem::pdfObjectID("two", "two"),
                                     GXPDFChoiceItem::pdfObjectID("three", "three")});
        d.list(0)->modifyPageFields({v->pdfPageField()});
    }
    const QString ours = d.saveAs(QStringLiteral("ours.pdf"));
    ASSERT_FALSE(ours.isEmpty());

    const QString script = d.view.dir.filePath(QStringLiteral("fill.js"));
    const QString filled = d.view.dir.filePath(QStringLiteral("filled.pdf"));
    QFile js(script);
    ASSERT_TRUE(js.open(QIODevice::WriteOnly));
    // Fills the widgets by type. The counter leaves the first radio button alone and switches on
    // the second, so the group's value can be told from a default. scriptArgs holds the two paths
    // given after the script's name: the file to read, then the file to write.
    js.write("var doc = new PDFDocument(scriptArgs[0]);\n"
             "var ws = doc.loadPage(0).getWidgets();\n"
             "var radios = 0;\n"
             "for (var i = 0; i < ws.length; ++i) {\n"
             "  var w = ws[i], t = w.getFieldType();\n"
             "  if (t == 'text') w.setTextValue('Filled elsewhere');\n"
             "  else if (t == 'checkbox') w.toggle();\n"
             "  else if (t == 'radiobutton' && ++radios == 2) w.toggle();\n"
             "  else if (t == 'combobox') w.setChoiceValue('two');\n"
             "  else if (t == 'listbox') w.setChoiceValue('three');\n"
             "  w.update();\n"
             "}\n"
             "doc.save(scriptArgs[1]);\n");
    // Closed before mutool starts, so that the whole script is on disk.
    js.close();
    QByteArray out, err;
    ASSERT_EQ(qwtest::runTool(QStringLiteral("mutool"), {"run", script, ours, filled}, &out, &err), 0) << err.toStdString();

    QByteArray text;
    qwtest::runTool(QStringLiteral("pdftotext"), {filled, "-"}, &text);
    // Looks for the text in what the page displays, which shows that the field's appearance was
    // redrawn and not just its /V changed.
    EXPECT_TRUE(text.contains("Filled elsewhere")) << text.toStdString();
    const Saved saved(filled);
    EXPECT_EQ(saved.widget("Text Field1").value("/V").toString(), QStringLiteral("u:Filled elsewhere"));
    // A check box's value is a name, the on state, so it has a slash where the text values have
    // "u:".
    EXPECT_EQ(saved.widget("Check Box1").value("/V").toString(), "/" + getLocalizedString(QStringLiteral("YES")));
    EXPECT_EQ(saved.widget("Dropdown1").value("/V").toString(), QStringLiteral("u:two"));
    EXPECT_EQ(saved.widget("List Box1").value("/V").toString(), QStringLiteral("u:three"));
    // The second radio button is on: its field's value is its own on state.
    const QJsonObject group = saved.dict(saved.widget("Group1").value("/Parent"));
    const QJsonArray kids = group.value("/Kids").toArray();
    ASSERT_EQ(kids.size(), 2);
    const QString second = saved.dict(kids[1]).value("/AS").toString();
    EXPECT_NE(second, QStringLiteral("/Off"));
    EXPECT_EQ(group.value("/V").toString(), second);
    // Switching on one button must leave its sibling off.
    EXPECT_EQ(saved.dict(kids[0]).value("/AS").toString(), QStringLiteral("/Off"));
}

TEST(FormDesignTest, ContextMenusFollowTheSelectionAndTheTabTool)
{
    Design d(fieldfixtures::textFieldsPdf({"a", "b"}), 1.0);
    ASSERT_TRUE(d.view.opened());
    MVPageView *page = d.page(0);
    ASSERT_TRUE(page && page->fieldViews().size() == 2);
    // Finds the item by its action string, so the test doesn't depend on the menu's wording or
    // order. It returns null if the menu lacks the item.
    auto tabItem = [](QMenu *menu) -> QAction * {
        for (QAction *a : menu->actions())
            if (MVMenuItemAction(a) == "setTabOrder:")
                return a;
        return nullptr;
    };
    // Outlives the loop: the last menu is used again below, when the tab order tool is still on.
    QMenu *shown = nullptr;
    struct Case {
        qint64 tool;
        bool onField;
        bool selectedMenu;
        bool checked;
    };
    // An empty spot, a field, and then an empty spot with the tab order tool on. The last case
    // also shows that the selection made by the second one is gone.
    for (const Case &c : {Case{MVHandleTypeSelect, false, false, false}, Case{MVHandleTypeSelect, true, true, false},
                          Case{MVHandleTypeTabOrder, false, false, true}}) {
        SCOPED_TRACE(c.tool * 10 + c.onField);
        setTool(MVMainModeForm, c.tool);
        MVFieldBaseView *first = page->fieldViews()[0];
        // The point (400, 600) lies right of and below both fields, which sit near the top of the
        // page.
        const QPoint at = c.onField ? first->geometry().center() : QPoint(400, 600);
        QTest::mouseClick(page, Qt::RightButton, {}, at);
        // The menu as it pops up (asking the menu class for it would retarget it).
        QMenu *menu = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }, 2000));
        EXPECT_EQ(menu->objectName().toStdString(), c.selectedMenu ? "fieldSelectedMenu" : "fieldUnselectedMenu");
        shown = menu;
        EXPECT_EQ(page->selectedFieldViews(), c.onField ? QList<MVFieldBaseView *>{first} : QList<MVFieldBaseView *>{});
        QAction *tab = tabItem(menu);
        ASSERT_TRUE(tab);
        EXPECT_TRUE(tab->isEnabled());
        EXPECT_EQ(tab->isChecked(), c.checked);
        for (QAction *a : menu->actions()) {
            if (MVMenuItemAction(a) == "delete:" || MVMenuItemAction(a) == "appendField:") {
                EXPECT_FALSE(a->isEnabled()) << "form commands come later";
            }
        }
        // Closes the popup, so that the next round's wait can't pick up this one.
        menu->hide();
    }
    // The item turns the tool off again.
    ASSERT_TRUE(shown);
    // The last case left the tab order tool on, so triggering its checked item switches back to
    // selection.
    tabItem(shown)->trigger();
    EXPECT_EQ(MVStatusCenter::share()->handleType(), MVHandleTypeSelect);
}

TEST(FieldCoverViewTest, LabelGroundAndALostRelease)
{
    MVFieldCoverView cover;
    cover.resize(140, 48);
    cover.setFormLabelString(QStringLiteral("Name"));
    cover.setNeedHighlightFormLabel(true);
    // Draws the cover into an image and counts the pixels of exactly this colour. grab() works on
    // a widget that isn't shown, so no window is needed yet.
    auto count = [&](const QColor &c) {
        const QImage image = cover.grab().toImage();
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y).rgb() == c.rgb();
        return n;
    };
    EXPECT_GT(count(Qt::red), 20) << "a required, unselected field's name is on red";
    // Drawing the handles marks the field as selected, and that takes precedence over the red
    // ground.
    cover.setNeedDrawHandle(true);
    EXPECT_EQ(count(Qt::red), 0);
    EXPECT_EQ(cover.borderColor(), QColor(0, 0, 255)) << "selected: blue";

    // Records the order of the delegate's calls; the drag-end key in the map tells the last resize
    // from the steps before it.
    struct Calls : MVFieldCoverViewDelegate {
        QStringList calls;
        void coverViewResized(const QVariantMap &s) override { calls << (s.contains(MVFormViewIsDragEnd) ? "end" : "step"); }
        void coverViewMouseUp(QMouseEvent *) override { calls << "up"; }
    } r;
    cover.setDelegate(&r);
    // The cover has to be visible first, or the hide() below would change nothing.
    cover.show();
    QTest::mousePress(&cover, Qt::LeftButton, {}, QPoint(70, 24));
    QMouseEvent move(QEvent::MouseMove, QPointF(80, 30), cover.mapToGlobal(QPointF(80, 30)), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(&cover, &move);
    // Hiding the cover with the button still held takes the place of the release, and no release
    // event is sent. The "step" comes from the move; "end" and "up" have to come from the hiding.
    cover.hide();
    EXPECT_EQ(r.calls, QStringList({"step", "end", "up"})) << "a drag whose release never comes ends where it was";
}

} // namespace form_design_tests
