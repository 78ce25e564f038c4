// The action, destination, trigger table, bookmark and attachment models over
// a real engine document.

#include "action/GXPDFAction.h"
#include "action/GXPDFActionCollection.h"
#include "action/GXPDFAdditionalActions.h"
#include "bookmark/GXPDFBookmarkItem.h"
#include "bookmark/GXPDFBookmarkManager.h"
#include "values/color/GXPDFColor.h"
#include "action/GXPDFDestination.h"
#include "action/GXPDFDestinationImp.h"
#include "document/GXPDFDocument.h"
#include "attachment/GXPDFEmbeddedFile.h"
#include "attachment/GXPDFFileManager.h"
#include "attachment/GXPDFFileSpecification.h"
#include "core/GXPDFInternalInconsistencyException.h"
#include "page/GXPDFPage.h"
#include "values/strings/GXPDFStream.h"
#include "values/strings/GXPDFString.h"
#include "ModelDocFixtures.h"
#include "notifications/NotificationCenter.h"
#include "testsupport/PdfBuilder.h"
#include "testsupport/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace action_bookmark_attachment_tests {

using namespace modeldoc;
using nsVellum::IPDFDestination;
using nsVellum::Ref;

namespace {

using Actions = QList<std::shared_ptr<GXPDFAction>>;

// Pages of 612 x 792 points; page 1 carries a widget annotation of field "f".
QByteArray pdfWithWidget(int pages)
{
    // The references rely on the order of this list: 1 is the catalog, 2 the page tree, 3 the
    // widget, and the pages start at 4. With six pages the kids are 4 to 9. An object added before
    // the pages would shift them and break both the kids and the widget's /P.
    QList<QByteArray> objects;
    QByteArray kids;
    for (int i = 0; i < pages; ++i)
        kids += QByteArray::number(4 + i) + " 0 R ";
    objects << "<< /Type /Catalog /Pages 2 0 R >>"
            << "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>"
            << "<< /Type /Annot /Subtype /Widget /FT /Tx /T (f) /Rect [72 72 200 100] /P 4 0 R >>";
    for (int i = 0; i < pages; ++i)
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792]" + QByteArray(i == 0 ? " /Annots [3 0 R]" : "")
                       + " >>";
    return qwtest::pdfFromObjects(objects, "%PDF-1.7\n");
}

// A document opened from a file in a temporary folder of its own, with short ways to its actions
// and to the trigger table of its widget.
struct Doc {
    // Declared before doc, so it is destroyed after it: the document is released before its folder
    // is removed.
    QTemporaryDir dir;
    std::shared_ptr<GXPDFDocument> doc;

    explicit Doc(int pages = 6)
    {
        const QString path = dir.filePath("in.pdf");
        writeFile(path, pdfWithWidget(pages));
        open(path);
    }
    void open(const QString &path)
    {
        doc = GXPDFDocument::newDocument();
        // The tests take 1 as a successful opening; the null password stands for a file without
        // one.
        EXPECT_EQ(1, doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()));
    }
    // Replaces doc with one read back from disk, so what a test checks afterwards comes from the
    // file and not from memory. Managers, items and tables fetched earlier belong to the former
    // document, so the tests fetch theirs again.
    QString saveAndReopen(const QString &name)
    {
        const QString out = dir.filePath(name);
        EXPECT_TRUE(doc->saveToPathSecurityProgress(out, nullptr, nullptr));
        open(out);
        return out;
    }
    std::shared_ptr<GXPDFAction> action(long kind) { return GXPDFAction::pdfObjectKind(doc.get(), kind); }
    std::shared_ptr<GXPDFAdditionalActions> triggers()
    {
        // Page 0 has the widget as its single annotation, hence index 0 for both. The answer is
        // null when the engine gives no table, which callers test before use.
        auto table = Ref<nsVellum::IPDFAdditionalActions>::adopt(
            nsVellum::GetPdfAnnotAdditionalActions(doc->pageAtIndex(0)->pdfPageObject(), 0));
        return table ? std::make_shared<GXPDFAdditionalActions>(table.get()) : nullptr;
    }
};

IPDFDestination::PDFDestination record(int32_t type, uint64_t page, float left, float top, float zoom)
{
    IPDFDestination::PDFDestination r;
    r.type = type;
    r.pageNumber = page;
    r.left = left;
    r.top = top;
    r.zoom = zoom;
    return r;
}

// A non-zero exit gives "<failed>", which contains none of the texts the tests look for, so a
// broken tool run shows up as a failed expectation.
QString tool(const QString &program, const QStringList &args)
{
    QByteArray out;
    return qwtest::runTool(program, args, &out) == 0 ? QString::fromUtf8(out) : QStringLiteral("<failed>");
}

} // namespace

