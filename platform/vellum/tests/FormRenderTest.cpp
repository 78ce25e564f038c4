// Rendering form XObjects made through the document resources. The forms'
// content is written here with MuPDF through the renderer's own access path,
// under the document's lock and with the engine's context.
#include "RenderTestSupport.h"

#include "../src/render/DrawAccess.h"

#include "vellum/Render.h"
#include "vellum/Resources.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <functional>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace form_render_tests {

using namespace nsVellum;
using namespace rendertest;

namespace {

std::string blankPagePdf()
{
    return buildPdf({
        "<</Type /Catalog /Pages 2 0 R>>",
        "<</Type /Pages /Kids [3 0 R] /Count 1>>",
        "<</Type /Page /Parent 2 0 R /MediaBox [0 0 100 100]>>",
    });
}

// Runs edit on the form's stream object; false when the form is unreachable.
bool editForm(IPDFForm *form, const std::function<void(fz_context *, pdf_document *, pdf_obj *)> &edit)
{
    return engine::withFormSource(form, [&](fz_context *ctx, const engine::DrawSource &source) {
        bool ok = true;
        fz_try(ctx) edit(ctx, source.doc, source.xobject);
        fz_catch(ctx) ok = false;
        return ok;
    });
}

bool setContent(IPDFForm *form, const char *content)
{
    return editForm(form, [&](fz_context *ctx, pdf_document *doc, pdf_obj *obj) {
        fz_buffer *buf = fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char *>(content),
                                                        strlen(content));
        fz_try(ctx) pdf_update_stream(ctx, doc, obj, buf, 0);
        fz_always(ctx) fz_drop_buffer(ctx, buf);
        fz_catch(ctx) fz_rethrow(ctx);
    });
}

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
};
std::ostream &operator<<(std::ostream &os, const Rgb &c) { return os << "(" << c.r << "," << c.g << "," << c.b << ")"; }
constexpr Rgb kRed{255, 0, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

Rgb pixelAt(IPDFPixmap *pixmap, int x, int y)
{
    const uint8_t *p = pixmap->GetSamples() + size_t(y) * pixmap->GetBytesPerRow() + size_t(x) * 4;
    return {p[2], p[1], p[0]};
}

class StopAtPoll final : public CPdfUnknown<IPDFRenderPause> {
public:
    explicit StopAtPoll(int poll) : stopAt(poll) {}
    bool NeedToPauseNow() override { return ++polls == stopAt; }
    int stopAt;
    int polls = 0;
};

// A 40 x 20 box: its left half red, its right half blue through a nested
// form of its Resources, and a green fill far beyond the box that the box
// must clip away. Placed by the form matrix at (10, 5) of a 60 x 30 area.
struct FormFixture {
    Ref<IPDFDocument> doc = openDocument(blankPagePdf());
    Ref<IPDFDocResources> res = Ref<IPDFDocResources>::adopt(GetPdfDocResources(doc.get()));
    Ref<IPDFForm> inner;
    Ref<IPDFForm> form;

    FormFixture()
    {
        inner = Ref<IPDFForm>::adopt(res->AddForm(PDFRectF{0, 20, 0, 20}));
        form = Ref<IPDFForm>::adopt(res->AddForm(PDFRectF{0, 40, 0, 20}));
        EXPECT_TRUE(setContent(inner.get(), "0 0 1 rg 0 0 20 20 re f"));
        EXPECT_TRUE(setContent(form.get(), "0 1 0 rg -100 -100 300 300 re f 1 0 0 rg 0 0 20 20 re f "
                                           "q 1 0 0 1 20 0 cm /Inner Do Q"));
        const int innerNumber = int(inner->GetID());
        EXPECT_TRUE(editForm(form.get(), [&](fz_context *ctx, pdf_document *d, pdf_obj *obj) {
            pdf_obj *xobjects = pdf_dict_put_dict(ctx, pdf_dict_get(ctx, obj, PDF_NAME(Resources)), PDF_NAME(XObject), 1);
            pdf_dict_puts_drop(ctx, xobjects, "Inner", pdf_new_indirect(ctx, d, innerNumber, 0));
        }));
        TPDFMatrix<float> m;
        m.e = 10;
        m.f = 5;
        EXPECT_TRUE(form->SetMatrix(m));
    }
};

// From the 60 x 30 area (y up) to a pixmap of 60s x 30s.
TPDFMatrix<float> areaMatrix(float s)
{
    TPDFMatrix<float> m;
    m.a = s;
    m.d = -s;
    m.f = 30 * s;
    return m;
}

} // namespace

TEST(EngineFormRender, DrawsContentWithResourcesMatrixAndBoxClipAtTwoScales)
{
    FormFixture f;
    auto render = Ref<IPDFRender>::adopt(factory()->CreateRender());
    for (const float s : {1.f, 3.f}) {
        SCOPED_TRACE(s);
        auto pixmap = Ref<IPDFPixmap>::adopt(render->CreatePixmap(IPDFPixmap::Format32, int(60 * s), int(30 * s)));
        pixmap->Clear(-1);
        auto device = Ref<IPDFRenderDevice>::adopt(render->CreateRenderDevice(pixmap.get()));
        ASSERT_TRUE(render->RenderForm(f.form.get(), IPDFRender::UsageScreen, device.get(), areaMatrix(s), nullptr));
        EXPECT_EQ(IPDFRender::StatusFinished, render->GetStatus());
        const auto at = [&](double x, double y) { return pixelAt(pixmap.get(), int(s * x), int(s * (30 - y))); };
        EXPECT_EQ(kRed, at(20, 15));    // red square, moved by the form matrix
        EXPECT_EQ(kBlue, at(40, 15));   // nested form from the Resources
        EXPECT_EQ(kRed, at(10.5, 5.5)); // just inside the box's corner
        EXPECT_EQ(kWhite, at(9, 15));   // left of the box: the green is clipped
        EXPECT_EQ(kWhite, at(55, 15));  // right of the box
        EXPECT_EQ(kWhite, at(20, 27));  // above the box
        EXPECT_EQ(kWhite, at(20, 3));   // below the box
    }
}

