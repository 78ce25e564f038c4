/*
 * Runs page, security, information and save operations on real PDF files in a temporary folder and
 * checks the results from outside the model. A test builds a small PDF, opens it through openPath,
 * changes it through the document's managers, saves it, then reads the output back with qpdf or a
 * second open. Edits pass through the undo manager, whose groups decide the undo count and,
 * together with the force flag, the edited state. A successful save clears both, so the order of
 * edits, undos and saves matters throughout.
 */
#include "document/GXPDFDocInformation.h"
#include "document/GXPDFDocSecurity.h"
#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "values/strings/GXPDFStream.h"
#include "ModelDocFixtures.h"
#include "notifications/NotificationCenter.h"
#include "undo/UndoManager.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace document_edit_tests {

using namespace modeldoc;

namespace {

// Gives null unless openPassword returns 1, so callers can treat a non-null result as an opened
// document. The password defaults to a null string, which suits the unencrypted files made here.
std::shared_ptr<GXPDFDocument> openPath(const QString &path, const QString &password = QString())
{
    auto doc = GXPDFDocument::newDocument();
    if (doc && doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), password) != 1)
        return nullptr;
    return doc;
}

// Notes the positions the page manager reports, in call order, so a test can compare them with the
// indexes it passed in.
struct Recorder : GXPDFPageManagerDelegate {
    QList<qint64> inserted;
    QList<qint64> removed;
    void pdfPageManagerInsertPagesPositon(GXPDFPageManager *, Pages, qint64 position) override { inserted << position; }
    void pdfPageManagerRemovePages(GXPDFPageManager *, QList<qint64> indexes) override { removed << indexes; }
};

// Reads the texts from the saved file, not from the model, so the result shows the page order the
// engine really wrote. The save also ends the undo history, so steps made before this call can't
// be undone after it.
QStringList listTexts(GXPDFDocument &doc, const QString &path)
{
    doc.saveToPathSecurityProgress(path, nullptr, nullptr);
    return pageTexts(path, qpdfPageCount(path));
}

} // namespace

TEST(DocumentSecurity, PasswordChangesSurviveSaveAndReopen)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
    writeFile(plain, makeNumberedPdf(2));
    // Letters outside ASCII check that the password is encoded the same way when the file is
    // written and when it is opened.
    const QString user = QStringLiteral("ünïcødé-user");

    struct Case {
        uint32_t algorithm;
        const char *qpdfWords; // in --show-encryption
    };
    // The algorithm number passed in is not always the revision qpdf prints: 3 and 4 match, but 5
    // must show up as R = 6.
    const Case cases[] = {{3, "R = 3"}, {4, "R = 4"}, {5, "R = 6"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.algorithm);
        auto doc = openPath(plain);
        ASSERT_TRUE(doc);
        auto security = doc->docSecurity();
        // The restrictions are set before the update call because AcrobatPermissions() is read
        // from this same object as one of its arguments.
        security->setPrintAllowType(0);
        security->setChangeAllowType(4);
        security->setCopyingEnabled(false);
        security->setContentAccessibility(true);
        ASSERT_TRUE(security->updateStandardSecurityCloneMarkEncrypAlgorithOwnerPasswordUserPasswordPermissionEncMatadata(
            QString(), 0, c.algorithm, QStringLiteral("owner"), user, security->AcrobatPermissions(), true));
        EXPECT_TRUE(doc->forceDocumentEdited());
        EXPECT_TRUE(doc->isDocumentEdited());
        const QString out = dir.filePath(QStringLiteral("enc%1.pdf").arg(c.algorithm));
        // The security object has to be handed to the save; the other tests pass null there
        // because they don't change the encryption.
        ASSERT_TRUE(doc->saveToPathSecurityProgress(out, security, nullptr));

        QByteArray shown;
        EXPECT_EQ(qpdf({QStringLiteral("--password=owner"), QStringLiteral("--show-encryption"), out}, &shown), 0);
        EXPECT_TRUE(shown.contains(c.qpdfWords)) << shown.constData();
        EXPECT_TRUE(shown.contains("print low resolution: not allowed")) << shown.constData();
        QByteArray check;
        // qpdf returns a non-zero code for warnings as well as errors, so zero asks for a file
        // without either.
        EXPECT_EQ(qpdf({QStringLiteral("--password=owner"), QStringLiteral("--check"), out}, &check), 0) << check.constData();

        auto reopened = GXPDFDocument::newDocument();
        // The same document object takes both attempts: a missing password gives 4 and must leave
        // it able to open with the right password, which gives 1. Each attempt gets its own
        // stream.
        EXPECT_EQ(reopened->openPassword(GXPDFStream::pdfObjectMode(out, 0), QString()), 4);
        EXPECT_EQ(reopened->openPassword(GXPDFStream::pdfObjectMode(out, 0), user), 1);
        EXPECT_FALSE(reopened->docSecurity()->isOwner());
        EXPECT_FALSE(reopened->docSecurity()->canPrint());
        EXPECT_FALSE(reopened->docSecurity()->canExtractPage());

        // The user password alone cannot remove the owner's security.
        EXPECT_FALSE(reopened->docSecurity()->removePassword());
        EXPECT_FALSE(reopened->docSecurity()->isRemovePassword());
        // Owner rights are gained on the document already open, without another open. The same
        // removePassword call that was refused just above must now succeed.
        ASSERT_TRUE(reopened->docSecurity()->authenticateOwner(QStringLiteral("owner")));
        ASSERT_TRUE(reopened->docSecurity()->removePassword());
        EXPECT_TRUE(reopened->docSecurity()->isRemovePassword());
        const QString clear = dir.filePath(QStringLiteral("clear%1.pdf").arg(c.algorithm));
        // Removing the password changes the model first; the file loses its encryption when it is
        // saved with that security object.
        ASSERT_TRUE(reopened->saveToPathSecurityProgress(clear, reopened->docSecurity(), nullptr));
        QByteArray none;
        // No password is given here, since the cleared file must be readable without one.
        qpdf({QStringLiteral("--show-encryption"), clear}, &none);
        EXPECT_TRUE(none.contains("File is not encrypted")) << none.constData();
        EXPECT_EQ(qpdfPageCount(clear), 2);
    }
}

