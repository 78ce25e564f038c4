// The three OCR language lists: the OCR language window, the Preferences
// list and the converter's OCR pane, each driven by clicks on their rows.

#include "Controls/Converter/DVPreferencesCheckBoxCell.h"
#include "OCR/LanguageController.h"
#include "OCR/MVLanguageDescriptor.h"
#include "OCR/MVOCRCheckBox.h"
#include "OCR/MVOCRController.h"
#include "OCR/MVOCRPreferencesViewController.h"
#include "Shell/MVMessageBox.h"
#include "Shell/Preferences/PreferencesWindowController.h"
#include "controls/Button.h"
#include "defaults/UserDefaults.h"
#include "transmute/DVConfig.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace ocr_language_lists_tests {

namespace {

// Wraps the row numbers one by one in QVariants, the form in which the choice goes into the
// config. The order is kept, so {7, 2} stays 7 then 2, and an empty list gives an empty list.
QVariantList variants(const QList<int> &list)
{
    QVariantList out;
    for (int i : list)
        out << i;
    return out;
}

// The window and the pane are shared controllers that outlive a test, so the fixture lends them a
// config and a defaults file in a temporary folder and takes both back afterwards. The user's own
// settings stay out of it.
class OcrLanguageListsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_config = std::make_unique<DVConfig>(m_dir.filePath(QStringLiteral("Transmute.conf")));
        // The path is read before it is redirected on the next line, since TearDown needs the old
        // one to put it back.
        m_oldSettings = cocoa::UserDefaults::standardUserDefaults().settingsPath();
        cocoa::UserDefaults::standardUserDefaults().setSettingsPath(m_dir.filePath(QStringLiteral("defaults.ini")));
        // With no resize duration the window has its final size as soon as a toggle returns, which
        // the size checks rely on.
        MVOCRController::setResizeDuration(0);
        m_window = MVOCRController::shareWindowController();
        m_window->setConfigs(m_config.get());
        m_pane = MVOCRPreferencesViewController::sharedController();
        m_pane->setConfigs(m_config.get());
        // The returned view is dropped: the call is made for its effect, before a test touches the
        // pane's buttons.
        m_pane->view();
    }
    void TearDown() override
    {
        // A test may end with the alert sheet still up, as the refused close does. It is answered
        // here so the shared window enters the next test without it.
        if (m_window->alert())
            m_window->alert()->clickFirstBtn();
        m_window->window()->hide();
        // Both controllers were given a raw pointer to m_config, which dies with the fixture. They
        // go back to the shared config first, so neither is left pointing at a destroyed object.
        m_window->setConfigs(&DVConfig::share());
        m_pane->setConfigs(&DVConfig::share());
        cocoa::UserDefaults::standardUserDefaults().setSettingsPath(m_oldSettings);
    }
    // The window over this stored choice, its rows rebuilt.
    void prepare(const QList<int> &stored, bool single)
    {
        // The choice and the mode must be in the config before loadOCRLanguages() runs, because
        // the rows are rebuilt from them.
        m_config->setValueForKey(variants(stored), QString::fromLatin1(DVPrefKey_ocrLanguageIndexesArray));
        m_config->setIsOCRUseSingleLanguage(single);
        m_window = MVOCRController::shareWindowController();
        m_window->loadOCRLanguages();
    }
    // Hands the row's button straight to the window's click handler, so no mouse event and no
    // visible window are needed.
    void clickRow(int index) { m_window->updateSelectedLanguages(m_window->rowButton(index)); }
    // Reads the choice off the rows, hence in table order. stored() reads the config, which keeps
    // the order of choosing: after clicks on 7 and then 2 the two give {2, 7} and {7, 2}.
    QList<int> chosenRows() const { return m_window->latestOCRLanguageIDs(); }
    QList<int> stored() const { return m_config->ocrLanguageIndexes(); }

    // Declared before m_config, so it is destroyed after it and the folder still exists while the
    // config goes away.
    QTemporaryDir m_dir;
    std::unique_ptr<DVConfig> m_config;
    QString m_oldSettings;
    MVOCRController *m_window = nullptr;
    MVOCRPreferencesViewController *m_pane = nullptr;
};

} // namespace

