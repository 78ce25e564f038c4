// Check boxes and radio buttons on the page: the symbol of every style and
// kind where and how large the rules put it, the symbol font, the pressed
// look, and the page image leaving out the widgets these views draw.

#include "Forms/MVFieldCRView.h"
#include "Forms/MVFieldCheckBoxView.h"
#include "Forms/MVFieldRadioView.h"
#include "Forms/MVFieldText.h"

#include "../DocumentViewFixtures.h"
#include "../FieldProperties/FieldFixtures.h"

#include "DocumentView/PageList/MVPageView.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "Shell/MVStatusCenter.h"
#include "Shell/MVStatusCodes.h"
#include "form/GXPDFFieldGraphic.h"
#include "form/GXPDFPageField.h"
#include "form/GXPDFPageFields.h"
#include "page/GXPDFPage.h"
#include "testsupport/TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QFileInfo>
#include <QScrollBar>
#include <QFontInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>

namespace field_symbol_view_tests {

namespace {

// The status centre is shared by the process, so the tests here set the mode themselves and do not
// count on what ran before.
void setMode(qint64 mode)
{
    MVStatusCenter *center = MVStatusCenter::share();
    center->beginStatusGroup();
    center->setMainMode(mode);
    center->setHandleType(MVHandleTypeSelect);
    center->endStatusGroup();
}

// The shorter side decides: a rectangle of 30 by 20 at the origin gives a square of 20 at x 5, y
// 0.
QRectF centredSquare(const QRectF &r)
{
    const double side = std::min(r.width(), r.height());
    return QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
}

// A page with one field of a kind, a style and a check state, shown in a page view in fill mode.
struct OneField {
    // Declared first and so destroyed last; the file's directory outlives the document opened from
    // it.
    QTemporaryDir dir;
    std::shared_ptr<GXPDFDocument> doc;
    std::shared_ptr<GXPDFPage> page;
    std::unique_ptr<MVPageView> view;
    std::shared_ptr<GXPDFPageField> field;

