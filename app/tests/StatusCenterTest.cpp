/*
 * Checks how the status center tells its observers about changes: a differing record leads to one
 * will-change pass and one did-change pass, and an equal one is normally silent. Most of the work
 * is a table whose rows each act on a new center with two counting observers and then compare the
 * calls each observer received. The rows cover grouped changes, forced notices, saved records and
 * observers that come or go during a pass. Two further tests cover registration with a record,
 * clearing, the default values and the conversions between code ranges.
 */
#include "Shell/MVStatusCenter.h"
#include "Shell/MVStatusCodes.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// An observer that counts both passes and can run a hook inside either, which lets a case alter
// the center while it is still notifying.
class Counter : public MVStatusCenterDelegate {
public:
    // Without an argument the identifier is empty, which makes an observer that can be registered
    // but cannot save a record.
    explicit Counter(QString id = QString()) : identifier(std::move(id)) {}
    QString indentifierOfStatus(MVStatusCenter *) override { return identifier; }
    void statusWillChangedNewStatus(MVStatusCenter *center, const std::shared_ptr<MVStatus> &status) override
    {
        ++will;
        // Compares pointers, not contents. In an ordinary change the old record is still current
        // during this pass; in a forced notice the record passed in is already the current one.
        forced += status == center->currentStatus() ? 1 : 0;
        if (onWill)
            onWill(center);
    }
    void statusDidChanged(MVStatusCenter *center) override
    {
        ++did;
        if (onDid)
            onDid(center);
    }
    QString identifier;
    int will = 0;
    int did = 0;
    int forced = 0;
    // Both hooks run after the count is raised, so calls nested inside a hook are counted on top
    // of the call that started them.
    std::function<void(MVStatusCenter *)> onWill;
    std::function<void(MVStatusCenter *)> onDid;
};

// Gives every case the same start: two registered observers and a record in view mode with the
// select tool.
struct Fixture {
    MVStatusCenter center;
    Counter first{QStringLiteral("1")};
    Counter second{QStringLiteral("2")};
    Fixture()
    {
        center.registerStatusStatus(&first, nullptr);
        center.registerStatusStatus(&second, nullptr);
        // Works on a copy because writing straight into the current record would tell nobody and
        // leave changeStatus() nothing to compare.
        auto start = center.currentStatus()->copy();
        start->setMainMode(MVMainModeView);
        start->setHandleType(MVHandleTypeSelect);
        center.changeStatus(start);
        // The change above already notified both observers; zeroing leaves only the calls caused
        // by the case itself.
        first.will = first.did = second.will = second.did = 0;
    }
};

} // namespace

