// Decorations stored on pages: numbers and texts seen by outside tools,
// reload, exact removal, optional content usage, and damaged settings.

#include "DecorationTestSupport.h"

#include "core/EngineContext.h"
#include "document/EngineDocument.h"

#include <set>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace decoration_tests {

using namespace decorationtest;


// One save carries both decorations, and three readers must agree on it: text extraction, qpdf,
// and the managers of a freshly opened document. The saved file is the only link between the two
// halves, so the second half proves that the settings were stored in it.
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

    // The number starts at 42, is padded to six digits and stands between its prefix and suffix,
    // so page 1 shows ABC000042-X and page 2, one higher, ABC000043-X.
    EXPECT_TRUE(pageText(out, 1).contains("ABC000042-X")) << pageText(out, 1).toStdString();
    EXPECT_TRUE(pageText(out, 2).contains("ABC000043-X"));
    EXPECT_TRUE(pageText(out, 1).contains("Page 1 of 12"));
    EXPECT_TRUE(pageText(out, 12).contains("Page 12 of 12"));
    QByteArray check;
    EXPECT_EQ(qwtest::runTool("qpdf", {"--check", out}, &check), 0) << check.toStdString();
    QByteArray shown;
    // The qdf form writes streams uncompressed, so the marked content operators can be found as
    // plain bytes. The two searches below match byte for byte, down to the spaces between the
    // names.
    qwtest::runTool("qpdf", {"--qdf", "--object-streams=disable", out, "-"}, &shown);
    EXPECT_TRUE(shown.contains("/Artifact <</Type /Pagination /Subtype /Bates>> BDC"));
    EXPECT_TRUE(shown.contains("/Artifact <</Type /Pagination /Subtype /Footer>> BDC"));

    Ref<IPDFDocument> again;
    ASSERT_EQ(openFile(out, "", &again), IPDFDocument::Opened);
    auto bm2 = Ref<IPDFBatesNumberManager>::adopt(again->GetBatesNumberManager());
    auto hm2 = Ref<IPDFHeaderFooterManager>::adopt(again->GetHeaderFooterManager());
    // These managers belong to the reopened document and were given no decoration here; Load has
    // to find what the first document saved before the counts mean anything.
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
    // The static_cast checks nothing at run time, so the slot asked for above must hold a text
    // element; the assertion before it only rules out null.
    EXPECT_EQ(static_cast<IPDFTaggedElementText *>(element.get())->GetFontSize(), 10.f);
}

namespace {

// Pages that share one resource dictionary (and one XObject dictionary in
// it), named by each page or inherited from the page tree.
QByteArray sharedResourcesPdf(int pages, bool inherited)
{
    // The references are written out by hand and count on objects being numbered from 1 in list
    // order. Objects 1 to 6 are fixed: catalog, page tree, font, resources, XObject dictionary,
    // image. Adding one before the pages means shifting every number below.
    QList<QByteArray> objects;
    QByteArray kids;
    // Each page takes two objects, the page and then its content stream. Page index 0 is object 7
    // with content 8, and index 2 is object 11 with content 12, so the step of 2 must match the
    // two appends in the loop further down.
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
        // With inheritance the page has no Resources key at all, and a reader takes the one set on
        // the page tree. Without it, each page names object 4 itself, so the dictionary is shared
        // either way.
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] " + QByteArray(inherited ? "" : "/Resources 4 0 R") +
                       " /Contents " +
                       QByteArray::number(8 + 2 * i) + " 0 R >>";
        // The page draws from both shared dictionaries, the image as well as the font. Its own
        // text is only "Page 1", without "of 3", so it can't satisfy the footer check by itself.
        objects << streamObject("", "q 20 0 0 20 72 72 cm /Dot Do Q BT /F1 24 Tf 72 700 Td (Page " +
                                        QByteArray::number(i + 1) + ") Tj ET");
    }
    return buildPdf(objects);
}

} // namespace

