// The link editor over a real page view: a link drawn in link mode gets a
// page or a web address through the sheet, a cancelled new link leaves
// nothing, out-of-range pages are refused by the alert; saved links read
// back with qpdf.

#include "ToolFixtures.h"

#include "Annotations/MVAnnotLinkController.h"
#include "Annotations/MVAnnotLinkPanel.h"
#include "Shell/MVStatusCenter.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace link_editor_tests {

using namespace tooltest;

namespace {

QByteArray twoPages(int rotate) { return pagetest::fixturePdf({{400, 300, rotate}, {400, 300, rotate}}); }

void setStatus(qint64 mode, qint64 type, qint64 object)
{
    MVStatusCenter *center = MVStatusCenter::share();
    center->beginStatusGroup();
    center->setMainMode(mode);
    center->setHandleType(type);
    center->setHandleObject(object);
    center->endStatusGroup();
}

void expectStatus(qint64 mode, qint64 type, qint64 object)
{
    MVStatusCenter *center = MVStatusCenter::share();
    EXPECT_EQ(center->mainMode(), mode);
    EXPECT_EQ(center->handleType(), type);
    EXPECT_EQ(center->handleObject(), object);
}

// What the drawing tool leaves when a link is drawn: the link on the page,
// its view the only selected one, the drawing one step.
std::shared_ptr<GXPDFPageAnnot> drawLink(ToolView &v, const QRectF &storage)
{
    MVAnnotBaseView *view = v.createAnnot(2, Qt::blue);
    if (!view)
        return nullptr;
    const auto link = view->pdfPageAnnot();
    link->setRect(QRectF(v.atStorage(storage.topLeft()), v.atStorage(storage.bottomRight())).normalized());
    link->openUndoRedo();
    v.list()->addAnnot(link);
    v.list()->updateAnnotsAppearance({link});
    return link;
}

// A saved file as qpdf shows it: its pages and its objects by reference.
struct Saved {
    QStringList pages;
    QJsonObject objects;

    explicit Saved(const QString &pdf)
    {
        QByteArray json;
        qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--json=2"), pdf}, &json);
        const QJsonObject root = QJsonDocument::fromJson(json).object();
        for (const QJsonValue &p : root[QStringLiteral("pages")].toArray())
            pages << p.toObject()[QStringLiteral("object")].toString();
        objects = root[QStringLiteral("qpdf")].toArray()[1].toObject();
    }
    QJsonObject dict(const QJsonValue &v) const
    {
        if (v.isString() && v.toString().endsWith(QLatin1String(" R")))
            return objects[QStringLiteral("obj:") + v.toString()].toObject()[QStringLiteral("value")].toObject();
        return v.toObject();
    }
};

QList<QJsonObject> links(const QString &pdf) { return ofSubtype(annotfixture::annotDicts(pdf), "/Link"); }

// /BS /W, which is 1 when left out.
double borderWidthOf(const QJsonObject &link)
{
    const QJsonObject bs = link[QStringLiteral("/BS")].toObject();
    if (link.contains(QStringLiteral("/BS")))
        return bs.contains(QStringLiteral("/W")) ? bs[QStringLiteral("/W")].toDouble() : 1;
    const QList<double> border = annotfixture::numbers(link[QStringLiteral("/Border")]);
    return border.size() >= 3 ? border[2] : -1;
}

QMessageBox *openAlert(MVAnnotLinkPanel *panel)
{
    for (QMessageBox *box : panel->findChildren<QMessageBox *>())
        if (box->isVisible())
            return box;
    return nullptr;
}

void typeInto(QLineEdit *field, const QString &text)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

} // namespace