TEST(GXPDFActionModel, KindsAndTheirTests)
{
    Doc d;
    using Test = bool (GXPDFAction::*)() const;
    // The position in this table is the action kind. Slot 4 is null because no kind test is called
    // for it, and the inner loop steps over it; kind 4 itself is still created and must answer
    // false to the other eight.
    const Test tests[] = {&GXPDFAction::isGotoAction,       &GXPDFAction::isLaunchAction,
                          &GXPDFAction::isURLAction,        &GXPDFAction::isHideAction,
                          nullptr,                          &GXPDFAction::isSubmitFormAction,
                          &GXPDFAction::isResetFormAction,  &GXPDFAction::isImportDataAction,
                          &GXPDFAction::isJavaScriptAction};
    for (long kind = 0; kind <= 8; ++kind) {
        SCOPED_TRACE(kind);
        auto action = d.action(kind);
        ASSERT_TRUE(action);
        EXPECT_EQ(uint32_t(kind), action->kind());
        for (long other = 0; other <= 8; ++other) {
            if (tests[other]) {
                EXPECT_EQ(other == kind, (action.get()->*tests[other])());
            }
        }
    }
    // Kinds end at 8, so 9 gives null, as does a missing document.
    EXPECT_EQ(nullptr, d.action(9));
    EXPECT_EQ(nullptr, GXPDFAction::pdfObjectKind(nullptr, 0));
}

TEST(GXPDFActionModel, AccessorOfAnotherKindRaisesAndChangesNothing)
{
    Doc d;
    auto go = d.action(0);
    EXPECT_THROW(go->uri(), GXPDFInternalInconsistencyException);
    EXPECT_THROW(go->setUri("https://example.com"), GXPDFInternalInconsistencyException);
    EXPECT_THROW(go->pdfActionURI(), GXPDFInternalInconsistencyException);
    EXPECT_THROW(go->setSubmitFlag(4), GXPDFInternalInconsistencyException);
    // The refused setters left no trace: a new Goto action still has no destination. Asking for it
    // is allowed for this kind, so it answers null instead of raising.
    EXPECT_EQ(nullptr, go->dest());
    auto uri = d.action(2);
    EXPECT_THROW(uri->setPageNum(2), GXPDFInternalInconsistencyException);
    EXPECT_THROW(uri->javaScript(), GXPDFInternalInconsistencyException);
    EXPECT_TRUE(uri->uri().isNull());
    // EXPECT_THROW cannot look into the exception, so this one is caught by hand to check that it
    // names the accessor that was called.
    try {
        go->fields();
        FAIL() << "no exception";
    } catch (const GXPDFInternalInconsistencyException &e) {
        EXPECT_EQ("fields", e.method());
    }
}

TEST(GXPDFActionModel, GotoPageAndPositionBuildDestinations)
{
    Doc d;
    auto go = d.action(0);
    EXPECT_EQ(0, go->pageNum());
    EXPECT_EQ(QPointF(), go->position());

    // Setting a page on an action without a destination builds one of type 1 with zoom 1 and every
    // offset 0.
    go->setPageNum(3);
    auto dest = go->dest();
    ASSERT_TRUE(dest);
    EXPECT_EQ(3, go->pageNum());
    EXPECT_EQ(1, dest->explicitType());
    EXPECT_EQ(1.0, dest->zoom());
    EXPECT_EQ(QPointF(0, 0), dest->position());
    EXPECT_EQ(0, dest->right());
    EXPECT_EQ(0, dest->bottom());

    // The destination starts at zoom 2 and position (5, 6). Moving it must change the position
    // alone and keep page 3, type 1 and zoom 2.
    go->setDest(GXPDFDestination::pdfObject(record(1, 3, 5, 6, 2.0f)));
    go->setPosition(QPointF(72, 700));
    dest = go->dest();
    EXPECT_EQ(3, dest->pageNum());
    EXPECT_EQ(2.0, dest->zoom());
    EXPECT_EQ(1, dest->explicitType());
    EXPECT_EQ(QPointF(72, 700), go->position());

    // With the position set first, the new destination gets zoom 0, unlike the zoom 1 that
    // setPageNum gives. The two defaults differ and both are pinned here.
    auto fresh = d.action(0);
    fresh->setPosition(QPointF(10, 20));
    EXPECT_EQ(0, fresh->pageNum());
    EXPECT_EQ(0.0, fresh->dest()->zoom());
    EXPECT_EQ(QPointF(10, 20), fresh->position());
}

