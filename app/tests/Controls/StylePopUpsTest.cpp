/*
 * Tests the pop-up buttons for dash styles, line ends, font families and typefaces, mostly by
 * comparing menu entries, ticks and sample pictures. In each of these menus entry 0 is a title
 * entry that mirrors the current choice, and the real choices start at index 1. A choice is made
 * either by clicking in the open menu or by handing the entry straight to the button. The tests
 * also fix when a menu is built or rebuilt, since entries held from before a rebuild may no longer
 * belong to it. The fixture supplies a font manager backed by a temporary directory, with an empty
 * list of recent fonts.
 */
#include "../ControlsTestSupport.h"
#include "MenuEntries.h"

#include "resources/GXPDFFontManager.h"
#include "Controls/PullDowns/MVDashStyleButton.h"
#include "Controls/PullDowns/MVDashStylePopBtn.h"
#include "Controls/Fonts/MVFontButton.h"
#include "Controls/Fonts/MVFontManager.h"
#include "Controls/Fonts/MVFontPopBtn.h"
#include "Controls/PullDowns/MVPullDownButton.h"
#include "Controls/Fonts/MVFontStylePopBtn.h"
#include "Controls/PullDowns/MVLineEndStyleButton.h"
#include "Controls/PullDowns/MVLineEndStylePopBtn.h"
#include "Controls/PullDowns/MVPictureMenuAction.h"

#include <QFontDatabase>
#include <QMenu>
#include <QTemporaryDir>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace style_pop_ups_tests {

using namespace controlstest;

