/*
 * Exercises the pages of a document: looking them up, moving, swapping, removing, creating and
 * copying them, their boxes and rotation, the display matrix, and the form fields placed on them.
 * Generated files of known shape are opened, changed through page handles and saved, and results
 * are read back with outside tools or a fresh open. Index lookups are compared with MuPDF's own
 * answers, also for page trees whose entries contradict each other. Page indexes count from zero,
 * and in files built by hand the object numbers double as page IDs. Rectangles are written left,
 * right, bottom, top.
 */
#include "DocTestSupport.h"

#include "vellum/Annot.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <algorithm>
#include <cmath>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace doc_pages_tests {

using namespace doctest;

namespace {

// Each test gets its own temporary directory with a five-page file, already open, and a two-page
// file that tests open when they need a second document. The members are destroyed in reverse
// order, so the pages go before the document and the directory last.
class DocPages : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(writeFile(m_dir.filePath("five.pdf"), numberedPdf(5)));
        ASSERT_TRUE(writeFile(m_dir.filePath("two.pdf"), numberedPdf(2)));
        ASSERT_EQ(IPDFDocument::Opened, openFile(m_dir.filePath("five.pdf"), "", &m_doc));
        m_pages = Ref<IPDFDocPages>::adopt(m_doc->GetDocPages());
        ASSERT_TRUE(m_pages);
    }

    // Makes a new handle on each call, for whichever page is at the index now; a handle kept from
    // earlier follows its page instead.
    Ref<IPDFDocPage> page(int index) { return Ref<IPDFDocPage>::adopt(m_pages->GetPage(index)); }

    // Saves, checks the file from outside and answers the page texts.
    QStringList savedTexts(IPDFDocument *doc, const QString &name, int expectedPages)
    {
        // The checks are EXPECT because an ASSERT returns without a value, which a function with a
        // result cannot do.
        const QString out = m_dir.filePath(name);
        EXPECT_TRUE(saveFile(doc, out));
        QByteArray err;
        EXPECT_EQ(0, qwtest::runTool("qpdf", {"--check", out}, nullptr, &err)) << err.constData();
        Ref<IPDFDocument> reopened;
        EXPECT_EQ(IPDFDocument::Opened, openFile(out, "", &reopened));
        auto pages = Ref<IPDFDocPages>::adopt(reopened->GetDocPages());
        // A missing collection counts as -1, which matches no expected count.
        EXPECT_EQ(expectedPages, pages ? pages->GetPageCount() : -1);
        return allPageTexts(out, expectedPages);
    }

    QTemporaryDir m_dir;
    Ref<IPDFDocument> m_doc;
    Ref<IPDFDocPages> m_pages;
};

TEST_F(DocPages, IdentityIsStableAcrossHandlesAndMoves)
{
    auto a = page(1);
    auto b = page(1);
    auto other = page(2);
    ASSERT_TRUE(a && b && other);
    // Two handles on one page are separate objects, so pages are compared by ID and not by
    // pointer.
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a->GetID(), b->GetID());
    EXPECT_NE(a->GetID(), other->GetID());
    EXPECT_EQ(nullptr, m_pages->GetPage(5));
    EXPECT_EQ(nullptr, m_pages->GetPage(-1));

    // Pages 1 2 3 4 5 become 1 3 4 5 2. Handle b was made before the move and must still find its
    // page, now at 4, while page 3 slides from index 2 to 1.
    ASSERT_TRUE(m_pages->MovePage(a.get(), 4));
    EXPECT_EQ(4, m_pages->IndexOfPage(b.get()));
    EXPECT_EQ(1, m_pages->IndexOfPage(other.get()));
    EXPECT_EQ(b->GetID(), page(4)->GetID());

    // A page of another document is not in this one.
    Ref<IPDFDocument> two;
    ASSERT_EQ(IPDFDocument::Opened, openFile(m_dir.filePath("two.pdf"), "", &two));
    auto twoPages = Ref<IPDFDocPages>::adopt(two->GetDocPages());
    auto foreign = Ref<IPDFDocPage>::adopt(twoPages->GetPage(0));
    EXPECT_EQ(-1, m_pages->IndexOfPage(foreign.get()));
    EXPECT_EQ(-1, m_pages->IndexOfPage(nullptr));
    EXPECT_FALSE(m_pages->RemovePage(foreign.get()));
    // The last valid target is 4, so 5 is refused although it is just one past the end.
    EXPECT_FALSE(m_pages->MovePage(b.get(), 5));
}