TEST(GXPDFActionModel, LaunchNamesAndSubmitFlags)
{
    Doc d;
    auto launch = d.action(1);
    // Colon-separated names come back with slashes, while a name that already has slashes comes
    // back unchanged.
    launch->setFileName("Disk:Folder:report.txt");
    EXPECT_EQ("Disk/Folder/report.txt", launch->fileName());
    launch->setFileName("/home/user/a.txt");
    EXPECT_EQ("/home/user/a.txt", launch->fileName());
    auto fileSpec = launch->fileSpec();
    ASSERT_TRUE(fileSpec); // a bare name is offered as a file specification
    EXPECT_EQ("/home/user/a.txt", fileSpec->localFileName());

    auto submit = d.action(5);
    struct Case {
        uint32_t flags;
        int fileType;
    };
    // 4 alone gives type 1. The bits 32 and 256 decide by themselves and win over 4: 36 is 32 + 4
    // and still gives 2, and 260 is 256 + 4 and still gives 3.
    for (const Case c : {Case{0, 0}, Case{4, 1}, Case{36, 2}, Case{32, 2}, Case{260, 3}, Case{256, 3}}) {
        submit->setSubmitFlag(c.flags);
        EXPECT_EQ(c.fileType, submit->submitFileType()) << c.flags;
    }
    // The five bits are set together, 707 in all, and each getter must find its own among them.
    // Setting 0 afterwards shows that old bits are replaced, not merged.
    submit->setSubmitFlag(1 | 2 | 64 | 128 | 512);
    EXPECT_TRUE(submit->submitIncludeFlag());
    EXPECT_TRUE(submit->submitIncludeEmptyFields());
    EXPECT_TRUE(submit->submitIncrementalChageFlag());
    EXPECT_TRUE(submit->submitCommentsFlag());
    EXPECT_TRUE(submit->submitConvertDataFlag());
    submit->setSubmitFlag(0);
    EXPECT_FALSE(submit->submitIncludeFlag() || submit->submitCommentsFlag() || submit->submitConvertDataFlag());

    // Fields never set are nullopt, and submitFieldDataFlag follows: false before the list is
    // stored, true after it.
    EXPECT_FALSE(submit->submitFields().has_value());
    EXPECT_FALSE(submit->submitFieldDataFlag());
    submit->setSubmitFields({"first", "second"});
    EXPECT_EQ((QStringList{"first", "second"}), submit->submitFields().value_or(QStringList{"<nil>"}));
    EXPECT_TRUE(submit->submitFieldDataFlag());

    auto hide = d.action(3);
    EXPECT_FALSE(hide->fields().has_value());
    // An empty list is a value of its own: once it is set, fields() has a value with no entries,
    // unlike the nullopt of a new action.
    hide->setFields({});
    ASSERT_TRUE(hide->fields().has_value());
    EXPECT_TRUE(hide->fields()->isEmpty());
}

TEST(GXPDFActionModel, TriggerPostsTheActionOnce)
{
    Doc d;
    auto action = d.action(2);
    int posts = 0;
    const void *object = nullptr;
    // Only the address of this variable matters: it is the key under which the observer is added
    // and removed.
    int observer = 0;
    auto &centre = cocoa::NotificationCenter::defaultCenter();
    centre.addObserver(&observer, GXPDFActionTriggerNotification, [&](const cocoa::Notification &n) {
        ++posts;
        object = n.object;
        EXPECT_TRUE(n.userInfo.isEmpty());
    });
    // The observer is removed right after this call and no event loop runs, so the count reaches 1
    // only if the notification is delivered within trigger().
    action->trigger();
    // The lambda refers to locals of this test, so it must be gone from the shared centre before
    // they are.
    centre.removeObserver(&observer);
    EXPECT_EQ(1, posts);
    EXPECT_EQ(action.get(), object);
    EXPECT_EQ("GXPDFActionTriggerNotification", GXPDFActionTriggerNotification);
}

