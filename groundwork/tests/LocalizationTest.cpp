/*
 * Checks that interface texts are translated in place from .strings tables, each text once. The
 * fixture writes a German table to a temporary folder and points the shared StringsTables at it;
 * the tests then build widgets with English texts, pass them to MVLocalization and read the texts
 * back. A second translation is caught by entries whose key is itself a translation, so a widget
 * reached by two routes would show TWICE. As the tables are shared by the whole process, TearDown
 * must restore their folder and languages.
 */
#include "localization/MVLocalization.h"
#include "strings/StringsTables.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include "QtPrinters.h"

namespace {

// A German table. Entries that map a translation to yet another text catch
// any text translated twice; the entry for the empty key catches an empty
// text that was looked up at all.
const char kTable[] = R"("Document" = "Dokument";
"Open" = "Öffnen";
"Open a file" = "Eine Datei öffnen";
"Options" = "Optionen";
"Fast" = "Schnell";
"General" = "Allgemein";
"Advanced" = "Erweitert";
"Name" = "Name:";
"Name:" = "TWICE";
"Page" = "Seite";
"Size" = "Größe";
"Untitled" = "Unbenannt";
"Type here" = "Hier tippen";
"Small" = "Klein";
"File" = "Ablage";
"Recent" = "Zuletzt";
"Zuletzt" = "TWICE";
"More" = "Mehr";
"Mehr" = "TWICE";
"Clear" = "Leeren";
"Zoom" = "Zoomen";
"Zoomen" = "TWICE";
"Zoom tip" = "Zoom-Tipp";
"Tools" = "Werkzeuge";
"Segment tip" = "Segment-Tipp";
"" = "EMPTY WAS LOOKED UP";
)";

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir().mkpath(m_dir.filePath(QStringLiteral("de")));
        // Both files get the same entries: the walks below name the Window table, while
        // getLocalizedString is called without a table name.
        for (const char *name : {"Localizable", "Window"}) {
            QFile f(m_dir.filePath(QStringLiteral("de/%1.strings").arg(QLatin1String(name))));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(kTable);
        }
        tables().setDirectory(m_dir.path());
        // The folder is called de, so a preferred language with a region has to fall back to the
        // bare language.
        tables().setPreferredLanguages({QStringLiteral("de_DE")});
    }
    void TearDown() override
    {
        // Resets the shared tables, as the temporary folder disappears with the fixture and later
        // tests would otherwise look for files that are gone.
        tables().setDirectory(QStringLiteral(":/Localization"));
        tables().setPreferredLanguages({});
    }
    static cocoa::StringsTables &tables() { return cocoa::StringsTables::shared(); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(LocalizationTest, GetLocalizedStringAnswersTranslationOrKey)
{
    EXPECT_EQ(getLocalizedString(QStringLiteral("Open"), QStringLiteral("menu item")), QStringLiteral("\u00d6ffnen"));
    // A text without an entry comes back as its own key.
    EXPECT_EQ(getLocalizedString(QStringLiteral("No such text")), QStringLiteral("No such text"));
    // The traps the walk tests rely on are armed.
    EXPECT_EQ(getLocalizedString(QStringLiteral("Zuletzt")), QStringLiteral("TWICE"));
    EXPECT_EQ(getLocalizedString(QStringLiteral("")), QStringLiteral("EMPTY WAS LOOKED UP"));
}

TEST_F(LocalizationTest, WalkTranslatesAWholeWindowOnce)
{
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Document"));

    auto *central = new QWidget;
    auto *layout = new QVBoxLayout(central);
    auto *open = new QPushButton(QStringLiteral("Open"));
    open->setToolTip(QStringLiteral("Open a file"));
    layout->addWidget(open);

    auto *group = new QGroupBox(QStringLiteral("Options"));
    auto *groupLayout = new QVBoxLayout(group);
    auto *fast = new QCheckBox(QStringLiteral("Fast"));
    groupLayout->addWidget(fast);
    auto *unnamed = new QCheckBox; // no text: stays empty
    groupLayout->addWidget(unnamed);
    layout->addWidget(group);

    auto *tabs = new QTabWidget;
    // Both labels hold a text whose translation, Name:, has an entry of its own. A page visited
    // both as a tab and as a child widget would end up as TWICE.
    auto *general = new QLabel(QStringLiteral("Name"));
    auto *advanced = new QLabel(QStringLiteral("Name"));
    tabs->addTab(general, QStringLiteral("General"));
    tabs->addTab(advanced, QStringLiteral("Advanced"));
    layout->addWidget(tabs);

    auto *table = new QTableWidget(2, 3);
    // Other has no entry in the table and must survive the walk unchanged, like Huge in the combo
    // box below.
    table->setHorizontalHeaderLabels({QStringLiteral("Page"), QStringLiteral("Size"), QStringLiteral("Other")});
    layout->addWidget(table);
    auto *plainTable = new QTableView;
    // The view does not take ownership of a model set on it, so the model is made its child to be
    // deleted along with it.
    auto *model = new QStandardItemModel(1, 2, plainTable);
    plainTable->setModel(model);
    layout->addWidget(plainTable);

    auto *edit = new QLineEdit(QStringLiteral("Untitled"));
    edit->setPlaceholderText(QStringLiteral("Type here"));
    layout->addWidget(edit);
    auto *combo = new QComboBox;
    combo->addItems({QStringLiteral("Small"), QStringLiteral("Huge")});
    layout->addWidget(combo);
    // The window takes over the central widget and everything laid out in it, so the whole tree is
    // freed when the window leaves scope.
    window.setCentralWidget(central);

    QMenu *file = window.menuBar()->addMenu(QStringLiteral("File"));
    QAction *openItem = file->addAction(QStringLiteral("Open"));
    file->addSeparator();
    QMenu *recent = file->addMenu(QStringLiteral("Recent"));
    // A menu inside a menu inside the menu bar, so the walk has to go down through submenus and
    // not stop at the first level.
    QMenu *more = recent->addMenu(QStringLiteral("More"));
    QAction *clear = more->addAction(QStringLiteral("Clear"));
    // One action in a menu and a tool bar at once.
    auto *zoom = new QAction(QStringLiteral("Zoom"), &window);
    zoom->setToolTip(QStringLiteral("Zoom tip"));
    file->addAction(zoom);
    window.addToolBar(QStringLiteral("Tools"))->addAction(zoom);

    // One call on the top-level window has to reach every widget, menu and action built above.
    MVLocalization::localizeStringsFromTable(&window, QStringLiteral("Window"));

    EXPECT_EQ(window.windowTitle(), QStringLiteral("Dokument"));
    EXPECT_EQ(open->text(), QStringLiteral("\u00d6ffnen"));
    EXPECT_EQ(open->toolTip(), QStringLiteral("Eine Datei \u00f6ffnen"));
    EXPECT_EQ(group->title(), QStringLiteral("Optionen"));
    EXPECT_EQ(fast->text(), QStringLiteral("Schnell"));
    EXPECT_EQ(unnamed->text(), QString());
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Allgemein"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Erweitert"));
    EXPECT_EQ(general->text(), QStringLiteral("Name:")); // the current page too, once
    EXPECT_EQ(advanced->text(), QStringLiteral("Name:"));
    EXPECT_EQ(table->horizontalHeaderItem(0)->text(), QStringLiteral("Seite"));
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), QStringLiteral("Gr\u00f6\u00dfe"));
    EXPECT_EQ(table->horizontalHeaderItem(2)->text(), QStringLiteral("Other"));
    // No header labels were set, so the model answers its default, the column number counted from
    // 1, which is 1 for column 0.
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toInt(), 1); // numbered columns are no texts
    EXPECT_EQ(edit->text(), QStringLiteral("Unbenannt"));
    EXPECT_EQ(edit->placeholderText(), QStringLiteral("Hier tippen"));
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Klein"));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("Huge"));
    EXPECT_EQ(file->title(), QStringLiteral("Ablage"));
    EXPECT_EQ(openItem->text(), QStringLiteral("\u00d6ffnen"));
    EXPECT_EQ(recent->title(), QStringLiteral("Zuletzt"));
    EXPECT_EQ(more->title(), QStringLiteral("Mehr"));
    EXPECT_EQ(clear->text(), QStringLiteral("Leeren"));
    EXPECT_EQ(zoom->text(), QStringLiteral("Zoomen"));
    EXPECT_EQ(window.findChild<QToolBar *>()->windowTitle(), QStringLiteral("Werkzeuge"));
}

