/*
 * Builds a one-page PDF in memory whose content stream paints six objects of known kinds, and
 * checks what the content model makes of it. One routine compares the parsed page with the values
 * written into the stream, and it runs again on the saved and reopened file, so reading and
 * writing are held to the same list. The other tests start from a fresh copy of that page and try
 * one thing on it: writing without a change, refusing bad matrices, removing and reinserting
 * objects, and refusing bad bytes. They address objects by their place in paint order, so the
 * fixture's order is part of what they rely on.
 */
#include "ContentTestSupport.h"

#include "vellum/Color.h"
#include "vellum/Strings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace content_model_tests {

using namespace contenttest;

namespace {

// A page holding, in paint order: a watermark-marked rectangle filled red
// and stroked blue with a dash, a clipped text, an image, a shading, a form
// and an even-odd filled path of v and y curves.
std::string fixturePdf()
{
    // The painting operators B, Tj, Do, sh, Do and f* come in this order and give objects 0 to 5.
    // The tests below use those indexes and the numbers written here, so a change to a line has to
    // be followed in expectFixture and in the tests that pick an object by index.
    const std::string content =
        "/Artifact <</Type /Pagination /Subtype /Watermark>> BDC\n"
        "q 1 0 0 rg 0 0 1 RG [3 2] 1 d 2 w 10 10 100 50 re B Q\nEMC\n"
        "q 20 20 m 80 20 l 50 70 l h W n BT /F1 12 Tf 30 30 Td (Hi) Tj ET Q\n"
        "q 50 0 0 50 200 200 cm /Im1 Do Q\n"
        "q 0 0 100 100 re W n /Sh1 sh Q\n"
        "q 1 0 0 1 300 300 cm /Fm1 Do Q\n"
        "0 1 0 rg 10 300 m 20 320 30 330 v 40 340 50 350 y f*\n";
    // Objects are numbered by their place in this list, starting at 1: the content stream is 4,
    // the font 5, the image 6, the form 7 and the shading 8. An entry put in the middle would
    // shift the references after it, and the tests that look for "/Contents 4 0 R" would no longer
    // find it.
    return buildPdf({
        "<</Type /Catalog /Pages 2 0 R>>",
        "<</Type /Pages /Kids [3 0 R] /Count 1>>",
        "<</Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources <</Font <</F1 5 0 R>>"
        " /XObject <</Im1 6 0 R /Fm1 7 0 R>> /Shading <</Sh1 8 0 R>>>>>>",
        streamObject("", content),
        "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica>>",
        streamObject("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceGray /BitsPerComponent 8",
                     std::string("\x00\xff\xff\x00", 4)),
        streamObject("/Type /XObject /Subtype /Form /BBox [0 0 40 40]", "0 0 1 rg 0 0 40 40 re f"),
        "<</ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function <</FunctionType 2 /Domain [0 1]"
        " /C0 [1 0 0] /C1 [0 0 1] /N 1>> /Background [1 0 0]>>",
    });
}

// A new iterator stands before the first object, so index + 1 calls of Next are needed: index 2
// takes three. A list that ends sooner gives an empty Ref, which the callers here do not test for,
// so the index must be within the list.
Ref<IPDFContentObject> objectAt(IPDFContentObjectList *list, int index)
{
    auto it = Ref<IPDFIterator<IPDFContentObject *>>::adopt(list->GetBegin());
    for (int i = 0; i <= index; ++i)
        if (!it->Next())
            return {};
    return Ref<IPDFContentObject>::adopt(it->Get());
}

// Turns a path into its point types alone, so that a whole outline can be compared in one
// expectation.
std::vector<uint32_t> types(IPDFPathItems *path)
{
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < path->Count(); ++i)
        out.push_back(path->GetPointType(i));
    return out;
}

// A null colour gives an empty vector, which makes the comparison fail with a readable message
// instead of crashing. The vector gets its size first because GetComponents writes straight into
// it.
std::vector<float> colorOf(IPDFColor *color)
{
    std::vector<float> v(size_t(color ? color->GetComponentCount() : 0));
    if (color)
        color->GetComponents(v.data());
    return v;
}