    // Sets up the field completely before the page view loads, so the view is made from the final
    // rect, style, font and check state.
    OneField(quint32 kind, qint64 style, bool checked, double fontSize = 12, const QString &fontName = {})
    {
        const QString path = dir.filePath(QStringLiteral("f.pdf"));
        // A file that cannot be written leaves view null. cr() then returns null and the test's
        // assertion stops there.
        if (!fieldfixtures::writeFile(path, fieldfixtures::textFieldsPdf({})))
            return;
        doc = fieldfixtures::openDocument(path);
        page = doc->pageManager()->pageAtIndex(0);
        auto list = GXPDFPageFields::pdfObject(page);
        field = list->newPageFieldName(kind, QStringLiteral("box"));
        field->setRect(QRectF(100, 100, 40, 40));
        field->setInnerShape(style);
        field->setFontSize(fontSize);
        // With an empty name the field keeps the font it was made with.
        if (!fontName.isEmpty())
            field->setFontName(fontName);
        field->setIsChecked(checked);
        view = std::make_unique<MVPageView>(QRectF(QPointF(), page->showRect().size()));
        view->setPdfPage(page);
        view->show();
        view->loadPageFields();
    }
    // Gives null when there is no view or when the first one is not a check box or radio view, so
    // callers assert on it before use.
    MVFieldCRView *cr() const
    {
        return view && !view->fieldViews().isEmpty() ? dynamic_cast<MVFieldCRView *>(view->fieldViews()[0]) : nullptr;
    }
};

int inkInside(const QImage &image, const QRectF &r, QRgb ink)
{
    int n = 0;
    // The edges are cut to whole numbers and the right and bottom ones are left out. The rectangle
    // has to lie inside the image, because pixels are read without a bounds check.
    for (int y = int(r.top()); y < int(r.bottom()); ++y)
        for (int x = int(r.left()); x < int(r.right()); ++x)
            n += qRed(image.pixel(x, y)) < 80 && qGreen(image.pixel(x, y)) < 80 && qBlue(ink) < 80;
    return n;
}

} // namespace

TEST(FieldSymbolViewTest, SymbolsOfEveryStyleAndKind)
{
    setMode(MVMainModeView);
    struct Case {
        quint32 kind;
        qint64 style;
        // Whether a symbol path is expected for the style.
        bool path;
        // The expected border shape; 1 is the oval one.
        qint64 shape;
    };
    // Style 1 appears for both kinds because it changes the border of a radio button but not that
    // of a check box. Style 6 lies past the styles a file can store and must give no path.
    const Case cases[] = {
        {GXPDFPageFieldKindCheckBox, 0, true, 0}, {GXPDFPageFieldKindCheckBox, 1, true, 0},
        {GXPDFPageFieldKindCheckBox, 2, true, 0}, {GXPDFPageFieldKindCheckBox, 3, true, 0},
        {GXPDFPageFieldKindCheckBox, 4, true, 0}, {GXPDFPageFieldKindCheckBox, 5, true, 0},
        {GXPDFPageFieldKindCheckBox, 6, false, 0}, {GXPDFPageFieldKindRadioBox, 0, true, 0},
        {GXPDFPageFieldKindRadioBox, 1, true, 1}, {GXPDFPageFieldKindRadioBox, 3, true, 0},
        {GXPDFPageFieldKindRadioBox, 6, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("kind %1 style %2").arg(c.kind).arg(c.style).toStdString());
        OneField f(c.kind, c.style, true);
        MVFieldCRView *view = f.cr();
        ASSERT_TRUE(view);
        // A style the file cannot store is given to the view itself.
        if (c.style > 5) {
            // Set on the view after loading, since the field cannot pass this style on; the path
            // is read from the view below.
            view->setInnerShape(c.style);
            view->setNeedsDisplay();
        }
        // Holds for style 6 as well: a view without a symbol path still draws its content.
        EXPECT_TRUE(view->drawsContent());
        EXPECT_EQ(view->shape(), c.shape) << "a radio button with the circle has an oval border";
        EXPECT_EQ(view->graphicCreator().shape(), c.shape);
        const auto path = view->innerShapeBezierPath();
        // An assertion and not an expectation, because the path is dereferenced further down.
        ASSERT_EQ(path.has_value(), c.path);
        // The view puts its symbol into the field's graphic info, where the appearance can be
        // drawn from it at save time.
        if (c.style <= 5) {
            EXPECT_TRUE(f.field->graphicInfo().contains(GXPDFFieldInnerShapePath)) << "the field is handed the symbol";
        }
        if (!path)
            continue;
        // Half a unit of slack lets the symbol touch the inner edge of the border. The centre is
        // compared across the width alone.
        const QRectF inner = view->graphicCreator().innerRect();
        EXPECT_TRUE(inner.adjusted(-0.5, -0.5, 0.5, 0.5).contains(path->bounds())) << "inside the border";
        EXPECT_NEAR(path->bounds().center().x(), inner.center().x(), 1.0);
    }
}

TEST(FieldSymbolViewTest, CircleAndSquareInsetsFollowTheBoxOfTheSymbol)
{
    setMode(MVMainModeView);
    struct Case {
        quint32 kind;
        qint64 style;
        double inset; // of the symbol's box width
    };
    // The fractions differ by style and kind. A check box circle whose glyph is 13 wide is drawn
    // in by 1 on each side.
    const Case cases[] = {
        {GXPDFPageFieldKindCheckBox, 1, 1.0 / 13},
        {GXPDFPageFieldKindCheckBox, 4, 1.0 / 11},
        {GXPDFPageFieldKindRadioBox, 1, 1.0 / 6},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("kind %1 style %2").arg(c.kind).arg(c.style).toStdString());
        OneField f(c.kind, c.style, true);
        MVFieldCRView *view = f.cr();
        ASSERT_TRUE(view);
        // A check box measures its glyph at the view's own font size, at the current scale; a
        // radio button replaces that size below.
        QFont font = view->textFontWithScale();
        QRectF box = view->graphicCreator().innerRect();
        const QString glyph = MVFieldGraphicCreator::innerShapeStringWithShape(c.style);
        if (c.kind == GXPDFPageFieldKindRadioBox) {
            // The circle of a radio button fills the square inside the border.
            box = centredSquare(box);
            // Looks for the font size at which the glyph fits the square. The lower bound is 0.1
            // and the upper one is the largest float, so in practice the box alone limits the
            // size.
            font.setPointSizeF(
                MVFieldText::autoResizeFontSizeWithSingleLineStringAndFontAndInputBoxSizeMinFontSizeMaxFontSize(
                    glyph, font, box.size(), 0.1, double(std::numeric_limits<float>::max())));
        }
        const QSizeF s = MVFieldText::sizeOfStringAndFont(glyph, font);
        // The glyph's measured box is placed around the centre of the available box, so the inset
        // works from the glyph and not from the border.
        const QRectF r(box.center() - QPointF(s.width() / 2, s.height() / 2), s);
        // The same inset, taken from the width, applies to all four sides. A glyph of 26 by 20
        // with 1/13 loses 2 on each side, leaving 22 by 16, and the symbol becomes a square of 16.
        const double in = s.width() * c.inset;
        const QRectF expected = centredSquare(r.adjusted(in, in, -in, -in));
        // The styles in this table have a path, so the optional is dereferenced directly.
        const QRectF got = view->innerShapeBezierPath()->bounds();
        // The expectation repeats the view's own calculation, so the tolerance has to cover
        // rounding and nothing more.
        EXPECT_NEAR(got.width(), expected.width(), 0.01);
        EXPECT_NEAR(got.height(), expected.height(), 0.01);
        EXPECT_NEAR(got.center().x(), expected.center().x(), 0.01);
        EXPECT_NEAR(got.center().y(), expected.center().y(), 0.01);
    }
}

