/*
 * Runs the PDF optimizer on small documents built in memory and checks what it leaves behind. A
 * test opens a document, sets the image parameters, reduces a page's images and saves to a string.
 * Inspector then reads that string through a separate MuPDF context to see widths, filters and
 * surviving objects. Rendering through the engine confirms that the pictures still look right.
 * Image sizes and placements are chosen so that the expected pixel widths follow from inches times
 * target resolution.
 */
#include "RenderTestSupport.h"

#include "testsupport/TestSupport.h"

#include "vellum/Optimizer.h"
#include "vellum/Render.h"

#include <gtest/gtest.h>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <QImage>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <functional>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace optimizer_tests {

using namespace nsVellum;
using namespace rendertest;

namespace {

// A linear congruential generator: a given seed repeats the same bytes on every run. Noise hardly
// compresses, so a smaller file must come from fewer pixels or lossy coding. The top byte is used
// because the low bits of such a generator repeat quickly.
std::string noise(size_t bytes, uint32_t seed)
{
    std::string out(bytes, '\0');
    for (char &c : out) {
        seed = seed * 1664525u + 1013904223u;
        c = char(seed >> 24);
    }
    return out;
}

// One page, 4 x 4 inches. Im1: 600 x 600 colour noise shown 2 inches wide
// (300 ppi). Im2: 40 x 40 shown as large (20 ppi). Mono: 800 x 800 one-bit
// shown 2 inches wide (400 ppi). Object 9 is referred to by nothing; the
// resources name a missing object and a font that is not a dictionary.
std::string imagesPdf()
{
    // References such as 5 0 R rely on the position in this list, counted from 1, so inserting an
    // entry means renumbering those after it. A mono row is 800 / 8 = 100 bytes, hence 100 * 800
    // bytes of noise.
    return buildPdf({
        "<</Type /Catalog /Pages 2 0 R>>",
        "<</Type /Pages /Kids [3 0 R] /Count 1>>",
        "<</Type /Page /Parent 2 0 R /MediaBox [0 0 288 288] /Contents 4 0 R /Resources "
        "<</XObject <</Im1 5 0 R /Im2 6 0 R /Mono 7 0 R /Gone 42 0 R>> /Font <</F1 8 0 R>>>>>>",
        streamObject("", "q 144 0 0 144 0 144 cm /Im1 Do Q q 144 0 0 144 144 144 cm /Im2 Do Q "
                         "q 144 0 0 144 0 0 cm /Mono Do Q"),
        streamObject("/Type /XObject /Subtype /Image /Width 600 /Height 600 /ColorSpace /DeviceRGB "
                     "/BitsPerComponent 8",
                     noise(600 * 600 * 3, 1)),
        streamObject("/Type /XObject /Subtype /Image /Width 40 /Height 40 /ColorSpace /DeviceGray "
                     "/BitsPerComponent 8",
                     noise(40 * 40, 2)),
        streamObject("/Type /XObject /Subtype /Image /Width 800 /Height 800 /ColorSpace /DeviceGray "
                     "/BitsPerComponent 1",
                     noise(100 * 800, 3)),
        "[1 2 3]",
        streamObject("", noise(5000, 4)),
    });
}

// Reads the optimised file with MuPDF of the test's own.
class Inspector {
public:
    explicit Inspector(const std::string &bytes)
    {
        ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
        // Copies the bytes, so a temporary string may be passed to the constructor.
        buf = fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
        stm = fz_open_buffer(ctx, buf);
        doc = pdf_open_document_with_stream(ctx, stm);
    }
    ~Inspector()
    {
        // Released in the reverse order of creation; the context goes last because every other
        // drop call needs it.
        pdf_drop_document(ctx, doc);
        fz_drop_stream(ctx, stm);
        fz_drop_buffer(ctx, buf);
        fz_drop_context(ctx);
    }
    // Looks only at the first page. The entry is returned as stored, so a reference to a missing
    // object still counts as present, and null means that the name itself is gone from the
    // dictionary.
    pdf_obj *resource(const char *category, const char *name)
    {
        pdf_obj *res = pdf_dict_get(ctx, pdf_lookup_page_obj(ctx, doc, 0), PDF_NAME(Resources));
        return pdf_dict_gets(ctx, pdf_dict_gets(ctx, res, category), name);
    }
    // A missing key reads as 0, so a width check also fails when the image was not found.
    int intOf(pdf_obj *obj, const char *key) { return pdf_dict_get_int(ctx, obj, pdf_new_name(ctx, key)); }
    std::string nameOf(pdf_obj *obj, const char *key)
    {
        const char *n = pdf_to_name(ctx, pdf_dict_get(ctx, obj, pdf_new_name(ctx, key)));
        return n ? n : "";
    }
    // Accepts only entries marked in use at a file offset; a free entry, or an object kept inside
    // an object stream, gives false. The length test keeps the lookup within the table.
    bool exists(int num)
    {
        pdf_xref_entry *e = num < pdf_xref_len(ctx, doc) ? pdf_get_xref_entry(ctx, doc, num) : nullptr;
        return e && e->type == 'n';
    }

