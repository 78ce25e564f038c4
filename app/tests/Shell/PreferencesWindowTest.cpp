/*
 * Drives the preferences window through its real controls and compares what they show with what is
 * stored. Settings are read when the window is built, so a test that wants certain values stored
 * writes them first and creates its window afterwards. From then on a control's action writes its
 * setting at once, and the tests often read it back through a second UserDefaults object on the
 * same settings instead of the one in use. Folder panels and alerts are answered by callbacks, and
 * links that would be opened are collected in a list.
 */
#include "Shell/Preferences/PreferencesWindowController.h"

#include "windows/Application.h"
#include "archive/ColorArchive.h"
#include "panels/FilePanel.h"
#include "utils/MVUtils.h"
#include "Shell/Preferences/NSUserDefaultsMVPreferences.h"
#include "Shell/Preferences/NSUserDefaultsNSColorDefault.h"
#include "Shell/Preferences/PreferencesColorWell.h"
#include "refreshbay/Refreshbay.h"
#include "ShellTestFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolBar>


namespace {

// A window of its own per test: the shared one wakes only once per process.
class Preferences : public PreferencesWindowController {
public:
    // Asking for the window loads it, which creates the controls and reads the settings. The tests
    // use the control members directly after this, and values stored later show up only after
    // another read.
    Preferences() { window(); }
};

class PreferencesWindowTest : public shelltest::ShellFixture {
protected:
    void TearDown() override
    {
        // The answerer of the folder test captures that test's local variables, so it must not
        // stay set after the test.
        cocoa::FilePanel::setAnswerer({});
        ShellFixture::TearDown();
    }
};

// True only when no button is disabled. It is not the opposite of noneEnabled: a group in a mixed
// state fails both, and an empty group passes both.
bool allEnabled(QButtonGroup *group)
{
    for (QAbstractButton *b : group->buttons())
        if (!b->isEnabled())
            return false;
    return true;
}

bool noneEnabled(QButtonGroup *group)
{
    for (QAbstractButton *b : group->buttons())
        if (b->isEnabled())
            return false;
    return true;
}

} // namespace

