// Page annotations, their list and the page's links: the setter rule against
// the real undo manager on turned and cropped pages at scale 1.5, list edits
// and their notices, links and fonts checked from outside after a save.

#include "annotation/GXPDFAP.h"
#include "form/GXPDFAcroForm.h"
#include "action/GXPDFAction.h"
#include "common/GXPDFCommon.h"
#include "document/GXPDFDocument.h"
#include "resources/GXPDFFontManager.h"
#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"
#include "page/GXPDFPageLink.h"
#include "page/GXPDFPageManager.h"
#include "values/strings/GXPDFStream.h"
#include "ModelDocFixtures.h"
#include "testsupport/PdfBuilder.h"
#include "testsupport/TestSupport.h"
#include "undo/UndoManager.h"

#include <vellum/Annot.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Opens with a null password and answers null for anything but Opened, so callers assert the
// pointer before use.
std::shared_ptr<GXPDFDocument> openDocument(const QString &path)
{
    auto doc = GXPDFDocument::newDocument();
    if (!doc || doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != GXPDFDocument::Opened)
        return nullptr;
    return doc;
}

// One recorder for three delegate interfaces, writing notices down in the order they arrive. It is
// registered by address, so the tests take it off again with removeDelegate before it leaves
// scope.
struct Notices : GXPDFPageAnnotDelegate, GXPDFPageAnnotsDelegate, GXPDFPageDelegate {
    QStringList attributes;
    QStringList list; // "new 1", "add 2", "insert 1 pos", "remove 3"
    int displays = 0;
    int displayedAnnots = 0;
    // Keeps the selector text as sent, which the setter test compares with SetterRow::selector.
    void pdfPageAnnotUpdateAttribute(GXPDFPageAnnot *, QString selector) override { attributes << selector; }
    void pdfPageAnnotsNewAnnots(GXPDFPageAnnots *, GXPDFPageAnnotList a) override
    {
        list << QStringLiteral("new %1").arg(a.size());
    }
    void pdfPageAnnotsAddAnnots(GXPDFPageAnnots *, GXPDFPageAnnotList a) override
    {
        list << QStringLiteral("add %1").arg(a.size());
    }
    void pdfPageAnnotsInsertAnnotsPos(GXPDFPageAnnots *, GXPDFPageAnnotList a,
                                      std::shared_ptr<GXPDFPageAnnot> pos) override
    {
        // Records just whether a position was given: a null one means the end of the list.
        list << QStringLiteral("insert %1 %2").arg(a.size()).arg(pos ? "pos" : "end");
    }
    void pdfPageAnnotsRemoveAnnots(GXPDFPageAnnots *, GXPDFPageAnnotList a) override
    {
        list << QStringLiteral("remove %1").arg(a.size());
    }
    using GXPDFPageDelegate::pdfPageUpdateDisplay;
    // Calls and annotations are counted apart, because a call with an empty list is still a
    // request to redisplay. The using line above keeps other overloads of the name visible, which
    // this override would otherwise hide.
    void pdfPageUpdateDisplay(GXPDFPage *, QList<std::shared_ptr<GXPDFPageAnnot>> a) override
    {
        ++displays;
        displayedAnnots += int(a.size());
    }
};

// A one-page document (turned, crop origin not 0) at scale 1.5.
struct PageFixture {
    // Declared first so that it is destroyed last: the list, page and document let go before the
    // directory and its files are deleted.
    QTemporaryDir dir;
    std::shared_ptr<GXPDFDocument> doc;
    std::shared_ptr<GXPDFPage> page;
    std::shared_ptr<GXPDFPageAnnots> list;

    // When `pdf` is given it replaces the built page, and `rotate` and the crop box have no
    // effect. If the document doesn't open, page and list stay null, which is why tests assert
    // `list` first.
    explicit PageFixture(int rotate = 0, const QByteArray &pdf = QByteArray())
    {
        const QString path = dir.filePath(QStringLiteral("in.pdf"));
        modeldoc::PageSetup setup;
        // In the file this is /CropBox [30 40 530 740]. An origin away from 0 shows up any
        // conversion that forgets to add or subtract it.
        setup.cropBox = QRectF(30, 40, 500, 700);
        setup.rotate = rotate;
        modeldoc::writeFile(path, pdf.isEmpty() ? modeldoc::makePdf({setup}) : pdf);
        doc = openDocument(path);
        if (!doc)
            return;
        doc->setScale(1.5);
        page = doc->pageManager()->pageAtIndex(0);
        list = page ? page->pdfPageAnnots() : nullptr;
    }
    cocoa::UndoManager *undo() { return doc->undoManager(); }
    // Ends the current undo step. Edits made without this call between them share a group, and a
    // single undo() would take them back together.
    void endStep() { undo()->closeAutomaticGroup(); }
    // Answers the path of the written file, or a null string when saving failed, so callers can
    // test isEmpty().
    QString save(const QString &name)
    {
        const QString out = dir.filePath(name);
        if (!doc->saveToPathSecurityProgress(out, nullptr, nullptr))
            return QString();
        qwtest::keepOutput(out);
        return out;
    }
};

// Numbers of a value, for comparing within the precision the file keeps.
QList<double> numbers(const QVariant &v)
{
    // Flattens a value into doubles so that one loop can compare different types: QRectF(60, 90,
    // 120, 45) gives four numbers, a list of two points gives x, y, x, y. Nesting is lost, so
    // lists of different shape but equal numbers compare as equal.
    QList<double> out;
    switch (v.typeId()) {
    case QMetaType::QRectF: {
        const QRectF r = v.toRectF();
        return {r.x(), r.y(), r.width(), r.height()};
    }
    case QMetaType::QPointF:
        return {v.toPointF().x(), v.toPointF().y()};
    case QMetaType::QColor: {
        // Channels run from 0 to 1, so the 0.02 tolerance in expectSame is about 5 steps of 255.
        const QColor c = v.value<QColor>();
        return {c.redF(), c.greenF(), c.blueF(), c.alphaF()};
    }
    // Recursion handles both forms that annotation points take here: plain points, and a list of
    // points wrapped in a QVariant.
    case QMetaType::QVariantList:
        for (const QVariant &e : v.toList())
            out += numbers(e);
        return out;
    default:
        break;
    }
    if (v.canConvert<QList<QPointF>>() && v.typeId() != QMetaType::QString) {
        for (const QPointF &p : v.value<QList<QPointF>>())
            out << p.x() << p.y();
        // An empty result counts as the answer when the value really is a list of points. For
        // another type that merely claims to convert, the checks below get their turn.
        if (!out.isEmpty() || v.typeId() == qMetaTypeId<QList<QPointF>>())
            return out;
    }
    if (v.typeId() == qMetaTypeId<QList<QList<QPointF>>>()) {
        for (const QList<QPointF> &l : v.value<QList<QList<QPointF>>>())
            for (const QPointF &p : l)
                out << p.x() << p.y();
        return out;
    }
    // Whatever is left is taken as one number. Flags and enum values reach this line because the
    // rows wrap them as double.
    return {v.toDouble()};
}

