// The document handle every engine object holds, and engine operations
// handed an object of another implementation of an interface.

#include "DocTestSupport.h"

#include "core/DocHandle.h"
#include "core/DocObject.h"
#include "document/EngineDocument.h"

#include "vellum/Bookmark.h"
#include "vellum/Render.h"

#include <thread>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace doc_handle_tests {

using namespace nsVellum;
using namespace nsVellum::engine;
using namespace doctest;

namespace {

// Implementations of engine interfaces that are not the engine's.
class ForeignDocument final : public CPdfUnknown<IPDFDocument> {
public:
    // The answers are constants and there is no state behind them. The tests only need an object
    // with the right interface that the engine did not make.
    int32_t Open(IPDFStream *, const char *, size_t) override { return OpenFailed; }
    bool Create() override { return true; }
    bool Close() override { return true; }
    bool SaveAs(IPDFStream *, IPDFDocSecurity *, IPDFProgress *) override { return false; }
    bool Save(IPDFStream *, IPDFProgress *) override { return false; }
    IPDFStream *GetStream() override { return nullptr; }
    bool IsScannedDocument() override { return false; }
    IPDFDocSecurity *GetDocSecurity() override { return nullptr; }
    IPDFDocInformation *GetDocInformation() override { return nullptr; }
    IPDFDocPages *GetDocPages() override { return nullptr; }
    IPDFAcroForm *GetAcroForm() override { return nullptr; }
};

// Stands in as item, parent and sibling in the outline tests. Its answers are all null, false or
// 0, so nothing read from it could pass for a real bookmark.
class ForeignBookmark final : public CPdfUnknown<IPDFBookmark> {
public:
    IPDFWideString *GetTitle() override { return nullptr; }
    bool SetTitle(IPDFWideString *) override { return false; }
    IPDFColor *GetColor() override { return nullptr; }
    bool SetColor(IPDFColor *) override { return false; }
    uint32_t GetStyle() override { return 0; }
    bool SetStyle(uint32_t) override { return false; }
    bool GetExpand() override { return false; }
    bool SetExpand(bool) override { return false; }
    IPDFBookmark *GetParent() override { return nullptr; }
    IPDFActionList *GetActions() override { return nullptr; }
    bool SetActions(IPDFActionList *) override { return false; }
    IPDFDestination *GetDestination() override { return nullptr; }
    bool SetDestination(IPDFDestination *) override { return false; }
    bool IsEqual(IPDFBookmark *) override { return false; }
};

// The interface leaves nothing to implement, so an empty class is enough to get a device the
// engine did not create.
class ForeignDevice final : public CPdfUnknown<IPDFRenderDevice> {};

// Returns an empty Ref when writing or opening fails, so callers assert on it first. The temporary
// directory is removed on return, and the tests go on with the document alone.
Ref<IPDFDocument> openedDocument(int pages)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("doc.pdf");
    Ref<IPDFDocument> doc;
    if (!writeFile(path, numberedPdf(pages)) || openFile(path, {}, &doc) != IPDFDocument::Opened)
        return {};
    return doc;
}

} // namespace

