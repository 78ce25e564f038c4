/*
 * Renders small PDFs built in memory and checks the result pixel by pixel, in pixmaps and through
 * a QPainter. A test opens such a document, takes its page and, in most cases, hands it to
 * renderPage, which sizes a white pixmap, draws into it and returns the render with its pixels.
 * Expected positions are worked out from the fixture's own numbers, turned from PDF space, where y
 * goes up, into pixel rows, which go down. Probes read exact colours, so they stay clear of
 * blended edges. Later tests cover pausing and continuing, drawing in bands, refusals and several
 * threads sharing one page.
 */
#include "RenderTestSupport.h"

#include "vellum/Render.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <atomic>
#include <cmath>
#include <thread>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace render_tests {

using namespace nsVellum;
using namespace rendertest;

namespace {

// A 200 x 100 page: a red square in its lower-left corner, a blue one in its
// upper-right corner, a square annotation drawn green in the middle and a
// text field drawn yellow beside it.
std::string probePdf()
{
    // The references inside the strings count the list from 1, so the square annotation is object
    // 5 and the text field object 7. The skipped-widget test passes that 7, so inserting an object
    // before the field breaks it.
    const std::string content = "1 0 0 rg 0 0 40 40 re f 0 0 1 rg 160 60 40 40 re f";
    return buildPdf({
        "<</Type /Catalog /Pages 2 0 R>>",
        "<</Type /Pages /Kids [3 0 R] /Count 1>>",
        "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R /Annots [5 0 R 7 0 R]>>",
        streamObject("", content),
        "<</Type /Annot /Subtype /Square /Rect [90 30 110 70] /F 4 /AP <</N 6 0 R>>>>",
        streamObject("/Type /XObject /Subtype /Form /BBox [0 0 20 40]", "0 1 0 rg 0 0 20 40 re f"),
        "<</Type /Annot /Subtype /Widget /FT /Tx /T (f) /Rect [130 30 150 50] /F 4 /AP <</N 8 0 R>>>>",
        streamObject("/Type /XObject /Subtype /Form /BBox [0 0 20 20]", "1 1 0 rg 0 0 20 20 re f"),
    });
}

// Channels are int rather than uint8_t so that a failure message prints numbers and not
// characters. Equality is exact, without tolerance.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
};

// Must stay in the namespace of Rgb: googletest finds it by argument-dependent lookup when it
// prints a failed comparison.
std::ostream &operator<<(std::ostream &os, const Rgb &c) { return os << "(" << c.r << "," << c.g << "," << c.b << ")"; }

// Reads a 32-bit pixmap only, since x is multiplied by four bytes, and checks no bounds. Rows are
// stepped by the pixmap's own row length because rows may be padded: with 800-byte rows, (100, 50)
// is at offset 50 * 800 + 400 = 40400.
Rgb pixelAt(IPDFPixmap *pixmap, int x, int y)
{
    const uint8_t *p = pixmap->GetSamples() + size_t(y) * pixmap->GetBytesPerRow() + size_t(x) * 4;
    return {p[2], p[1], p[0]}; // blue, green, red, ignored
}

constexpr Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0}, kWhite{255, 255, 255};

// Where a storage point of a page with crop box (0, 0, W, H) is shown.
QPointF shown(double x, double y, double W, double H, int rotation, double s)
{
    // Storage points have y going up, pixels y going down, and the page turns clockwise. For (20,
    // 20) on a 200 x 100 page at scale 1 the results are (20, 80) unrotated, (20, 20) at 90, (180,
    // 20) at 180 and (80, 180) at 270.
    switch (rotation) {
    case 90: return {s * y, s * x};
    case 180: return {s * (W - x), s * y};
    case 270: return {s * (H - y), s * (W - x)};
    default: return {s * x, s * (H - y)};
    }
}

// Keeps the render beside its pixels because the pause test goes on with the same render after
// renderPage has returned.
struct RenderedPage {
    Ref<IPDFRender> render;
    Ref<IPDFPixmap> pixmap;
    // True only when RenderPage reported success; a paused render leaves it false too, and
    // GetStatus tells the two apart.
    bool ok = false;
};

