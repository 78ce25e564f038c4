// A note's place on an annotation without a pop-up makes the pop-up:
// closed, pointing to its parent, named by it and right after it in /Annots,
// also for an annotation that reaches the page only later.

#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"
#include "page/GXPDFPageManager.h"
#include "values/strings/GXPDFStream.h"

#include "testsupport/PdfBuilder.h"
#include "testsupport/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Opens a page with a square and a circle annotation. If any step fails, list stays null, so a
// test has to check it first. The folder is declared before the document and is therefore removed
// after the document is gone.
struct Doc {
    QTemporaryDir dir;
    std::shared_ptr<GXPDFDocument> doc;
    std::shared_ptr<GXPDFPageAnnots> list;

    Doc()
    {
        // The objects are numbered from 1 in the order given: 3 is the page, 4 the square and 5
        // the circle.
        const QByteArray pdf = qwtest::pdfFromObjects(
            {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 300] /Annots [4 0 R 5 0 R] >>",
             "<< /Type /Annot /Subtype /Square /Rect [20 20 80 80] /C [1 0 0] >>",
             "<< /Type /Annot /Subtype /Circle /Rect [120 20 180 80] /C [0 0 1] >>"},
            "%PDF-1.7\n");
        const QString path = dir.filePath(QStringLiteral("in.pdf"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return;
        f.write(pdf);
        f.close();
        doc = GXPDFDocument::newDocument();
        if (doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != GXPDFDocument::Opened) {
            doc.reset();
            return;
        }
        list = doc->pageManager()->pageAtIndex(0)->pdfPageAnnots();
    }
    // /Annots of the saved file as "Subtype" names, and the dictionaries.
    QList<QJsonObject> saved(const QString &name, QJsonObject *objects)
    {
        const QString out = dir.filePath(name);
        if (!doc->saveToPathSecurityProgress(out, nullptr, nullptr))
            return {};
        qwtest::keepOutput(out);
        QByteArray json;
        // A failed save or a non-zero exit of qpdf, which it also gives for mere warnings, answers
        // an empty list. The callers' comparison of the subtypes then fails.
        if (qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--json=2"), out}, &json) != 0)
            return {};
        const QJsonObject root = QJsonDocument::fromJson(json).object();
        *objects = root[QStringLiteral("qpdf")].toArray()[1].toObject();
        const QString pageRef = root[QStringLiteral("pages")].toArray()[0].toObject()[QStringLiteral("object")].toString();
        const QJsonObject page = (*objects)[QStringLiteral("obj:") + pageRef].toObject()[QStringLiteral("value")].toObject();
        QList<QJsonObject> dicts;
        for (const QJsonValue &ref : page[QStringLiteral("/Annots")].toArray()) {
            QJsonObject d = (*objects)[QStringLiteral("obj:") + ref.toString()].toObject()[QStringLiteral("value")].toObject();
            // The object's own reference goes in with its entries, so that /Parent and /Popup can
            // be compared with it. PDF names start with a slash here, so the key "ref" meets none
            // of them.
            d[QStringLiteral("ref")] = ref.toString();
            dicts.append(d);
        }
        return dicts;
    }
};

QStringList subtypes(const QList<QJsonObject> &dicts)
{
    QStringList out;
    for (const QJsonObject &d : dicts)
        out << d[QStringLiteral("/Subtype")].toString();
    return out;
}

} // namespace

TEST(PopupCreationTest, PlacingANoteMakesAClosedPopupAfterItsParent)
{
    Doc d;
    ASSERT_TRUE(d.list);
    const auto square = d.list->annots().at(0);
    ASSERT_FALSE(square->popup());
    const QRectF place(200, 50, 150, 100);
    square->setPopAnnotRect(place);
    ASSERT_TRUE(square->popup());
    EXPECT_EQ(square->popAnnotRect(), place);
    EXPECT_FALSE(square->isInitialOpenStatus());
    EXPECT_EQ(d.list->annots().size(), 2) << "a pop-up is no element of the list";
    // The second placing has to move the pop-up that is there, not make another. The saved file
    // shows this too: it has one /Popup, at the moved place.
    square->setPopAnnotRect(place.translated(10, 0));
    EXPECT_EQ(d.list->annots().size(), 2);

    QJsonObject objects;
    const auto dicts = d.saved(QStringLiteral("popup.pdf"), &objects);
    ASSERT_EQ(subtypes(dicts), (QStringList{"/Square", "/Popup", "/Circle"}));
    const QJsonObject popup = dicts[1];
    // The link goes both ways: the pop-up names its parent and the parent names its pop-up.
    EXPECT_EQ(popup[QStringLiteral("/Parent")].toString(), dicts[0][QStringLiteral("ref")].toString());
    EXPECT_EQ(dicts[0][QStringLiteral("/Popup")].toString(), popup[QStringLiteral("ref")].toString());
    // A missing /Open reads as false as well, so the entry may be left out.
    EXPECT_FALSE(popup[QStringLiteral("/Open")].toBool());
    // Display (210, 50, 150, 100) on a 300 high page at scale 1.
    const QJsonArray r = popup[QStringLiteral("/Rect")].toArray();
    ASSERT_EQ(r.size(), 4);
    // PDF counts y from the bottom of the page. Left is 210 and right 210 + 150 = 360, the top is
    // 300 - 50 = 250 and the bottom 250 - 100 = 150.
    EXPECT_NEAR(r[0].toDouble(), 210, 0.01);
    EXPECT_NEAR(r[1].toDouble(), 150, 0.01);
    EXPECT_NEAR(r[2].toDouble(), 360, 0.01);
    EXPECT_NEAR(r[3].toDouble(), 250, 0.01);
}

TEST(PopupCreationTest, AnAnnotationAddedLaterTakesItsPopupAlong)
{
    Doc d;
    ASSERT_TRUE(d.list);
    auto ink = d.list->createAnnot(8);
    ASSERT_TRUE(ink);
    ink->closeUndoRedo();
    // Rectangle, pop-up place and open state are all set before the annotation is in the list, so
    // the pop-up exists before its parent has a place in /Annots.
    ink->setRect(QRectF(250, 150, 40, 40));
    ink->setPopAnnotRect(QRectF(20, 150, 120, 90));
    ink->setIsInitialOpenStatus(true);
    ink->openUndoRedo();
    // Element 1 is the circle, so the new annotation goes between the two already there.
    d.list->insertBefore(ink, d.list->annots().at(1));

    QJsonObject objects;
    const auto dicts = d.saved(QStringLiteral("added.pdf"), &objects);
    // The added annotation is saved as /Square, so it is the second of the two, with its pop-up
    // right behind it and still in front of the circle.
    ASSERT_EQ(subtypes(dicts), (QStringList{"/Square", "/Square", "/Popup", "/Circle"}));
    EXPECT_EQ(dicts[2][QStringLiteral("/Parent")].toString(), dicts[1][QStringLiteral("ref")].toString());
    // The open state set before the insertion has to reach the file with the pop-up.
    EXPECT_TRUE(dicts[2][QStringLiteral("/Open")].toBool());
}
