// Builds the content object list of every page of a 1,056-page document
// (the corpus's pdfjs-freeculture.pdf three times over, joined with qpdf at
// run time) and, in the same run, lets MuPDF run the same pages into a bbox
// device; then renders pages before and after their content is regenerated.
//
//   content_bench [render pages]

#include <vellum/Content.h>
#include <vellum/DocPage.h>
#include <vellum/DocPages.h>
#include <vellum/Document.h>
#include <vellum/Factory.h>
#include <vellum/Ref.h>
#include <vellum/Render.h>
#include <vellum/Stream.h>

#include <mupdf/fitz.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace nsVellum;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// A read-only stream over bytes held in memory, so that disk access stays out of the timed loops.
// Writing is refused by returning 0. It counts its references through CPdfUnknown and is handed
// over in a Ref.
class MemoryStream final : public CPdfUnknown<IPDFStream> {
public:
    explicit MemoryStream(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    bool CanRead() override { return true; }
    bool CanWrite() override { return false; }
    bool Flush() override { return true; }
    int64_t GetLength() override
    {
        // Asking for the length also rewinds, so a read that follows starts at byte 0; whoever
        // needs the old position has to seek back to it.
        m_pos = 0;
        return m_bytes.size();
    }
    int64_t SetLength(int64_t) override { return 0; }
    size_t Read(void *buffer, size_t count) override
    {
        // Cuts the request to what is left: at position 90 of 100 bytes, a request for 64 gives
        // 10. The max() matters after a seek beyond the end, where the negative remainder would
        // otherwise turn into a huge unsigned count.
        const size_t n = std::min<size_t>(count, size_t(std::max<qsizetype>(0, m_bytes.size() - m_pos)));
        std::memcpy(buffer, m_bytes.constData() + m_pos, n);
        m_pos += qsizetype(n);
        return n;
    }
    int Seek(int64_t offset, SeekDirectionEnum direction) override
    {
        // From the end, offsets are normally negative: -20 in a stream of 100 bytes leads to 80. A
        // position beyond the end is accepted here and makes Read return 0.
        const qsizetype base = direction == SeekBegin ? 0 : direction == SeekCurrent ? m_pos : m_bytes.size();
        m_pos = base + qsizetype(offset);
        return 0;
    }
    int64_t Tell() override { return m_pos; }
    size_t Write(const void *, size_t) override { return 0; }

private:
    QByteArray m_bytes;
    qsizetype m_pos = 0;
};

// Runs every page into a device that only collects a bounding box, so MuPDF interprets the content
// without painting pixels, the nearest match to building an object list. Opening the file is not
// timed, but counting the pages is. `pages` is increased once per finished page, so the caller
// starts it at 0.
double mupdfBbox(const QString &path, int *pages)
{
    fz_context *ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_register_document_handlers(ctx);
    fz_document *doc = fz_open_document(ctx, QFile::encodeName(path).constData());
    const auto start = Clock::now();
    const int n = fz_count_pages(ctx, doc);
    for (int i = 0; i < n; ++i) {
        fz_rect box = fz_empty_rect;
        fz_page *page = fz_load_page(ctx, doc, i);
        fz_device *dev = fz_new_bbox_device(ctx, &box);
        // Runs the page's own content only, without annotations or form fields.
        fz_run_page_contents(ctx, page, dev, fz_identity, nullptr);
        // A device has to be closed before it is dropped, so that it can finish pending work;
        // MuPDF warns otherwise.
        fz_close_device(ctx, dev);
        fz_drop_device(ctx, dev);
        fz_drop_page(ctx, page);
        ++*pages;
    }
    const double t = seconds(start);
    fz_drop_document(ctx, doc);
    fz_drop_context(ctx);
    return t;
}

// Renders the first `count` pages one by one and returns the time for all of them, including
// fetching each page and setting up its pixmap and device.
double renderPages(IPDFRender *render, IPDFDocPages *pages, int count)
{
    std::vector<uint8_t> buffer;
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        auto page = Ref<IPDFDocPage>::adopt(pages->GetPage(i));
        const auto size = page->GetSize();
        // One pixel per point, which is 72 dpi; fractions are cut off, so a width of 612.5 gives
        // 612.
        const int w = int(size.width), h = int(size.height);
        // Four bytes per pixel, matching the stride of w * 4 below, and filled with 0xff for a
        // white page. The pixmap draws straight into this buffer and is released at the end of
        // each pass, before the next assign() may move the memory.
        buffer.assign(size_t(w) * size_t(h) * 4, 0xff);
        auto pixmap = Ref<IPDFPixmap>::adopt(render->CreatePixmapOnBuffer(IPDFPixmap::Format32, w, h, buffer.data(), w * 4));
        auto device = Ref<IPDFRenderDevice>::adopt(render->CreateRenderDevice(pixmap.get()));
        render->RenderPage(page.get(), IPDFRender::ContentAll, 0, device.get(), page->GetDisplayMatrix(0, 0, w, h, 0),
                           nullptr);
    }
    return seconds(start);
}

} // namespace