TEST(LinkEditorTest, NewLinksLeadToAPageOrAWebAddress)
{
    const struct {
        const char *name;
        int rotate;
        double zoom;
    } cases[] = {{"upright x1", 0, 1}, {"upright x2", 0, 2}, {"turned x2", 90, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ToolView v(twoPages(c.rotate), c.zoom, c.rotate);
        ASSERT_TRUE(v.ok());
        MVAnnotLinkController *editor = MVAnnotLinkController::shareHyperLinkEditor();

        setStatus(4, 1, 51);
        const auto toPage = drawLink(v, QRectF(50, 50, 100, 30));
        ASSERT_TRUE(toPage);
        editor->showModifyLinkPanel(v.pageView());
        MVAnnotLinkPanel *panel = editor->linkPanel();
        ASSERT_TRUE(panel && panel->isVisible());
        EXPECT_EQ(panel->windowModality(), Qt::WindowModal);
        EXPECT_EQ(panel->parentWidget(), v.pageView()->window());
        EXPECT_TRUE(panel->pageRadio->isChecked());
        EXPECT_EQ(panel->txtLabPageNum->text(), QStringLiteral("/ 2"));
        EXPECT_FALSE(panel->invisiableStatue());
        typeInto(panel->txtPageNum, QStringLiteral("2"));
        QTest::mouseClick(panel->btnOK, Qt::LeftButton);
        EXPECT_FALSE(panel->isVisible());
        expectStatus(1, 0, -1);
        EXPECT_EQ(toPage->linkPageNumber(), 2);

        // Undo takes back the target, then the link.
        v.undo()->closeAutomaticGroup();
        EXPECT_EQ(v.undo()->undoCount(), 2);
        v.undo()->undo();
        EXPECT_TRUE(v.list()->hasAnnot(toPage));
        EXPECT_NE(toPage->linkPageNumber(), 2);
        v.undo()->undo();
        EXPECT_FALSE(v.list()->hasAnnot(toPage));
        v.undo()->redo();
        v.undo()->redo();
        EXPECT_EQ(toPage->linkPageNumber(), 2);

        // A web address, the rectangle invisible; the page field's number is
        // not checked once the web-address row is chosen.
        setStatus(4, 1, 51);
        const auto toWeb = drawLink(v, QRectF(200, 150, 100, 30));
        editor->showModifyLinkPanel(v.pageView());
        panel->txtPageNum->setText(QStringLiteral("0"));
        typeInto(panel->txtURL, QStringLiteral("https://example.org/a"));
        EXPECT_TRUE(panel->webRadio->isChecked());
        panel->checkVisibleBtn->setChecked(true);
        QTest::mouseClick(panel->btnOK, Qt::LeftButton);
        EXPECT_FALSE(openAlert(panel));
        EXPECT_FALSE(panel->isVisible());
        EXPECT_EQ(panel->linkType(), 1);
        EXPECT_EQ(toWeb->linkURI(), QStringLiteral("https://example.org/a"));

        const QString saved = v.save(QStringLiteral("links.pdf"));
        const QList<QJsonObject> found = links(saved);
        ASSERT_EQ(found.size(), 2);
        const Saved file(saved);
        const QJsonObject goTo = file.dict(found[0][QStringLiteral("/A")]);
        EXPECT_EQ(goTo[QStringLiteral("/S")].toString(), QStringLiteral("/GoTo"));
        ASSERT_EQ(file.pages.size(), 2);
        EXPECT_EQ(goTo[QStringLiteral("/D")].toArray().first().toString(), file.pages[1]);
        EXPECT_NEAR(borderWidthOf(found[0]), 1, 0.01);
        const QJsonObject uri = file.dict(found[1][QStringLiteral("/A")]);
        EXPECT_EQ(uri[QStringLiteral("/S")].toString(), QStringLiteral("/URI"));
        EXPECT_EQ(readableString(uri[QStringLiteral("/URI")]), QStringLiteral("https://example.org/a"));
        EXPECT_NEAR(borderWidthOf(found[1]), 0, 0.01);
    }
}

TEST(LinkEditorTest, CancelAlertsAndTheRulesOfTyping)
{
    ToolView v(twoPages(0), 1, 0);
    ASSERT_TRUE(v.ok());
    MVAnnotLinkController *editor = MVAnnotLinkController::shareHyperLinkEditor();
    setStatus(4, 1, 51);
    const auto link = drawLink(v, QRectF(50, 50, 100, 30));
    editor->showModifyLinkPanel(v.pageView());
    MVAnnotLinkPanel *panel = editor->linkPanel();
    ASSERT_TRUE(panel && panel->isVisible());

    // The close button does not end the sheet.
    panel->close();
    EXPECT_TRUE(panel->isVisible());

    // Page 0 and one past the count are refused by the alert, the sheet stays.
    for (const char *page : {"0", "3"}) {
        SCOPED_TRACE(page);
        typeInto(panel->txtPageNum, QString::fromLatin1(page));
        QTest::mouseClick(panel->btnOK, Qt::LeftButton);
        QMessageBox *alert = openAlert(panel);
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->text(),
                  QStringLiteral("Page range is invalid or out of range, please enter the valid page range."));
        EXPECT_EQ(alert->windowTitle(), QStringLiteral(" "));
        EXPECT_EQ(alert->windowModality(), Qt::WindowModal);
        ASSERT_EQ(alert->buttons().size(), 1);
        EXPECT_EQ(alert->buttons().first()->text(), QStringLiteral("OK"));
        alert->buttons().first()->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(openAlert(panel));
        EXPECT_TRUE(panel->isVisible());
    }

    // Emptying the web address disables OK; a page number typed afterwards
    // selects the page row and leaves OK disabled.
    typeInto(panel->txtURL, QString());
    EXPECT_TRUE(panel->webRadio->isChecked());
    EXPECT_FALSE(panel->btnOK->isEnabled());
    typeInto(panel->txtPageNum, QStringLiteral("1"));
    EXPECT_TRUE(panel->pageRadio->isChecked());
    EXPECT_FALSE(panel->btnOK->isEnabled());

    // Cancel on a new link: no link, no step, the link tool stays.
    QTest::mouseClick(panel->btnCancel, Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(v.list()->hasAnnot(link));
    EXPECT_FALSE(v.undo()->canUndo());
    EXPECT_FALSE(v.undo()->canRedo());
    EXPECT_FALSE(v.open.document->isDocumentEdited());
    expectStatus(4, 1, 51);
    EXPECT_TRUE(links(v.save(QStringLiteral("cancelled.pdf"))).isEmpty());

    // An existing link: Cancel changes nothing.
    const auto kept = drawLink(v, QRectF(50, 50, 100, 30));
    editor->showModifyLinkPanel(v.pageView());
    typeInto(panel->txtPageNum, QStringLiteral("2"));
    QTest::mouseClick(panel->btnOK, Qt::LeftButton);
    setStatus(4, 0, -1);
    v.undo()->closeAutomaticGroup();
    const int steps = v.undo()->undoCount();
    editor->showModifyLinkPanel(v.pageView());
    EXPECT_TRUE(panel->pageRadio->isChecked());
    EXPECT_EQ(panel->txtPageNum->text(), QStringLiteral("2"));
    typeInto(panel->txtPageNum, QStringLiteral("1"));
    QTest::keyClick(panel, Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(v.list()->hasAnnot(kept));
    EXPECT_EQ(kept->linkPageNumber(), 2);
    v.undo()->closeAutomaticGroup();
    EXPECT_EQ(v.undo()->undoCount(), steps);
    expectStatus(4, 0, -1);

    // Without the right to change notes OK changes nothing either.
    const WithoutNoteRights refused;
    editor->showModifyLinkPanel(v.pageView());
    typeInto(panel->txtURL, QStringLiteral("https://example.org/b"));
    QTest::mouseClick(panel->btnOK, Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(kept->linkPageNumber(), 2);
    EXPECT_TRUE(kept->linkURI().isEmpty());
    v.undo()->closeAutomaticGroup();
    EXPECT_EQ(v.undo()->undoCount(), steps);
}

} // namespace link_editor_tests