TEST_F(OcrLanguageListsTest, TheWindowsRowsFollowClicksInBothModes)
{
    // One run: the stored choice and mode to start from, the rows clicked in turn, then the
    // expected choice as the config holds it and as the rows show it. For example {0} with clicks
    // 7, 2, 0 passes through {0, 7} and {0, 7, 2} to {7, 2}.
    struct Case {
        const char *name;
        QList<int> stored;
        bool single;
        QList<int> clicks;
        QList<int> expectStored;
        QList<int> expectRows; // table order
    } cases[] = {
        {"the last language stays", {0}, false, {0}, {0}, {0}},
        {"7 then 2 kept in the order chosen", {0}, false, {7, 2, 0}, {7, 2}, {2, 7}},
        {"single mode replaces, a second click keeps", {3}, true, {9, 9}, {9}, {9}},
        {"single mode from nothing", {}, true, {4}, {4}, {4}},
        {"all 25 can be chosen", {0}, false,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from its own stored choice, so the cases don't depend on one another
        // although they share one window.
        prepare(c.stored, c.single);
        for (int i : c.clicks)
            clickRow(i);
        EXPECT_EQ(stored(), c.expectStored);
        EXPECT_EQ(chosenRows(), c.expectRows);
        // Rows outside the expected choice are checked too, so a row left ticked by an earlier
        // case would show up here.
        for (int i = 0; i < 25; ++i) {
            const MVLanguage &row = m_window->languages()[i];
            const bool chosen = c.expectRows.contains(i);
            EXPECT_EQ(row.statusImage, chosen ? QStringLiteral("checkbox-2_-down") : QStringLiteral("checkbox-2_unable"));
            EXPECT_EQ(row.blueBorderHidden, !chosen);
            // The font size tells the rows apart: row 0 has 10 points and row 24 has 34.
            EXPECT_EQ(m_window->rowButton(i)->font().pointSizeF(), i + 10);
            EXPECT_TRUE(m_window->rowButton(i)->title().isEmpty());
        }
    }
}

TEST_F(OcrLanguageListsTest, SingleModeKeepsTheFirstRowAndTheTitleNamesTheChoice)
{
    // The choice is stored out of table order on purpose. Row 2 is the French one, and the title
    // names it although 7 was stored first; the dots stand for the others.
    prepare({7, 2, 5}, false);
    EXPECT_EQ(m_window->toggleButton()->title(), QStringLiteral("Select OCR language (Fran\u00e7ais, ...)"));
    const QTextCharFormat look = m_window->titleSelectLanguage().formatAt(0);
    EXPECT_EQ(look.foreground().color(), QColor(38, 165, 252));
    EXPECT_EQ(look.font().family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(look.font().pixelSize(), 13);

    // Setting the box does not switch the mode by itself here, so the handler is called next. The
    // box must be set first, as it carries the new mode.
    m_window->singleModeCheckBox()->setChecked(true);
    m_window->switchSingleSelectionMode();
    EXPECT_TRUE(m_config->isOCRUseSingleLanguage());
    // Of 7, 2 and 5 the lowest row survives, not the first one stored.
    EXPECT_EQ(stored(), QList<int>{2});
    EXPECT_EQ(chosenRows(), QList<int>{2});
    EXPECT_EQ(m_window->toggleButton()->title(), QStringLiteral("Select OCR language (Fran\u00e7ais)"));
    // The converter's pane follows the window's change.
    EXPECT_EQ(m_pane->languagesArray()[2].isSelected, 1);
    // The pane was not told to load here; its rows changed because the window's switch reached it.
    EXPECT_EQ(m_pane->languagesArray()[7].isSelected, 0);
}

TEST_F(OcrLanguageListsTest, TheWindowResizesAndWillNotCloseWithoutALanguage)
{
    prepare({0}, false);
    QWidget *w = m_window->window();
    w->show();
    // The folded window is 326 high and the unfolded one 522, with the width staying at 580. The
    // second toggle must return to exactly the first size.
    EXPECT_EQ(w->size(), QSize(580, 326));
    m_window->toogleLanguagesView();
    EXPECT_EQ(w->size(), QSize(580, 522));
    EXPECT_TRUE(m_window->isLanguagesViewShown());
    m_window->toogleLanguagesView();
    EXPECT_EQ(w->size(), QSize(580, 326));

    // An empty stored list: both buttons answer with the alert sheet.
    m_config->setValueForKey(QVariantList{}, QString::fromLatin1(DVPrefKey_ocrLanguageIndexesArray));
    // A local copy lets the two lambdas capture just the pointer; they take no test object with
    // them.
    MVOCRController *window = m_window;
    // Going on and cancelling are put through the same checks, because both are refused while no
    // language is stored.
    const std::function<void()> presses[] = {[window] { window->gotoOCR(); }, [window] { window->cancelOCR(); }};
    for (const auto &press : presses) {
        press();
        ASSERT_TRUE(m_window->alert());
        // The sheet's texts are gathered from its labels wherever they sit, so the check does not
        // depend on the layout.
        QStringList texts;
        for (QLabel *label : m_window->alert()->window()->findChildren<QLabel *>())
            texts << label->text();
        EXPECT_TRUE(texts.contains(QStringLiteral("Select OCR Language:")));
        EXPECT_TRUE(texts.contains(
            QStringLiteral("Please select at least one language to ensure the accuracy of recognition.")));
        EXPECT_TRUE(w->isVisible());
        // The sheet is answered, and the event loop gets a moment afterwards, so that the second
        // press has to raise an alert of its own.
        m_window->alert()->clickFirstBtn();
        QTest::qWait(10);
    }
    // No row chosen: the close button is refused as well.
    QList<MVLanguage> rows = m_window->languages();
    // The loop changes a copy of the rows. The window sees nothing of it until setLanguages()
    // hands the copy back.
    for (MVLanguage &row : rows)
        row.setChosen(false);
    m_window->setLanguages(rows);
    // QWidget::close() returns false when the close event was ignored, so this shows the refusal
    // itself and the next line its result.
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(m_window->alert());
}

TEST_F(OcrLanguageListsTest, GoingOnAnswersOneAndWritesTheSelectionInTableOrder)
{
    prepare({0}, false);
    auto &defaults = cocoa::UserDefaults::standardUserDefaults();
    QWidget area;
    LanguageController preferences(&area);
    // The globals are about to point at a list that lives on this test's stack, so their old
    // values are kept and put back at the end. The checks in between are EXPECTs, which don't
    // return early and so can't skip the restoring.
    LanguageController *oldShared = sharedOCRLanguageController;
    const int oldLoaded = sharedPreferencesWindowLoaded;
    sharedOCRLanguageController = &preferences;
    sharedPreferencesWindowLoaded = 1;

    // Starting from {0}, the three clicks give {0, 7}, {0, 7, 2} and {7, 2}. Row 0 goes last
    // because the final remaining language cannot be switched off.
    clickRow(7);
    clickRow(2);
    clickRow(0);
    // The pane's load count is taken as a base. Row 5 goes on and off again, which adds two loads
    // and leaves the choice at {7, 2}.
    const int loads = m_pane->loadCount();
    clickRow(5);
    clickRow(5);
    EXPECT_EQ(m_pane->loadCount(), loads + 2);
    // runModal() does not return until the dialog is answered, so the answer is queued beforehand
    // and fires inside its event loop.
    QTimer::singleShot(0, m_window, [this] { m_window->gotoOCR(); });
    EXPECT_EQ(m_window->runModal(), 1);
    // The defaults text is in table order, "2,7", while the config still holds 7 before 2.
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("MVOCRLanguageSelect")), QStringLiteral("2,7"));
    // The engine identifiers in the order chosen.
    EXPECT_EQ(m_window->realOCRLanguageIDs(), (QList<int>{16, 6}));
    // The Preferences list reloaded from the text the window wrote.
    EXPECT_EQ(preferences.arrayEnabledOCRLanguageIndexes(), (QList<int>{2, 7}));

    QTimer::singleShot(0, m_window, [this] { m_window->cancelOCR(); });
    EXPECT_EQ(m_window->runModal(), 0);
    sharedOCRLanguageController = oldShared;
    sharedPreferencesWindowLoaded = oldLoaded;
}

