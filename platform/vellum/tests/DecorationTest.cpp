// Decorations stored on pages: numbers and texts seen by outside tools,
// reload, exact removal, optional content usage, and damaged settings.

#include "DocTestSupport.h"

#include "vellum/Content.h"
#include "vellum/Decoration.h"
#include "vellum/DocPages.h"

#include <QRectF>
#include <QRegularExpression>

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

using namespace nsVellum;
using namespace doctest;

namespace {

template <class T>
class List final : public CPdfUnknown<IPDFCollection<T>> {
    class It final : public CPdfUnknown<IPDFIterator<T>> {
    public:
        explicit It(std::vector<T> v) : v(std::move(v)) {}
        bool Next() override { return pos + 1 < long(v.size()) ? (++pos, true) : false; }
        bool Previous() override { return false; }
        T Get() override
        {
            T e = v[size_t(pos)];
            if constexpr (std::is_pointer_v<T>)
                e->AddRef();
            return e;
        }
        bool Equals(IPDFIterator<T> *) override { return false; }
        bool Assign(IPDFIterator<T> *) override { return false; }
        IPDFIterator<T> *Clone() override { return new It(v); }
        std::vector<T> v;
        long pos = -1;
    };

public:
    explicit List(std::vector<T> v) : v(std::move(v)) {}
    bool IsEmpty() override { return v.empty(); }
    IPDFIterator<T> *GetBegin() override { return new It(v); }
    IPDFIterator<T> *GetEnd() override { return new It(v); }
    size_t GetSize() override { return v.size(); }
    bool Clear() override { return false; }
    bool Set(IPDFIterator<T> *, T) override { return false; }
    bool Insert(IPDFIterator<T> *, T) override { return false; }
    bool Remove(IPDFIterator<T> *) override { return false; }
    std::vector<T> v;
};

void setPages(IPDFTagged *d, int count)
{
    std::vector<long> pages;
    for (int i = 0; i < count; ++i)
        pages.push_back(i);
    auto list = Ref<List<long>>::adopt(new List<long>(pages));
    ASSERT_TRUE(d->SetPages(list.get()));
}

Ref<IPDFTaggedText> stringText(IPDFTaggedFactory *f, const std::u32string &s)
{
    auto t = Ref<IPDFTaggedText>::adopt(f->CreateTaggedTextString());
    TestWideString w(s);
    static_cast<IPDFTaggedTextString *>(t.get())->SetString(&w);
    return t;
}

Ref<IPDFTaggedText> numberText(IPDFTaggedFactory *f, int type, int width, int number)
{
    auto t = Ref<IPDFTaggedText>::adopt(f->CreateTaggedTextNumber(type));
    auto *n = static_cast<IPDFTaggedTextNumber *>(t.get());
    n->SetWidth(width);
    n->SetNumber(number);
    return t;
}

Ref<IPDFTaggedElement> textElement(IPDFTaggedFactory *f, IPDFTaggedText *container, std::vector<IPDFTaggedText *> parts)
{
    auto list = Ref<List<IPDFTaggedText *>>::adopt(new List<IPDFTaggedText *>(parts));
    static_cast<IPDFTaggedTextContainer *>(container)->SetTexts(list.get());
    auto e = Ref<IPDFTaggedElement>::adopt(f->CreateTaggedElementText());
    auto *te = static_cast<IPDFTaggedElementText *>(e.get());
    te->SetText(container);
    te->SetFontSize(10);
    return e;
}

Ref<IPDFBatesNumber> bates(IPDFTaggedFactory *f, int pages)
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

Ref<IPDFHeaderFooter> pageFooter(IPDFTaggedFactory *f, int pages)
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

Ref<IPDFWatermark> textWatermark(IPDFTaggedFactory *f, const std::u32string &text, bool screen, bool print)
{
    auto w = Ref<IPDFWatermark>::adopt(f->CreateWatermark());
    auto container = Ref<IPDFTaggedText>::adopt(f->CreateTaggedTextContainer());
    auto s = stringText(f, text);
    auto e = textElement(f, container.get(), {s.get()});
    static_cast<IPDFTaggedElementText *>(e.get())->SetFontSize(72);
    w->SetElement(e.get());
    w->SetShowOnScreen(screen);
    w->SetShowOnPrint(print);
    w->SetTop(true);
    setPages(w.get(), 1);
    return w;
}

template <class Manager, class D>
bool addTo(Manager *m, D *d)
{
    auto op = Ref<IPDFReversibleOperation>::adopt(m->Add(d));
    return op && op->Commit(nullptr);
}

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

struct Fixture {
    QTemporaryDir dir;
    QString source;
    Ref<IPDFDocument> doc;
    Ref<IPDFTaggedFactory> factory;