TEST(FieldSymbolViewTest, AMissingFontStillDrawsInTheSymbolFont)
{
    setMode(MVMainModeView);
    OneField f(GXPDFPageFieldKindCheckBox, 0, true, 12, QStringLiteral("NoSuchFontAnywhere"));
    MVFieldCRView *view = f.cr();
    ASSERT_TRUE(view);
    // QFontInfo names the font that was really found, while the QFont itself may just repeat the
    // requested name. Two families are accepted because the installed Dingbats font differs
    // between systems.
    const QString family = QFontInfo(view->textFont()).family();
    EXPECT_TRUE(family.contains(QLatin1String("D050000L")) || family.contains(QLatin1String("Dingbats")))
        << qPrintable(family);
    // Just the family is replaced; the 12 points set on the field must survive the substitution.
    EXPECT_NEAR(MVFieldText::fontSize(view->textFont()), 12, 0.01) << "at the field's size";

    // The check is drawn; unchecked, nothing is.
    QImage on(view->size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so without the fill the ink count would depend on
    // leftover memory.
    on.fill(Qt::white);
    view->render(&on);
    EXPECT_GT(inkInside(on, view->graphicCreator().innerRect(), qRgb(0, 0, 0)), 5);
    f.field->setIsChecked(false);
    // The view is set up again from the field after its state changed, so the second render starts
    // from the unchecked state. The form mode is then set once more for fill mode.
    view->initWithPageField(f.field);
    view->setFormMode(0);
    QImage off(view->size(), QImage::Format_ARGB32_Premultiplied);
    off.fill(Qt::white);
    view->render(&off);
    EXPECT_EQ(inkInside(off, view->graphicCreator().innerRect(), qRgb(0, 0, 0)), 0);
}

TEST(FieldSymbolViewTest, PressedLookLastsWhileDownAndNotForAReadOnlyBox)
{
    setMode(MVMainModeView);
    for (bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly);
        OneField f(GXPDFPageFieldKindCheckBox, 0, false);
        // Changed after OneField has already made the view, which is why the view is initialised
        // again from the field before the press.
        f.field->setIsReadOnly(readOnly);
        MVFieldCRView *view = f.cr();
        ASSERT_TRUE(view);
        view->initWithPageField(f.field);
        view->setFormMode(0);
        const QPoint centre = view->rect().center();
        // Press and release are sent separately, so the state can be read while the button is
        // still down.
        QTest::mousePress(view, Qt::LeftButton, {}, centre);
        EXPECT_EQ(view->operate(), readOnly ? 0 : 1);
        EXPECT_EQ(view->mouseEventState(), readOnly ? 9u : 1u) << "a read-only box reports nothing";
        QTest::mouseRelease(view, Qt::LeftButton, {}, centre);
        // Back to 0 for both boxes: the press leaves no lasting state behind.
        EXPECT_EQ(view->operate(), 0);
    }
}