// Puts one action of each kind on a single bookmark, saves, and reads the list back. The position
// in the list equals the kind, which the checks after reopening rely on.
TEST(GXPDFActionModel, EveryKindOnABookmarkSurvivesSaveAndReopen)
{
    Doc d;
    auto manager = GXPDFBookmarkManager::pdfObject(d.doc.get());
    auto item = manager->createBookmarkInsertAfter(nullptr, nullptr);
    item->setTitle("All kinds");

    Actions actions;
    for (long kind = 0; kind <= 8; ++kind)
        actions << d.action(kind);
    // 1.25 has an exact float form, so the zoom can survive the trip through the file without
    // rounding.
    actions[0]->setDest(GXPDFDestination::pdfObject(record(1, 4, 36, 500, 1.25f)));
    actions[1]->setFileName("Macintosh HD:Users:report.pdf");
    actions[1]->setOpenWithNewWindow(true);
    actions[2]->setUri("https://example.com/path?q=1");
    actions[2]->setMap(true);
    actions[3]->setFields({"name", "addr.zip"});
    actions[3]->setIsHide(false);
    actions[4]->setName("PrevPage");
    actions[5]->setSubmitFile("https://example.com/post");
    // 260 is 256 + 4, which must still read back as file type 3 after saving.
    actions[5]->setSubmitFlag(260);
    actions[5]->setSubmitFields({"a", "b"});
    actions[6]->setIsInclude(false);
    actions[6]->setResetFields({"c"});
    auto dataFile = GXPDFFileSpecification::pdfObject(d.doc.get());
    dataFile->setLocalFileName("values.fdf");
    actions[7]->setImportFile(dataFile);
    // The script holds an accented letter and a character beyond U+FFFF, which takes two UTF-16
    // units, so a string written in a single-byte encoding or cut between the units would not
    // compare equal.
    actions[8]->setJavaScript(QString::fromUtf8("this.print({bUI: true}); // \u00e9\U0001F600"));
    ASSERT_TRUE(item->setActions(actions));

    const QString out = d.saveAndReopen("kinds.pdf");
    // Two outside readers look at the saved file, so a mistake made alike by the model's writer
    // and reader would not pass unnoticed.
    EXPECT_TRUE(tool("mutool", {"show", out, "outline"}).contains("All kinds"));
    const QString json = tool("qpdf", {"--json", "--json-key=outlines", out});
    EXPECT_TRUE(json.contains("\"destpageposfrom1\": 4")) << json.toStdString();

    manager = GXPDFBookmarkManager::pdfObject(d.doc.get());
    item = manager->firstChild(nullptr);
    ASSERT_TRUE(item);
    const auto read = item->actions().value_or(Actions());
    // Stops the test before the indexing below: a missing list has become an empty one through
    // value_or and would be read out of range.
    ASSERT_EQ(9, read.size());
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(uint32_t(k), read[k]->kind());
    EXPECT_EQ(4, read[0]->pageNum());
    EXPECT_EQ(QPointF(36, 500), read[0]->position());
    EXPECT_FLOAT_EQ(1.25, read[0]->dest()->zoom());
    // The colons given before saving come back as slashes from the file too.
    EXPECT_EQ("Macintosh HD/Users/report.pdf", read[1]->fileName());
    EXPECT_TRUE(read[1]->openWithNewWindow());
    EXPECT_EQ("https://example.com/path?q=1", read[2]->uri());
    EXPECT_TRUE(read[2]->map());
    EXPECT_EQ((QStringList{"name", "addr.zip"}), read[3]->fields().value_or(QStringList()));
    EXPECT_FALSE(read[3]->isHide());
    EXPECT_EQ("PrevPage", read[4]->name());
    EXPECT_EQ("https://example.com/post", read[5]->submitFile());
    EXPECT_EQ(260u, read[5]->submitFlag());
    EXPECT_EQ(3, read[5]->submitFileType());
    EXPECT_EQ((QStringList{"a", "b"}), read[5]->submitFields().value_or(QStringList()));
    EXPECT_FALSE(read[6]->isInclude());
    EXPECT_EQ((QStringList{"c"}), read[6]->resetFields().value_or(QStringList()));
    ASSERT_TRUE(read[7]->importFile());
    EXPECT_EQ("values.fdf", read[7]->importFile()->localFileName());
    EXPECT_EQ(QString::fromUtf8("this.print({bUI: true}); // \u00e9\U0001F600"), read[8]->javaScript());
    // The item prefers its first Goto action's destination.
    EXPECT_EQ(4, item->pageNumber());
}

TEST(GXPDFAdditionalActionsModel, CacheFollowsItsOwnSetters)
{
    Doc d;
    auto table = d.triggers();
    ASSERT_TRUE(table);
    // The two getters differ on an empty trigger: actions() answers nullopt, actionsForKind() an
    // empty list. The valid kinds run from 0 to 20, and 21 gives nullopt from both.
    for (long kind = 0; kind <= 20; ++kind) {
        EXPECT_FALSE(table->actions(kind).has_value()) << kind;
        ASSERT_TRUE(table->actionsForKind(kind).has_value()) << kind;
        EXPECT_TRUE(table->actionsForKind(kind)->isEmpty());
    }
    EXPECT_FALSE(table->actions(21).has_value());
    EXPECT_FALSE(table->actionsForKind(21).has_value());

    auto first = d.action(8);
    first->setJavaScript("one");
    auto second = d.action(8);
    second->setJavaScript("two");
    EXPECT_TRUE(table->addActionKind(first, 3));
    EXPECT_TRUE(table->addActionKind(second, 3));
    // Compares shared pointers, so the table must hand back the very objects that were added and
    // not new wrappers of the same actions.
    EXPECT_EQ((Actions{first, second}), table->actions(3).value());

    // Reordered and stored back: the engine gets the new order; adding keeps it.
    Actions list = table->actions(3).value();
    list.swapItemsAt(0, 1);
    EXPECT_TRUE(table->setActionsActions(3, list));
    auto third = d.action(4);
    EXPECT_TRUE(table->addActionKind(third, 3));
    EXPECT_EQ((Actions{second, first, third}), table->actions(3).value());
    // A second wrapper over the same engine table starts without the first one's cache, so its
    // answer shows what really reached the engine. The scripts are compared because the wrapper
    // objects are new.
    GXPDFAdditionalActions fresh(table->pdfObjectAs<nsVellum::IPDFAdditionalActions>());
    const Actions fromEngine = fresh.actions(3).value_or(Actions());
    ASSERT_EQ(3, fromEngine.size());
    EXPECT_EQ("two", fromEngine[0]->javaScript());
    EXPECT_EQ("one", fromEngine[1]->javaScript());

    // An action not in the list is not written.
    EXPECT_FALSE(table->modifyActionKind(d.action(8), 3));
    // Editing the action is followed by modifyActionKind, which writes it back for this trigger.
    // After the swap this action is second, which is why saved[1] is checked after reopening.
    first->setJavaScript("one, edited");
    EXPECT_TRUE(table->modifyActionKind(first, 3));

    // Clearing keeps what an earlier answer held.
    EXPECT_TRUE(table->addActionKind(d.action(6), 14));
    // A copy of the list, holding its own references to the actions, so clearing the trigger must
    // not shorten it.
    const Actions before = table->actions(14).value();
    table->clear(14);
    EXPECT_FALSE(table->actions(14).has_value());
    EXPECT_EQ(1, before.size());

    // The engine refuses an action of another document; the cache still takes it.
    Doc other;
    auto foreign = other.action(2);
    // False reports the engine's refusal, yet the next line finds the foreign action in the cache.
    // The cache and the engine therefore disagree for trigger 5 until the file is read again.
    EXPECT_FALSE(table->setActionsActions(5, {foreign}));
    EXPECT_EQ((Actions{foreign}), table->actions(5).value());
    EXPECT_FALSE(table->setActionsActions(21, {first}));
    EXPECT_FALSE(table->actionsForKind(21).has_value());

    d.saveAndReopen("triggers.pdf");
    auto reread = d.triggers();
    const Actions saved = reread->actions(3).value_or(Actions());
    // Trigger 3 comes back with its three actions, while 14, cleared, and 5, refused by the
    // engine, come back with nothing.
    ASSERT_EQ(3, saved.size());
    EXPECT_EQ("one, edited", saved[1]->javaScript());
    EXPECT_FALSE(reread->actions(14).has_value());
    EXPECT_FALSE(reread->actions(5).has_value());
}

