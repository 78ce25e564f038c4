/*
 * Makes Bates numbers, footers and watermarks with fixed contents, commits them to a document and
 * turns the saved pages into strings, pixel counts and sample arrays that tests can compare. The
 * builders stack up the same way: text parts go into a container, the container into a text
 * element, the element into the decoration, and the decoration gets its page list last. Fixture
 * supplies the document and the factory these builders need, and its save() yields the path that
 * the reading helpers take. Those helpers share no state with the engine: each opens the file anew
 * in its own MuPDF context and reports a failure as a marker value instead of throwing.
 */
#pragma once
// Building decorations through the engine and reading pages back with
// MuPDF, for the decoration tests.

#include "DocTestSupport.h"
#include "testsupport/EngineList.h"

#include "vellum/Content.h"
#include "vellum/Decoration.h"
#include "vellum/DocPages.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace decorationtest {

using namespace nsVellum;
using namespace doctest;
using qwtest::List;


// Selects the first count pages by 0-based index, so a count of 3 gives 0, 1, 2. The assertion
// returns from this function only: a caller carries on with its decoration after a failure here.
inline void setPages(IPDFTagged *d, int count)
{
    std::vector<long> pages;
    for (int i = 0; i < count; ++i)
        pages.push_back(i);
    auto list = Ref<List<long>>::adopt(new List<long>(pages));
    ASSERT_TRUE(d->SetPages(list.get()));
}

// The factory hands out the general text interface, so the cast relies on CreateTaggedTextString
// making a string text. The returned Ref holds the reference that came with the new object.
inline Ref<IPDFTaggedText> stringText(IPDFTaggedFactory *f, const std::u32string &s)
{
    auto t = Ref<IPDFTaggedText>::adopt(f->CreateTaggedTextString());
    TestWideString w(s);
    static_cast<IPDFTaggedTextString *>(t.get())->SetString(&w);
    return t;
}

// The type is passed to the factory unchanged and settles which number is made; width and number
// are set afterwards through the number interface.
inline Ref<IPDFTaggedText> numberText(IPDFTaggedFactory *f, int type, int width, int number)
{
    auto t = Ref<IPDFTaggedText>::adopt(f->CreateTaggedTextNumber(type));
    auto *n = static_cast<IPDFTaggedTextNumber *>(t.get());
    n->SetWidth(width);
    n->SetNumber(number);
    return t;
}

// The order of parts is the order of the text. The pointers in parts are borrowed, so the caller's
// Refs have to last until this returns. Container must come from one of the container factory
// calls, since it is cast without a check. The size of 10 is a default that a caller may replace,
// as textWatermark does.
inline Ref<IPDFTaggedElement> textElement(IPDFTaggedFactory *f, IPDFTaggedText *container, std::vector<IPDFTaggedText *> parts)
{
    auto list = Ref<List<IPDFTaggedText *>>::adopt(new List<IPDFTaggedText *>(parts));
    static_cast<IPDFTaggedTextContainer *>(container)->SetTexts(list.get());
    auto e = Ref<IPDFTaggedElement>::adopt(f->CreateTaggedElementText());
    auto *te = static_cast<IPDFTaggedElementText *>(e.get());
    te->SetText(container);
    te->SetFontSize(10);
    return e;
}

// Prefix, digits, start number and suffix are given twice, once as properties of the Bates number
// and once as the text parts of its element. Change both together: the 6 and 42 set on the object
// are the same 6 and 42 passed to numberText.
inline Ref<IPDFBatesNumber> bates(IPDFTaggedFactory *f, int pages)
{
    auto b = Ref<IPDFBatesNumber>::adopt(f->CreateBatesNumber());
    TestWideString prefix(U"ABC"), suffix(U"-X");
    b->SetPrefix(&prefix);
    b->SetSuffix(&suffix);
    b->SetNumberOfDigits(6);
    b->SetStartNumber(42);
    auto container = Ref<IPDFTaggedText>::adopt(f->CreateTaggedTextBatesNumberContainer());
    auto p = stringText(f, U"ABC"), n = numberText(f, 0, 6, 42), s = stringText(f, U"-X");
    auto e = textElement(f, container.get(), {p.get(), n.get(), s.get()});
    b->SetElement(8, e.get());
    setPages(b.get(), pages);
    return b;
}

// For three pages the parts are "Page ", 1, " of " and 3. The first number starts at 1, while the
// page list made by setPages starts at 0.
inline Ref<IPDFHeaderFooter> pageFooter(IPDFTaggedFactory *f, int pages)
{
    auto h = Ref<IPDFHeaderFooter>::adopt(f->CreateHeaderFooter());
    auto container = Ref<IPDFTaggedText>::adopt(f->CreateTaggedTextPageNumberContainer());
    auto a = stringText(f, U"Page "), n = numberText(f, 4, 0, 1), b = stringText(f, U" of "),
         c = numberText(f, 5, 0, pages);
    auto e = textElement(f, container.get(), {a.get(), n.get(), b.get(), c.get()});
    h->SetElement(5, e.get());
    setPages(h.get(), pages);
    return h;
}