TEST_F(DocPages, ReorderingIsSavedInOrder)
{
    // The handles are taken before the first change, so each name keeps meaning the page with that
    // number while the indexes shift.
    auto p1 = page(0), p2 = page(1), p3 = page(2), p4 = page(3), p5 = page(4);
    ASSERT_TRUE(m_pages->MovePage(p1.get(), 2));      // 2 3 1 4 5
    ASSERT_TRUE(m_pages->SwapPages(p5.get(), p2.get())); // 5 3 1 4 2
    ASSERT_TRUE(m_pages->RemovePage(p3.get()));        // 5 1 4 2
    // Swapping a page with itself succeeds and changes nothing.
    ASSERT_TRUE(m_pages->SwapPages(p1.get(), p1.get()));
    EXPECT_EQ(-1, m_pages->IndexOfPage(p3.get()));
    EXPECT_FALSE(m_pages->RemovePage(p3.get()));
    EXPECT_EQ(4, m_pages->GetPageCount());
    EXPECT_EQ((QStringList{"Page 5", "Page 1", "Page 4", "Page 2"}), savedTexts(m_doc.get(), "reordered.pdf", 4));
}

TEST_F(DocPages, CopiesAcrossDocumentsAndWithinOne)
{
    Ref<IPDFDocument> two;
    ASSERT_EQ(IPDFDocument::Opened, openFile(m_dir.filePath("two.pdf"), "", &two));
    auto twoPages = Ref<IPDFDocPages>::adopt(two->GetDocPages());
    auto foreign = Ref<IPDFDocPage>::adopt(twoPages->GetPage(1));

    // The result is a handle on the copy. Inserted at 0, "Page 2" of the other file pushes the
    // five pages up by one.
    auto copied = Ref<IPDFDocPage>::adopt(m_pages->InsertPage(0, foreign.get()));
    ASSERT_TRUE(copied);
    EXPECT_EQ(0, m_pages->IndexOfPage(copied.get()));
    auto self = page(3); // "Page 3"
    // An index of -1 appends. The copy gets an ID of its own, so the two can be told apart
    // although their contents match.
    auto duplicate = Ref<IPDFDocPage>::adopt(m_pages->InsertPage(-1, self.get()));
    ASSERT_TRUE(duplicate);
    EXPECT_NE(self->GetID(), duplicate->GetID());
    // Source indexes may repeat and keep their order. Seven pages stand before this call; three
    // inserted at index 2 give Page 2, Page 1, then Page 2, Page 1, Page 2, then the remaining
    // five.
    const int32_t picks[] = {1, 0, 1};
    ASSERT_TRUE(m_pages->InsertPages(2, twoPages.get(), picks, 3));
    // Index 2 lies past a two-page source and 99 past the target; neither call may change the
    // count, which stays at 10.
    EXPECT_FALSE(m_pages->InsertPages(0, twoPages.get(), (const int32_t[]){2}, 1));
    EXPECT_EQ(nullptr, m_pages->InsertPage(99, foreign.get()));
    EXPECT_EQ(10, m_pages->GetPageCount());
    // The source document is unchanged.
    EXPECT_EQ(2, twoPages->GetPageCount());
    EXPECT_EQ((QStringList{"Page 2", "Page 1", "Page 2", "Page 1", "Page 2", "Page 2", "Page 3", "Page 4", "Page 5",
                           "Page 3"}),
              savedTexts(m_doc.get(), "copied.pdf", 10));
}

// Six pages in two subtrees of three; `firstCount` is the first subtree's
// Count and `firstType` its Type entry, so the tree can be made to lie (the
// second subtree likewise).
QByteArray twoLevelPdf(int firstCount, const QByteArray &firstType, int secondCount = 3,
                       const QByteArray &secondType = "/Type /Pages")
{
    QList<QByteArray> objects;
    objects << "<< /Type /Catalog /Pages 2 0 R >>";
    objects << "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 6 >>";
    objects << "<< " + firstType + " /Parent 2 0 R /Kids [5 0 R 7 0 R 9 0 R] /Count " +
                   QByteArray::number(firstCount) + " >>";
    objects << "<< " + secondType + " /Parent 2 0 R /Kids [11 0 R 13 0 R 15 0 R] /Count " +
                   QByteArray::number(secondCount) + " >>";
    // Page i is object 5 + 2i and its contents 6 + 2i: the first subtree holds 5, 7 and 9, the
    // second 11, 13 and 15. The tests rely on these numbers as page IDs.
    for (int i = 0; i < 6; ++i) {
        objects << "<< /Type /Page /Parent " + QByteArray(i < 3 ? "3" : "4") +
                       " 0 R /MediaBox [0 0 612 792] /Contents " + QByteArray::number(6 + 2 * i) + " 0 R >>";
        objects << streamObject("", "BT /F1 24 Tf 72 700 Td (Page " + QByteArray::number(i + 1) + ") Tj ET");
    }
    return buildPdf(objects);
}

