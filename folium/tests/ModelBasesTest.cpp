/*
 * Checks the model base classes: undo recording on page and document scope, delegate calls,
 * reference counts, result texts and the refusal to archive. The traced classes write setter calls
 * and undo hooks into one shared list, so a test can compare the exact order in which they ran.
 * Undo steps are closed when the current event ends, so tests call endEvent() between changes that
 * should be separate steps and before counting steps.
 */
#include "core/GXPDFDocObject.h"
#include "document/GXPDFDocument.h"
#include "core/GXPDFObject.h"
#include "page/GXPDFPage.h"
#include "core/GXPDFPageObject.h"
#include "notifications/NotificationCenter.h"
#include "undo/UndoManager.h"

#include <vellum/Factory.h>
#include <vellum/Progress.h>
#include <vellum/Ref.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QStringList>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// A page-scoped object with one undoable property and traced hooks.
class TracedMark : public GXPDFPageObject {
public:
    // Made without an engine object. The trace is borrowed and has to outlive the mark.
    TracedMark(std::shared_ptr<GXPDFPage> page, QStringList *trace)
        : GXPDFPageObject(nullptr, std::move(page))
        , m_trace(trace)
    {
    }
    // Records a call to itself with the old value. When undo runs that call, the setter records
    // again, and this gives the redo. The recording must come before the assignment, or the new
    // value would be stored as the one to return to.
    void setColor(const QString &color)
    {
        registerUndoRedo(&TracedMark::setColor, m_color);
        m_color = color;
        m_trace->append(QStringLiteral("set ") + color);
    }
    void beforeExecuteUodoRedo() override { m_trace->append(QStringLiteral("before")); }
    void afterExecuteUndoRedo() override { m_trace->append(QStringLiteral("after")); }
    QString color() const { return m_color; }

private:
    QString m_color = QStringLiteral("none");
    QStringList *m_trace;
};

// The same on the document scope.
class TracedInfo : public GXPDFDocObject {
public:
    TracedInfo(GXPDFDocument *document, QStringList *trace)
        : GXPDFDocObject(nullptr, document)
        , m_trace(trace)
    {
    }
    // Same pattern as setColor(), but through the document-scoped base, where each recorded call
    // brings its own pair of hooks.
    void setAuthor(const QString &author)
    {
        registerUndoRedo(&TracedInfo::setAuthor, m_author);
        m_author = author;
        m_trace->append(QStringLiteral("author ") + author);
    }
    void beforeExecuteUodoRedo() override { m_trace->append(QStringLiteral("info before")); }
    void afterExecuteUndoRedo() override { m_trace->append(QStringLiteral("info after")); }
    QString author() const { return m_author; }

private:
    QString m_author = QStringLiteral("nobody");
    QStringList *m_trace;
};

class ModelBases : public ::testing::Test {
protected:
    void SetUp() override
    {
        document = std::make_shared<GXPDFDocument>(nullptr);
        page = std::make_shared<GXPDFPage>(nullptr, document.get());
        mark = std::make_shared<TracedMark>(page, &trace);
        info = std::make_shared<TracedInfo>(document.get(), &trace);
        um = document->undoManager();
    }
    // Ends the current event, as the main loop would.
    void endEvent() { QCoreApplication::processEvents(); }

    // Declared first, so it is destroyed last: the traced objects hold a bare pointer to it.
    QStringList trace;
    std::shared_ptr<GXPDFDocument> document;
    std::shared_ptr<GXPDFPage> page;
    std::shared_ptr<TracedMark> mark;
    std::shared_ptr<TracedInfo> info;
    cocoa::UndoManager *um = nullptr;
};

} // namespace

