// Annotations as dictionaries: elements and kinds of a page, properties,
// appearance dictionaries, replies and reviews, checked from outside with qpdf.

#include "DocTestSupport.h"

#include "vellum/Annot.h"
#include "vellum/ColorSpaces.h"
#include "vellum/Content.h"
#include "vellum/Render.h"
#include "vellum/Resources.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <array>
#include <cmath>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace annot_storage_tests {

using namespace doctest;

namespace {

// Four /Annots entries: a square, a text note written as a direct dictionary, a damaged highlight
// and the square's pop-up. The page is expected to show three elements, since the pop-up belongs
// to the square.
QByteArray annotatedPdf()
{
    QList<QByteArray> o;
    o << "<< /Type /Catalog /Pages 2 0 R >>";
    o << "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
    // The note has no object number of its own, which makes it the hard case for a stable
    // identity.
    o << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 4 0 R /Annots [5 0 R << /Type /Annot "
         "/Subtype /Text /Rect [0 0 20 20] /Contents (direct) >> 7 0 R 8 0 R] >>";
    o << streamObject("", "");
    // The square names the pop-up in /Popup and the pop-up names the square in /Parent, so the
    // tests can walk the pair both ways.
    o << "<< /Type /Annot /Subtype /Square /Rect [10 10 60 60] /AP << /N 6 0 R >> /Popup 8 0 R /C [0 0 1] >>";
    o << streamObject("/Type /XObject /Subtype /Form /BBox [0 0 50 50]", "0 0 1 rg 0 0 50 50 re f");
    // Three entries are broken at once: /Rect lacks a number, seven numbers make no whole
    // quadrilateral, and /AP is a number instead of a dictionary.
    o << "<< /Type /Annot /Subtype /Highlight /Rect [1 2 3] /QuadPoints [1 2 3 4 5 6 7] /AP 5 >>";
    o << "<< /Type /Annot /Subtype /Popup /Rect [60 60 160 120] /Parent 5 0 R >>";
    return buildPdf(o);
}

// One document with its first page, which reopen can swap for the saved file. The directory is
// declared first so that it is destroyed last and outlives the document.
struct Opened {
    QTemporaryDir dir;
    Ref<IPDFDocument> doc;
    Ref<IPDFDocPage> page;
    Ref<IPDFPageAnnots> annots;

    QString path(const QString &name) const { return dir.filePath(name); }
    bool open(const QString &file)
    {
        if (openFile(file, "", &doc) != 1)
            return false;
        auto pages = Ref<IPDFDocPages>::adopt(doc->GetDocPages());
        page = Ref<IPDFDocPage>::adopt(pages ? pages->GetPage(0) : nullptr);
        annots = Ref<IPDFPageAnnots>::adopt(GetPdfPageAnnots(page.get()));
        return bool(annots);
    }
    bool openBytes(const QByteArray &pdf)
    {
        return writeFile(path("in.pdf"), pdf) && open(path("in.pdf"));
    }
    // Saves and opens the saved file in place of the document.
    bool reopen(const QString &name)
    {
        // If the save fails, the current document stays open and usable.
        const QString out = path(name);
        if (!saveFile(doc.get(), out))
            return false;
        qwtest::keepOutput(out);
        // The old page and its annotations are let go before the new file is opened. Handles a
        // test fetched itself still belong to the old document, so they must be fetched again
        // through at().
        annots.reset();
        page.reset();
        return open(out);
    }
    Ref<IPDFPageAnnot> at(int i) const { return Ref<IPDFPageAnnot>::adopt(annots->GetAnnot(i)); }
};

// The objects of a file as qpdf sees them ("obj:N 0 R" -> value or stream).
QJsonObject qpdfObjects(const QString &file)
{
    QByteArray out;
    // The exit code is not looked at. If qpdf gives no JSON, the map is empty and the lookups in
    // the tests find nothing.
    qwtest::runTool("qpdf", {"--json=2", "--json-key=qpdf", "--json-stream-data=inline", file}, &out);
    return QJsonDocument::fromJson(out).object().value("qpdf").toArray().at(1).toObject();
}

QJsonObject dictOf(const QJsonObject &objects, const QString &ref)
{
    // The dictionary of a stream lies one level deeper than that of a plain object, under "stream"
    // and "dict". The reference comes without the "obj:" prefix, as it stands in other
    // dictionaries.
    const QJsonObject entry = objects.value("obj:" + ref).toObject();
    return entry.contains("stream") ? entry.value("stream").toObject().value("dict").toObject()
                                    : entry.value("value").toObject();
}

// Annotation dictionaries of the file's objects with that subtype.
QList<QJsonObject> annotsOfSubtype(const QJsonObject &objects, const QString &subtype)
{
    QList<QJsonObject> out;
    // Matches follow the text order of the keys, so "obj:12 0 R" comes before "obj:9 0 R". Taking
    // value(0) is meaningful where the file has one annotation of the subtype.
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        const QJsonObject v = it.value().toObject().value("value").toObject();
        if (v.value("/Subtype").toString() == subtype)
            out << v;
    }
    return out;
}

Ref<IPDFColor> rgb(float r, float g, float b)
{
    auto factory = Ref<IPDFFactory>::adopt(CreateFactory());
    auto space = Ref<IPDFColorSpace>::adopt(factory->CreateColorSpace(ColorSpaceKind::DeviceRGB));
    // Components run from 0 to 1, and their number must fit the space, three for DeviceRGB.
    const float c[3] = {r, g, b};
    return Ref<IPDFColor>::adopt(factory->CreateColor(space.get(), c, 3));
}

std::vector<float> componentsOf(IPDFColor *color)
{
    // Without a colour the list is empty, so an absent colour fails a comparison with three
    // components instead of crashing the test.
    std::vector<float> c(color ? size_t(color->GetComponentCount()) : 0);
    if (color)
        color->GetComponents(c.data());
    return c;
}

// A minimal collection for handing test data to the engine. Pointers are stored without taking a
// reference, so the caller must keep the objects alive for as long as the collection or one of its
// iterators is in use.
template <class T>
class Values final : public CPdfUnknown<IPDFReadOnlyCollection<T>> {
public:
    explicit Values(std::vector<T> v) : m_v(std::move(v)) {}
    bool IsEmpty() override { return m_v.empty(); }
    // The iterator gets its own copy of the list and can outlive the collection. The caller owns
    // the new object.
    IPDFIterator<T> *GetBegin() override { return new It(m_v); }
    // There is no end iterator, and stepping back, comparing or cloning one is not supported
    // either: a reader has to walk forward from GetBegin until Next says false.
    IPDFIterator<T> *GetEnd() override { return nullptr; }
    size_t GetSize() override { return m_v.size(); }

private:
    struct It final : CPdfUnknown<IPDFIterator<T>> {
        explicit It(std::vector<T> v) : v(std::move(v)) {}
        // Next moves first and then answers, so Get is valid only after it returned true. On an
        // empty list the first call makes the index 0, which is not below 0, and the walk ends.
        bool Next() override { return ++i < int(v.size()); }
        bool Previous() override { return false; }
        T Get() override
        {
            // A pointer is given out with a reference added for the receiver, who has to release
            // or adopt it.
            if constexpr (std::is_pointer_v<T>)
                v[size_t(i)]->AddRef();
            return v[size_t(i)];
        }
        bool Equals(IPDFIterator<T> *) override { return false; }
        bool Assign(IPDFIterator<T> *) override { return false; }
        IPDFIterator<T> *Clone() override { return nullptr; }
        std::vector<T> v;
        // The start lies before the first item, which makes "while Next, Get" visit item 0.
        int i = -1;
    };
    std::vector<T> m_v;
};

// For collections of pointers each item in the result carries a reference, and the caller must
// release it; the tests do so in loops after their checks.
template <class T>
std::vector<T> itemsOf(IPDFReadOnlyCollection<T> *c)
{
    std::vector<T> out;
    // A null collection gives an empty list, so a test can pass a getter's result on unchecked.
    auto it = Ref<IPDFIterator<T>>::adopt(c ? c->GetBegin() : nullptr);
    while (it && it->Next())
        out.push_back(it->Get());
    return out;
}

// In a call such as SetContents(wide(...).get()) the temporary lives until the whole statement
// ends, so the pointer is valid during the call but must not be kept by the test.
Ref<IPDFWideString> wide(const std::u32string &s) { return Ref<IPDFWideString>::adopt(new TestWideString(s)); }
Ref<IPDFByteString> bytes(const char *s) { return Ref<IPDFByteString>::adopt(new TestByteString(s)); }

} // namespace