// Index to page and page to index must give the order MuPDF reads, for
// trees the lookups can map and for trees they must leave to MuPDF (whose
// count-driven descent skips a page under a lying Count), and stay right
// through every kind of change of the tree.
TEST_F(DocPages, IndexesFollowTheTreeThroughChanges)
{
    struct Case {
        const char *name;
        int firstCount;
        QByteArray firstType;
        std::vector<uint64_t> opened; // object numbers; 0: no page there
    };
    // With a first Count of 2, the descent looks for index 2 past the first subtree and finds 11,
    // so 9 is never reached. Index 4 gives 15, and index 5 asks for a fourth page in a subtree of
    // three, hence the 0.
    const Case cases[] = {
        {"well formed", 3, "/Type /Pages", {5, 7, 9, 11, 13, 15}},
        {"subtree Count too small", 2, "/Type /Pages", {5, 7, 11, 13, 15, 0}},
        {"untyped subtree", 3, "", {5, 7, 9, 11, 13, 15}},
    };
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = m_dir.filePath(QString("tree-%1.pdf").arg(++number));
        ASSERT_TRUE(writeFile(path, twoLevelPdf(c.firstCount, c.firstType)));
        Ref<IPDFDocument> doc;
        ASSERT_EQ(IPDFDocument::Opened, openFile(path, "", &doc));
        auto pages = Ref<IPDFDocPages>::adopt(doc->GetDocPages());
        ASSERT_TRUE(pages);
        // The expected order, kept beside the engine's.
        std::vector<uint64_t> order = c.opened;
        // Checks the whole collection against the kept order in both directions, page at index and
        // index of page. A null page counts as ID 0. The ASSERT leaves the lambda alone, not the
        // test, so a wrong count still lets later steps run.
        auto agree = [&](const char *step) {
            SCOPED_TRACE(step);
            ASSERT_EQ(int(order.size()), pages->GetPageCount());
            for (size_t i = 0; i < order.size(); ++i) {
                auto p = Ref<IPDFDocPage>::adopt(pages->GetPage(int32_t(i)));
                EXPECT_EQ(order[i], p ? p->GetID() : 0) << "index " << i;
                if (p) {
                    EXPECT_EQ(int32_t(i), pages->IndexOfPage(p.get())) << "index " << i;
                }
            }
        };
        agree("opened");
        if (c.opened.back() == 0)
            continue; // a tree MuPDF cannot read whole is not edited further
        auto at = [&](int i) { return Ref<IPDFDocPage>::adopt(pages->GetPage(i)); };

        // In the well-formed case 5 7 9 11 13 15 becomes 7 9 11 13 15 5.
        auto moved = at(0);
        ASSERT_TRUE(pages->MovePage(moved.get(), int32_t(order.size()) - 1));
        order.push_back(order.front());
        order.erase(order.begin());
        agree("moved first to last");

        // Index 1 and index 4 of six trade places: 9 and 15, which began in different subtrees,
        // giving 7 15 11 13 9 5.
        auto a = at(1), b = at(int(order.size()) - 2);
        ASSERT_TRUE(pages->SwapPages(a.get(), b.get()));
        std::swap(order[1], order[order.size() - 2]);
        agree("swapped");

        // Object 11 goes, leaving 7 15 13 9 5. Its handle stays alive and must now answer -1.
        auto removed = at(2);
        ASSERT_TRUE(pages->RemovePage(removed.get()));
        order.erase(order.begin() + 2);
        EXPECT_EQ(-1, pages->IndexOfPage(removed.get()));
        agree("removed");

        // The removed page's handle can still serve as a source. The new ID is taken from the
        // result, so the test does not depend on whether the object number is kept.
        auto back = Ref<IPDFDocPage>::adopt(pages->InsertPage(0, removed.get()));
        ASSERT_TRUE(back);
        order.insert(order.begin(), back->GetID());
        agree("inserted again");

        auto created = Ref<IPDFDocPage>::adopt(pages->CreatePage(3));
        ASSERT_TRUE(created);
        order.insert(order.begin() + 3, created->GetID());
        agree("created");

        auto copy = Ref<IPDFDocPage>::adopt(pages->InsertPage(-1, at(0).get()));
        ASSERT_TRUE(copy);
        order.push_back(copy->GetID());
        agree("copied");

        // The collection is its own source here, with one page picked twice, so eight pages become
        // ten. InsertPages returns no handles, so the IDs of the copies are read from indexes 1
        // and 2 before the full comparison.
        const int32_t picks[] = {4, 4};
        ASSERT_TRUE(pages->InsertPages(1, pages.get(), picks, 2));
        ASSERT_EQ(int(order.size()) + 2, pages->GetPageCount());
        order.insert(order.begin() + 1, {at(1)->GetID(), at(2)->GetID()});
        agree("copied two within");

        // The same open document is asked again after the save, which must not disturb its
        // indexes.
        ASSERT_TRUE(saveFile(doc.get(), m_dir.filePath("tree-saved.pdf")));
        agree("saved");
    }
}