// Follows one document through two generations: repeated lookups share a handle, reopening retires
// it, and the next lookup makes another. The order matters, since existing() must be asked before
// of() has made anything.
TEST(DocHandle, OneHandlePerOpenDocumentAndGeneration)
{
    auto doc = openedDocument(2);
    ASSERT_TRUE(doc);
    EngineDocument *engine = EngineDocument::from(doc.get());
    ASSERT_TRUE(engine);
    // existing() only looks up and never makes a handle, unlike of().
    EXPECT_FALSE(DocHandle::existing(engine)) << "no object holds the document yet";

    DocHandlePtr first = DocHandle::of(doc.get());
    ASSERT_TRUE(first);
    EXPECT_EQ(first, DocHandle::of(doc.get()));
    EXPECT_EQ(first, DocHandle::existing(engine));
    EXPECT_TRUE(first->alive());
    EXPECT_EQ(doc.get(), first->owner());

    // Opening the document again starts a generation: the old handle keeps
    // its MuPDF document readable but is no longer alive.
    pdf_document *old = first->pdf();
    // Create replaces the open document, after which the lookup finds nothing until of() is called
    // again.
    ASSERT_TRUE(doc->Create());
    EXPECT_FALSE(first->alive());
    EXPECT_FALSE(DocHandle::existing(engine));
    DocHandlePtr second = DocHandle::of(doc.get());
    ASSERT_TRUE(second);
    // The first handle is still held here, so the two are compared while both exist.
    EXPECT_NE(first, second);
    EXPECT_TRUE(second->alive());
    {
        // The old document is read under its handle's lock, and the braces release that lock
        // before the document is let go below. Starting from -1, the count can only become 2 if
        // the guarded call ran through.
        auto lock = first->lock();
        int count = -1;
        fz_context *ctx = threadContext();
        EXPECT_TRUE(fzGuard(ctx, [&] { count = pdf_count_pages(ctx, old); }));
        EXPECT_EQ(2, count);
    }

    // A handle outlives the caller's last reference to the document.
    doc.reset();
    // The handle is now the only thing the test holds. The lock is a temporary, given back at the
    // end of the statement.
    EXPECT_TRUE(second->lock().owns_lock());
    EXPECT_TRUE(second->alive());
}

// Three ways to have no document, each with its own error code, so a caller can tell a bad
// argument from a document that is not open.
TEST(DocHandle, NoHandleForNullForeignOrClosedDocuments)
{
    struct Case {
        const char *name;
        IPDFDocument *document;
        int32_t error;
    };
    ForeignDocument foreign;
    // Made but never opened, so it is the engine's own object with nothing inside.
    auto closed = newDocument();
    ASSERT_TRUE(closed);
    const Case cases[] = {
        {"null", nullptr, Result::InvalidPointer},
        {"foreign", &foreign, Result::InvalidArgument},
        {"nothing open", closed.get(), Result::InvalidOperation},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The lookup comes directly before the error is read, because a further engine call could
        // replace the last error.
        EXPECT_FALSE(DocHandle::of(c.document));
        EXPECT_EQ(c.error, GetPdfLastError());
    }
    // The same refusal has to reach callers of a public function that starts from a document.
    EXPECT_FALSE(GetPdfBookmarkTree(&foreign));
}

// Handles are looked up, made and released on several threads while the
// document is opened again and again: a handle released under the
// registry's lock would deadlock here against a lookup holding the document.
TEST(DocHandle, LookupsAndReleasesOnSeveralThreads)
{
    auto doc = openedDocument(1);
    ASSERT_TRUE(doc);
    // Written by this thread and read by the readers, hence atomic.
    std::atomic<bool> stop{false};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t) {
        readers.emplace_back([&] {
            while (!stop) {
                // The results are not checked: a reopening may fall between the two lookups, so
                // they can differ or be empty. The test passes by coming to an end.
                DocHandlePtr h = DocHandle::of(doc.get());
                DocHandlePtr again = DocHandle::existing(EngineDocument::from(doc.get()));
                // The two resets often drop the same handle, so the last release can fall to
                // either one, or to another thread.
                h.reset();
                again.reset();
            }
        });
    }
    // Each round retires the current generation while the readers look it up.
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(doc->Create());
    // Must come before the joins, since the readers loop until they see it.
    stop = true;
    for (std::thread &t : readers)
        t.join();
}

