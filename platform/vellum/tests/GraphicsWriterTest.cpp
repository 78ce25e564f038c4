// Content writers: what each drawing call writes, pages gaining drawn
// content, forms drawn and rendered, text in fonts that lack characters.

#include "ContentTestSupport.h"
#include "ReachableResource.h"

#include "testsupport/TestSupport.h"

#include "vellum/Resources.h"
#include "vellum/Strings.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <limits>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace graphics_writer_tests {

using namespace contenttest;

namespace {

// The objects are named by their place in the list: the fourth entry is the stream that /Contents
// 4 0 R points to, so a new object belongs at the end. Without an argument the page still has a
// content stream, only an empty one.
std::string blankPdf(const std::string &content = "")
{
    return buildPdf({
        "<</Type /Catalog /Pages 2 0 R>>",
        "<</Type /Pages /Kids [3 0 R] /Count 1>>",
        "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R>>",
        streamObject("", content),
    });
}

// Path data handed to DrawPath and ClipPath. As the cases below show, type 6 writes m, 2 writes l,
// three 4s in a row write one c, and 3 closes the path with h.
class Points final : public CPdfUnknown<IPDFPathItems> {
public:
    Points(std::vector<TPDFPoint<float>> points, std::vector<uint32_t> types)
        : m_points(std::move(points)), m_types(std::move(types))
    {
    }
    uint32_t Count() override { return uint32_t(m_points.size()); }
    // An index past the end throws here, while GetPointType answers 6 for a point whose type was
    // left out, so a short type list is allowed.
    TPDFPoint<float> GetPoint(uint32_t i) override { return m_points.at(i); }
    uint32_t GetPointType(uint32_t i) override { return i < m_types.size() ? m_types[i] : 6; }

private:
    std::vector<TPDFPoint<float>> m_points;
    std::vector<uint32_t> m_types;
};

TPDFPoint<float> pt(float x, float y)
{
    TPDFPoint<float> p;
    p.x = x;
    p.y = y;
    return p;
}

class ByteString final : public CPdfUnknown<IPDFByteString> {
public:
    explicit ByteString(std::string s) : m_s(std::move(s)) {}
    // The pointer belongs to m_s and lasts only as long as this object, so a caller must hold its
    // reference while reading. GetLength leaves out the closing zero byte.
    const char *GetBuffer() override { return m_s.c_str(); }
    size_t GetLength() override { return m_s.size(); }

private:
    std::string m_s;
};

class WideString final : public CPdfUnknown<IPDFWideString> {
public:
    explicit WideString(std::u32string s) : m_s(std::move(s)) {}
    // char32_t and uint32_t have the same width here, so the cast only changes the type. The
    // length counts code points, not bytes: "Hi" with a space and two CJK characters is 5.
    const uint32_t *GetBuffer() override { return reinterpret_cast<const uint32_t *>(m_s.c_str()); }
    size_t GetLength() override { return m_s.size(); }

private:
    std::u32string m_s;
};

// An open document with its resources. The order of the members matters: doc is declared first and
// so is set first, and the resources are then taken from it, or left null when the document did
// not open.
struct Doc {
    Ref<IPDFDocument> doc;
    Ref<IPDFDocResources> resources;
    explicit Doc(const std::string &content = "")
        : doc(openDocument(blankPdf(content))),
          resources(Ref<IPDFDocResources>::adopt(doc ? GetPdfDocResources(doc.get()) : nullptr))
    {
    }
    // Adds a form with its lower left corner at the origin and names it in the first page's
    // XObject resources as Fm1, Fm2 and so on. Without that entry formStream would not find the
    // form in the saved file.
    Ref<IPDFForm> form(float w = 100, float h = 100)
    {
        PDFRectF box;
        box.left = 0;
        box.bottom = 0;
        box.right = w;
        box.top = h;
        auto made = Ref<IPDFForm>::adopt(resources->AddForm(box));
        // Saves write only what a page reaches.
        const std::string name = "Fm" + std::to_string(++m_forms);
        if (made)
            reachable::useOnFirstPage(doc.get(), made.get(), "XObject", name.c_str());
        return made;
    }
    int m_forms = 0;
};

// Operators with single spaces and line breaks made spaces.
std::string squeeze(const std::string &s)
{
    std::string out;
    for (char c : s) {
        const char d = (c == '\n' || c == '\r') ? ' ' : c;
        // Drops a space at the start or after another space, so a line break followed by two
        // spaces counts as one. The loop below trims the end: "q\n  Q\n" becomes "q Q".
        if (d == ' ' && (out.empty() || out.back() == ' '))
            continue;
        out += d;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// The stream of the form as saved (written uncompressed by the writer).
std::string formStream(IPDFDocument *doc, IPDFForm *form)
{
    // Reads the operators back from a full save of the document, so what is compared is what
    // reached the file and not the writer's own buffer.
    const std::string saved = saveToMemory(doc);
    const std::string head = std::to_string(form->GetID()) + " 0 obj";
    size_t at = saved.find(head);
    // A form that was not saved gives an empty string, which equals none of the expected texts, so
    // the comparison fails and shows it.
    if (at == std::string::npos)
        return {};
    // Skips the dictionary to the stream keyword; the data begin after the line break that ends
    // that line. The search for endstream has to start from there.
    at = saved.find("stream", at);
    const size_t start = saved.find('\n', at) + 1;
    const size_t end = saved.find("endstream", start);
    return squeeze(saved.substr(start, end - start));
}

Picture renderForm(IPDFForm *form, int size)
{
    Picture pic;
    pic.width = pic.height = size;
    // Every byte 0xff is opaque white, so a pixel the form leaves alone reads 255, 255, 255.
    pic.pixels.assign(size_t(size) * size_t(size) * 4, 0xff);
    auto render = Ref<IPDFRender>::adopt(factory()->CreateRender());
    // The pixmap draws straight into pic.pixels with rows of size * 4 bytes. The vector must not
    // be resized while the pixmap is in use, or its memory would move.
    auto pixmap = Ref<IPDFPixmap>::adopt(
        render->CreatePixmapOnBuffer(IPDFPixmap::Format32, size, size, pic.pixels.data(), size * 4));
    auto device = Ref<IPDFRenderDevice>::adopt(render->CreateRenderDevice(pixmap.get()));
    // Form space (y up) onto the pixmap (y down), one point a pixel.
    TPDFMatrix<float> m;
    // Turns y over: for size 40 the form's y 40 lands on row 0 and its y 0 on the lower edge.
    m.a = 1;
    m.d = -1;
    m.f = float(size);
    render->RenderForm(form, 0, device.get(), m, nullptr);
    return pic;
}

// Blue, green, red of the pixel at x, y (y down).
std::array<int, 3> pixel(const Picture &pic, int x, int y)
{
    // Four bytes a pixel and no padding between rows: in a picture 40 wide, pixel (5, 20) starts
    // at byte (20 * 40 + 5) * 4 = 3220.
    const uint8_t *p = &pic.pixels[(size_t(y) * size_t(pic.width) + size_t(x)) * 4];
    return {p[0], p[1], p[2]};
}

} // namespace

TEST(GraphicsWriter, EachCallWritesItsOperators)
{
    using Draw = std::function<bool(IPDFGraphics *)>;
    // The expected text is the whole content of the form after squeeze, so an extra operator fails
    // a case just as a missing one does.
    struct Case {
        const char *name;
        Draw draw;
        const char *expected;
    };
    const float dash[] = {3, 2};
    const Case cases[] = {
        {"state", [](IPDFGraphics *g) { return g->SaveState() && g->RestoreState(); }, "q Q"},
        {"matrix", [](IPDFGraphics *g) { return g->ModifyCTM(1, 0, 0, 1, 10, 20); }, "1 0 0 1 10 20 cm"},
        {"clip rectangle", [](IPDFGraphics *g) { return g->ClipRectangle(1, 2, 30, 40); }, "1 2 30 40 re W n"},
        {"line", [](IPDFGraphics *g) { return g->DrawLine(0, 0, 10, 5); }, "0 0 m 10 5 l S"},
        {"stroked rectangle", [](IPDFGraphics *g) { return g->DrawRectangle(5, 5, 10, 10); }, "5 5 10 10 re S"},
        {"filled rectangle", [](IPDFGraphics *g) { return g->FillRectangle(5, 5, 10, 10); }, "5 5 10 10 re f"},
        {"rgb fill",
         [](IPDFGraphics *g) {
             // The first argument picks the colour operator and the last counts the components: 1
             // with one value gives g or G, 2 with three gives rg or RG, 3 with four gives k or K.
             const float c[] = {1, 0, 0};
             return g->SetFillColor(2, c, 3);
         },
         "1 0 0 rg"},
        {"grey stroke",
         [](IPDFGraphics *g) {
             // Numbers are written in their short form, without the zero before the point.
             const float c[] = {0.5f};
             return g->SetStrokeColor(1, c, 1);
         },
         ".5 G"},
        {"cmyk fill",
         [](IPDFGraphics *g) {
             const float c[] = {0, 0, 0, 1};
             return g->SetFillColor(3, c, 4);
         },
         "0 0 0 1 k"},
        {"closed triangle stroked",
         [](IPDFGraphics *g) {
             // The last point has type 3 and lies on the first one, so it adds no line of its own:
             // the three sides are two l operators and the h.
             auto p = Ref<Points>::adopt(
                 new Points({pt(0, 0), pt(10, 0), pt(5, 8), pt(0, 0)}, {6, 2, 2, 3}));
             // The first argument chooses the painting operator: 1 ends the path with S, and 2, in
             // the next case, with f.
             return g->DrawPath(1, p.get());
         },
         "0 0 m 10 0 l 5 8 l h S"},
        {"curve filled",
         [](IPDFGraphics *g) {
             // The three points of type 4 form one curve: two control points and then the end
             // point.
             auto p = Ref<Points>::adopt(new Points({pt(0, 0), pt(1, 2), pt(3, 4), pt(5, 6)}, {6, 4, 4, 4}));
             return g->DrawPath(2, p.get());
         },
         "0 0 m 1 2 3 4 5 6 c f"},
        {"clip path",
         [](IPDFGraphics *g) {
             // W only marks the path as a clip; the n after it ends the path without painting it.
             auto p = Ref<Points>::adopt(new Points({pt(0, 0), pt(9, 9)}, {6, 2}));
             return g->ClipPath(p.get());
         },
         "0 0 m 9 9 l W n"},
        {"dash", [&](IPDFGraphics *g) { return g->SetLineDash(dash, 2, 1); }, "[3 2] 1 d"},
        {"solid dash", [](IPDFGraphics *g) { return g->SetLineDash(nullptr, 0, 0); }, "[] 0 d"},
        {"line state",
         [](IPDFGraphics *g) {
             return g->SetLineWidth(2) && g->SetLineCapStyle(1) && g->SetLineJoinStyle(2) && g->SetLineMiterLimit(4);
         },
         "2 w 1 J 2 j 4 M"},
        {"tag",
         [](IPDFGraphics *g) {
             auto tag = Ref<ByteString>::adopt(new ByteString("Tx"));
             return g->MarkedContentBegin(tag.get()) && g->MarkedContentEnd();
         },
         "/Tx BMC EMC"},
        {"watermark", [](IPDFGraphics *g) { return g->MarkedWatermarkContentBegin() && g->MarkedContentEnd(); },
         "/Artifact <</Type/Pagination/Subtype/Watermark>> BDC EMC"},
        {"background", [](IPDFGraphics *g) { return g->MarkedBackgroundContentBegin() && g->MarkedContentEnd(); },
         "/Artifact <</Type/Background>> BDC EMC"},
        {"waister", [](IPDFGraphics *g) { return g->MarkedWaisterContentBegin() && g->MarkedContentEnd(); },
         "/Artifact <</Type/Pagination/Subtype/Waister>> BDC EMC"},
        {"alpha, same alphas named once",
         [](IPDFGraphics *g) { return g->SetAlpha(0.5f, 0.25f) && g->SetAlpha(0.5f, 0.25f) && g->SetAlpha(1, 1); },
         "/GS1 gs /GS1 gs /GS2 gs"},
        {"left open", [](IPDFGraphics *g) { return g->SaveState() && g->MarkedHeaderContentBegin(); },
         "q /Artifact <</Type/Pagination/Subtype/Header>> BDC EMC Q"},
        {"cleared", [](IPDFGraphics *g) { return g->DrawLine(0, 0, 1, 1) && g->Clear() && g->SaveState(); }, "q Q"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new document for each case, so that operators and names such as GS1 do not carry over
        // from the case before.
        Doc d;
        auto form = d.form();
        auto g = Ref<IPDFGraphics>::adopt(GetPdfFormGraphics(form.get()));
        ASSERT_TRUE(g);
        EXPECT_TRUE(c.draw(g.get()));
        // Moves the drawn operators into the form's stream, and must come before the save. It also
        // closes what was left open, innermost first: SaveState and then a header tag end with EMC
        // Q. In the cleared case the line is gone, and only q with its added Q remains.
        ASSERT_TRUE(GeneratePdfFormContent(form.get()));
        EXPECT_EQ(formStream(d.doc.get(), form.get()), c.expected);
    }
}

// A refused call must answer false and leave no part of an operator behind. One good fill at the
// end shows that the writer still works, and it must be the only thing in the stream.
TEST(GraphicsWriter, BadCallsWriteNothing)
{
    Doc d;
    auto form = d.form();
    auto g = Ref<IPDFGraphics>::adopt(GetPdfFormGraphics(form.get()));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float rgb[] = {1, 0, 0};
    const float badDash[] = {-1};
    auto empty = Ref<Points>::adopt(new Points({}, {}));
    auto line = Ref<Points>::adopt(new Points({pt(0, 0), pt(1, 1)}, {6, 2}));
    auto nanPath = Ref<Points>::adopt(new Points({pt(0, 0), pt(nan, 1)}, {6, 2}));
    // Nothing has been opened yet, so neither a state nor a marked content tag can be closed.
    EXPECT_FALSE(g->RestoreState());
    EXPECT_FALSE(g->MarkedContentEnd());
    EXPECT_FALSE(g->ModifyCTM(nan, 0, 0, 1, 0, 0));
    EXPECT_FALSE(g->FillRectangle(0, 0, std::numeric_limits<float>::infinity(), 1));
    // The colour kind is valid but needs three components, not two; the next call has three
    // components with a kind that is refused.
    EXPECT_FALSE(g->SetFillColor(2, rgb, 2));
    EXPECT_FALSE(g->SetFillColor(4, rgb, 3));
    EXPECT_FALSE(g->DrawPath(4, line.get()));
    EXPECT_FALSE(g->DrawPath(1, empty.get()));
    // Only the second point is bad, so the whole path has to be checked before the first m is
    // written.
    EXPECT_FALSE(g->DrawPath(1, nanPath.get()));
    EXPECT_FALSE(g->SetLineDash(badDash, 1, 0));
    // A form that draws itself would never come to an end.
    EXPECT_FALSE(g->DrawForm(form.get(), TPDFMatrix<float>()));
    EXPECT_FALSE(g->DrawAnyString(nullptr, nullptr, true, 12, 0, 0));
    EXPECT_TRUE(g->FillRectangle(0, 0, 1, 1));
    ASSERT_TRUE(GeneratePdfFormContent(form.get()));
    EXPECT_EQ(formStream(d.doc.get(), form.get()), "0 0 1 1 re f");
}

// Each thread writes through a processor kept in its context: threads that
// end one after another leave whole writes, and nothing of theirs behind
// (the sanitizers check the memory).
TEST(GraphicsWriter, WritesFromThreadsThatEndAreWhole)
{
    Doc d;
    auto form = d.form();
    auto g = Ref<IPDFGraphics>::adopt(GetPdfFormGraphics(form.get()));
    // Each thread is joined before the next starts, so the order of the writes is fixed although
    // they come from different threads.
    for (int i = 0; i < 3; ++i)
        std::thread([&] {
            EXPECT_TRUE(g->DrawLine(0, 0, 10, 5.5f));
            // The three threads ask for the same alphas and all get GS1, so the names are kept
            // with the form's content and not per thread.
            EXPECT_TRUE(g->SetAlpha(0.5f, 0.5f));
        }).join();
    EXPECT_TRUE(g->FillRectangle(0, 0, 1, 1));
    ASSERT_TRUE(GeneratePdfFormContent(form.get()));
    EXPECT_EQ(formStream(d.doc.get(), form.get()),
              "0 0 m 10 5.5 l S /GS1 gs 0 0 m 10 5.5 l S /GS1 gs 0 0 m 10 5.5 l S /GS1 gs 0 0 1 1 re f");
}

TEST(GraphicsWriter, FormHasOneWriterAndRendersWhatWasDrawn)
{
    Doc d;
    auto form = d.form(40, 40);
    // Both handles lead to the same content and graphics state: the colour set through the first
    // must fill the rectangle drawn through the second.
    auto first = Ref<IPDFGraphics>::adopt(GetPdfFormGraphics(form.get()));
    auto second = Ref<IPDFGraphics>::adopt(GetPdfFormGraphics(form.get()));
    const float blue[] = {0, 0, 1};
    ASSERT_TRUE(first->SetFillColor(2, blue, 3));
    // The second handle draws on from where the first stopped.
    ASSERT_TRUE(second->FillRectangle(0, 0, 20, 40));
    ASSERT_TRUE(GeneratePdfFormContent(form.get()));
    Picture pic = renderForm(form.get(), 40);
    // The rectangle covers x 0 to 20 of the 40 wide form: x 5 is inside it and blue, x 30 is
    // outside and stays white.
    EXPECT_EQ(pixel(pic, 5, 20), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(pixel(pic, 30, 20), (std::array<int, 3>{255, 255, 255}));

    // Half opacity, written with the drawn content again.
    ASSERT_TRUE(SetPdfFormOpacity(form.get(), 0.5f));
    EXPECT_FLOAT_EQ(GetPdfFormOpacity(form.get()), 0.5f);
    ASSERT_TRUE(GeneratePdfFormContent(form.get()));
    pic = renderForm(form.get(), 40);
    const auto half = pixel(pic, 5, 20);
    // Half blue over white keeps blue at 255 and brings red to about 255 * 0.5 = 128; the margins
    // allow for rounding.
    EXPECT_NEAR(half[0], 255, 2);
    EXPECT_NEAR(half[2], 128, 3);

    // The parsed content list sees the drawn rectangle.
    auto list = Ref<IPDFContentObjectList>::adopt(GetPdfFormContentList(form.get()));
    ASSERT_TRUE(list);
    // Only painted things count as objects: the colour and opacity operators add none.
    EXPECT_EQ(list->GetCount(), 1u);
}

TEST(GraphicsWriter, PageFlushAppendsDrawnContentAndKeepsTheOld)
{
    // The old content leaves its state changed: the appended stream must not inherit it.
    Doc d("0 1 0 rg 0 0 100 200 re f 1 0 0 1 50 50 cm");
    auto page = pageOf(d.doc.get(), 0);
    auto g = Ref<IPDFGraphics>::adopt(GetPdfPageGraphics(page.get()));
    ASSERT_TRUE(g);
    const float red[] = {1, 0, 0};
    ASSERT_TRUE(g->SetFillColor(2, red, 3));
    // In page space this is the lower right quarter, which the old green fill does not touch.
    ASSERT_TRUE(g->FillRectangle(100, 0, 100, 100));
    auto render = Ref<IPDFRender>::adopt(factory()->CreateRender());
    // Nothing reaches the page before Flush.
    Picture pic = renderPage(render.get(), page.get(), 72);
    EXPECT_EQ(pixel(pic, 150, 150), (std::array<int, 3>{255, 255, 255}));
    ASSERT_TRUE(g->Flush());
    pic = renderPage(render.get(), page.get(), 72);
    // The old fill on the left half must still be there after the new stream is added.
    EXPECT_EQ(pixel(pic, 50, 100), (std::array<int, 3>{0, 255, 0}));
    // The pixmap's row 150 is the page's y 50, inside the red square. Had the old cm still
    // applied, the square would start at (150, 50): this pixel would be white and the one checked
    // next, at row 50, would be red.
    EXPECT_EQ(pixel(pic, 150, 150), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(pixel(pic, 150, 50), (std::array<int, 3>{255, 255, 255}));
    // The content list sees both objects; a second Flush adds nothing.
    auto list = Ref<IPDFContentObjectList>::adopt(GetPdfPageContentList(page.get()));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetCount(), 2u);
    // With nothing new drawn, Flush still answers true, and the count stays at two because the
    // earlier content is not appended again.
    EXPECT_TRUE(g->Flush());
    EXPECT_EQ(Ref<IPDFContentObjectList>::adopt(GetPdfPageContentList(page.get()))->GetCount(), 2u);
}

TEST(GraphicsWriter, TextMissingFromTheFontIsEmbeddedOrLeftOut)
{
    QTemporaryDir dir;
    for (const bool embed : {true, false}) {
        SCOPED_TRACE(embed ? "embedded" : "left out");
        Doc d;
        auto fonts = Ref<IPDFFontResources>::adopt(d.resources->GetFontResources());
        // WinAnsi encoding has no codes for CJK characters, so this font can show only the "Hi" of
        // the text below.
        auto helvetica = Ref<IPDFFont>::adopt(fonts->AddStandardFont(4, PDFEncodingWinAnsi));
        ASSERT_TRUE(helvetica);
        auto page = pageOf(d.doc.get(), 0);
        auto g = Ref<IPDFGraphics>::adopt(GetPdfPageGraphics(page.get()));
        auto text = Ref<WideString>::adopt(new WideString(U"Hi \u4F60\u597D"));
        // The call succeeds either way: embed decides whether the missing characters come from an
        // embedded font or are dropped while the rest is still written.
        ASSERT_TRUE(g->DrawAnyString(helvetica.get(), text.get(), embed, 24, 20, 100));
        ASSERT_TRUE(g->Flush());
        const QString path = dir.filePath(embed ? "cjk-embedded.pdf" : "cjk-left-out.pdf");
        writeFile(path.toStdString(), saveToMemory(d.doc.get()));
        qwtest::keepOutput(path);
        QByteArray out;
        // The dash sends the extracted text to standard output. An outside tool reads the file, so
        // the check does not rest on the engine's own reading of its fonts.
        ASSERT_EQ(qwtest::runTool("pdftotext", {path, "-"}, &out), 0);
        // simplified removes the line and page breaks that pdftotext adds and the space left after
        // "Hi" when the characters are dropped.
        const QString extracted = QString::fromUtf8(out).simplified();
        EXPECT_EQ(extracted, embed ? QString::fromUtf8("Hi \u4F60\u597D") : QString("Hi"));
        // The CJK characters have ink only when embedded.
        auto render = Ref<IPDFRender>::adopt(factory()->CreateRender());
        // Renders from a saved and reopened copy, so the glyphs must come from what the file
        // holds.
        auto reopened = openDocument(saveToMemory(d.doc.get()));
        const Picture pic = renderPage(render.get(), pageOf(reopened.get(), 0).get(), 72);
        // The text starts at x 20 on baseline y 100, which is also row 100 from the top of the 200
        // high page. At 24 points "Hi " ends near x 49, so the window from x 60 holds CJK ink
        // only.
        int ink = 0;
        for (int y = 75; y < 105; ++y)
            for (int x = 60; x < 120; ++x)
                ink += pixel(pic, x, y)[0] < 128;
        // Checks both ways: more than 20 dark pixels when embedded, and no more than 20 when left
        // out.
        EXPECT_EQ(ink > 20, embed) << ink;
    }
}

} // namespace graphics_writer_tests
