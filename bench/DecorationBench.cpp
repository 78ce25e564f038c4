// Adds a "Page 1 of n" footer and a Bates number to every page of a
// 1,056-page document (the corpus's pdfjs-freeculture.pdf three times over,
// joined with qpdf at run time) and saves it, against saving the file
// unchanged in the same run; then loads the decorated file's decorations
// against opening it and against MuPDF looking up every page object of it
// (the least any reading of every page's dictionary costs), and loads them
// again.
//
//   decoration_bench

#include "BenchSupport.h"
#include "testsupport/EngineList.h"

#include <vellum/Decoration.h>
#include <vellum/Document.h>
#include <vellum/Factory.h>
#include <vellum/Ref.h>
#include <vellum/Stream.h>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace nsVellum;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// A file stream for reading or writing.
class FileStream final : public CPdfUnknown<IPDFStream> {
public:
    // The mode goes straight to fopen: "rb" for opening, "w+b" for saving. A failed fopen leaves a
    // null file, so ok() has to be checked before the stream is used; the other methods pass the
    // pointer on unchecked.
    FileStream(const QString &path, const char *mode) : m_file(std::fopen(QFile::encodeName(path).constData(), mode)) {}
    bool ok() const { return m_file; }
    bool CanRead() override { return true; }
    bool CanWrite() override { return true; }
    bool Flush() override { return std::fflush(m_file) == 0; }
    // Finds the size by going to the end, then returns to the start and not to the earlier
    // position, so a read that follows begins at byte 0.
    int64_t GetLength() override
    {
        std::fseek(m_file, 0, SEEK_END);
        const long n = std::ftell(m_file);
        std::fseek(m_file, 0, SEEK_SET);
        return n;
    }
    int64_t SetLength(int64_t) override { return 0; }
    size_t Read(void *buffer, size_t count) override { return std::fread(buffer, 1, count, m_file); }
    int Seek(int64_t offset, SeekDirectionEnum d) override
    {
        // Gives back fseek's own result: 0 for success, anything else for failure.
        return std::fseek(m_file, long(offset), d == SeekBegin ? SEEK_SET : d == SeekCurrent ? SEEK_CUR : SEEK_END);
    }
    int64_t Tell() override { return std::ftell(m_file); }
    size_t Write(const void *bytes, size_t count) override { return std::fwrite(bytes, 1, count, m_file); }

private:
    // Private, so the stream can't be put on the stack or deleted from outside; it ends through
    // its reference count. Closing the file here also writes out what stdio still has buffered.
    ~FileStream() override
    {
        if (m_file)
            std::fclose(m_file);
    }
    FILE *m_file;
};

using qwtest::List;

// Presents a UTF-32 string through the library's interface. The buffer belongs to `s` and is valid
// only while this object lives and the string is unchanged. One element is one code point, so the
// length needs no conversion.
class Wide final : public CPdfUnknown<IPDFWideString> {
public:
    explicit Wide(std::u32string s) : s(std::move(s)) {}
    const uint32_t *GetBuffer() override { return reinterpret_cast<const uint32_t *>(s.data()); }
    size_t GetLength() override { return s.size(); }
    std::u32string s;
};

// Gives an empty Ref when the file is missing or the library doesn't open it, so callers test the
// result instead of an error code.
Ref<IPDFDocument> open(IPDFFactory *factory, const QString &path)
{
    auto doc = Ref<IPDFDocument>::adopt(factory->CreateDocument());
    auto stream = Ref<FileStream>::adopt(new FileStream(path, "rb"));
    // The order of the tests matters: the document and the file are checked before Open uses them.
    if (!doc || !stream->ok() || doc->Open(stream.get(), nullptr, 0) != IPDFDocument::Opened)
        return {};
    return doc;
}

// "w+b" empties an existing file and also allows reading back, so each run overwrites the output
// of the one before.
bool save(IPDFDocument *doc, const QString &path)
{
    auto stream = Ref<FileStream>::adopt(new FileStream(path, "w+b"));
    return stream->ok() && doc->Save(stream.get(), nullptr);
}

Ref<IPDFTaggedText> text(IPDFTaggedFactory *f, const std::u32string &s)
{
    auto t = Ref<IPDFTaggedText>::adopt(f->CreateTaggedTextString());
    Wide w(s);
    static_cast<IPDFTaggedTextString *>(t.get())->SetString(&w);
    return t;
}

// The type selects the kind of number: decorate passes 4 for the page number, 5 for the page count
// and 0 for the Bates number. The cast relies on CreateTaggedTextNumber returning a number text.
Ref<IPDFTaggedText> number(IPDFTaggedFactory *f, int type, int width, int value)
{
    auto t = Ref<IPDFTaggedText>::adopt(f->CreateTaggedTextNumber(type));
    static_cast<IPDFTaggedTextNumber *>(t.get())->SetWidth(width);
    static_cast<IPDFTaggedTextNumber *>(t.get())->SetNumber(value);
    return t;
}

