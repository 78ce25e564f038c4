// Copies of page annotations within a document and into another one: a
// restyled copy leaves its original as it was, the copy has appearance
// streams of its own, and a copy for another document leaves nothing behind
// in its source nor takes the source's pages along. Checked with qpdf.

#include "DocTestSupport.h"

#include "vellum/Annot.h"
#include "vellum/AnnotCopy.h"
#include "vellum/ColorSpaces.h"
#include "vellum/Resources.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace annot_copy_tests {

using namespace doctest;

namespace {

// Two pages; page 2 holds a square with a border, a colour and an
// appearance form, and a link to page 2 itself.
QByteArray sourcePdf()
{
    // The position in the list is the object number: the references count from 1, so the square
    // added fifth is 5 0 R. The tests name 4 0 R, 5 0 R and 6 0 R literally, and an entry put in
    // before them would shift these numbers.
    QList<QByteArray> o;
    o << "<< /Type /Catalog /Pages 2 0 R >>";
    o << "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>";
    o << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] >>";
    o << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Annots [5 0 R 7 0 R] >>";
    // Blue, width 1 and form 6 0 R are the values the restyling changes on the copy and expects to
    // find untouched here.
    o << "<< /Type /Annot /Subtype /Square /Rect [10 10 60 60] /P 4 0 R /C [0 0 1] /BS << /W 1 >> "
         "/AP << /N 6 0 R >> >>";
    o << streamObject("/Type /XObject /Subtype /Form /BBox [0 0 50 50]", "0 0 1 RG 0 0 50 50 re S");
    // The destination names the page object itself, so in a document without that page it cannot
    // stay a plain reference.
    o << "<< /Type /Annot /Subtype /Link /Rect [100 100 150 120] /P 4 0 R /Dest [4 0 R /XYZ 0 300 0] >>";
    return buildPdf(o);
}

// With one page only, this document has no page at index 1, the one the source's link leads to.
QByteArray onePagePdf()
{
    return buildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                     "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"});
}

// The directory is declared first and therefore destroyed last, after the references to the
// document opened from a file in it.
struct Doc {
    QTemporaryDir dir;
    Ref<IPDFDocument> doc;
    Ref<IPDFDocPage> page;
    Ref<IPDFPageAnnots> annots;

    // The page index counts from 0, so page 2 of the source is 1. An answer other than 1 from
    // openFile counts as failure, and the callers assert the result before they touch page or
    // annots.
    bool open(const QByteArray &pdf, int pageIndex)
    {
        const QString in = dir.filePath("in.pdf");
        if (!writeFile(in, pdf) || openFile(in, "", &doc) != 1)
            return false;
        auto pages = Ref<IPDFDocPages>::adopt(doc->GetDocPages());
        page = Ref<IPDFDocPage>::adopt(pages ? pages->GetPage(pageIndex) : nullptr);
        annots = Ref<IPDFPageAnnots>::adopt(GetPdfPageAnnots(page.get()));
        return bool(annots);
    }
    // Each call fetches a handle anew, so the tests compare annotations by GetID rather than by
    // pointer.
    Ref<IPDFPageAnnot> at(int i) const { return Ref<IPDFPageAnnot>::adopt(annots->GetAnnot(i)); }
    // Every object of the saved document as qpdf shows it.
    QJsonObject saved(const QString &name) const
    {
        const QString out = dir.filePath(name);
        // An ASSERT needs a function returning void, so a failed save is recorded here and the
        // helper still goes on to its return value.
        EXPECT_TRUE(saveFile(doc.get(), out));
        qwtest::keepOutput(out);
        QByteArray json;
        qwtest::runTool("qpdf", {"--json=2", "--json-key=qpdf", "--json-stream-data=inline", out}, &json);
        // In qpdf's second JSON version the "qpdf" entry is an array: a header at 0, then the map
        // of objects under keys such as "obj:5 0 R". If the output does not parse, the result is
        // an empty object.
        return QJsonDocument::fromJson(json).object().value("qpdf").toArray().at(1).toObject();
    }
};

QList<QJsonObject> valuesWhere(const QJsonObject &objects, const QString &key, const QString &value)
{
    // Plain objects sit under "value" and streams under "stream", so a form such as 6 0 R never
    // matches here, whatever its /Subtype.
    QList<QJsonObject> out;
    // The keys come in text order, not by number: "obj:10 0 R" precedes "obj:5 0 R". Callers must
    // not read creation order into the list.
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        const QJsonObject v = it.value().toObject().value("value").toObject();
        if (v.value(key).toString() == value)
            out << v;
    }
    return out;
}