// MuPDF's own answer for each page index of a file: the page object's
// number, 0 where its walk fails.
std::vector<uint64_t> mupdfPageObjects(const QByteArray &bytes)
{
    std::vector<uint64_t> numbers;
    fz_context *ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    fz_stream *stm = nullptr;
    pdf_document *doc = nullptr;
    // MuPDF reports errors by a long jump, so variables set inside fz_try and read after it have
    // to be marked with fz_var to keep their values.
    fz_var(stm);
    fz_var(doc);
    fz_try(ctx)
    {
        stm = fz_open_memory(ctx, reinterpret_cast<const unsigned char *>(bytes.constData()), size_t(bytes.size()));
        doc = pdf_open_document_with_stream(ctx, stm);
        numbers.resize(size_t(pdf_count_pages(ctx, doc)));
    }
    // A file that cannot be opened or counted gives an empty list, which the caller's check for
    // six entries catches.
    fz_catch(ctx) numbers.clear();
    // Each lookup has a try block of its own, so a failing index becomes 0 and the remaining ones
    // are still asked.
    for (size_t i = 0; doc && i < numbers.size(); ++i) {
        fz_var(i);
        fz_try(ctx) numbers[i] = uint64_t(pdf_to_num(ctx, pdf_lookup_page_obj(ctx, doc, int(i))));
        fz_catch(ctx) numbers[i] = 0;
    }
    // Both drops accept null, as after a failed open, and need the context, which therefore goes
    // last.
    pdf_drop_document(ctx, doc);
    fz_drop_stream(ctx, stm);
    fz_drop_context(ctx);
    return numbers;
}

// The lookups read the tree only as far as the page asked for: whichever
// page is asked first, and wherever the tree lies after the pages already
// read, every answer is MuPDF's.
TEST_F(DocPages, LookupsAnswerAsMuPDFWhicheverPageIsAskedFirst)
{
    struct Case {
        const char *name;
        int firstCount;
        int secondCount;
        QByteArray secondType;
        QByteArray secondKids;
    };
    // This must match the text twoLevelPdf writes for the second subtree byte for byte; otherwise
    // the replacement below finds nothing and the last case tests the plain tree.
    const QByteArray kids = "/Kids [11 0 R 13 0 R 15 0 R]";
    // The last case makes the second subtree list the root, its own ancestor, so a walk that did
    // not notice would go round in a circle. Two spaces after 2 0 R make up for the shorter
    // number.
    const Case cases[] = {
        {"well formed", 3, 3, "/Type /Pages", kids},
        {"first Count too small", 2, 3, "/Type /Pages", kids},
        {"second Count too small", 3, 2, "/Type /Pages", kids},
        {"second Count too large", 3, 4, "/Type /Pages", kids},
        {"second Count negative", 3, -1, "/Type /Pages", kids},
        {"untyped second subtree", 3, 3, "", kids},
        {"second subtree holds the root", 3, 3, "/Type /Pages", "/Kids [11 0 R 2 0 R  13 0 R]"},
    };
    int number = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes =
            twoLevelPdf(c.firstCount, "/Type /Pages", c.secondCount, c.secondType).replace(kids, c.secondKids);
        ASSERT_EQ(kids.size(), c.secondKids.size()); // the offsets stay right
        const std::vector<uint64_t> expected = mupdfPageObjects(bytes);
        ASSERT_EQ(6u, expected.size());
        const QString path = m_dir.filePath(QString("asked-%1.pdf").arg(++number));
        ASSERT_TRUE(writeFile(path, bytes));
        // The document is opened anew for each direction, so nothing read in one run helps the
        // other. Asking for index 5 first makes the lookup pass over pages not yet read.
        for (const bool lastFirst : {false, true}) {
            SCOPED_TRACE(lastFirst ? "last page first" : "first page first");
            Ref<IPDFDocument> doc;
            ASSERT_EQ(IPDFDocument::Opened, openFile(path, "", &doc));
            auto pages = Ref<IPDFDocPages>::adopt(doc->GetDocPages());
            ASSERT_TRUE(pages);
            ASSERT_EQ(6, pages->GetPageCount());
            std::vector<Ref<IPDFDocPage>> handles(6);
            for (int k = 0; k < 6; ++k) {
                const int i = lastFirst ? 5 - k : k;
                handles[size_t(i)] = Ref<IPDFDocPage>::adopt(pages->GetPage(i));
                EXPECT_EQ(expected[size_t(i)], handles[size_t(i)] ? handles[size_t(i)]->GetID() : 0) << "index " << i;
            }
            // A save forgets what was read: page to index is then asked
            // with only the first page read again.
            ASSERT_TRUE(saveFile(doc.get(), m_dir.filePath("asked-saved.pdf")));
            // The returned reference is adopted by a temporary and released at once; the call is
            // made for the reading it causes.
            ASSERT_TRUE(Ref<IPDFDocPage>::adopt(pages->GetPage(0)));
            for (int k = 0; k < 6; ++k) {
                const int i = lastFirst ? 5 - k : k;
                // An index where no page was found has no handle to ask with.
                if (!handles[size_t(i)])
                    continue;
                // std::find answers the first position, so a page listed at several indexes would
                // be expected at its lowest one.
                const auto at = std::find(expected.begin(), expected.end(), handles[size_t(i)]->GetID());
                EXPECT_EQ(int32_t(at - expected.begin()), pages->IndexOfPage(handles[size_t(i)].get())) << "index " << i;
            }
        }
    }
}