// Covers only the first page, whatever the length of the document, which is the page darkPixels
// renders. The two flags are what its "View" and "Print" renders can tell apart.
inline Ref<IPDFWatermark> textWatermark(IPDFTaggedFactory *f, const std::u32string &text, bool screen, bool print)
{
    auto w = Ref<IPDFWatermark>::adopt(f->CreateWatermark());
    auto container = Ref<IPDFTaggedText>::adopt(f->CreateTaggedTextContainer());
    auto s = stringText(f, text);
    auto e = textElement(f, container.get(), {s.get()});
    // Has to follow textElement, which has already set a size of 10.
    static_cast<IPDFTaggedElementText *>(e.get())->SetFontSize(72);
    w->SetElement(e.get());
    w->SetShowOnScreen(screen);
    w->SetShowOnPrint(print);
    w->SetTop(true);
    setPages(w.get(), 1);
    return w;
}

// Adding takes two steps: Add only yields an operation, and Commit carries it out. A null
// operation gives false without a commit, so one result covers both failures.
template <class Manager, class D>
inline bool addTo(Manager *m, D *d)
{
    auto op = Ref<IPDFReversibleOperation>::adopt(m->Add(d));
    return op && op->Commit(nullptr);
}

// The arguments go left, right, top, bottom, not clockwise: TestMargin(10, 20, 30, 40, u) answers
// 20 for the right and 30 for the top. The unit is handed back as given, with no conversion.
class TestMargin final : public CPdfUnknown<IPDFHeaderFooterMargin> {
public:
    TestMargin(float l, float r, float t, float b, int32_t unit) : v{l, r, t, b}, unit(unit) {}
    float GetLeft() override { return v[0]; }
    float GetRight() override { return v[1]; }
    float GetTop() override { return v[2]; }
    float GetBottom() override { return v[3]; }
    int32_t GetUnit() override { return unit; }

private:
    float v[4];
    int32_t unit;
};

// Members are destroyed in reverse order, so the factory and the document are released before the
// temporary directory deletes the files. Keep dir first.
struct Fixture {
    QTemporaryDir dir;
    QString source;
    Ref<IPDFDocument> doc;
    Ref<IPDFTaggedFactory> factory;

    // When bytes are given they become the source file and pages is ignored. A constructor cannot
    // use the ASSERT macros, so a failed open is recorded and the test runs on.
    explicit Fixture(int pages, const QByteArray &bytes = {})
    {
        source = dir.filePath("source.pdf");
        writeFile(source, bytes.isEmpty() ? numberedPdf(pages) : bytes);
        EXPECT_EQ(openFile(source, "", &doc), IPDFDocument::Opened);
        auto f = Ref<IPDFFactory>::adopt(CreateFactory());
        factory = Ref<IPDFTaggedFactory>::adopt(f->CreateTaggedFactory());
    }
    // Returns the path even when the save failed; the failure is already recorded, and the readers
    // then report their marker value.
    QString save(const QString &name)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(saveFile(doc.get(), path));
        qwtest::keepOutput(path);
        return path;
    }
};

// Decoded content and resource names of each page, read by MuPDF itself.
inline std::vector<std::string> pageState(const QString &path)
{
    std::vector<std::string> out;
    fz_context *ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    // MuPDF reports errors by a long jump to fz_catch, so the block must never be left by return,
    // and whatever is needed afterwards is declared before it.
    fz_try(ctx)
    {
        pdf_document *doc = pdf_open_document(ctx, QFile::encodeName(path).constData());
        for (int i = 0; i < pdf_count_pages(ctx, doc); ++i) {
            pdf_obj *page = pdf_lookup_page_obj(ctx, doc, i);
            pdf_obj *c = pdf_dict_get(ctx, page, PDF_NAME(Contents));
            QByteArray content;
            // Each stream is trimmed and joined without a separator, so white space at stream
            // edges does not affect a comparison: "q\n" followed by "Q" reads as "qQ".
            auto add = [&](pdf_obj *s) {
                fz_buffer *b = pdf_load_stream(ctx, s);
                // Points into the buffer's own memory, so the bytes are copied into content before
                // the buffer is dropped.
                unsigned char *data;
                size_t n = fz_buffer_storage(ctx, b, &data);
                content += QByteArray(reinterpret_cast<const char *>(data), qsizetype(n)).trimmed();
                fz_drop_buffer(ctx, b);
            };
            if (pdf_is_array(ctx, c))
                for (int k = 0; k < pdf_array_len(ctx, c); ++k)
                    add(pdf_array_get(ctx, c, k));
            else
                add(c);
            QString keys;
            pdf_obj *res = pdf_dict_get(ctx, page, PDF_NAME(Resources));
            // Whether the dictionaries are shared ones (indirect) or the page's own.
            keys += !res ? "inherited " : pdf_is_indirect(ctx, res) ? "shared " : "own ";
            // A page with no XObject dictionary also counts as "own" here, because a missing
            // object is not an indirect one.
            keys += pdf_is_indirect(ctx, pdf_dict_get(ctx, res, PDF_NAME(XObject))) ? "shared " : "own ";
            // Adds each resource category with its names in stored order, for example
            // "Font:F1,F2,". A category that is not a dictionary, such as a ProcSet array, adds
            // its name alone.
            for (int k = 0; k < pdf_dict_len(ctx, res); ++k) {
                pdf_obj *sub = pdf_dict_get_val(ctx, res, k);
                keys += QString(pdf_to_name(ctx, pdf_dict_get_key(ctx, res, k))) + ":";
                for (int j = 0; j < pdf_dict_len(ctx, sub); ++j)
                    keys += QString(pdf_to_name(ctx, pdf_dict_get_key(ctx, sub, j))) + ",";
            }
            out.push_back((QString::fromLatin1(content) + "|" + keys).toStdString());
        }
        fz_drop_document(ctx, &doc->super);
    }
    // Pages read before the error stay in the list, with the marker after them.
    fz_catch(ctx) out.push_back("<unreadable>");
    fz_drop_context(ctx);
    return out;
}