    fz_context *ctx;
    fz_buffer *buf;
    fz_stream *stm;
    pdf_document *doc;
};

} // namespace

TEST(EngineOptimizer, ReducesImagesToTheTargetResolutionAndDropsWhatIsUnused)
{
    const std::string original = imagesPdf();
    auto doc = openDocument(original);
    ASSERT_TRUE(doc);
    auto optimizer = Ref<IPDFOptimizer>::adopt(CreatePdfOptimizer(doc.get()));
    ASSERT_TRUE(optimizer);
    // The strongest preset: JPEG for colour and grey, one bit for mono, 50 ppi.
    optimizer->SetColorImageParam(1, 50, 50, IPDFOptimizer::EncodeJpeg, IPDFOptimizer::QualityLow);
    optimizer->SetGrayImageParam(1, 50, 50, IPDFOptimizer::EncodeJpeg, IPDFOptimizer::QualityLow);
    optimizer->SetMonoImageParam(1, 50, 50, IPDFOptimizer::EncodeBilevel, IPDFOptimizer::QualityMedium);
    ASSERT_TRUE(optimizer->RemoveInvalidResource(nullptr));
    ASSERT_TRUE(optimizer->RemoveUnusedObjects());
    auto page = pageOf(doc.get(), 0);
    ASSERT_TRUE(optimizer->ReduceImagesSize(page.get(), true));

    const std::string optimised = saveToMemory(doc.get());
    ASSERT_FALSE(optimised.empty());
    // The noise alone comes to 1,166,600 bytes, so the result has to fit in roughly a tenth of
    // that. Multiplying avoids rounding from an integer division.
    EXPECT_LT(optimised.size() * 10, original.size()) << optimised.size() << " of " << original.size();

    Inspector in(optimised);
    pdf_obj *im1 = in.resource("XObject", "Im1");
    EXPECT_EQ(100, in.intOf(im1, "Width")); // 2 inches at 50 ppi
    EXPECT_EQ(100, in.intOf(im1, "Height"));
    EXPECT_EQ("DCTDecode", in.nameOf(im1, "Filter"));
    pdf_obj *im2 = in.resource("XObject", "Im2");
    // 40 pixels over 2 inches is 20 ppi, under the 50 asked for, and the image must not be
    // enlarged.
    EXPECT_EQ(40, in.intOf(im2, "Width")) << "already below the target";
    pdf_obj *mono = in.resource("XObject", "Mono");
    // 800 pixels become 2 inches * 50 ppi = 100, still with one bit per pixel.
    EXPECT_EQ(100, in.intOf(mono, "Width"));
    EXPECT_EQ(1, in.intOf(mono, "BitsPerComponent"));
    EXPECT_EQ("FlateDecode", in.nameOf(mono, "Filter"));
    EXPECT_FALSE(in.resource("XObject", "Gone"));
    EXPECT_FALSE(in.resource("Font", "F1"));
    EXPECT_FALSE(in.exists(9)) << "object nothing refers to";
    // Object 5 is Im1: it keeps its number, so the clean-up neither drops nor renumbers it.
    EXPECT_TRUE(in.exists(5));

    // The result opens and renders: the noise image is grey on average.
    QTemporaryDir dir;
    const QString path = dir.filePath("optimised.pdf");
    writeFile(path.toStdString(), optimised);
    EXPECT_EQ(0, qwtest::runTool("qpdf", {"--check", path}));
    auto reopened = openDocument(optimised);
    ASSERT_TRUE(reopened);
    auto render = Ref<IPDFRender>::adopt(factory()->CreateRender());
    auto pixmap = Ref<IPDFPixmap>::adopt(render->CreatePixmap(IPDFPixmap::Format32, 288, 288));
    pixmap->Clear(-1);
    auto device = Ref<IPDFRenderDevice>::adopt(render->CreateRenderDevice(pixmap.get()));
    auto rpage = pageOf(reopened.get(), 0);
    ASSERT_TRUE(render->RenderPage(rpage.get(), 1, 0, device.get(), rpage->GetDisplayMatrix(0, 0, 288, 288, 0), nullptr));
    long sum = 0;
    // Im1 is drawn at y 144 to 288 in PDF space, where y points up, so it fills the top left 144 x
    // 144 pixels. Offset 1 is the green byte of each four-byte pixel.
    for (int y = 0; y < 144; ++y)
        for (int x = 0; x < 144; ++x)
            sum += pixmap->GetSamples()[y * pixmap->GetBytesPerRow() + x * 4 + 1];
    const double mean = double(sum) / (144 * 144);
    // Evenly spread bytes average 127.5. A blank white or a black area would fall far outside
    // these limits.
    EXPECT_GT(mean, 90);
    EXPECT_LT(mean, 165);
}

