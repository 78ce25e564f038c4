#include "RenderTestSupport.h"

#include "testsupport/TestSupport.h"

#include "vellum/Render.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace corpus_render_tests {

using namespace nsVellum;
using namespace rendertest;

// Files nobody here wrote: whatever opens renders its first page (small) to
// a result, damaged and hostile files included, and never crashes.
TEST(EngineRenderCorpus, FirstPagesOfEveryFileThatOpensRender)
{
    const QStringList files = qwtest::corpusFiles();
    if (files.isEmpty())
        GTEST_SKIP() << "no corpus";
    auto render = Ref<IPDFRender>::adopt(factory()->CreateRender());
    int opened = 0, rendered = 0;
    for (const QString &path : files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        auto doc = openDocument(f.readAll().toStdString());
        if (!doc)
            continue;
        ++opened;
        auto page = pageOf(doc.get(), 0);
        if (!page)
            continue;
        const auto size = page->GetSize();
        const bool swap = page->GetRotation() % 180 != 0;
        const int w = std::clamp(int(std::lround((swap ? size.height : size.width) * 0.2)), 1, 2000);
        const int h = std::clamp(int(std::lround((swap ? size.width : size.height) * 0.2)), 1, 2000);
        auto pixmap = Ref<IPDFPixmap>::adopt(render->CreatePixmap(IPDFPixmap::Format32, w, h));
        ASSERT_TRUE(pixmap) << path.toStdString();
        pixmap->Clear(-1);
        auto device = Ref<IPDFRenderDevice>::adopt(render->CreateRenderDevice(pixmap.get()));
        const bool ok = render->RenderPage(page.get(), IPDFRender::ContentAll, 0, device.get(),
                                           page->GetDisplayMatrix(0, 0, w, h, 0), nullptr);
        rendered += ok;
        EXPECT_EQ(ok ? IPDFRender::StatusFinished : IPDFRender::StatusFailed, render->GetStatus());
    }
    EXPECT_GT(opened, files.size() / 2);
    EXPECT_GT(rendered, opened * 9 / 10) << rendered << " of " << opened;
}

} // namespace corpus_render_tests
