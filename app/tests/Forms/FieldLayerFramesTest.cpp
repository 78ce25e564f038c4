// Field views over real forms checked against what qpdf reads from the file:
// frames follow the widget's /Rect through the page's boxes, rotation and
// zoom, and a Save As of a form the views were shown over keeps every value
// and every normal appearance.

#include "Forms/MVFieldBaseView.h"

#include "../FieldProperties/FieldFixtures.h"

#include "DocumentView/PageList/MVPageView.h"
#include "form/GXPDFPageFields.h"
#include "page/GXPDFPage.h"
#include "testsupport/TestSupport.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace field_layer_frames_tests {

namespace {

// qpdf's view of a file: its objects by "N 0 R".
struct QpdfObjects {
    // Keys have the form "obj:3 0 R", and an entry holds a plain object under "value". The map
    // stays empty when the tool's output does not parse, and lookups then give empty results
    // instead of failing.
    QJsonObject objects;

    // Runs the tool once and keeps the parsed result, so later lookups cost no further process. A
    // run that yields nothing leaves firstPage() empty, which is why the tests assert on what they
    // read before they compare it.
    explicit QpdfObjects(const QString &pdf)
    {
        QByteArray out;
        qwtest::runTool(QStringLiteral("qpdf"),
                        {QStringLiteral("--json=2"), QStringLiteral("--json-key=pages"),
                         QStringLiteral("--json-key=qpdf"), pdf},
                        &out);
        const QJsonObject json = QJsonDocument::fromJson(out).object();
        const QJsonArray top = json.value(QStringLiteral("qpdf")).toArray();
        // The "qpdf" entry is an array with a header first and the object map second, so a shorter
        // array has no objects to offer.
        if (top.size() > 1)
            objects = top[1].toObject();
        const QJsonArray pages = json.value(QStringLiteral("pages")).toArray();
        if (!pages.isEmpty())
            firstPageRef = pages.first().toObject().value(QStringLiteral("object"));
    }
    QJsonValue firstPageRef;
    // Turns a reference such as "3 0 R" into its dictionary. A missing or non-string reference
    // makes the key "obj:", which matches nothing, so the result is an empty object. The loops up
    // the /Parent chain rely on that to stop at the root.
    QJsonObject dict(const QJsonValue &ref) const
    {
        return objects.value(QStringLiteral("obj:") + ref.toString()).toObject().value(QStringLiteral("value")).toObject();
    }
    // An inheritable page key, looked up the /Parent chain.
    QJsonValue inherited(QJsonObject page, const QString &key) const
    {
        // The limit of 32 levels ends the walk even if the /Parent entries form a circle.
        for (int depth = 0; depth < 32 && !page.isEmpty(); ++depth) {
            if (page.contains(key))
                return page.value(key);
            page = dict(page.value(QStringLiteral("/Parent")));
        }
        // Undefined, not null, lets the caller tell a key that is absent on the whole chain and
        // fall back, as it does from /CropBox to /MediaBox.
        return QJsonValue(QJsonValue::Undefined);
    }
    QJsonObject firstPage() const { return dict(firstPageRef); }
    // Collects /T from the widget upwards and prepends it, so the outermost parent comes first. A
    // node without /T adds nothing, so several widgets under one field get the same name.
    QString fullName(QJsonObject d) const
    {
        QStringList parts;
        for (int depth = 0; depth < 32 && !d.isEmpty(); ++depth) {
            if (d.contains(QStringLiteral("/T")))
                parts.prepend(d.value(QStringLiteral("/T")).toString());
            d = dict(d.value(QStringLiteral("/Parent")));
        }
        return parts.join(QLatin1Char('.'));
    }
    // The nearest /V on the way up wins, since a widget may take its value from a parent field.
    // Without one the result is null, which compares like an ordinary value.
    QJsonValue fieldValue(QJsonObject d) const
    {
        for (int depth = 0; depth < 32 && !d.isEmpty(); ++depth) {
            if (d.contains(QStringLiteral("/V")))
                return d.value(QStringLiteral("/V"));
            d = dict(d.value(QStringLiteral("/Parent")));
        }
        return {};
    }
};

// A PDF rectangle may name its opposite corners in either order: [200 700 100 650] becomes left
// 100, top 650, width 100, height 50. The y values stay in PDF space, so top() is the lower edge
// on paper.
QRectF rectOf(const QJsonValue &array)
{
    const QJsonArray a = array.toArray();
    if (a.size() != 4)
        return {};
    return QRectF(QPointF(a[0].toDouble(), a[1].toDouble()), QPointF(a[2].toDouble(), a[3].toDouble())).normalized();
}

// Where a /Rect shows: PDF space of the crop box turned clockwise by the
// page rotation, y down, at the document's scale.
QRectF displayed(const QRectF &r, const QRectF &box, int rotation, double scale)
{
    // Because the box is still in PDF space, y0 is its lowest y and y1 its highest, the reverse of
    // what top and bottom suggest on screen.
    const double x0 = box.left(), y0 = box.top(), x1 = box.right(), y1 = box.bottom();
    QRectF out;
    // The double remainder brings negative turns and turns past a full circle into 0 to 359: -90
    // becomes 270 and 450 becomes 90.
    switch (((rotation % 360) + 360) % 360) {
    // On a quarter turn the axes swap. With a box of 600 by 800 at the origin, x 100 to 200 and y
    // 650 to 700 show at x 650 to 700 and y 100 to 200.
    case 90: out = QRectF(QPointF(r.top() - y0, r.left() - x0), QPointF(r.bottom() - y0, r.right() - x0)); break;
    case 180: out = QRectF(QPointF(x1 - r.right(), r.top() - y0), QPointF(x1 - r.left(), r.bottom() - y0)); break;
    case 270: out = QRectF(QPointF(y1 - r.bottom(), x1 - r.right()), QPointF(y1 - r.top(), x1 - r.left())); break;
    // Unturned, just y flips: in the same 600 by 800 box, y 650 to 700 shows at 100 to 150 from
    // the top.
    default: out = QRectF(QPointF(r.left() - x0, y1 - r.bottom()), QPointF(r.right() - x0, y1 - r.top())); break;
    }
    return QRectF(out.topLeft() * scale, out.bottomRight() * scale);
}

// Compares the four edges one by one, so a wrong size counts as much as a wrong position.
bool near(const QRectF &a, const QRectF &b, double tolerance)
{
    return qAbs(a.left() - b.left()) <= tolerance && qAbs(a.top() - b.top()) <= tolerance
           && qAbs(a.right() - b.right()) <= tolerance && qAbs(a.bottom() - b.bottom()) <= tolerance;
}

QString corpusFile(const char *name)
{
    return qwtest::corpusPath(QString::fromLatin1(name));
}

} // namespace