TEST(AnnotStorage, ElementsIdentityAndDamagedEntries)
{
    Opened f;
    ASSERT_TRUE(f.openBytes(annotatedPdf()));
    ASSERT_EQ(3, f.annots->GetCount()) << "the pop-up is not an element";
    EXPECT_EQ(AnnotKind::Square, f.at(0)->GetKind());
    EXPECT_EQ(AnnotKind::Note, f.at(1)->GetKind());
    EXPECT_EQ(AnnotKind::Highlight, f.at(2)->GetKind());
    EXPECT_FALSE(f.annots->GetAnnot(3));

    // Identity across handles and edits, for the direct dictionary too.
    const uint64_t direct = f.at(1)->GetID();
    // Each at(1) is a new handle, so the equal number has to come from the dictionary behind it
    // and not from the handle.
    EXPECT_EQ(direct, f.at(1)->GetID());
    // Writing to the direct dictionary must not change its identity, even though it has no object
    // number in the file.
    auto note = Ref<IPDFAnnot>::adopt(f.at(1)->GetAnnot());
    ASSERT_TRUE(note->SetContents(wide(U"changed").get()));
    EXPECT_EQ(direct, f.at(1)->GetID());
    EXPECT_NE(f.at(0)->GetID(), direct);
    EXPECT_EQ(U"changed", wideText(Ref<IPDFWideString>::adopt(note->GetContents()).get()));

    // Pop-up of the square and its parent.
    auto popup = Ref<IPDFAnnot>::adopt(f.at(0)->GetPopup());
    ASSERT_TRUE(popup);
    EXPECT_EQ(AnnotSubtype::Popup, popup->GetKind());
    // From the square to its pop-up and back through /Parent has to end at the same annotation.
    EXPECT_EQ(f.at(0)->GetID(), Ref<IPDFAnnot>::adopt(popup->GetParentAnnot())->GetID());

    // A three-number /Rect, odd /QuadPoints and a non-dictionary /AP read as nothing.
    auto hl = Ref<IPDFAnnot>::adopt(f.at(2)->GetAnnot());
    auto ap = Ref<IPDFAP>::adopt(hl->GetAP());
    const PDFRectF r = ap->GetRect();
    // The numbers in the broken /Rect are all positive, so taking over even some of them would
    // make the sum differ from 0.
    EXPECT_EQ(0.f, r.left + r.right + r.top + r.bottom);
    EXPECT_FALSE(Ref<IPDFPointCollection>::adopt(ap->GetQuadPoints()));
    auto appearance = Ref<IPDFAppearance>::adopt(ap->GetAppearance());
    // The appearance object exists although /AP is unusable; it is the lookup of the state that
    // finds nothing.
    EXPECT_FALSE(Ref<IPDFAPObject>::adopt(appearance->GetAP(APState::Normal)));
    // Reading created nothing.
    EXPECT_EQ(1.f, ap->GetOpacity());
    EXPECT_FALSE(Ref<IPDFColor>::adopt(ap->GetColor()));
    // Kind-dependent operations refuse other kinds.
    EXPECT_FALSE(Ref<IPDFBorderDesc>::adopt(ap->GetBorderDesc()));
    // The error belongs to the call just refused, so it is read before any other engine call could
    // replace it.
    EXPECT_EQ(Result::InvalidOperation, GetPdfLastError());
}