TEST(GXPDFDestinationModel, RecordsAndNames)
{
    auto dest = GXPDFDestination::pdfObject(record(1, 3, 10, 20, 1.5f));
    EXPECT_EQ(3, dest->pageNum());
    EXPECT_EQ(1, dest->explicitType());
    EXPECT_EQ(10, dest->left());
    EXPECT_EQ(20, dest->top());
    EXPECT_EQ(1.5, dest->zoom());
    EXPECT_EQ(QPointF(10, 20), dest->position());
    EXPECT_TRUE(dest->name().isNull());

    // The object is created with new, and adopt takes over that first reference without adding
    // one. It must outlive the use of the raw pointer passed to the wrapper.
    auto named = Ref<IPDFDestination>::adopt(new nsVellum::GXPDFDestinationImp(QString::fromUtf8("Kapitel \u00fc")));
    GXPDFDestination wrapper(named.get());
    EXPECT_EQ(QString::fromUtf8("Kapitel \u00fc"), wrapper.name());
    // A destination with just a name is not resolved here, as no document is involved; type, page
    // and zoom answer 0, 0 and 1.
    EXPECT_EQ(0, wrapper.explicitType());
    EXPECT_EQ(0, wrapper.pageNum());
    EXPECT_EQ(1.0, wrapper.zoom());
}

