// The page view's field layer: views over the widgets of a real form, the
// selection rules, the field list's notices and the views' lifetime when
// their page leaves the screen.

#include "Forms/MVFieldBaseView.h"
#include "Forms/MVFormConstants.h"

#include "../FieldProperties/FieldFixtures.h"

#include "DocumentView/PageList/MVPageView.h"
#include "Shell/MVStatusCenter.h"
#include "Shell/MVStatusCodes.h"
#include "form/GXPDFPageField.h"
#include "form/GXPDFPageFields.h"
#include "log/GXPDFHeapLog.h"
#include "notifications/NotificationCenter.h"
#include "page/GXPDFPage.h"
#include "testsupport/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace field_layer_tests {

namespace {

// Sets both values inside one status group. The centre is shared by the process, so a mode set by
// one test would otherwise carry over into the next.
void setMainMode(qint64 mode)
{
    MVStatusCenter *center = MVStatusCenter::share();
    center->beginStatusGroup();
    center->setMainMode(mode);
    center->setHandleType(MVHandleTypeSelect);
    center->endStatusGroup();
}

// Returns the whole log, or nothing if it cannot be opened. Callers note the size first and then
// look just at the bytes added after it.
QByteArray logBytes()
{
    QFile file(GXPDFHeapLog::pdfHeapLog()->logFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A page view over page 1 of a file, sized to the page.
struct Shown {
    std::shared_ptr<GXPDFDocument> doc;
    std::shared_ptr<GXPDFPage> page;
    // Declared last and so destroyed first, while the page and the document are still held.
    std::unique_ptr<MVPageView> view;

    // If the document does not open, view stays null, so the tests assert on it before they use
    // anything else. The scale is set before the views are made.
    explicit Shown(const QString &path, double scale = 1)
    {
        doc = fieldfixtures::openDocument(path);
        if (!doc)
            return;
        doc->setScale(scale);
        page = doc->pageManager()->pageAtIndex(0);
        view = std::make_unique<MVPageView>(QRectF(0, 0, 700, 900));
        view->setPdfPage(page);
        view->show();
        view->loadPageFields();
    }
    GXPDFPageFieldList fields() const { return GXPDFPageFields::pdfObject(page)->pageFields(); }
};

// Builds the data that a click on a view hands to the page view, so a test can call the handler
// directly without going through the event loop.
QVariantMap clickOn(MVFieldBaseView *view, Qt::KeyboardModifiers modifiers = {})
{
    // The point (5, 5) lies just past the margin of 4 that a view's frame has around its field.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), view->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                      Qt::LeftButton, modifiers);
    // The event on the stack ends with this function, so the map carries a clone.
    return {{MVFormViewKey, QVariant::fromValue(QPointer<MVFieldBaseView>(view))},
            {MVFormMouseEventKey, QVariant::fromValue(MVFormEventRef(press.clone()))}};
}

class FieldLayerTest : public ::testing::Test {
protected:
    // Writes a fresh file with four text fields for each test; the tests count on four views and
    // take them by index.
    void SetUp() override
    {
        setMainMode(MVMainModeView);
        path = dir.filePath(QStringLiteral("fields.pdf"));
        ASSERT_TRUE(fieldfixtures::writeFile(path, fieldfixtures::textFieldsPdf({"a", "b", "c", "d"})));
    }
    // Some tests switch to form mode, and the shared centre would keep that for whatever runs
    // next.
    void TearDown() override { setMainMode(MVMainModeView); }
    QTemporaryDir dir;
    QString path;
};

} // namespace

TEST(FieldLayerCorpusTest, OneViewPerWidgetOfItsKindFramedAtEveryZoom)
{
    for (const char *name : {"pdf/pdfjs-resetform.pdf", "pdf/qpdf-qpdf_qtest_qpdf_test80a2.pdf",
                             "pdf/qpdf-qpdf_qtest_qpdf_annotations-rotated-90.pdf"}) {
        SCOPED_TRACE(name);
        const QString file = qwtest::corpusPath(QString::fromLatin1(name));
        if (!QFileInfo::exists(file))
            GTEST_SKIP() << "no corpus";
        setMainMode(MVMainModeView);
        Shown shown(file);
        ASSERT_TRUE(shown.view);
        const GXPDFPageFieldList fields = shown.fields();
        QList<std::shared_ptr<GXPDFPageField>> viewed;
        // The kinds from button to signature are compared as a range, so the check depends on
        // their order in the enum. Fields outside the range are expected to have no view.
        for (const auto &f : fields)
            if (f->kind() >= GXPDFPageFieldKindButton && f->kind() <= GXPDFPageFieldKindSignature)
                viewed.append(f);
        ASSERT_FALSE(viewed.isEmpty());
        // A reference, so after resetFieldViews() the loop reads the list as it is then, not a
        // copy from before.
        const auto &views = shown.view->fieldViews();
        ASSERT_EQ(views.size(), viewed.size());
        for (double scale : {1.0, 2.0}) {
            SCOPED_TRACE(scale);
            shown.doc->setScale(scale);
            shown.view->resetFieldViews();
            for (qsizetype i = 0; i < views.size(); ++i) {
                EXPECT_EQ(views[i]->pdfPageField(), viewed[i]);
                EXPECT_EQ(views[i]->formType(), qint64(viewed[i]->kind()));
                EXPECT_TRUE(views[i]->isOnPreviewMode());
                // The field's rect is read again at both scales and the margin of 4 stays
                // unscaled: edges at 20 and 120 give a frame from 16 to 124.
                const QRectF r = viewed[i]->rect();
                EXPECT_EQ(views[i]->frame(), r.adjusted(-4, -4, 4, 4));
            }
        }
    }
}

TEST_F(FieldLayerTest, HitsSelectionAndSelectedField)
{
    Shown shown(path);
    ASSERT_TRUE(shown.view);
    auto &page = *shown.view;
    ASSERT_EQ(page.fieldViews().size(), 4);
    MVFieldBaseView *a = page.fieldViews()[0], *b = page.fieldViews()[1], *c = page.fieldViews()[2];
    EXPECT_FALSE(page.selectedField().has_value()) << "none, not an empty list";

    // b moved over a: the later view is hit.
    const QRectF ra = a->formFrame();
    // b now starts 30 to the right of a. A point 20 right of a's centre lies in both views, while
    // one 2 in from a's corner lies in a alone.
    b->setFrame(a->frame().translated(30, 5));
    EXPECT_EQ(page.fieldViewAtPoint(ra.center() + QPointF(20, 0)), b);
    EXPECT_EQ(page.fieldViewAtPoint(ra.topLeft() + QPointF(2, 2)), a);
    EXPECT_EQ(page.fieldViewAtPoint(QPointF(-50, -50)), nullptr);

    setMainMode(MVMainModeForm);
    // The main mode is changed first, then the page's field mode; the clicks below go to the edit
    // mode handler.
    page.setFieldMode(1);
    int selectedNotices = 0;
    // The lambda holds a reference to a local counter, so the observer must be removed before the
    // test returns. Passing the page as sender keeps out notices of other pages.
    cocoa::NotificationCenter::defaultCenter().addObserver(
        this, MVPageViewFieldSelectedChangeNotification, [&](const cocoa::Notification &) { ++selectedNotices; },
        &page);
    struct Step {
        const char *name;
        MVFieldBaseView *view;
        Qt::KeyboardModifiers modifiers;
        QList<MVFieldBaseView *> after;
    };
    // The steps build on each other and cannot be reordered: the selection runs a, then a and c,
    // the same again, then c, then b.
    const Step steps[] = {
        {"a plain click selects", a, {}, {a}},
        {"ctrl adds", c, Qt::ControlModifier, {a, c}},
        {"a plain click on a selected one keeps all", c, {}, {a, c}},
        {"ctrl on a selected one drops it", a, Qt::ControlModifier, {c}},
        {"a plain click elsewhere selects only that", b, {}, {b}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        page.formViewMouseDownOnEditMode(clickOn(s.view, s.modifiers));
        EXPECT_EQ(page.selectedFieldViews(), s.after);
    }
    // As many notices as clicks, even though the third click leaves the selection as it was.
    EXPECT_EQ(selectedNotices, 5);
    cocoa::NotificationCenter::defaultCenter().removeObserver(this);
    ASSERT_TRUE(page.selectedField().has_value());
    EXPECT_EQ(*page.selectedField(), GXPDFPageFieldList({b->pdfPageField()}));
    page.setFieldMode(0);
    EXPECT_TRUE(page.selectedFieldViews().isEmpty()) << "a mode change clears the selection";
    EXPECT_TRUE(b->isOnPreviewMode());
}

TEST_F(FieldLayerTest, FieldListNoticesPostTheCountAndLog)
{
    Shown shown(path);
    ASSERT_TRUE(shown.view);
    auto &page = *shown.view;
    // Changes made through this object reach the page view by its own notices, so the test does
    // not call the view to add or remove.
    auto list = GXPDFPageFields::pdfObject(shown.page);
    int countNotices = 0;
    cocoa::NotificationCenter::defaultCenter().addObserver(
        this, MVPageViewFieldCountChangeNotification, [&](const cocoa::Notification &) { ++countNotices; }, &page);
    struct Case {
        const char *name;
        std::function<void()> act;
        qsizetype views;
        int notices;
        const char *logged;
    };
    // Filled by the first case and removed by the second, so it lives outside the lambdas and the
    // cases must run in this order.
    std::shared_ptr<GXPDFPageField> added;
    const Case cases[] = {
        {"add", [&] { added = list->newPageFieldName(GXPDFPageFieldKindTextBox, QStringLiteral("e")); }, 5, 1,
         "Add Form"},
        {"remove", [&] { list->removePageField(added); }, 4, 1, "Remove Form"},
        {"empty removal logs without the notice", [&] { page.pdfPageFieldsRemoveFields(list.get(), {}); }, 4, 0,
         "Remove Form"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Reset for each case, so the expected number is that of one action and not a running
        // total.
        countNotices = 0;
        const qsizetype before = logBytes().size();
        c.act();
        EXPECT_EQ(page.fieldViews().size(), c.views);
        EXPECT_EQ(countNotices, c.notices);
        EXPECT_TRUE(logBytes().mid(before).contains(c.logged));
    }
    cocoa::NotificationCenter::defaultCenter().removeObserver(this);
    // The test still holds the field after its removal, which lets it ask whether a view for it
    // remains.
    ASSERT_TRUE(added);
    EXPECT_FALSE(page.fieldViewHasExisted(added));
    for (MVFieldBaseView *v : page.fieldViews())
        EXPECT_TRUE(v->isOnPreviewMode()) << "made in view mode: fill mode";
}

TEST_F(FieldLayerTest, ASelectedViewOutlivesItsPageLeavingTheScreen)
{
    Shown shown(path);
    ASSERT_TRUE(shown.view);
    auto &page = *shown.view;
    // A QPointer turns null when its widget is deleted, so it shows which views survive without
    // touching a dangling pointer.
    QPointer<MVFieldBaseView> focused = page.fieldViews()[1];
    QPointer<MVFieldBaseView> other = page.fieldViews()[2];
    page.addSelectedFieldView(focused);
    EXPECT_TRUE(focused->isSelectOnPreviewMode());

    // Unselected views are deleted during this call, not later: the check on the other view
    // follows without any events being run.
    page.removeAllFieldViews();
    EXPECT_FALSE(page.hasLoadedForm());
    EXPECT_TRUE(page.fieldViews().isEmpty());
    EXPECT_TRUE(other.isNull()) << "an unselected view goes with the page";
    ASSERT_FALSE(focused.isNull()) << "the selection still holds it";
    EXPECT_TRUE(focused->isHidden());
    // The kept view is off the page's list, so a point inside its old frame hits nothing.
    EXPECT_EQ(page.fieldViewAtPoint(focused->formFrame().center()), nullptr);

    // Loading again makes four new views, while the selection goes on holding the old one, which
    // is no longer among them.
    page.loadPageFields();
    ASSERT_EQ(page.fieldViews().size(), 4);
    EXPECT_NE(page.fieldViews()[1], focused.data()) << "back in sight: new views";
    EXPECT_EQ(page.selectedFieldViews(), QList<MVFieldBaseView *>({focused.data()}));

    // The next blur still reaches the old view, then it goes.
    page.removeAllSelectedFieldViews();
    // Dropping it from the selection does not delete it at once; the deletion waits as a posted
    // event.
    ASSERT_FALSE(focused.isNull());
    EXPECT_FALSE(focused->needSelectViewOnPreviewMode());
    // Runs the pending deleteLater() calls of this thread's objects now, since the test has no
    // event loop running.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(focused.isNull());
    EXPECT_EQ(page.fieldViews().size(), 4);
}

} // namespace field_layer_tests