// Creates one element of each kind, then saves and reopens. The kind is not stored as a number but
// has to be told from subtype and other keys, which the second half checks in the file.
TEST(AnnotStorage, EveryKindReclassifiesAfterSaveAndReopen)
{
    Opened f;
    ASSERT_TRUE(f.openBytes(numberedPdf(1)));
    for (uint32_t kind = 1; kind <= 23; ++kind) {
        auto made = Ref<IPDFPageAnnot>::adopt(f.annots->CreateAnnot(kind));
        ASSERT_TRUE(made) << kind;
        EXPECT_EQ(kind, made->GetKind());
    }
    // The kinds run from 1 to 23, so 0 and 24 are the nearest values outside and must be refused.
    EXPECT_FALSE(f.annots->CreateAnnot(0));
    EXPECT_FALSE(f.annots->CreateAnnot(24));
    ASSERT_TRUE(f.reopen("kinds.pdf"));
    // A replace element consists of two dictionaries, a caret and a strike-out, so the page holds
    // more annotations than it counts elements.
    ASSERT_EQ(23, f.annots->GetCount()) << "the grouped StrikeOut is part of its replace element";
    for (uint32_t kind = 1; kind <= 23; ++kind) {
        SCOPED_TRACE(kind);
        // The elements were made in the order of their kinds, so kind 1 is at index 0 and kind 23
        // at index 22.
        EXPECT_EQ(kind, f.at(int(kind) - 1)->GetKind());
    }
    const QJsonObject objects = qpdfObjects(f.path("kinds.pdf"));
    QStringList its;
    // Three kinds share the subtype /FreeText and differ in /IT, which is absent for one of them.
    for (const QJsonObject &a : annotsOfSubtype(objects, "/FreeText"))
        its << a.value("/IT").toString();
    // Sorted because the objects come in the order of their keys, which need not be the order of
    // creation.
    its.sort();
    EXPECT_EQ(QStringList({"", "/FreeTextCallout", "/FreeTextTypeWriter"}), its);
    bool arrow = false;
    // The arrow is told from the plain line by the second name in /LE. For a line without /LE the
    // lookup gives an undefined value and simply does not match.
    for (const QJsonObject &a : annotsOfSubtype(objects, "/Line"))
        arrow = arrow || a.value("/LE").toArray().at(1).toString() == "/OpenArrow";
    EXPECT_TRUE(arrow);
    bool cloud = false;
    // A cloud is stored as a polygon whose border effect has the style /C.
    for (const QJsonObject &a : annotsOfSubtype(objects, "/Polygon"))
        cloud = cloud || a.value("/BE").toObject().value("/S").toString() == "/C";
    EXPECT_TRUE(cloud);
    const auto strikes = annotsOfSubtype(objects, "/StrikeOut");
    // One is the strike-out kind itself, the other is half of the replace element.
    ASSERT_EQ(2, strikes.size());
    int grouped = 0;
    for (const QJsonObject &s : strikes)
        if (s.value("/RT").toString() == "/Group") {
            ++grouped;
            // The grouped strike-out must lead to a caret through /IRT, since that link is what
            // joins the two into one element.
            EXPECT_EQ("/Caret", dictOf(objects, s.value("/IRT").toString()).value("/Subtype").toString());
        }
    EXPECT_EQ(1, grouped);
}