// Real files carry /Prev and /Parent back-links that contradict the
// /First and /Next chains readers draw the outline from.
TEST(GXPDFBookmarkModel, SiblingsAndParentsFollowTheDrawnOutline)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("links.pdf");
    // Top level A, B, C; C has C1 and C2. Every back-link is wrong or missing.
    ASSERT_TRUE(writeFile(path, qwtest::pdfFromObjects(
                                    {"<< /Type /Catalog /Pages 2 0 R /Outlines 4 0 R >>",
                                     "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                     "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
                                     "<< /Type /Outlines /First 5 0 R /Last 7 0 R /Count 5 >>",
                                     "<< /Title (A) /Parent 7 0 R /Prev 6 0 R /Next 6 0 R >>",
                                     "<< /Title (B) /Parent 6 0 R /Next 7 0 R >>",
                                     "<< /Title (C) /Prev 5 0 R /First 8 0 R /Last 9 0 R /Count 2 >>",
                                     "<< /Title (C1) /Parent 5 0 R /Prev 9 0 R /Next 9 0 R >>",
                                     "<< /Title (C2) /Parent 4 0 R /Prev 6 0 R >>"},
                                    "%PDF-1.7\n")));
    // What an outside reader draws.
    QByteArray json;
    const QStringList outlines = {QStringLiteral("--json"), QStringLiteral("--json-key=outlines")};
    ASSERT_EQ(0, qwtest::runTool(QStringLiteral("qpdf"), outlines + QStringList{path}, &json));
    // Turns the outline into one row per item, each item before its children. previous is local to
    // a call, so it starts empty on each level. For the file above the rows are A, B after A, C
    // after B, C1 under C, then C2 after C1 under C. It is a std::function because a lambda cannot
    // name itself.
    std::function<QStringList(const QJsonArray &, const QString &)> drawn = [&](const QJsonArray &items,
                                                                                  const QString &parent) {
        QStringList rows;
        QString previous;
        for (const QJsonValue &v : items) {
            const QString title = v.toObject().value("title").toString();
            rows << title + " prev=" + previous + " parent=" + parent;
            rows << drawn(v.toObject().value("kids").toArray(), title);
            previous = title;
        }
        return rows;
    };
    const QJsonArray top = QJsonDocument::fromJson(json).object().value("outlines").toArray();
    const QStringList expected = drawn(top, QString());
    // Without this count a failed parse could leave an empty list here, and an empty model would
    // then match it.
    ASSERT_EQ(5, expected.size());

    auto doc = GXPDFDocument::newDocument();
    ASSERT_EQ(1, doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()));
    auto manager = GXPDFBookmarkManager::pdfObject(doc.get());
    ASSERT_TRUE(manager);
    using Item = GXPDFBookmarkManager::Item;
    // Builds rows in the same format and order from the model, so the two lists can be compared
    // whole. Top-level items have no parent item and give an empty parent title.
    std::function<QStringList(const Item &)> model = [&](const Item &parent) {
        QStringList rows;
        for (const auto &item : manager->childItems(parent)) {
            const auto prev = manager->prevSibling(item);
            const auto up = item->parent();
            rows << item->title() + " prev=" + (prev ? prev->title() : QString()) + " parent="
                        + (up ? up->title() : QString());
            rows << model(item);
        }
        return rows;
    };
    EXPECT_EQ(expected, model(nullptr));

    // Edits follow the drawn outline too, and leave back-links other readers can trust.
    const auto items = manager->childItems(nullptr);
    ASSERT_EQ(3, items.size());
    // Removes B, the middle of three. Its neighbours must be joined, so the outline drawn from the
    // saved file shows C directly after A, with C's children untouched.
    manager->removeBookmark(items[1]);
    const QString saved = dir.filePath("edited.pdf");
    ASSERT_TRUE(doc->saveToPathSecurityProgress(saved, nullptr, nullptr));
    QByteArray check;
    // Exit code 0 means that qpdf found neither errors nor warnings in the edited file.
    EXPECT_EQ(0, qpdf({QStringLiteral("--check"), saved}, &check)) << check.constData();
    json.clear();
    ASSERT_EQ(0, qwtest::runTool(QStringLiteral("qpdf"), outlines + QStringList{saved}, &json));
    const QStringList after = drawn(QJsonDocument::fromJson(json).object().value("outlines").toArray(), QString());
    EXPECT_EQ(QStringList({"A prev= parent=", "C prev=A parent=", "C1 prev= parent=C", "C2 prev=C1 parent=C"}),
              after);
}