TEST_F(LocalizationTest, EmptyTextsAreNeverLookedUpNorSet)
{
    QWidget window;
    // Title, line edit, separator and blank action have no text. If one were looked up, the entry
    // for the empty key would give it a visible text.
    window.setWindowTitle(QString());
    auto *edit = new QLineEdit(&window);
    edit->setPlaceholderText(QStringLiteral("Type here"));
    QMenu menu;
    menu.addSeparator();
    QAction *blank = menu.addAction(QString());

    int setterCalls = 0;
    // Null and empty texts are both turned away: the result is false and the setter is not called.
    EXPECT_FALSE(MVLocalization::localizeText(QString(), QStringLiteral("Window"),
                                              [&](const QString &) { ++setterCalls; }));
    EXPECT_FALSE(MVLocalization::localizeText(QStringLiteral(""), QStringLiteral("Window"),
                                              [&](const QString &) { ++setterCalls; }));
    EXPECT_EQ(setterCalls, 0);
    // A text with no entry is still set back, unchanged.
    QString seen;
    // True means that the setter was called, not that a translation was found.
    EXPECT_TRUE(MVLocalization::localizeText(QStringLiteral("Unknown"), QStringLiteral("Window"),
                                             [&](const QString &t) { seen = t; }));
    EXPECT_EQ(seen, QStringLiteral("Unknown"));

    // A null pointer in the list is skipped, and the objects beside it are still translated.
    MVLocalization::localizeStringsFromTable(QList<QObject *>{&window, &menu, nullptr}, QStringLiteral("Window"));
    EXPECT_TRUE(window.windowTitle().isEmpty());
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_EQ(edit->placeholderText(), QStringLiteral("Hier tippen"));
    EXPECT_TRUE(blank->text().isEmpty());
    EXPECT_TRUE(menu.title().isEmpty());
}