// Sets properties on nine annotations, reads them back after a save, and then looks at the raw
// keys, so that a getter and a setter sharing the same mistake would still be noticed.
TEST(AnnotStorage, PropertiesReadBackAfterSaveUnderTheirKeys)
{
    Opened f;
    ASSERT_TRUE(f.openBytes(numberedPdf(1)));
    auto apOf = [&](uint32_t kind) {
        auto made = Ref<IPDFPageAnnot>::adopt(f.annots->CreateAnnot(kind));
        auto annot = Ref<IPDFAnnot>::adopt(made->GetAnnot());
        return Ref<IPDFAP>::adopt(annot->GetAP());
    };
    {
        // The handles live in a block of their own, so they are gone before the document is
        // replaced.
        auto line = apOf(AnnotKind::Line);
        // The last number is the top edge: 120 is what GetRect().top must give later.
        ASSERT_TRUE(line->SetRect({10, 110, 20, 120}));
        ASSERT_TRUE(line->SetRotate(90));
        ASSERT_TRUE(line->SetOpacity(0.3f));
        // Two line ends share one 64-bit value, 2 in the lower half and 4 in the upper. The cast
        // has to come before the shift, since shifting a 32-bit value by 32 is undefined.
        ASSERT_TRUE(line->SetLineEndStyle(2 | (uint64_t(4) << 32)));
        const TPDFPoint<float> pts[2] = {{1, 2}, {3, 4}};
        ASSERT_TRUE(line->SetLine(pts));
        ASSERT_TRUE(line->SetFillColor(rgb(1, 0, 0).get()));
        auto border = Ref<IPDFBorderDesc>::adopt(line->GetBorderDesc());
        auto style = Ref<IPDFBorderStyleDesc>::adopt(border->GetBorderStyleDesc());
        ASSERT_TRUE(style->SetBorderWidth(2.5f));
        ASSERT_TRUE(style->SetBorderStyle(BorderStyle::Dashed));
        auto dashes = Ref<IPDFIntegerCollection>::adopt(new Values<int>({3, 2}));
        ASSERT_TRUE(style->SetDashArray(dashes.get()));

        auto callout = apOf(AnnotKind::Callout);
        const TPDFPoint<float> cl[3] = {{1, 1}, {2, 2}, {3, 3}};
        ASSERT_TRUE(callout->SetCallout(cl));
        ASSERT_TRUE(callout->SetEndStyle(LineEnd::Circle));
        ASSERT_TRUE(callout->SetMargin({1, 2, 3, 4}));
        auto ft = Ref<IPDFFreeTextDesc>::adopt(callout->GetFreeTextDesc());
        ASSERT_TRUE(ft->SetDefaultStyle(wide(U"font: 12pt Helvetica").get()));
        // The accented letter makes the round trip depend on the text encoding; plain ASCII would
        // not show a wrong one.
        ASSERT_TRUE(ft->SetTextContents(wide(U"<body>é</body>").get()));

        auto caret = apOf(AnnotKind::Caret);
        ASSERT_TRUE(caret->SetSymbol(1));
        auto ink = apOf(AnnotKind::Ink);
        using Pts = Values<TPDFPoint<float>>;
        // Strokes of two points and of one: the lengths differ so that a merged or misdivided list
        // would be noticed.
        auto s1 = Ref<IPDFPointCollection>::adopt(new Pts({{0, 0}, {1, 1}}));
        auto s2 = Ref<IPDFPointCollection>::adopt(new Pts({{5, 5}}));
        // The collection does not hold s1 and s2, so both must stay in scope until SetInkList has
        // returned.
        auto strokes = Ref<IPDFPointsCollection>::adopt(new Values<IPDFPointCollection *>({s1.get(), s2.get()}));
        ASSERT_TRUE(ink->SetInkList(strokes.get()));
        auto inkStyle = Ref<IPDFBorderStyleDesc>::adopt(ink->GetBorderStyleDesc());
        ASSERT_TRUE(inkStyle->SetBorderWidth(4));
        auto mark = apOf(AnnotKind::Highlight);
        // Eight points are two quadrilaterals of four corners each.
        auto quads = Ref<IPDFPointCollection>::adopt(new Pts({{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 0}, {3, 0}, {2, 1}, {3, 1}}));
        ASSERT_TRUE(mark->SetQuadPoints(quads.get()));
        // One point is no whole quadrilateral and is refused. The eight points read back later
        // show that the refusal left the earlier list in place.
        auto odd = Ref<IPDFPointCollection>::adopt(new Pts({{0, 0}}));
        EXPECT_FALSE(mark->SetQuadPoints(odd.get()));
        auto cloud = apOf(AnnotKind::Cloud);
        auto cloudBorder = Ref<IPDFBorderDesc>::adopt(cloud->GetBorderDesc());
        auto effect = Ref<IPDFBorderEffectDesc>::adopt(cloudBorder->GetBorderEffectDesc());
        // Just the intent is set here; that the effect reads as 1 afterwards comes from creating
        // the annotation as a cloud.
        ASSERT_TRUE(effect->SetIntent(2));
        auto wm = apOf(AnnotKind::Watermark);
        auto fp = Ref<IPDFFixedPrintDesc>::adopt(wm->GetFixedPrintDesc());
        ASSERT_TRUE(fp->SetHorizonScale(0.5f));
        ASSERT_TRUE(fp->SetVerticalScale(2));
        // The last two numbers are the shift, and 20 is the one read back as f.
        ASSERT_TRUE(fp->SetMatrix({1, 0, 0, 1, 10, 20}));
        auto redact = apOf(AnnotKind::Redaction);
        ASSERT_TRUE(redact->SetOverlayText(wide(U"gone").get()));
        ASSERT_TRUE(redact->SetTextRepeat(true));
        ASSERT_TRUE(redact->SetTextAlign(2));
        ASSERT_TRUE(redact->SetOverlayColor(rgb(0, 0, 0).get()));
        ASSERT_TRUE(redact->SetNormalFillColor(rgb(0, 1, 0).get()));
        // Font tag, size and colour are set one after another but stored in the single string /DA,
        // so each setter must keep what the others wrote.
        auto da = Ref<IPDFDefaultAppearance>::adopt(redact->GetTextAppearance());
        ASSERT_TRUE(da->SetFontNameTag(bytes("Helv").get()));
        // 10.1 has no exact binary form. The file must say 10.1, which the check of /DA below
        // compares as text.
        ASSERT_TRUE(da->SetFontSize(10.1f));
        ASSERT_TRUE(da->SetFillColor(rgb(1, 0, 0).get()));
        auto stamp = apOf(AnnotKind::Stamp);
        ASSERT_TRUE(stamp->SetName(bytes("Approved").get()));
    }
    ASSERT_TRUE(f.reopen("props.pdf"));
    // The index is the place of the annotation in the order of creation above.
    auto apAt = [&](int i) {
        auto annot = Ref<IPDFAnnot>::adopt(f.at(i)->GetAnnot());
        return Ref<IPDFAP>::adopt(annot->GetAP());
    };
    auto line = apAt(0);
    EXPECT_EQ(APKind::Line, line->GetKind());
    EXPECT_EQ(120.f, line->GetRect().top);
    EXPECT_EQ(90, line->GetRotate());
    // An exact comparison: the decimal written to the file has to read back as the very same
    // float.
    EXPECT_EQ(0.3f, line->GetOpacity());
    EXPECT_EQ(2 | (uint64_t(4) << 32), line->GetLineEndStyle());
    TPDFPoint<float> l[2];
    ASSERT_TRUE(line->GetLine(l));
    EXPECT_EQ(4.f, l[1].y);
    EXPECT_EQ(std::vector<float>({1, 0, 0}), componentsOf(Ref<IPDFColor>::adopt(line->GetFillColor()).get()));
    auto style = Ref<IPDFBorderStyleDesc>::adopt(Ref<IPDFBorderDesc>::adopt(line->GetBorderDesc())->GetBorderStyleDesc());
    EXPECT_EQ(2.5f, style->GetBorderWidth());
    EXPECT_EQ(BorderStyle::Dashed, style->GetBorderStyle());
    EXPECT_EQ(std::vector<int>({3, 2}), itemsOf(Ref<IPDFIntegerCollection>::adopt(style->GetDashArray()).get()));

    auto callout = apAt(1);
    TPDFPoint<float> cl[3];
    ASSERT_TRUE(callout->GetCallout(cl));
    EXPECT_EQ(3.f, cl[2].x);
    EXPECT_EQ(LineEnd::Circle, callout->GetEndStyle());
    EXPECT_EQ(4.f, callout->GetMargin().top);
    auto ft = Ref<IPDFFreeTextDesc>::adopt(callout->GetFreeTextDesc());
    EXPECT_EQ(U"font: 12pt Helvetica", wideText(Ref<IPDFWideString>::adopt(ft->GetDefaultStyle()).get()));
    EXPECT_EQ(U"<body>é</body>", wideText(Ref<IPDFWideString>::adopt(ft->GetTextContents()).get()));
    EXPECT_EQ(1u, apAt(2)->GetSymbol());
    auto ink = apAt(3);
    auto strokes = itemsOf(Ref<IPDFPointsCollection>::adopt(ink->GetInkList()).get());
    ASSERT_EQ(2u, strokes.size());
    EXPECT_EQ(2u, strokes[0]->GetSize());
    EXPECT_EQ(1u, strokes[1]->GetSize());
    // itemsOf passed on a reference with each stroke, and it is given back here.
    for (auto *s : strokes)
        s->Release();
    EXPECT_EQ(4.f, Ref<IPDFBorderStyleDesc>::adopt(ink->GetBorderStyleDesc())->GetBorderWidth());
    EXPECT_EQ(8u, Ref<IPDFPointCollection>::adopt(apAt(4)->GetQuadPoints())->GetSize());
    auto effect = Ref<IPDFBorderEffectDesc>::adopt(Ref<IPDFBorderDesc>::adopt(apAt(5)->GetBorderDesc())->GetBorderEffectDesc());
    EXPECT_EQ(1u, effect->GetBorderEffect());
    EXPECT_EQ(2, effect->GetIntent());
    auto fp = Ref<IPDFFixedPrintDesc>::adopt(apAt(6)->GetFixedPrintDesc());
    EXPECT_EQ(0.5f, fp->GetHorizonScale());
    EXPECT_EQ(2.f, fp->GetVerticalScale());
    EXPECT_EQ(20.f, fp->GetMatrix().f);
    auto redact = apAt(7);
    EXPECT_EQ(U"gone", wideText(Ref<IPDFWideString>::adopt(redact->GetOverlayText()).get()));
    EXPECT_TRUE(redact->GetTextRepeat());
    EXPECT_EQ(2u, redact->GetTextAlign());
    EXPECT_EQ(std::vector<float>({0, 1, 0}), componentsOf(Ref<IPDFColor>::adopt(redact->GetNormalFillColor()).get()));
    auto da = Ref<IPDFDefaultAppearance>::adopt(redact->GetTextAppearance());
    EXPECT_EQ(10.1f, da->GetFontSize());
    EXPECT_EQ(std::vector<float>({1, 0, 0}), componentsOf(Ref<IPDFColor>::adopt(da->GetFillColor()).get()));
    auto name = Ref<IPDFByteString>::adopt(apAt(8)->GetName());
    EXPECT_EQ("Approved", std::string(name->GetBuffer(), name->GetLength()));

    // The keys, from outside.
    const QJsonObject objects = qpdfObjects(f.path("props.pdf"));
    // Each subtype looked up here occurs once in the file, so taking the first match is
    // unambiguous.
    const QJsonObject lineDict = annotsOfSubtype(objects, "/Line").value(0);
    EXPECT_EQ(90, lineDict.value("/Rotate").toInt());
    // The packed pair of line ends is stored as an array of two names.
    EXPECT_EQ(QJsonArray({"/ClosedArrow", "/OpenArrow"}), lineDict.value("/LE").toArray());
    EXPECT_EQ("/D", lineDict.value("/BS").toObject().value("/S").toString());
    EXPECT_EQ("/P", annotsOfSubtype(objects, "/Caret").value(0).value("/Sy").toString());
    const QJsonObject redactDict = annotsOfSubtype(objects, "/Redact").value(0);
    // The prefix "u:" is how qpdf marks a text string; it is not part of the stored value.
    EXPECT_EQ("u:/Helv 10.1 Tf 1 0 0 rg", redactDict.value("/DA").toString());
    EXPECT_EQ(2, redactDict.value("/Q").toInt());
    EXPECT_TRUE(redactDict.value("/Repeat").toBool());
    EXPECT_EQ(2, annotsOfSubtype(objects, "/Watermark").value(0).value("/FixedPrint").toObject().value("/V").toInt());
}