TEST(FieldSymbolViewTest, ThePageImageLeavesOutTheWidgetsTheViewsDraw)
{
    setMode(MVMainModeView);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("boxes.pdf"));
    {
        ASSERT_TRUE(fieldfixtures::writeFile(path, fieldfixtures::textFieldsPdf({})));
        auto doc = fieldfixtures::openDocument(path);
        auto page = doc->pageManager()->pageAtIndex(0);
        auto field = GXPDFPageFields::pdfObject(page)->newPageFieldName(GXPDFPageFieldKindCheckBox,
                                                                          QStringLiteral("on"));
        field->setRect(QRectF(300, 120, 60, 60));
        field->setIsChecked(true);
        // A strong fill makes the widget easy to tell from white paper by a single pixel.
        field->setFillColor(Qt::red);
        // The appearance is written into the file before saving. Without it the page image could
        // lack the red for the wrong reason and the test would prove nothing.
        field->updateAppearance();
        ASSERT_TRUE(doc->saveToPathSecurityProgress(path, nullptr, nullptr));
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Opened from bytes in a whole document view, because the test needs the controller that
    // renders page images as well as the field views.
    docviewtest::OpenView open(docviewtest::FromBytes{}, file.readAll(), QSize(900, 800));
    ASSERT_TRUE(open.opened());
    MVPageView *pageView = open.controller->pageViewController()->pageViewAtIndex(0);
    ASSERT_TRUE(pageView);
    // Views and page image arrive while events run, in no order the test relies on, so it waits
    // for both, for up to 5 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pageView->fieldViews().size() == 1 && !pageView->pageImage().isNull(); },
                                5000));
    // The ID is read from the reopened document's field, not remembered from the one that wrote
    // the file.
    const quint64 id = pageView->fieldViews()[0]->pdfPageField()->ID();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pageView->fieldWidgetsDrawnByViews() == QList<quint64>{id}; }, 1000));
    // The render after the views came leaves the widget out: the box's red fill is not in the image.
    const QRectF box = pageView->fieldViews()[0]->formFrame();
    // Polled, because the image present at first may come from a render made before the views
    // existed.
    const auto noRedInBox = [&] {
        const QImage image = pageView->pageImage();
        // The frame is in view units and the image in device pixels: at a ratio of 2 a centre of
        // (330, 150) is probed at (660, 300).
        const double k = image.devicePixelRatio();
        const QPoint probe = (box.center() * k).toPoint();
        // A probe outside the image counts as not ready, so the wait goes on instead of reading an
        // invalid pixel.
        if (!image.rect().contains(probe))
            return false;
        // All three channels must be bright. Pure red has a high red value but no green or blue,
        // so it fails.
        const QColor c = image.pixelColor(probe);
        return c.red() > 200 && c.green() > 200 && c.blue() > 200;
    };
    EXPECT_TRUE(QTest::qWaitFor(noRedInBox, 5000)) << "the widget's own appearance is not drawn under the view";
}

