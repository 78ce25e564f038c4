#include "bookmark/GXPDFBookmarkItem.h"
#include "bookmark/GXPDFBookmarkManager.h"
#include "resources/GXPDFDocResources.h"
#include "document/GXPDFDocument.h"
#include "document/GXPDFDocument+PrivateCopy.h"
#include "attachment/GXPDFFileManager.h"
#include "attachment/GXPDFFileSpecification.h"
#include "page/GXPDFPageManager.h"
#include "progress/GXPDFProgress.h"
#include "values/strings/GXPDFStream.h"
#include "ModelDocFixtures.h"
#include "notifications/NotificationCenter.h"
#include "testsupport/TestSupport.h"
#include "undo/UndoManager.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace document_state_tests {

using namespace modeldoc;

namespace {

// Everything the document tells its delegate, in order.
struct DocumentLog : GXPDFDocumentDelegate {
    QStringList calls;
    void pdfDocumentDocumentWillClose(GXPDFDocument *, std::nullptr_t) override { calls << QStringLiteral("willClose"); }
    void pdfDocumentDocumentDidClose(GXPDFDocument *, std::nullptr_t) override { calls << QStringLiteral("didClose"); }
    void pdfDocumentDocumentWillSave(GXPDFDocument *, std::nullptr_t) override { calls << QStringLiteral("willSave"); }
    void pdfDocumentDocumentDidSave(GXPDFDocument *, std::nullptr_t) override { calls << QStringLiteral("didSave"); }
};

class DocumentState : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("state.pdf"));
        ASSERT_TRUE(writeFile(path, makeNumberedPdf(2)));
        doc = GXPDFDocument::newDocument();
        ASSERT_TRUE(doc);
        ASSERT_EQ(doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()), 1);
        um = doc->undoManager();
        um->setGroupsByEvent(false);
        doc->setDelegate(&log);
        cocoa::NotificationCenter::defaultCenter().addObserver(
            this, GXPDFDocumentEditedStateChangeNotification, [this](const cocoa::Notification &) { ++posts; },
            doc.get());
    }
    void TearDown() override
    {
        cocoa::NotificationCenter::defaultCenter().removeObserver(this);
        if (doc)
            doc->setDelegate(nullptr);
    }
    // Whether the state change was posted since the last call (undo and redo
    // may close a group of their own as well).
    bool posted()
    {
        const bool any = posts > 0;
        posts = 0;
        return any;
    }
    void addPageStep()
    {
        um->beginUndoGrouping();
        doc->pageManager()->createPage();
        um->endUndoGrouping();
    }

    QTemporaryDir dir;
    QString path;
    std::shared_ptr<GXPDFDocument> doc;
    cocoa::UndoManager *um = nullptr;
    DocumentLog log;
    int posts = 0;
};

} // namespace

TEST_F(DocumentState, EditedStateFollowsUndoRedoForceAndSave)
{
    EXPECT_FALSE(doc->isDocumentEdited());
    addPageStep();
    EXPECT_TRUE(doc->isDocumentEdited());
    EXPECT_TRUE(posted()); // the closing group

    // Clearing the force flag does not clean a document that can still undo,
    // but observers are told all the same.
    doc->setForceDocumentEdited(true);
    EXPECT_EQ(posts, 1);
    doc->setForceDocumentEdited(false);
    EXPECT_TRUE(doc->isDocumentEdited());
    EXPECT_EQ(posts, 2);
    posted();

    um->undo();
    EXPECT_FALSE(doc->isDocumentEdited()); // last undo, not forced: clean
    EXPECT_TRUE(posted());
    um->redo();
    EXPECT_TRUE(doc->isDocumentEdited());
    EXPECT_TRUE(posted());
    EXPECT_EQ(doc->pageCount(), 3);

    // A save that fails keeps the steps and the state, tells the delegate
    // both ends and posts nothing.
    EXPECT_FALSE(doc->saveAsSecurityProgress(nullptr, nullptr, nullptr));
    EXPECT_TRUE(doc->isDocumentEdited());
    EXPECT_TRUE(um->canUndo());
    EXPECT_FALSE(posted());
    EXPECT_EQ(log.calls, (QStringList{QStringLiteral("willSave"), QStringLiteral("didSave")}));

    // A save that succeeds clears both and posts.
    const QString out = dir.filePath(QStringLiteral("out.pdf"));
    auto progress = GXPDFProgress::create();
    ASSERT_TRUE(doc->saveAsSecurityProgress(GXPDFStream::pdfObjectMode(out, 1), nullptr, progress));
    EXPECT_FALSE(doc->isDocumentEdited());
    EXPECT_FALSE(um->canUndo());
    EXPECT_FALSE(um->canRedo());
    EXPECT_TRUE(posted());
    EXPECT_EQ(qpdfPageCount(out), 3);
    // The engine reported its progress through the object it was given.
    EXPECT_GT(progress->progressRange().length, 0u);
    EXPECT_EQ(progress->progressValue(), double(progress->progressRange().location + progress->progressRange().length));

    // A forced edit without undo steps is undone by clearing the flag.
    doc->setForceDocumentEdited(true);
    EXPECT_TRUE(doc->isDocumentEdited());
    doc->setForceDocumentEdited(false);
    EXPECT_FALSE(doc->isDocumentEdited());
}

