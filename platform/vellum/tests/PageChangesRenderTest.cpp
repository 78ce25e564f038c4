// Render workers draw the pages of a changed document that cannot have
// changed from copies opened from the document's first bytes; every other
// page must draw exactly as through the shared document.

#include "RenderTestSupport.h"
#include "vellum/Render.h"

#include "core/EngineContext.h"
#include "document/EngineDocument.h"
#include "page/EngineDocPage.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <thread>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace page_changes_render_tests {

using namespace nsVellum;
using namespace rendertest;

namespace {

// Four pages taking their media box from the tree: A and B share image 12,
// C shows image 13 in its lower half, D a half-transparent square inside
// the optional-content group 11, with resources in object 14.
std::string fixture()
{
    const std::string fullImage = "q 100 0 0 100 0 0 cm /Im Do Q";
    return buildPdf({
        "<</Type /Catalog /Pages 2 0 R /OCProperties <</OCGs [11 0 R] /D <</ON [11 0 R]>>>>>>",
        "<</Type /Pages /Kids [3 0 R 5 0 R 7 0 R 9 0 R] /Count 4 /MediaBox [0 0 100 100]>>",
        "<</Type /Page /Parent 2 0 R /Contents 4 0 R /Resources <</XObject <</Im 12 0 R>>>>>>",
        streamObject("", fullImage),
        "<</Type /Page /Parent 2 0 R /Contents 6 0 R /Resources <</XObject <</Im 12 0 R>>>>>>",
        streamObject("", "q 50 0 0 50 0 0 cm /Im Do Q 0 1 0 rg 50 50 50 50 re f"),
        "<</Type /Page /Parent 2 0 R /Contents 8 0 R /Resources <</XObject <</Im 13 0 R>>>>>>",
        streamObject("", "q 100 0 0 50 0 0 cm /Im Do Q"),
        "<</Type /Page /Parent 2 0 R /Contents 10 0 R /Resources 14 0 R>>",
        streamObject("", "0 0 1 rg 0 0 100 100 re f /OC /L BDC /G gs 1 0 0 rg 25 25 50 50 re f EMC"),
        "<</Type /OCG /Name (L)>>",
        streamObject("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
                     "/Filter /ASCIIHexDecode",
                     "ff0000 ff0000 ff0000 ff0000>"),
        streamObject("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
                     "/Filter /ASCIIHexDecode",
                     "0000ff 0000ff 0000ff 0000ff>"),
        "<</Properties <</L 11 0 R>> /ExtGState <</G <</ca 0.5>>>>>>",
    });
}

constexpr int kA = 3, kB = 5, kC = 7, kD = 9;

// The page's pixels at one pixel per point, and whether the render was
// drawn from a render thread's copy.
struct Drawn {
    bool ok = false;
    std::string pixels;
    bool fromCopy = false;
};

Drawn draw(IPDFDocPage *page)
{
    Drawn out;
    const int64_t before = GetPdfRenderTimings().fromCopies;
    const auto size = page->GetSize();
    const bool swap = page->GetRotation() % 180 != 0;
    const int w = int(swap ? size.height : size.width), h = int(swap ? size.width : size.height);
    auto render = Ref<IPDFRender>::adopt(factory()->CreateRender());
    auto pixmap = Ref<IPDFPixmap>::adopt(render->CreatePixmap(IPDFPixmap::Format32, w, h));
    pixmap->Clear(-1);
    auto device = Ref<IPDFRenderDevice>::adopt(render->CreateRenderDevice(pixmap.get()));
    out.ok = render->RenderPage(page, IPDFRender::ContentPageAndAnnots, 0, device.get(),
                                page->GetDisplayMatrix(0, 0, w, h, 0), nullptr);
    out.pixels.assign(reinterpret_cast<const char *>(pixmap->GetSamples()), size_t(pixmap->GetBytesPerRow()) * h);
    out.fromCopy = GetPdfRenderTimings().fromCopies > before;
    return out;
}

// The same on a render thread (the tests run one at a time, so the count
// of copies is the thread's own).
Drawn drawOnWorker(IPDFDocPage *page)
{
    Drawn out;
    std::thread([&] { out = draw(page); }).join();
    return out;
}

int objectNumber(IPDFDocPage *page) { return engine::EngineDocPage::from(page)->objectNumber(); }

// Runs a change on the document's MuPDF objects under its lock.
void withPdf(IPDFDocument *doc, const std::function<void(fz_context *, pdf_document *)> &change)
{
    engine::EngineDocument *engineDoc = engine::EngineDocument::from(doc);
    std::lock_guard<std::recursive_mutex> guard(engineDoc->lock());
    fz_context *ctx = engine::threadContext();
    fz_try(ctx) change(ctx, engineDoc->pdf());
    fz_catch(ctx) ADD_FAILURE() << fz_caught_message(ctx);
}

pdf_obj *object(fz_context *ctx, pdf_document *doc, int num)
{
    pdf_obj *ref = pdf_new_indirect(ctx, doc, num, 0);
    pdf_obj *obj = pdf_resolve_indirect(ctx, ref);
    pdf_drop_obj(ctx, ref);
    return obj;
}

// A long document: `pages` pages listed in the root's Kids, the first drawn
// red, the others blue; without a catalog, it cannot be opened whole.
// `padding` bytes of an object nothing refers to make a long file of it.
std::string longFixture(int pages, bool catalog = true, size_t padding = 0)
{
    std::vector<std::string> objects = {catalog ? "<</Type /Catalog /Pages 2 0 R>>" : "null", "",
                                        streamObject("", "1 0 0 rg 0 0 100 100 re f"),
                                        streamObject("", "0 0 1 rg 0 0 100 100 re f")};
    std::string kids;
    for (int i = 0; i < pages; ++i) {
        const int number = int(objects.size()) + 1;
        kids += std::to_string(number) + " 0 R ";
        objects.push_back("<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents " +
                          std::string(i == 0 ? "3" : "4") + " 0 R>>");
    }
    objects[1] = "<</Type /Pages /Count " + std::to_string(pages) + " /Kids [" + kids + "]>>";
    if (padding)
        objects.push_back(streamObject("", std::string(padding, ' ')));
    return buildPdf(objects);
}

} // namespace