TEST(FieldSymbolViewTest, OpeningAFormAndScrollingThroughItLeavesItUnedited)
{
    const QString file = qwtest::corpusPath(QStringLiteral("pdf/pdfjs-resetform.pdf"));
    if (!QFileInfo::exists(file))
        GTEST_SKIP() << "no corpus";
    setMode(MVMainModeView);
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    docviewtest::OpenView open(docviewtest::FromBytes{}, in.readAll(), QSize(900, 700));
    ASSERT_TRUE(open.opened());
    MVPageView *first = open.controller->pageViewController()->pageViewAtIndex(0);
    ASSERT_TRUE(first);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !first->fieldViews().isEmpty(); }, 5000));
    QScrollBar *bar = open.list()->verticalScrollBar();
    // Moves a page step at a time, and by at least 1, so the loop ends even if the step is 0.
    for (int y = 0; y <= bar->maximum(); y += std::max(1, bar->pageStep())) {
        bar->setValue(y);
        // The wait runs the event loop, which gives pages time to load their views when they come
        // into sight and drop them when they leave.
        QTest::qWait(20);
    }
    bar->setValue(0);
    QTest::qWait(50);
    // Checked before the save, which could itself change the modified state.
    EXPECT_FALSE(open.document->hasModify()) << "closing would ask nothing";

    // A Save As keeps every widget's value and normal appearance as they were.
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("saved.pdf"));
    ASSERT_TRUE(open.document->saveToPathSecurityProgress(saved, nullptr, nullptr));
    // Streams are asked for decoded and inline, so two files that compress the same appearance
    // differently still compare equal.
    const auto widgetsOf = [](const QString &path) {
        QByteArray json;
        qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--json=2"), QStringLiteral("--json-key=qpdf"),
                                                 QStringLiteral("--json-stream-data=inline"),
                                                 QStringLiteral("--decode-level=all"), path},
                        &json);
        const QJsonObject objects =
            QJsonDocument::fromJson(json).object().value(QStringLiteral("qpdf")).toArray().at(1).toObject();
        // Returns the whole entry and not its "value", because dictionaries are read from "value"
        // and appearance data from "stream".
        const auto valueOf = [&](const QJsonValue &ref) {
            return objects.value(QStringLiteral("obj:") + ref.toString()).toObject();
        };
        QMap<QString, QString> out; // widget name -> its /V and /AP /N data
        for (auto it = objects.begin(); it != objects.end(); ++it) {
            const QJsonObject dict = it.value().toObject().value(QStringLiteral("value")).toObject();
            if (dict.value(QStringLiteral("/Subtype")).toString() != QStringLiteral("/Widget"))
                continue;
            QJsonValue v = dict.value(QStringLiteral("/V"));
            QString name = dict.value(QStringLiteral("/T")).toString();
            // Climbs until a /V is found or there is no parent left, putting each parent's name in
            // front. A widget "x" that takes its value from "group" is listed as group.x, up to
            // the string form qpdf writes.
            for (QJsonObject up = dict; v.isUndefined() && up.contains(QStringLiteral("/Parent"));) {
                up = valueOf(up.value(QStringLiteral("/Parent"))).value(QStringLiteral("value")).toObject();
                v = up.value(QStringLiteral("/V"));
                name = up.value(QStringLiteral("/T")).toString() + QLatin1Char('.') + name;
            }
            const QJsonValue n = dict.value(QStringLiteral("/AP")).toObject().value(QStringLiteral("/N"));
            QString ap;
            // A reference leads to one appearance stream. Otherwise /N is a dictionary of states,
            // as check boxes have, and the streams are joined in key order, which is the same for
            // both files.
            if (n.isString())
                ap = valueOf(n).value(QStringLiteral("stream")).toObject().value(QStringLiteral("data")).toString();
            else
                for (const QJsonValue &state : n.toObject())
                    ap += valueOf(state).value(QStringLiteral("stream")).toObject().value(QStringLiteral("data")).toString();
            // The object key is part of the name, so widgets of one field stay apart. It also
            // means the comparison expects a save to keep the object numbers.
            out.insert(name + QLatin1Char('#') + it.key(), QJsonDocument(QJsonArray{v}).toJson() + ap);
        }
        return out;
    };
    const auto before = widgetsOf(file), after = widgetsOf(saved);
    // An empty result would equal another empty result, so the source has to yield widgets first.
    ASSERT_FALSE(before.isEmpty());
    EXPECT_EQ(before.keys(), after.keys());
    for (auto it = before.begin(); it != before.end(); ++it)
        EXPECT_EQ(it.value().toStdString(), after.value(it.key()).toStdString()) << qPrintable(it.key());
}