TEST_F(ModelBases, GroupUndoRunsHooksAroundCallsInReverseOrder)
{
    // The mark reaches the document's undo manager through its page, so its steps and those of the
    // info object share one stack.
    ASSERT_EQ(mark->undoManager(), um);
    mark->beginUndoRedoGroup();
    mark->setColor(QStringLiteral("first"));
    endEvent(); // a group spans events
    mark->setColor(QStringLiteral("second"));
    mark->endUndoRedoGroup();
    endEvent();
    EXPECT_EQ(um->undoCount(), 1);
    EXPECT_EQ(mark->undoRedoGroupLevel(), 0u);

    trace.clear();
    um->undo();
    // The recorded old values are "none" and then "first". Undo runs them backwards, so the colour
    // passes through "first" before it reaches "none", with one pair of hooks around both calls.
    EXPECT_EQ(trace, QStringList({"before", "set first", "set none", "after"}));
    EXPECT_EQ(mark->color(), QStringLiteral("none"));

    trace.clear();
    um->redo();
    EXPECT_EQ(trace.first(), QStringLiteral("before"));
    EXPECT_EQ(trace.last(), QStringLiteral("after"));
    EXPECT_EQ(mark->color(), QStringLiteral("second"));
    EXPECT_TRUE(um->canUndo());
}

TEST_F(ModelBases, PageScopedRecordingsAreStepsOfTheirOwn)
{
    mark->setColor(QStringLiteral("red"));
    endEvent();
    mark->setColor(QStringLiteral("blue"));
    endEvent();
    // With no explicit group, each setter call in its own event is a separate step.
    EXPECT_EQ(um->undoCount(), 2);
    trace.clear();
    um->undo();
    EXPECT_EQ(trace, QStringList({"before", "set red", "after"}));
    um->undo();
    EXPECT_EQ(mark->color(), QStringLiteral("none"));
    um->redo();
    um->redo();
    EXPECT_EQ(mark->color(), QStringLiteral("blue"));
    EXPECT_TRUE(document->isDocumentEdited());
}

TEST_F(ModelBases, DocumentScopedRecordingsJoinTheEventGroup)
{
    int opened = 0;
    auto &center = cocoa::NotificationCenter::defaultCenter();
    // The address of the counter serves as the observer's key. The lambda refers to that local, so
    // the observer is removed before the test ends.
    center.addObserver(&opened, cocoa::UndoManager::DidOpenUndoGroupNotification,
                       [&](const cocoa::Notification &) { ++opened; }, um);
    info->setAuthor(QStringLiteral("A"));
    info->setAuthor(QStringLiteral("B"));
    // Read before the event ends, so that only groups opened by the two setter calls are counted.
    const int documentGroups = opened;
    endEvent();
    opened = 0;
    mark->setColor(QStringLiteral("red"));
    const int pageGroups = opened;
    endEvent();
    center.removeObserver(&opened);
    EXPECT_EQ(documentGroups, 1) << "only the event's own group";
    EXPECT_EQ(pageGroups, 2) << "the event's group and the object's own";

    um->undo(); // the page step
    trace.clear();
    um->undo(); // both document changes, each with its hooks
    // The old values were "nobody" and then "A", so undo sets "A" first. Both changes are one
    // step, but the hooks run for each call.
    EXPECT_EQ(trace, QStringList({"info before", "author A", "info after", "info before", "author nobody",
                                  "info after"}));
    EXPECT_EQ(info->author(), QStringLiteral("nobody"));
}

TEST_F(ModelBases, OtherObjectsJoinAnOpenGroupWithTheirOwnHooks)
{
    mark->beginUndoRedoGroup();
    info->setAuthor(QStringLiteral("A"));
    mark->setColor(QStringLiteral("red"));
    mark->endUndoRedoGroup();
    endEvent();
    EXPECT_EQ(um->undoCount(), 1);
    trace.clear();
    um->undo();
    // The mark's group supplies the outer pair of hooks. Inside it the calls run in reverse, so
    // the colour goes back first, and the author change brings its own pair.
    EXPECT_EQ(trace, QStringList({"before", "set none", "info before", "author nobody", "info after", "after"}));
}

TEST_F(ModelBases, RecordingOffRecordsNothing)
{
    mark->closeUndoRedo();
    EXPECT_FALSE(mark->canUndoRedo());
    // A begin while recording is off leaves the level at 0 and opens no group in the undo manager,
    // so the end below has nothing to close.
    mark->beginUndoRedoGroup();
    EXPECT_EQ(mark->undoRedoGroupLevel(), 0u);
    mark->setColor(QStringLiteral("red"));
    mark->endUndoRedoGroup();
    endEvent();
    EXPECT_EQ(mark->color(), QStringLiteral("red")) << "the change still happens";
    EXPECT_FALSE(um->canUndo());
    EXPECT_EQ(um->groupingLevel(), 0);

    mark->openUndoRedo();
    mark->endUndoRedoGroup(); // no open begin: ignored
    EXPECT_EQ(mark->undoRedoGroupLevel(), 0u);
    EXPECT_EQ(um->groupingLevel(), 0);

    // The plain constructor of the base leaves recording off.
    GXPDFPageObject plain;
    EXPECT_FALSE(plain.canUndoRedo());
    EXPECT_EQ(plain.undoManager(), nullptr);
}