TEST(PageChangesRenderTest, ALongDocumentsCopyOpensBesideItsOpeningForTheFirstRenderThread)
{
    // A stream that reads at offsets has its bytes read on the copy's
    // thread; any other is read whole by the opening.
    const struct {
        const char *name;
        std::string bytes;
        bool atOffsets;
        int64_t ahead;
    } cases[] = {{"long", longFixture(6000), false, 1},
                 {"long, read beside the opening", longFixture(6000), true, 1},
                 {"short", longFixture(200), false, 0},
                 {"short, read at offsets", longFixture(200), true, 0},
                 // A long file's copy starts before its table is read.
                 {"few pages in a long file, read at offsets", longFixture(200, true, 1 << 20), true, 1},
                 {"few pages in a long file", longFixture(200, true, 1 << 20), false, 0}};
    for (const auto &c : cases) {
        Ref<IPDFDocument> doc = openDocument(c.bytes, c.atOffsets);
        ASSERT_TRUE(doc) << c.name;
        auto first = Ref<IPDFDocPage>::adopt(Ref<IPDFDocPages>::adopt(doc->GetDocPages())->GetPage(0));
        ResetPdfRenderTimings();
        bool prepared = false;
        Drawn worker;
        std::thread([&] {
            prepared = PrepareRenderCopy(doc.get());
            worker = draw(first.get());
        }).join();
        const TPDFRenderTimings t = GetPdfRenderTimings();
        EXPECT_TRUE(prepared) << c.name;
        // One copy, taken over from the opening where there was one; the
        // render found it ready and drew the first page from it.
        EXPECT_EQ(t.copiesOpened, 1) << c.name;
        EXPECT_EQ(t.copiesAhead, c.ahead) << c.name;
        EXPECT_TRUE(worker.fromCopy) << c.name;
        EXPECT_TRUE(worker.ok && worker.pixels == draw(first.get()).pixels) << c.name;
    }
}