// The state of the pages is taken before decorating and after removing, and the two must be equal.
// The three layouts differ in who owns the resource dictionary, because a removal that cleans up a
// shared one can disturb other pages.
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
        // The starting state is read from a saved file, as the final one is, so whatever saving
        // itself does to the pages falls on both sides of the comparison.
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
        // Without this check the final comparison would also pass if adding the decorations had
        // changed nothing.
        EXPECT_NE(pageState(decorated), before);
        // Each page draws its own numbers, shared dictionaries or not.
        for (int i = 1; i <= 3; ++i)
            EXPECT_TRUE(pageText(decorated, i).contains(QString("Page %1 of 3").arg(i))) << pageText(decorated, i).toStdString();

        // The watermark was added first and is also removed first, while the footer is still on
        // the pages. Removal therefore has to work out of the middle of the stack, not just undo
        // the latest change. The common base type lets one loop hold both managers.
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
                // The count is taken after a new Load, so it reflects the document after the
                // Revert. The same operation object then goes through its second Commit.
                ASSERT_TRUE(hm->Load(nullptr));
                EXPECT_EQ(hm->GetCount(), 1);
                ASSERT_TRUE(op->Commit(nullptr));
            }
        }
        // The footer went through commit, revert and commit again, so this also shows that the
        // extra round left nothing behind.
        EXPECT_EQ(pageState(fx.save("after.pdf")), before);
        ASSERT_TRUE(wm->Load(nullptr));
        EXPECT_EQ(wm->GetCount(), 0);
    }
}

// Pages that open alike share one opening stream and one record of it. When
// the decoration that made the page's dictionaries goes, the one left takes
// an opening stream of its own on each page: each page's record must name
// that page's streams, not the first page's.
TEST(Decoration, TheDecorationLeftRecordsEachPagesOwnStreams)
{
    Fixture fx(3);
    auto bm = Ref<IPDFBatesNumberManager>::adopt(fx.doc->GetBatesNumberManager());
    auto hm = Ref<IPDFHeaderFooterManager>::adopt(fx.doc->GetHeaderFooterManager());
    auto b = bates(fx.factory.get(), 3);
    auto h = pageFooter(fx.factory.get(), 3);
    // The order matters: the Bates number goes on first and is the one removed below, which leaves
    // the footer to carry on without the decoration it was added after.
    ASSERT_TRUE(addTo(bm.get(), b.get()));
    ASSERT_TRUE(addTo(hm.get(), h.get()));
    ASSERT_TRUE(bm->Load(nullptr));
    ASSERT_EQ(bm->GetCount(), 1);
    auto loaded = Ref<IPDFBatesNumber>::adopt(bm->GetAt(0));
    auto op = Ref<IPDFReversibleOperation>::adopt(bm->Remove(loaded.get()));
    ASSERT_TRUE(op && op->Commit(nullptr));
    const QString out = fx.save("footer-left.pdf");

    // The saved file is read with a separate MuPDF context, so the check looks at what was written
    // and not at objects held by the open document.
    fz_context *ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    std::vector<int> unrecorded; // per page: recorded streams the page does not draw
    std::set<int> openings;
    fz_try(ctx)
    {
        pdf_document *doc = pdf_open_document(ctx, QFile::encodeName(out).constData());
        for (int i = 0; i < pdf_count_pages(ctx, doc); ++i) {
            pdf_obj *page = pdf_lookup_page_obj(ctx, doc, i);
            pdf_obj *contents = pdf_dict_get(ctx, page, PDF_NAME(Contents));
            pdf_obj *xobjects = pdf_dict_getp(ctx, page, "Resources/XObject");
            // Minus one means that no XObject of the page carries a record. It differs from the
            // expected 0, so a page without a record fails instead of passing as one with nothing
            // to complain about.
            int missing = -1;
            for (int k = 0; k < pdf_dict_len(ctx, xobjects); ++k) {
                pdf_obj *recorded = pdf_dict_gets(ctx, pdf_dict_get_val(ctx, xobjects, k), "QWStreams");
                if (!recorded)
                    continue;
                missing = 0;
                for (int r = 0; r < pdf_array_len(ctx, recorded); ++r) {
                    bool drawn = false;
                    // Streams are compared by object number, since both arrays hold references. A
                    // recorded stream counts as drawn if it stands anywhere in the page's
                    // contents; position is not checked.
                    for (int c = 0; c < pdf_array_len(ctx, contents); ++c)
                        drawn = drawn || pdf_to_num(ctx, pdf_array_get(ctx, contents, c)) == pdf_to_num(ctx, pdf_array_get(ctx, recorded, r));
                    missing += drawn ? 0 : 1;
                }
                // The first recorded stream is the opening one. Three pages with their own give
                // three different numbers in the set, while a shared one would give a single
                // entry.
                openings.insert(pdf_to_num(ctx, pdf_array_get(ctx, recorded, 0)));
            }
            unrecorded.push_back(missing);
        }
        fz_drop_document(ctx, &doc->super);
    }
    // After a MuPDF error the list is empty, which can't equal three zeros, so the error shows up
    // as a failed expectation below.
    fz_catch(ctx) unrecorded.clear();
    fz_drop_context(ctx);
    EXPECT_EQ(unrecorded, std::vector<int>({0, 0, 0}));
    EXPECT_EQ(openings.size(), 3u);
    ASSERT_TRUE(hm->Load(nullptr));
    EXPECT_EQ(hm->GetCount(), 1);
}