namespace {

// A new indirect dictionary of the open document with one entry of each
// kind: << /B true /I 7 /R 2.5 /N /Name /S (a\0b\xff) /Box [0 1 20 30]
// /Short [1 2 3] /Mixed [1 /x 3] >>.
DocObject newDictionary(const DocHandlePtr &doc)
{
    // Held until the function returns, so the dictionary is built and handed over under one lock.
    auto lock = doc->lock();
    fz_context *ctx = threadContext();
    pdf_obj *ref = nullptr;
    fzGuard(ctx, [&] {
        // Returns a reference the caller owns, which DocObject::adopt takes over at the end.
        ref = pdf_add_new_dict(ctx, doc->pdf(), 8);
        // PDF_TRUE is a constant of MuPDF and needs no release. The _drop calls below give up the
        // reference to the value they were just handed, so nothing else has to free it.
        pdf_dict_puts(ctx, ref, "B", PDF_TRUE);
        pdf_dict_puts_drop(ctx, ref, "I", pdf_new_int(ctx, 7));
        pdf_dict_puts_drop(ctx, ref, "R", pdf_new_real(ctx, 2.5f));
        pdf_dict_puts_drop(ctx, ref, "N", pdf_new_name(ctx, "Name"));
        // The length is passed because the string holds a zero byte: a, 0, b and 0xff make 4,
        // where a C string would end after the first.
        pdf_dict_puts_drop(ctx, ref, "S", pdf_new_string(ctx, "a\0b\xff", 4));
        pdf_dict_puts_drop(ctx, ref, "Box", pdf_new_rect(ctx, doc->pdf(), fz_make_rect(0, 1, 20, 30)));
        pdf_dict_puts_drop(ctx, ref, "Short", pdf_new_array(ctx, doc->pdf(), 3));
        // Borrowed from the dictionary, so it is not dropped.
        pdf_obj *a = pdf_dict_gets(ctx, ref, "Short");
        for (int i = 1; i <= 3; ++i)
            pdf_array_push_int(ctx, a, i);
        pdf_dict_puts_drop(ctx, ref, "Mixed", pdf_new_array(ctx, doc->pdf(), 3));
        a = pdf_dict_gets(ctx, ref, "Mixed");
        pdf_array_push_int(ctx, a, 1);
        pdf_array_push_name(ctx, a, "x");
        pdf_array_push_int(ctx, a, 3);
    });
    return DocObject::adopt(doc, ref);
}

// A document with the dictionary above.
class DocObjectTest : public ::testing::Test {
protected:
    // The local handle ends with this function; the dictionary keeps the document's handle for
    // itself, as the last test of this fixture shows.
    void SetUp() override
    {
        doc = openedDocument(1);
        ASSERT_TRUE(doc);
        DocHandlePtr handle = DocHandle::of(doc.get());
        ASSERT_TRUE(handle);
        dict = newDictionary(handle);
    }

    Ref<IPDFDocument> doc;
    DocObject dict;
};

} // namespace