TEST(PageChangesRenderTest, ADocumentClosedWhileItsCopyIsStillOpeningLetsItGoWholly)
{
    const std::string bytes = longFixture(6000);
    // Closed at once, opened again over it, released at once, and a file
    // that fails to open after its copy started: the copy's thread ends on
    // its own and nothing of it stays (the sanitizers check the memory).
    for (int round = 0; round < 4; ++round) {
        auto doc = Ref<IPDFDocument>::adopt(factory()->CreateDocument());
        auto stream = Ref<MemoryStream>::adopt(new MemoryStream(bytes, round % 2 == 1));
        ASSERT_EQ(doc->Open(stream.get(), nullptr, 0), IPDFDocument::Opened);
        EXPECT_TRUE(doc->Close());
        ASSERT_EQ(doc->Open(stream.get(), nullptr, 0), IPDFDocument::Opened);
        ASSERT_EQ(doc->Open(stream.get(), nullptr, 0), IPDFDocument::Opened);
    }
    // Saved while its bytes may still be being read: the save waits for
    // them, and the copy still comes from the bytes as opened.
    {
        auto stream = Ref<MemoryStream>::adopt(new MemoryStream(bytes, true));
        auto doc = Ref<IPDFDocument>::adopt(factory()->CreateDocument());
        ASSERT_EQ(doc->Open(stream.get(), nullptr, 0), IPDFDocument::Opened);
        auto saved = Ref<MemoryStream>::adopt(new MemoryStream());
        ASSERT_TRUE(doc->SaveAs(saved.get(), nullptr, nullptr));
        ResetPdfRenderTimings();
        bool prepared = false;
        std::thread([&] { prepared = PrepareRenderCopy(doc.get()); }).join();
        EXPECT_TRUE(prepared);
        EXPECT_EQ(GetPdfRenderTimings().copiesAhead, 1);
    }
    for (const bool atOffsets : {false, true}) {
        auto damaged = Ref<IPDFDocument>::adopt(factory()->CreateDocument());
        auto stream = Ref<MemoryStream>::adopt(new MemoryStream(longFixture(6000, false, 1 << 20), atOffsets));
        EXPECT_EQ(damaged->Open(stream.get(), nullptr, 0), IPDFDocument::OpenDamaged);
        EXPECT_FALSE(damaged->Close());
    }
    // A long file that fails to open at once (a security handler no one
    // knows) read slowly at offsets: its copy's thread stops reading it.
    {
        const std::string locked =
            buildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>",
                      "<< /Filter /AcmeSecure /V 9 /R 9 /Length 128 /P -4 >>",
                      streamObject("", std::string(size_t(24) << 20, ' '))},
                     "/Encrypt 4 0 R /ID [<0123456789abcdef0123456789abcdef> <0123456789abcdef0123456789abcdef>]");
        auto slow = Ref<MemoryStream>::adopt(new MemoryStream(locked, true));
        slow->setSlowReads(std::chrono::milliseconds(200));
        auto refused = Ref<IPDFDocument>::adopt(factory()->CreateDocument());
        EXPECT_EQ(refused->Open(slow.get(), nullptr, 0), IPDFDocument::OpenUnsupportedEncryption);
        engine::waitForCopiesAhead();
        EXPECT_LT(slow->readAtBytes(), int64_t(locked.size()));
    }
    // An opening after them hands its copy to a render thread as ever.
    Ref<IPDFDocument> doc = openDocument(bytes);
    ASSERT_TRUE(doc);
    ResetPdfRenderTimings();
    bool prepared = false;
    std::thread([&] { prepared = PrepareRenderCopy(doc.get()); }).join();
    EXPECT_TRUE(prepared);
    EXPECT_EQ(GetPdfRenderTimings().copiesAhead, 1);
}