// Pages change where they are, not as copies: whoever holds a page object
// from before (a loaded page, MuPDF's page map) sees the decoration come
// and go.
TEST(Decoration, APageHeldFromBeforeSeesItsDecorationComeAndGo)
{
    Fixture fx(2);
    auto *engine = engine::EngineDocument::from(fx.doc.get());
    ASSERT_TRUE(engine);
    fz_context *ctx = engine::threadContext();
    pdf_obj *held = nullptr;
    // The variable is assigned inside fz_try, which is built on setjmp and longjmp. Without fz_var
    // its value could be lost when an error jumps to the catch.
    fz_var(held);
    {
        // The engine's document is read under its lock. The inner scope lets go of it before the
        // decoration calls below, and the lambda likewise takes it only for each count.
        std::lock_guard lock(engine->lock());
        // Resolving the reference yields the page dictionary itself, and keeping it adds a
        // reference of our own. Holding just the indirect reference would prove nothing, as it
        // would find a replaced page too. Index 1 is the second page.
        fz_try(ctx) held = pdf_keep_obj(ctx, pdf_resolve_indirect(ctx, pdf_lookup_page_obj(ctx, engine->pdf(), 1)));
        fz_catch(ctx) held = nullptr;
    }
    ASSERT_TRUE(held);
    // Streams the held page draws: its own, or ours around it.
    auto streams = [&] {
        std::lock_guard lock(engine->lock());
        pdf_obj *contents = pdf_dict_get(ctx, held, PDF_NAME(Contents));
        // Contents may be an array, a single stream or absent, which count as its length, 1 and 0.
        return pdf_is_array(ctx, contents) ? pdf_array_len(ctx, contents) : contents ? 1 : 0;
    };
    ASSERT_EQ(streams(), 1);
    auto hm = Ref<IPDFHeaderFooterManager>::adopt(fx.doc->GetHeaderFooterManager());
    auto h = pageFooter(fx.factory.get(), 2);
    // The operation is kept here because the same object is needed for the Revert below.
    auto add = Ref<IPDFReversibleOperation>::adopt(hm->Add(h.get()));
    ASSERT_TRUE(add && add->Commit(nullptr));
    // The page's own stream and the two put around it make 1 + 2 = 3.
    EXPECT_EQ(streams(), 3);
    EXPECT_TRUE(pageText(fx.save("decorated.pdf"), 2).contains("Page 2 of 2"));
    ASSERT_TRUE(add->Revert(nullptr));
    EXPECT_EQ(streams(), 1);
    // Our reference is given back under the lock too. The guard is declared last, so it unlocks
    // before the managers and the fixture are destroyed.
    std::lock_guard lock(engine->lock());
    pdf_drop_obj(ctx, held);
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
        // The undecorated page gives the number of dark pixels to compare with, for both viewing
        // and printing.
        const int plainView = darkPixels(fx.save("plain.pdf"), "View");
        auto wm = Ref<IPDFWatermarkManager>::adopt(fx.doc->GetWatermarkManager());
        auto w = textWatermark(fx.factory.get(), U"WWWW", row.screen, row.print);
        ASSERT_TRUE(addTo(wm.get(), w.get()));
        const QString out = fx.save(QString("usage-%1.pdf").arg(row.screen ? "screen" : "print"));
        const int view = darkPixels(out, "View"), print = darkPixels(out, "Print");
        // Both directions are checked: where the row says true the watermark must add more than 50
        // dark pixels, and where it says false it must not.
        EXPECT_EQ(view > plainView + 50, row.screen);
        EXPECT_EQ(print > plainView + 50, row.print);
        if (!row.screen) {
            // An outside renderer draws for viewing and hides it too.
            const QString png = fx.dir.filePath("drawn.pgm");
            ASSERT_EQ(qwtest::runTool("mutool", {"draw", "-r", "18", "-c", "gray", "-o", png, out, "1"}), 0);
            const QString plainPng = fx.dir.filePath("plain.pgm");
            // The plain page is drawn with the same options, so a hidden watermark must leave the
            // two pictures equal byte for byte.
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
    // The value texts are not parsed into the file. They describe the damage, and the last one
    // also selects the self-reference branch; the objects themselves are built by hand below.
    struct Row {
        const char *name;
        const char *key;
        const char *value;
    } rows[] = {{"wrong type", "Opacity", "(high)"},
                {"huge digit count", "Element", "<< /K 0 /Text << /K 0 /NT 0 /W 99999 /N 1 >> >>"},
                {"container holding itself", "Element", "<< /K 0 /Text SELF >>"}};
    for (size_t r = 0; r < std::size(rows); ++r) {
        fz_var(r);
        const Row &row = rows[r];
        SCOPED_TRACE(row.name);
        Ref<IPDFDocument> doc;
        // Every row starts again from the file with only the good watermark, so damage from one
        // row can't reach the next.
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
                // Settings are recognised by having both Kind and Order. Order counts from 0, so 1
                // is the second decoration, the bad one. Object 0 is skipped by the loop because
                // it is the head of the free list.
                if (pdf_dict_gets(ctx, o, "Kind") && pdf_dict_gets(ctx, o, "Order") &&
                    pdf_to_int(ctx, pdf_dict_gets(ctx, o, "Order")) == 1)
                    last = i;
                pdf_drop_obj(ctx, o);
            }
            pdf_obj *s = pdf_load_object(ctx, pd, last);
            if (std::string(row.value) == "<< /K 0 /Text SELF >>") {
                pdf_obj *text = pdf_dict_gets(ctx, pdf_dict_gets(ctx, s, "Element"), "Text");
                // A dictionary can contain itself only through a reference, so the text settings
                // first become an object of their own. Its T array then points back to that
                // object, and a loader that follows the children without a limit would never end.
                pdf_obj *ind = pdf_add_object(ctx, pd, text);
                pdf_dict_puts_drop(ctx, pdf_resolve_indirect(ctx, ind), "T", pdf_new_array(ctx, pd, 1));
                pdf_array_push(ctx, pdf_dict_gets(ctx, pdf_resolve_indirect(ctx, ind), "T"), ind);
                pdf_dict_puts(ctx, pdf_dict_gets(ctx, s, "Element"), "Text", ind);
                pdf_dict_puts_drop(ctx, pdf_resolve_indirect(ctx, ind), "K", pdf_new_int(ctx, 5));
                // The array and the dictionary hold references of their own, so ours can go.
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
                // This call takes over our reference to the value, so it is not dropped again.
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
        // Load must still succeed, and of the two watermarks only the undamaged one is counted.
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
    // Cutting after 200 bytes keeps a valid beginning but loses the end of the file, where a PDF
    // keeps its trailer.
    writeFile(truncated, numberedPdf(2).left(200));
    const QString locked = dir.filePath("locked.pdf");
    ASSERT_EQ(qwtest::runTool("qpdf", {"--encrypt", "user", "owner", "256", "--", good, locked}), 0);
    // Page numbers count from 1: in the two-page file page 2 loads and page 3 is refused. Either
    // password opens the locked file, while an empty or wrong one does not.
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
        // Stream, password and page number are all set before loading, and a refusal comes back as
        // false. The element is new for each row, so no result depends on an earlier load.
        EXPECT_EQ(fe->LoadContent(f.get()), row.ok);
    }
}

} // namespace decoration_tests