// Dark pixels of a page rendered for a usage ("View" or "Print").
inline int darkPixels(const QString &path, const char *usage)
{
    int dark = -1;
    // Without fz_var the compiler may keep the variable in a register, and its value would be lost
    // in the jump to fz_catch.
    fz_var(dark);
    fz_context *ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_try(ctx)
    {
        pdf_document *doc = pdf_open_document(ctx, QFile::encodeName(path).constData());
        pdf_page *page = pdf_load_page(ctx, doc, 0);
        // A quarter scale makes a 200 by 200 point page 50 by 50 pixels. Grey without alpha is one
        // byte per pixel, which is why the loop can index samples by pixel.
        fz_pixmap *pix = pdf_new_pixmap_from_page_with_usage(ctx, page, fz_scale(0.25f, 0.25f), fz_device_gray(ctx), 0, usage);
        // Counting starts from 0 only once the render succeeded, so 0 means a page without dark
        // pixels and -1 one that could not be rendered.
        dark = 0;
        for (int i = 0; i < pix->w * pix->h; ++i)
            dark += pix->samples[i] < 128;
        fz_drop_pixmap(ctx, pix);
        fz_drop_page(ctx, &page->super);
        fz_drop_document(ctx, &doc->super);
    }
    fz_catch(ctx) dark = -1;
    fz_drop_context(ctx);
    return dark;
}

// Grey samples of a page (0-based) rendered at 36 dpi; empty when unreadable.
inline std::vector<unsigned char> greyPage(const QString &path, int index)
{
    std::vector<unsigned char> out;
    fz_context *ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_try(ctx)
    {
        pdf_document *doc = pdf_open_document(ctx, QFile::encodeName(path).constData());
        pdf_page *page = pdf_load_page(ctx, doc, index);
        fz_pixmap *pix = pdf_new_pixmap_from_page_with_usage(ctx, page, fz_scale(0.5f, 0.5f), fz_device_gray(ctx), 0, "View");
        // Copies one byte per pixel before the pixmap is dropped; a 200 by 200 point page gives
        // 100 * 100 = 10000 samples.
        out.assign(pix->samples, pix->samples + pix->w * pix->h);
        fz_drop_pixmap(ctx, pix);
        fz_drop_page(ctx, &page->super);
        fz_drop_document(ctx, &doc->super);
    }
    fz_catch(ctx) out.clear();
    fz_drop_context(ctx);
    return out;
}

// The number of streams in a page's /Contents.
inline int contentStreams(const QString &path, int index)
{
    int n = -1;
    fz_var(n);
    fz_context *ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_try(ctx)
    {
        pdf_document *doc = pdf_open_document(ctx, QFile::encodeName(path).constData());
        pdf_obj *c = pdf_dict_get(ctx, pdf_lookup_page_obj(ctx, doc, index), PDF_NAME(Contents));
        // A single stream counts as 1 and a missing entry as 0; -1 is left for a file that cannot
        // be read.
        n = pdf_is_array(ctx, c) ? pdf_array_len(ctx, c) : pdf_is_stream(ctx, c) ? 1 : 0;
        fz_drop_document(ctx, &doc->super);
    }
    fz_catch(ctx) n = -1;
    fz_drop_context(ctx);
    return n;
}

// Pixels that differ clearly between two renders of the same size.
inline int differing(const std::vector<unsigned char> &a, const std::vector<unsigned char> &b)
{
    // Two unreadable pages are both empty and would otherwise compare as equal, so that case gives
    // -1 as well, not 0.
    if (a.size() != b.size() || a.empty())
        return -1;
    int n = 0;
    // The limit itself does not count: 200 against 168 differs by 32 and is passed over, 200
    // against 167 is counted.
    for (size_t i = 0; i < a.size(); ++i)
        n += std::abs(int(a[i]) - int(b[i])) > 32;
    return n;
}

} // namespace decorationtest