// Asks every typed getter for every entry, so each row states both what an entry answers and what
// it must refuse.
TEST_F(DocObjectTest, TypedEntriesAnswerOnlyTheirOwnType)
{
    ASSERT_TRUE(dict);
    // Only an indirect object has a number, so this shows the dictionary was really added to the
    // document.
    EXPECT_GT(dict.number(), 0);

    // An empty optional means the getter must give no value. For rectangles only presence is
    // listed; the coordinates are checked after the loop.
    struct Case {
        const char *key;
        std::optional<bool> boolean;
        std::optional<int64_t> integer;
        std::optional<double> real;
        std::optional<std::string> name, string;
        bool rect;
        std::optional<std::vector<double>> numbers;
    };
    using std::nullopt;
    // A few entries answer twice: the integer 7 also reads as the real 7.0, and the four numbers
    // of Box are both a rectangle and a list. Short has three numbers and is no rectangle, and the
    // one name in Mixed spoils the whole list.
    const Case cases[] = {
        {"B", true, nullopt, nullopt, nullopt, nullopt, false, nullopt},
        {"I", nullopt, 7, 7.0, nullopt, nullopt, false, nullopt},
        {"R", nullopt, 3, 2.5, nullopt, nullopt, false, nullopt}, // rounded, as MuPDF reads it
        {"N", nullopt, nullopt, nullopt, "Name", nullopt, false, nullopt},
        {"S", nullopt, nullopt, nullopt, nullopt, std::string("a\0b\xff", 4), false, nullopt},
        {"Box", nullopt, nullopt, nullopt, nullopt, nullopt, true, std::vector<double>{0, 1, 20, 30}},
        {"Short", nullopt, nullopt, nullopt, nullopt, nullopt, false, std::vector<double>{1, 2, 3}},
        {"Mixed", nullopt, nullopt, nullopt, nullopt, nullopt, false, nullopt},
        {"Missing", nullopt, nullopt, nullopt, nullopt, nullopt, false, nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        // Made at run time because the keys come from the table. The checks are EXPECTs, which do
        // not leave the loop body, so the drop at its end is reached.
        pdf_obj *key = pdf_new_name(threadContext(), c.key);
        EXPECT_EQ(c.boolean, dict.boolean(key));
        EXPECT_EQ(c.integer, dict.integer(key));
        EXPECT_EQ(c.real, dict.real(key));
        EXPECT_EQ(c.name, dict.name(key));
        EXPECT_EQ(c.string, dict.string(key));
        EXPECT_EQ(c.rect, dict.rect(key).has_value());
        EXPECT_EQ(c.numbers, dict.numbers(key));
        pdf_drop_obj(threadContext(), key);
    }
    // The fallback lets a missing rectangle fail the comparisons instead of throwing.
    const fz_rect box = dict.rect(PDF_NAME(Box)).value_or(fz_empty_rect);
    EXPECT_EQ(20.f, box.x1);
    EXPECT_EQ(30.f, box.y1);
}

// Writes one entry of each type, reads it back, removes some again, and then moves the holder. The
// later steps depend on the earlier values.
TEST_F(DocObjectTest, SettersWriteAndNullRemoves)
{
    ASSERT_TRUE(dict);

    // Built with a length since the first byte is zero; without it the string would be empty. The
    // 0x80 byte shows that bytes come back unconverted.
    const std::string bytes("\0\x80 z", 4);
    // False is the telling value: it must be stored as an entry and not be taken for a missing
    // one.
    EXPECT_TRUE(dict.setBoolean(PDF_NAME(V), false));
    EXPECT_TRUE(dict.setInteger(PDF_NAME(Count), -3));
    // 0.25, like the 0.5 below, is exact in binary, so it can be compared for equality after a
    // round trip through a float.
    EXPECT_TRUE(dict.setReal(PDF_NAME(W), 0.25));
    EXPECT_TRUE(dict.setName(PDF_NAME(S), std::string("URI")));
    EXPECT_TRUE(dict.setString(PDF_NAME(T), bytes));
    EXPECT_TRUE(dict.setRect(PDF_NAME(Rect), fz_make_rect(1, 2, 3, 4)));
    EXPECT_TRUE(dict.setNumbers(PDF_NAME(C), std::vector<double>{0.5, 0, 1}));
    EXPECT_EQ(false, dict.boolean(PDF_NAME(V)));
    EXPECT_EQ(-3, dict.integer(PDF_NAME(Count)));
    EXPECT_EQ(0.25, dict.real(PDF_NAME(W)));
    EXPECT_EQ("URI", dict.name(PDF_NAME(S)));
    EXPECT_EQ(bytes, dict.string(PDF_NAME(T)));
    EXPECT_EQ(4.f, dict.rect(PDF_NAME(Rect)).value_or(fz_empty_rect).y1);
    EXPECT_EQ((std::vector<double>{0.5, 0, 1}), dict.numbers(PDF_NAME(C)));

    // An empty optional passed to a setter removes the entry, the same outcome remove() has for
    // Count.
    EXPECT_TRUE(dict.setString(PDF_NAME(T), std::nullopt));
    EXPECT_TRUE(dict.setNumbers(PDF_NAME(C), std::nullopt));
    EXPECT_TRUE(dict.setBoolean(PDF_NAME(V), std::nullopt));
    EXPECT_TRUE(dict.remove(PDF_NAME(Count)));
    EXPECT_FALSE(dict.string(PDF_NAME(T)));
    EXPECT_FALSE(dict.numbers(PDF_NAME(C)));
    // Tests for presence, not for the value: an optional holding false would count as true here.
    EXPECT_FALSE(dict.boolean(PDF_NAME(V)));
    EXPECT_FALSE(dict.integer(PDF_NAME(Count)));
    pdf_obj *other = pdf_new_name(threadContext(), "I");
    EXPECT_EQ(7, dict.integer(other)) << "other entries stay";
    pdf_drop_obj(threadContext(), other);

    // A holder moved away from holds nothing; the one moved into keeps the
    // object, and the document's handle, after the document opened another file.
    DocObject moved = std::move(dict);
    EXPECT_FALSE(dict);
    // Retires the generation the dictionary belongs to. The value is still readable because the
    // moved holder keeps the old handle.
    ASSERT_TRUE(doc->Create());
    EXPECT_FALSE(moved.doc()->alive());
    EXPECT_EQ(0.25, moved.real(PDF_NAME(W)));
}

// Passes foreign objects through each argument position and checks two things: the call is
// refused, and the outline is as it was before.
TEST(ForeignObjects, AreRefusedNotTakenForTheEngines)
{
    auto doc = openedDocument(1);
    ASSERT_TRUE(doc);
    auto tree = Ref<IPDFBookmarkTree>::adopt(GetPdfBookmarkTree(doc.get()));
    ASSERT_TRUE(tree);
    ForeignBookmark foreign;
    // With no parent and no sibling given, the bookmark lands at the top level, where
    // GetFirstChild(nullptr) finds it at the end.
    auto own = Ref<IPDFBookmark>::adopt(tree->CreateBookmark(nullptr, nullptr));
    ASSERT_TRUE(own);

    struct Case {
        const char *name;
        IPDFBookmark *item, *parent, *after;
    };
    // Each row has exactly one foreign argument, so a refusal can only be due to that one.
    const Case cases[] = {
        {"item", &foreign, nullptr, nullptr},
        {"parent", own.get(), &foreign, nullptr},
        {"after", own.get(), nullptr, &foreign},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(tree->InsertChild(c.item, c.parent, c.after));
        EXPECT_EQ(Result::InvalidArgument, GetPdfLastError());
    }
    EXPECT_FALSE(tree->GetFirstChild(&foreign));
    EXPECT_FALSE(tree->GetNextSibling(&foreign));
    EXPECT_FALSE(tree->CreateBookmark(&foreign, nullptr));
    // The result is not looked at, so the check of the first bookmark below is what shows that
    // nothing was removed.
    tree->RemoveBookmark(&foreign);
    EXPECT_FALSE(own->IsEqual(&foreign));
    auto first = Ref<IPDFBookmark>::adopt(tree->GetFirstChild(nullptr));
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->IsEqual(own.get())) << "the outline is untouched";

    auto factory = Ref<IPDFFactory>::adopt(CreateFactory());
    auto render = Ref<IPDFRender>::adopt(factory->CreateRender());
    auto pages = Ref<IPDFDocPages>::adopt(doc->GetDocPages());
    auto page = Ref<IPDFDocPage>::adopt(pages->GetPage(0));
    ASSERT_TRUE(render && page);
    ForeignDevice device;
    // The page is the engine's own and only the device is foreign. The refusal must show in the
    // return value, the last error and the status of the renderer.
    EXPECT_FALSE(render->RenderPage(page.get(), IPDFRender::ContentPage, IPDFRender::UsageScreen, &device,
                                    TPDFMatrix<float>(), nullptr));
    EXPECT_EQ(Result::InvalidArgument, GetPdfLastError());
    EXPECT_EQ(IPDFRender::StatusFailed, render->GetStatus());
}

} // namespace doc_handle_tests