TEST(EngineFormRender, DrawsIntoAPainterAndHonoursThePause)
{
    FormFixture f;
    auto render = Ref<IPDFRender>::adopt(factory()->CreateRender());

    QImage image(120, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        auto device = Ref<IPDFRenderDevice>::adopt(
            render->CreatePainterRenderDevice(&painter, IPDFRender::ContextViewBitmap));
        ASSERT_TRUE(render->RenderForm(f.form.get(), IPDFRender::UsageScreen, device.get(), areaMatrix(2), nullptr));
    }
    EXPECT_EQ(QColor(Qt::red).rgb(), image.pixel(40, 30));
    EXPECT_EQ(QColor(Qt::blue).rgb(), image.pixel(80, 30));
    EXPECT_EQ(QColor(Qt::white).rgb(), image.pixel(10, 30));

    // Stopped at its first poll nothing is drawn; continuing draws it all.
    auto pixmap = Ref<IPDFPixmap>::adopt(render->CreatePixmap(IPDFPixmap::Format32, 60, 30));
    pixmap->Clear(-1);
    auto device = Ref<IPDFRenderDevice>::adopt(render->CreateRenderDevice(pixmap.get()));
    auto pause = Ref<StopAtPoll>::adopt(new StopAtPoll(1));
    EXPECT_FALSE(render->RenderForm(f.form.get(), IPDFRender::UsageScreen, device.get(), areaMatrix(1), pause.get()));
    EXPECT_EQ(IPDFRender::StatusPaused, render->GetStatus());
    EXPECT_EQ(kWhite, pixelAt(pixmap.get(), 20, 15));
    ASSERT_TRUE(render->ContinueRender(pause.get()));
    EXPECT_EQ(IPDFRender::StatusFinished, render->GetStatus());
    EXPECT_EQ(kRed, pixelAt(pixmap.get(), 20, 15));
    EXPECT_EQ(kBlue, pixelAt(pixmap.get(), 40, 15));
}

TEST(EngineFormRender, MalformedOrForeignFormsAnswerFalse)
{
    using Edit = std::function<void(fz_context *, pdf_document *, pdf_obj *)>;
    const struct {
        const char *name;
        Edit edit;
    } cases[] = {
        {"no box", [](fz_context *ctx, pdf_document *, pdf_obj *obj) { pdf_dict_del(ctx, obj, PDF_NAME(BBox)); }},
        {"box not an array",
         [](fz_context *ctx, pdf_document *, pdf_obj *obj) { pdf_dict_put_int(ctx, obj, PDF_NAME(BBox), 7); }},
        {"empty box",
         [](fz_context *ctx, pdf_document *, pdf_obj *obj) {
             pdf_dict_put_rect(ctx, obj, PDF_NAME(BBox), fz_make_rect(5, 5, 5, 5));
         }},
        {"short matrix",
         [](fz_context *ctx, pdf_document *, pdf_obj *obj) {
             pdf_obj *m = pdf_dict_put_array(ctx, obj, PDF_NAME(Matrix), 2);
             pdf_array_push_int(ctx, m, 1);
         }},
        {"not a stream",
         [](fz_context *ctx, pdf_document *doc, pdf_obj *obj) {
             pdf_obj *number = pdf_new_int(ctx, 42);
             fz_try(ctx) pdf_update_object(ctx, doc, pdf_to_num(ctx, obj), number);
             fz_always(ctx) pdf_drop_obj(ctx, number);
             fz_catch(ctx) fz_rethrow(ctx);
         }},
    };
    auto render = Ref<IPDFRender>::adopt(factory()->CreateRender());
    auto pixmap = Ref<IPDFPixmap>::adopt(render->CreatePixmap(IPDFPixmap::Format32, 60, 30));
    auto device = Ref<IPDFRenderDevice>::adopt(render->CreateRenderDevice(pixmap.get()));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FormFixture f;
        ASSERT_TRUE(editForm(f.form.get(), c.edit));
        pixmap->Clear(-1);
        EXPECT_FALSE(render->RenderForm(f.form.get(), 0, device.get(), areaMatrix(1), nullptr));
        EXPECT_EQ(IPDFRender::StatusFailed, render->GetStatus());
        EXPECT_EQ(kWhite, pixelAt(pixmap.get(), 20, 15));
    }

    // Something that is not a form of the engine, and a form of a closed document.
    FormFixture f;
    auto page = pageOf(f.doc.get(), 0);
    EXPECT_FALSE(render->RenderForm(page.get(), 0, device.get(), areaMatrix(1), nullptr));
    ASSERT_TRUE(f.doc->Close());
    EXPECT_FALSE(render->RenderForm(f.form.get(), 0, device.get(), areaMatrix(1), nullptr));
    EXPECT_EQ(IPDFRender::StatusFailed, render->GetStatus());
}

} // namespace form_render_tests