// Checks that a save is all or nothing: after a failure the folder holds no leftover file and the
// document still counts as edited, and after a success the old content is fully replaced.
TEST(DocumentSave, FailedSaveLeavesTheUsersFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mine.pdf"));
    writeFile(path, makeNumberedPdf(2));
    const QByteArray before = readFile(path);
    auto doc = openPath(path);
    ASSERT_TRUE(doc);
    doc->setFilePath(path);
    doc->pageManager()->createPage();
    // Event grouping stays on in this test and no event loop runs to end the group, so it is
    // closed by hand to make the new page a finished undo step.
    doc->undoManager()->closeAutomaticGroup();

    // A folder where the file should be: writing beside it works, the rename cannot.
    const QString blocked = dir.filePath(QStringLiteral("blocked.pdf"));
    // The subfolder keeps blocked.pdf from being an empty folder, which a rename or a simple
    // delete might otherwise clear away.
    QDir().mkpath(blocked + QStringLiteral("/inside"));
    EXPECT_FALSE(doc->saveToPathSecurityProgress(blocked, nullptr, nullptr));
    EXPECT_TRUE(QFileInfo(blocked).isDir());
    // Folders are not counted, so the one entry is mine.pdf. Hidden files are included so that a
    // temporary file left beside the target would raise the count.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    EXPECT_TRUE(doc->isDocumentEdited());

    // Saving over its own file replaces it whole.
    ASSERT_TRUE(doc->saveToPathSecurityProgress(path, nullptr, nullptr));
    EXPECT_NE(readFile(path), before);
    // Two numbered pages plus the one created above.
    EXPECT_EQ(qpdfPageCount(path), 3);
    EXPECT_FALSE(doc->isDocumentEdited());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(DocumentInformation, EditsUndoAndRedo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("info.pdf"));
    writeFile(path, makePdf({PageSetup{}}, QStringLiteral("1.4")));
    auto doc = openPath(path);
    ASSERT_TRUE(doc);
    auto info = doc->docInformation();
    ASSERT_TRUE(info);
    cocoa::UndoManager *um = doc->undoManager();
    // With event grouping off, one step() below is exactly one undo group, which makes the counts
    // predictable.
    um->setGroupsByEvent(false);
    // The version is given as a whole number: "1.4" in the file header becomes 14.
    EXPECT_EQ(info->version(), 14);
    EXPECT_TRUE(info->title().isNull());

    info->setTitle(QString(""));
    EXPECT_FALSE(um->canUndo());

    const auto step = [&](const std::function<void()> &change) {
        um->beginUndoGrouping();
        change();
        um->endUndoGrouping();
    };
    step([&] { info->setTitle(QStringLiteral("First")); });
    EXPECT_EQ(info->title(), QStringLiteral("First"));
    step([&] { info->setTitle(QStringLiteral("Second — Ω")); });
    step([&] { info->setCreator(QStringLiteral("maker")); });
    EXPECT_EQ(um->undoCount(), 2); // the creator is not undoable
    EXPECT_TRUE(doc->isDocumentEdited());
    // Undo walks back from "Second" to "First" to no title. The document is then clean although
    // the creator is still "maker", because the edited state follows the undo history and the
    // force flag, not a comparison of the content.
    um->undo();
    EXPECT_EQ(info->title(), QStringLiteral("First"));
    um->undo();
    EXPECT_TRUE(info->title().isEmpty());
    EXPECT_FALSE(doc->isDocumentEdited());
    um->redo();
    um->redo();
    EXPECT_EQ(info->title(), QStringLiteral("Second — Ω"));
    EXPECT_EQ(info->creator(), QStringLiteral("maker"));

    step([&] { info->setAuthor(QStringLiteral("Ann")); });
    doc->setForceDocumentEdited(true);
    um->undo();
    EXPECT_TRUE(info->author().isEmpty());
    EXPECT_TRUE(doc->isDocumentEdited()); // forced edits outlive the last undo

    info->setCreationDate(QStringLiteral("D:20240102030405+01'00'"));
    const QString out = dir.filePath(QStringLiteral("info-out.pdf"));
    ASSERT_TRUE(doc->saveToPathSecurityProgress(out, nullptr, nullptr));
    auto back = openPath(out);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->docInformation()->title(), QStringLiteral("Second — Ω"));
    // The comparison stops at the seconds, so the time zone part may be written in another form.
    EXPECT_TRUE(back->docInformation()->creationDate().startsWith(QStringLiteral("D:20240102030405")));
}