// The expected value's type decides: strings must match exactly, everything else number by number
// within 0.02.
void expectSame(const QVariant &expected, const QVariant &actual, const char *what)
{
    SCOPED_TRACE(what);
    if (expected.typeId() == QMetaType::QString) {
        EXPECT_EQ(expected.toString(), actual.toString());
        return;
    }
    const QList<double> a = numbers(expected), b = numbers(actual);
    // Leaves this helper before the loop could index past the shorter list. It doesn't stop the
    // calling test, which goes on to its next check.
    ASSERT_EQ(a.size(), b.size());
    for (qsizetype i = 0; i < a.size(); ++i)
        EXPECT_NEAR(a[i], b[i], 0.02) << "at " << i;
}

// One setter under test, with the kinds it is tried on, a matching getter and the value to set.
// Values travel as QVariant so that rows of any type share one test body; get and set must agree
// on the type they wrap.
struct SetterRow {
    const char *selector;
    QList<quint32> kinds;
    std::function<QVariant(GXPDFPageAnnot &)> get;
    std::function<void(GXPDFPageAnnot &, const QVariant &)> set;
    QVariant value;
    // Whether the setter reports its selector to delegates. When false, the test demands that no
    // notice comes at all.
    bool notifies;
    // Whether setting the present value again must leave no undo step and send no notice. When
    // false, that case is not tested.
    bool noOpWhenEqual;
};

// The table that drives the setter test. Each pair of row and kind gets an annotation of its own,
// so a new row is covered for undo, redo, saving and reopening without further code.
QList<SetterRow> setterRows()
{
    using A = GXPDFPageAnnot;
    // Kinds 15, 21 and 22 must stay out: the list doesn't show them, so the reopened page would
    // have fewer annotations than were made.
    const QList<quint32> all{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 20, 23};
    const QList<quint32> border{2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 20};
    // The same as `all` without kind 2, the kind that the link address is tried on.
    const QList<quint32> markup{1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 20, 23};
    // setAnnotPoints: has three rows because the value's shape depends on the kind: two points,
    // three points, or a list holding the corners of one rectangle. setFillColor: leaves out 6, 7
    // and 11, whose fillColor() answers the border colour and so wouldn't read back what was set.
    return {
        {"setContents:", all, [](A &a) { return QVariant(a.contents()); },
         [](A &a, const QVariant &v) { a.setContents(v.toString()); }, QStringLiteral("Hello, world"), true, true},
        {"setAuthor:", markup, [](A &a) { return QVariant(a.author()); },
         [](A &a, const QVariant &v) { a.setAuthor(v.toString()); }, QStringLiteral("Ann"), true, true},
        {"setSubject:", markup, [](A &a) { return QVariant(a.subject()); },
         [](A &a, const QVariant &v) { a.setSubject(v.toString()); }, QStringLiteral("Re"), true, true},
        {"setRect:", all, [](A &a) { return QVariant(a.rect()); },
         [](A &a, const QVariant &v) { a.setRect(v.toRectF()); }, QRectF(60, 90, 120, 45), true, true},
        {"setOpacity:", all, [](A &a) { return QVariant(a.opacity()); },
         [](A &a, const QVariant &v) { a.setOpacity(v.toDouble()); }, 0.5, true, true},
        {"setColor:", {1, 13, 14, 16, 17, 20}, [](A &a) { return QVariant(a.color()); },
         [](A &a, const QVariant &v) { a.setColor(v.value<QColor>()); }, QColor(0, 0, 255), true, false},
        {"setBorderColor:", {2, 3, 4, 6, 7, 8, 9, 10, 11, 12}, [](A &a) { return QVariant(a.borderColor()); },
         [](A &a, const QVariant &v) { a.setBorderColor(v.value<QColor>()); }, QColor(0, 128, 0), true, false},
        {"setFillColor:", {3, 4, 5, 8, 9, 10, 12}, [](A &a) { return QVariant(a.fillColor()); },
         [](A &a, const QVariant &v) { a.setFillColor(v.value<QColor>()); }, QColor(255, 255, 0), true, false},
        {"setBorderWidth:", border, [](A &a) { return QVariant(a.borderWidth()); },
         [](A &a, const QVariant &v) { a.setBorderWidth(v.toDouble()); }, 3.0, true, true},
        {"setBorderStyle:", border, [](A &a) { return QVariant(double(a.borderStyle())); },
         [](A &a, const QVariant &v) { a.setBorderStyle(quint32(v.toDouble())); }, 1.0, true, true},
        {"setBeginStyle:", {6, 7, 11}, [](A &a) { return QVariant(double(a.beginStyle())); },
         [](A &a, const QVariant &v) { a.setBeginStyle(quint32(v.toDouble())); }, 2.0, true, true},
        {"setEndStyle:", {6, 7, 11}, [](A &a) { return QVariant(double(a.endStyle())); },
         [](A &a, const QVariant &v) { a.setEndStyle(quint32(v.toDouble())); }, 5.0, true, true},
        {"setAnnotPoints:", {6, 7}, [](A &a) { return QVariant(a.annotPoints()); },
         [](A &a, const QVariant &v) { a.setAnnotPoints(v.toList()); },
         QVariantList{QPointF(100, 120), QPointF(220, 260)}, true, false},
        {"setAnnotPoints:", {10, 11, 12}, [](A &a) { return QVariant(a.annotPoints()); },
         [](A &a, const QVariant &v) { a.setAnnotPoints(v.toList()); },
         QVariantList{QPointF(100, 120), QPointF(220, 260), QPointF(150, 300)}, true, false},
        {"setAnnotPoints:", {13, 14, 16, 20, 23}, [](A &a) { return QVariant(a.annotPoints()); },
         [](A &a, const QVariant &v) { a.setAnnotPoints(v.toList()); },
         QVariantList{QVariant::fromValue(GXPDFCommon::pointsFromRect(QRectF(100, 120, 100, 20)))},
         true, false},
        {"setIsPrinted:", all, [](A &a) { return QVariant(double(a.isPrinted())); },
         [](A &a, const QVariant &v) { a.setIsPrinted(v.toDouble() != 0); }, 0.0, false, true},
        {"setIsHidden:", all, [](A &a) { return QVariant(double(a.isHidden())); },
         [](A &a, const QVariant &v) { a.setIsHidden(v.toDouble() != 0); }, 1.0, false, true},
        {"setLinkURI:", {2}, [](A &a) { return QVariant(a.linkURI()); },
         [](A &a, const QVariant &v) { a.setLinkURI(v.toString()); }, QStringLiteral("https://example.org/"), true,
         true},
        {"setOverlayText:", {23}, [](A &a) { return QVariant(a.overlayText()); },
         [](A &a, const QVariant &v) { a.setOverlayText(v.toString()); }, QStringLiteral("Removed"), true, true},
        {"setOverlayColor:", {23}, [](A &a) { return QVariant(a.overlayColor()); },
         [](A &a, const QVariant &v) { a.setOverlayColor(v.value<QColor>()); }, QColor(255, 0, 0), true, false},
    };
}

} // namespace