TEST_F(ModelBases, ObjectsOutsideSharedOwnershipMakeNoDeferredCall)
{
    // No shared_ptr owns this object, so a recorded call could not keep it alive until undo. The
    // setter still changes the value, but no step is left behind.
    TracedInfo onStack(document.get(), &trace);
    onStack.setAuthor(QStringLiteral("X"));
    endEvent();
    EXPECT_EQ(onStack.author(), QStringLiteral("X"));
    EXPECT_FALSE(um->canUndo());
}

TEST_F(ModelBases, RecordedCallKeepsItsReceiverAlive)
{
    std::weak_ptr<TracedMark> weak = mark;
    mark->setColor(QStringLiteral("red"));
    endEvent();
    mark.reset();
    // The fixture has dropped its reference, so the recorded undo call is what still holds the
    // mark.
    ASSERT_FALSE(weak.expired());
    um->undo();
    // The undone call has recorded its redo, which now holds the mark, so lock() still gives an
    // object. Clearing the stack releases it.
    EXPECT_EQ(weak.lock()->color(), QStringLiteral("none"));
    um->removeAllActions();
    EXPECT_TRUE(weak.expired());
}

namespace {

// The empty body lets a delegate override only the calls it cares about.
struct ShapeDelegate : GXPDFDelegate {
    virtual void shapeMoved(GXPDFObject *, const QString &, int) {}
};
struct Recorder : ShapeDelegate {
    QStringList *log;
    QString name;
    GXPDFObject *source = nullptr;
    // Runs inside the callback, after the entry is logged, so a test can change the delegate list
    // in the middle of a fan-out.
    std::function<void()> during;
    Recorder(QStringList *l, QString n) : log(l), name(std::move(n)) {}
    void shapeMoved(GXPDFObject *object, const QString &to, int count) override
    {
        // The last field is 1 when the sender passed along is the expected source: "a:left:2:1"
        // means delegate a, value "left", count 2, right sender.
        log->append(QStringLiteral("%1:%2:%3:%4").arg(name, to).arg(count).arg(object == source));
        if (during)
            during();
    }
};
// A delegate without shapeMoved(): it counts in the list, but the fan-out has to pass over it.
struct Bystander : GXPDFDelegate {};

} // namespace

TEST(GXPDFObjectTest, DelegateListAndFanOut)
{
    GXPDFObject object;
    QStringList log;
    Recorder a(&log, QStringLiteral("a")), b(&log, QStringLiteral("b")), c(&log, QStringLiteral("c"));
    Bystander other;
    a.source = b.source = c.source = &object;
    object.addDelegate(&a);
    object.addDelegate(&a);
    object.addDelegate(&other);
    object.addDelegate(&b);
    object.removeDelegate(&c); // absent
    // The second add of a is ignored, which leaves a, other and b.
    EXPECT_EQ(object.delegateList().size(), 3);

    // Changes during a fan-out do not change it.
    a.during = [&] {
        // b was in the list when the call began and must still be reached; c joins too late and is
        // first called in the next fan-out.
        object.removeDelegate(&b);
        object.addDelegate(&c);
    };
    object.commitParams(&ShapeDelegate::shapeMoved, &object, QStringLiteral("left"), 2);
    EXPECT_EQ(log, QStringList({"a:left:2:1", "b:left:2:1"}));

    // Missing arguments arrive as null / zero.
    log.clear();
    a.during = nullptr;
    object.commitParams(&ShapeDelegate::shapeMoved);
    // The missing sender arrives as null and so does not match the source, which makes the last
    // field 0.
    EXPECT_EQ(log, QStringList({"a::0:0", "c::0:0"}));
    object.clearDelegateList();
    EXPECT_TRUE(object.delegateList().isEmpty());
}