TEST_F(DocPages, CreatedDocumentTakesNewAndCopiedPages)
{
    auto doc = newDocument();
    ASSERT_TRUE(doc->Create());
    auto pages = Ref<IPDFDocPages>::adopt(doc->GetDocPages());
    EXPECT_EQ(0, pages->GetPageCount());
    // The new page is made in a document without pages, and the later insertion at 0 puts the
    // copied page before it, so it is saved as the second.
    auto fresh = Ref<IPDFDocPage>::adopt(pages->CreatePage(0));
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->Initialize());
    const PDFRectF a4 = {0, 595.35f, 0, 841.95f};
    ASSERT_TRUE(fresh->SetMediaBox(a4));
    ASSERT_TRUE(fresh->SetCropBox(a4));
    EXPECT_FALSE(fresh->IsCorrupted());
    auto source = page(4);
    ASSERT_TRUE(Ref<IPDFDocPage>::adopt(pages->InsertPage(0, source.get())));
    // Two pages exist by now, so index 5 is out of range.
    EXPECT_EQ(nullptr, pages->CreatePage(5));
    const QString out = m_dir.filePath("created.pdf");
    // The created page has no text and keeps its place in the list as an empty string.
    EXPECT_EQ((QStringList{"Page 5", ""}), savedTexts(doc.get(), "created.pdf", 2));
    QByteArray info;
    // Page 2 is the created one, as pdfinfo counts from 1.
    qwtest::runTool("pdfinfo", {"-f", "2", "-l", "2", out}, &info);
    EXPECT_TRUE(info.contains("595.35 x 841.95")) << info.constData();
}

TEST_F(DocPages, BoxesRotationAndSize)
{
    auto p = page(0);
    const PDFRectF media = p->GetMediaBox();
    EXPECT_EQ(0, media.left);
    EXPECT_EQ(612, media.right);
    EXPECT_EQ(792, media.top);
    // Crop falls back to media; bleed, trim and art to crop.
    ASSERT_TRUE(p->SetCropBox({110, 10, 220, 20})); // stored inverted, read in order
    // Left 110 and right 10 are read as 10 to 110, bottom 220 and top 20 as 20 to 220.
    const PDFRectF crop = p->GetCropBox();
    EXPECT_EQ(10, crop.left);
    EXPECT_EQ(110, crop.right);
    const PDFRectF trim = p->GetTrimBox();
    EXPECT_EQ(10, trim.left);
    EXPECT_EQ(20, trim.bottom);
    // Giving the art box a value of its own must not touch its neighbours: the bleed box still
    // answers the crop box's left edge.
    ASSERT_TRUE(p->SetArtBox({1, 2, 3, 4}));
    EXPECT_EQ(2, p->GetArtBox().right);
    EXPECT_EQ(10, p->GetBleedBox().left);
    // A box without width and one with a coordinate that is not a number are refused.
    EXPECT_FALSE(p->SetMediaBox({0, 0, 0, 10}));
    EXPECT_FALSE(p->SetTrimBox({0, NAN, 0, 10}));

    // The size is the crop box's, 110 - 10 by 220 - 20, not the media box's 612 by 792.
    const TPDFSize<float> size = p->GetSize();
    EXPECT_EQ(100, size.width);
    EXPECT_EQ(200, size.height);

    // Quarter turns are brought into 0 to 270: 450 reads as 90 and -90 as 270. The refused 45
    // leaves the 180 set before it, so the order of the rows matters.
    const struct {
        int32_t set;
        bool accepted;
        int32_t read;
    } rotations[] = {{450, true, 90}, {-90, true, 270}, {180, true, 180}, {45, false, 180}, {0, true, 0}};
    for (const auto &r : rotations) {
        EXPECT_EQ(r.accepted, p->SetRotation(r.set)) << r.set;
        EXPECT_EQ(r.read, p->GetRotation()) << r.set;
    }
    EXPECT_EQ(1.0f, p->GetUserUnit());
    EXPECT_TRUE(p->Reload());
    EXPECT_FALSE(p->IsCorrupted());

    const QString out = m_dir.filePath("boxes.pdf");
    ASSERT_TRUE(p->SetRotation(270));
    ASSERT_TRUE(saveFile(m_doc.get(), out));
    QByteArray info;
    qwtest::runTool("pdfinfo", {"-f", "1", "-l", "1", "-box", out}, &info);
    const QString shown = QString::fromUtf8(info).simplified();
    EXPECT_TRUE(shown.contains("rot: 270")) << info.constData();
    // pdfinfo prints left, bottom, right, top, an order different from the one used to set the
    // box.
    EXPECT_TRUE(shown.contains("CropBox: 10.00 20.00 110.00 220.00")) << info.constData();
}