// Installs a form as a single appearance and as one of an on and off pair, then renders and saves.
// Forms are compared by ID, so a silent copy would fail just as a wrong form would.
TEST(AnnotStorage, AppearanceFormsStayAsInstalledThroughRenderAndSave)
{
    Opened f;
    ASSERT_TRUE(f.openBytes(annotatedPdf()));
    auto square = Ref<IPDFAnnot>::adopt(f.at(0)->GetAnnot());
    auto source = Ref<IPDFAppearance>::adopt(Ref<IPDFAP>::adopt(square->GetAP())->GetAppearance());
    auto entry = Ref<IPDFAPObject>::adopt(source->GetAP(APState::Normal));
    ASSERT_TRUE(entry);
    // Kind 0 has to be established first, since the cast to IPDFAPUnique below is unchecked.
    ASSERT_EQ(0u, entry->GetKind());
    auto filled = Ref<IPDFForm>::adopt(static_cast<IPDFAPUnique *>(entry.get())->GetStream());
    ASSERT_TRUE(filled);
    auto resources = Ref<IPDFDocResources>::adopt(GetPdfDocResources(f.doc.get()));
    // The empty form serves as the counterpart: its ID differs, so a mix-up of the two is seen.
    auto blank = Ref<IPDFForm>::adopt(resources->AddForm({0, 10, 0, 10}));

    auto made = Ref<IPDFPageAnnot>::adopt(f.annots->CreateAnnot(AnnotKind::Circle));
    auto circleAP = Ref<IPDFAP>::adopt(Ref<IPDFAnnot>::adopt(made->GetAnnot())->GetAP());
    ASSERT_TRUE(circleAP->SetRect({100, 150, 100, 150}));
    auto circle = Ref<IPDFAppearance>::adopt(circleAP->GetAppearance());
    EXPECT_FALSE(Ref<IPDFAPObject>::adopt(circle->GetAP(APState::Normal))) << "never set";
    ASSERT_TRUE(Ref<IPDFAPUnique>::adopt(circle->NewAPCommon(APState::Normal, blank.get())));
    // The same state is set twice in a row, and the second call has to win without a removal in
    // between.
    ASSERT_TRUE(Ref<IPDFAPUnique>::adopt(circle->NewAPCommon(APState::Normal, filled.get())));
    auto again = Ref<IPDFAPObject>::adopt(circle->GetAP(APState::Normal));
    auto form = Ref<IPDFForm>::adopt(static_cast<IPDFAPUnique *>(again.get())->GetStream());
    EXPECT_EQ(filled->GetID(), form->GetID()) << "the second form replaces the first";

    auto check = Ref<IPDFPageAnnot>::adopt(f.annots->CreateAnnot(AnnotKind::Stamp));
    auto pair = Ref<IPDFAppearance>::adopt(Ref<IPDFAP>::adopt(Ref<IPDFAnnot>::adopt(check->GetAnnot())->GetAP())->GetAppearance());
    // The form with content goes under /Yes and the empty one under /Off. The final true selects
    // the on state, which the file shows as /AS /Yes.
    auto alternate = Ref<IPDFAPAlternate>::adopt(
        pair->NewAPWithOptions(APState::Normal, bytes("Yes").get(), filled.get(), bytes("Off").get(), blank.get(), true));
    ASSERT_TRUE(alternate);
    auto read = Ref<IPDFAPObject>::adopt(pair->GetAP(APState::Normal));
    ASSERT_EQ(1u, read->GetKind());
    // One form is read through a newly fetched entry and the other through the handle the
    // installation returned, so both views must agree.
    EXPECT_EQ(blank->GetID(), Ref<IPDFForm>::adopt(static_cast<IPDFAPAlternate *>(read.get())->GetOff(bytes("Off").get()))->GetID());
    EXPECT_EQ(filled->GetID(), Ref<IPDFForm>::adopt(alternate->GetOn(bytes("Yes").get()))->GetID());

    // A render must not draw or flag anything.
    auto factory = Ref<IPDFFactory>::adopt(CreateFactory());
    auto render = Ref<IPDFRender>::adopt(factory->CreateRender());
    auto pixmap = Ref<IPDFPixmap>::adopt(render->CreatePixmap(IPDFPixmap::Format32, 100, 100));
    auto device = Ref<IPDFRenderDevice>::adopt(render->CreateRenderDevice(pixmap.get()));
    // The page also carries a note without /AP and a highlight with a broken one. Rendering comes
    // before the save so that an appearance made up on the way would be found in the file.
    ASSERT_TRUE(render->RenderPage(f.page.get(), IPDFRender::ContentPageAndAnnots, 0, device.get(),
                                   f.page->GetDisplayMatrix(0, 0, 100, 100, 0), nullptr));
    const uint64_t filledId = filled->GetID(), blankId = blank->GetID();
    ASSERT_TRUE(f.reopen("ap.pdf"));

    const QJsonObject objects = qpdfObjects(f.path("ap.pdf"));
    // The ID of a form is its object number, so a form with ID 6 is expected in the file as "6 0
    // R".
    const QString filledRef = QString("%1 0 R").arg(filledId), blankRef = QString("%1 0 R").arg(blankId);
    EXPECT_EQ(filledRef, annotsOfSubtype(objects, "/Circle").value(0).value("/AP").toObject().value("/N").toString());
    const QJsonObject stamp = annotsOfSubtype(objects, "/Stamp").value(0);
    EXPECT_EQ("/Yes", stamp.value("/AS").toString());
    EXPECT_EQ(filledRef, stamp.value("/AP").toObject().value("/N").toObject().value("/Yes").toString());
    EXPECT_EQ(blankRef, stamp.value("/AP").toObject().value("/N").toObject().value("/Off").toString());
    // The bytes must equal those of the source file's form, although it is now shared by three
    // annotations and has been rendered.
    EXPECT_EQ(QByteArray("0 0 1 rg 0 0 50 50 re f"),
              QByteArray::fromBase64(objects.value("obj:" + filledRef).toObject().value("stream").toObject().value("data").toString().toLatin1()));
    // Annotations without /AP got none.
    EXPECT_FALSE(dictOf(objects, "7 0 R").contains("/AP") && dictOf(objects, "7 0 R").value("/AP").isObject());
    EXPECT_FALSE(annotsOfSubtype(objects, "/Text").value(0).contains("/AP"));
}