// Building the window on empty settings is enough to store the defaults; no control is touched
// here.
TEST_F(PreferencesWindowTest, FirstOpeningStoresExactlyTheFirstOpenValues)
{
    Preferences p;
    // Taken right after the construction, so later reads, which may store values of their own,
    // cannot add to it.
    const QVariantMap stored = storedSettings();
    const QColor black = QColor::fromRgbF(0, 0, 0, 1);
    const QMap<QString, QVariant> expected{
        {QStringLiteral("defaultPageLayout"), 1}, {QStringLiteral("defaultView"), 1},
        {QStringLiteral("defaultZoom"), 1}, {QStringLiteral("welcomeScreen"), false},
        {QStringLiteral("autoSystemFont"), 1}, {QStringLiteral("annotationsAuthor"), MVUtils::homeUserName()},
        {QStringLiteral("updateMode"), QStringLiteral("0")}, {QStringLiteral("updateEvery"), QStringLiteral("Weekly")},
        {QStringLiteral("promptOCR"), 1}, {QStringLiteral("epubIgnoreLink"), 1}, {QStringLiteral("epubAddCover"), 1},
        {QStringLiteral("HTMLIgnoreLink"), 1}, {QStringLiteral("ExcelReturnConvertPageType"), 0},
        {QStringLiteral("ExcelReturnOrigFormatForForms"), 0}, {QStringLiteral("ExcelOnlyRetainForms"), 0},
        {QStringLiteral("EPUBEachPageAsaNiMAGE"), 0}, {QStringLiteral("epubTextColIsCustom"), 0},
        {QStringLiteral("epubBgColIsCustom"), 0}, {QStringLiteral("epubIgnoreImg"), 0},
        {QStringLiteral("HTMLEachPageAsAnImage"), 0}, {QStringLiteral("HtmlTextColIsCustom"), 0},
        {QStringLiteral("HTMLBgColIsCustom"), 0}, {QStringLiteral("HTMLIgnoreImg"), 0}, {QStringLiteral("IMAGEMode"), 0},
        // The OCR pane's language list starts with English.
        {QStringLiteral("MVOCRLanguageSelect"), QStringLiteral("0")},
    };
    // Colours are stored as archives and are checked apart from the plain values. The spelling of
    // these keys is what the settings hold, so it has to stay as it is, uneven as it looks.
    const QStringList colours{QStringLiteral("epoubCustomTextCol"), QStringLiteral("epubCustomBgCol"),
                              QStringLiteral("HtmlCustomTextCol"), QStringLiteral("HTMLCustomBgCol")};
    QStringList keys = expected.keys();
    keys << colours;
    keys.sort();
    // The map returns its keys sorted, hence the sorting above. Comparing whole lists catches an
    // extra key as well as a missing one.
    EXPECT_EQ(stored.keys(), keys);

    cocoa::UserDefaults reader(m_settings);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        // Text is compared as text, so "0" for the update mode is not confused with a number. The
        // rest is read as an integer, where the false of the welcome screen counts as 0.
        if (it.value().typeId() == QMetaType::QString) {
            EXPECT_EQ(reader.stringForKey(it.key()), it.value().toString());
        } else {
            EXPECT_EQ(reader.integerForKey(it.key()), it.value().toLongLong());
        }
    }
    for (const QString &key : colours)
        EXPECT_EQ(NSUserDefaultsNSColorDefault::colorForKey(reader, key), black) << key.toStdString();

    // The controls show that state.
    EXPECT_EQ(p.gvPageLayoutBtn->currentIndex(), 1);
    EXPECT_EQ(p.gvDefaultViewBtn->currentIndex(), 1);
    EXPECT_EQ(p.gvDefaultViewScaleBtn->currentIndex(), 1);
    EXPECT_FALSE(p.gvWelcomeScreenBtn->isChecked());
    EXPECT_TRUE(p.gvMatchFontBtn->isChecked());
    // The button ids run against the stored value: mode "0" checks button 1, and mode "1" checks
    // button 0.
    EXPECT_EQ(p.schekU->checkedId(), 1);
    EXPECT_EQ(p.popUCFU->currentIndex(), 1);
    EXPECT_TRUE(p.btnUseOCR->isChecked());
    EXPECT_TRUE(p._mchekEPIgnoreLinks->isChecked());
    EXPECT_TRUE(p._mchekHMIgnoreLinks->isChecked());
    // The well is off because no custom colour is chosen, yet it already has its stored black.
    EXPECT_FALSE(p._colEPTextColor->isEnabled());
    EXPECT_EQ(p._colHMBgColor->color(), black);
    EXPECT_EQ(p.schekEPUB->checkedId(), 0);
    // No destination key is among the stored values, so this is the state shown for a missing
    // setting.
    EXPECT_TRUE(p.btnSaveAsSource->isChecked());
    EXPECT_FALSE(p.txtFolderPath->isEnabled());
}