namespace {
// Counts its destructions, to see that the last release deletes exactly once.
std::atomic<int> g_destroyed{0};
class CountedProgress : public nsVellum::CPdfUnknown<nsVellum::IPDFProgress> {
public:
    bool NeedToPauseNow() override { return false; }
    void SetRange(float, float) override {}
    void SetPos(float) override {}

protected:
    // Protected, so outside code cannot delete the object directly and has to go through
    // Release().
    ~CountedProgress() override { ++g_destroyed; }
};
} // namespace

TEST(GXPDFObjectTest, ReferenceCountsAcrossThreadsEndAtZero)
{
    g_destroyed = 0;
    // Starts with one reference, which the test keeps while the threads run, so the count cannot
    // reach zero early.
    auto *engine = new CountedProgress;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([engine] {
            for (int i = 0; i < 2000; ++i) {
                engine->AddRef();
                // The wrapper outlives the Release() below and gives back its own reference at the
                // end of the round. The 8 threads make 16000 such rounds, and one lost update
                // would show in the counts checked later.
                GXPDFObject wrapper(engine); // one reference of its own
                engine->Release();
            }
        });
    }
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(g_destroyed.load(), 0);
    // AddRef() returns the new count: 2 means that only the first reference was left after the
    // threads.
    EXPECT_EQ(engine->AddRef(), 2);
    EXPECT_EQ(engine->Release(), 1);
    EXPECT_EQ(engine->Release(), 0);
    EXPECT_EQ(g_destroyed.load(), 1);
}

TEST(GXPDFObjectTest, PrintResultTexts)
{
    struct Case {
        int64_t code;
        const char *text;
    };
    // Both 64-bit forms of 0x80004001, negative and positive, must give the same text. 0x180004001
    // has the same low 32 bits but must not match, so cutting the code to 32 bits without a range
    // check would be wrong.
    const Case cases[] = {
        {0, "成功"},
        {int32_t(0x80004001u), "接口未实现"},        // sign-extended
        {int64_t(0x80004001u), "接口未实现"},        // as an unsigned 32-bit value
        {int32_t(0x80131620u), "IO 错误"},
        {int32_t(0x8007000Eu), "内存不足"},
        {int32_t(0x80070004u), "未定义返回值"},      // between two listed codes
        {1, "未定义返回值"},
        {int64_t(0x180004001), "未定义返回值"},      // wider than 32 bits
    };
    for (const Case &c : cases)
        EXPECT_EQ(GXPDFObject::printResult(c.code), QString::fromUtf8(c.text)) << c.code;
}

namespace {
// Global because Qt takes the message handler as a plain function pointer, which cannot carry a
// capture.
QStringList g_messages;
void collectMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages << message;
}
} // namespace

TEST(ModelObjectArchiving, RefusedWithTheirMessages)
{
    g_messages.clear();
    const auto previous = qInstallMessageHandler(collectMessage);

    auto engine = nsVellum::Ref<nsVellum::IPDFFactory>::adopt(CreateFactory());
    ASSERT_TRUE(engine);
    // Holds a real engine object, so the refusal to encode is not merely the result of having
    // nothing to store.
    GXPDFObject object(engine.get());
    QByteArray archive;
    {
        QDataStream out(&archive, QIODevice::WriteOnly);
        object.encodeWithCoder(out);
    }
    EXPECT_TRUE(archive.isEmpty());

    QByteArray stored("\x01\x02\x03", 3);
    QDataStream in(&stored, QIODevice::ReadOnly);
    GXPDFObject decoded(in);
    EXPECT_EQ(decoded.pdfObject(), nullptr);
    // Decoding leaves the stream where it was: none of the three stored bytes is consumed.
    EXPECT_EQ(in.device()->pos(), 0);
    EXPECT_EQ(decoded.initAfterDecode(), &decoded);

    qInstallMessageHandler(previous);
    // One message from encoding and then one from decoding; initAfterDecode() adds none. The first
    // ends in the full-width exclamation mark U+FF01, the second in the ASCII one.
    EXPECT_EQ(g_messages, (QStringList{QStringLiteral("Invalid serialization\uFF01"),
                                       QStringLiteral("Invalid deserialization!")}));
}