namespace {
// Declared ahead because the next test calls them before their definitions. Both unnamed
// namespaces in this file are the same one, so these are the same functions.
QJsonObject qpdfObjects(const QString &file);
QJsonObject dictOf(const QJsonObject &objects, const QJsonValue &ref);
} // namespace

// Runs each row and kind through set, notice, repeated set, undo and redo on four page rotations.
// It then saves the page with everything made on it and compares both the reopened model and the
// raw file.
TEST(PageAnnots, SetterRuleOnTurnedCroppedPagesAtScale)
{
    for (int rotate : {0, 90, 180, 270}) {
        SCOPED_TRACE(rotate);
        PageFixture f(rotate);
        ASSERT_TRUE(f.list);
        Notices notices;
        // Pairs an annotation with its row, in creation order. The later checks use the same index
        // for the saved annotations and for the file's /Annots entries.
        struct Made {
            std::shared_ptr<GXPDFPageAnnot> annot;
            const SetterRow *row;
        };
        QList<Made> made;
        // Must stay unchanged during this round, since `made` keeps pointers to its elements.
        const QList<SetterRow> rows = setterRows();
        for (const SetterRow &row : rows) {
            for (quint32 kind : row.kinds) {
                SCOPED_TRACE(QStringLiteral("%1 kind %2").arg(row.selector).arg(kind).toStdString());
                auto a = f.list->newAnnot(kind);
                ASSERT_TRUE(a);
                // The start rectangle is closed off as a step of its own. Otherwise the undo below
                // would also take back the rectangle, and perhaps the creation, along with the
                // value under test.
                a->setRect(QRectF(40, 50, 200, 100));
                f.endStep();
                a->addDelegate(&notices);
                // Read after the rectangle is in place, so it is exactly the state that one undo
                // must bring back.
                const QVariant before = row.get(*a);
                notices.attributes.clear();
                row.set(*a, row.value);
                f.endStep();
                expectSame(row.value, row.get(*a), "set");
                if (row.notifies) {
                    // Looks at the last notice, so a setter may send others before its own. With
                    // no notice the index is -1, for which value() answers an empty string, and
                    // the check fails without a crash.
                    EXPECT_EQ(notices.attributes.value(notices.attributes.size() - 1),
                              QString::fromLatin1(row.selector));
                } else {
                    EXPECT_TRUE(notices.attributes.isEmpty());
                }
                if (row.noOpWhenEqual) {
                    notices.attributes.clear();
                    const bool couldUndo = f.undo()->canUndo();
                    // With the stack emptied, canUndo() can turn true only through the repeated
                    // set. This also throws away the step made above, so the old and the new value
                    // are set once more to give undo something to work on.
                    f.undo()->removeAllActions();
                    row.set(*a, row.value);
                    f.endStep();
                    EXPECT_FALSE(f.undo()->canUndo()) << "a no-op registered undo";
                    EXPECT_TRUE(notices.attributes.isEmpty());
                    (void)couldUndo;
                    // Put the step back to test undo below.
                    row.set(*a, before);
                    f.endStep();
                    row.set(*a, row.value);
                    f.endStep();
                }
                // On both paths the newest step is now the change from `before` to the row's
                // value.
                f.undo()->undo();
                expectSame(before, row.get(*a), "undo");
                f.undo()->redo();
                expectSame(row.value, row.get(*a), "redo");
                // `notices` lasts for one rotation and serves many annotations, so each is
                // detached once its checks are done.
                a->removeDelegate(&notices);
                made.append({a, &row});
            }
        }
        // Saved and opened again, every value reads back in display space.
        const QString out = f.save(QStringLiteral("setters-%1.pdf").arg(rotate));
        ASSERT_FALSE(out.isEmpty());
        auto again = openDocument(out);
        ASSERT_TRUE(again);
        // Values were set in display space at 1.5, so the reopened document needs the same scale
        // for its numbers to match.
        again->setScale(1.5);
        const auto annots = again->pageManager()->pageAtIndex(0)->pageAnnots();
        // Equal counts are needed before pairing by index; a kind that fell out would shift all
        // later comparisons.
        ASSERT_EQ(annots.size(), made.size());
        for (qsizetype i = 0; i < made.size(); ++i) {
            SCOPED_TRACE(QStringLiteral("%1 kind %2").arg(made[i].row->selector).arg(made[i].annot->kind()).toStdString());
            EXPECT_EQ(annots[i]->kind(), made[i].annot->kind());
            expectSame(made[i].row->value, made[i].row->get(*annots[i]), "reopened");
        }
        // The file holds storage space: /Rect, /CA and /F as qpdf reads them.
        const QJsonObject objects = qpdfObjects(out);
        // Found by searching the objects for /Type /Page, which is enough because the fixture has
        // a single page.
        QJsonArray entries;
        for (auto it = objects.begin(); it != objects.end(); ++it)
            if (it.value().toObject().value("value").toObject().value("/Type").toString() == "/Page")
                entries = it.value().toObject().value("value").toObject().value("/Annots").toArray();
        ASSERT_EQ(entries.size(), made.size());
        // The first entry comes from the setContents: row, which leaves the start rectangle alone,
        // so its /Rect must be that rectangle converted for this rotation, crop box and scale.
        const QRectF storage =
            GXPDFCommon::transformRect_Display_To_Storage(QRectF(40, 50, 200, 100), f.page.get());
        const QJsonArray r = dictOf(objects, entries[0]).value("/Rect").toArray();
        // /Rect holds two corners, so they are turned into a QRectF before comparing. Reading them
        // as x, y, width and height would give a wrong size.
        expectSame(storage, QRectF(QPointF(r[0].toDouble(), r[1].toDouble()), QPointF(r[2].toDouble(), r[3].toDouble())),
                   "storage /Rect");
        for (qsizetype i = 0; i < made.size(); ++i) {
            const QJsonObject d = dictOf(objects, entries[i]);
            const QByteArray selector = made[i].row->selector;
            if (selector == "setOpacity:") {
                EXPECT_NEAR(d.value("/CA").toDouble(), 0.5, 1e-4);
            } else if (selector == "setIsHidden:") {
                // Flag bits add up: Hidden is 2 and Print is 4. The annotation prints from the
                // start, so hiding it gives 6, and clearing Print in the case below leaves 0.
                EXPECT_EQ(d.value("/F").toInt(), 6);
            } else if (selector == "setIsPrinted:") {
                EXPECT_EQ(d.value("/F").toInt(), 0);
            }
        }
    }
}