// What the fixture page must read back, before and after it is rewritten.
void expectFixture(IPDFDocPage *page)
{
    // An ASSERT here leaves this function but not the test that called it, which goes on with its
    // next step.
    auto list = Ref<IPDFContentObjectList>::adopt(GetPdfPageContentList(page));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->GetCount(), 6u);
    const uint32_t kinds[] = {0, 1, 2, 3, 4, 0};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(objectAt(list.get(), i)->GetKind(), kinds[i]) << i;

    auto rect = objectAt(list.get(), 0);
    // detach hands the reference held by rect over to path, so it is released once; rect is empty
    // afterwards.
    auto path = Ref<IPDFContentPath>::adopt(static_cast<IPDFContentPath *>(rect.detach()));
    EXPECT_EQ(path->GetPaintKind(), uint32_t(PDFPaintFillStroke));
    auto geometry = Ref<IPDFPath>::adopt(path->GetPath());
    // The re operator becomes a move (6), three lines (2) and a closing line (3), five points in
    // all.
    EXPECT_EQ(types(geometry.get()), (std::vector<uint32_t>{6, 2, 2, 2, 3}));
    auto state = Ref<IPDFGraphicsState>::adopt(path->GetGraphicsState());
    auto fill = Ref<IPDFColor>::adopt(state->GetFillColor());
    auto strokeColor = Ref<IPDFColor>::adopt(state->GetStrokeColor());
    EXPECT_EQ(colorOf(fill.get()), (std::vector<float>{1, 0, 0}));
    EXPECT_EQ(colorOf(strokeColor.get()), (std::vector<float>{0, 0, 1}));
    auto stroke = Ref<IPDFStrokeState>::adopt(state->GetStrokeState());
    EXPECT_FLOAT_EQ(stroke->GetLineWidth(), 2);
    ASSERT_EQ(stroke->GetDashLength(), 2u);
    EXPECT_FLOAT_EQ(stroke->GetDashValue(0), 3);
    EXPECT_FLOAT_EQ(stroke->GetDashPhase(), 1);
    auto mark = Ref<IPDFContentMark>::adopt(path->GetContentMark());
    ASSERT_TRUE(mark);
    EXPECT_TRUE(mark->IsWatermark());
    EXPECT_FALSE(mark->IsHeader());
    // A tag that is present is found at 1 and a missing one gives 0, so the result must not be
    // read as an index from zero.
    EXPECT_EQ(mark->FindProperty("Artifact"), 1u);
    EXPECT_EQ(mark->FindProperty("Span"), 0u);

    auto textObject = objectAt(list.get(), 1);
    // EMC stands before the text in the stream, so the watermark mark must not reach over to this
    // object.
    EXPECT_FALSE(Ref<IPDFContentMark>::adopt(textObject->GetContentMark()));
    auto text = static_cast<IPDFContentText *>(textObject.get());
    EXPECT_EQ(text->GetCount(), 2u);
    EXPECT_EQ(text->GetCharCodeAndKerning(1).code, uint32_t('i'));
    const auto origin = text->GetCharCodeAndPosition(0).position;
    EXPECT_NEAR(origin.x, 30, 0.01);
    EXPECT_NEAR(origin.y, 30, 0.01);
    auto textState = Ref<IPDFGraphicsState>::adopt(text->GetGraphicsState());
    auto clip = Ref<IPDFContentClip>::adopt(textState->GetContentClip());
    ASSERT_EQ(clip->GetPathCount(), 1u);
    auto clipPath = Ref<IPDFPath>::adopt(clip->GetPath(0));
    // The clip triangle is a move, two lines and the h that closes it, so four points and not
    // three.
    EXPECT_EQ(types(clipPath.get()), (std::vector<uint32_t>{6, 2, 2, 3}));

    const PDFRectF imageRect = objectAt(list.get(), 2)->GetRect();
    // An image fills the unit square, which its matrix 50 0 0 50 200 200 carries to 200 to 250
    // both ways. With y pointing up the top is 250. The form's box is 40 wide and moved by 300,
    // hence its right edge at 340.
    EXPECT_NEAR(imageRect.left, 200, 0.01);
    EXPECT_NEAR(imageRect.top, 250, 0.01);
    const PDFRectF formRect = objectAt(list.get(), 4)->GetRect();
    EXPECT_NEAR(formRect.right, 340, 0.01);

    auto curves = objectAt(list.get(), 5);
    auto curvePath = static_cast<IPDFContentPath *>(curves.get());
    EXPECT_TRUE(curvePath->IsEvenOdd());
    EXPECT_EQ(curvePath->GetPaintKind(), uint32_t(PDFPaintFill));
    auto curveGeometry = Ref<IPDFPath>::adopt(curvePath->GetPath());
    // One move and three points for each of the two curves give seven. Points 1 to 3 belong to the
    // v curve and 4 to 6 to the y curve, so point 5 is the second control point of the latter.
    EXPECT_EQ(types(curveGeometry.get()), (std::vector<uint32_t>{6, 4, 4, 4, 4, 4, 4}));
    // v repeats the current point as first control point, y the end point as second.
    EXPECT_FLOAT_EQ(curveGeometry->GetPoint(1).x, 10);
    EXPECT_FLOAT_EQ(curveGeometry->GetPoint(5).y, 350);
}

} // namespace