namespace {

// Gives every test its own font manager and clears the window before that manager goes.
class StylePopUps : public ControlWindow {
public:
    void SetUp() override
    {
        ControlWindow::SetUp();
        MVFontManager::Options options;
        // The groups are kept in a temporary directory, so a test neither reads nor changes the
        // font groups of the person running it.
        options.filePath = m_dir.filePath(QStringLiteral("groups.plist"));
        m_manager = std::make_unique<MVFontManager>(options);
        // The reading must be over before the group is fetched and emptied on the next line.
        m_manager->waitUntilRead();
        // Starting without recent fonts lets the tests compare the block of recent entries
        // exactly.
        m_manager->fontGroup(MVRecentFontsGroupName)->clear();
    }
    void TearDown() override
    {
        // The widgets go before the manager because the font pop-up was handed a raw pointer to
        // it. Deleting the direct children is enough, as each one deletes its own.
        qDeleteAll(window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
        m_manager.reset();
    }
    static QStringList titles(const QList<QAction *> &items)
    {
        QStringList t;
        for (QAction *a : items)
            t << a->text();
        return t;
    }
    // Declared before the manager and so destroyed after it: the directory outlasts the object
    // that uses a file in it.
    QTemporaryDir m_dir;
    std::unique_ptr<MVFontManager> m_manager;
};

// A template because each button class is connected through the action signal of its own type.
template <class T>
struct Count {
    int count = 0;
    void watch(T *b)
    {
        QObject::connect(b, &T::action, b, [this] { ++count; });
    }
};

} // namespace

// Style n sits at entry n + 1 because the title comes first: style 2 is ticked at entry 3, and a
// click on entry 5 gives style 4.
TEST_F(StylePopUps, DashStyleShownTickedAndKeptWhenDisabled)
{
    auto *b = place(new MVDashStylePopBtn(&window), QRect(20, 20, 130, 26));
    Count<MVDashStylePopBtn> actions;
    actions.watch(b);
    // The title entry and five styles.
    ASSERT_EQ(b->itemArray().size(), 6);
    EXPECT_EQ(MVPictureMenuAction::tag(b->itemAtIndex(0)), MVDashStylePopBtn::kTitleTag);
    b->setDashStyle(2);
    EXPECT_EQ(tickedEntries(b->popUpMenu()), QList<QAction *>{b->itemAtIndex(3)});
    // Drawn at the widget's own pixel ratio, since images of different pixel sizes would not
    // compare equal.
    const QImage sample = MVDashStyleButton::drawDashStyleSample(2, true, b->devicePixelRatioF());
    EXPECT_EQ(MVPictureMenuAction::imageOf(b->itemAtIndex(0)), sample);
    EXPECT_FALSE(b->icon().isNull());
    const QImage enabledLook = look(b);
    // Disabling redraws all the samples in their disabled form but must keep the style and its
    // tick.
    b->setEnabled(false);
    EXPECT_EQ(b->dashStyle(), 2);
    EXPECT_EQ(MVPictureMenuAction::imageOf(b->itemAtIndex(0)),
              MVDashStyleButton::drawDashStyleSample(2, false, b->devicePixelRatioF()));
    for (int i = 1; i < 6; ++i)
        EXPECT_EQ(MVPictureMenuAction::imageOf(b->itemAtIndex(i)),
                  MVDashStyleButton::drawDashStyleSample(i - 1, false, b->devicePixelRatioF()));
    EXPECT_EQ(tickedEntries(b->popUpMenu()), QList<QAction *>{b->itemAtIndex(3)});
    const QImage disabledLook = look(b);
    b->setEnabled(true);

    // Chosen in the open menu.
    click(b);
    ASSERT_TRUE(b->popUpMenu()->isVisible());
    // Grabbed before the click, which makes the choice and closes the menu.
    const QImage open = b->popUpMenu()->grab().toImage();
    clickEntry(b->popUpMenu(), b->itemAtIndex(5));
    EXPECT_EQ(b->dashStyle(), 4);
    EXPECT_EQ(actions.count, 1);
    finish();
    keepSheet(QStringLiteral("MVDashStylePopBtn"), {{QStringLiteral("style 2"), enabledLook},
                                                     {QStringLiteral("disabled"), disabledLook},
                                                     {QStringLiteral("open"), open}});
}

// Setting the type does not touch the entries at once: the count stays at 22 and drops to 11 only
// after something makes the button rebuild its menu.
TEST_F(StylePopUps, LineEndTypeTakesEffectAtTheNextRebuild)
{
    auto *b = place(new MVLineEndStylePopBtn(&window), QRect(20, 60, 140, 30));
    Count<MVLineEndStylePopBtn> actions;
    actions.watch(b);
    EXPECT_EQ(b->itemArray().size(), 22);
    b->setType(1);
    EXPECT_EQ(b->itemArray().size(), 22);
    // Switching the button off and on serves here only to trigger that rebuild.
    b->setEnabled(false);
    b->setEnabled(true);
    ASSERT_EQ(b->itemArray().size(), 11);
    // The first is the title entry; ten start entries follow.
    QAction *circle = b->itemAtIndex(2);
    // Hands the entry to the button directly, without opening the menu. Entry 2 stands for start
    // style 1, as the title takes index 0.
    b->clickMenuItem(circle);
    EXPECT_EQ(b->startStyle(), 1);
    EXPECT_EQ(b->endStyle(), 9);
    EXPECT_EQ(actions.count, 1);
    EXPECT_EQ(tickedEntries(b->popUpMenu()), QList<QAction *>{circle});
    // The title shows both ends in one sample, so it has to be redrawn when only the start is
    // chosen.
    EXPECT_EQ(MVPictureMenuAction::imageOf(b->itemAtIndex(0)),
              MVLineEndStyleButton::drawBorderStyleSample(1, 9, true, b->devicePixelRatioF()));
    keepSheet(QStringLiteral("MVLineEndStylePopBtn"), {{QStringLiteral("start circle"), look(b)}});
}

// The menu is built late, at the first selection, and its block of recent fonts is rebuilt only
// when a family is chosen that is not in it yet.
TEST_F(StylePopUps, FontPopUpBuildsAtTheFirstSelectionAndRebuildsTheBlockOnlyForNewFamilies)
{
    const QStringList families = GXPDFFontManager::availableFontNames();
    // The test uses the families at 0, 1 and 3, so it needs at least four installed.
    ASSERT_GE(families.size(), 4);
    // The group is filled before the button exists, so that the first build already finds two
    // recent fonts.
    m_manager->fontGroup(MVRecentFontsGroupName)->addFontNames({families[0], families[1]});
    auto *b = place(new MVFontPopBtn(&window, m_manager.get()), QRect(20, 100, 180, 26));
    Count<MVFontPopBtn> actions;
    actions.watch(b);
    EXPECT_FALSE(b->hasLoaded());
    b->setSelectedFontName(families[1]);
    ASSERT_TRUE(b->hasLoaded());
    EXPECT_EQ(b->popUpMenu()->title(), "LocalFontMenu");
    EXPECT_EQ(b->itemAtIndex(0), b->titleItem());
    // The block in group order at first.
    EXPECT_EQ(titles(b->recentMenuItems()), QStringList({families[0], families[1]}));
    EXPECT_EQ(b->itemAtIndex(1), b->recentMenuItems().at(0));
    EXPECT_EQ(b->titleItem()->text(), families[1]);
    EXPECT_EQ(b->text(), families[1]);
    EXPECT_EQ(b->selectedFontName(), families[1]);

    // Opening hides the title entry and keeps the block.
    const QList<QAction *> block = b->recentMenuItems();
    press(b);
    ASSERT_TRUE(b->popUpMenu()->isVisible());
    // The title entry serves the closed button only. It is hidden while the menu is open and must
    // be visible again after a choice.
    EXPECT_FALSE(b->titleItem()->isVisible());
    EXPECT_LE(b->popUpMenu()->height(), MVPullDownButton::kMenuHeightLimit);
    const QImage open = b->popUpMenu()->grab().toImage();
    b->popUpMenu()->hide();
    finish();
    EXPECT_EQ(b->recentMenuItems(), block);
    // Neither selecting a name from code nor opening and closing the menu counts as an action.
    EXPECT_EQ(actions.count, 0);

    // A family not yet recent: the block is rebuilt in reverse group order.
    QAction *family = entryWithTag(b->popUpMenu(), MVFontButton::tagForName(families[3], false));
    // Stops here if the family has no entry, before a null pointer is handed to the button.
    ASSERT_TRUE(family);
    b->clickMenuItem(family);
    EXPECT_EQ(actions.count, 1);
    // The new family joins the group after 0 and 1, and the reverse order then lists 3, 1, 0.
    EXPECT_EQ(titles(b->itemArray().mid(1, 3)), QStringList({families[3], families[1], families[0]}));
    EXPECT_EQ(b->itemAtIndex(1)->text(), families[3]);
    // The family's own entry was clicked, but the tick goes to its entry in the recent block and
    // to no other.
    EXPECT_EQ(tickedEntries(b->popUpMenu()), QList<QAction *>{b->itemAtIndex(1)});
    EXPECT_TRUE(b->titleItem()->isVisible());
    EXPECT_EQ(b->text(), families[3]);

    // A name no entry has: an empty title.
    b->setSelectedFontName(QStringLiteral("No Such Font 42"));
    EXPECT_EQ(b->titleItem()->text(), QString());
    keepSheet(QStringLiteral("MVFontPopBtn"), {{QStringLiteral("closed"), look(b)}, {QStringLiteral("open"), open}});
}

TEST_F(StylePopUps, TypefacePopUpRebuildsForAnyFace)
{
    const QString noto = QStringLiteral("Noto Sans CJK JP");
    // The expected faces are those of one particular font, so the test is skipped where that font
    // is missing.
    if (!QFontDatabase::families().contains(noto))
        GTEST_SKIP() << "Noto Sans CJK JP is not installed";
    auto *b = place(new MVFontStylePopBtn(&window), QRect(20, 140, 140, 26));
    Count<MVFontStylePopBtn> actions;
    actions.watch(b);
    // Starts empty: only the title entry.
    EXPECT_EQ(b->itemArray(), QList<QAction *>{b->titleItem()});
    b->initWithFontName(noto);
    // "Regular" appears twice because the title entry repeats the chosen face ahead of the real
    // entries.
    EXPECT_EQ(titles(b->itemArray()), QStringList({"Regular", "Regular", "Bold"}));
    EXPECT_EQ(b->selectedFontStyle(), 0);
    QMenu *menu = b->popUpMenu();
    // Kept only to compare addresses. The rebuild replaces this entry, so it must not be
    // dereferenced afterwards.
    const QAction *regular = b->itemAtIndex(1);
    b->initWithFontName(noto + QStringLiteral(" Bold"));
    // The menu object survives the rebuild while its entries are new ones.
    EXPECT_EQ(b->popUpMenu(), menu);
    EXPECT_NE(b->itemAtIndex(1), regular);
    // The face name alone decides the style: the name ending in Bold gives 2, the plain family
    // name gave 0.
    EXPECT_EQ(b->selectedFontStyle(), 2);
    EXPECT_EQ(tickedEntries(b->popUpMenu()), QList<QAction *>{b->itemAtIndex(2)});
    EXPECT_EQ(b->text(), "Bold");
    EXPECT_EQ(GXPDFFontManager::fontTrait(b->faceName()), 2);

    b->clickMenuItem(b->itemAtIndex(1));
    EXPECT_EQ(actions.count, 1);
    EXPECT_EQ(b->text(), "Regular");
    const QImage shown = look(b);

    b->initWithFontName(QStringLiteral("No Such Font 42"));
    // An unknown font still leaves something to choose: the title and a single entry named
    // "RegularStyle".
    ASSERT_EQ(b->itemArray().size(), 2);
    EXPECT_EQ(b->itemAtIndex(1)->text(), "RegularStyle");
    EXPECT_EQ(b->text(), "RegularStyle");
    keepSheet(QStringLiteral("MVFontStylePopBtn"), {{QStringLiteral("regular"), shown}, {QStringLiteral("unknown"), look(b)}});
}

} // namespace style_pop_ups_tests