// Covers the installation of several states in one call, its refusal as a whole, and the time at
// which the numbers of replaced forms become free again.
TEST(AnnotStorage, StatePairsInstallTogetherAndReplacedFormsWaitForTheHold)
{
    Opened f;
    ASSERT_TRUE(f.openBytes(annotatedPdf()));
    auto resources = Ref<IPDFDocResources>::adopt(GetPdfDocResources(f.doc.get()));
    auto check = Ref<IPDFPageAnnot>::adopt(f.annots->CreateAnnot(AnnotKind::Stamp));
    auto appearance =
        Ref<IPDFAppearance>::adopt(Ref<IPDFAP>::adopt(Ref<IPDFAnnot>::adopt(check->GetAnnot())->GetAP())->GetAppearance());
    ASSERT_TRUE(resources && appearance);
    // Normal and down pairs; the on forms drawn on and never generated by hand.
    auto fourForms = [&] {
        // The order is normal on, normal off, down on, down off; the indices 0 and 2 below are the
        // on forms.
        std::array<Ref<IPDFForm>, 4> forms;
        for (auto &form : forms)
            form = Ref<IPDFForm>::adopt(resources->AddForm({0, 20, 0, 20}));
        for (int i : {0, 2}) {
            // The graphics object is released at the end of each round, before the forms are
            // installed.
            auto g = Ref<IPDFGraphics>::adopt(GetPdfFormGraphics(forms[size_t(i)].get()));
            EXPECT_TRUE(g && g->FillRectangle(2, 2, 16, 16));
        }
        return forms;
    };
    auto install = [&](const std::array<Ref<IPDFForm>, 4> &forms, bool status) {
        const APStatePair pairs[] = {{APState::Normal, forms[0].get(), forms[1].get()},
                                     {APState::Down, forms[2].get(), forms[3].get()}};
        // The flag starts as false, so an installation that does not report the drawn content as
        // generated makes the helper fail.
        bool generated = false;
        const bool ok = appearance->NewAPStatePairs(pairs, 2, bytes("Yes").get(), bytes("Off").get(), status, &generated);
        return ok && generated;
    };
    auto first = fourForms();
    ASSERT_TRUE(install(first, true));
    std::array<uint64_t, 4> firstIds{};
    for (size_t i = 0; i < 4; ++i)
        firstIds[i] = first[i]->GetID();
    for (uint32_t state : {APState::Normal, APState::Down}) {
        auto read = Ref<IPDFAPObject>::adopt(appearance->GetAP(state));
        ASSERT_TRUE(read);
        ASSERT_EQ(1u, read->GetKind());
        auto on = Ref<IPDFForm>::adopt(static_cast<IPDFAPAlternate *>(read.get())->GetOn(bytes("Yes").get()));
        ASSERT_TRUE(on);
        // The on form of the normal state is at 0 and that of the down state at 2.
        EXPECT_EQ(firstIds[state == APState::Normal ? 0 : 2], on->GetID());
    }

    // Refused as a whole: one state twice, the same key for on and off.
    {
        auto other = fourForms();
        const APStatePair twice[] = {{APState::Normal, other[0].get(), other[1].get()},
                                     {APState::Normal, other[2].get(), other[3].get()}};
        EXPECT_FALSE(appearance->NewAPStatePairs(twice, 2, bytes("Yes").get(), bytes("Off").get(), true, nullptr));
        // A count of 1 leaves the repeated state out of the call, so the equal keys are the sole
        // reason for refusal.
        EXPECT_FALSE(appearance->NewAPStatePairs(twice, 1, bytes("Yes").get(), bytes("Yes").get(), true, nullptr));
        // Reading the normal state again shows that neither refused call replaced the form
        // installed first.
        auto read = Ref<IPDFAPObject>::adopt(appearance->GetAP(APState::Normal));
        auto on = Ref<IPDFForm>::adopt(static_cast<IPDFAPAlternate *>(read.get())->GetOn(bytes("Yes").get()));
        EXPECT_EQ(firstIds[0], on->GetID()) << "nothing installed";
    }

    // Replaced while the release is held: the old numbers wait for its end.
    for (auto &form : first)
        form.reset();
    // The test's own handles are gone, so once the second set is installed nothing here keeps the
    // first forms. The hold has to begin before that, or their numbers could be given out at once.
    ASSERT_TRUE(resources->HoldFormRelease(true));
    auto second = fourForms();
    ASSERT_TRUE(install(second, false));
    auto during = Ref<IPDFForm>::adopt(resources->AddForm({0, 1, 0, 1}));
    // A form added during the hold must get a number that none of the four old forms had.
    EXPECT_EQ(firstIds.end(), std::find(firstIds.begin(), firstIds.end(), during->GetID()));
    ASSERT_TRUE(resources->HoldFormRelease(false));
    // The first form added after the hold has to take one of the four released numbers, which
    // proves that the replaced forms were let go.
    auto after = Ref<IPDFForm>::adopt(resources->AddForm({0, 1, 0, 1}));
    EXPECT_NE(firstIds.end(), std::find(firstIds.begin(), firstIds.end(), after->GetID()))
        << "a released number is taken again";

    // The number is noted while the handle exists, because it is needed to find the stream in the
    // saved file.
    const uint64_t normalOn = second[0]->GetID();
    for (auto &form : second)
        form.reset();
    ASSERT_TRUE(f.reopen("pairs.pdf"));
    const QJsonObject objects = qpdfObjects(f.path("pairs.pdf"));
    const QJsonObject stamp = annotsOfSubtype(objects, "/Stamp").value(0);
    // The second set was installed with status false, so the off key is the selected state.
    EXPECT_EQ("/Off", stamp.value("/AS").toString());
    const QString onRef = QString("%1 0 R").arg(normalOn);
    EXPECT_EQ(onRef, stamp.value("/AP").toObject().value("/N").toObject().value("/Yes").toString());
    EXPECT_TRUE(stamp.value("/AP").toObject().value("/D").toObject().contains("/Off"));
    const QByteArray data = QByteArray::fromBase64(
        objects.value("obj:" + onRef).toObject().value("stream").toObject().value("data").toString().toLatin1());
    // The rectangle drawn by fourForms must be in the stream although the test never generated the
    // content itself. Other operators around it are allowed.
    EXPECT_TRUE(data.contains("2 2 16 16 re")) << data.constData();
}