namespace {

// The second element of qpdf's array is the object map, with keys such as "obj:4 0 R". If the tool
// gives no usable output, the result is an empty object and lookups in it find nothing.
QJsonObject qpdfObjects(const QString &file)
{
    QByteArray out;
    qwtest::runTool(QStringLiteral("qpdf"), {"--json=2", "--json-key=qpdf", file}, &out);
    return QJsonDocument::fromJson(out).object().value("qpdf").toArray().at(1).toObject();
}

// Follows one reference string to its dictionary. A value that isn't a string, or an unknown
// number, ends in an empty dictionary.
QJsonObject dictOf(const QJsonObject &objects, const QJsonValue &ref)
{
    return objects.value("obj:" + ref.toString()).toObject().value("value").toObject();
}

// The subtypes of the first page's /Annots in order.
QStringList annotsSubtypes(const QString &file)
{
    // Callers pass files with one page. The objects come in key order, which need not be page
    // order, but the entries of that page keep their /Annots order.
    const QJsonObject objects = qpdfObjects(file);
    QStringList out;
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        const QJsonObject page = it.value().toObject().value("value").toObject();
        if (page.value("/Type").toString() != "/Page")
            continue;
        for (const QJsonValue &entry : page.value("/Annots").toArray())
            out << dictOf(objects, entry).value("/Subtype").toString();
    }
    return out;
}

} // namespace

// Two sequences are in play: the engine's full list for the page and the model's array, which
// leaves some kinds out. An insert position in the array has to be translated into one on the
// page, and the counts and the saved order below check that.
TEST(PageAnnots, ListSkipsUnsupportedKindsAndInsertsCountingThem)
{
    PageFixture f;
    ASSERT_TRUE(f.list);
    Notices notices;
    f.list->addDelegate(&notices);
    f.page->addDelegate(&notices);
    // The page is built in this order: highlight, three skipped kinds, note, redaction. Putting
    // the skipped kinds between two listed ones is what makes the two positions differ.
    auto highlight = f.list->newAnnot(GXPDFPageAnnotKindHighlight);
    // Kinds the list leaves out: made through the engine directly.
    for (quint32 kind : {15u, 21u, 22u})
        nsVellum::Ref<nsVellum::IPDFPageAnnot>::adopt(f.list->pdfPageAnnotsObject()->CreateAnnot(kind));
    auto note = f.list->newAnnot(GXPDFPageAnnotKindNote);
    auto redaction = f.list->newAnnot(GXPDFPageAnnotKindRedaction);
    f.endStep();
    // Reads the array again from the engine, which holds six annotations by now; three remain
    // listed.
    f.list->reloadAnnots();
    ASSERT_EQ(f.list->annots().size(), 3);
    EXPECT_EQ(f.list->annots()[2]->kind(), GXPDFPageAnnotKindRedaction);
    notices.list.clear();

    // createAnnot changes neither the page nor the array.
    auto loose = f.list->createAnnot(GXPDFPageAnnotKindSquare);
    ASSERT_TRUE(loose);
    // Still six, the three listed plus the three skipped, so the new square is not on the page
    // yet.
    EXPECT_EQ(f.list->pdfPageAnnotsObject()->GetCount(), 6);
    EXPECT_EQ(f.list->annots().size(), 3);
    EXPECT_FALSE(f.list->hasAnnot(loose));

    // Before the note: after the squiggly, attachment and watermark.
    EXPECT_EQ(f.list->insertBefore(loose, note), loose);
    // Index 1 in the array, but index 4 on the page, after the highlight and the three skipped
    // kinds. Using the array's index on the page would put the square ahead of the squiggly.
    EXPECT_EQ(f.list->annots().indexOf(loose), 1);
    EXPECT_TRUE(f.list->hasAnnot(loose));
    auto circle = f.list->createAnnot(GXPDFPageAnnotKindCircle);
    // A null position appends at the end, reported as "insert 1 end".
    EXPECT_EQ(f.list->insertBefore(circle, nullptr), circle);
    EXPECT_EQ(f.list->annots().last(), circle);
    EXPECT_EQ(notices.list, (QStringList{"insert 1 pos", "insert 1 end"}));
    f.endStep();

    const QString out = f.save(QStringLiteral("order.pdf"));
    // Eight entries: five from the array and three that it skips, with the square right before the
    // note's /Text.
    EXPECT_EQ(annotsSubtypes(out),
              (QStringList{"/Highlight", "/Squiggly", "/FileAttachment", "/Watermark", "/Square", "/Text", "/Redact",
                           "/Circle"}));

    // Remove, then undo: back at the end of the page's list.
    notices.list.clear();
    EXPECT_TRUE(f.list->removeAnnot(highlight));
    // A second removal and a null both answer false and send nothing, which is why one "remove 1"
    // is expected below.
    EXPECT_FALSE(f.list->removeAnnot(highlight));
    EXPECT_FALSE(f.list->removeAnnot(nullptr));
    f.endStep();
    f.undo()->undo();
    // Undo appends instead of restoring the old index, so the highlight moves from first to last
    // and the notice is "add", not "insert".
    EXPECT_EQ(f.list->annots().last(), highlight);
    EXPECT_EQ(notices.list, (QStringList{"remove 1", "add 1"}));
    EXPECT_GE(notices.displays, 1) << "undo asks the page to redisplay";

    // Groups report once.
    notices.list.clear();
    // After that undo the first three are the square, the note and the redaction.
    const auto some = f.list->annots().mid(0, 3);
    f.list->removePageAnnots(some);
    f.endStep();
    EXPECT_EQ(notices.list, (QStringList{"remove 3"}));
    notices.list.clear();
    f.undo()->undo();
    // Undo replays the single steps of the group.
    EXPECT_EQ(notices.list, (QStringList{"add 1", "add 1", "add 1"}));
    // The order may have changed, but the number is back to five.
    EXPECT_EQ(f.list->annots().size(), 5);

    // Clear removes the array's annotations and nothing else; undo restores them.
    notices.list.clear();
    EXPECT_TRUE(f.list->clear());
    f.endStep();
    EXPECT_TRUE(f.list->annots().isEmpty());
    // What stays on the page are the three kinds that the array doesn't hold.
    EXPECT_EQ(f.list->pdfPageAnnotsObject()->GetCount(), 3);
    f.undo()->undo();
    EXPECT_EQ(f.list->annots().size(), 5);
    // Five restored plus the three that were never removed.
    EXPECT_EQ(f.list->pdfPageAnnotsObject()->GetCount(), 8);

    notices.displays = 0;
    notices.displayedAnnots = 0;
    // An empty list still asks the page for one redisplay, so the call count rises while the
    // annotation count stays 0.
    f.list->updateAnnotsAppearance({});
    EXPECT_EQ(notices.displays, 1);
    f.list->updateAnnotsAppearance({note, redaction});
    EXPECT_EQ(notices.displayedAnnots, 2);
    f.list->removeDelegate(&notices);
    f.page->removeDelegate(&notices);
}