TEST(ContentModel, FixturePageReadsBackBeforeAndAfterItIsWritten)
{
    auto doc = openDocument(fixturePdf());
    ASSERT_TRUE(doc);
    auto page = pageOf(doc.get(), 0);
    {
        SCOPED_TRACE("parsed");
        expectFixture(page.get());
    }
    auto render = Ref<IPDFRender>::adopt(factory()->CreateRender());
    // The picture has to be taken before regenerate touches the page. At 72 dpi it has 612 x 792 =
    // 484704 pixels, so the allowed share of 0.001 lets at most 484 of them differ.
    const Picture before = renderPage(render.get(), page.get(), 72);
    ASSERT_TRUE(regenerate(page.get()));
    EXPECT_LE(differingShare(before, renderPage(render.get(), page.get(), 72)), 0.001);
    const std::string saved = saveToMemory(doc.get());
    auto reopened = openDocument(saved);
    ASSERT_TRUE(reopened);
    SCOPED_TRACE("written and reopened");
    expectFixture(pageOf(reopened.get(), 0).get());
}

TEST(ContentModel, UnchangedPageIsNotRewritten)
{
    auto doc = openDocument(fixturePdf());
    auto page = pageOf(doc.get(), 0);
    // The list is fetched but nothing in it is changed; generating must then succeed and still
    // leave the stream alone.
    auto list = Ref<IPDFContentObjectList>::adopt(GetPdfPageContentList(page.get()));
    ASSERT_TRUE(GeneratePdfPageContent(page.get()));
    // The original stream object 4 stays the page's content.
    EXPECT_NE(saveToMemory(doc.get()).find("/Contents 4 0 R"), std::string::npos);
}

TEST(ContentModel, NonFiniteMatricesAreRefused)
{
    auto doc = openDocument(fixturePdf());
    auto page = pageOf(doc.get(), 0);
    auto list = Ref<IPDFContentObjectList>::adopt(GetPdfPageContentList(page.get()));
    auto object = objectAt(list.get(), 2);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // One bad number a matrix, in a, d and e, so that both the scaling part and the offset have to
    // be checked.
    const TPDFMatrix<float> bad[] = {{inf, 0, 0, 1, 0, 0}, {1, 0, 0, nan, 0, 0}, {1, 0, 0, 1, inf, 0}};
    for (const auto &m : bad) {
        EXPECT_FALSE(object->Transform(m));
        // The image was placed with a scale of 50; a refused matrix must leave that value as it
        // was.
        EXPECT_FLOAT_EQ(object->GetMatrix().a, 50);
    }
}