TEST(FieldSymbolViewTest, TheSavedBoxesCarryBothStatesAndDrawTheSymbolOnlyWhenChecked)
{
    if (QStandardPaths::findExecutable(QStringLiteral("mutool")).isEmpty())
        GTEST_SKIP() << "no mutool";
    setMode(MVMainModeView);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("boxes.pdf"));
    ASSERT_TRUE(fieldfixtures::writeFile(path, fieldfixtures::textFieldsPdf({})));
    struct Box {
        quint32 kind;
        qint64 style;
        bool checked;
        QRectF rect;
        // Filled in when the field is made and used after saving, to find the same object in the
        // written file.
        quint64 id = 0;
    };
    Box boxes[] = {
        {GXPDFPageFieldKindCheckBox, 2, true, QRectF(100, 100, 40, 40)},
        {GXPDFPageFieldKindCheckBox, 3, false, QRectF(200, 100, 40, 40)},
        {GXPDFPageFieldKindCheckBox, 3, true, QRectF(300, 100, 40, 40)},
        {GXPDFPageFieldKindRadioBox, 1, true, QRectF(100, 200, 40, 40)},
    };
    {
        auto doc = fieldfixtures::openDocument(path);
        auto page = doc->pageManager()->pageAtIndex(0);
        auto list = GXPDFPageFields::pdfObject(page);
        // By reference, so the ID stored here stays in the array for the checks at the end.
        for (Box &b : boxes) {
            auto field = list->newPageFieldName(b.kind, QStringLiteral("b%1").arg(b.rect.x()));
            field->setRect(b.rect);
            field->setInnerShape(b.style);
            field->setIsChecked(b.checked);
            b.id = field->ID();
        }
        MVPageView view(QRectF(QPointF(), page->showRect().size()));
        view.setPdfPage(page);
        // Must come before updateAppearance(): making the views is what gives the fields their
        // symbol, and the save afterwards writes the drawn result.
        view.loadPageFields();
        // The views handed their descriptions; the commit draws them.
        for (MVFieldBaseView *v : view.fieldViews())
            v->pdfPageField()->updateAppearance();
        ASSERT_TRUE(doc->saveToPathSecurityProgress(path, nullptr, nullptr));
    }
    const QString png = dir.filePath(QStringLiteral("page.png"));
    QProcess draw;
    // At 144 dpi one PDF point is two pixels, which is where the factor 2 in the rectangle below
    // comes from.
    draw.start(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-r"), QStringLiteral("144"),
                                          QStringLiteral("-o"), png, path, QStringLiteral("1")});
    ASSERT_TRUE(draw.waitForFinished(30000));
    const QImage image(png);
    ASSERT_FALSE(image.isNull());
    for (const Box &b : boxes) {
        SCOPED_TRACE(QStringLiteral("box at %1,%2").arg(b.rect.x()).arg(b.rect.y()).toStdString());
        QProcess show;
        // Prints the field's object from the saved file by number, so the states can be searched
        // for as text.
        show.start(QStringLiteral("mutool"), {QStringLiteral("show"), path, QString::number(b.id)});
        ASSERT_TRUE(show.waitForFinished(30000));
        const QByteArray object = show.readAllStandardOutput();
        // Expected in checked boxes too: the off appearance must be there for a reader to switch
        // to.
        EXPECT_TRUE(object.contains("/Off")) << object.constData();
        EXPECT_TRUE(object.contains("/D")) << "pressed states";
        // /AS names the state now showing, so /Off must be selected in exactly the unchecked
        // boxes.
        EXPECT_EQ(object.contains("/AS /Off"), !b.checked) << object.constData();
        // Ink inside the box's middle, away from its border.
        const QRectF inside(b.rect.x() * 2 + 24, b.rect.y() * 2 + 24, b.rect.width() * 2 - 48, b.rect.height() * 2 - 48);
        // A box at (100, 100) of size 40 covers pixels 200 to 280. Taking 24 off each side leaves
        // 224 to 256, a square of 32 by 32 that the border does not reach.
        int ink = 0;
        for (int y = int(inside.top()); y < int(inside.bottom()); ++y)
            for (int x = int(inside.left()); x < int(inside.right()); ++x)
                ink += qGray(image.pixel(x, y)) < 128;
        // More than 20 of those 1024 pixels must be dark when checked, which leaves room for thin
        // symbols, while an unchecked box must have none.
        if (b.checked) {
            EXPECT_GT(ink, 20) << "the symbol shows in a checked box";
        } else {
            EXPECT_EQ(ink, 0) << "no symbol in an unchecked box";
        }
    }
}

} // namespace field_symbol_view_tests
