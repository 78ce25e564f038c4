// What a change of tool mode finishes, clears and reloads: one table of
// (current, new) statuses on a real document view.

#include "AnnotToolFixtures.h"

#include "log/GXPDFHeapLog.h"
#include "DocumentView/MVTextSelector.h"
#include "DocumentView/ToolBox/MVToolBox.h"

#include <QFile>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace annot_mode_tests {

using namespace annottooltest;

namespace {

// "Hello" on the page, and one square to select.
QByteArray textAndSquarePdf()
{
    // The text is kept apart so that /Length is computed from the very bytes written into the
    // stream.
    const QByteArray text = "BT /F1 24 Tf 20 150 Td (Hello) Tj ET";
    QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Resources << /Font << /F1 << /Type /Font "
        "/Subtype /Type1 /BaseFont /Helvetica >> >> >> /Contents 4 0 R /Annots [5 0 R] >>",
        "<< /Length " + QByteArray::number(text.size()) + " >>\nstream\n" + text + "\nendstream",
        "<< /Type /Annot /Subtype /Square /Rect [150 20 250 80] /C [0 0 1] /F 4 >>"};
    return qwtest::pdfFromObjects(objects, "%PDF-1.7\n");
}

// An unreadable or absent log counts as empty, so a position taken before the first record is
// simply 0.
QByteArray logBytes()
{
    QFile file(GXPDFHeapLog::pdfHeapLog()->logFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The mode messages among the records written since `before`, in order.
QStringList modeMessages(qsizetype before)
{
    const QByteArray added = logBytes().mid(before);
    QStringList found;
    for (const char *m : {"Enter Annot Main Mode", "Exit Annot Main Mode", "Enter Link Main Mode",
                          "Exit Link Main Mode"}) {
        // Each message is searched for on its own, so hits come out grouped by message. The offset
        // is appended with zeros to eight digits, as in "Exit Link Main Mode@00000120", so that
        // comparing the text after '@' orders the hits as they were logged. The offset is cut off
        // again at the end.
        for (qsizetype at = added.indexOf(m); at >= 0; at = added.indexOf(m, at + 1))
            found << QStringLiteral("%1@%2").arg(QString::fromLatin1(m)).arg(at, 8, 10, QLatin1Char('0'));
    }
    std::sort(found.begin(), found.end(), [](const QString &a, const QString &b) {
        return a.section('@', 1) < b.section('@', 1);
    });
    for (QString &s : found)
        s = s.section('@', 0, 0);
    return found;
}

// Builds a separate status object, so the next status can be passed to the controller without
// touching the current one.
std::shared_ptr<MVStatus> statusOf(qint64 mode, qint64 type, qint64 object)
{
    auto status = MVStatus::status();
    status->setMainMode(mode);
    status->setHandleType(type);
    status->setHandleObject(object);
    return status;
}

struct Tool {
    qint64 mode, type, object;
};

} // namespace

TEST(AnnotModeTest, ModeChangesResetClearAndReloadByTheTables)
{
    // One row is a change from old to next with what must be left afterwards. "view to the square
    // tool", for example, keeps the selected square, moves the panel from 17 to 8, logs one
    // message, drops the text selection and shows the properties.
    struct Case {
        const char *name;
        Tool old;
        // Without a value updateAnnotMode gets a null status: the mode stays and only the focus
        // has moved.
        std::optional<Tool> next;
        bool cloudUnderWay;  // else a square is selected on the focus page
        bool cloudAdded;     // the shape under way was finished and added
        // Compared only in rows that start with a selected square, not in those with a cloud under
        // way.
        bool selectionKept;
        qint64 panelKind;    // -1: the panel keeps its kind
        QStringList logs;
        bool textKept;
        bool propertiesShown;
    } cases[] = {
        {"comment, focus moved", {1, 0, -1}, std::nullopt, false, false, true, -1, {}, false, false},
        {"comment to form", {1, 0, -1}, Tool{3, 0, -1}, false, false, false, 0, {"Exit Annot Main Mode"}, false,
         false},
        {"view to the square tool", {0, 0, -1}, Tool{1, 1, 57}, false, false, true, 8,
         {"Enter Annot Main Mode"}, false, true},
        {"link to comment", {4, 0, -1}, Tool{1, 0, -1}, false, false, false, 0,
         {"Enter Annot Main Mode", "Exit Link Main Mode"}, false, false},
        {"same creating tool", {1, 1, 57}, Tool{1, 1, 57}, false, false, true, 8, {}, false, true},
        {"another creating tool", {1, 1, 57}, Tool{1, 1, 58}, false, false, false, 9, {}, false, true},
        {"from the selection tool", {1, 0, -1}, Tool{1, 0, -1}, false, false, false, -1, {}, false, false},
        {"from the eraser", {1, 3, 69}, Tool{1, 3, 69}, false, false, false, -1, {}, false, false},
        {"to the highlight tool", {1, 0, -1}, Tool{1, 1, 62}, false, false, false, 13, {}, true, true},
        {"to the circle tool", {1, 0, -1}, Tool{1, 1, 58}, false, false, false, 9, {}, false, true},
        {"cloud under way, to selection", {1, 1, 61}, Tool{1, 0, -1}, true, true, false, 0, {}, false, false},
        {"cloud under way, focus moved", {1, 1, 61}, std::nullopt, true, true, false, -1, {}, false, false},
        {"view to link, a selection on the page", {0, 0, -1}, Tool{4, 0, -1}, false, false, true, 0,
         {"Enter Link Main Mode"}, false, true},
        {"link to view", {4, 0, -1}, Tool{0, 0, -1}, false, false, false, -1, {"Exit Link Main Mode"}, false,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every row opens its own document, but the status center and the log file are shared by
        // all rows. That is why the status is set anew each time and the log is read from a
        // remembered position.
        OpenView v(FromBytes{}, textAndSquarePdf());
        ASSERT_TRUE(v.opened());
        // At scale 1 view pixels match page units, so the click positions below can be given
        // directly.
        v.document->setScale(1);
        QCoreApplication::processEvents();
        auto handler = std::make_shared<CountingAnnotHandler>();
        v.controller->setPageEventHandler(MVPageEventFamily::Annotation, handler);
        MVPageView *pv = v.controller->pageViewController()->pageViewAtIndex(0);
        MVAnnotItemController *panel = v.controller->annotItemController();
        MVStatusCenter *center = MVStatusCenter::share();
        // Set before the clicks, since the cloud rows need their drawing tool to be current when
        // the mouse events arrive.
        center->setCurrentStatus(statusOf(c.old.mode, c.old.type, c.old.object));

        // Taken before anything is drawn, so a finished cloud shows up as one annotation more.
        const GXPDFPageAnnotList before = GXPDFPageAnnots::pdfObject(pv->pdfPage())->annots();
        if (c.cloudUnderWay) {
            // Three corners and a move leave the shape open, well left of the square, which starts
            // at x 150. The assertion makes sure there is something under way for the mode change
            // to finish.
            click(pv, QPoint(20, 120));
            click(pv, QPoint(100, 120));
            click(pv, QPoint(100, 190));
            QTest::mouseMove(pv, QPoint(40, 180));
            ASSERT_TRUE(v.controller->graphicDraw()->currentGraphic());
        } else {
            ASSERT_EQ(pv->annotViews().size(), 1);
            pv->addSelectedAnnotView(pv->annotViews().first());
        }
        // No row expects kind 17, so finding it afterwards proves that the panel was left alone.
        panel->reloadWithKind(17);
        // Brings another panel to the front, so the properties panel can be showing at the end
        // only if the mode change switched to it.
        v.controller->toolBox()->switchViewAtIndex(0);
        v.controller->textSelector()->selectAll(pv);
        ASSERT_EQ(v.controller->textSelector()->selectedString(), QStringLiteral("Hello"));
        // Measured after all the setup, so mode messages logged by it are not counted for the
        // change under test.
        const qsizetype logStart = logBytes().size();

        v.controller->updateAnnotMode(c.next ? statusOf(c.next->mode, c.next->type, c.next->object) : nullptr);

        const GXPDFPageAnnotList after = GXPDFPageAnnots::pdfObject(pv->pdfPage())->annots();
        EXPECT_EQ(after.size(), before.size() + (c.cloudAdded ? 1 : 0));
        // A cloud that was added must no longer be the graphic under way.
        if (c.cloudUnderWay)
            EXPECT_EQ(v.controller->graphicDraw()->currentGraphic() == nullptr, c.cloudAdded);
        else
            EXPECT_EQ(!pv->selectedAnnotViews().isEmpty(), c.selectionKept);
        EXPECT_EQ(panel->kind(), c.panelKind < 0 ? 17 : c.panelKind);
        EXPECT_EQ(modeMessages(logStart), c.logs);
        // A null string stands for no text selection. The setup selected "Hello", so this tells
        // whether the change cleared it; only the switch to the highlight tool keeps it.
        EXPECT_EQ(!v.controller->textSelector()->selectedString().isNull(), c.textKept);
        EXPECT_EQ(v.controller->toolBox()->shownPanel() == panel, c.propertiesShown);
    }
}

} // namespace annot_mode_tests