TEST(StatusCenterTest, NoticeCountsPerCase)
{
    struct Case {
        const char *name;
        std::function<void(Fixture &)> act;
        int will; // per observer
        int did;
        std::function<void(Fixture &)> check;
        // Set only where the second observer is dropped during the case and so sees fewer calls
        // than the first.
        int secondWill = -1; // -1: as the first observer
        int secondDid = -1;
    };
    const Case cases[] = {
        {"equal plain set", [](Fixture &f) { f.center.setMainMode(MVMainModeView); }, 0, 0, {}},
        {"plain set", [](Fixture &f) { f.center.setMainMode(MVMainModeEdit); }, 1, 1,
         [](Fixture &f) { EXPECT_EQ(f.center.mainMode(), 2); }},
        {"equal record", [](Fixture &f) { f.center.changeStatus(f.center.currentStatus()->copy()); }, 0, 0, {}},
        {"one group of three fields",
         [](Fixture &f) {
             // Between begin and end the setters write to the group's record, and the end applies
             // it as a whole. Three changed fields therefore cost one notice, not three.
             f.center.beginStatusGroup();
             f.center.setMainMode(MVMainModeComment);
             f.center.setHandleType(MVHandleTypeCreate);
             f.center.setHandleObject(MVHandleObjectHighlight);
             f.center.endStatusGroup();
         },
         1, 1,
         [](Fixture &f) {
             EXPECT_EQ(f.center.mainMode(), 1);
             EXPECT_EQ(f.center.handleType(), 1);
             EXPECT_EQ(f.center.handleObject(), 62);
             EXPECT_FALSE(f.center.isGroup());
         }},
        {"set back inside a group compares with the current record",
         [](Fixture &f) {
             // The second set asks for view mode, which the current record still has, so it is
             // dropped as no change. The group record keeps comment mode and the end applies 1.
             f.center.beginStatusGroup();
             f.center.setMainMode(MVMainModeComment);
             f.center.setMainMode(MVMainModeView);
             f.center.endStatusGroup();
         },
         1, 1, [](Fixture &f) { EXPECT_EQ(f.center.mainMode(), 1); }},
        {"-1 tool always reaches the group record",
         [](Fixture &f) {
             f.center.beginStatusGroup();
             // Written directly into the group record so that it differs from the current one. The
             // set to -1 equals the current tool but still gets through, which undoes the
             // difference, and the end has nothing to tell.
             f.center.groupStatus()->setHandleObject(MVHandleObjectFieldTextBox);
             f.center.setHandleObject(MVHandleObjectNone);
             EXPECT_EQ(f.center.groupStatus()->handleObject(), -1);
             f.center.endStatusGroup();
         },
         0, 0, {}},
        {"select drops the tool",
         [](Fixture &f) {
             // The group accounts for the first notice. Going back to select is the second, and it
             // resets the tool to -1 within that same notice.
             f.center.beginStatusGroup();
             f.center.setHandleType(MVHandleTypeCreate);
             f.center.setHandleObject(MVHandleObjectHighlight);
             f.center.endStatusGroup();
             f.center.setHandleType(MVHandleTypeSelect);
         },
         2, 2,
         [](Fixture &f) {
             EXPECT_EQ(f.center.handleType(), 0);
             EXPECT_EQ(f.center.handleObject(), -1);
         }},
        {"nested groups: the outer record wins",
         [](Fixture &f) {
             // The inner end applies form mode at once, giving 3 and the first notice, while the
             // outer group stays open. The outer end then applies its own comment mode, giving 1
             // and the second notice.
             f.center.beginStatusGroup();
             f.center.setMainMode(MVMainModeComment);
             f.center.beginStatusGroup();
             f.center.setMainMode(MVMainModeForm);
             f.center.endStatusGroup();
             EXPECT_EQ(f.center.mainMode(), 3);
             EXPECT_TRUE(f.center.isGroup());
             f.center.endStatusGroup();
         },
         2, 2,
         [](Fixture &f) {
             EXPECT_EQ(f.center.mainMode(), 1);
             EXPECT_FALSE(f.center.isGroup());
         }},
        {"group opened inside a callback",
         [](Fixture &f) {
             bool once = true;
             // Ending the inner group notifies again and re-enters this hook, so the flag is
             // lowered before the group opens; otherwise each pass would start another.
             f.first.onDid = [&once](MVStatusCenter *c) {
                 if (!once)
                     return;
                 once = false;
                 c->beginStatusGroup();
                 EXPECT_EQ(c->groupStatus()->mainMode(), 1); // starts from the record just applied
                 c->groupStatus()->setZoomType(3);
                 c->endStatusGroup();
             };
             f.center.beginStatusGroup();
             f.center.setMainMode(MVMainModeComment);
             f.center.endStatusGroup();
             // The hook refers to a local flag, so it must be gone before this function returns.
             f.first.onDid = nullptr;
         },
         2, 2,
         [](Fixture &f) {
             EXPECT_EQ(f.center.mainMode(), 1);
             EXPECT_EQ(f.center.currentStatus()->zoomType(), 3);
             EXPECT_FALSE(f.center.isGroup());
         }},
        {"forced notice",
         [](Fixture &f) {
             // Holding the old record allows the pointer comparison: a forced notice installs a
             // different object with equal contents.
             const auto before = f.center.currentStatus();
             f.center.forceStatusNotice();
             EXPECT_NE(f.center.currentStatus(), before);
             EXPECT_TRUE(f.center.statusHasNotChanaged(before));
             EXPECT_EQ(f.first.forced, 1);
         },
         1, 1, {}},
        {"in-place change then forced notice",
         [](Fixture &f) {
             // Changing the current record in place notifies nobody, so the single notice expected
             // here comes from the forced call.
             f.center.currentStatus()->setCanSave(true);
             f.center.forceStatusNotice();
         },
         1, 1, [](Fixture &f) { EXPECT_TRUE(f.center.currentStatus()->canSave()); }},
        {"record without font name always tells",
         [](Fixture &f) {
             auto s = f.center.currentStatus()->copy();
             // A record without a font name never compares equal, not even with its own copy, so
             // the second changeStatus() notifies as well.
             s->setFontName(QString());
             f.center.changeStatus(s);
             f.center.changeStatus(s->copy());
         },
         2, 2, {}},
        {"save, change, restore",
         [](Fixture &f) {
             // Saving is silent. The change to form mode and the restore to view mode make the two
             // notices, and the failed restore adds none.
             EXPECT_TRUE(f.center.saveStatus(&f.first));
             f.center.setMainMode(MVMainModeForm);
             EXPECT_TRUE(f.center.restoreStatus(&f.first));
             EXPECT_FALSE(f.center.restoreStatus(&f.second)); // never saved
         },
         2, 2, [](Fixture &f) { EXPECT_EQ(f.center.mainMode(), 0); }},
        {"save needs a registered observer with an identifier",
         [](Fixture &f) {
             // One observer has an identifier but is not registered, the other is registered but
             // has no identifier; both are refused.
             Counter stranger(QStringLiteral("x"));
             Counter anonymous;
             f.center.registerStatusStatus(&anonymous, nullptr);
             EXPECT_FALSE(f.center.saveStatus(&stranger));
             EXPECT_FALSE(f.center.saveStatus(&anonymous));
             EXPECT_FALSE(f.center.restoreStatus(&anonymous));
             // The observer is a local of this function, so it is taken out before its address
             // goes stale.
             f.center.removeStatus(&anonymous);
         },
         0, 0, {}},
        {"destroy drops the saved record and the observer",
         [](Fixture &f) {
             EXPECT_TRUE(f.center.saveStatus(&f.second));
             // Removes the registration along with the saved record, so the mode change below
             // reaches only the first observer.
             f.center.destroyStatus(&f.second);
             EXPECT_FALSE(f.center.hasSavedStatus(QStringLiteral("2")));
             f.center.setMainMode(MVMainModeLink);
         },
         1, 1, {}, 0, 0},
        {"an observer removed during a pass is not called",
         [](Fixture &f) {
             // The first observer is called before the second, so the removal takes effect within
             // the running pass: the second gets neither the will-change nor the did-change call.
             f.first.onWill = [&f](MVStatusCenter *c) { c->removeStatus(&f.second); };
             f.center.setMainMode(MVMainModeEdit);
             f.first.onWill = nullptr;
         },
         1, 1, {}, 0, 0},
        {"an observer registered during a pass joins from the next pass",
         [](Fixture &f) {
             // Shared with the hook, so the observer outlives the pass in which it is registered.
             auto late = std::make_shared<Counter>();
             f.first.onWill = [&f, late](MVStatusCenter *c) { c->registerStatusStatus(late.get(), nullptr); };
             f.center.setMainMode(MVMainModeEdit);
             // Cleared so that the next change does not register the late observer again.
             f.first.onWill = nullptr;
             // Joined during the will-change pass: the did-change pass is its first.
             EXPECT_EQ(late->will, 0);
             EXPECT_EQ(late->did, 1);
             f.center.setMainMode(MVMainModeForm);
             EXPECT_EQ(late->will, 1);
             f.center.removeStatus(late.get());
         },
         2, 2, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each row, so no count, hook or saved record carries over.
        Fixture f;
        c.act(f);
        EXPECT_EQ(f.first.will, c.will);
        EXPECT_EQ(f.first.did, c.did);
        EXPECT_EQ(f.second.will, c.secondWill < 0 ? c.will : c.secondWill);
        EXPECT_EQ(f.second.did, c.secondDid < 0 ? c.did : c.secondDid);
        if (c.check)
            c.check(f);
    }
}

// Registering with a record makes that record current and tells the new observer once. Registering
// the same observer again neither adds an entry nor notifies.
TEST(StatusCenterTest, RegisterWithRecordAndClear)
{
    MVStatusCenter center;
    Counter observer(QStringLiteral("a"));
    auto fresh = MVStatus::status();
    fresh->setMainMode(MVMainModeView);
    fresh->setHandleType(MVHandleTypeSelect);
    fresh->setCanOCR(true);
    center.registerStatusStatus(&observer, fresh);
    center.registerStatusStatus(&observer, nullptr); // once per identity
    EXPECT_EQ(center.observers().size(), 1);
    EXPECT_EQ(center.currentStatus(), fresh); // the record itself, no copy
    EXPECT_EQ(observer.did, 1);
    EXPECT_TRUE(center.saveStatus(&observer));
    // Drops the observers and saved records and goes back to a default record with mode -1,
    // without notifying: the count stays at 1.
    center.clear();
    EXPECT_TRUE(center.observers().isEmpty());
    EXPECT_FALSE(center.hasSavedStatus(QStringLiteral("a")));
    EXPECT_EQ(center.mainMode(), -1);
    EXPECT_EQ(observer.did, 1);
    center.endStatusGroup(); // nothing open: nothing happens
}

TEST(StatusCenterTest, DefaultsAndCodeConversions)
{
    const MVStatus s;
    EXPECT_EQ(s.mainMode(), -1);
    EXPECT_EQ(s.statusFlag(), 0xdfff);
    EXPECT_TRUE(s.leftSidebarHidden());
    EXPECT_EQ(s.scale(), 1.0);
    EXPECT_EQ(s.highlightColor(), QColor::fromRgbF(1, 1, 0));
    EXPECT_EQ(s.fontColor(), QColor(Qt::black));
    // The equality check below depends on this, since a record without a font name differs even
    // from its copy.
    EXPECT_FALSE(s.fontName().isEmpty());
    EXPECT_TRUE(s.isEqualToStatus(*s.copy()));

    // The annotation and field conversions are plain offsets within a range: annotKind takes 49
    // off codes 50 to 72, so 72 gives 23, and fieldKind adds 1, so 6 gives 7. The content codes
    // are mapped one by one: 100 gives 1, but 102 gives 0.
    struct Row {
        const char *name;
        qint64 (*convert)(qint64);
        // Inputs just outside a range are included because the answers differ: annotKind gives 0
        // for 49 and 73, while the others give -1. The way back can be narrower, as 72 converts to
        // 23 but 23 converts to -1.
        qint64 in, out;
    } rows[] = {{"annotKind 50", MVStatus::annotKind, 50, 1},   {"annotKind 72", MVStatus::annotKind, 72, 23},
                {"annotKind 49", MVStatus::annotKind, 49, 0},   {"annotKind 73", MVStatus::annotKind, 73, 0},
                {"annotHandle 13", MVStatus::annotHandleObject, 13, 62},
                {"annotHandle 22", MVStatus::annotHandleObject, 22, 71},
                {"annotHandle 23", MVStatus::annotHandleObject, 23, -1},
                {"annotHandle 0", MVStatus::annotHandleObject, 0, -1},
                {"fieldKind 0", MVStatus::fieldKind, 0, 1},     {"fieldKind 6", MVStatus::fieldKind, 6, 7},
                {"fieldKind 7", MVStatus::fieldKind, 7, -1},    {"fieldHandle 1", MVStatus::fieldHandleObject, 1, 0},
                {"fieldHandle 7", MVStatus::fieldHandleObject, 7, 6},
                {"fieldHandle 8", MVStatus::fieldHandleObject, 8, -1},
                {"contentKind 100", MVStatus::contentKind, 100, 1},
                {"contentKind 101", MVStatus::contentKind, 101, 2},
                {"contentKind 102", MVStatus::contentKind, 102, 0},
                {"contentKind 104", MVStatus::contentKind, 104, 4},
                {"contentKind 105", MVStatus::contentKind, 105, -1},
                {"contentHandle 0", MVStatus::contentHandleObject, 0, 102},
                {"contentHandle 1", MVStatus::contentHandleObject, 1, 100},
                {"contentHandle 3", MVStatus::contentHandleObject, 3, 103},
                {"contentHandle 5", MVStatus::contentHandleObject, 5, -1}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.convert(r.in), r.out);
    }
}