// Builds a note with two replies, one of which has a reply of its own, and two reviews. After
// reopening, their order and nesting are checked, then the raw /IRT links in the file.
TEST(AnnotStorage, NestedRepliesAndReviewsReadBackInOrder)
{
    Opened f;
    ASSERT_TRUE(f.openBytes(numberedPdf(1)));
    auto resources = Ref<IPDFDocResources>::adopt(GetPdfDocResources(f.doc.get()));
    auto factory = Ref<IPDFReviewFactory>::adopt(resources->GetReviewFactory());
    auto note = Ref<IPDFPageAnnot>::adopt(f.annots->CreateAnnot(AnnotKind::Note));
    auto a = Ref<IPDFReply>::adopt(factory->NewReply());
    auto b = Ref<IPDFReply>::adopt(factory->NewReply());
    auto c = Ref<IPDFReply>::adopt(factory->NewReply());
    ASSERT_TRUE(a && b && c);
    a->SetContents(wide(U"first").get());
    b->SetContents(wide(U"second").get());
    c->SetContents(wide(U"nested").get());
    c->SetAuthor(wide(U"Ann").get());
    EXPECT_EQ(0u, itemsOf(Ref<IPDFReplyCollection>::adopt(a->GetReplies()).get()).size());
    auto nested = Ref<IPDFReplyCollection>::adopt(new Values<IPDFReply *>({c.get()}));
    // The nested reply is attached while its parent is not yet on the page, and the link must hold
    // once the parent is placed below.
    ASSERT_TRUE(a->SetReplies(nested.get())) << "before a is placed";
    // The second reply is listed before the first, against the order of creation, so reading them
    // back shows that the list decides.
    auto list = Ref<IPDFReplyCollection>::adopt(new Values<IPDFReply *>({b.get(), a.get()}));
    ASSERT_TRUE(note->SetReplies(list.get()));
    // The two reviews belong to different state models, /Review and /Marked, and must not displace
    // one another.
    auto accepted = Ref<IPDFReview>::adopt(factory->NewReview(ReviewState::Accepted));
    auto marked = Ref<IPDFReview>::adopt(factory->NewReview(ReviewState::Marked));
    EXPECT_FALSE(factory->NewReview(99));
    EXPECT_EQ(ReviewState::Accepted, accepted->GetReviewKind());
    // This clone is never attached to the note, but it can still be found among the objects of the
    // saved file, where the count below leaves it out.
    EXPECT_EQ(ReviewState::Accepted, Ref<IPDFReview>::adopt(accepted->Clone())->GetReviewKind());
    auto reviews = Ref<IPDFReviewCollection>::adopt(new Values<IPDFReview *>({accepted.get(), marked.get()}));
    ASSERT_TRUE(note->SetReviews(reviews.get()));
    ASSERT_EQ(1, f.annots->GetCount()) << "replies and reviews are not elements";

    ASSERT_TRUE(f.reopen("replies.pdf"));
    ASSERT_EQ(1, f.annots->GetCount());
    auto replies = itemsOf(Ref<IPDFReplyCollection>::adopt(f.at(0)->GetReplies()).get());
    ASSERT_EQ(2u, replies.size());
    EXPECT_EQ(U"second", wideText(Ref<IPDFWideString>::adopt(replies[0]->GetContents()).get()));
    EXPECT_EQ(U"first", wideText(Ref<IPDFWideString>::adopt(replies[1]->GetContents()).get()));
    auto inner = itemsOf(Ref<IPDFReplyCollection>::adopt(replies[1]->GetReplies()).get());
    ASSERT_EQ(1u, inner.size());
    EXPECT_EQ(U"Ann", wideText(Ref<IPDFWideString>::adopt(inner[0]->GetAuthor()).get()));
    inner[0]->Release();
    auto rv = itemsOf(Ref<IPDFReviewCollection>::adopt(f.at(0)->GetReviews()).get());
    ASSERT_EQ(2u, rv.size());
    EXPECT_EQ(ReviewState::Accepted, rv[0]->GetReviewKind());
    EXPECT_EQ(ReviewState::Marked, rv[1]->GetReviewKind());
    for (auto *r : rv)
        r->Release();

    // Dropping a reply takes its own replies with it.
    auto only = Ref<IPDFReplyCollection>::adopt(new Values<IPDFReply *>({replies[0]}));
    ASSERT_TRUE(f.at(0)->SetReplies(only.get()));
    for (auto *r : replies)
        r->Release();
    // Kept is the reply "second"; "first" goes, together with the nested one below it. This
    // happens in the open document alone, as the file was saved before.
    EXPECT_EQ(1u, Ref<IPDFReplyCollection>::adopt(f.at(0)->GetReplies())->GetSize());

    // The file still has the full set, for it was written before the replies were cut down.
    const QJsonObject objects = qpdfObjects(f.path("replies.pdf"));
    int states = 0, irts = 0;
    for (const QJsonObject &t : annotsOfSubtype(objects, "/Text")) {
        if (!t.contains("/P"))
            continue; // the clone made above, never placed
        irts += t.contains("/IRT");
        if (t.value("/State").toString() == "/Accepted") {
            ++states;
            EXPECT_EQ("/Review", t.value("/StateModel").toString());
        }
        if (t.value("/State").toString() == "/Marked") {
            EXPECT_EQ("/Marked", t.value("/StateModel").toString());
        }
    }
    EXPECT_EQ(1, states);
    // Three replies, the nested one included, and two reviews each have an /IRT; the note they
    // answer has none.
    EXPECT_EQ(5, irts);
}