TEST_F(OcrLanguageListsTest, PreferencesListLoadsChoosesAndTakesSingleModeTurns)
{
    auto &defaults = cocoa::UserDefaults::standardUserDefaults();
    QWidget area;
    {
        // With a fresh defaults file the list falls back to row 0, and the stored text reads "0"
        // to match.
        LanguageController list(&area);
        EXPECT_EQ(defaults.stringForKey(QStringLiteral("MVOCRLanguageSelect")), QStringLiteral("0"));
        EXPECT_EQ(list.arrayEnabledOCRLanguageIndexes(), QList<int>{0});
    }
    // Changing a box in code is not a click, so the signal is sent by hand after the new state is
    // set, in the order a real click would do it.
    const auto tick = [](LanguageController &list, int index, bool on) {
        list.rowCheckBox(index)->setChecked(on);
        emit list.rowCheckBox(index)->clicked(on);
    };

    // The text must be stored before the list is made, since the list reads it while being
    // constructed. The value comes first in this call and the key second.
    defaults.setStringForKey(QStringLiteral("7,2"), QStringLiteral("MVOCRLanguageSelect"));
    QWidget area2;
    LanguageController list(&area2);
    EXPECT_EQ(list.arrayEnabledOCRLanguageIndexes(), (QList<int>{7, 2}));
    EXPECT_EQ(list.enabledOCRLanguageIDs(), (QList<int>{16, 6}));

    // Multiple mode: unticking the last one brings back English.
    QWidget prefWindow;
    list.setPrefWindow(&prefWindow);
    // {7, 2} shrinks to {2} and then to nothing, at which point row 0, engine identifier 5, is
    // chosen and an alert appears.
    tick(list, 7, false);
    tick(list, 2, false);
    EXPECT_EQ(list.arrayEnabledOCRLanguageIndexes(), QList<int>{0});
    EXPECT_EQ(list.enabledOCRLanguageIDs(), QList<int>{5});
    EXPECT_TRUE(list.alert());
    if (list.alert())
        list.alert()->clickFirstBtn();

    // 7, 2, 5 ticked, then single mode keeps the lowest: 2.
    tick(list, 7, true);
    tick(list, 5, true);
    tick(list, 2, true);
    tick(list, 0, false);
    list.singleModeCheckBox()->setChecked(true);
    list.switchSingleSelectionMode();
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("MVOCRLanguageSelect")), QStringLiteral("2"));
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("mvkOCRSINGLELANG")), 1);

    // Single mode: ticking 9 leaves 9 alone; unticking it ticks it again,
    // whichever of the two lists is current at this turn.
    defaults.setStringForKey(QStringLiteral("3"), QStringLiteral("MVOCRLanguageSelect"));
    // The single mode flag written by the previous steps is still 1 in the defaults, so this list
    // starts in single mode with row 3.
    QWidget area3;
    LanguageController single(&area3);
    // The turn counter is static and so shared by the lists; only its growth is compared. The two
    // ticks below move it by 2.
    const int turn = LanguageController::singleModeTurn();
    tick(single, 9, true);
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("MVOCRLanguageSelect")), QStringLiteral("9"));
    EXPECT_FALSE(single.rowCheckBox(3)->isChecked());
    // The box is set to off first, so the check that follows proves the list ticked it again.
    tick(single, 9, false);
    EXPECT_TRUE(single.rowCheckBox(9)->isChecked());
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("MVOCRLanguageSelect")), QStringLiteral("9"));
    EXPECT_EQ(LanguageController::singleModeTurn(), turn + 2);

    // Single mode switched on right after loading 7,2,5 keeps the first stored.
    defaults.setIntegerForKey(0, QStringLiteral("mvkOCRSINGLELANG"));
    defaults.setStringForKey(QStringLiteral("7,2,5"), QStringLiteral("MVOCRLanguageSelect"));
    QWidget area4;
    LanguageController loaded(&area4);
    loaded.singleModeCheckBox()->setChecked(true);
    loaded.switchSingleSelectionMode();
    // Here 7 wins although 2 is lower: without a tick since loading, the stored order 7, 2, 5
    // still counts. After ticks, as above, the lowest row wins.
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("MVOCRLanguageSelect")), QStringLiteral("7"));
}