// Puts odd values in place before the window exists. Some are replaced in the settings on load,
// others are only read as something valid and left as they were, and the checks keep the two
// apart.
TEST_F(PreferencesWindowTest, StoredValuesAreNormalisedOnLoad)
{
    // 7 is outside the valid choices, so the box falls back to 1 while the 7 stays stored.
    defaults().setIntegerForKey(7, QStringLiteral("defaultView"));
    defaults().setStringForKey(QStringLiteral("Hourly"), QStringLiteral("updateEvery"));
    defaults().setStringForKey(QStringLiteral("0"), QStringLiteral("promptOCR"));
    defaults().setStringForKey(QStringLiteral("abc"), QStringLiteral("defaultPageLayout"));
    defaults().setStringForKey(QStringLiteral("abc"), QStringLiteral("defaultZoom"));
    defaults().setStringForKey(QStringLiteral("x"), QStringLiteral("autoSystemFont"));
    defaults().setIntegerForKey(5, QStringLiteral("epubIgnoreLink"));
    defaults().setDataForKey(QByteArray("not a colour"), QStringLiteral("epubCustomBgCol"));
    defaults().setIntegerForKey(1, QStringLiteral("ExcelOnlyRetainForms"));
    defaults().setIntegerForKey(1, QStringLiteral("ExcelReturnConvertPageType"));
    defaults().setStringForKey(QStringLiteral("1"), QStringLiteral("updateMode"));
    Preferences p;

    EXPECT_EQ(p.gvDefaultViewBtn->currentIndex(), 1);
    EXPECT_EQ(NSUserDefaultsMVPreferences::ReadDefaultViewType(), 1);
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("defaultView")), 7); // read, not rewritten
    // "Hourly" is none of the known intervals, so it is replaced in the settings by "Weekly".
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("updateEvery")), QStringLiteral("Weekly"));
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("promptOCR")), 0);
    EXPECT_FALSE(p.btnUseOCR->isChecked());
    EXPECT_EQ(p.gvPageLayoutBtn->currentIndex(), 0);                            // text reads as 0
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("defaultZoom")), 1);      // text counts as 0: 1 stored
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("autoSystemFont")), 0);   // anything but 1 becomes 0
    // Only 1 checks this box. The 5 reads as off and is still there afterwards, unlike the font
    // setting, which is rewritten.
    EXPECT_FALSE(p._mchekEPIgnoreLinks->isChecked());
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("epubIgnoreLink")), 5);
    EXPECT_EQ(p._colEPBgColor->color(), QColor(Qt::black)); // a broken archive shows the default
    EXPECT_EQ(defaults().dataForKey(QStringLiteral("epubCustomBgCol")), QByteArray("not a colour"));
    // The "only retain forms" box shows its stored value; row 1 of the page type disables retaining.
    EXPECT_TRUE(p.excelOnlyRetainFormsBtn->isChecked());
    EXPECT_EQ(p.cvConvertPageTypeMtr->checkedId(), 1);
    EXPECT_TRUE(noneEnabled(p.cvRetainFormattingMtr));
    // The stored "1" selects button 0, the reverse of the first-open state.
    EXPECT_EQ(p.schekU->checkedId(), 0);

    // "promptOCR" holding other text becomes 1.
    defaults().setStringForKey(QStringLiteral("maybe"), QStringLiteral("promptOCR"));
    // Runs the loading again on the window that is already open. The "0" set earlier was kept as a
    // valid answer, whereas "maybe" is neither 0 nor 1.
    p.initActiveData();
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("promptOCR")), 1);
}