// The shapes read in one call are what each page's handle answers, whatever
// the boxes and rotation, and a range past the end is cut short.
TEST_F(DocPages, ShapesInOneCallAnswerAsTheHandles)
{
    ASSERT_TRUE(page(1)->SetCropBox({300, 100, 500, 50})); // stored inverted
    ASSERT_TRUE(page(1)->SetRotation(270));
    // A media box whose corner is not at the origin, from -20 to 400 across and -30 to 500 up.
    ASSERT_TRUE(page(2)->SetMediaBox({-20, 400, -30, 500}));
    ASSERT_TRUE(page(3)->SetCropBox({0, 5000, 0, 5000})); // beyond the media box: cut to it
    ASSERT_TRUE(page(3)->SetRotation(90));
    ASSERT_TRUE(page(4)->SetMediaBox({0, 100, 0, 50}));

    PDFPageShape shapes[6];
    // Six are asked for from index 1, but five pages leave four. Entry k of the result is page k +
    // 1, hence the shift in the loop.
    ASSERT_EQ(4, m_pages->GetPageShapes(1, 6, shapes));
    for (int i = 1; i < 5; ++i) {
        const PDFPageShape &s = shapes[i - 1];
        auto p = page(i);
        const PDFRectF media = p->GetMediaBox(), crop = p->GetCropBox();
        EXPECT_EQ(media.left, s.mediaBox.left) << i;
        EXPECT_EQ(media.bottom, s.mediaBox.bottom) << i;
        EXPECT_EQ(media.right, s.mediaBox.right) << i;
        EXPECT_EQ(media.top, s.mediaBox.top) << i;
        EXPECT_EQ(crop.left, s.cropBox.left) << i;
        EXPECT_EQ(crop.bottom, s.cropBox.bottom) << i;
        EXPECT_EQ(crop.right, s.cropBox.right) << i;
        EXPECT_EQ(crop.top, s.cropBox.top) << i;
        EXPECT_EQ(p->GetRotation(), s.rotation) << i;
    }
    // Entry 3 is page index 4, whose crop box is as wide as the 100 given to its media box.
    EXPECT_EQ(100, shapes[3].cropBox.right);
    // A start at the page count, a negative start and a null array each answer 0.
    EXPECT_EQ(0, m_pages->GetPageShapes(5, 1, shapes));
    EXPECT_EQ(0, m_pages->GetPageShapes(-1, 1, shapes));
    EXPECT_EQ(0, m_pages->GetPageShapes(0, 1, nullptr));
}

// Reading every page's shape lets go of page dictionaries parsed only for
// it; pages changed before or after, and handles made before, keep what
// they hold, through a save.
TEST_F(DocPages, ShapesReadBeforeAndAfterEditsKeepTheEdits)
{
    // This handle exists before the shapes are read and is used for an edit afterwards, so it must
    // stay joined to its page throughout.
    auto early = page(3);
    ASSERT_TRUE(page(1)->SetRotation(90));
    PDFPageShape shapes[5];
    // This read falls between the edits: the page at index 1 was turned before it, those at 2 and
    // 3 change after it.
    ASSERT_EQ(5, m_pages->GetPageShapes(0, 5, shapes));
    ASSERT_TRUE(page(2)->SetMediaBox({0, 300, 0, 792}));
    ASSERT_TRUE(early->SetRotation(180));
    // Used on the open document and on the saved copy. The arrays list the three edits by index:
    // 90 degrees at 1, width 300 at 2 and 180 degrees at 3; the rest keep 0 and 612.
    const auto check = [&](IPDFDocPages *pages, const char *step) {
        SCOPED_TRACE(step);
        PDFPageShape read[5];
        ASSERT_EQ(5, pages->GetPageShapes(0, 5, read));
        const int rotations[] = {0, 90, 0, 180, 0};
        const float widths[] = {612, 612, 300, 612, 612};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(rotations[i], read[i].rotation) << i;
            EXPECT_EQ(widths[i], read[i].mediaBox.right - read[i].mediaBox.left) << i;
        }
    };
    check(m_pages.get(), "read again");
    EXPECT_EQ(180, early->GetRotation());
    EXPECT_EQ(3, m_pages->IndexOfPage(early.get()));

    const QString out = m_dir.filePath("shapes-edited.pdf");
    ASSERT_TRUE(saveFile(m_doc.get(), out));
    Ref<IPDFDocument> saved;
    ASSERT_EQ(IPDFDocument::Opened, openFile(out, "", &saved));
    auto savedPages = Ref<IPDFDocPages>::adopt(saved->GetDocPages());
    ASSERT_TRUE(savedPages);
    check(savedPages.get(), "saved");
    // Letting go of dictionaries and setting boxes must leave the page contents alone.
    EXPECT_EQ((QStringList{"Page 1", "Page 2", "Page 3", "Page 4", "Page 5"}), allPageTexts(out, 5));
}