int main(int argc, char **argv)
{
    const int renderCount = argc > 1 ? std::atoi(argv[1]) : 60;
    const QString source = QStringLiteral(QW_SHARED_DIR "/corpus/pdf/pdfjs-freeculture.pdf");
    QTemporaryDir dir;
    const QString joined = dir.filePath("freeculture-x3.pdf");
    if (QProcess::execute("qpdf", {"--empty", "--pages", source, source, source, "--", joined}) != 0) {
        std::fprintf(stderr, "qpdf could not join %s\n", qPrintable(source));
        return 1;
    }
    QFile f(joined);
    if (!f.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = f.readAll();

    auto factory = Ref<IPDFFactory>::adopt(CreateFactory());
    auto doc = Ref<IPDFDocument>::adopt(factory->CreateDocument());
    auto stream = Ref<MemoryStream>::adopt(new MemoryStream(bytes));
    if (doc->Open(stream.get(), nullptr, 0) != IPDFDocument::Opened)
        return 1;
    auto pages = Ref<IPDFDocPages>::adopt(doc->GetDocPages());
    const int count = pages->GetPageCount();

    size_t objects = 0;
    auto start = Clock::now();
    // Each page and its list are released within the pass, so the figure includes freeing them and
    // no lists pile up.
    for (int i = 0; i < count; ++i) {
        auto page = Ref<IPDFDocPage>::adopt(pages->GetPage(i));
        auto list = Ref<IPDFContentObjectList>::adopt(GetPdfPageContentList(page.get()));
        // A page that yields no list counts as 0 objects and does not end the run.
        objects += list ? list->GetCount() : 0;
    }
    const double ours = seconds(start);
    int mupdfPages = 0;
    const double theirs = mupdfBbox(joined, &mupdfPages);
    std::printf("pages %d, content objects %zu\n", count, objects);
    std::printf("content lists: %.3f s; MuPDF bbox device: %.3f s (%d pages)\n", ours, theirs, mupdfPages);
    std::printf("content list ratio %.2f (goal <= 2)\n", theirs > 0 ? ours / theirs : 0.0);

    auto render = Ref<IPDFRender>::adopt(factory->CreateRender());
    // A document with fewer pages than requested limits the count, so the page indexes stay in
    // range.
    const int n = std::min(renderCount, count);
    renderPages(render.get(), pages.get(), n); // warm the caches
    const double before = renderPages(render.get(), pages.get(), n);
    for (int i = 0; i < n; ++i) {
        auto page = Ref<IPDFDocPage>::adopt(pages->GetPage(i));
        auto list = Ref<IPDFContentObjectList>::adopt(GetPdfPageContentList(page.get()));
        auto it = Ref<IPDFIterator<IPDFContentObject *>>::adopt(list->GetBegin());
        // The iterator has to be advanced before the first Get(). A page without content objects
        // is left as it is.
        if (it->Next()) {
            auto object = Ref<IPDFContentObject>::adopt(it->Get());
            // One transform of the first object by a default-constructed matrix is the only edit
            // made to the page to have its content written anew.
            object->Transform(TPDFMatrix<float>());
        }
    }
    // An untimed pass again, as before the first measurement, so that work done only on the first
    // rendering after the edit doesn't count against the regenerated pages.
    renderPages(render.get(), pages.get(), n);
    const double after = renderPages(render.get(), pages.get(), n);
    std::printf("render %d pages at 72 dpi: original %.3f s, regenerated %.3f s\n", n, before, after);
    std::printf("render ratio %.2f (goal <= 1.2)\n", before > 0 ? after / before : 0.0);
    return 0;
}