TEST_F(OcrLanguageListsTest, ConverterPaneClicksAndSingleMode)
{
    // Unlike the window's table this one has a single expected list: the config is compared with
    // its order, the pane's rows just by membership.
    struct Case {
        const char *name;
        QList<int> stored;
        bool single;
        QList<int> clicks;
        QList<int> expect;
    } cases[] = {
        {"last one stays", {0}, false, {0}, {0}},
        {"7 then 2", {}, false, {7, 2}, {7, 2}},
        {"single 3 then 9 twice", {3}, true, {9, 9}, {9}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_config->setValueForKey(variants(c.stored), QString::fromLatin1(DVPrefKey_ocrLanguageIndexesArray));
        m_config->setIsOCRUseSingleLanguage(c.single);
        // The config was changed behind the pane's back, so it has to load before its buttons are
        // used.
        m_pane->loadLanguages();
        for (int i : c.clicks)
            m_pane->triggerLanguageOnOff(m_pane->languageButton(i));
        EXPECT_EQ(stored(), c.expect);
        for (int i = 0; i < 25; ++i)
            EXPECT_EQ(m_pane->languagesArray()[i].isSelected, c.expect.contains(i) ? 1 : 0) << i;
    }
    m_config->setValueForKey(variants({7, 2, 5}), QString::fromLatin1(DVPrefKey_ocrLanguageIndexesArray));
    m_config->setIsOCRUseSingleLanguage(false);
    m_pane->loadLanguages();
    // The state is set first and the action sent by hand afterwards, standing in for a click on
    // the box.
    m_pane->singleModeCheckBox()->setState(1);
    emit m_pane->singleModeCheckBox()->action(m_pane->singleModeCheckBox());
    EXPECT_TRUE(m_config->isOCRUseSingleLanguage());
    // As in the window, the lowest of 7, 2 and 5 is kept, and the rows' images follow it.
    EXPECT_EQ(stored(), QList<int>{2});
    EXPECT_EQ(m_pane->languagesArray()[7].image, QStringLiteral("check_up"));
    EXPECT_EQ(m_pane->languagesArray()[2].image, QStringLiteral("check_down"));
}

TEST(OcrLanguageDescriptorTest, NamesTheSeventeenAndNoMore)
{
    EXPECT_EQ(MVLanguageDescriptor::stringForObjectValue(0), QStringLiteral("English"));
    // For rows 6, 8 and 12 a first or last letter is compared rather than the whole name.
    EXPECT_EQ(MVLanguageDescriptor::stringForObjectValue(6).at(0), QLatin1Char('E'));
    EXPECT_EQ(MVLanguageDescriptor::stringForObjectValue(8).at(0), QLatin1Char('P'));
    EXPECT_TRUE(MVLanguageDescriptor::stringForObjectValue(12).endsWith(QLatin1Char('a')));
    EXPECT_EQ(MVLanguageDescriptor::stringForObjectValue(16), QStringLiteral("Catal\u00e0"));
    // Names end at 16, so 17 is the first number past them. Rows 20 and 24 exist in the language
    // lists yet have no name here, and -1 covers a negative number.
    for (int i : {17, 20, 24, -1})
        EXPECT_EQ(MVLanguageDescriptor::stringForObjectValue(i), QStringLiteral("(Unknown)")) << i;
}

} // namespace ocr_language_lists_tests