namespace {
// One page whose /Annots is given, with objects 4 and on as given.
QByteArray pageWithAnnots(const QByteArray &annots, const QList<QByteArray> &more)
{
    // The page is object 3, so the first of `more` is object 4 and references in `annots` count
    // from there. `annots` goes in as written, which lets tests pass broken values such as a plain
    // number.
    QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                              "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots " + annots + " >>"};
    objects += more;
    return qwtest::pdfFromObjects(objects, "%PDF-1.7\n");
}
} // namespace

// Looking at a free-text annotation's style leaves the file as it was; the
// first change of the style writes it.
TEST(PageAnnots, ReadingTheTextBoxStyleWritesNothing)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("freetext.pdf"));
    // The annotation has /DA but no /DS, so a /DS in a saved file can only have come from the
    // model.
    ASSERT_TRUE(modeldoc::writeFile(in, qwtest::pdfFromObjects(
                                  {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Annots [4 0 R] >>",
                                   "<< /Type /Annot /Subtype /FreeText /Rect [20 20 180 80] /Contents (Hello) "
                                   "/DA (/Helv 12 Tf 0 0 1 rg) >>"},
                                  "%PDF-1.7\n")));
    auto doc = openDocument(in);
    ASSERT_TRUE(doc);
    auto annots = doc->pageManager()->pageAtIndex(0)->pageAnnots();
    ASSERT_EQ(1, annots.size());
    GXPDFPageAnnot &text = *annots[0];
    ASSERT_EQ(GXPDFPageAnnotKindFreeText, text.kind());
    EXPECT_FALSE(text.fontDefaultStyle().isEmpty()) << "the default is answered";
    EXPECT_FALSE(text.fontName().isEmpty());
    EXPECT_GT(text.fontSize(), 0);
    // Called for its possible side effect alone; the answer doesn't matter here.
    text.fontColor();
    text.alignment();
    // Tells whether the free-text annotation carries /DS. Finding no such annotation is a failure
    // of its own, so a lost annotation can't pass for one without a style.
    auto hasStyle = [&](const QString &path) {
        const QJsonObject objects = qpdfObjects(path);
        for (auto it = objects.begin(); it != objects.end(); ++it) {
            const QJsonObject dict = it.value().toObject().value("value").toObject();
            if (dict.value("/Subtype").toString() == QLatin1String("/FreeText"))
                return dict.contains("/DS");
        }
        ADD_FAILURE() << "no free-text annotation in " << path.toStdString();
        return false;
    };
    const QString looked = dir.filePath(QStringLiteral("looked-at.pdf"));
    ASSERT_TRUE(doc->saveToPathSecurityProgress(looked, nullptr, nullptr));
    EXPECT_FALSE(hasStyle(looked));

    // The counterpart of the check above: a real change must write /DS, which also proves that
    // hasStyle can find it.
    text.setFontSize(18);
    EXPECT_DOUBLE_EQ(18, text.fontSize());
    const QString changed = dir.filePath(QStringLiteral("changed.pdf"));
    ASSERT_TRUE(doc->saveToPathSecurityProgress(changed, nullptr, nullptr));
    EXPECT_TRUE(hasStyle(changed));
}

