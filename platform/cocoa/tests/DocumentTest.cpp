/*
 * Checks how a document decides that it has been edited. A signed counter goes up for done and
 * redone changes, down for undone ones and to zero when cleared; anything but zero means edited.
 * The counter is driven first by direct calls and then through the document's own undo manager,
 * where a closed group counts as one change.
 */
#include "document/Document.h"
#include "undo/UndoManager.h"

#include <gtest/gtest.h>

using cocoa::Document;

TEST(Document, ChangeCountFollowsKinds)
{
    struct Case {
        std::vector<Document::ChangeType> changes;
        long count;
    };
    const Case cases[] = {
        {{}, 0},
        {{Document::ChangeDone}, 1},
        {{Document::ChangeDone, Document::ChangeUndone}, 0},
        {{Document::ChangeDone, Document::ChangeUndone, Document::ChangeRedone}, 1},
        {{Document::ChangeDone, Document::ChangeDone, Document::ChangeCleared}, 0},
        {{Document::ChangeCleared, Document::ChangeUndone}, -1}, // undone past the saved state
    };
    for (const Case &c : cases) {
        Document doc;
        for (auto change : c.changes)
            doc.updateChangeCount(change);
        EXPECT_EQ(doc.changeCount(), c.count);
        EXPECT_EQ(doc.isDocumentEdited(), c.count != 0);
    }
}

TEST(Document, EditedStateFollowsItsUndoManager)
{
    Document doc;
    Document other;
    cocoa::UndoManager *um = doc.undoManager();
    int value = 0;
    // Each call registers its own inverse. Undo therefore runs set(old), which registers the
    // opposite step in turn, and that is what gives redo something to run.
    std::function<void(int)> set = [&](int v) {
        const int old = value;
        um->registerUndo([&, old] { set(old); });
        value = v;
    };
    set(1);
    EXPECT_FALSE(doc.isDocumentEdited()) << "the step counts once its group closes";
    um->closeAutomaticGroup();
    EXPECT_TRUE(doc.isDocumentEdited());
    um->undo();
    EXPECT_FALSE(doc.isDocumentEdited());
    um->redo();
    EXPECT_EQ(doc.changeCount(), 1);
    um->beginUndoGrouping();
    um->endUndoGrouping();
    um->closeAutomaticGroup();
    EXPECT_EQ(doc.changeCount(), 1) << "an empty group is no change";
    // Clearing takes the count from 1 to 0 but leaves the undo step in place, so the undo that
    // follows brings it to -1.
    doc.updateChangeCount(Document::ChangeCleared);
    um->undo();
    EXPECT_TRUE(doc.isDocumentEdited()) << "undoing past a save edits the document";
    EXPECT_FALSE(other.isDocumentEdited()) << "another document's undo manager is not ours";
}

TEST(Document, FileLocation)
{
    Document doc;
    EXPECT_TRUE(doc.filePath().isNull());
    doc.setFilePath(QStringLiteral("/tmp/a b.pdf"));
    EXPECT_EQ(doc.filePath(), QStringLiteral("/tmp/a b.pdf"));
    EXPECT_EQ(doc.fileURL(), QUrl::fromLocalFile(QStringLiteral("/tmp/a b.pdf")));
    doc.setFileType(QStringLiteral("com.adobe.pdf"));
    EXPECT_EQ(doc.fileType(), QStringLiteral("com.adobe.pdf"));
}