// The squares of the objects but the one under that key.
QList<QJsonObject> squaresBesides(const QJsonObject &objects, const QString &key)
{
    QList<QJsonObject> out;
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        const QJsonObject v = it.value().toObject().value("value").toObject();
        if (it.key() != key && v.value("/Subtype").toString() == "/Square")
            out << v;
    }
    return out;
}

QString streamData(const QJsonObject &objects, const QString &ref)
{
    // qpdf gives inline stream data as base64. The reference is passed as it stands in a
    // dictionary, "6 0 R", and a reference that leads to no stream gives an empty string.
    return QString::fromLatin1(QByteArray::fromBase64(
        objects.value("obj:" + ref).toObject().value("stream").toObject().value("data").toString().toLatin1()));
}

Ref<IPDFColor> red()
{
    auto factory = Ref<IPDFFactory>::adopt(CreateFactory());
    auto space = Ref<IPDFColorSpace>::adopt(factory->CreateColorSpace(ColorSpaceKind::DeviceRGB));
    const float c[3] = {1, 0, 0};
    return Ref<IPDFColor>::adopt(factory->CreateColor(space.get(), c, 3));
}

// Colour, border width and a new normal appearance on the copy.
void restyle(IPDFPageAnnot *copy, IPDFDocument *doc)
{
    // Three entries change: /C through the border's stroke colour, /W in /BS, and /N in /AP. If
    // the copy shared its nested dictionaries with the original, these edits would show there too.
    auto ap = Ref<IPDFAP>::adopt(Ref<IPDFAnnot>::adopt(copy->GetAnnot())->GetAP());
    auto border = Ref<IPDFBorderDesc>::adopt(ap->GetBorderDesc());
    // A failing ASSERT leaves this function alone; the calling test runs on and fails at its own
    // checks of the saved copy.
    ASSERT_TRUE(border->SetStrokeColor(red().get()));
    ASSERT_TRUE(Ref<IPDFBorderStyleDesc>::adopt(border->GetBorderStyleDesc())->SetBorderWidth(5));
    auto resources = Ref<IPDFDocResources>::adopt(GetPdfDocResources(doc));
    auto form = Ref<IPDFForm>::adopt(resources->AddForm({0, 50, 0, 50}));
    auto appearance = Ref<IPDFAppearance>::adopt(ap->GetAppearance());
    ASSERT_TRUE(Ref<IPDFAPUnique>::adopt(appearance->NewAPCommon(APState::Normal, form.get())));
}

} // namespace