TEST_F(DocumentState, ForcedEditOutlivesTheLastUndoAndCloseClearsAll)
{
    addPageStep();
    doc->setForceDocumentEdited(true);
    um->undo();
    EXPECT_TRUE(doc->isDocumentEdited());
    um->redo();
    EXPECT_TRUE(um->canUndo());

    log.calls.clear();
    EXPECT_TRUE(doc->close());
    EXPECT_EQ(log.calls, (QStringList{QStringLiteral("willClose"), QStringLiteral("didClose")}));
    EXPECT_FALSE(um->canUndo());
    EXPECT_FALSE(um->canRedo());
    // The private copy stays until the document goes.
    const QString copy = doc->tempFilePath();
    EXPECT_TRUE(QFile::exists(copy));
    doc.reset();
    EXPECT_FALSE(QFile::exists(copy));
}

TEST_F(DocumentState, InPlaceSaveWritesTheWholeDocument)
{
    addPageStep();
    const QString out = dir.filePath(QStringLiteral("inplace.pdf"));
    auto stream = GXPDFStream::pdfObjectMode(out, 1);
    ASSERT_TRUE(doc->saveProgress(stream, nullptr));
    stream->flush();
    stream.reset();
    EXPECT_FALSE(doc->isDocumentEdited());
    EXPECT_EQ(log.calls, (QStringList{QStringLiteral("willSave"), QStringLiteral("didSave")}));
    EXPECT_EQ(qpdfPageCount(out), 3);
    EXPECT_FALSE(doc->saveProgress(nullptr, nullptr));
}

TEST(DocumentManagers, MadeOnFirstRequestKeptAndRetriedWhileMissing)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("base.pdf"));
    ASSERT_TRUE(writeFile(base, makeNumberedPdf(2)));
    const QString note = dir.filePath(QStringLiteral("note.txt"));
    ASSERT_TRUE(writeFile(note, "attached words"));
    const QString path = dir.filePath(QStringLiteral("m.pdf"));
    QByteArray log;
    ASSERT_EQ(qpdf({base, QStringLiteral("--add-attachment"), note, QStringLiteral("--key=note.txt"), QStringLiteral("--"),
                    path},
                   &log),
              0)
        << log.constData();
    auto doc = GXPDFDocument::newDocument();
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->render());

    // Nothing is opened yet: the engine gives no pages.
    EXPECT_FALSE(doc->pageManager());
    EXPECT_FALSE(doc->bookmarkManager());
    EXPECT_FALSE(doc->resourceManager());
    EXPECT_FALSE(doc->attachmentManager());
    EXPECT_EQ(doc->pageCount(), 0);
    ASSERT_EQ(doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()), 1);

    struct Getter {
        const char *name;
        std::function<std::shared_ptr<void>()> get;
    };
    const Getter getters[] = {
        {"pageManager", [&] { return doc->pageManager(); }},
        {"bookmarkManager", [&] { return doc->bookmarkManager(); }},
        {"resourceManager", [&] { return doc->resourceManager(); }},
        {"attachmentManager", [&] { return doc->attachmentManager(); }},
        {"docInformation", [&] { return doc->docInformation(); }},
        {"docSecurity", [&] { return doc->docSecurity(); }},
    };
    for (const Getter &g : getters) {
        SCOPED_TRACE(g.name);
        const auto first = g.get();
        ASSERT_TRUE(first);
        EXPECT_EQ(g.get(), first);
    }
    EXPECT_EQ(doc->pageManager()->pages().size(), 2);
    // Once it is written, the engine reads the private copy.
    waitForPrivateCopies();
    ASSERT_TRUE(doc->docStream());
    EXPECT_EQ(doc->docStream()->getLength(), QFileInfo(doc->tempFilePath()).size());
    EXPECT_EQ(QFileInfo(QStringLiteral("/proc/self/fd/%1").arg(doc->docStream()->fileDescriptor())).symLinkTarget(),
              QFileInfo(doc->tempFilePath()).canonicalFilePath());
    ASSERT_TRUE(doc->resourceManager()->fontManager());
    EXPECT_EQ(doc->resourceManager()->fontManager()->pdfDocument(), doc.get());
    EXPECT_EQ(doc->bookmarkManager()->pdfDocument(), doc.get());
    ASSERT_EQ(doc->attachmentManager()->size(), 1);
    EXPECT_EQ(doc->attachmentManager()->fileNameAtIndex(0), QStringLiteral("note.txt"));

    // Work done through the managers is in the saved file.
    auto bookmarks = doc->bookmarkManager();
    auto item = bookmarks->createBookmarkInsertAfter(nullptr, nullptr);
    ASSERT_TRUE(item);
    item->setTitle(QStringLiteral("Chapter"));
    const QString out = dir.filePath(QStringLiteral("out.pdf"));
    ASSERT_TRUE(doc->saveToPathSecurityProgress(out, nullptr, nullptr));
    QByteArray json;
    ASSERT_EQ(qpdf({QStringLiteral("--json"), QStringLiteral("--json-key=outlines"), out}, &json), 0);
    EXPECT_TRUE(json.contains("Chapter")) << json.constData();

    // A new open replaces the managers of the earlier content.
    const auto oldPages = doc->pageManager();
    ASSERT_EQ(doc->openPassword(GXPDFStream::pdfObjectMode(out, 0), QString()), 1);
    EXPECT_NE(doc->pageManager(), oldPages);
    ASSERT_EQ(doc->bookmarkManager()->childItems(nullptr).size(), 1);
    EXPECT_EQ(doc->bookmarkManager()->childItems(nullptr).first()->title(), QStringLiteral("Chapter"));
}