TEST(EngineOptimizer, WithoutMustReduceOnlyImagesWellAboveTheTargetShrink)
{
    auto doc = openDocument(imagesPdf());
    auto optimizer = Ref<IPDFOptimizer>::adopt(CreatePdfOptimizer(doc.get()));
    // Im1 is shown at 300 ppi: 250 is not worth it without mustReduce, 150 is.
    const struct {
        int64_t ppi;
        bool mustReduce;
        // Im1 is 2 inches wide, so 250 ppi gives 500 pixels and 150 ppi gives 300. Its 300 ppi is
        // 1.2 times the first target, too little without mustReduce, and twice the second, which
        // is enough. The 600 ppi case shows that even mustReduce does not enlarge.
        int width;
    } cases[] = {{250, false, 600}, {250, true, 500}, {150, false, 300}, {600, true, 600}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.ppi << " " << c.mustReduce);
        // Reducing changes the document in place, so each case starts from a newly opened one.
        auto fresh = openDocument(imagesPdf());
        auto opt = Ref<IPDFOptimizer>::adopt(CreatePdfOptimizer(fresh.get()));
        opt->SetColorImageParam(1, c.ppi, c.ppi, IPDFOptimizer::EncodeFlate, IPDFOptimizer::QualityMedium);
        auto page = pageOf(fresh.get(), 0);
        ASSERT_TRUE(opt->ReduceImagesSize(page.get(), c.mustReduce));
        Inspector in(saveToMemory(fresh.get()));
        EXPECT_EQ(c.width, in.intOf(in.resource("XObject", "Im1"), "Width"));
    }
    // A page of another document is refused.
    auto other = openDocument(imagesPdf());
    auto foreign = pageOf(other.get(), 0);
    // The optimizer belongs to doc, while this page comes from a second document with identical
    // content.
    EXPECT_FALSE(optimizer->ReduceImagesSize(foreign.get(), true));
    EXPECT_FALSE(CreatePdfOptimizer(nullptr));
}