TEST(AnnotCopy, RestyledCopyLeavesTheOriginalAsItWas)
{
    const struct Case {
        const char *name;
        bool otherDocument;
    } cases[] = {{"in the same document", false}, {"into another document", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both documents are opened afresh for each case, so the copy made in the first cannot be
        // counted in the second.
        Doc source, other;
        ASSERT_TRUE(source.open(sourcePdf(), 1));
        ASSERT_TRUE(other.open(onePagePdf(), 0));
        Doc &target = c.otherDocument ? other : source;
        // Cloning makes the copy for the document of the given page; it joins the page's
        // annotations with AddAnnot below.
        auto copy = Ref<IPDFPageAnnot>::adopt(ClonePdfPageAnnot(source.at(0).get(), target.page.get()));
        ASSERT_TRUE(copy);
        EXPECT_NE(copy->GetID(), source.at(0)->GetID());
        auto placed = Ref<IPDFPageAnnot>::adopt(target.annots->AddAnnot(copy.get()));
        ASSERT_TRUE(placed) << "a copy belongs to the target's document";
        // The edits go through the handle that was cloned, not the one AddAnnot gave back, so they
        // must reach the dictionary that was placed.
        restyle(copy.get(), target.doc.get());

        const QJsonObject kept = source.saved("source.pdf");
        // One square is right in both cases: within one document it is the copy, as 5 0 R is left
        // out; with two documents nothing is left out and it is the original.
        EXPECT_EQ(squaresBesides(kept, c.otherDocument ? "" : "obj:5 0 R").size(), 1)
            << "the source keeps no orphan copy";
        const QJsonObject original = kept.value("obj:5 0 R").toObject().value("value").toObject();
        EXPECT_EQ(original.value("/C").toArray(), QJsonArray({0, 0, 1}));
        EXPECT_EQ(original.value("/BS").toObject().value("/W").toInt(), 1);
        EXPECT_EQ(original.value("/AP").toObject().value("/N").toString(), "6 0 R");
        EXPECT_EQ(streamData(kept, "6 0 R"), "0 0 1 RG 0 0 50 50 re S");

        // Within one document the copy is in the file already saved, so no second save is needed.
        const QJsonObject made = c.otherDocument ? other.saved("target.pdf") : kept;
        const QList<QJsonObject> copies = squaresBesides(made, c.otherDocument ? "" : "obj:5 0 R");
        ASSERT_EQ(copies.size(), 1);
        const QJsonObject restyled = copies.first();
        EXPECT_EQ(restyled.value("/C").toArray(), QJsonArray({1, 0, 0}));
        EXPECT_EQ(restyled.value("/BS").toObject().value("/W").toInt(), 5);
        // Object numbers say something only within one file: in the other document 6 0 R could
        // rightly be the copy's own form.
        if (!c.otherDocument) {
            EXPECT_NE(restyled.value("/AP").toObject().value("/N").toString(), "6 0 R");
        }
        EXPECT_FALSE(restyled.contains("/Popup"));
    }
}

TEST(AnnotCopy, CopiedAppearanceIsAStreamOfItsOwn)
{
    Doc source;
    ASSERT_TRUE(source.open(sourcePdf(), 1));
    // Clone takes no page, unlike ClonePdfPageAnnot, and the copy is placed in the document it
    // came from.
    auto copy = Ref<IPDFPageAnnot>::adopt(source.at(0)->Clone());
    ASSERT_TRUE(copy);
    ASSERT_TRUE(Ref<IPDFPageAnnot>::adopt(source.annots->AddAnnot(copy.get())));
    const QJsonObject objects = source.saved("copied.pdf");
    const QList<QJsonObject> squares = valuesWhere(objects, "/Subtype", "/Square");
    ASSERT_EQ(squares.size(), 2);
    const QString first = squares[0].value("/AP").toObject().value("/N").toString();
    const QString second = squares[1].value("/AP").toObject().value("/N").toString();
    // Different references with equal data show that the form was duplicated and not shared.
    EXPECT_NE(first, second);
    EXPECT_EQ(streamData(objects, first), streamData(objects, second));
    // Both squares lie on the same page, so /P has to name the same object although the appearance
    // was duplicated.
    EXPECT_EQ(squares[0].value("/P").toString(), squares[1].value("/P").toString());
}

// Through a one-page document and back, as the clipboard keeps its copies:
// the link still leads to page 2, and no page travels with it.
TEST(AnnotCopy, LinkToAPageSurvivesTheRoundTripThroughAnotherDocument)
{
    Doc source, store;
    ASSERT_TRUE(source.open(sourcePdf(), 1));
    ASSERT_TRUE(store.open(onePagePdf(), 0));
    auto kept = Ref<IPDFPageAnnot>::adopt(ClonePdfPageAnnot(source.at(1).get(), store.page.get()));
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->GetKind(), AnnotKind::Link);
    // The way back starts from a copy that is not yet placed on any page of the store, so the
    // destination must already be resolvable from the clone itself.
    auto back = Ref<IPDFPageAnnot>::adopt(ClonePdfPageAnnot(kept.get(), source.page.get()));
    ASSERT_TRUE(back);
    ASSERT_TRUE(Ref<IPDFPageAnnot>::adopt(source.annots->AddAnnot(back.get())));
    // Placed only now, so that the saved store holds the link whose destination is checked below.
    ASSERT_TRUE(Ref<IPDFPageAnnot>::adopt(store.annots->AddAnnot(kept.get())));

    const QJsonObject stored = store.saved("store.pdf");
    EXPECT_EQ(valuesWhere(stored, "/Type", "/Page").size(), 1) << "no page of the source was copied";
    const QJsonArray storedDest = valuesWhere(stored, "/Subtype", "/Link").value(0).value("/Dest").toArray();
    // Page 2 has index 1. A reference would be a JSON string, for which toInt gives the default
    // -1, so this also fails if /Dest still names a page object.
    EXPECT_EQ(storedDest.at(0).toInt(-1), 1) << "a page the store lacks is kept by its index";

    const QJsonObject saved = source.saved("back.pdf");
    const QList<QJsonObject> links = valuesWhere(saved, "/Subtype", "/Link");
    // The original and the copy that came back. Both must name 4 0 R, which means the index 1 was
    // turned into a page reference again.
    ASSERT_EQ(links.size(), 2);
    for (const QJsonObject &link : links)
        EXPECT_EQ(link.value("/Dest").toArray().at(0).toString(), "4 0 R");
}

} // namespace annot_copy_tests