TEST(DocumentEditedState, NotificationsAndScale)
{
    auto doc = GXPDFDocument::newDocument();
    ASSERT_TRUE(doc && doc->create());
    int posts = 0;
    // Its address serves as the observer's identity, for adding and for removing; its value is not
    // used.
    int observer = 0;
    cocoa::NotificationCenter::defaultCenter().addObserver(
        &observer, GXPDFDocumentEditedStateChangeNotification, [&](const cocoa::Notification &) { ++posts; }, doc.get());
    // A post follows a change of the flag, not a call: true gives 1, true again stays at 1, and
    // false gives 2.
    doc->setForceDocumentEdited(true);
    EXPECT_EQ(posts, 1);
    EXPECT_TRUE(doc->isDocumentEdited());
    doc->setForceDocumentEdited(true);
    EXPECT_EQ(posts, 1);
    doc->setForceDocumentEdited(false);
    EXPECT_FALSE(doc->isDocumentEdited());
    EXPECT_EQ(posts, 2);

    struct ScaleSpy : GXPDFDocumentDelegate {
        QList<float> scales;
        void pdfDocumentModifyScale(GXPDFDocument *, float s) override { scales << s; }
    } spy;
    doc->setDelegate(&spy);
    // The new document already has scale 1.0, so this call must not reach the delegate and the
    // list holds 1.5 alone.
    doc->setScale(1.0);
    doc->setScale(1.5);
    EXPECT_EQ(spy.scales, QList<float>{1.5f});
    // The spy is destroyed before the document, so the document must drop its pointer first. The
    // observer has to go too, as the shared notification centre would otherwise keep a callback
    // that refers to this function's local variables.
    doc->setDelegate(nullptr);
    cocoa::NotificationCenter::defaultCenter().removeObserver(&observer);
}