namespace {

// Calls value for each channel of each pixel, row by row, which is the order of 8-bit PDF image
// data. Clamping keeps an out-of-range result from wrapping when it is cast to char.
std::string samples(int w, int h, int n, const std::function<int(int, int, int)> &value)
{
    std::string out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < n; ++c)
                out += char(std::clamp(value(x, y, c), 0, 255));
    return out;
}

// Page 1: a gradient and a photo-like picture shown at 64 ppi, an indexed
// and a separation image, and Shared shown one inch wide; page 2 shows
// Shared four inches wide.
std::string colourImagesPdf()
{
    // Smooth waves between 38 and 218, so nothing is clamped; adding c shifts the pattern so that
    // the channels differ.
    const std::string photo = samples(128, 128, 3, [](int x, int y, int c) {
        return int(128 + 90 * std::sin(x / 7.0 + c) * std::cos(y / 5.0 - c));
    });
    // Numbering again follows the list: 7 to 11 are the images. Grad has 256 pixels over 4 inches
    // and Photo 128 over 2, both 64 ppi. Shared is 128 ppi on page 1 but only 32 ppi on page 2.
    return buildPdf({
        "<</Type /Catalog /Pages 2 0 R>>",
        "<</Type /Pages /Kids [3 0 R 4 0 R] /Count 2>>",
        "<</Type /Page /Parent 2 0 R /MediaBox [0 0 288 288] /Contents 5 0 R /Resources "
        "<</XObject <</Grad 7 0 R /Photo 8 0 R /Idx 9 0 R /Sep 10 0 R /Shared 11 0 R>>>>>>",
        "<</Type /Page /Parent 2 0 R /MediaBox [0 0 288 288] /Contents 6 0 R /Resources "
        "<</XObject <</Shared 11 0 R>>>>>>",
        streamObject("", "q 288 0 0 72 0 216 cm /Grad Do Q q 144 0 0 144 0 72 cm /Photo Do Q "
                         "q 72 0 0 72 144 144 cm /Idx Do Q q 72 0 0 72 216 144 cm /Sep Do Q "
                         "q 72 0 0 72 144 72 cm /Shared Do Q"),
        streamObject("", "q 288 0 0 288 0 0 cm /Shared Do Q"),
        streamObject("/Type /XObject /Subtype /Image /Width 256 /Height 64 /ColorSpace /DeviceRGB "
                     "/BitsPerComponent 8",
                     samples(256, 64, 3, [](int x, int y, int c) { return c == 0 ? x : c == 1 ? 255 - x : y * 4; })),
        streamObject("/Type /XObject /Subtype /Image /Width 128 /Height 128 /ColorSpace /DeviceRGB "
                     "/BitsPerComponent 8",
                     photo),
        streamObject("/Type /XObject /Subtype /Image /Width 64 /Height 64 "
                     "/ColorSpace [/Indexed /DeviceRGB 1 <00C000 2040FF>] /BitsPerComponent 8",
                     samples(64, 64, 1, [](int x, int, int) { return x < 32 ? 0 : 1; })),
        streamObject("/Type /XObject /Subtype /Image /Width 64 /Height 64 /BitsPerComponent 8 "
                     "/ColorSpace [/Separation /Spot /DeviceRGB "
                     "<</FunctionType 2 /Domain [0 1] /C0 [1 1 1] /C1 [1 0 0] /N 1>>]",
                     samples(64, 64, 1, [](int x, int, int) { return x < 32 ? 255 : 40; })),
        streamObject("/Type /XObject /Subtype /Image /Width 128 /Height 128 /ColorSpace /DeviceRGB "
                     "/BitsPerComponent 8",
                     photo),
    });
}