TEST(PageChangesRenderTest, OnlyPagesThatCannotHaveChangedComeFromCopies)
{
    struct Case {
        const char *name;
        std::function<void(IPDFDocument *, IPDFDocPages *)> change;
        std::set<int> changed; // page objects drawn through the shared document; new pages always are
        std::set<int> redrawn = changed; // of them, those whose picture the change alters
    };
    const std::set<int> every = {kA, kB, kC, kD};
    const Case cases[] = {
        {"rotate one page",
         [](IPDFDocument *, IPDFDocPages *pages) {
             ASSERT_TRUE(Ref<IPDFDocPage>::adopt(pages->GetPage(2))->SetRotation(90));
         },
         {kC}},
        {"annotation added to one page",
         [](IPDFDocument *doc, IPDFDocPages *) {
             withPdf(doc, [](fz_context *ctx, pdf_document *pdf) {
                 fz_buffer *look = fz_new_buffer_from_copied_data(
                     ctx, reinterpret_cast<const unsigned char *>("0 1 0 rg 0 0 20 20 re f"), 23);
                 pdf_obj *ap = pdf_add_stream(ctx, pdf, look, nullptr, 0);
                 fz_drop_buffer(ctx, look);
                 pdf_dict_put(ctx, ap, PDF_NAME(Subtype), PDF_NAME(Form));
                 pdf_dict_put_drop(ctx, ap, PDF_NAME(BBox), pdf_new_rect(ctx, pdf, fz_make_rect(0, 0, 20, 20)));
                 pdf_obj *annot = pdf_add_new_dict(ctx, pdf, 4);
                 pdf_dict_put(ctx, annot, PDF_NAME(Subtype), PDF_NAME(Square));
                 pdf_dict_put_drop(ctx, annot, PDF_NAME(Rect), pdf_new_rect(ctx, pdf, fz_make_rect(10, 10, 30, 30)));
                 pdf_dict_put_dict(ctx, annot, PDF_NAME(AP), 1);
                 pdf_dict_put(ctx, pdf_dict_get(ctx, annot, PDF_NAME(AP)), PDF_NAME(N), ap);
                 pdf_array_push(ctx, pdf_dict_put_array(ctx, object(ctx, pdf, kA), PDF_NAME(Annots), 1), annot);
                 pdf_drop_obj(ctx, annot);
                 pdf_drop_obj(ctx, ap);
             });
         },
         {kA}},
        {"image shared by two pages given new data",
         [](IPDFDocument *doc, IPDFDocPages *) {
             withPdf(doc, [](fz_context *ctx, pdf_document *pdf) {
                 fz_buffer *green = fz_new_buffer_from_copied_data(
                     ctx, reinterpret_cast<const unsigned char *>("00ff00 00ff00 00ff00 00ff00>"), 28);
                 pdf_obj *image = pdf_new_indirect(ctx, pdf, 12, 0);
                 pdf_update_stream(ctx, pdf, image, green, 1);
                 pdf_drop_obj(ctx, image);
                 fz_drop_buffer(ctx, green);
             });
         },
         {kA, kB}},
        {"image shared by two pages given a new entry",
         [](IPDFDocument *doc, IPDFDocPages *) {
             withPdf(doc, [](fz_context *ctx, pdf_document *pdf) {
                 pdf_dict_put(ctx, object(ctx, pdf, 12), PDF_NAME(ColorSpace), PDF_NAME(DeviceGray));
             });
         },
         {kA, kB}},
        {"resources object replaced",
         [](IPDFDocument *doc, IPDFDocPages *) {
             withPdf(doc, [](fz_context *ctx, pdf_document *pdf) {
                 pdf_obj *empty = pdf_new_dict(ctx, pdf, 1);
                 pdf_update_object(ctx, pdf, 14, empty);
                 pdf_drop_obj(ctx, empty);
             });
         },
         {kD}},
        {"image of one page deleted",
         [](IPDFDocument *doc, IPDFDocPages *) {
             withPdf(doc, [](fz_context *ctx, pdf_document *pdf) { pdf_delete_object(ctx, pdf, 13); });
         },
         {kC}},
        {"page inserted",
         [](IPDFDocument *, IPDFDocPages *pages) { ASSERT_TRUE(Ref<IPDFDocPage>::adopt(pages->CreatePage(1))); },
         {}},
        {"page moved",
         [](IPDFDocument *, IPDFDocPages *pages) {
             ASSERT_TRUE(pages->MovePage(Ref<IPDFDocPage>::adopt(pages->GetPage(3)).get(), 0));
         },
         {}},
        {"page removed",
         [](IPDFDocument *, IPDFDocPages *pages) {
             ASSERT_TRUE(pages->RemovePage(Ref<IPDFDocPage>::adopt(pages->GetPage(1)).get()));
         },
         {}},
        {"optional content turned off",
         [](IPDFDocument *doc, IPDFDocPages *) {
             withPdf(doc, [](fz_context *ctx, pdf_document *pdf) {
                 pdf_obj *config = pdf_dict_getp(ctx, pdf_trailer(ctx, pdf), "Root/OCProperties/D");
                 pdf_dict_del(ctx, config, PDF_NAME(ON));
                 pdf_array_push_drop(ctx, pdf_dict_put_array(ctx, config, PDF_NAME(OFF), 1),
                                     pdf_new_indirect(ctx, pdf, 11, 0));
                 pdf_drop_ocg(ctx, pdf);
             });
         },
         every,
         {kD}},
        {"inherited media box changed",
         [](IPDFDocument *doc, IPDFDocPages *) {
             withPdf(doc, [](fz_context *ctx, pdf_document *pdf) {
                 pdf_dict_put_drop(ctx, object(ctx, pdf, 2), PDF_NAME(MediaBox),
                                   pdf_new_rect(ctx, pdf, fz_make_rect(0, 0, 100, 50)));
             });
         },
         every},
        {"page rotated, then the document saved",
         [](IPDFDocument *doc, IPDFDocPages *pages) {
             ASSERT_TRUE(Ref<IPDFDocPage>::adopt(pages->GetPage(1))->SetRotation(180));
             ASSERT_FALSE(saveToMemory(doc).empty());
         },
         {kB}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Ref<IPDFDocument> doc = openDocument(fixture());
        ASSERT_TRUE(doc);
        auto pages = Ref<IPDFDocPages>::adopt(doc->GetDocPages());
        // Unchanged, every page comes from the copy.
        std::map<int, std::string> before;
        for (int i = 0; i < 4; ++i) {
            auto page = Ref<IPDFDocPage>::adopt(pages->GetPage(i));
            const Drawn drawn = drawOnWorker(page.get());
            EXPECT_TRUE(drawn.fromCopy) << i;
            before[objectNumber(page.get())] = drawn.pixels;
        }
        c.change(doc.get(), pages.get());
        // Twice: the second time from what the first walk learnt.
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < pages->GetPageCount(); ++i) {
                auto page = Ref<IPDFDocPage>::adopt(pages->GetPage(i));
                const int num = objectNumber(page.get());
                SCOPED_TRACE(num);
                const Drawn worker = drawOnWorker(page.get());
                const Drawn shared = draw(page.get());
                ASSERT_TRUE(worker.ok && shared.ok);
                EXPECT_FALSE(shared.fromCopy);
                EXPECT_TRUE(worker.pixels == shared.pixels);
                EXPECT_EQ(worker.fromCopy, every.count(num) && !c.changed.count(num));
                // Each change shows: a page drawn from a copy would be seen.
                if (c.redrawn.count(num)) {
                    EXPECT_FALSE(worker.pixels == before[num]);
                }
            }
        }
    }
}