TEST(ContentModel, RemovedObjectInsertedFromItsBytesRendersTheSame)
{
    auto doc = openDocument(fixturePdf());
    auto page = pageOf(doc.get(), 0);
    auto render = Ref<IPDFRender>::adopt(factory()->CreateRender());
    const Picture before = renderPage(render.get(), page.get(), 72);
    auto list = Ref<IPDFContentObjectList>::adopt(GetPdfPageContentList(page.get()));
    // The list is shared by the six passes, so each must put its object back in the same place.
    // Otherwise the next index would mean another object and the picture would no longer match.
    for (int index : {0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(index);
        auto object = objectAt(list.get(), index);
        auto bytes = Ref<IPDFBuffer>::adopt(object->Serialize());
        ASSERT_TRUE(bytes);
        auto it = Ref<IPDFIterator<IPDFContentObject *>>::adopt(list->GetBegin());
        for (int i = 0; i <= index; ++i)
            it->Next();
        ASSERT_TRUE(list->Remove(it.get()));
        EXPECT_EQ(list->GetCount(), 5u);
        // The list has changed, so a fresh iterator is walked to the same place. For index 2 it
        // now stands on the object that followed the removed one, and the insertion has to come
        // before it to restore the paint order. For index 5 the sixth Next runs past the five
        // left, which means the end.
        auto at = Ref<IPDFIterator<IPDFContentObject *>>::adopt(list->GetBegin());
        for (int i = 0; i <= index; ++i)
            at->Next();
        auto inserted = Ref<IPDFIterator<IPDFContentObject *>>::adopt(list->InsertSerialized(at.get(), bytes.get()));
        ASSERT_TRUE(inserted);
        EXPECT_EQ(list->GetCount(), 6u);
        // A share of 0 still allows a channel to be off by up to 8 levels, the default tolerance
        // of differingShare.
        EXPECT_EQ(differingShare(before, renderPage(render.get(), page.get(), 72)), 0);
    }
}

TEST(ContentModel, BadSerializedDataIsRefusedAndChangesNothing)
{
    auto doc = openDocument(fixturePdf());
    auto page = pageOf(doc.get(), 0);
    auto list = Ref<IPDFContentObjectList>::adopt(GetPdfPageContentList(page.get()));
    auto good = Ref<IPDFBuffer>::adopt(objectAt(list.get(), 0)->Serialize());
    const std::string goodBytes(reinterpret_cast<const char *>(good->GetBytePtr()), good->Size());

    // The same fixture opened a second time: its bytes are well formed and describe an equal
    // object, but come from another document, and that alone must be enough to refuse them.
    auto other = openDocument(fixturePdf());
    auto otherList = Ref<IPDFContentObjectList>::adopt(GetPdfPageContentList(pageOf(other.get(), 0).get()));
    auto foreign = Ref<IPDFBuffer>::adopt(objectAt(otherList.get(), 0)->Serialize());

    struct Case {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"garbage", "not content at all"},
        {"truncated", goodBytes.substr(0, goodBytes.size() / 2)},
        {"marker only", goodBytes.substr(0, goodBytes.find('\n') + 1)},
        {"foreign", std::string(reinterpret_cast<const char *>(foreign->GetBytePtr()), foreign->Size())},
        {"empty", ""},
    };
    // Wraps any string as a buffer, so that bytes Serialize would not give can be passed in. The
    // pointer it returns lasts as long as the object, which keeps its own copy.
    class Bytes final : public CPdfUnknown<IPDFBuffer> {
    public:
        explicit Bytes(std::string b) : m_b(std::move(b)) {}
        const uint8_t *GetBytePtr() override { return reinterpret_cast<const uint8_t *>(m_b.data()); }
        size_t Size() override { return m_b.size(); }

    private:
        std::string m_b;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto data = Ref<Bytes>::adopt(new Bytes(c.bytes));
        // Next is not called here: the iterator stands before the first object, and the bytes are
        // what differs from case to case.
        auto at = Ref<IPDFIterator<IPDFContentObject *>>::adopt(list->GetBegin());
        EXPECT_FALSE(Ref<IPDFIterator<IPDFContentObject *>>::adopt(list->InsertSerialized(at.get(), data.get())));
        EXPECT_EQ(list->GetCount(), 6u);
    }
    // After five refusals the page must still count as unchanged, or saving would put a new stream
    // in place of object 4.
    EXPECT_NE(saveToMemory(doc.get()).find("/Contents 4 0 R"), std::string::npos);
}

} // namespace content_model_tests
