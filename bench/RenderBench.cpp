// Renders every page of a fixed list of corpus files at scale 2 through
// GXPDFContentRender and through MuPDF directly (same matrix, same 32-bit
// blue-green-red pixels), and times pages-to-image on one thread against
// four on a 50-page document.
//
//   render_bench [rounds]

#include "BenchSupport.h"
#include "render/GXPDFContentRender.h"
#include "document/GXPDFDocument.h"
#include "core/GXPDFFactory.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "values/strings/GXPDFStream.h"

#include <vellum/DocPage.h>
#include <vellum/DocPages.h>
#include <vellum/Document.h>
#include <vellum/Factory.h>
#include <vellum/Ref.h>
#include <vellum/Render.h>

#include <mupdf/fitz.h>

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdio>

namespace {

// Adding a name here is enough to widen the run: the main loop walks the array and the report
// takes its count from std::size. The names are relative to the corpus/pdf folder that corpusFile
// puts in front.
const char *const kFiles[] = {
    "pdfjs-tracemonkey.pdf",
    "pdfjs-issue1350.pdf",
    "qpdf-qpdf_qtest_qpdf_form-filled-by-acrobat-out.pdf",
    "pdfjs-issue6127.pdf",
    "pdfjs-issue19971.pdf",
};
// Shared by all three renderers, so they fill pixmaps of the same size. The report prints it with
// no decimals, so a fractional scale would show rounded there.
constexpr double kScale = 2.0;

using Clock = std::chrono::steady_clock;

// The steady clock never steps back, so a change of the system time during a run cannot distort a
// result.
double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// QW_SHARED_DIR has to be a macro for a string literal, because it is joined to the path at
// compile time.
QString corpusFile(const char *name) { return QStringLiteral(QW_SHARED_DIR "/corpus/pdf/") + QString::fromUtf8(name); }

// Our path: the model's page image at the scale (previews: content kind 7).
double renderOurs(const QString &path, int *pages, qint64 *checksum)
{
    auto doc = GXPDFDocument::newDocument();
    if (!doc || doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != GXPDFDocument::Opened)
        return -1;
    auto render = GXPDFFactory::shareFactory()->createRender();
    // The clock starts once the document is open and the renderer exists, so parsing at open is
    // not counted. Fetching each page is, as it happens inside the loop.
    const auto start = Clock::now();
    for (long i = 0; i < doc->pageCount(); ++i) {
        // Only the image's size enters the checksum, not its pixels: a 612 x 792 page at scale 2
        // gives 1224 * 7 + 1584 = 10152. renderMuPdf adds the same formula, so equal totals say
        // both sides drew pages of equal size.
        const QImage image = render->renderPageScale(doc->pageAtIndex(i), kScale);
        *checksum += image.width() * 7 + image.height();
        ++*pages;
    }
    return seconds(start);
}

// An engine stream over memory: tells the cost of reading the document
// through files apart from the cost of rendering.
class MemoryStream final : public nsVellum::CPdfUnknown<nsVellum::IPDFStream> {
public:
    explicit MemoryStream(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    bool CanRead() override { return true; }
    bool CanWrite() override { return false; }
    bool Flush() override { return true; }
    // Asking for the length also moves the position back to 0, so a read that follows starts at
    // the first byte.
    int64_t GetLength() override { m_pos = 0; return m_bytes.size(); }
    int64_t SetLength(int64_t) override { return 0; }
    size_t Read(void *buffer, size_t count) override
    {
        // Clamps the read to what remains: with 10 bytes, position 8 and a count of 4, n is 2. At
        // or past the end the remainder is held at 0, so the subtraction never turns into a huge
        // unsigned size.
        const size_t n = std::min<size_t>(count, size_t(std::max<qsizetype>(0, m_bytes.size() - m_pos)));
        memcpy(buffer, m_bytes.constData() + m_pos, n);
        m_pos += qsizetype(n);
        return n;
    }
    int Seek(int64_t offset, SeekDirectionEnum d) override
    {
        const int64_t base = d == SeekBegin ? 0 : d == SeekCurrent ? m_pos : m_bytes.size();
        // A target before the start fails and leaves the position as it was. A target past the end
        // is accepted, and the next Read then returns 0.
        if (base + offset < 0)
            return -1;
        m_pos = qsizetype(base + offset);
        return 0;
    }
    int64_t Tell() override { return m_pos; }
    size_t Write(const void *, size_t) override { return 0; }

private:
    QByteArray m_bytes;
    qsizetype m_pos = 0;
};

// The engine directly, the document read from memory, the same matrix.
double renderEngineFromMemory(const QString &path, int *pages)
{
    using namespace nsVellum;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    auto factory = Ref<IPDFFactory>::adopt(CreateFactory());
    auto doc = Ref<IPDFDocument>::adopt(factory->CreateDocument());
    // The whole file is in memory before the document opens, so no disk access falls inside the
    // timed loop.
    auto stream = Ref<MemoryStream>::adopt(new MemoryStream(f.readAll()));
    if (doc->Open(stream.get(), nullptr, 0) != IPDFDocument::Opened)
        return -1;
    auto render = Ref<IPDFRender>::adopt(factory->CreateRender());
    auto list = Ref<IPDFDocPages>::adopt(doc->GetDocPages());
    const auto start = Clock::now();
    for (int i = 0; i < list->GetPageCount(); ++i) {
        auto page = Ref<IPDFDocPage>::adopt(list->GetPage(i));
        const auto size = page->GetSize();
        // The size comes without the page's rotation applied, so a quarter turn swaps the sides:
        // 612 x 792 turned by 90 at scale 2 needs a pixmap of 1584 x 1224. A half turn keeps them.
        const bool swap = page->GetRotation() % 180 != 0;
        const int w = int(std::lround((swap ? size.height : size.width) * kScale));
        const int h = int(std::lround((swap ? size.width : size.height) * kScale));
        auto pixmap = Ref<IPDFPixmap>::adopt(render->CreatePixmap(IPDFPixmap::Format32, w, h));
        // -1 has every bit set, which makes each pixel opaque white, the same ground that
        // renderMuPdf clears to.
        pixmap->Clear(-1);
        auto device = Ref<IPDFRenderDevice>::adopt(render->CreateRenderDevice(pixmap.get()));
        render->RenderPage(page.get(), IPDFRender::ContentAll, 0, device.get(), page->GetDisplayMatrix(0, 0, w, h, 0),
                           nullptr);
        ++*pages;
    }
    return seconds(start);
}

// MuPDF itself: the same scale, rotation and crop box, a blue-green-red
// pixmap with the fourth byte, cleared to white, page and annotations.
double renderMuPdf(fz_context *ctx, const QString &path, int *pages, qint64 *checksum)
{
    fz_document *doc = nullptr;
    double elapsed = -1;
    // MuPDF's exceptions are built on setjmp and longjmp. Locals that change inside fz_try and are
    // read after it need fz_var, or their values are not reliable once an error has jumped out.
    fz_var(doc);
    fz_var(elapsed);
    fz_try(ctx)
    {
        doc = fz_open_document(ctx, QFile::encodeName(path).constData());
        const auto start = Clock::now();
        const int n = fz_count_pages(ctx, doc);
        for (int i = 0; i < n; ++i) {
            fz_page *page = fz_load_page(ctx, doc, i);
            const fz_matrix ctm = fz_scale(float(kScale), float(kScale));
            // The page's bounds already include its rotation and crop box, so no swap of the sides
            // is needed here, unlike in renderEngineFromMemory.
            const fz_rect bounds = fz_transform_rect(fz_bound_page(ctx, page), ctm);
            const int w = int(std::lround(bounds.x1 - bounds.x0)), h = int(std::lround(bounds.y1 - bounds.y0));
            fz_pixmap *pix = fz_new_pixmap(ctx, fz_device_bgr(ctx), w, h, nullptr, 1);
            fz_clear_pixmap_with_value(ctx, pix, 0xff);
            // Moves the scaled box's corner to the pixmap's origin. A crop box starting at x = 20
            // has x0 = 40 at scale 2, and without the shift its content would land 40 pixels too
            // far right.
            fz_device *dev = fz_new_draw_device(ctx, fz_translate(-bounds.x0, -bounds.y0), pix);
            fz_run_page(ctx, page, dev, ctm, nullptr);
            // Closing finishes any drawing still pending in the device, so it has to come before
            // the drop and before the pixmap goes.
            fz_close_device(ctx, dev);
            fz_drop_device(ctx, dev);
            *checksum += w * 7 + h;
            fz_drop_pixmap(ctx, pix);
            fz_drop_page(ctx, page);
            ++*pages;
        }
        // The result is stored rather than returned here: leaving an fz_try block by return would
        // skip MuPDF's unwinding of its exception stack.
        elapsed = seconds(start);
    }
    // Runs on success and on error alike. If the open itself failed, doc is still null, which
    // fz_drop_document accepts.
    fz_always(ctx) fz_drop_document(ctx, doc);
    fz_catch(ctx) elapsed = -1;
    return elapsed;
}

// Builds the document in memory with its cross-reference table. An object's number is its index in
// the list plus one: 1 is the catalog, 2 the page tree, 3 the font, then a page and its content in
// turn.
QByteArray fiftyPagePdf()
{
    QByteArray out = "%PDF-1.7\n";
    QList<qsizetype> offsets;
    QList<QByteArray> objects = {"<</Type /Catalog /Pages 2 0 R>>", "",
                                 "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica>>"};
    QByteArray kids;
    for (int i = 0; i < 50; ++i) {
        // The number this page is about to get. The first page is 4 and its content 5, the next 6
        // and 7, so the content must be appended right after its page for num + 1 to hold.
        const qsizetype num = objects.size() + 1;
        kids += QByteArray::number(num) + " 0 R ";
        objects.append("<</Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources <</Font <</F1 3 0 R>>>> "
                       "/Contents " + QByteArray::number(num + 1) + " 0 R>>");
        QByteArray content;
        for (int line = 0; line < 40; ++line)
            content += "BT /F1 11 Tf 50 " + QByteArray::number(750 - line * 17) +
                       " Td (Page " + QByteArray::number(i + 1) + " line " + QByteArray::number(line) +
                       ": the quick brown fox jumps over the lazy dog) Tj ET\n";
        content += "0.2 0.4 0.8 rg 50 20 " + QByteArray::number(100 + i * 5) + " 20 re f\n";
        objects.append("<</Length " + QByteArray::number(content.size()) + ">>\nstream\n" + content + "\nendstream");
    }
    // The page tree was left empty as a placeholder to keep number 2, since its kids are known
    // only after the loop.
    objects[1] = "<</Type /Pages /Kids [" + kids + "] /Count 50>>";
    for (qsizetype i = 0; i < objects.size(); ++i) {
        // The offset must be taken before the object is written, as the table points at the first
        // byte of "N 0 obj".
        offsets.append(out.size());
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // Each entry has to be exactly 20 bytes, which the zero padding to ten digits and the space
    // before the newline ensure. Readers find an entry by multiplying its number.
    for (qsizetype off : offsets)
        out += QByteArray::number(off).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<</Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R>>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before the application object is built, which is when Qt picks its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Text that is not a number reads as 0 and is raised to one round.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;

    fz_context *ctx = bench::quietMuPDFContext();
    fz_set_error_callback(ctx, [](void *, const char *) {}, nullptr);

    double ours = 0, theirs = 0, memory = 0;
    int ourPages = 0, theirPages = 0, memoryPages = 0;
    qint64 ourSum = 0, theirSum = 0;
    for (int r = 0; r < rounds; ++r) {
        for (const char *name : kFiles) {
            const QString path = corpusFile(name);
            // Alternate which goes first so caches favour neither.
            if (r % 2 == 0) {
                theirs += renderMuPdf(ctx, path, &theirPages, &theirSum);
                ours += renderOurs(path, &ourPages, &ourSum);
            } else {
                ours += renderOurs(path, &ourPages, &ourSum);
                theirs += renderMuPdf(ctx, path, &theirPages, &theirSum);
            }
            // Takes its turn last for every file, outside the alternation above.
            memory += renderEngineFromMemory(path, &memoryPages);
        }
    }
    fz_drop_context(ctx);
    std::printf("render at scale %.0f, %d rounds over %zu files\n", kScale, rounds, std::size(kFiles));
    std::printf("  GXPDFContentRender: %d pages in %.3f s\n", ourPages, ours);
    std::printf("  MuPDF directly:     %d pages in %.3f s\n", theirPages, theirs);
    std::printf("  ratio ours/MuPDF:   %.3f%s\n", ours / theirs, ourSum == theirSum ? "" : "  (page sizes differ!)");
    std::printf("  (engine renderer, document read from memory: %d pages in %.3f s, %.3f of MuPDF)\n", memoryPages,
                memory, memory / theirs);

    QTemporaryDir dir;
    auto doc = GXPDFDocument::newDocument();
    if (!doc || doc->openPassword(GXPDFStream::pdfObject(fiftyPagePdf()), QString()) != GXPDFDocument::Opened)
        return 1;
    const auto manager = doc->pageManager();
    const auto pages = manager->pages();
    std::atomic<int64_t> message{0};
    double one = 0, four = 0;
    for (int r = 0; r < rounds; ++r) {
        auto start = Clock::now();
        // Both calls get the same pages, type and scale and differ only in the method and the
        // output name, so the gap between the two totals is down to the method.
        manager->combinePages_1tToImageAtPathWithTypeCompressScaleMessage(pages, dir.filePath("one.png"), "bmp", 1,
                                                                          1, &message);
        one += seconds(start);
        start = Clock::now();
        manager->combinePagesToImageAtPathWithTypeCompressScaleMessage(pages, dir.filePath("four.png"), "bmp", 1, 1,
                                                                       &message);
        four += seconds(start);
    }
    std::printf("pages-to-image, %zu pages at scale 1, %d rounds\n", size_t(pages.size()), rounds);
    std::printf("  one thread:   %.3f s\n", one);
    std::printf("  four threads: %.3f s  (speed-up %.2fx)\n", four, one / four);
    return 0;
}