TEST_F(DocPages, DisplayMatrixPutsTheCropBoxOnTheDisplayRectangle)
{
    auto p = page(0);
    // Applies the matrix to a row vector: a and c make x, b and d make y, e and f shift.
    auto apply = [](const TPDFMatrix<float> &m, float x, float y) {
        return std::pair<float, float>{m.a * x + m.c * y + m.e, m.b * x + m.d * y + m.f};
    };
    // Storage (100, 700) on a 612 x 792 crop box at scale 1.
    const struct {
        int32_t rotation;
        float x;
        float y;
    } cases[] = {{0, 100, 92}, {90, 700, 100}, {180, 512, 700}, {270, 92, 512}};
    // Display y runs downwards, so unrotated 700 becomes 792 - 700 = 92. Turned by 90 the point is
    // (700, 100), by 180 (612 - 100, 700), by 270 (792 - 700, 612 - 100).
    for (const auto &c : cases) {
        ASSERT_TRUE(p->SetRotation(c.rotation));
        // A quarter turn swaps the sides of the display rectangle, which keeps the scale at 1.
        const bool turned = c.rotation % 180 != 0;
        const auto m = p->GetDisplayMatrix(0, 0, turned ? 792 : 612, turned ? 612 : 792, 0);
        const auto [x, y] = apply(m, 100, 700);
        EXPECT_NEAR(c.x, x, 1e-3) << c.rotation;
        EXPECT_NEAR(c.y, y, 1e-3) << c.rotation;
    }
    // An extra rotation adds to the page's own.
    ASSERT_TRUE(p->SetRotation(0));
    // The page is unrotated again, so the 90 passed in must give the same point as a page turned
    // by 90.
    const auto m = p->GetDisplayMatrix(0, 0, 792, 612, 90);
    const auto [x, y] = apply(m, 100, 700);
    EXPECT_NEAR(700, x, 1e-3);
    EXPECT_NEAR(100, y, 1e-3);

    // Offset crop box, scale 2, display origin elsewhere: the crop box's
    // top-left lands on the rectangle's origin.
    ASSERT_TRUE(p->SetCropBox({36, 576, 36, 756}));
    // The crop box is 540 by 720, and 1080 by 1440 doubles it. Its bottom right corner (576, 36)
    // therefore lands at 10 + 1080 and 20 + 1440.
    const auto scaled = p->GetDisplayMatrix(10, 20, 1080, 1440, 0);
    const auto [tx, ty] = apply(scaled, 36, 756);
    EXPECT_NEAR(10, tx, 1e-3);
    EXPECT_NEAR(20, ty, 1e-3);
    const auto [bx, by] = apply(scaled, 576, 36);
    EXPECT_NEAR(1090, bx, 1e-3);
    EXPECT_NEAR(1460, by, 1e-3);
}

TEST_F(DocPages, CorruptedPagesAreReported)
{
    // Both pages leave out the media box. The first has an empty stream as contents, which does
    // not count as damage; the second has a string where a stream belongs, and that makes it
    // corrupted. The file still has to open with both pages counted.
    ASSERT_TRUE(writeFile(m_dir.filePath("bad.pdf"),
                          buildPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                                    "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
                                    "<< /Type /Page /Parent 2 0 R /Contents 5 0 R >>",
                                    "<< /Type /Page /Parent 2 0 R /Contents (not a stream) >>",
                                    streamObject("", "")})));
    Ref<IPDFDocument> doc;
    ASSERT_EQ(IPDFDocument::Opened, openFile(m_dir.filePath("bad.pdf"), "", &doc));
    auto pages = Ref<IPDFDocPages>::adopt(doc->GetDocPages());
    ASSERT_EQ(2, pages->GetPageCount());
    auto good = Ref<IPDFDocPage>::adopt(pages->GetPage(0));
    auto bad = Ref<IPDFDocPage>::adopt(pages->GetPage(1));
    EXPECT_FALSE(good->IsCorrupted());
    EXPECT_TRUE(bad->IsCorrupted());
    // No media box: Letter, as readers assume.
    EXPECT_EQ(612, good->GetMediaBox().right);
}