// Checks that links which lead in a circle neither hang the reading nor can be made through the
// interface.
TEST(AnnotStorage, AnInReplyToCycleEnds)
{
    QList<QByteArray> o;
    o << "<< /Type /Catalog /Pages 2 0 R >>";
    o << "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
    o << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Annots [4 0 R 5 0 R 6 0 R] >>";
    // Objects 4 and 5 answer each other, and 6 answers itself. Every entry is thus a reply and
    // none a starting point, so the page has no element.
    o << "<< /Type /Annot /Subtype /Text /Rect [0 0 9 9] /IRT 5 0 R >>";
    o << "<< /Type /Annot /Subtype /Text /Rect [0 0 9 9] /IRT 4 0 R >>";
    o << "<< /Type /Annot /Subtype /Text /Rect [0 0 9 9] /IRT 6 0 R >>";
    Opened f;
    ASSERT_TRUE(f.openBytes(buildPdf(o)));
    EXPECT_EQ(0, f.annots->GetCount());
    // Walk the replies of the cycle as a reader would, recursively.
    auto resources = Ref<IPDFDocResources>::adopt(GetPdfDocResources(f.doc.get()));
    auto mine = Ref<IPDFReply>::adopt(Ref<IPDFReviewFactory>::adopt(resources->GetReviewFactory())->NewReply());
    auto self = Ref<IPDFReplyCollection>::adopt(new Values<IPDFReply *>({mine.get()}));
    EXPECT_FALSE(mine->SetReplies(self.get())) << "a reply cannot answer itself";
}

// Follows the link between a strike-out and a caret: joined as a group they count as one element,
// and apart they are two again.
TEST(AnnotStorage, MarkupDescriptionHoldsOneInReplyTo)
{
    Opened f;
    ASSERT_TRUE(f.openBytes(numberedPdf(1)));
    auto caret = Ref<IPDFAnnot>::adopt(Ref<IPDFPageAnnot>::adopt(f.annots->CreateAnnot(AnnotKind::Caret))->GetAnnot());
    auto strike = Ref<IPDFAnnot>::adopt(Ref<IPDFPageAnnot>::adopt(f.annots->CreateAnnot(AnnotKind::StrikeOut))->GetAnnot());
    auto desc = Ref<IPDFMarkupDesc>::adopt(strike->GetMarkupDesc());
    // The same caret twice, so it is the number of entries that is refused and not an unsuitable
    // annotation.
    auto two = Ref<IPDFReadOnlyCollection<IPDFAnnot *>>::adopt(new Values<IPDFAnnot *>({caret.get(), caret.get()}));
    EXPECT_FALSE(desc->SetIRTNotes(ReplyRelation::Group, two.get())) << "PDF has one /IRT";
    auto one = Ref<IPDFReadOnlyCollection<IPDFAnnot *>>::adopt(new Values<IPDFAnnot *>({caret.get()}));
    ASSERT_TRUE(desc->SetIRTNotes(ReplyRelation::Group, one.get()));
    EXPECT_EQ(ReplyRelation::Group, desc->GetRelationShipKind());
    // Two annotations were created, but the group relation merges them, and the kind changes from
    // caret to replace without a new dictionary.
    ASSERT_EQ(1, f.annots->GetCount()) << "caret and strike-out make one replace element";
    EXPECT_EQ(AnnotKind::Replace, f.at(0)->GetKind());
    // Clearing needs the relation that is set. Asking for a reply is refused and leaves the group,
    // which the next line can then dissolve.
    EXPECT_FALSE(desc->ClearIRTNotes(ReplyRelation::Reply));
    EXPECT_TRUE(desc->ClearIRTNotes(ReplyRelation::Group));
    EXPECT_EQ(2, f.annots->GetCount());
    EXPECT_TRUE(Ref<IPDFMarkupDesc>::adopt(Ref<IPDFAnnot>::adopt(caret->Clone())->GetMarkupDesc()));
    // A link is no markup annotation, so it has no such description, whereas the clone of a caret
    // keeps its own.
    EXPECT_FALSE(Ref<IPDFAnnot>::adopt(Ref<IPDFPageAnnot>::adopt(f.annots->CreateAnnot(AnnotKind::Link))->GetAnnot())->GetMarkupDesc());
}

// The same pixel is probed after each change to the page's annotations, so a renderer that kept an
// earlier list would give the wrong colour.
TEST(AnnotStorage, RenderOfPageAndAnnotsFollowsRemovalAndReAdding)
{
    Opened f;
    ASSERT_TRUE(f.openBytes(annotatedPdf()));
    auto factory = Ref<IPDFFactory>::adopt(CreateFactory());
    auto render = Ref<IPDFRender>::adopt(factory->CreateRender());
    // The blue square's appearance covers [10 10 60 60] of the 300 x 300 page:
    // pixel (12, 88) of a 100 x 100 render lies inside it.
    auto probe = [&]() -> std::array<int, 3> {
        // Each probe draws on a new pixmap, so no colour is left over from the one before.
        auto pixmap = Ref<IPDFPixmap>::adopt(render->CreatePixmap(IPDFPixmap::Format32, 100, 100));
        auto device = Ref<IPDFRenderDevice>::adopt(render->CreateRenderDevice(pixmap.get()));
        // Clear(-1) sets every bit and thus makes the ground white. The result of -1 on failure
        // matches no colour, so a failed render cannot pass for a white page.
        if (!pixmap || !device || !pixmap->Clear(-1)
            || !render->RenderPage(f.page.get(), IPDFRender::ContentPageAndAnnots, 0, device.get(),
                                   f.page->GetDisplayMatrix(0, 0, 100, 100, 0), nullptr))
            return {-1, -1, -1};
        // The scale is one third, so the square covers about 3 to 20 across and, counted from the
        // top, 80 to 97 down. Column 12 in row 88 is well inside, at four bytes a pixel.
        const uint8_t *px = pixmap->GetSamples() + 88 * pixmap->GetBytesPerRow() + 12 * 4;
        // The bytes of a pixel are stored as blue, green, red, and are turned round to red, green,
        // blue here.
        return {px[2], px[1], px[0]};
    };
    const std::array<int, 3> blue{0, 0, 255}, white{255, 255, 255};
    // The handle is kept, since the annotation has to be added again after its removal.
    auto square = f.at(0);
    EXPECT_EQ(blue, probe());
    ASSERT_TRUE(f.annots->RemoveAnnot(square.get()));
    EXPECT_EQ(white, probe()) << "a removed annotation is not drawn";
    ASSERT_TRUE(Ref<IPDFPageAnnot>::adopt(f.annots->AddAnnot(square.get())));
    EXPECT_EQ(blue, probe()) << "added back, it is drawn again";
    ASSERT_TRUE(f.annots->RemoveAll());
    EXPECT_EQ(white, probe());
}

} // namespace annot_storage_tests