TEST_F(DocumentState, NamesBesideTheFileAndTheSecondSecurity)
{
    const QString mine = dir.filePath(QStringLiteral("mine.pdf"));
    doc->setFilePath(mine);
    EXPECT_TRUE(doc->description().endsWith(QStringLiteral(",mine.pdf")));

    // The private copy's name beside the file, then 1_name, then 2_1_name.
    const QString name = QFileInfo(doc->tempFilePath()).fileName();
    ASSERT_FALSE(name.isEmpty());
    EXPECT_EQ(doc->copyFilePath(), dir.filePath(name));
    writeFile(dir.filePath(name), "x");
    EXPECT_EQ(doc->copyFilePath(), dir.filePath(QStringLiteral("1_") + name));
    writeFile(dir.filePath(QStringLiteral("1_") + name), "x");
    EXPECT_EQ(doc->copyFilePath(), dir.filePath(QStringLiteral("2_1_") + name));

    // The second security object exists for PDF files, whatever the case of
    // the extension.
    doc->setFilePath(dir.filePath(QStringLiteral("notes.txt")));
    EXPECT_FALSE(doc->originalDocSecurity());
    doc->setFilePath(dir.filePath(QStringLiteral("upper.PDF")));
    EXPECT_TRUE(doc->originalDocSecurity());
    doc->setOriginalDocSecurity(nullptr);
    doc->setFilePath(mine);
    const auto original = doc->originalDocSecurity();
    ASSERT_TRUE(original);
    EXPECT_EQ(doc->originalDocSecurity(), original);
    EXPECT_NE(original, doc->docSecurity());

    // A security update of the document's own security marks it edited and
    // tells the delegate; the second one is not the document's delegate.
    struct SecuritySpy : GXPDFDocumentDelegate {
        int modified = 0;
        void pdfDocumentModifySecurity(GXPDFDocument *, std::nullptr_t) override { ++modified; }
    } spy;
    doc->setDelegate(&spy);
    ASSERT_TRUE(doc->docSecurity()->updateStandardSecurityCloneMarkEncrypAlgorithOwnerPasswordUserPasswordPermissionEncMatadata(
        QString(), 0, 4, QStringLiteral("owner"), QStringLiteral("user"), doc->docSecurity()->AcrobatPermissions(), true));
    EXPECT_EQ(spy.modified, 1);
    EXPECT_TRUE(doc->forceDocumentEdited());
    EXPECT_TRUE(doc->isDocumentEdited());
    EXPECT_TRUE(posted());
    doc->setDelegate(&log);
}

TEST_F(DocumentState, NamesWithPlaceholderCharactersAreKeptAsTyped)
{
    // Folder and file names may hold "%1"-style text; it must never be read
    // as a placeholder when names are built.
    QDir(dir.path()).mkdir(QStringLiteral("a%2b"));
    const QString folder = dir.filePath(QStringLiteral("a%2b"));
    const QString target = folder + QStringLiteral("/report %1 %3.pdf");
    ASSERT_TRUE(doc->saveToPathSecurityProgress(target, nullptr, nullptr));
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("report %1 %3.pdf")});

    doc->setFilePath(target);
    const QString name = QFileInfo(doc->tempFilePath()).fileName();
    writeFile(folder + QLatin1Char('/') + name, "x");
    EXPECT_EQ(doc->copyFilePath(), folder + QStringLiteral("/1_") + name);
}

} // namespace document_state_tests