TEST(FieldLayerFramesTest, FramesFollowTheSavedRectThroughRotationAndZoom)
{
    const QStringList files = {corpusFile("pdf/pdfjs-resetform.pdf"),
                               corpusFile("pdf/qpdf-qpdf_qtest_qpdf_annotations-rotated-90.pdf")};
    // The skip leaves the whole test, so it needs both files to be there.
    for (const QString &file : files)
        if (!QFileInfo::exists(file))
            GTEST_SKIP() << "no corpus";
    if (qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--version")}) != 0)
        GTEST_SKIP() << "qpdf is not installed";
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        const QpdfObjects qpdf(file);
        const QJsonObject page = qpdf.firstPage();
        ASSERT_FALSE(page.isEmpty());
        QJsonValue boxValue = qpdf.inherited(page, QStringLiteral("/CropBox"));
        if (boxValue.isUndefined())
            boxValue = qpdf.inherited(page, QStringLiteral("/MediaBox"));
        const QRectF box = rectOf(boxValue);
        // A missing /Rotate is undefined, which toInt() reads as 0.
        const int ownRotation = qpdf.inherited(page, QStringLiteral("/Rotate")).toInt();
        QList<QRectF> widgets;
        QJsonValue annots = page.value(QStringLiteral("/Annots"));
        // The target's "value" is an array here, so dict(), which returns an object, cannot
        // resolve it.
        if (annots.isString()) // an array of its own object
            annots = qpdf.objects.value(QStringLiteral("obj:") + annots.toString()).toObject().value(QStringLiteral("value"));
        for (const QJsonValue &ref : annots.toArray()) {
            const QJsonObject annot = qpdf.dict(ref);
            if (annot.value(QStringLiteral("/Subtype")).toString() == QLatin1String("/Widget"))
                widgets << rectOf(annot.value(QStringLiteral("/Rect")));
        }
        ASSERT_FALSE(widgets.isEmpty());

        auto doc = fieldfixtures::openDocument(file);
        ASSERT_TRUE(doc);
        auto pdfPage = doc->pageManager()->pageAtIndex(0);
        MVPageView view(QRectF(0, 0, 900, 900));
        view.setPdfPage(pdfPage);
        view.show();
        view.loadPageFields();
        // With no views the matching loop below would pass without checking a frame.
        ASSERT_FALSE(view.fieldViews().isEmpty());
        for (int turn : {0, 90, 180, 270}) {
            for (double scale : {1.0, 2.0}) {
                SCOPED_TRACE(QStringLiteral("turn %1, scale %2").arg(turn).arg(scale).toStdString());
                // The turn is added to the page's own rotation, and displayed() gets the same sum.
                // A page at 90 turned by 270 gives 360, which counts as 0.
                pdfPage->setRotate(ownRotation + turn);
                doc->setScale(scale);
                view.resetFieldViews();
                // Display sizes are whole numbers, so an edge may move by up to a pixel per scale.
                const double tolerance = 1.0 * scale + 0.01;
                for (MVFieldBaseView *fieldView : view.fieldViews()) {
                    // The margin of 4 is added after scaling and does not grow with zoom: a widget
                    // edge pair at 100 and 200 becomes 200 and 400 at scale 2, then 196 and 404.
                    // Views are not paired with widgets by index.
                    const QRectF frame = fieldView->frame();
                    bool found = false;
                    for (const QRectF &w : widgets)
                        found = found
                                || near(frame, displayed(w, box, ownRotation + turn, scale).adjusted(-4, -4, 4, 4),
                                        tolerance);
                    EXPECT_TRUE(found) << "frame " << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                       << frame.height() << " matches no widget";
                }
            }
        }
        pdfPage->setRotate(ownRotation);
    }
}