TEST(PageAnnots, RemovalTakesPopupAndRepliesAlongAndUndoBringsThemBack)
{
    // Object 4 is a note, 5 its popup, 6 a reply tied to it by /IRT, and 7 a square that has
    // nothing to do with them.
    const QByteArray pdf = pageWithAnnots("[4 0 R 5 0 R 6 0 R 7 0 R]",
                                          {"<< /Type /Annot /Subtype /Text /Rect [10 10 30 30] /Popup 5 0 R /P 3 0 R >>",
                                           "<< /Type /Annot /Subtype /Popup /Rect [40 10 200 90] /Parent 4 0 R >>",
                                           "<< /Type /Annot /Subtype /Text /Rect [10 10 30 30] /IRT 4 0 R /T (B) >>",
                                           "<< /Type /Annot /Subtype /Square /Rect [100 100 200 200] >>"});
    // Each round builds a fresh document, so the first one saves the plain removal and the second
    // the state after undo.
    for (bool undo : {false, true}) {
        SCOPED_TRACE(undo ? "undone" : "removed");
        PageFixture f(0, pdf);
        ASSERT_TRUE(f.list);
        // Of the four entries the note and the square are listed. The popup and the reply are
        // reached through the note.
        ASSERT_EQ(f.list->annots().size(), 2);
        auto note = f.list->annots()[0];
        ASSERT_TRUE(note->replyList());
        EXPECT_EQ(note->replyList()->size(), 1);
        EXPECT_TRUE(f.list->removeAnnot(note));
        f.endStep();
        // The removed note is still held here and must answer an empty reply list, not the replies
        // it had before.
        EXPECT_EQ(note->replyList()->size(), 0);
        if (undo) {
            f.undo()->undo();
            EXPECT_EQ(note->replyList()->size(), 1);
            EXPECT_TRUE(note->popup());
        }
        // Undo appends what it restores, so the square, once last, now comes first, followed by
        // the note, its popup and its reply.
        const QStringList expected =
            undo ? QStringList{"/Square", "/Text", "/Popup", "/Text"} : QStringList{"/Square"};
        EXPECT_EQ(annotsSubtypes(f.save(QStringLiteral("removal.pdf"))), expected);
    }
}

TEST(PageAnnots, BrokenAnnotsLoadWhatTheyCan)
{
    // `more` supplies the objects from number 4 on. `supported` is the expected length of the
    // array, or -1 where the count is left open, as for two notes that each claim to reply to the
    // other.
    const struct {
        const char *name;
        QByteArray annots;
        QList<QByteArray> more;
        int supported;
    } rows[] = {
        {"not an array", "5", {}, 0},
        {"null entries", "[null 4 0 R 99 0 R 5]",
         {"<< /Type /Annot /Subtype /Square /Rect [1 1 9 9] >>"}, 1},
        {"popup loop", "[4 0 R 5 0 R]",
         {"<< /Type /Annot /Subtype /Text /Rect [1 1 9 9] /Popup 5 0 R /Parent 5 0 R >>",
          "<< /Type /Annot /Subtype /Popup /Rect [1 1 9 9] /Parent 4 0 R /Popup 4 0 R >>"},
         1},
        {"IRT loop", "[4 0 R 5 0 R]",
         {"<< /Type /Annot /Subtype /Text /Rect [1 1 9 9] /IRT 5 0 R >>",
          "<< /Type /Annot /Subtype /Text /Rect [1 1 9 9] /IRT 4 0 R >>"},
         -1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        PageFixture f(0, pageWithAnnots(row.annots, row.more));
        ASSERT_TRUE(f.list);
        if (row.supported >= 0) {
            EXPECT_EQ(f.list->annots().size(), row.supported);
        }
        for (const auto &a : f.list->annots()) {
            // replyList() and popup() are the calls that follow /IRT and /Popup, so with the
            // looped rows they must come to an end. Removal then walks the same links.
            a->replyList();
            a->popup();
            a->rect();
            a->contents();
            EXPECT_TRUE(f.list->removeAnnot(a));
        }
        f.endStep();
        // Takes back every step, so the save below has the broken entries restored on the page
        // instead of an emptied list.
        while (f.undo()->canUndo())
            f.undo()->undo();
        EXPECT_FALSE(f.save(QStringLiteral("broken.pdf")).isEmpty());
    }
}

namespace {
// Drops all white space, so that the checks don't depend on how mutool lays out its output.
// Expected texts must be written without spaces too: "/XYZ 0 700" turns into "/XYZ0700".
QString mutoolShow(const QString &file, const QString &path)
{
    QByteArray out;
    qwtest::runTool(QStringLiteral("mutool"), {"show", file, path}, &out);
    return QString::fromLatin1(out).simplified().remove(QLatin1Char(' '));
}
} // namespace

// linkType() answers -1 for no target, 0 for a page and 1 for a web address. The test goes through
// all three, then checks the saved actions with mutool and the links of the reopened page.
TEST(PageAnnots, LinkTargetsSurviveSaveAsPdfActions)
{
    PageFixture f(90);
    ASSERT_TRUE(f.list);
    auto uri = f.list->newAnnot(GXPDFPageAnnotKindLink);
    auto go = f.list->newAnnot(GXPDFPageAnnotKindLink);
    // No action and no destination.
    EXPECT_EQ(go->linkType(), -1);
    EXPECT_EQ(go->linkPageNumber(), 1);
    EXPECT_EQ(go->linkURI(), QString(""));
    // The current number still makes the go-to action when there is none.
    go->setLinkPageNumber(1);
    EXPECT_EQ(go->linkType(), 0);
    // Given a page target first, so that the address has an action to replace; the single action
    // expected below shows that they don't pile up.
    uri->setLinkPageNumber(1);
    uri->setLinkURI(QStringLiteral("https://example.org/a"));
    EXPECT_EQ(uri->linkType(), 1);
    EXPECT_EQ(uri->actionList().size(), 1) << "the URI replaces the go-to action";
    f.endStep();
    const QString out = f.save(QStringLiteral("links.pdf"));
    // mutool counts array entries from 1, so Kids/1 is the first page and Annots/1 the first link
    // made.
    const QString a0 = mutoolShow(out, QStringLiteral("trailer/Root/Pages/Kids/1/Annots/1/A"));
    EXPECT_TRUE(a0.contains("/S/URI")) << a0.toStdString();
    EXPECT_TRUE(a0.contains("https://example.org/a")) << a0.toStdString();
    const QString a1 = mutoolShow(out, QStringLiteral("trailer/Root/Pages/Kids/1/Annots/2/A"));
    EXPECT_TRUE(a1.contains("/S/GoTo")) << a1.toStdString();
    // The position is the top of the crop box: its height.
    EXPECT_TRUE(a1.contains("/XYZ0700")) << a1.toStdString();

    // pageLinks: storage rectangles, not turned.
    auto again = openDocument(out);
    ASSERT_TRUE(again);
    auto links = again->pageManager()->pageAtIndex(0)->pageLinks();
    ASSERT_TRUE(links);
    // Both links come back, in the order they were made, whatever their target.
    ASSERT_EQ(links->size(), 2);
    EXPECT_EQ((*links)[0]->actions()->size(), 1);
    EXPECT_EQ((*links)[0]->actions(), (*links)[0]->actions());
}

// Takes qpdf's reading of a real file as the reference and compares the links page by page, in
// number, order and rectangle.
TEST(PageAnnots, PageLinksMatchTheFilesLinkAnnotations)
{
    const QString path = qwtest::corpusPath(QStringLiteral("pdf/pdfjs-freeculture.pdf"));
    if (!QFileInfo::exists(path))
        GTEST_SKIP() << "corpus file pdfjs-freeculture.pdf is absent";
    auto doc = openDocument(path);
    ASSERT_TRUE(doc);
    // Link rectangles per page in qpdf's reading.
    const QJsonObject objects = qpdfObjects(path);
    // A second run is needed for the page order, which the object map doesn't give.
    QByteArray pagesJson;
    qwtest::runTool(QStringLiteral("qpdf"), {"--json=2", "--json-key=pages", path}, &pagesJson);
    const QJsonArray pages = QJsonDocument::fromJson(pagesJson).object().value("pages").toArray();
    // Checked first because the loop uses one index for qpdf's pages and for the document's.
    ASSERT_EQ(pages.size(), doc->pageCount());
    int total = 0;
    for (qsizetype p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p);
        QList<QRectF> expected;
        const QJsonObject pageDict = dictOf(objects, pages[p].toObject().value("object"));
        // Both the array and its entries may be written in place or as references, so each is
        // resolved before use.
        QJsonValue annots = pageDict.value("/Annots");
        if (annots.isString())
            annots = objects.value("obj:" + annots.toString()).toObject().value("value");
        for (const QJsonValue &entry : annots.toArray()) {
            const QJsonObject d = entry.isString() ? dictOf(objects, entry) : entry.toObject();
            if (d.value("/Subtype").toString() != "/Link")
                continue;
            const QJsonArray r = d.value("/Rect").toArray();
            // A PDF rectangle may name any two opposite corners. Sorting them turns [200 90 40 10]
            // into the corners 40, 10 and 200, 90, so the size can't come out negative.
            expected << QRectF(QPointF(std::min(r[0].toDouble(), r[2].toDouble()), std::min(r[1].toDouble(), r[3].toDouble())),
                               QPointF(std::max(r[0].toDouble(), r[2].toDouble()), std::max(r[1].toDouble(), r[3].toDouble())));
        }
        auto links = doc->pageManager()->pageAtIndex(p)->pageLinks();
        ASSERT_TRUE(links);
        ASSERT_EQ(links->size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i)
            expectSame(expected[i], (*links)[i]->rect(), "link rect");
        total += int(expected.size());
    }
    // Without a single link in the file the loop would have proved nothing.
    EXPECT_GT(total, 0);
}