TEST(PageChangesRenderTest, ChangesAfterAPageWasLearntUnchangedReachIt)
{
    // Page C is learnt unchanged after an insertion changed the tree node it
    // inherits from; then its image changes, or that node changes again.
    const std::function<void(fz_context *, pdf_document *)> changes[] = {
        [](fz_context *ctx, pdf_document *pdf) {
            pdf_dict_put(ctx, object(ctx, pdf, 13), PDF_NAME(ColorSpace), PDF_NAME(DeviceGray));
        },
        [](fz_context *ctx, pdf_document *pdf) { pdf_dict_put_int(ctx, object(ctx, pdf, 2), PDF_NAME(Rotate), 90); },
        [](fz_context *ctx, pdf_document *pdf) {
            pdf_dict_put_drop(ctx, object(ctx, pdf, 2), PDF_NAME(MediaBox),
                              pdf_new_rect(ctx, pdf, fz_make_rect(0, 0, 80, 100)));
        },
    };
    for (const auto &change : changes) {
        Ref<IPDFDocument> doc = openDocument(fixture());
        ASSERT_TRUE(doc);
        auto pages = Ref<IPDFDocPages>::adopt(doc->GetDocPages());
        ASSERT_TRUE(Ref<IPDFDocPage>::adopt(pages->CreatePage(0)));
        auto c = Ref<IPDFDocPage>::adopt(pages->GetPage(3));
        ASSERT_EQ(objectNumber(c.get()), kC);
        const Drawn before = drawOnWorker(c.get());
        EXPECT_TRUE(before.fromCopy);
        withPdf(doc.get(), change);
        const Drawn worker = drawOnWorker(c.get());
        const Drawn shared = draw(c.get());
        EXPECT_FALSE(worker.fromCopy);
        EXPECT_TRUE(worker.pixels == shared.pixels);
        EXPECT_FALSE(worker.pixels == before.pixels);
    }
}

TEST(PageChangesRenderTest, RepairedDocumentOnceChangedDrawsEveryPageThroughTheSharedOne)
{
    // A cross-reference table pointing nowhere: MuPDF rebuilds it on opening,
    // and its record of changes cannot be trusted against the file.
    std::string bytes = fixture();
    const size_t at = bytes.rfind("startxref\n");
    ASSERT_NE(at, std::string::npos);
    bytes = bytes.substr(0, at) + "startxref\n9\n%%EOF\n";
    Ref<IPDFDocument> doc = openDocument(bytes);
    ASSERT_TRUE(doc);
    auto pages = Ref<IPDFDocPages>::adopt(doc->GetDocPages());
    ASSERT_EQ(pages->GetPageCount(), 4);
    ASSERT_TRUE(Ref<IPDFDocPage>::adopt(pages->GetPage(2))->SetRotation(90));
    for (int i = 0; i < 4; ++i) {
        auto page = Ref<IPDFDocPage>::adopt(pages->GetPage(i));
        const Drawn worker = drawOnWorker(page.get());
        EXPECT_FALSE(worker.fromCopy) << i;
        EXPECT_TRUE(worker.pixels == draw(page.get()).pixels) << i;
    }
}

} // namespace page_changes_render_tests