TEST(FieldLayerFramesTest, SaveAsKeepsValuesAndAppearancesOfAFormShownInViews)
{
    const QString file = corpusFile("pdf/pdfjs-resetform.pdf");
    if (!QFileInfo::exists(file))
        GTEST_SKIP() << "no corpus";
    if (qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--version")}) != 0)
        GTEST_SKIP() << "qpdf is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString saved = dir.filePath(QStringLiteral("saved.pdf"));
    {
        // The document lives in this block alone, so this handle to it is gone before the saved
        // file is read.
        auto doc = fieldfixtures::openDocument(file);
        ASSERT_TRUE(doc);
        // Every page shown with its views, then scrolled away.
        for (long i = 0; i < doc->pageManager()->count(); ++i) {
            MVPageView view(QRectF(0, 0, 700, 900));
            view.setPdfPage(doc->pageManager()->pageAtIndex(i));
            view.show();
            view.loadPageFields();
            view.removeAllFieldViews();
        }
        // Saved after the last page was shown, so whatever the views changed in the fields would
        // reach the file.
        ASSERT_TRUE(doc->saveToPathSecurityProgress(saved, nullptr, nullptr));
    }
    // Name -> value, and name -> how many widgets have a normal appearance.
    auto read = [](const QString &pdf) {
        const QpdfObjects qpdf(pdf);
        // Keyed by field name, because a save may renumber objects. Widgets of one field share an
        // entry in values and add up in appearances.
        std::map<QString, QString> values;
        std::map<QString, int> appearances;
        for (auto it = qpdf.objects.begin(); it != qpdf.objects.end(); ++it) {
            const QJsonObject d = it.value().toObject().value(QStringLiteral("value")).toObject();
            if (d.value(QStringLiteral("/Subtype")).toString() != QLatin1String("/Widget"))
                continue;
            const QString name = qpdf.fullName(d);
            // A JSON document holds an array or an object, so the value is wrapped in an array.
            // Strings, names and null then compare as text; a missing value reads "[null]".
            values[name] = QString::fromUtf8(QJsonDocument(QJsonArray{qpdf.fieldValue(d)}).toJson(QJsonDocument::Compact));
            const QJsonValue ap = d.value(QStringLiteral("/AP"));
            const QJsonObject apDict = ap.isString() ? qpdf.dict(ap) : ap.toObject();
            if (apDict.contains(QStringLiteral("/N")))
                ++appearances[name];
        }
        return std::make_pair(values, appearances);
    };
    const auto before = read(file);
    const auto after = read(saved);
    // Two empty maps would be equal, so the source must first yield some widgets.
    ASSERT_FALSE(before.first.empty());
    EXPECT_EQ(after.first, before.first);
    EXPECT_EQ(after.second, before.second);
    // The counts say nothing of what an appearance shows, so the extracted text is compared too;
    // "-" sends it to standard output.
    QByteArray textBefore, textAfter;
    ASSERT_EQ(qwtest::runTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}, &textBefore), 0);
    ASSERT_EQ(qwtest::runTool(QStringLiteral("pdftotext"), {saved, QStringLiteral("-")}, &textAfter), 0);
    EXPECT_EQ(textAfter, textBefore);
}

} // namespace field_layer_frames_tests