// Puts the parts into the container in the order given and wraps it in a text element. The parts
// come as plain pointers, so the caller must hold its references until this returns; the
// container's type decides whether it is a page number or a Bates text.
Ref<IPDFTaggedElement> element(IPDFTaggedFactory *f, Ref<IPDFTaggedText> container, std::vector<IPDFTaggedText *> parts)
{
    auto list = Ref<List<IPDFTaggedText *>>::adopt(new List<IPDFTaggedText *>(parts));
    static_cast<IPDFTaggedTextContainer *>(container.get())->SetTexts(list.get());
    auto e = Ref<IPDFTaggedElement>::adopt(f->CreateTaggedElementText());
    static_cast<IPDFTaggedElementText *>(e.get())->SetText(container.get());
    return e;
}

// Builds both decorations on one shared page list, then adds and commits them. True only if both
// commits succeed; when the footer's commit fails, the Bates number is not committed.
bool decorate(IPDFFactory *factory, IPDFDocument *doc, int pages)
{
    auto f = Ref<IPDFTaggedFactory>::adopt(factory->CreateTaggedFactory());
    // Page indexes count from 0, so 1056 pages give 0 to 1055.
    std::vector<long> all;
    for (int i = 0; i < pages; ++i)
        all.push_back(i);
    auto pageList = Ref<List<long>>::adopt(new List<long>(all));

    auto footer = Ref<IPDFHeaderFooter>::adopt(f->CreateHeaderFooter());
    // Kept in named variables because element() gets only plain pointers to them. Read in order,
    // the parts make "Page 1 of 1056" on the first page.
    auto a = text(f.get(), U"Page "), b = number(f.get(), 4, 0, 1), c = text(f.get(), U" of "),
         d = number(f.get(), 5, 0, pages);
    auto footerText = element(f.get(), Ref<IPDFTaggedText>::adopt(f->CreateTaggedTextPageNumberContainer()),
                              {a.get(), b.get(), c.get(), d.get()});
    footer->SetElement(5, footerText.get());
    footer->SetPages(pageList.get());

    auto bates = Ref<IPDFBatesNumber>::adopt(f->CreateBatesNumber());
    auto p = text(f.get(), U"ABC"), n = number(f.get(), 0, 6, 1), s = text(f.get(), U"-X");
    auto batesText = element(f.get(), Ref<IPDFTaggedText>::adopt(f->CreateTaggedTextBatesNumberContainer()),
                             {p.get(), n.get(), s.get()});
    // Position 8, where the footer text above uses 5, so the two decorations take different places
    // on the page.
    bates->SetElement(8, batesText.get());
    bates->SetPages(pageList.get());

    auto hm = Ref<IPDFHeaderFooterManager>::adopt(doc->GetHeaderFooterManager());
    auto bm = Ref<IPDFBatesNumberManager>::adopt(doc->GetBatesNumberManager());
    // A manager that could not be had gives a null operation, and both operations are tested
    // before either is committed. Both Add calls therefore come before the first change is
    // committed.
    auto op1 = Ref<IPDFReversibleOperation>::adopt(hm ? hm->Add(footer.get()) : nullptr);
    auto op2 = Ref<IPDFReversibleOperation>::adopt(bm ? bm->Add(bates.get()) : nullptr);
    return op1 && op2 && op1->Commit(nullptr) && op2->Commit(nullptr);
}

// MuPDF alone: open the file and look up every page object in turn.
double lookUpEveryPage(const QString &path)
{
    // The clock starts after the file is open, so the result covers the page count and the lookups
    // alone. An error at any point gives -1.
    fz_context *ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    pdf_document *doc = nullptr;
    double elapsed = -1;
    // `doc` is assigned inside the try and read after an error, so it needs fz_var. `elapsed` does
    // not, because the catch block overwrites it.
    fz_var(doc);
    fz_try(ctx)
    {
        doc = pdf_open_document(ctx, QFile::encodeName(path).constData());
        const auto opened = Clock::now();
        const int n = pdf_count_pages(ctx, doc);
        for (int i = 0; i < n; ++i)
            pdf_lookup_page_obj(ctx, doc, i);
        elapsed = seconds(opened);
    }
    fz_always(ctx) pdf_drop_document(ctx, doc);
    fz_catch(ctx) elapsed = -1;
    fz_drop_context(ctx);
    return elapsed;
}

} // namespace

