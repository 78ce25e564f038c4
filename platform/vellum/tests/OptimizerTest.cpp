#include "RenderTestSupport.h"

#include "TestSupport.h"

#include "vellum/Optimizer.h"
#include "vellum/Render.h"

#include <gtest/gtest.h>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <QTemporaryDir>

using namespace nsVellum;
using namespace rendertest;

namespace {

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
        buf = fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
        stm = fz_open_buffer(ctx, buf);
        doc = pdf_open_document_with_stream(ctx, stm);
    }
    ~Inspector()
    {
        pdf_drop_document(ctx, doc);
        fz_drop_stream(ctx, stm);
        fz_drop_buffer(ctx, buf);
        fz_drop_context(ctx);
    }
    pdf_obj *resource(const char *category, const char *name)
    {
        pdf_obj *res = pdf_dict_get(ctx, pdf_lookup_page_obj(ctx, doc, 0), PDF_NAME(Resources));
        return pdf_dict_gets(ctx, pdf_dict_gets(ctx, res, category), name);
    }
    int intOf(pdf_obj *obj, const char *key) { return pdf_dict_get_int(ctx, obj, pdf_new_name(ctx, key)); }
    std::string nameOf(pdf_obj *obj, const char *key)
    {
        const char *n = pdf_to_name(ctx, pdf_dict_get(ctx, obj, pdf_new_name(ctx, key)));
        return n ? n : "";
    }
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
    EXPECT_LT(optimised.size() * 10, original.size()) << optimised.size() << " of " << original.size();

    Inspector in(optimised);
    pdf_obj *im1 = in.resource("XObject", "Im1");
    EXPECT_EQ(100, in.intOf(im1, "Width")); // 2 inches at 50 ppi
    EXPECT_EQ(100, in.intOf(im1, "Height"));
    EXPECT_EQ("DCTDecode", in.nameOf(im1, "Filter"));
    pdf_obj *im2 = in.resource("XObject", "Im2");
    EXPECT_EQ(40, in.intOf(im2, "Width")) << "already below the target";
    pdf_obj *mono = in.resource("XObject", "Mono");
    EXPECT_EQ(100, in.intOf(mono, "Width"));
    EXPECT_EQ(1, in.intOf(mono, "BitsPerComponent"));
    EXPECT_EQ("FlateDecode", in.nameOf(mono, "Filter"));
    EXPECT_FALSE(in.resource("XObject", "Gone"));
    EXPECT_FALSE(in.resource("Font", "F1"));
    EXPECT_FALSE(in.exists(9)) << "object nothing refers to";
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
    for (int y = 0; y < 144; ++y)
        for (int x = 0; x < 144; ++x)
            sum += pixmap->GetSamples()[y * pixmap->GetBytesPerRow() + x * 4 + 1];
    const double mean = double(sum) / (144 * 144);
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
        int width;
    } cases[] = {{250, false, 600}, {250, true, 500}, {150, false, 300}, {600, true, 600}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.ppi << " " << c.mustReduce);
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
    EXPECT_FALSE(optimizer->ReduceImagesSize(foreign.get(), true));
    EXPECT_FALSE(CreatePdfOptimizer(nullptr));
}