QImage renderFirstPage(IPDFDocument *doc)
{
    auto render = Ref<IPDFRender>::adopt(factory()->CreateRender());
    auto pixmap = Ref<IPDFPixmap>::adopt(render->CreatePixmap(IPDFPixmap::Format32, 288, 288));
    pixmap->Clear(-1);
    auto device = Ref<IPDFRenderDevice>::adopt(render->CreateRenderDevice(pixmap.get()));
    auto page = pageOf(doc, 0);
    EXPECT_TRUE(render->RenderPage(page.get(), 1, 0, device.get(), page->GetDisplayMatrix(0, 0, 288, 288, 0), nullptr));
    // The QImage constructor only wraps the pixmap's memory, so copy() is needed for the picture
    // to outlive the pixmap. At 288 x 288 one pixel equals one point.
    return QImage(pixmap->GetSamples(), 288, 288, pixmap->GetBytesPerRow(), QImage::Format_RGB32).copy();
}

// Largest difference of any channel over the area, and the mean difference.
std::pair<int, double> difference(const QImage &a, const QImage &b, const QRect &area)
{
    int worst = 0;
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            worst = std::max(worst, d);
            sum += d;
        }
    return {worst, sum / (area.width() * area.height())};
}

} // namespace

TEST(EngineOptimizer, ReducedImagesKeepTheirColoursAndSharedImagesTheirLargestUse)
{
    const std::string original = colourImagesPdf();
    auto before = openDocument(original);
    ASSERT_TRUE(before);
    // Rendered from its own document, because the optimizer alters the one it is given.
    const QImage was = renderFirstPage(before.get());

    auto doc = openDocument(original);
    auto optimizer = Ref<IPDFOptimizer>::adopt(CreatePdfOptimizer(doc.get()));
    optimizer->SetColorImageParam(1, 36, 36, IPDFOptimizer::EncodeFlate, IPDFOptimizer::QualityMedium);
    optimizer->SetGrayImageParam(1, 36, 36, IPDFOptimizer::EncodeFlate, IPDFOptimizer::QualityMedium);
    // Only the first page is chosen.
    auto page = pageOf(doc.get(), 0);
    ASSERT_TRUE(optimizer->ReduceImagesSize(page.get(), true));
    const std::string optimised = saveToMemory(doc.get());
    Inspector in(optimised);
    // 4 inches * 36 ppi = 144, and 2 inches * 36 ppi = 72 for Photo.
    EXPECT_EQ(144, in.intOf(in.resource("XObject", "Grad"), "Width"));
    EXPECT_EQ(72, in.intOf(in.resource("XObject", "Photo"), "Width"));
    // Page 1 alone would allow 36 pixels, but at four inches 128 pixels are just 32 ppi, already
    // below the target. Uses on pages that were not chosen therefore count too.
    EXPECT_EQ(128, in.intOf(in.resource("XObject", "Shared"), "Width")) << "page 2 shows it four inches wide";
    // One inch at 36 ppi would be 36 pixels, yet the indexed and separation images must keep their
    // 64.
    EXPECT_EQ(64, in.intOf(in.resource("XObject", "Idx"), "Width"));
    EXPECT_EQ(64, in.intOf(in.resource("XObject", "Sep"), "Width"));

    auto reopened = openDocument(optimised);
    ASSERT_TRUE(reopened);
    const QImage now = renderFirstPage(reopened.get());
    const struct {
        const char *name;
        QRect area;
        int worst;
        double mean;
    } regions[] = {
        {"gradient", QRect(4, 4, 280, 64), 24, 4},
        {"photo", QRect(4, 76, 136, 136), 96, 16},
        {"indexed", QRect(144, 72, 72, 72), 0, 0},
        {"separation", QRect(216, 72, 72, 72), 0, 0},
        {"shared", QRect(144, 144, 72, 72), 0, 0},
    };
    for (const auto &r : regions) {
        SCOPED_TRACE(r.name);
        const auto [worst, mean] = difference(was, now, r.area);
        EXPECT_LE(worst, r.worst);
        EXPECT_LE(mean, r.mean);
    }
}

} // namespace optimizer_tests
