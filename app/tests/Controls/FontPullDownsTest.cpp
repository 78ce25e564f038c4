/*
 * Drives the font family, style and size pull-downs in a test window and checks their menus,
 * ticks, text fields and action counts. The fixture makes a font manager on a temporary file and
 * empties its recent fonts, so each test starts without a recent block. The family button fills
 * its menu on another thread, so tests wait for the menu before they use it, except the one about
 * pressing early. Entries are found by tag, and the ticked entries are compared as a whole list,
 * which also catches a stale second tick.
 */
#include "../ControlsTestSupport.h"
#include "MenuEntries.h"

#include "graphics/Font.h"
#include "resources/GXPDFFontManager.h"
#include "Controls/Fonts/MVFontButton.h"
#include "Controls/Fonts/MVFontManager.h"
#include "Controls/Fonts/MVFontSizeButton.h"
#include "Controls/Fonts/MVFontStyleButton.h"
#include "Controls/PullDowns/MVPictureMenuAction.h"
#include "controls/TextField.h"

#include <QFontDatabase>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace font_pull_downs_tests {

using namespace controlstest;

namespace {

class FontPullDowns : public ControlWindow {
public:
    void SetUp() override
    {
        ControlWindow::SetUp();
        MVFontManager::Options options;
        options.filePath = m_dir.filePath(QStringLiteral("groups.plist"));
        m_manager = std::make_unique<MVFontManager>(options);
        m_manager->waitUntilRead();
        // A fresh manager starts with the default font among the recent ones, so the group is
        // emptied once reading is done. Clearing it earlier could be undone by the read.
        m_manager->fontGroup(MVRecentFontsGroupName)->clear();
    }
    // The font button is given a plain pointer to the manager, so the manager may be released only
    // when no button is left to use it.
    void TearDown() override
    {
        // Controls go before their manager.
        qDeleteAll(window.findChildren<MVPullDownButton *>(Qt::FindDirectChildrenOnly));
        m_manager.reset();
    }
    MVFontButton *fontButton()
    {
        auto *b = place(new MVFontButton(&window, m_manager.get()), QRect(40, 40, 160, 24));
        waitForMenu(b);
        return b;
    }
    // ASSERT needs a function that returns nothing, so the wait stands apart from fontButton. On a
    // timeout only this function returns; the failure is recorded and the caller goes on.
    static void waitForMenu(MVFontButton *b)
    {
        ASSERT_TRUE(QTest::qWaitFor([b] { return b->isMenuInstalled(); }, 20000));
    }
    QStringList recent() const { return m_manager->fontGroup(MVRecentFontsGroupName)->fontNames(); }
    // A recent font appears twice in the menu, once in the family list and once in the recent
    // block. The flag given to tagForName tells the two entries apart.
    static QAction *familyEntry(MVFontButton *b, const QString &name)
    {
        return entryWithTag(b->menu(), MVFontButton::tagForName(name, false));
    }
    static QAction *recentEntry(MVFontButton *b, const QString &name)
    {
        return entryWithTag(b->menu(), MVFontButton::tagForName(name, true));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<MVFontManager> m_manager;
};

// Counts the action signals of one button. The button is the context object, so the connection
// ends with it; the lambda writes to this object, which must exist whenever the button acts.
struct Actions {
    int count = 0;
    void watch(MVPullDownButton *b)
    {
        QObject::connect(b, &MVPullDownButton::action, b, [this] { ++count; });
    }
};

} // namespace

TEST_F(FontPullDowns, MenuIsBuiltOnItsThreadAndOwnedByTheGuiThread)
{
    MVFontButton *b = fontButton();
    QMenu *m = b->menu();
    EXPECT_EQ(m->title(), "LocalFontMenu");
    // A QObject belongs to the thread that created it until it is moved, and a menu can only be
    // used from the GUI thread. The entries are checked one by one because an action that is not a
    // child of the menu would not move with it.
    EXPECT_EQ(m->thread(), QCoreApplication::instance()->thread());
    for (QAction *a : m->actions())
        EXPECT_EQ(a->thread(), QCoreApplication::instance()->thread());
    // No recent fonts: the hidden separator first, the first family chosen.
    EXPECT_EQ(m->actions().first(), b->separatorItem());
    EXPECT_FALSE(b->separatorItem()->isVisible());
    // The separator holds index 0 even while hidden, so the first family is at 1.
    EXPECT_EQ(b->selectedItem(), m->actions().at(1));
    EXPECT_EQ(b->selectedFontName(), GXPDFFontManager::availableFontNames().first());
    EXPECT_TRUE(MVPictureMenuAction::imageOf(m->actions().at(1)).height() > 10);
}

TEST_F(FontPullDowns, PressDuringTheBuildShowsOnlyThePressedLook)
{
    // The build is under way (or done) once the flag is set; a press then
    // never starts a second one, and with no menu yet opens nothing.
    auto *b = place(new MVFontButton(&window, m_manager.get()), QRect(40, 40, 160, 24));
    ASSERT_TRUE(QTest::qWaitFor([b] { return b->hasLoaded(); }, 5000));
    // Whether the menu is there yet depends on timing, and both cases are valid. The state is
    // noted before the press because the pressed look is only expected without a menu.
    const bool hadMenu = b->isMenuInstalled();
    press(b);
    if (!hadMenu) {
        EXPECT_EQ(b->endColor(), MVPullDownButton::pressedEndColor());
    }
    finish();
    // The menu may still be absent here, or the press may have opened it.
    if (b->menu())
        b->menu()->hide();
    waitForMenu(b);
    // Entries from a second build would arrive late, so the count is taken again after the event
    // loop has run for 50 ms.
    const int entries = int(b->menu()->actions().size());
    QTest::qWait(50);
    EXPECT_EQ(b->menu()->actions().size(), entries);
}

TEST_F(FontPullDowns, ChoosingFamiliesFillsTheRecentBlock)
{
    const QStringList families = GXPDFFontManager::availableFontNames();
    ASSERT_GE(families.size(), 8);
    MVFontButton *b = fontButton();
    Actions actions;
    actions.watch(b);

    // A family that is not recent joins the block on top, ticked.
    b->actionMenuItem(familyEntry(b, families[2]));
    EXPECT_EQ(actions.count, 1);
    EXPECT_EQ(recent(), QStringList{families[2]});
    EXPECT_TRUE(b->separatorItem()->isVisible());
    EXPECT_EQ(b->menu()->actions().first(), recentEntry(b, families[2]));
    // Only the entry in the recent block carries the tick; the entry of the same name in the
    // family list stays plain.
    EXPECT_EQ(tickedEntries(b->menu()), QList<QAction *>{recentEntry(b, families[2])});
    EXPECT_EQ(b->selectedFontName(), families[2]);

    b->actionMenuItem(familyEntry(b, families[3]));
    EXPECT_EQ(b->menu()->actions().first(), recentEntry(b, families[3]));
    EXPECT_EQ(tickedEntries(b->menu()), QList<QAction *>{recentEntry(b, families[3])});
    // Chosen again from the recent block: only the tick moves.
    const QList<QAction *> block = b->recentMenuItems();
    b->actionMenuItem(recentEntry(b, families[2]));
    EXPECT_EQ(b->recentMenuItems(), block);
    // The stored list does change: the font chosen last comes first there, while the menu block
    // still has families[3] on top.
    EXPECT_EQ(recent(), QStringList({families[2], families[3]}));
    EXPECT_EQ(tickedEntries(b->menu()), QList<QAction *>{recentEntry(b, families[2])});

    // Six more: the first one has left.
    for (int i = 4; i < 10 && i < families.size(); ++i)
        b->actionMenuItem(familyEntry(b, families[i]));
    // With ten or more families the loop chooses indexes 4 to 9. Those six fill the block by
    // themselves, so families[2] is pushed out.
    EXPECT_EQ(recent().size(), 6);
    EXPECT_FALSE(recentEntry(b, families[2]));
    EXPECT_EQ(b->recentMenuItems().size(), 6);

    // An installed font outside the menu: its display name, the tick stays.
    const QList<QAction *> ticked = tickedEntries(b->menu());
    // The field is compared only where this font is installed, but the tick must stay put in
    // either case.
    b->setSelectedFontName(QStringLiteral("DejaVu Sans Bold"));
    if (cocoa::Font::named(QStringLiteral("DejaVu Sans Bold"))) {
        EXPECT_EQ(b->textField()->stringValue(), "DejaVu Sans Bold");
    }
    EXPECT_EQ(tickedEntries(b->menu()), ticked);
}

TEST_F(FontPullDowns, OpenMenuHangsUnderTheControl)
{
    MVFontButton *b = fontButton();
    press(b);
    ASSERT_TRUE(b->menu()->isVisible());
    // The menu is expected one pixel below the control's height, so a control 24 high has its menu
    // at 25 in its own coordinates.
    const QPoint under = b->mapToGlobal(QPoint(0, b->height() + 1));
    EXPECT_EQ(b->menu()->geometry().left(), under.x());
    // A long font list would exceed the screen, so the height is limited and the rest has to be
    // scrolled.
    EXPECT_LE(b->menu()->height(), MVPullDownButton::kMenuHeightLimit);
    // Below the control when the screen has room for it.
    if (under.y() + b->menu()->height() <= b->screen()->availableGeometry().bottom()) {
        EXPECT_EQ(b->menu()->geometry().top(), under.y());
    }
    keepSheet(QStringLiteral("MVFontButton"),
              {{QStringLiteral("closed"), look(b)}, {QStringLiteral("open"), b->menu()->grab().toImage()}});
    b->menu()->hide();
    finish();
}

TEST_F(FontPullDowns, TypefacesOfAFamily)
{
    const QString noto = QStringLiteral("Noto Sans CJK JP");
    if (!QFontDatabase::families().contains(noto))
        GTEST_SKIP() << "Noto Sans CJK JP is not installed";
    // This button takes no manager; it works out the typefaces from the name it is given.
    auto *b = place(new MVFontStyleButton(&window), QRect(40, 80, 140, 24));
    Actions actions;
    actions.watch(b);
    // The name selects both the family to list and the face to tick: Bold has trait 2, which is
    // also the tag of its entry.
    b->initWithFontName(noto + QStringLiteral(" Bold"));
    QStringList labels;
    for (QAction *a : b->menu()->actions())
        labels << a->text();
    EXPECT_EQ(labels, QStringList({"Regular", "Bold"}));
    EXPECT_EQ(b->menu()->title(), "FontStyle");
    EXPECT_EQ(tickedEntries(b->menu()), QList<QAction *>{entryWithTag(b->menu(), 2)});
    EXPECT_EQ(b->selectedFontStyle(), 2);
    EXPECT_EQ(GXPDFFontManager::fontTrait(b->faceName()), 2);
    // The regular face of the listed family changes nothing.
    QMenu *listed = b->menu();
    b->initWithFontName(noto + QStringLiteral(" Regular"));
    // The same pointer shows that the menu was not built anew, and the tick stays on Bold although
    // the name given was the regular one.
    EXPECT_EQ(b->menu(), listed);
    EXPECT_EQ(tickedEntries(b->menu()), QList<QAction *>{entryWithTag(b->menu(), 2)});

    press(b);
    ASSERT_TRUE(b->menu()->isVisible());
    // The picture is taken now because choosing an entry closes the menu.
    const QImage open = b->menu()->grab().toImage();
    clickEntry(b->menu(), entryWithTag(b->menu(), 0));
    // One action in all, so neither call of initWithFontName above has sent any.
    EXPECT_EQ(actions.count, 1);
    EXPECT_EQ(tickedEntries(b->menu()), QList<QAction *>{entryWithTag(b->menu(), 0)});
    EXPECT_EQ(b->textField()->stringValue(), "Regular");
    finish();
    keepSheet(QStringLiteral("MVFontStyleButton"), {{QStringLiteral("closed"), look(b)}, {QStringLiteral("open"), open}});

    // A name that no font has still gives a usable menu with a single Regular entry, and faceName
    // hands the name back unchanged.
    b->initWithFontName(QStringLiteral("No Such Font 42"));
    ASSERT_EQ(b->menu()->actions().size(), 1);
    EXPECT_EQ(b->menu()->actions().first()->text(), "Regular");
    EXPECT_EQ(b->faceName(), "No Such Font 42");
}

TEST_F(FontPullDowns, SizesShownTickedAndTyped)
{
    auto *b = place(new MVFontSizeButton(&window), QRect(40, 120, 90, 24));
    Actions actions;
    actions.watch(b);
    EXPECT_EQ(b->menu()->title(), "Scale");
    EXPECT_EQ(b->menu()->actions().size(), 14);
    EXPECT_EQ(b->textField()->stringValue(), "12.0");
    // An entry's tag is the size itself, so 12.0 in the field goes with tag 12.
    EXPECT_EQ(tickedEntries(b->menu()), QList<QAction *>{entryWithTag(b->menu(), 12)});
    struct Case {
        float value;
        const char *shown;
        qint64 tickedTag;
    };
    // A tickedTag of -1 means no entry may be ticked. The results fit dropping the fraction and
    // then keeping the value between 0.1 and 1296: 10.7 becomes 10, 0.5 becomes 0 and is raised to
    // 0.1, and 5000 is lowered to 1296.
    const Case cases[] = {{0.5f, "0.1", -1}, {10.7f, "10.0", 10}, {5000.f, "1296", -1}, {-3.f, "0.1", -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        b->setFloatValue(c.value);
        EXPECT_EQ(b->textField()->stringValue(), c.shown);
        const QList<QAction *> ticked = tickedEntries(b->menu());
        if (c.tickedTag < 0) {
            EXPECT_TRUE(ticked.isEmpty());
        } else {
            EXPECT_EQ(ticked, QList<QAction *>{entryWithTag(b->menu(), c.tickedTag)});
        }
    }
    // Setting the value from code sends no action; only the user's input below does.
    EXPECT_EQ(actions.count, 0);

    // Typed.
    b->setFloatValue(12);
    b->textField()->setFocus();
    // With everything selected the typed digits replace the old text instead of joining it.
    b->textField()->selectAll();
    QTest::keyClicks(b->textField(), QStringLiteral("13"));
    QTest::keyClick(b->textField(), Qt::Key_Return);
    EXPECT_EQ(b->textField()->stringValue(), "13.0");
    // 13 is accepted although the menu has no such size, so the old tick at 12 must go.
    EXPECT_TRUE(tickedEntries(b->menu()).isEmpty());
    EXPECT_EQ(actions.count, 1);
    EXPECT_FLOAT_EQ(b->floatValue(), 13.0f);

    b->textField()->selectAll();
    QTest::keyClicks(b->textField(), QStringLiteral("abc"));
    QTest::keyClick(b->textField(), Qt::Key_Return);
    // Text that is not a number is refused: no action is sent and the last valid size returns to
    // the field.
    EXPECT_EQ(actions.count, 1);
    EXPECT_EQ(b->textField()->stringValue(), "13.0");

    // Chosen from the menu.
    press(b, QPoint(b->width() - 10, 12));
    ASSERT_TRUE(b->menu()->isVisible());
    const QImage open = b->menu()->grab().toImage();
    clickEntry(b->menu(), entryWithTag(b->menu(), 24));
    EXPECT_EQ(b->textField()->stringValue(), "24.0");
    EXPECT_EQ(tickedEntries(b->menu()), QList<QAction *>{entryWithTag(b->menu(), 24)});
    // One action for the typed 13 and one for the chosen 24; the refused text added none.
    EXPECT_EQ(actions.count, 2);
    finish();
    keepSheet(QStringLiteral("MVFontSizeButton"), {{QStringLiteral("closed"), look(b)}, {QStringLiteral("open"), open}});
}

} // namespace font_pull_downs_tests