TEST_F(PreferencesWindowTest, ControlsWriteAtOnceWithTheirRules)
{
    Preferences p;
    // Zoom's first item stores 0; the next read answers 1 and stores 1.
    p.gvDefaultViewScaleBtn->setCurrentIndex(0);
    // The index is set before the handler runs, since the handler stores what the box shows at
    // that moment.
    p.clickGvDefaultViewScalePopbtn();
    // The raw value has to be looked at before the next line, because that read replaces the 0
    // with 1.
    EXPECT_EQ(cocoa::UserDefaults(m_settings).integerForKey(QStringLiteral("defaultZoom")), 0);
    EXPECT_EQ(NSUserDefaultsMVPreferences::ReadDefaultVewScaleType(), 1);
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("defaultZoom")), 1);

    const struct {
        int index;
        const char *every;
    } intervals[] = {{0, "Daily"}, {1, "Weekly"}, {2, "Monthly"}};
    for (const auto &c : intervals) {
        p.popUCFU->setCurrentIndex(c.index);
        p.popUpdateEverychanged();
        EXPECT_EQ(cocoa::UserDefaults(m_settings).stringForKey(QStringLiteral("updateEvery")), QLatin1String(c.every));
    }
    p.schekU->button(0)->click();
    EXPECT_EQ(cocoa::UserDefaults(m_settings).stringForKey(QStringLiteral("updateMode")), QStringLiteral("1"));
    p.schekU->button(1)->click();
    EXPECT_EQ(cocoa::UserDefaults(m_settings).stringForKey(QStringLiteral("updateMode")), QStringLiteral("0"));

    // EPUB: each page as an image disables the six, greys the labels.
    p.showConvertToolbar();
    // Button 1 stands for each page as an image, where text colours and links have no meaning.
    p.schekEPUB->button(1)->click();
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("EPUBEachPageAsaNiMAGE")), 1);
    EXPECT_TRUE(noneEnabled(p._schekEPTextColor));
    EXPECT_FALSE(p._mchekEPIgnoreImgs->isEnabled());
    EXPECT_FALSE(p._colEPBgColor->isEnabled());
    EXPECT_EQ(p.txtLabEPUBTextColor->palette().color(QPalette::WindowText), QColor::fromRgbF(0.5, 0.5, 0.5, 1));
    p.schekEPUB->button(0)->click();
    EXPECT_TRUE(allEnabled(p._schekEPTextColor));
    // Returning to text mode does not simply switch everything on: the well stays off until the
    // custom colour is chosen with button 1 of its group.
    EXPECT_FALSE(p._colEPTextColor->isEnabled());
    p._schekEPTextColor->button(1)->click();
    EXPECT_TRUE(p._colEPTextColor->isEnabled());
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("epubTextColIsCustom")), 1);
    const QColor red = QColor::fromRgbF(1, 0, 0, 1);
    // Hands the well a colour as if it had been picked, which must also store it at once.
    p._colEPTextColor->takeColor(red);
    EXPECT_EQ(NSUserDefaultsNSColorDefault::colorForKey(cocoa::UserDefaults(m_settings), QStringLiteral("epoubCustomTextCol")),
              red);

    // HTML stores its mode as a boolean; Excel's page type row 1 disables retaining.
    p.schekHTML->button(1)->click();
    EXPECT_TRUE(defaults().boolForKey(QStringLiteral("HTMLEachPageAsAnImage")));
    EXPECT_FALSE(p._mchekHMIgnoreLinks->isEnabled());
    // The same row as in the loading test, here reached by a click instead of a stored value.
    p.cvConvertPageTypeMtr->button(1)->click();
    EXPECT_TRUE(defaults().boolForKey(QStringLiteral("ExcelReturnConvertPageType")));
    EXPECT_TRUE(noneEnabled(p.cvRetainFormattingMtr));

    // The cover box enables its field and button.
    p.btnCheckCreateCover->click();
    // The cover is on after the first opening, so this one click switches it off and takes its
    // button along.
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("epubAddCover")), 0);
    EXPECT_FALSE(p.btnEPBUSelect->isEnabled());

    // Destination: customise stores the field's folder.
    p.txtFolderPath->setText(m_dir.path());
    // The field is filled before the click because the click stores the folder it finds there.
    p.btnCustomize->click();
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("DestinationIsCustom")), 1);
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("DestinationFolder")), m_dir.path());
    EXPECT_TRUE(p.btnSetFoder->isEnabled());
    // Choosing the source folder again clears the other choice and stores 0.
    p.btnSaveAsSource->click();
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("DestinationIsCustom")), 0);
    EXPECT_FALSE(p.btnCustomize->isChecked());
}