RenderedPage renderPage(IPDFDocPage *page, double scale, int contentKind, IPDFRenderPause *pause = nullptr)
{
    RenderedPage out;
    const auto size = page->GetSize();
    // GetSize is treated as the unrotated size, so a quarter turn swaps the sides: 200 x 100 at 90
    // degrees and scale 0.5 gives a pixmap 50 wide and 100 high.
    const bool swap = page->GetRotation() % 180 != 0;
    const int w = int(std::lround((swap ? size.height : size.width) * scale));
    const int h = int(std::lround((swap ? size.width : size.height) * scale));
    out.render = Ref<IPDFRender>::adopt(factory()->CreateRender());
    out.pixmap = Ref<IPDFPixmap>::adopt(out.render->CreatePixmap(IPDFPixmap::Format32, w, h));
    // Sets every pixel byte to 255, which is white. Without it the places the page leaves
    // unpainted could not be compared with kWhite.
    out.pixmap->Clear(-1);
    auto device = Ref<IPDFRenderDevice>::adopt(out.render->CreateRenderDevice(out.pixmap.get()));
    // The scale reaches the drawing only through w and h, which size both the pixmap and the
    // display matrix; the two must agree or the page would not fill the pixmap.
    out.ok = out.render->RenderPage(page, contentKind, 0, device.get(), page->GetDisplayMatrix(0, 0, w, h, 0), pause);
    return out;
}

} // namespace

TEST(EngineRender, PixelsLandWhereTheDisplaySpaceSaysAtEveryScaleAndRotation)
{
    auto doc = openDocument(probePdf());
    ASSERT_TRUE(doc);
    auto page = pageOf(doc.get(), 0);
    ASSERT_TRUE(page);
    for (int rotation : {0, 90, 180, 270}) {
        // The same page object serves all passes. The angle set is absolute, not added to the last
        // one, and renderPage reads it back through GetRotation.
        ASSERT_TRUE(page->SetRotation(rotation));
        for (double scale : {1.0, 2.0, 0.5}) {
            SCOPED_TRACE(testing::Message() << "rotation " << rotation << " scale " << scale);
            RenderedPage r = renderPage(page.get(), scale, IPDFRender::ContentPage);
            ASSERT_TRUE(r.ok);
            const bool swap = rotation % 180 != 0;
            // The expected size comes from the fixture's 200 x 100 and not from GetSize, so a
            // wrong page size cannot cancel itself out.
            EXPECT_EQ(int(std::lround((swap ? 100 : 200) * scale)), r.pixmap->GetWidth());
            EXPECT_EQ(int(std::lround((swap ? 200 : 100) * scale)), r.pixmap->GetHeight());
            // The points 3 units from a corner catch a small shift or a wrong flip that the
            // centres of the squares would miss.
            struct Probe {
                double x, y;
                Rgb colour;
            } probes[] = {
                {20, 20, kRed}, {180, 80, kBlue}, {180, 20, kWhite}, {20, 80, kWhite},
                {3, 3, kRed},   {197, 97, kBlue}, {100, 50, kWhite}, // the annotation is not page content
            };
            for (const Probe &p : probes) {
                // Truncating picks the pixel that contains the point. At 270 degrees and scale
                // 0.5, (3, 3) shows at (48.5, 98.5), so pixel (48, 98) of a 50 x 100 pixmap is
                // read.
                const QPointF at = shown(p.x, p.y, 200, 100, rotation, scale);
                EXPECT_EQ(p.colour, pixelAt(r.pixmap.get(), int(at.x()), int(at.y())))
                    << "storage point " << p.x << "," << p.y;
            }
        }
    }
}