TEST_F(DocPages, PageFieldsListEveryWidgetInAnnotsOrder)
{
    // Object 5 is field and widget in one; 6 is a button group without a place on the page, whose
    // kids 7 and 8 are its widgets. Object 9 is a text note and belongs to no field, so it must
    // not be listed.
    ASSERT_TRUE(writeFile(m_dir.filePath("form.pdf"),
                          buildPdf({"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R 6 0 R] >> >>",
                                    "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
                                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [5 0 R 7 0 R 8 0 R "
                                    "9 0 R] >>",
                                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
                                    "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /Rect [0 0 50 20] /P 3 0 R >>",
                                    "<< /FT /Btn /Ff 49152 /T (choice) /Kids [7 0 R 8 0 R] >>",
                                    "<< /Type /Annot /Subtype /Widget /Parent 6 0 R /Rect [0 30 10 40] >>",
                                    "<< /Type /Annot /Subtype /Widget /Parent 6 0 R /Rect [20 30 30 40] >>",
                                    "<< /Type /Annot /Subtype /Text /Rect [0 100 20 120] >>"})));
    Ref<IPDFDocument> doc;
    ASSERT_EQ(IPDFDocument::Opened, openFile(m_dir.filePath("form.pdf"), "", &doc));
    auto form = Ref<IPDFAcroForm>::adopt(doc->GetAcroForm());
    ASSERT_TRUE(form);
    auto all = Ref<IPDFFieldCollection>::adopt(form->GetFields());
    ASSERT_TRUE(all);
    // The form counts fields, so the group is one of two here, while the page below lists three.
    EXPECT_EQ(2u, all->GetSize());
    auto pages = Ref<IPDFDocPages>::adopt(doc->GetDocPages());
    auto first = Ref<IPDFDocPage>::adopt(pages->GetPage(0));
    auto fields = Ref<IPDFPageFields>::adopt(first->GetPageFields());
    ASSERT_TRUE(fields);
    // One entry per widget: the radio group's two buttons are two page fields.
    auto it = Ref<IPDFIterator<IPDFPageField *>>::adopt(fields->GetBegin());
    std::vector<std::pair<std::u32string, uint32_t>> seen;
    std::vector<uint64_t> ids;
    // The iterator starts before the first entry, so Next comes before Get.
    while (it->Next()) {
        auto field = Ref<IPDFPageField>::adopt(it->Get());
        auto name = Ref<IPDFWideString>::adopt(field->GetName());
        seen.push_back({wideText(name.get()), field->GetKind()});
        auto control = Ref<IPDFFieldControl>::adopt(field->GetFieldControl());
        // A page field, its control and the widget share one ID, the object number of the widget,
        // as the list 5, 7, 8 below shows.
        EXPECT_EQ(field->GetID(), control->GetID());
        EXPECT_EQ(field->GetID(), Ref<IPDFAnnot>::adopt(control->GetWidget())->GetID());
        ids.push_back(field->GetID());
    }
    // Widgets 7 and 8 carry no name or type of their own; both come from their parent, object 6.
    EXPECT_EQ((std::vector<std::pair<std::u32string, uint32_t>>{
                  {U"name", FieldKind::Text}, {U"choice", FieldKind::RadioButton}, {U"choice", FieldKind::RadioButton}}),
              seen);
    EXPECT_EQ((std::vector<uint64_t>{5, 7, 8}), ids);
    // A page without annotations answers an empty collection, not null.
    auto second = Ref<IPDFDocPage>::adopt(pages->GetPage(1));
    auto none = Ref<IPDFPageFields>::adopt(second->GetPageFields());
    EXPECT_TRUE(none->IsEmpty());
}

TEST_F(DocPages, FieldsAnswerOneControlPerWidget)
{
    // Object 4 is a text field merged with its widget, and 5 a button field with two separate
    // widget kids, which gives the counts 1 and 2.
    ASSERT_TRUE(writeFile(m_dir.filePath("widgets.pdf"),
                          buildPdf({"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R 5 0 R] >> >>",
                                    "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [4 0 R 6 0 R 7 0 R] >>",
                                    "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /Rect [0 0 50 20] /P 3 0 R >>",
                                    "<< /FT /Btn /Ff 49152 /T (choice) /Kids [6 0 R 7 0 R] >>",
                                    "<< /Type /Annot /Subtype /Widget /Parent 5 0 R /Rect [0 30 10 40] >>",
                                    "<< /Type /Annot /Subtype /Widget /Parent 5 0 R /Rect [20 30 30 40] >>"})));
    Ref<IPDFDocument> doc;
    ASSERT_EQ(IPDFDocument::Opened, openFile(m_dir.filePath("widgets.pdf"), "", &doc));
    auto form = Ref<IPDFAcroForm>::adopt(doc->GetAcroForm());
    auto fields = Ref<IPDFFieldCollection>::adopt(form->GetFields());
    auto it = Ref<IPDFIterator<IPDFField *>>::adopt(fields->GetBegin());
    std::vector<size_t> counts;
    while (it->Next()) {
        auto field = Ref<IPDFField>::adopt(it->Get());
        auto controls = Ref<IPDFFieldControlCollection>::adopt(field->GetControls());
        ASSERT_TRUE(controls);
        counts.push_back(controls->GetSize());
        auto c = Ref<IPDFIterator<IPDFFieldControl *>>::adopt(controls->GetBegin());
        // Each control must lead to an annotation of widget kind, for the merged field as well as
        // for the kids.
        while (c->Next())
            EXPECT_EQ(AnnotSubtype::Widget, Ref<IPDFAnnot>::adopt(Ref<IPDFFieldControl>::adopt(c->Get())->GetWidget())->GetKind());
    }
    EXPECT_EQ((std::vector<size_t>{1, 2}), counts);
}

} // namespace

} // namespace doc_pages_tests