// Covers two values whose getter doesn't answer what the setter was given. An undo that fed the
// getter's answer back to the setter would restore the wrong state.
TEST(PageAnnots, MendedUndoOfLineFillAndCalloutPoints)
{
    PageFixture f(180);
    ASSERT_TRUE(f.list);
    for (quint32 kind : {6u, 7u, 11u}) {
        SCOPED_TRACE(kind);
        auto line = f.list->newAnnot(kind);
        line->setBorderColor(QColor(255, 0, 0));
        line->setFillColor(QColor(0, 0, 255));
        f.endStep();
        // For these kinds fillColor() gives the border's red while the interior is blue, so the
        // interior has to be read through annotAP().
        EXPECT_EQ(line->fillColor(), QColor(255, 0, 0)) << "lines report the border colour";
        EXPECT_EQ(line->annotAP()->fillColor(), QColor(0, 0, 255));
        line->setFillColor(QColor(0, 255, 0));
        f.endStep();
        f.undo()->undo();
        // The interior goes back to blue, not to the border's red.
        EXPECT_EQ(line->annotAP()->fillColor(), QColor(0, 0, 255));
    }
    auto callout = f.list->newAnnot(GXPDFPageAnnotKindCallout);
    callout->setRect(QRectF(50, 50, 300, 200));
    // Listed from one end to the other; calloutPoints() answers the same three points from the
    // opposite end.
    const QList<QPointF> first{QPointF(60, 60), QPointF(100, 90), QPointF(140, 90)};
    callout->setCalloutPoints(first);
    f.endStep();
    // Kept as the getter gave it, since the undo below must lead back to this very order and not
    // to a list turned round once more.
    const QList<QPointF> stored = callout->calloutPoints();
    expectSame(QVariant::fromValue(QList<QPointF>{first[2], first[1], first[0]}), QVariant::fromValue(stored),
               "read back reversed");
    callout->setCalloutPoints({QPointF(70, 70), QPointF(80, 80), QPointF(90, 90)});
    f.endStep();
    f.undo()->undo();
    expectSame(QVariant::fromValue(stored), QVariant::fromValue(callout->calloutPoints()), "undo keeps the ends");
    // A callout needs three points. With a single one the call changes nothing, so the stored
    // points are read back as before.
    callout->setCalloutPoints({QPointF(1, 1)});
    expectSame(QVariant::fromValue(stored), QVariant::fromValue(callout->calloutPoints()), "fewer than three");
}

// Choosing a font by family must put the font into the form's resources under a tag and name that
// tag in the annotation's /DA. The saved file is checked to see that the two agree.
TEST(PageAnnots, OverlayFontGoesIntoTheFormResources)
{
    PageFixture f;
    ASSERT_TRUE(f.list);
    auto mark = f.list->newAnnot(GXPDFPageAnnotKindRedaction);
    Notices notices;
    mark->addDelegate(&notices);
    // An unknown family leaves the name empty and sends no notice, so the single notice expected
    // further down belongs to the second call.
    mark->setTextFontName(QStringLiteral("No Such Font Anywhere"));
    EXPECT_TRUE(mark->textFontName().isEmpty());
    EXPECT_TRUE(notices.attributes.isEmpty());
    // The default font's family is used because it can be found on whatever machine runs the test.
    const QString family = GXPDFFontManager::defaultFont().family();
    mark->setTextFontName(family);
    EXPECT_EQ(notices.attributes, QStringList{"setTextFontName:"});
    EXPECT_FALSE(mark->textFontName().isEmpty());
    mark->removeDelegate(&notices);
    f.endStep();
    const QString out = f.save(QStringLiteral("overlay-font.pdf"));
    const QString fonts = mutoolShow(out, QStringLiteral("trailer/Root/AcroForm/DR/Font"));
    const QString da = mutoolShow(out, QStringLiteral("trailer/Root/Pages/Kids/1/Annots/1/DA"));
    EXPECT_TRUE(fonts.startsWith("<<")) << fonts.toStdString();
    // Takes the text after the first slash, up to a digit or a dot. With the spaces gone the size
    // follows the name directly, so "/Helv12Tf" gives "Helv". If the entry is missing, the tag is
    // empty and the next check fails.
    const QString tag = da.section(QLatin1Char('/'), 1, 1).section(QRegularExpression("[0-9.]"), 0, 0);
    EXPECT_FALSE(tag.isEmpty()) << da.toStdString();
    EXPECT_TRUE(fonts.contains("/" + tag)) << fonts.toStdString() << " " << da.toStdString();
}

