// Files whose object graphs are deeper than an ordinary stack holds (a long
// chain of references, as damaged and hostile files have) and files whose
// page tree is broken: saves, page copies and merges end with a good file or
// a clear error, never a crash, and a refused save leaves its target as it
// was. Checked from outside with qpdf.

#include "DocTestSupport.h"

#include "vellum/DocMerge.h"

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace deep_graph_save_tests {

using namespace doctest;

namespace {

// One page whose resources (or, with `underTrailer`, the trailer) lead into
// a chain of `depth` dictionaries, each naming the next.
QByteArray chainPdf(int depth, bool underTrailer)
{
    QList<QByteArray> objects;
    objects << "<< /Type /Catalog /Pages 2 0 R >>";
    objects << "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
    objects << (underTrailer ? QByteArray("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>")
                             : QByteArray("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] "
                                          "/Resources << /Properties << /Deep 4 0 R >> >> >>"));
    objects.reserve(depth + 3);
    for (int i = 0; i < depth; ++i)
        objects << (i + 1 < depth ? "<< /Next " + QByteArray::number(5 + i) + " 0 R >>" : QByteArray("<< >>"));
    return buildPdf(objects, underTrailer ? QByteArray("/Deep 4 0 R") : QByteArray());
}

class DeepGraphs : public ::testing::Test {
protected:
    QString write(const QString &name, const QByteArray &pdf)
    {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(writeFile(path, pdf));
        return path;
    }
    // A target that already holds something: a refused save must keep it.
    Ref<IPDFStream> target(const QString &name)
    {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(writeFile(path, kEarlier));
        return FileStream::open(path, "r+b");
    }
    int qpdfPages(const QString &path)
    {
        QByteArray out;
        return qwtest::runTool("qpdf", {"--show-npages", path}, &out) == 0 ? out.trimmed().toInt() : -1;
    }

    const QByteArray kEarlier = "an earlier file";
    QTemporaryDir m_dir;
};

TEST_F(DeepGraphs, AChainDeeperThanTheDefaultStackSavesAndOneBeyondTheBoundIsRefused)
{
    Ref<IPDFDocument> doc;
    ASSERT_EQ(IPDFDocument::Opened, openFile(write("deep.pdf", chainPdf(200000, true)), "", &doc));
    {
        auto out = target("deep-out.pdf");
        ASSERT_TRUE(doc->SaveAs(out.get(), nullptr, nullptr)) << GetPdfLastError();
    }
    EXPECT_EQ(1, qpdfPages(m_dir.filePath("deep-out.pdf")));

    Ref<IPDFDocument> deeper;
    ASSERT_EQ(IPDFDocument::Opened, openFile(write("deeper.pdf", chainPdf(520000, true)), "", &deeper));
    {
        auto out = target("deeper-out.pdf");
        EXPECT_FALSE(deeper->SaveAs(out.get(), nullptr, nullptr));
        EXPECT_EQ(Result::StackOverflow, GetPdfLastError());
    }
    EXPECT_EQ(kEarlier, readFile(m_dir.filePath("deeper-out.pdf")));
}

// A page leading into a deep chain is copied into another document and
// merged; what is written from there is bounded like any save.
TEST_F(DeepGraphs, PagesLeadingIntoADeepChainAreCopiedAndMerged)
{
    Ref<IPDFDocument> source;
    Ref<IPDFDocument> into;
    ASSERT_EQ(IPDFDocument::Opened, openFile(write("source.pdf", chainPdf(200000, false)), "", &source));
    ASSERT_EQ(IPDFDocument::Opened, openFile(write("into.pdf", numberedPdf(1)), "", &into));
    auto sourcePages = Ref<IPDFDocPages>::adopt(source->GetDocPages());
    auto intoPages = Ref<IPDFDocPages>::adopt(into->GetDocPages());
    ASSERT_TRUE(sourcePages && intoPages);
    const int32_t first[] = {0};
    ASSERT_TRUE(intoPages->InsertPages(-1, sourcePages.get(), first, 1)) << GetPdfLastError();
    const QString copied = m_dir.filePath("copied.pdf");
    ASSERT_TRUE(saveFile(into.get(), copied));
    EXPECT_EQ(2, qpdfPages(copied));

    auto factory = Ref<IPDFFactory>::adopt(CreateFactory());
    auto merge = Ref<IPDFDocMerge>::adopt(factory->CreateDocMerge());
    ASSERT_TRUE(merge);
    const QString merged = m_dir.filePath("merged.pdf");
    {
        auto out = FileStream::open(merged, "w+b");
        ASSERT_TRUE(merge->Start(out.get()));
        ASSERT_TRUE(merge->Add(source.get(), nullptr, 0, nullptr, nullptr, nullptr)) << GetPdfLastError();
        ASSERT_TRUE(merge->Add(into.get(), nullptr, 0, nullptr, nullptr, nullptr)) << GetPdfLastError();
        ASSERT_TRUE(merge->Finish()) << GetPdfLastError();
    }
    EXPECT_EQ(3, qpdfPages(merged));
}

// Readers walk /Root /Pages themselves: a file without a page tree there is
// not written, whatever the document shows.
TEST_F(DeepGraphs, APageTreeOtherReadersCannotWalkIsNotWritten)
{
    const struct {
        const char *what;
        QByteArray catalog;
        QByteArray pages;
    } cases[] = {
        {"no /Pages", "<< /Type /Catalog >>", "<< /Type /Page /MediaBox [0 0 200 200] >>"},
        {"/Pages null", "<< /Type /Catalog /Pages null >>", "<< /Type /Page /MediaBox [0 0 200 200] >>"},
        {"/Pages an array", "<< /Type /Catalog /Pages [2 0 R] >>", "<< /Type /Page /MediaBox [0 0 200 200] >>"},
        {"no /Kids", "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Count 0 >>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Ref<IPDFDocument> doc;
        const int32_t status = openFile(write("broken.pdf", buildPdf({c.catalog, c.pages})), "", &doc);
        if (status != IPDFDocument::Opened)
            continue; // refused at the door: nothing to save
        auto out = target("broken-out.pdf");
        const bool saved = doc->SaveAs(out.get(), nullptr, nullptr);
        out = Ref<IPDFStream>();
        const QString path = m_dir.filePath("broken-out.pdf");
        if (saved) {
            QByteArray err;
            EXPECT_EQ(0, qwtest::runTool("qpdf", {"--check", path}, nullptr, &err)) << err.constData();
        } else {
            EXPECT_EQ(kEarlier, readFile(path));
        }
    }
}

} // namespace

} // namespace deep_graph_save_tests