TEST(DocumentPages, CreateInsertMoveSwapRemoveWithUndoThenSave)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pages.pdf"));
    writeFile(path, makeNumberedPdf(3));
    const QString otherPath = dir.filePath(QStringLiteral("other.pdf"));
    writeFile(otherPath, makePdf({PageSetup{QRectF(0, 0, 300, 400), QRectF(), 0, QStringLiteral("Foreign"), QByteArray()}}));
    auto doc = openPath(path);
    auto other = openPath(otherPath);
    ASSERT_TRUE(doc && other);
    auto manager = doc->pageManager();
    cocoa::UndoManager *um = doc->undoManager();
    um->setGroupsByEvent(false);
    Recorder recorder;
    manager->addDelegate(&recorder);

    // Identity: a second manager's page object matches by engine identity.
    GXPDFPageManager twin(manager->pdfPagesObject(), doc.get());
    EXPECT_EQ(manager->indexOfPage(twin.pageAtIndex(1)), 1);
    EXPECT_EQ(manager->indexOfPage(nullptr), -1);
    // A page object with no engine page behind it is not found, just like null.
    EXPECT_EQ(manager->indexOfPage(std::make_shared<GXPDFPage>()), -1);
    EXPECT_FALSE(pmIsBusy);

    const auto step = [&](const std::function<void()> &change) {
        um->beginUndoGrouping();
        change();
        um->endUndoGrouping();
    };
    std::shared_ptr<GXPDFPage> copied, created;
    // The page comes from another document, and the returned object belongs to this one. Its index
    // is 1 while pageNum is 2, as page numbers start at one.
    step([&] { copied = manager->insertPageIndex(other->pageAtIndex(0), 1); });
    ASSERT_TRUE(copied);
    EXPECT_EQ(manager->indexOfPage(copied), 1);
    EXPECT_EQ(copied->pageNum(), 2);
    step([&] { created = manager->createPageAtIndex(0); });
    ASSERT_TRUE(created);
    // No size is passed, so these are the default dimensions of a new page.
    EXPECT_NEAR(created->mediaBox().width(), 595.35, 0.01);
    EXPECT_NEAR(created->cropBox().height(), 841.95, 0.01);
    EXPECT_EQ(recorder.inserted, (QList<qint64>{1, 0}));
    EXPECT_EQ(manager->count(), 5);
    const QString saved1 = dir.filePath(QStringLiteral("s1.pdf"));
    // Inserting at 1 gives Page 1, Foreign, Page 2, Page 3; the blank page at 0 then pushes them
    // all back by one. The blank page has no text, hence the first empty entry.
    EXPECT_EQ(listTexts(*doc, saved1),
              (QStringList{QString(), QStringLiteral("Page 1"), QStringLiteral("Foreign"), QStringLiteral("Page 2"),
                           QStringLiteral("Page 3")}));
    // Saving cleared the undo steps; do the remove again and undo it.
    const auto page3 = manager->pageAtIndex(4);
    step([&] { EXPECT_TRUE(manager->removePage(page3)); });
    // The reported index is the page's place before the removal: the last of five pages is 4.
    EXPECT_EQ(recorder.removed, QList<qint64>{4});
    EXPECT_EQ(manager->pages().size(), 4);
    um->undo();
    ASSERT_EQ(manager->pages().size(), 5);
    EXPECT_EQ(manager->count(), 5);
    um->redo();
    EXPECT_EQ(manager->count(), 4);
    // Ends on an undo so that all five pages are present for the moves below.
    um->undo();
    EXPECT_EQ(manager->count(), 5);

    // Moves and swaps change the engine order only.
    const auto listBefore = manager->pages();
    EXPECT_TRUE(manager->movePageNewIndex(manager->pageAtIndex(0), 4));
    // The indexes refer to the unchanged page list, not to the moved order. The move gives Page 1,
    // Foreign, Page 2, Page 3, blank in the engine; list entries 1 and 2 are still Page 1 and
    // Foreign, so swapping them puts Foreign first.
    EXPECT_TRUE(manager->swapPagePage2(manager->pageAtIndex(1), manager->pageAtIndex(2)));
    EXPECT_EQ(manager->pages(), listBefore);
    const QString saved2 = dir.filePath(QStringLiteral("s2.pdf"));
    EXPECT_EQ(listTexts(*doc, saved2),
              (QStringList{QStringLiteral("Foreign"), QStringLiteral("Page 1"), QStringLiteral("Page 2"),
                           QStringLiteral("Page 3"), QString()}));
    auto reopened = openPath(saved2);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->pageCount(), 5);
    // The recorder is destroyed before the manager, so it must be unregistered while both exist.
    manager->removeDelegate(&recorder);
}

} // namespace document_edit_tests