// Drawing reads an annotation's common properties from one engine reading:
// it must answer exactly what the single getters answer, for kinds whose page
// kind the engine derives (arrow, cloud, callout) and for values straight
// from a file, and a setter inside the scope must not leave a stale value.
TEST(PageAnnots, OneReadingAnswersWhatTheGettersAnswer)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("kinds.pdf"));
    // Objects 4 to 10 are the annotations, in the order of `kinds` below. Three get their kind
    // from more than /Subtype: the line from its arrow ending, the polygon from its cloudy border
    // effect, the free text from its /IT. /F 132 is Locked, 128, plus Print, 4, and the square's
    // /CA of 1.5 lies outside the usual 0 to 1.
    ASSERT_TRUE(modeldoc::writeFile(
        in, qwtest::pdfFromObjects(
                {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 500] /CropBox [10 20 390 480] /Rotate 90 "
                 "/Annots [4 0 R 5 0 R 6 0 R 7 0 R 8 0 R 9 0 R 10 0 R] >>",
                 "<< /Type /Annot /Subtype /Text /Rect [20 30 44 54] /C [1 0.5 0] /F 6 "
                 "/Contents (Note text) /CA 0.7 >>",
                 "<< /Type /Annot /Subtype /Line /Rect [50 50 150 90] /L [55 55 145 85] "
                 "/LE [/None /OpenArrow] /F 4 >>",
                 "<< /Type /Annot /Subtype /Polygon /Rect [60 100 160 200] /Vertices [60 100 160 100 110 200] "
                 "/BE << /S /C /I 1 >> /IC [0 0 1] >>",
                 "<< /Type /Annot /Subtype /Highlight /Rect [70 210 200 230] /C [1 1 0] /CA 0.4 "
                 "/QuadPoints [70 230 200 230 70 210 200 210] /Contents <FEFF00E9007400E9> >>",
                 "<< /Type /Annot /Subtype /Stamp /Rect [200 300 300 350] /Rotate 90 /C [0 1 0] /F 132 >>",
                 "<< /Type /Annot /Subtype /FreeText /IT /FreeTextCallout /Rect [100 380 300 450] "
                 "/DA (/Helv 12 Tf 0 g) /Contents (Call) /CL [90 370 100 380 120 400] >>",
                 "<< /Type /Annot /Subtype /Square /Rect [10 10 30 30] /C [0 0 0.5] /CA 1.5 /F 2 >>"},
                "%PDF-1.7\n")));
    auto doc = openDocument(in);
    ASSERT_TRUE(doc);
    // With the turned and cropped page, a scale other than 1 makes both ways of reading go through
    // the full conversion of rectangles.
    doc->setScale(1.5);
    auto annots = doc->pageManager()->pageAtIndex(0)->pageAnnots();
    // Stops a shorter or longer list before it is paired with `kinds` by index.
    ASSERT_EQ(7, annots.size());
    const QList<quint32> kinds{GXPDFPageAnnotKindNote,      GXPDFPageAnnotKindArrow, GXPDFPageAnnotKindCloud,
                               GXPDFPageAnnotKindHighlight, GXPDFPageAnnotKindStamp, GXPDFPageAnnotKindCallout,
                               GXPDFPageAnnotKindSquare};
    // A plain copy of the common answers, so that the first reading stays as it was while the
    // second is taken.
    struct Read {
        quint32 kind;
        QRectF rect;
        int rotate;
        double opacity;
        QColor color;
        QString contents;
        QList<bool> flags;
    };
    // The same calls serve both readings; what differs is whether a PropertyScope is alive at the
    // time.
    auto read = [](GXPDFPageAnnot &a) {
        return Read{a.kind(),     a.rect(),     a.rotate(),   a.opacity(),  a.color(),    a.contents(),
                    {a.isVisable(), a.isHidden(), a.isPrinted(), a.isZoomed(), a.isRotated(), a.isViewed(),
                     a.isReadOnly(), a.isLocked(), a.isToggleNoView(), a.isLockedContents()}};
    };
    for (qsizetype i = 0; i < annots.size(); ++i) {
        SCOPED_TRACE(i);
        GXPDFPageAnnot &a = *annots[i];
        // Must come before the scope opens, or both readings would have the same source and the
        // comparison would show nothing.
        const Read single = read(a);
        EXPECT_EQ(kinds[i], single.kind);
        // Lives until the end of the loop body, so the setters further down run while it is still
        // open.
        GXPDFPageAnnot::PropertyScope held(a);
        const Read once = read(a);
        EXPECT_EQ(single.kind, once.kind);
        EXPECT_EQ(single.rect, once.rect);
        EXPECT_EQ(single.rotate, once.rotate);
        // Compared without tolerance, since both ways should yield the very same double.
        EXPECT_EQ(single.opacity, once.opacity);
        EXPECT_EQ(single.color, once.color);
        EXPECT_EQ(single.contents, once.contents);
        EXPECT_EQ(single.flags, once.flags);

        // Differs from all the opacities in the file, so an answer left over from the earlier
        // reading would be noticed.
        a.setOpacity(0.25);
        EXPECT_DOUBLE_EQ(0.25, a.opacity()) << "a setter drops the reading";
        a.setRect(QRectF(12, 14, 40, 30));
        // The tolerance allows for the way through storage space and back: at scale 1.5 a width of
        // 40 is stored as about 26.67.
        EXPECT_NEAR(40, a.rect().width(), 0.01);
    }
}