    explicit Fixture(int pages, const QByteArray &bytes = {})
    {
        source = dir.filePath("source.pdf");
        writeFile(source, bytes.isEmpty() ? numberedPdf(pages) : bytes);
        EXPECT_EQ(openFile(source, "", &doc), IPDFDocument::Opened);
        auto f = Ref<IPDFFactory>::adopt(CreateFactory());
        factory = Ref<IPDFTaggedFactory>::adopt(f->CreateTaggedFactory());
    }
    QString save(const QString &name)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(saveFile(doc.get(), path));
        qwtest::keepOutput(path);
        return path;
    }
};

// Decoded content and resource names of each page, read by MuPDF itself.
std::vector<std::string> pageState(const QString &path)
{
    std::vector<std::string> out;
    fz_context *ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_try(ctx)
    {
        pdf_document *doc = pdf_open_document(ctx, QFile::encodeName(path).constData());
        for (int i = 0; i < pdf_count_pages(ctx, doc); ++i) {
            pdf_obj *page = pdf_lookup_page_obj(ctx, doc, i);
            pdf_obj *c = pdf_dict_get(ctx, page, PDF_NAME(Contents));
            QByteArray content;
            auto add = [&](pdf_obj *s) {
                fz_buffer *b = pdf_load_stream(ctx, s);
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
            keys += pdf_is_indirect(ctx, pdf_dict_get(ctx, res, PDF_NAME(XObject))) ? "shared " : "own ";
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
    fz_catch(ctx) out.push_back("<unreadable>");
    fz_drop_context(ctx);
    return out;
}

// Dark pixels of a page rendered for a usage ("View" or "Print").
int darkPixels(const QString &path, const char *usage)
{
    int dark = -1;
    fz_context *ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_try(ctx)
    {
        pdf_document *doc = pdf_open_document(ctx, QFile::encodeName(path).constData());
        pdf_page *page = pdf_load_page(ctx, doc, 0);
        fz_pixmap *pix = pdf_new_pixmap_from_page_with_usage(ctx, page, fz_scale(0.25f, 0.25f), fz_device_gray(ctx), 0, usage);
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
std::vector<unsigned char> greyPage(const QString &path, int index)
{
    std::vector<unsigned char> out;
    fz_context *ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_try(ctx)
    {
        pdf_document *doc = pdf_open_document(ctx, QFile::encodeName(path).constData());
        pdf_page *page = pdf_load_page(ctx, doc, index);
        fz_pixmap *pix = pdf_new_pixmap_from_page_with_usage(ctx, page, fz_scale(0.5f, 0.5f), fz_device_gray(ctx), 0, "View");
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
int contentStreams(const QString &path, int index)
{
    int n = -1;
    fz_context *ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_try(ctx)
    {
        pdf_document *doc = pdf_open_document(ctx, QFile::encodeName(path).constData());
        pdf_obj *c = pdf_dict_get(ctx, pdf_lookup_page_obj(ctx, doc, index), PDF_NAME(Contents));
        n = pdf_is_array(ctx, c) ? pdf_array_len(ctx, c) : pdf_is_stream(ctx, c) ? 1 : 0;
        fz_drop_document(ctx, &doc->super);
    }
    fz_catch(ctx) n = -1;
    fz_drop_context(ctx);
    return n;
}

// Pixels that differ clearly between two renders of the same size.
int differing(const std::vector<unsigned char> &a, const std::vector<unsigned char> &b)
{
    if (a.size() != b.size() || a.empty())
        return -1;
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i)
        n += std::abs(int(a[i]) - int(b[i])) > 32;
    return n;
}

} // namespace

TEST(Decoration, BatesAndFooterSeenByOutsideToolsAndReloaded)
{
    Fixture fx(12);
    auto bm = Ref<IPDFBatesNumberManager>::adopt(fx.doc->GetBatesNumberManager());
    auto hm = Ref<IPDFHeaderFooterManager>::adopt(fx.doc->GetHeaderFooterManager());
    ASSERT_TRUE(bm && hm);
    auto b = bates(fx.factory.get(), 12);
    auto h = pageFooter(fx.factory.get(), 12);
    ASSERT_TRUE(addTo(bm.get(), b.get()));
    ASSERT_TRUE(addTo(hm.get(), h.get()));
    const QString out = fx.save("bates.pdf");

    EXPECT_TRUE(pageText(out, 1).contains("ABC000042-X")) << pageText(out, 1).toStdString();
    EXPECT_TRUE(pageText(out, 2).contains("ABC000043-X"));
    EXPECT_TRUE(pageText(out, 1).contains("Page 1 of 12"));
    EXPECT_TRUE(pageText(out, 12).contains("Page 12 of 12"));
    QByteArray check;
    EXPECT_EQ(qwtest::runTool("qpdf", {"--check", out}, &check), 0) << check.toStdString();
    QByteArray shown;
    qwtest::runTool("qpdf", {"--qdf", "--object-streams=disable", out, "-"}, &shown);
    EXPECT_TRUE(shown.contains("/Artifact <</Type /Pagination /Subtype /Bates>> BDC"));
    EXPECT_TRUE(shown.contains("/Artifact <</Type /Pagination /Subtype /Footer>> BDC"));

    Ref<IPDFDocument> again;
    ASSERT_EQ(openFile(out, "", &again), IPDFDocument::Opened);
    auto bm2 = Ref<IPDFBatesNumberManager>::adopt(again->GetBatesNumberManager());
    auto hm2 = Ref<IPDFHeaderFooterManager>::adopt(again->GetHeaderFooterManager());
    ASSERT_TRUE(bm2->Load(nullptr) && hm2->Load(nullptr));
    ASSERT_EQ(bm2->GetCount(), 1);
    ASSERT_EQ(hm2->GetCount(), 1);
    auto loaded = Ref<IPDFBatesNumber>::adopt(bm2->GetAt(0));
    EXPECT_EQ(loaded->GetNumberOfDigits(), 6);
    EXPECT_EQ(loaded->GetStartNumber(), 42);
    auto prefix = Ref<IPDFWideString>::adopt(loaded->GetPrefix());
    EXPECT_EQ(wideText(prefix.get()), U"ABC");
    auto pages = Ref<IPDFReadOnlyCollection<long>>::adopt(loaded->GetPages());
    EXPECT_EQ(pages->GetSize(), 12u);
    auto element = Ref<IPDFTaggedElement>::adopt(loaded->GetElement(8));
    ASSERT_TRUE(element);
    EXPECT_EQ(static_cast<IPDFTaggedElementText *>(element.get())->GetFontSize(), 10.f);
}

// Pages that share one resource dictionary (and one XObject dictionary in
// it), named by each page or inherited from the page tree.
QByteArray sharedResourcesPdf(int pages, bool inherited)
{
    QList<QByteArray> objects;
    QByteArray kids;
    for (int i = 0; i < pages; ++i)
        kids += QByteArray::number(7 + 2 * i) + " 0 R ";
    objects << "<< /Type /Catalog /Pages 2 0 R >>"
            << "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) +
                   (inherited ? " /Resources 4 0 R" : "") + " >>"
            << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"
            << "<< /Font << /F1 3 0 R >> /XObject 5 0 R >>"
            << "<< /Dot 6 0 R >>"
            << streamObject("/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                            "/BitsPerComponent 8",
                            QByteArray(1, '\0'));
    for (int i = 0; i < pages; ++i) {
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] " + QByteArray(inherited ? "" : "/Resources 4 0 R") +
                       " /Contents " +
                       QByteArray::number(8 + 2 * i) + " 0 R >>";
        objects << streamObject("", "q 20 0 0 20 72 72 cm /Dot Do Q BT /F1 24 Tf 72 700 Td (Page " +
                                        QByteArray::number(i + 1) + ") Tj ET");
    }
    return buildPdf(objects);
}

TEST(Decoration, RemovingEveryDecorationRestoresContentAndResources)
{
    struct Row {
        const char *name;
        QByteArray pdf;
    } rows[] = {{"own resources", numberedPdf(3)},
                {"shared resources", sharedResourcesPdf(3, false)},
                {"inherited resources", sharedResourcesPdf(3, true)}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Fixture fx(3, row.pdf);
        const std::vector<std::string> before = pageState(fx.save("before.pdf"));
        auto wm = Ref<IPDFWatermarkManager>::adopt(fx.doc->GetWatermarkManager());
        auto hm = Ref<IPDFHeaderFooterManager>::adopt(fx.doc->GetHeaderFooterManager());
        auto w = textWatermark(fx.factory.get(), U"DRAFT", true, true);
        setPages(w.get(), 3);
        ASSERT_TRUE(addTo(wm.get(), w.get()));
        auto h = pageFooter(fx.factory.get(), 3);
        h->SetShrink(true);
        ASSERT_TRUE(addTo(hm.get(), h.get()));
        const QString decorated = fx.save("decorated.pdf");
        EXPECT_NE(pageState(decorated), before);
        // Each page draws its own numbers, shared dictionaries or not.
        for (int i = 1; i <= 3; ++i)
            EXPECT_TRUE(pageText(decorated, i).contains(QString("Page %1 of 3").arg(i))) << pageText(decorated, i).toStdString();

        for (auto *m : {static_cast<IPDFUnknown *>(wm.get()), static_cast<IPDFUnknown *>(hm.get())}) {
            SCOPED_TRACE(m == wm.get() ? "watermarks" : "headers");
            if (m == wm.get()) {
                ASSERT_TRUE(wm->Load(nullptr));
                ASSERT_EQ(wm->GetCount(), 1);
                auto d = Ref<IPDFWatermark>::adopt(wm->GetAt(0));
                auto op = Ref<IPDFReversibleOperation>::adopt(wm->Remove(d.get()));
                ASSERT_TRUE(op && op->Commit(nullptr));
            } else {
                ASSERT_TRUE(hm->Load(nullptr));
                ASSERT_EQ(hm->GetCount(), 1);
                auto d = Ref<IPDFHeaderFooter>::adopt(hm->GetAt(0));
                auto op = Ref<IPDFReversibleOperation>::adopt(hm->Remove(d.get()));
                ASSERT_TRUE(op && op->Commit(nullptr));
                // Revert puts it back; commit again takes it off.
                ASSERT_TRUE(op->Revert(nullptr));
                ASSERT_TRUE(hm->Load(nullptr));
                EXPECT_EQ(hm->GetCount(), 1);
                ASSERT_TRUE(op->Commit(nullptr));
            }
        }
        EXPECT_EQ(pageState(fx.save("after.pdf")), before);
        ASSERT_TRUE(wm->Load(nullptr));
        EXPECT_EQ(wm->GetCount(), 0);
    }
}

TEST(Decoration, ScreenAndPrintOnlyWatermarksFollowTheUsage)
{
    struct Row {
        const char *name;
        bool screen, print;
    } rows[] = {{"screen only", true, false}, {"print only", false, true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Fixture fx(1);
        const int plainView = darkPixels(fx.save("plain.pdf"), "View");
        auto wm = Ref<IPDFWatermarkManager>::adopt(fx.doc->GetWatermarkManager());
        auto w = textWatermark(fx.factory.get(), U"WWWW", row.screen, row.print);
        ASSERT_TRUE(addTo(wm.get(), w.get()));
        const QString out = fx.save(QString("usage-%1.pdf").arg(row.screen ? "screen" : "print"));
        const int view = darkPixels(out, "View"), print = darkPixels(out, "Print");
        EXPECT_EQ(view > plainView + 50, row.screen);
        EXPECT_EQ(print > plainView + 50, row.print);
        if (!row.screen) {
            // An outside renderer draws for viewing and hides it too.
            const QString png = fx.dir.filePath("drawn.pgm");
            ASSERT_EQ(qwtest::runTool("mutool", {"draw", "-r", "18", "-c", "gray", "-o", png, out, "1"}), 0);
            const QString plainPng = fx.dir.filePath("plain.pgm");
            ASSERT_EQ(qwtest::runTool("mutool", {"draw", "-r", "18", "-c", "gray", "-o", plainPng,
                                                  fx.dir.filePath("plain.pdf"), "1"}), 0);
            EXPECT_EQ(readFile(png), readFile(plainPng));
        }
    }
}

TEST(Decoration, DamagedSettingsSkipOnlyThatDecoration)
{
    Fixture fx(2);
    auto wm = Ref<IPDFWatermarkManager>::adopt(fx.doc->GetWatermarkManager());
    auto good = textWatermark(fx.factory.get(), U"GOOD", true, true);
    ASSERT_TRUE(addTo(wm.get(), good.get()));
    const QString out = fx.save("two.pdf");
    struct Row {
        const char *name;
        const char *key;
        const char *value;
    } rows[] = {{"wrong type", "Opacity", "(high)"},
                {"huge digit count", "Element", "<< /K 0 /Text << /K 0 /NT 0 /W 99999 /N 1 >> >>"},
                {"container holding itself", "Element", "<< /K 0 /Text SELF >>"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Ref<IPDFDocument> doc;
        ASSERT_EQ(openFile(out, "", &doc), IPDFDocument::Opened);
        auto m = Ref<IPDFWatermarkManager>::adopt(doc->GetWatermarkManager());
        auto bad = textWatermark(fx.factory.get(), U"BAD", true, true);
        ASSERT_TRUE(addTo(m.get(), bad.get()));
        ASSERT_TRUE(m->Load(nullptr));
        ASSERT_EQ(m->GetCount(), 2);
        // Corrupt the second decoration's settings through MuPDF.
        const QString tmp = fx.dir.filePath("bad.pdf");
        ASSERT_TRUE(saveFile(doc.get(), tmp));
        fz_context *ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
        fz_try(ctx)
        {
            pdf_document *pd = pdf_open_document(ctx, QFile::encodeName(tmp).constData());
            int count = pdf_xref_len(ctx, pd), last = 0;
            for (int i = 1; i < count; ++i) {
                pdf_obj *o = pdf_load_object(ctx, pd, i);
                if (pdf_dict_gets(ctx, o, "Kind") && pdf_dict_gets(ctx, o, "Order") &&
                    pdf_to_int(ctx, pdf_dict_gets(ctx, o, "Order")) == 1)
                    last = i;
                pdf_drop_obj(ctx, o);
            }
            pdf_obj *s = pdf_load_object(ctx, pd, last);
            if (std::string(row.value) == "<< /K 0 /Text SELF >>") {
                pdf_obj *text = pdf_dict_gets(ctx, pdf_dict_gets(ctx, s, "Element"), "Text");
                pdf_obj *ind = pdf_add_object(ctx, pd, text);
                pdf_dict_puts_drop(ctx, pdf_resolve_indirect(ctx, ind), "T", pdf_new_array(ctx, pd, 1));
                pdf_array_push(ctx, pdf_dict_gets(ctx, pdf_resolve_indirect(ctx, ind), "T"), ind);
                pdf_dict_puts(ctx, pdf_dict_gets(ctx, s, "Element"), "Text", ind);
                pdf_dict_puts_drop(ctx, pdf_resolve_indirect(ctx, ind), "K", pdf_new_int(ctx, 5));
                pdf_drop_obj(ctx, ind);
            } else {
                pdf_obj *v = pdf_new_text_string(ctx, "x");
                if (std::string(row.key) == "Element") {
                    pdf_drop_obj(ctx, v);
                    v = pdf_new_dict(ctx, pd, 2);
                    pdf_dict_puts_drop(ctx, v, "K", pdf_new_int(ctx, 0));
                    pdf_obj *t = pdf_new_dict(ctx, pd, 4);
                    pdf_dict_puts_drop(ctx, t, "K", pdf_new_int(ctx, 0));
                    pdf_dict_puts_drop(ctx, t, "W", pdf_new_int(ctx, 99999));
                    pdf_dict_puts_drop(ctx, v, "Text", t);
                }
                pdf_dict_puts_drop(ctx, s, row.key, v);
            }
            pdf_drop_obj(ctx, s);
            pdf_save_document(ctx, pd, QFile::encodeName(tmp).constData(), nullptr);
            fz_drop_document(ctx, &pd->super);
        }
        fz_catch(ctx) ADD_FAILURE() << fz_caught_message(ctx);
        fz_drop_context(ctx);
        Ref<IPDFDocument> damaged;
        ASSERT_EQ(openFile(tmp, "", &damaged), IPDFDocument::Opened);
        auto dm = Ref<IPDFWatermarkManager>::adopt(damaged->GetWatermarkManager());
        ASSERT_TRUE(dm->Load(nullptr));
        EXPECT_EQ(dm->GetCount(), 1);
    }
}

TEST(Decoration, FileElementRefusesWrongPasswordAndDamage)
{
    QTemporaryDir dir;
    auto f = Ref<IPDFFactory>::adopt(CreateFactory());
    auto factory = Ref<IPDFTaggedFactory>::adopt(f->CreateTaggedFactory());
    const QString damaged = dir.filePath("damaged.pdf");
    writeFile(damaged, "%PDF-1.4\nthis is not a pdf at all");
    const QString good = dir.filePath("good.pdf");
    writeFile(good, numberedPdf(2));
    const QString truncated = dir.filePath("truncated.pdf");
    writeFile(truncated, numberedPdf(2).left(200));
    const QString locked = dir.filePath("locked.pdf");
    ASSERT_EQ(qwtest::runTool("qpdf", {"--encrypt", "user", "owner", "256", "--", good, locked}), 0);
    struct Row {
        const char *name;
        QString path;
        const char *password;
        int page;
        bool ok;
    } rows[] = {{"damaged", damaged, "", 1, false},
                {"truncated", truncated, "", 1, false},
                {"missing page", good, "", 3, false},
                {"no password", locked, "", 1, false},
                {"wrong password", locked, "wrong", 1, false},
                {"user password", locked, "user", 2, true},
                {"owner password", locked, "owner", 1, true},
                {"good", good, "", 2, true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        auto e = Ref<IPDFTaggedElement>::adopt(factory->CreateTaggedElementFile(0));
        auto *fe = static_cast<IPDFTaggedElementFile *>(e.get());
        auto stream = FileStream::open(row.path, "rb");
        fe->SetFileStream(stream.get());
        TestByteString password(row.password);
        fe->SetPassword(&password);
        fe->SetPageNumber(row.page);
        EXPECT_EQ(fe->LoadContent(f.get()), row.ok);
    }
}

TEST(Decoration, RemovalAfterTheContentModelRewroteThePages)
{
    Fixture fx(2);
    const QString plain = fx.save("plain.pdf");
    auto wm = Ref<IPDFWatermarkManager>::adopt(fx.doc->GetWatermarkManager());
    auto hm = Ref<IPDFHeaderFooterManager>::adopt(fx.doc->GetHeaderFooterManager());
    auto w = textWatermark(fx.factory.get(), U"BEHIND", true, true);
    w->SetTop(false);
    setPages(w.get(), 2);
    ASSERT_TRUE(addTo(wm.get(), w.get()));
    ASSERT_TRUE(addTo(hm.get(), pageFooter(fx.factory.get(), 2).get()));
    // The content model writes each page back as one stream, our
    // placements merged into it.
    auto pages = Ref<IPDFDocPages>::adopt(fx.doc->GetDocPages());
    for (int i = 0; i < 2; ++i) {
        auto page = Ref<IPDFDocPage>::adopt(pages->GetPage(i));
        auto list = Ref<IPDFContentObjectList>::adopt(GetPdfPageContentList(page.get()));
        ASSERT_TRUE(list && SetPdfPageContentList(page.get(), list.get()));
    }
    const QString merged = fx.save("merged.pdf");
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(contentStreams(merged, i), 1);
    EXPECT_TRUE(pageText(merged, 2).contains("Page 2 of 2"));

    Ref<IPDFDocument> reopened;
    ASSERT_EQ(openFile(merged, "", &reopened), IPDFDocument::Opened);
    auto wm2 = Ref<IPDFWatermarkManager>::adopt(reopened->GetWatermarkManager());
    auto hm2 = Ref<IPDFHeaderFooterManager>::adopt(reopened->GetHeaderFooterManager());
    ASSERT_TRUE(wm2->Load(nullptr) && hm2->Load(nullptr));
    ASSERT_EQ(wm2->GetCount(), 1);
    ASSERT_EQ(hm2->GetCount(), 1);
    auto loaded = Ref<IPDFWatermark>::adopt(wm2->GetAt(0));
    EXPECT_EQ(Ref<IPDFReadOnlyCollection<long>>::adopt(loaded->GetPages())->GetSize(), 2u);
    auto footer = Ref<IPDFHeaderFooter>::adopt(hm2->GetAt(0));
    for (auto op : {Ref<IPDFReversibleOperation>::adopt(wm2->Remove(loaded.get())),
                    Ref<IPDFReversibleOperation>::adopt(hm2->Remove(footer.get()))})
        ASSERT_TRUE(op && op->Commit(nullptr));
    Fixture none(0);
    none.doc = reopened;
    const QString after = none.save("after.pdf");
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pageText(after, i + 1), pageText(plain, i + 1));
        EXPECT_EQ(differing(greyPage(after, i), greyPage(plain, i)), 0);
        const std::string state = pageState(after)[size_t(i)];
        for (const char *ours : {"QWD", "QWOC", "/OC", "Artifact"})
            EXPECT_EQ(state.find(ours), std::string::npos) << ours << " in " << state;
    }
    ASSERT_TRUE(wm2->Load(nullptr) && hm2->Load(nullptr));
    EXPECT_EQ(wm2->GetCount() + hm2->GetCount(), 0);
}

TEST(Decoration, PositionsFollowTheTurnedAndCroppedPageAsSeen)
{
    struct Row {
        int rotate;
        const char *crop;
    } rows[] = {{0, ""}, {90, ""}, {180, ""}, {270, ""}, {0, "/CropBox [100 50 500 700]"},
                {90, "/CropBox [100 50 500 700]"}, {270, "/CropBox [100 50 500 700]"}};
    const int count = int(std::size(rows));
    QList<QByteArray> objects;
    QByteArray kids;
    for (int i = 0; i < count; ++i)
        kids += QByteArray::number(4 + 2 * i) + " 0 R ";
    objects << "<< /Type /Catalog /Pages 2 0 R >>"
            << "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(count) + " >>"
            << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    for (int i = 0; i < count; ++i) {
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] " + QByteArray(rows[i].crop) + " /Rotate " +
                       QByteArray::number(rows[i].rotate) + " /Resources << /Font << /F1 3 0 R >> >> /Contents " +
                       QByteArray::number(5 + 2 * i) + " 0 R >>";
        objects << streamObject("", "BT /F1 12 Tf 200 400 Td (Body) Tj ET");
    }
    QTemporaryDir dir;
    const QString source = dir.filePath("turned.pdf");
    writeFile(source, buildPdf(objects));
    Ref<IPDFDocument> doc;
    ASSERT_EQ(openFile(source, "", &doc), IPDFDocument::Opened);
    auto f = Ref<IPDFFactory>::adopt(CreateFactory());
    auto factory = Ref<IPDFTaggedFactory>::adopt(f->CreateTaggedFactory());
    auto hm = Ref<IPDFHeaderFooterManager>::adopt(doc->GetHeaderFooterManager());
    auto footer = pageFooter(factory.get(), count);
    auto margin = Ref<IPDFHeaderFooterMargin>::adopt(new TestMargin(0.5f, 0.5f, 0.5f, 0.5f, 1));
    footer->SetMargin(margin.get());
    ASSERT_TRUE(addTo(hm.get(), footer.get()));
    auto wm = Ref<IPDFWatermarkManager>::adopt(doc->GetWatermarkManager());
    auto w = textWatermark(factory.get(), U"MARK", true, true);
    auto markText = Ref<IPDFTaggedElement>::adopt(w->GetElement());
    static_cast<IPDFTaggedElementText *>(markText.get())->SetFontSize(24);
    ASSERT_TRUE(w->SetAlignment(0, 3, 0, 0, 0)); // top left
    setPages(w.get(), count);
    ASSERT_TRUE(addTo(wm.get(), w.get()));
    const QString out = dir.filePath("turned-decorated.pdf");
    ASSERT_TRUE(saveFile(doc.get(), out));
    qwtest::keepOutput(out);

    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(QString("rotate %1 %2").arg(rows[i].rotate).arg(rows[i].crop).toStdString());
        // pdftotext -bbox gives words on the page as seen, y down from the
        // crop box's corner (the page size it prints is the unturned one).
        QByteArray html;
        ASSERT_EQ(qwtest::runTool("pdftotext", {"-cropbox", "-bbox", "-f", QString::number(i + 1), "-l",
                                                QString::number(i + 1), out, "-"}, &html), 0);
        const QString text = QString::fromUtf8(html);
        const bool cropped = *rows[i].crop, turned = rows[i].rotate % 180 == 90;
        const double cw = cropped ? 400 : 612, ch = cropped ? 650 : 792;
        const double w = turned ? ch : cw, h = turned ? cw : ch;
        auto word = [&](const QString &name) {
            QRegularExpression re(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">)re" + name +
                                  "</word>");
            auto m = re.match(text);
            return m.hasMatch() ? QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                         QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))
                                : QRectF();
        };
        const QRectF of = word("of"), mark = word("MARK");
        ASSERT_FALSE(of.isNull() || mark.isNull()) << text.toStdString();
        // The footer sits centred above the bottom margin of the page as seen,
        // the watermark in its top left corner, both upright.
        EXPECT_NEAR(of.center().x(), w / 2, 40);
        EXPECT_GT(of.top(), h - 36 - 24);
        EXPECT_LT(of.bottom(), h - 36 + 4);
        EXPECT_LT(mark.left(), 4);
        EXPECT_LT(mark.top(), 8);
        EXPECT_GT(mark.width(), mark.height());
    }
}

TEST(Decoration, LoadsAreKeptUntilTheDocumentChanges)
{
    Fixture fx(3);
    auto adding = Ref<IPDFWatermarkManager>::adopt(fx.doc->GetWatermarkManager());
    auto reading = Ref<IPDFWatermarkManager>::adopt(fx.doc->GetWatermarkManager());
    auto w = textWatermark(fx.factory.get(), U"KEPT", true, true);
    ASSERT_TRUE(w->SetOpacity(0.5f));
    std::vector<long> pages{0, 2};
    auto list = Ref<List<long>>::adopt(new List<long>(pages));
    ASSERT_TRUE(w->SetPages(list.get()));
    ASSERT_TRUE(reading->Load(nullptr));
    EXPECT_EQ(reading->GetCount(), 0);
    // Added through another manager of the same document.
    ASSERT_TRUE(addTo(adding.get(), w.get()));
    auto loadedPages = [&] {
        std::vector<long> out;
        if (!reading->Load(nullptr) || reading->GetCount() != 1)
            return std::vector<long>{-1};
        auto d = Ref<IPDFWatermark>::adopt(reading->GetAt(0));
        auto p = Ref<IPDFReadOnlyCollection<long>>::adopt(d->GetPages());
        auto it = Ref<IPDFIterator<long>>::adopt(p->GetBegin());
        while (it->Next())
            out.push_back(it->Get());
        return out;
    };
    EXPECT_EQ(loadedPages(), (std::vector<long>{0, 2}));
    // What a caller changes on a loaded decoration is not what the next load gives.
    auto loaded = Ref<IPDFWatermark>::adopt(reading->GetAt(0));
    ASSERT_TRUE(loaded->SetOpacity(0.1f));
    ASSERT_TRUE(reading->Load(nullptr));
    EXPECT_FLOAT_EQ(Ref<IPDFWatermark>::adopt(reading->GetAt(0))->GetOpacity(), 0.5f);
    // Changes to the pages are seen.
    auto docPages = Ref<IPDFDocPages>::adopt(fx.doc->GetDocPages());
    auto first = Ref<IPDFDocPage>::adopt(docPages->GetPage(0));
    ASSERT_TRUE(docPages->RemovePage(first.get()));
    EXPECT_EQ(loadedPages(), (std::vector<long>{1}));
    auto last = Ref<IPDFDocPage>::adopt(docPages->GetPage(1));
    ASSERT_TRUE(docPages->MovePage(last.get(), 0));
    EXPECT_EQ(loadedPages(), (std::vector<long>{0}));
    // So is a page whose content no longer draws the placement.
    auto page = Ref<IPDFDocPage>::adopt(docPages->GetPage(0));
    auto kept = Ref<IPDFContentObjectList>::adopt(GetPdfPageContentList(page.get()));
    for (auto it = Ref<IPDFIterator<IPDFContentObject *>>::adopt(kept->GetBegin()); it->Next();) {
        auto object = Ref<IPDFContentObject>::adopt(it->Get());
        if (object->GetKind() == PDFContentForm) {
            ASSERT_TRUE(kept->Remove(it.get()));
            break;
        }
    }
    ASSERT_TRUE(SetPdfPageContentList(page.get(), kept.get()));
    EXPECT_EQ(loadedPages(), (std::vector<long>{-1}));
}

namespace {

// A font known by its name alone: what a text element takes from a font.
class NamedFont final : public CPdfUnknown<IPDFFont> {
public:
    explicit NamedFont(std::u32string name) : m_name(std::move(name)) {}
    IPDFWideString *GetFontName(bool *bold, bool *italic) override
    {
        *bold = *italic = false;
        return new TestWideString(m_name);
    }
    IPDFByteString *GetBaseFont() override { return nullptr; }
    int32_t GetFontType() override { return 0; }
    IPDFByteString *GetFontTypeName() override { return nullptr; }
    IFTFont *GetExternalFont() override { return nullptr; }
    uint32_t CharCodeFromUnicode(uint32_t) override { return 0; }
    IPDFWideString *UnicodeFromCharCode(uint32_t) override { return nullptr; }
    int32_t CharSize(uint32_t) override { return 0; }
    void CharToBuf(char *, uint32_t) override {}
    IPDFByteString *AppendChar(IPDFByteString *, uint32_t) override { return nullptr; }
    size_t CountChar(const char *, size_t) override { return 0; }
    IPDFWideString *DecodeString(const char *, size_t) override { return nullptr; }
    IPDFByteString *EncodeString(const uint32_t *, size_t, size_t *) override { return nullptr; }
    uint32_t NextChar(const char *, size_t, size_t *) override { return 0; }

private:
    std::u32string m_name;
};

} // namespace

TEST(Decoration, SystemFontsAreEmbeddedWithTheirFacesOrMadeStyles)
{
    QByteArray families;
    qwtest::runTool("fc-list", {":", "family"}, &families);
    if (!families.contains("DejaVu Serif") || !families.contains("DejaVu Math TeX Gyre"))
        GTEST_SKIP() << "needs the DejaVu Serif and DejaVu Math TeX Gyre fonts installed";
    struct Row {
        const char32_t *family;
        int style;
        const char *baseFont; // as pdffonts lists it
        bool madeBold, madeItalic;
    } rows[] = {{U"DejaVu Serif", 0, "DejaVu Serif Book ", false, false},
                {U"DejaVu Serif", 2, "DejaVu Serif Bold ", false, false},
                {U"DejaVu Serif", 3, "DejaVu Serif Bold Italic ", false, false},
                {U"DejaVu Math TeX Gyre", 2, "DejaVu Math TeX Gyre Regular ", true, false},
                {U"DejaVu Math TeX Gyre", 1, "DejaVu Math TeX Gyre Regular ", false, true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(QString::fromUcs4(row.family).toStdString() + " style " + std::to_string(row.style));
        Fixture fx(1);
        auto hm = Ref<IPDFHeaderFooterManager>::adopt(fx.doc->GetHeaderFooterManager());
        auto h = Ref<IPDFHeaderFooter>::adopt(fx.factory->CreateHeaderFooter());
        auto container = Ref<IPDFTaggedText>::adopt(fx.factory->CreateTaggedTextContainer());
        auto words = stringText(fx.factory.get(), U"Grüße Ωmega 7");
        auto e = textElement(fx.factory.get(), container.get(), {words.get()});
        auto *text = static_cast<IPDFTaggedElementText *>(e.get());
        auto font = Ref<NamedFont>::adopt(new NamedFont(row.family));
        ASSERT_TRUE(text->SetFont(font.get()));
        ASSERT_TRUE(text->SetFontStyle(row.style));
        ASSERT_TRUE(h->SetElement(0, e.get()));
        setPages(h.get(), 1);
        ASSERT_TRUE(addTo(hm.get(), h.get()));
        const QString out = fx.save(QString("font-%1.pdf").arg(&row - rows));

        QByteArray listed;
        ASSERT_EQ(qwtest::runTool("pdffonts", {out}, &listed), 0);
        const QStringList fontLines = QString::fromLatin1(listed).split('\n').filter(row.baseFont);
        ASSERT_EQ(fontLines.size(), 1) << listed.toStdString();
        const QString fontLine = fontLines.value(0);
        EXPECT_TRUE(fontLine.contains(QRegularExpression(R"(\s+yes\s+(yes|no)\s+yes\s+)"))) << listed.toStdString();
        EXPECT_TRUE(pageText(out, 1).contains(QStringLiteral("Grüße Ωmega 7"))) << pageText(out, 1).toStdString();
        QByteArray shown;
        qwtest::runTool("qpdf", {"--qdf", "--object-streams=disable", out, "-"}, &shown);
        EXPECT_EQ(shown.contains(" 2 Tr "), row.madeBold);
        EXPECT_EQ(shown.contains("1 0 .21 1 "), row.madeItalic);
    }
}
