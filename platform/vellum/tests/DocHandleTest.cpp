// The document handle every engine object holds, and engine operations
// handed an object of another implementation of an interface.

#include "DocTestSupport.h"

#include "core/DocHandle.h"
#include "document/EngineDocument.h"

#include "vellum/Bookmark.h"
#include "vellum/Render.h"

#include <thread>

using namespace nsVellum;
using namespace nsVellum::engine;
using namespace doctest;

namespace {

// Implementations of engine interfaces that are not the engine's.
class ForeignDocument final : public CPdfUnknown<IPDFDocument> {
public:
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

class ForeignDevice final : public CPdfUnknown<IPDFRenderDevice> {};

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

TEST(DocHandle, OneHandlePerOpenDocumentAndGeneration)
{
    auto doc = openedDocument(2);
    ASSERT_TRUE(doc);
    EngineDocument *engine = EngineDocument::from(doc.get());
    ASSERT_TRUE(engine);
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
    ASSERT_TRUE(doc->Create());
    EXPECT_FALSE(first->alive());
    EXPECT_FALSE(DocHandle::existing(engine));
    DocHandlePtr second = DocHandle::of(doc.get());
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    EXPECT_TRUE(second->alive());
    {
        auto lock = first->lock();
        int count = -1;
        fz_context *ctx = threadContext();
        EXPECT_TRUE(fzGuard(ctx, [&] { count = pdf_count_pages(ctx, old); }));
        EXPECT_EQ(2, count);
    }

    // A handle outlives the caller's last reference to the document.
    doc.reset();
    EXPECT_TRUE(second->lock().owns_lock());
    EXPECT_TRUE(second->alive());
}

TEST(DocHandle, NoHandleForNullForeignOrClosedDocuments)
{
    struct Case {
        const char *name;
        IPDFDocument *document;
        int32_t error;
    };
    ForeignDocument foreign;
    auto closed = newDocument();
    ASSERT_TRUE(closed);
    const Case cases[] = {
        {"null", nullptr, Result::InvalidPointer},
        {"foreign", &foreign, Result::InvalidArgument},
        {"nothing open", closed.get(), Result::InvalidOperation},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(DocHandle::of(c.document));
        EXPECT_EQ(c.error, GetPdfLastError());
    }
    EXPECT_FALSE(GetPdfBookmarkTree(&foreign));
}

// Handles are looked up, made and released on several threads while the
// document is opened again and again: a handle released under the
// registry's lock would deadlock here against a lookup holding the document.
TEST(DocHandle, LookupsAndReleasesOnSeveralThreads)
{
    auto doc = openedDocument(1);
    ASSERT_TRUE(doc);
    std::atomic<bool> stop{false};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t) {
        readers.emplace_back([&] {
            while (!stop) {
                DocHandlePtr h = DocHandle::of(doc.get());
                DocHandlePtr again = DocHandle::existing(EngineDocument::from(doc.get()));
                h.reset();
                again.reset();
            }
        });
    }
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(doc->Create());
    stop = true;
    for (std::thread &t : readers)
        t.join();
}

TEST(ForeignObjects, AreRefusedNotTakenForTheEngines)
{
    auto doc = openedDocument(1);
    ASSERT_TRUE(doc);
    auto tree = Ref<IPDFBookmarkTree>::adopt(GetPdfBookmarkTree(doc.get()));
    ASSERT_TRUE(tree);
    ForeignBookmark foreign;
    auto own = Ref<IPDFBookmark>::adopt(tree->CreateBookmark(nullptr, nullptr));
    ASSERT_TRUE(own);

    struct Case {
        const char *name;
        IPDFBookmark *item, *parent, *after;
    };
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
    EXPECT_FALSE(render->RenderPage(page.get(), IPDFRender::ContentPage, IPDFRender::UsageScreen, &device,
                                    TPDFMatrix<float>(), nullptr));
    EXPECT_EQ(Result::InvalidArgument, GetPdfLastError());
    EXPECT_EQ(IPDFRender::StatusFailed, render->GetStatus());
}