// Runs two series: saving with and without decorations, then loading the decorations. The second
// opens the decorated.pdf that the last run of the first series wrote.
int main()
{
    const QString source = QStringLiteral(QW_SHARED_DIR "/corpus/pdf/pdfjs-freeculture.pdf");
    QTemporaryDir dir;
    const QString joined = dir.filePath("freeculture-x3.pdf");
    if (QProcess::execute("qpdf", {"--empty", "--pages", source, source, source, "--", joined}) != 0) {
        std::fprintf(stderr, "qpdf could not join %s\n", qPrintable(source));
        return 1;
    }
    auto factory = Ref<IPDFFactory>::adopt(CreateFactory());

    // Each figure is the median of several runs on freshly opened copies:
    // the machine is shared, single runs vary.
    const int runs = 5, pages = 1056;
    std::vector<double> plainSaves, totals, decoratings, plainCpu, totalCpu;
    for (int run = 0; run < runs; ++run) {
        // Each run opens the joined file anew for both saves, so no decorations build up and
        // neither save profits from what the other loaded.
        auto plain = open(factory.get(), joined);
        if (!plain)
            return 1;
        auto start = Clock::now();
        double cpu = bench::processCpuSeconds();
        if (!save(plain.get(), dir.filePath("plain.pdf")))
            return 1;
        plainSaves.push_back(seconds(start));
        plainCpu.push_back(bench::processCpuSeconds() - cpu);

        auto doc = open(factory.get(), joined);
        start = Clock::now();
        cpu = bench::processCpuSeconds();
        if (!decorate(factory.get(), doc.get(), pages)) {
            std::fprintf(stderr, "decorating failed\n");
            return 1;
        }
        // `start` is not reset after this, so the total below includes the decorating: 0.4 s of
        // decorating and 0.6 s of saving are recorded as 0.4 and 1.0.
        decoratings.push_back(seconds(start));
        if (!save(doc.get(), dir.filePath("decorated.pdf"))) {
            std::fprintf(stderr, "saving the decorated file failed\n");
            return 1;
        }
        totals.push_back(seconds(start));
        totalCpu.push_back(bench::processCpuSeconds() - cpu);
    }
    // Takes a copy, so the measurements keep their order. Of five sorted values it picks index 2;
    // with an even number it would pick the upper of the middle two. The list must not be empty.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double plainSave = median(plainSaves), decoratedSave = median(totals), decorating = median(decoratings);
    std::printf("save unchanged: %.3f s (median of %d)\n", plainSave, runs);
    std::printf("footer + Bates on %d pages and save: %.3f s (decorating %.3f s)\n", pages, decoratedSave, decorating);
    std::printf("ratio decorate+save / save: %.2f (goal <= 1.5)\n", decoratedSave / plainSave);
    std::printf("in processor time: save %.3f s, decorate+save %.3f s, ratio %.2f\n", median(plainCpu),
                median(totalCpu), median(totalCpu) / median(plainCpu));

    std::vector<double> opens, firstLoads, anchors;
    // Declared outside the loop so that the managers of the last run remain for the counts and the
    // repeated loads below.
    Ref<IPDFHeaderFooterManager> hm;
    Ref<IPDFBatesNumberManager> bm;
    bool loaded = false;
    for (int run = 0; run < runs; ++run) {
        auto start = Clock::now();
        auto reopened = open(factory.get(), dir.filePath("decorated.pdf"));
        opens.push_back(seconds(start));
        if (!reopened)
            return 1;
        // New managers from a newly opened document, so that each run measures a first load and
        // not a repeated one.
        hm = Ref<IPDFHeaderFooterManager>::adopt(reopened->GetHeaderFooterManager());
        bm = Ref<IPDFBatesNumberManager>::adopt(reopened->GetBatesNumberManager());
        start = Clock::now();
        // The Bates load is skipped when the footer load fails. `loaded` keeps the last run's
        // result, and if that is false the counts are printed as -1.
        loaded = hm->Load(nullptr) && bm->Load(nullptr);
        firstLoads.push_back(seconds(start));
        anchors.push_back(lookUpEveryPage(dir.filePath("decorated.pdf")));
    }
    const double openTime = median(opens), firstLoad = median(firstLoads), anchor = median(anchors);
    std::printf("open decorated file: %.4f s\n", openTime);
    std::printf("first load of decorations: %.4f s (%d + %d found)\n", firstLoad, loaded ? hm->GetCount() : -1,
                loaded ? bm->GetCount() : -1);
    std::printf("MuPDF looking up every page object after opening: %.4f s\n", anchor);
    std::printf("ratio first load / open: %.2f\n", firstLoad / openTime);
    std::printf("ratio first load / MuPDF page lookups: %.2f (goal <= 2)\n", anchor > 0 ? firstLoad / anchor : -1.0);
    // The same managers load again, which shows what a repeated load costs next to the first one.
    // These are single timings, not medians.
    for (int i = 1; i <= 3; ++i) {
        const auto start = Clock::now();
        hm->Load(nullptr);
        bm->Load(nullptr);
        std::printf("repeated load %d: %.4f s\n", i, seconds(start));
    }
    return 0;
}