TEST(GXPDFBookmarkModel, StructureAndTargets)
{
    Doc d;
    auto manager = GXPDFBookmarkManager::pdfObject(d.doc.get());
    ASSERT_TRUE(manager);
    EXPECT_TRUE(manager->childItems(nullptr).isEmpty());
    EXPECT_EQ(nullptr, manager->firstChild(nullptr));

    // The arguments are the parent and the item to insert after: two nulls give a first item on
    // the top level, and a parent with a null sibling gives its first child.
    auto a = manager->createBookmarkInsertAfter(nullptr, nullptr);
    ASSERT_TRUE(a);
    // A new bookmark already has a destination: page 0, zoom 1, position (0, 0).
    EXPECT_EQ(0, a->pageNumber());
    auto dest = a->destination();
    ASSERT_TRUE(dest);
    EXPECT_EQ(1.0, dest->zoom());
    EXPECT_EQ(QPointF(0, 0), dest->position());
    a->setTitle("A");
    auto b = manager->createBookmarkInsertAfter(nullptr, a);
    b->setTitle("B");
    auto c = manager->createBookmarkInsertAfter(nullptr, b);
    c->setTitle("C");
    auto c1 = manager->createBookmarkInsertAfter(c, nullptr);
    auto c2 = manager->createBookmarkInsertAfter(c, c1);
    auto c3 = manager->createBookmarkInsertAfter(c, c2);

    EXPECT_EQ(nullptr, manager->prevSibling(c1));
    ASSERT_TRUE(manager->prevSibling(c3));
    EXPECT_TRUE(manager->prevSibling(c3)->equal(c2));
    // The top level has no parent item; its items have siblings all the same.
    ASSERT_TRUE(manager->prevSibling(c));
    EXPECT_TRUE(manager->prevSibling(c)->equal(b));
    EXPECT_EQ(nullptr, manager->prevSibling(a));
    EXPECT_TRUE(c1->parent()->equal(c));
    // A second wrapper around the same engine bookmark must count as equal: equality is about the
    // bookmark, not the wrapper object.
    EXPECT_TRUE(GXPDFBookmarkItem(c1->pdfBookmark()).equal(c1));
    EXPECT_FALSE(c1->equal(nullptr));
    EXPECT_FALSE(c1->equal(c2));

    // setPageNumber takes the top of the page's media box, keeps left.
    a->setDestination(GXPDFDestination::pdfObject(record(1, 1, 40, 10, 3.0f)));
    // From page 1, left 40, top 10, zoom 3 the item goes to page 2 with top 792, the height of the
    // media box. Left stays 40, and the zoom falls back to 1.
    EXPECT_TRUE(a->setPageNumber(2));
    dest = a->destination();
    EXPECT_EQ(2, dest->pageNum());
    EXPECT_EQ(1, dest->explicitType());
    EXPECT_EQ(1.0, dest->zoom());
    EXPECT_EQ(792, dest->top());
    EXPECT_EQ(40, dest->left());
    // The document has six pages, so 99 has no media box to take a top from. The call still
    // answers true, and top becomes 0.
    EXPECT_TRUE(a->setPageNumber(99));
    EXPECT_EQ(0, a->destination()->top());

    // A Goto action wins over the item's own destination.
    auto go = d.action(0);
    go->setPageNum(5);
    b->setActions({go});
    EXPECT_EQ(5, b->pageNumber());
    // The item's own destination is set to page 2 here, but pageNumber() goes on answering 5 from
    // the action.
    b->setPageNumber(2);
    EXPECT_EQ(5, b->pageNumber());

    c->setTitle("Intro");
    c->setDestination(GXPDFDestination::pdfObject(record(1, 3, 0, 0, 1)));
    EXPECT_TRUE(c->description().endsWith(" title:Intro pageNum:3")) << c->description().toStdString();
    EXPECT_TRUE(c->setPosition(QPointF(50, 50)));
    EXPECT_EQ(QPointF(0, 0), c->destination()->position());

    // Moves, colour, style and open state reach the saved outline.
    EXPECT_TRUE(manager->insertChildItemParentPos(a, c, c3));
    c->setColor(GXPDFColor::pdfObject(QColor(255, 0, 0)));
    c->setStyle(2);
    c->setExpandFlag(true);
    const QString out = d.saveAndReopen("bookmarks.pdf");
    const QString shown = tool("mutool", {"show", out, "outline"});
    EXPECT_TRUE(shown.contains("Intro")) << shown.toStdString();
    EXPECT_TRUE(shown.indexOf("Intro") < shown.indexOf("\"A\"") || shown.indexOf("Intro") < shown.lastIndexOf("A"))
        << shown.toStdString();

    manager = GXPDFBookmarkManager::pdfObject(d.doc.get());
    const auto top = manager->childItems(nullptr);
    ASSERT_EQ(2, top.size());
    EXPECT_EQ("Intro", top[1]->title());
    EXPECT_EQ(2u, top[1]->style());
    EXPECT_TRUE(top[1]->expandFlag());
    ASSERT_TRUE(top[1]->color());
    EXPECT_EQ(QColor(255, 0, 0), top[1]->color()->color());
    const auto kids = manager->childItems(top[1]);
    ASSERT_EQ(4, kids.size());
    EXPECT_EQ("A", kids[3]->title());

    // Clears the whole tree in one call, nested items included, and the top level must then be
    // empty.
    manager->removeAllBookmark();
    EXPECT_TRUE(manager->childItems(nullptr).isEmpty());
}

TEST(GXPDFAttachmentModel, FileIdentifiersRefuseShortData)
{
    Doc d;
    auto fileSpec = GXPDFFileSpecification::pdfObject(d.doc.get());
    ASSERT_TRUE(fileSpec);
    EXPECT_FALSE(fileSpec->fileID().has_value());
    // Both identifiers are exactly 16 bytes, the shortest length accepted.
    const QByteArray one = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
    const QByteArray two = QByteArray::fromHex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");
    EXPECT_TRUE(fileSpec->setFileID({one, two}));
    EXPECT_EQ((QList<QByteArray>{one, two}), fileSpec->fileID().value());

    // Short or missing values are refused and the pair stays as it was.
    const QList<QList<QByteArray>> refused = {{one.left(15), two}, {one, two.left(3)}, {one}, {}, {QByteArray(), two}};
    for (const auto &ids : refused) {
        EXPECT_FALSE(fileSpec->setFileID(ids));
        EXPECT_EQ((QList<QByteArray>{one, two}), fileSpec->fileID().value());
    }
    // Longer values give their first 16 bytes.
    EXPECT_TRUE(fileSpec->setFileID({two + "tail", one}));
    EXPECT_EQ((QList<QByteArray>{two, one}), fileSpec->fileID().value());
    EXPECT_TRUE(fileSpec->clearFileID());
    EXPECT_FALSE(fileSpec->fileID().has_value());
}