TEST_F(LocalizationTest, PopUpMenusOfButtonsAndSharedListsTranslateAtAnyDepth)
{
    QPushButton button(QStringLiteral("Open"));
    QMenu popup(QStringLiteral("Recent"));
    // A button does not own its menu, and the menu is no child widget of it here, so the walk must
    // ask the button for its menu to find it.
    button.setMenu(&popup);
    QMenu *level1 = popup.addMenu(QStringLiteral("More"));
    QMenu *level2 = level1->addMenu(QStringLiteral("File"));
    // The last action lies under four menus: Recent, More, File and Advanced.
    QAction *deep = level2->addMenu(QStringLiteral("Advanced"))->addAction(QStringLiteral("Clear"));

    // The same menu reached twice in one walk is translated once.
    MVLocalization::localizeStringsFromTable(QList<QWidget *>{&button, &popup}, QStringLiteral("Window"));
    EXPECT_EQ(button.text(), QStringLiteral("\u00d6ffnen"));
    EXPECT_EQ(popup.title(), QStringLiteral("Zuletzt"));
    EXPECT_EQ(level1->title(), QStringLiteral("Mehr"));
    EXPECT_EQ(level2->title(), QStringLiteral("Ablage"));
    EXPECT_EQ(deep->text(), QStringLiteral("Leeren"));
}

TEST_F(LocalizationTest, SegmentsTranslateLabelAndToolTip)
{
    QTabBar segments;
    segments.addTab(QStringLiteral("General"));
    segments.setTabToolTip(0, QStringLiteral("Segment tip"));
    // A segment without a label or tool tip must stay empty, although the table has an entry for
    // the empty key.
    segments.addTab(QString());
    // The tab bar is passed on its own here, without a tab widget around it.
    MVLocalization::localizeStringsFromTable(&segments, QStringLiteral("Window"));
    EXPECT_EQ(segments.tabText(0), QStringLiteral("Allgemein"));
    EXPECT_EQ(segments.tabToolTip(0), QStringLiteral("Segment-Tipp"));
    EXPECT_TRUE(segments.tabText(1).isEmpty());
    EXPECT_TRUE(segments.tabToolTip(1).isEmpty());
}