TEST_F(PreferencesWindowTest, ToolbarPanesAndHelp)
{
    {
        Preferences p;
        EXPECT_EQ(p.toolbarSelectableItemIdentifiers(), (QStringList{QStringLiteral("General"), QStringLiteral("Update")}));
        EXPECT_EQ(p.preferencesWindow->windowTitle(), QStringLiteral("General"));
        EXPECT_EQ(p.tbConvertType->count(), 4); // the first tab is removed
        // Kept to prove that the button comes back to the same place after a pane that hides it
        // and has another height.
        const QRect helpAt = p.helpBtn->geometry();
        EXPECT_EQ(helpAt.size(), QSize(25, 25));
        EXPECT_EQ(helpAt.x(), 458);
        p.tbiUpdate->trigger();
        EXPECT_TRUE(p.helpBtn->isHidden());
        // The window is as high as its pane plus the toolbar. The Conversion pane below adds a
        // further 20.
        EXPECT_EQ(p.preferencesWindow->height(), p.updateView->height() + p.toolbarHeight());
        p.tbiGeneeral->trigger();
        EXPECT_FALSE(p.helpBtn->isHidden());
        EXPECT_EQ(p.helpBtn->geometry(), helpAt);
        p.showConvertToolbar();
        EXPECT_EQ(p.preferencesWindow->height(), p.conversionView->height() + 20 + p.toolbarHeight());
        EXPECT_TRUE(p.tbiConversion->isChecked());

        // Help opens the link of the current language, else the bundle's.
        p.helpBtn->click();
        EXPECT_EQ(m_opened, QStringList{QStringLiteral("https://example.invalid/bundle-help")});
    }
    EXPECT_EQ(sharedPreferencesWindowLoaded, 1);
    {
        // Run modally on the Conversion pane, closing ends the run.
        Preferences p;
        p.showConvertToolbar();
        p.initActiveData();
        // Fires once the modal loop is running. It must be queued before the run starts, as the
        // next call returns only when the window is closed.
        QTimer::singleShot(0, p.preferencesWindow, &QWidget::close);
        EXPECT_EQ(cocoa::Application::runModalForWindow(p.preferencesWindow), cocoa::Application::ModalResponseStop);
        EXPECT_FALSE(p.preferencesWindow->isVisible());
    }

    // The changed information has to be in place before the next window is built, because the
    // toolbar is made from it. Updates are switched off and the help link is taken out.
    QVariantMap info = shelltest::testInfo();
    info.insert(QStringLiteral("DisableUpdate"), true);
    info.remove(QStringLiteral("HelpOnlineURL"));
    setInfo(info);
    Preferences p;
    EXPECT_EQ(p.toolbarSelectableItemIdentifiers(), QStringList{QStringLiteral("General")});
    // The link from the first window is still in the list and would hide whether this click opened
    // anything.
    m_opened.clear();
    p.helpBtn->click();
    EXPECT_TRUE(m_opened.isEmpty());
}

TEST_F(PreferencesWindowTest, FolderThatCannotBeWrittenGetsTheAlertAndStoresNothing)
{
    // Not writable for anyone, root included: a folder of the kernel's
    // sysfs, which holds only folders, so the panel reads no file.
    const QString folder = QStringLiteral("/sys/fs");
    if (!QFileInfo(folder).isDir())
        GTEST_SKIP() << "no sysfs to take a folder nobody can write from";
    Preferences p;
    // Selects the custom destination, then clicks again with the temporary folder in the field,
    // which stores it. The read-only case needs that known value to show that nothing was
    // overwritten.
    p.clickCustomizeButton();
    p.txtFolderPath->setText(m_dir.path());
    p.clickCustomizeButton();
    QStringList alerts;
    // Takes the place of a user at the alert and keeps its text, so no box waits for an answer.
    p.alertAnswerer = [&](QMessageBox &box) { alerts << box.text(); };

    const struct {
        const char *name;
        QString chosen;
        // Null means that no alert may come and that the chosen folder must be stored.
        const char *alert;
    } cases[] = {
        {"read-only", folder, "This folder is not writable. You can save to another location."},
        {"writable", m_dir.filePath(QStringLiteral("out")), nullptr},
    };
    // The folder must exist before the panel is asked to select it.
    QDir(m_dir.path()).mkpath(QStringLiteral("out"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        alerts.clear();
        // Set anew for each case, since it refers to that case's folder.
        cocoa::FilePanel::setAnswerer([&](QFileDialog &d) {
            d.selectFile(c.chosen);
            static_cast<QDialog &>(d).accept();
        });
        p.selectFolderPath();
        if (c.alert) {
            EXPECT_EQ(alerts, QStringList{QLatin1String(c.alert)});
            // The earlier folder is still stored. This is why the read-only case comes first; the
            // writable one replaces the value.
            EXPECT_EQ(cocoa::UserDefaults(m_settings).stringForKey(QStringLiteral("DestinationFolder")), m_dir.path());
        } else {
            EXPECT_TRUE(alerts.isEmpty());
            EXPECT_EQ(cocoa::UserDefaults(m_settings).stringForKey(QStringLiteral("DestinationFolder")), c.chosen);
            EXPECT_EQ(p.folderPath(), c.chosen);
        }
    }
    // A missing folder opens nothing and says so.
    p.txtFolderPath->setText(m_dir.filePath(QStringLiteral("gone")));
    alerts.clear();
    p.clickFolderButton();
    EXPECT_EQ(alerts, QStringList{QStringLiteral("The output folder is invalid, please select a right folder.")});
    EXPECT_TRUE(m_opened.isEmpty());
}