TEST(GXPDFAttachmentModel, AttachedFilesByName)
{
    Doc d;
    auto files = GXPDFFileManager::pdfObject(d.doc.get());
    ASSERT_TRUE(files);
    EXPECT_EQ(0, files->size());
    // Indexes outside the list give a null name or a null file instead of failing, on an empty
    // list and for negative numbers.
    EXPECT_TRUE(files->fileNameAtIndex(0).isNull());
    EXPECT_EQ(nullptr, files->fileAtIndex(-1));

    // Binary: embedded NULs and high bytes.
    static const char raw[] = "attached bytes \0\1\2 and more \xff\xfe\x80 end\0";
    // sizeof counts the terminator, so the payload holds three null bytes: the one in the middle,
    // the written one at the end and the terminator. The next line checks that. Code that treated
    // the data as a C string would cut it at the first.
    const QByteArray payload(raw, sizeof raw);
    ASSERT_EQ(3, payload.count(char(0)));
    const QString source = d.dir.filePath("payload.bin");
    writeFile(source, payload);
    // Builds a specification whose own file name is separate from the name it is later attached
    // under. The embedded stream reads from the source file, which stays in the temporary folder
    // for as long as d lives.
    auto makeSpec = [&](const QString &fileName) {
        auto fileSpec = GXPDFFileSpecification::pdfObject(d.doc.get());
        fileSpec->setUnicodeFileName(fileName);
        fileSpec->setDescText(QString::fromUtf8("d\u00e9sc"));
        auto embedded = fileSpec->newEmbeddedFile();
        embedded->setPdfStream(GXPDFStream::pdfObjectMode(source, 0));
        embedded->setSubtype("text/plain");
        return fileSpec;
    };
    auto report = makeSpec("report.txt");
    EXPECT_TRUE(files->appendFileSpec("report.txt", report));
    const long before = files->size();
    // Attached as "zz-notes.txt" although its file name is "notes.txt": lookup goes by the
    // attached name. The zz prefix puts it last both by name and by order of adding, so the check
    // of the last index holds either way.
    EXPECT_TRUE(files->appendFileSpec("zz-notes.txt", makeSpec("notes.txt")));
    EXPECT_EQ(before + 1, files->size());
    EXPECT_EQ("zz-notes.txt", files->fileNameAtIndex(files->size() - 1));
    // The name is taken, so the second attachment is refused even though it is the same
    // specification.
    EXPECT_FALSE(files->appendFileSpec("report.txt", report));

    // IDs are compared because each lookup may answer a new wrapper for the same file.
    EXPECT_EQ(report->ID(), files->fileByName("report.txt")->ID());
    EXPECT_EQ(files->fileAtIndex(0)->ID(), files->fileByName("report.txt")->ID());
    auto embedded = files->fileByName("report.txt")->embeddedFile();
    ASSERT_TRUE(embedded);
    // Sixteen bytes that begin with a null and have six more in a row, so a digest handled as text
    // would come back shortened.
    const QByteArray digest = QByteArray::fromHex("00ff10e3d8a1b2c3000000000000fe01");
    embedded->setCheckSum(digest);
    EXPECT_EQ(digest, embedded->checkSum());
    EXPECT_EQ("text/plain", embedded->subtype());
    EXPECT_EQ(payload.size(), embedded->fileSize());

    // Only the attached name changes: the old name no longer finds anything and the new one does.
    EXPECT_TRUE(files->replaceFileNameNewName("report.txt", "renamed.txt"));
    EXPECT_EQ(nullptr, files->fileByName("report.txt"));
    ASSERT_TRUE(files->fileByName("renamed.txt"));
    EXPECT_FALSE(files->removeFileByName("missing.txt"));
    EXPECT_EQ(2, files->size());
    // Swaps the specification under an unchanged name, so the lookup stays "zz-notes.txt" while
    // the file name behind it becomes "replacement.txt".
    EXPECT_TRUE(files->modifyFileFileSpec("zz-notes.txt", makeSpec("replacement.txt")));
    EXPECT_EQ("replacement.txt", files->fileByName("zz-notes.txt")->unicodeFileName());

    const QString out = d.saveAndReopen("attached.pdf");
    const QString listed = tool("qpdf", {"--list-attachments", out});
    EXPECT_TRUE(listed.contains("renamed.txt") && listed.contains("zz-notes.txt") && !listed.contains("report.txt"))
        << listed.toStdString();

    files = GXPDFFileManager::pdfObject(d.doc.get());
    auto saved = files->fileByName("renamed.txt");
    ASSERT_TRUE(saved);
    EXPECT_EQ(QString::fromUtf8("d\u00e9sc"), saved->descText());
    auto stream = saved->embeddedFile()->pdfStream();
    ASSERT_TRUE(stream);
    // The full payload, its null and high bytes included, must survive being embedded, saved and
    // read back.
    EXPECT_EQ(payload, stream->read(stream->getLength()));
    // Two files are left at this point. Removing index 0 leaves one, and index 7 is out of range,
    // so it is refused and changes nothing.
    EXPECT_TRUE(files->removeFileAtIndex(0));
    EXPECT_FALSE(files->removeFileAtIndex(7));
    EXPECT_EQ(1, files->size());
    EXPECT_TRUE(files->clear());
    EXPECT_EQ(0, files->size());
}

} // namespace action_bookmark_attachment_tests