// Boxes as readers use them: a crop box is cut to the media box, an empty
// media box is Letter, and a user unit scales the boxes, the size and the
// drawing, so that the page shows at its real size.
TEST(EngineRender, BoxesAndUserUnitGiveThePageItsRealSize)
{
    // One user unit square at the origin, so at scale 1 it covers as many pixels each way as the
    // user unit says.
    const std::string content = "1 0 0 rg 0 0 1 1 re f";
    struct Case {
        const char *name;
        std::string boxes;
        // Rectangles are written left, right, bottom, top, unlike the PDF arrays in boxes, which
        // go left, bottom, right, top. The first crop box, -50 to 150 by -50 to 300, is cut to 0
        // to 150 by 0 to 100.
        PDFRectF media, crop;
        float unit;
        // The centre of the red square, counted from the top of the crop box. With unit 72 the
        // square is 72 pixels wide and the page 792 high, which gives (36, 792 - 36) = (36, 756).
        QPointF redAt; // where the unit square of the content shows at scale 1
    } cases[] = {
        {"crop beyond media", "/MediaBox [0 0 200 100] /CropBox [-50 -50 150 300]", {0, 200, 0, 100}, {0, 150, 0, 100},
         1, {0.5, 99.5}},
        {"empty media", "/MediaBox [0 0 0 0]", {0, 612, 0, 792}, {0, 612, 0, 792}, 1, {0.5, 791.5}},
        {"inverted media", "/MediaBox [200 100 0 0]", {0, 200, 0, 100}, {0, 200, 0, 100}, 1, {0.5, 99.5}},
        {"user unit 72", "/MediaBox [0 0 8.5 11] /UserUnit 72", {0, 612, 0, 792}, {0, 612, 0, 792}, 72, {36, 756}},
        {"user unit and crop", "/MediaBox [0 0 10 10] /CropBox [0 0 5 5] /UserUnit 10", {0, 100, 0, 100},
         {0, 50, 0, 50}, 10, {5, 45}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = openDocument(buildPdf({"<</Type /Catalog /Pages 2 0 R>>", "<</Type /Pages /Kids [3 0 R] /Count 1>>",
                                          "<</Type /Page /Parent 2 0 R " + c.boxes + " /Contents 4 0 R>>",
                                          streamObject("", content)}));
        ASSERT_TRUE(doc);
        auto page = pageOf(doc.get(), 0);
        ASSERT_TRUE(page);
        const PDFRectF media = page->GetMediaBox(), crop = page->GetCropBox();
        EXPECT_FLOAT_EQ(c.media.left, media.left);
        EXPECT_FLOAT_EQ(c.media.right, media.right);
        EXPECT_FLOAT_EQ(c.media.top, media.top);
        EXPECT_FLOAT_EQ(c.crop.left, crop.left);
        EXPECT_FLOAT_EQ(c.crop.right, crop.right);
        EXPECT_FLOAT_EQ(c.crop.bottom, crop.bottom);
        EXPECT_FLOAT_EQ(c.crop.top, crop.top);
        EXPECT_FLOAT_EQ(c.unit, page->GetUserUnit());
        // The page size follows the crop box, not the media box, and is already multiplied by the
        // user unit.
        EXPECT_FLOAT_EQ(c.crop.right - c.crop.left, page->GetSize().width);
        EXPECT_FLOAT_EQ(c.crop.top - c.crop.bottom, page->GetSize().height);
        RenderedPage r = renderPage(page.get(), 1, IPDFRender::ContentPage);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(kRed, pixelAt(r.pixmap.get(), int(c.redAt.x()), int(c.redAt.y())));
        // Just outside the unit square (in user units) the page is white.
        const int beyond = int(std::ceil(c.unit)) + 1;
        // Right and up from the square's centre stays on the page, because the square sits in the
        // lower-left corner. With unit 1 the step is 2, from (0, 99) to (2, 97); with unit 72 it
        // is 73, from (36, 756) to (109, 683).
        EXPECT_EQ(kWhite, pixelAt(r.pixmap.get(), int(c.redAt.x()) + beyond, int(c.redAt.y()) - beyond));
    }
    // A box set on a page with a user unit is given in points and stored in units.
    auto doc = openDocument(buildPdf({"<</Type /Catalog /Pages 2 0 R>>", "<</Type /Pages /Kids [3 0 R] /Count 1>>",
                                      "<</Type /Page /Parent 2 0 R /MediaBox [0 0 10 10] /UserUnit 10>>"}));
    auto page = pageOf(doc.get(), 0);
    // Left 20, right 60, bottom 30 and top 90 in points make a size of 40 x 60. Divided by the
    // unit of 10 and put in PDF order they are stored as 2 3 6 9.
    ASSERT_TRUE(page->SetCropBox({20, 60, 30, 90}));
    EXPECT_FLOAT_EQ(40, page->GetSize().width);
    EXPECT_FLOAT_EQ(60, page->GetSize().height);
    const std::string saved = saveToMemory(doc.get());
    // A plain text search: it relies on the saver writing the page dictionary uncompressed and the
    // array without extra spaces.
    EXPECT_NE(std::string::npos, saved.find("/CropBox[2 3 6 9]")) << saved;
}

TEST(EngineRender, AnnotationsAreDrawnOnlyByTheKindsThatAskForThem)
{
    auto doc = openDocument(probePdf());
    auto page = pageOf(doc.get(), 0);
    ASSERT_TRUE(page);
    constexpr Rgb kYellow{255, 255, 0};
    // The kinds combine as flags. The last row asks for the page and its widgets alone, so the
    // field appears while the square annotation does not.
    const struct {
        int kind;
        Rgb atAnnotation;
        Rgb atField;
    } cases[] = {
        {IPDFRender::ContentPage, kWhite, kWhite},
        {IPDFRender::ContentPageAndAnnots, kGreen, kYellow},
        {IPDFRender::ContentAll, kGreen, kYellow},
        {IPDFRender::ContentPage | IPDFRender::ContentWidgets, kWhite, kYellow},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        RenderedPage r = renderPage(page.get(), 1, c.kind);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(c.atAnnotation, pixelAt(r.pixmap.get(), 100, 50));
        // The field spans 130 to 150 across and 30 to 50 up, so its centre (140, 40) is in row 100
        // - 40 = 60.
        EXPECT_EQ(c.atField, pixelAt(r.pixmap.get(), 140, 60));
        EXPECT_EQ(kRed, pixelAt(r.pixmap.get(), 20, 80));
    }
}

TEST(EngineRender, ScreenRendersLeaveOutTheWidgetsViewsDrawAndPrintingKeepsThem)
{
    auto doc = openDocument(probePdf());
    auto page = pageOf(doc.get(), 0);
    ASSERT_TRUE(page);
    constexpr Rgb kYellow{255, 255, 0};
    const struct {
        const char *name;
        // Object numbers of widgets to leave out. 7 is the field of probePdf and 999 names nothing
        // there; {999, 7} shows that a number after the first entry counts as well.
        std::vector<uint64_t> skipped;
        int usage;
        bool onWorker;
        Rgb atField;
    } cases[] = {
        {"nothing skipped", {}, IPDFRender::UsageScreen, false, kYellow},
        {"another widget skipped", {999}, IPDFRender::UsageScreen, false, kYellow},
        {"the field skipped", {999, 7}, IPDFRender::UsageScreen, false, kWhite},
        {"from a render thread's own copy", {7}, IPDFRender::UsageScreen, true, kWhite},
        {"printing keeps it", {7}, IPDFRender::UsagePrint, false, kYellow},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new render, so a skip list cannot carry over from the case before.
        auto render = Ref<IPDFRender>::adopt(factory()->CreateRender());
        auto pixmap = Ref<IPDFPixmap>::adopt(render->CreatePixmap(IPDFPixmap::Format32, 200, 100));
        pixmap->Clear(-1);
        auto device = Ref<IPDFRenderDevice>::adopt(render->CreateRenderDevice(pixmap.get()));
        // Has to come before RenderPage to affect it. For the empty list the count is 0 and the
        // pointer may be null.
        render->SetSkippedWidgets(c.skipped.data(), int32_t(c.skipped.size()));
        bool ok = false;
        // Only stores its result in ok. The thread is joined before ok is read, so there is no
        // race and the assertions stay on the test's own thread.
        auto run = [&] {
            ok = render->RenderPage(page.get(), IPDFRender::ContentAll, c.usage, device.get(),
                                    page->GetDisplayMatrix(0, 0, 200, 100, 0), nullptr);
        };
        if (c.onWorker)
            std::thread(run).join();
        else
            run();
        ASSERT_TRUE(ok);
        EXPECT_EQ(c.atField, pixelAt(pixmap.get(), 140, 60));
        EXPECT_EQ(kGreen, pixelAt(pixmap.get(), 100, 50)) << "other annotations stay";
        EXPECT_EQ(kRed, pixelAt(pixmap.get(), 20, 80));
    }
}

TEST(EngineRender, PixmapsOverCallerMemoryAndFormats)
{
    auto render = Ref<IPDFRender>::adopt(factory()->CreateRender());
    // Three rows of 40 pixel bytes and 2 padding bytes each, 126 in all. The fill value 7 shows
    // afterwards which bytes were left untouched. The vector is declared before the pixmap that
    // draws on it, so it outlives it.
    std::vector<uint8_t> memory(4 * 10 * 3 + 2 * 3, 7);
    auto pixmap = Ref<IPDFPixmap>::adopt(render->CreatePixmapOnBuffer(IPDFPixmap::Format32, 10, 3, memory.data(), 42));
    ASSERT_TRUE(pixmap);
    EXPECT_EQ(memory.data(), pixmap->GetSamples());
    EXPECT_EQ(42, pixmap->GetBytesPerRow());
    EXPECT_EQ(IPDFPixmap::Format32, pixmap->GetFormat());
    ASSERT_TRUE(pixmap->Clear(-1));
    // Pixels are cleared; the padding after each row is left alone.
    EXPECT_EQ(255, memory[0]);
    // Byte 39 ends the first row's pixels, 40 is its padding and 42 starts the second row.
    EXPECT_EQ(255, memory[39]);
    EXPECT_EQ(7, memory[40]);
    EXPECT_EQ(255, memory[42]);

    // Refusals: a row too short for the width, an unknown format, no memory.
    EXPECT_FALSE(render->CreatePixmapOnBuffer(IPDFPixmap::Format32, 10, 3, memory.data(), 39));
    EXPECT_FALSE(render->CreatePixmap(IPDFPixmap::FormatKindEnum(16), 10, 3));
    EXPECT_FALSE(render->CreatePixmap(IPDFPixmap::Format32, 0, 3));
    // A row length of 40 is exactly enough for ten pixels, so the null pointer is the only reason
    // left to refuse.
    EXPECT_FALSE(render->CreatePixmapOnBuffer(IPDFPixmap::Format32, 10, 3, nullptr, 40));

    // 24-bit pixels convert to 32-bit words keeping blue, green, red.
    auto rgb = Ref<IPDFPixmap>::adopt(render->CreatePixmap(IPDFPixmap::Format24, 2, 1));
    ASSERT_TRUE(rgb);
    uint8_t *s = rgb->GetSamples();
    const uint8_t bgr[6] = {1, 2, 3, 4, 5, 6};
    std::memcpy(s, bgr, 6);
    ASSERT_TRUE(rgb->Convert(IPDFPixmap::Format32));
    EXPECT_EQ(IPDFPixmap::Format32, rgb->GetFormat());
    const uint8_t expected[8] = {1, 2, 3, 255, 4, 5, 6, 255};
    // The samples are fetched again because the pointer taken before Convert belongs to the 24-bit
    // layout. The added fourth byte is 255.
    EXPECT_EQ(0, std::memcmp(expected, rgb->GetSamples(), 8));
}

namespace {

// 400 black squares, each its own fill, so a render polls many times.
std::string manySquaresPdf()
{
    std::string content = "0 g\n";
    // Row 0 is the top row: its squares span 192 to 198 in page space, which is pixel rows 2 to 8.
    // Gaps of 4 units keep neighbours apart, and centres fall at col * 10 + 5 and row * 10 + 5,
    // where blackSquares looks.
    for (int row = 0; row < 20; ++row)
        for (int col = 0; col < 20; ++col)
            content += std::to_string(col * 10 + 2) + " " + std::to_string(190 - row * 10 + 2) + " 6 6 re f\n";
    return buildPdf({
        "<</Type /Catalog /Pages 2 0 R>>",
        "<</Type /Pages /Kids [3 0 R] /Count 1>>",
        "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R>>",
        streamObject("", content),
    });
}

// Asks for a pause at exactly one poll, the one numbered stopAt. The count goes up before the
// comparison, so a stopAt of 0 never matches, and it runs on when the render is continued.
class CountingPause final : public CPdfUnknown<IPDFRenderPause> {
public:
    explicit CountingPause(int stopAtPoll) : stopAt(stopAtPoll) {}
    bool NeedToPauseNow() override { return ++polls == stopAt; }
    int stopAt;
    int polls = 0;
};

// Counts squares by their centre pixel and adds each comparison as 0 or 1. It fits only pictures
// of manySquaresPdf at scale 1.
int blackSquares(IPDFPixmap *pixmap)
{
    int n = 0;
    for (int row = 0; row < 20; ++row)
        for (int col = 0; col < 20; ++col)
            n += pixelAt(pixmap, col * 10 + 5, row * 10 + 5) == Rgb{0, 0, 0};
    return n;
}

} // namespace

TEST(EngineRender, APausedRenderStopsEarlyAndContinuingRedoesItCompletely)
{
    auto doc = openDocument(manySquaresPdf());
    auto page = pageOf(doc.get(), 0);
    ASSERT_TRUE(page);
    RenderedPage whole = renderPage(page.get(), 1, IPDFRender::ContentPage);
    ASSERT_TRUE(whole.ok);
    ASSERT_EQ(400, blackSquares(whole.pixmap.get()));
    EXPECT_EQ(IPDFRender::StatusFinished, whole.render->GetStatus());

    for (int stopAt : {1, 3}) {
        SCOPED_TRACE(stopAt);
        auto pause = Ref<CountingPause>::adopt(new CountingPause(stopAt));
        RenderedPage r = renderPage(page.get(), 1, IPDFRender::ContentPage, pause.get());
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(IPDFRender::StatusPaused, r.render->GetStatus());
        // Equal counts mean that the render stopped asking as soon as it was told to pause.
        EXPECT_EQ(stopAt, pause->polls);
        const int drawn = blackSquares(r.pixmap.get());
        EXPECT_LT(drawn, 100);
        // The first poll comes before any square is painted, so stopping there leaves the pixmap
        // white.
        if (stopAt == 1) {
            EXPECT_EQ(0, drawn);
        }

        // Another pause cannot continue it; its own can, and the result is
        // the uninterrupted picture.
        auto other = Ref<CountingPause>::adopt(new CountingPause(0));
        // This pause would never ask to stop, so the refusal can only be due to its being a
        // different object.
        EXPECT_FALSE(r.render->ContinueRender(other.get()));
        pause->stopAt = 0;
        ASSERT_TRUE(r.render->ContinueRender(pause.get()));
        EXPECT_EQ(IPDFRender::StatusFinished, r.render->GetStatus());
        // Compares every byte, so squares drawn before the pause must leave no trace in the redone
        // picture.
        EXPECT_EQ(0, std::memcmp(whole.pixmap->GetSamples(), r.pixmap->GetSamples(),
                                 size_t(r.pixmap->GetBytesPerRow()) * r.pixmap->GetHeight()));
        EXPECT_FALSE(r.render->ContinueRender(pause.get())) << "nothing left to continue";
    }
}

TEST(EngineRender, PainterDeviceDrawsAtThePaintersResolution)
{
    auto doc = openDocument(probePdf());
    auto page = pageOf(doc.get(), 0);
    ASSERT_TRUE(page);
    QImage image(400, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    auto render = Ref<IPDFRender>::adopt(factory()->CreateRender());
    {
        // The inner scope releases the device first and then ends the painter, before the image is
        // read.
        QPainter painter(&image);
        // The page is laid out as 200 x 100 logical units and the painter doubles them to fill 400
        // x 200 pixels. Page point (20, 20) is therefore looked up at (40, 160).
        painter.scale(2, 2);
        auto device = Ref<IPDFRenderDevice>::adopt(
            render->CreatePainterRenderDevice(&painter, IPDFRender::ContextViewBitmap));
        ASSERT_TRUE(device);
        ASSERT_TRUE(render->RenderPage(page.get(), IPDFRender::ContentPageAndAnnots, 0, device.get(),
                                       page->GetDisplayMatrix(0, 0, 200, 100, 0), nullptr));
    }
    EXPECT_EQ(QColor(Qt::red).rgb(), image.pixel(40, 160));
    EXPECT_EQ(QColor(Qt::blue).rgb(), image.pixel(360, 40));
    EXPECT_EQ(QColor(Qt::green).rgb(), image.pixel(200, 100));
    EXPECT_EQ(QColor(Qt::white).rgb(), image.pixel(360, 160));
    // Edges are sharp at device resolution: one device pixel inside the red
    // square is red, one outside is white.
    EXPECT_EQ(QColor(Qt::red).rgb(), image.pixel(79, 120));
    // The red square ends at 40 units, which is device column 80. A page drawn at 200 x 100 and
    // then stretched could blur this edge.
    EXPECT_EQ(QColor(Qt::white).rgb(), image.pixel(80, 120));

    EXPECT_FALSE(render->CreatePainterRenderDevice(nullptr, IPDFRender::ContextPrinting));
}

TEST(EngineRender, LargePainterAreasAreDrawnInBandsThatMeetExactly)
{
    auto doc = openDocument(probePdf());
    auto page = pageOf(doc.get(), 0);
    ASSERT_TRUE(page);
    // 5.1 million device pixels: more than one band of 4 Mi pixels (1310 rows).
    QImage image(3200, 1600, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    auto render = Ref<IPDFRender>::adopt(factory()->CreateRender());
    {
        QPainter painter(&image);
        // 200 x 100 units times 16 fill the 3200 x 1600 image; the red square then covers rows 960
        // to 1599 and so crosses the band border.
        painter.scale(16, 16);
        auto device = Ref<IPDFRenderDevice>::adopt(
            render->CreatePainterRenderDevice(&painter, IPDFRender::ContextPrinting));
        ASSERT_TRUE(device);
        ASSERT_TRUE(render->RenderPage(page.get(), IPDFRender::ContentPageAndAnnots, 2, device.get(),
                                       page->GetDisplayMatrix(0, 0, 200, 100, 0), nullptr));
    }
    EXPECT_EQ(QColor(Qt::blue).rgb(), image.pixel(2880, 320));
    EXPECT_EQ(QColor(Qt::green).rgb(), image.pixel(1600, 800));
    // 4194304 / 3200 is 1310 whole rows, so row 1309 ends the first band and row 1310 starts the
    // second. A gap, an overlap or a shift by a row would show around here.
    for (int y : {1309, 1310, 1311}) {
        SCOPED_TRACE(y);
        EXPECT_EQ(QColor(Qt::red).rgb(), image.pixel(320, y));
        EXPECT_EQ(QColor(Qt::white).rgb(), image.pixel(2880, y));
    }
    EXPECT_EQ(QColor(Qt::red).rgb(), image.pixel(320, 1500)) << "the last band is drawn too";
}

TEST(EngineRender, RefusalsAnswerFalse)
{
    auto render = Ref<IPDFRender>::adopt(factory()->CreateRender());
    auto pixmap = Ref<IPDFPixmap>::adopt(render->CreatePixmap(IPDFPixmap::Format32, 4, 4));
    auto device = Ref<IPDFRenderDevice>::adopt(render->CreateRenderDevice(pixmap.get()));
    EXPECT_FALSE(render->RenderPage(nullptr, 1, 0, device.get(), {}, nullptr));
    EXPECT_EQ(IPDFRender::StatusFailed, render->GetStatus());
    EXPECT_FALSE(render->CreateRenderDevice(nullptr));
    EXPECT_FALSE(render->RenderForm(nullptr, 0, device.get(), {}, nullptr));

    // A page of a document that was closed since.
    auto doc = openDocument(probePdf());
    // The page reference is still held after Close, so the render gets a valid pointer to a page
    // whose document is gone and must answer false.
    auto page = pageOf(doc.get(), 0);
    ASSERT_TRUE(doc->Close());
    EXPECT_FALSE(render->RenderPage(page.get(), 1, 0, device.get(), {}, nullptr));
}

TEST(EngineRender, ThreadsRenderingOneDocumentGetTheSinglyRenderedPicture)
{
    auto doc = openDocument(manySquaresPdf());
    auto page = pageOf(doc.get(), 0);
    ASSERT_TRUE(page);
    RenderedPage reference = renderPage(page.get(), 2, IPDFRender::ContentPage);
    ASSERT_TRUE(reference.ok);
    // Holds for the other pictures too, as they are made with the same page, scale and format.
    const size_t bytes = size_t(reference.pixmap->GetBytesPerRow()) * reference.pixmap->GetHeight();
    // While one thread holds the document, the others record and draw
    // outside its lock; every picture must still be the same.
    std::atomic<int> mismatches{0}, failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // Each pass makes its own render, pixmap and device in renderPage; the threads share
            // only the page with its document and the reference, which they just read. Results go
            // into atomic counters and are checked after the joins.
            for (int i = 0; i < 8; ++i) {
                RenderedPage r = renderPage(page.get(), 2, IPDFRender::ContentPage);
                failures += !r.ok;
                mismatches += std::memcmp(reference.pixmap->GetSamples(), r.pixmap->GetSamples(), bytes) != 0;
            }
        });
    // Joining comes first because the threads use this function's locals by reference.
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(0, failures.load());
    EXPECT_EQ(0, mismatches.load());
}

} // namespace render_tests
