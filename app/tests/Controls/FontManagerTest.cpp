/*
 * Checks font lookup by name, the font groups and the manager that stores them, using the fonts
 * installed on the machine. The manager tests share one path: build a manager on a property list
 * in a temporary folder, let it read, change the groups, write, then read the file back or open it
 * with a second manager. Reading and preview drawing can still be going on after the constructor
 * returns, so a test calls a wait method before it looks at groups or counts previews. The test
 * that writes at once leaves out that wait on purpose.
 */
#include "graphics/Font.h"
#include "resources/GXPDFFontManager.h"
#include "Controls/Fonts/MVFontManager.h"
#include "notifications/NotificationCenter.h"
#include "plist/PropertyList.h"
#include "testsupport/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The count is clamped to what is installed, so the list can be shorter than asked. A test that
// indexes into it checks the size first, as SelectingAndStoringFonts does for its seven names.
QStringList families(int n)
{
    const QStringList all = QFontDatabase::families();
    return all.mid(0, qMin<qsizetype>(n, all.size()));
}

// HOME and the XDG data folder in a temporary folder for the test's length.
class ScopedHome {
public:
    // Both old values are saved before either variable is overwritten. The environment belongs to
    // the whole process, so this object has to exist before the manager that derives its path from
    // it.
    ScopedHome()
    {
        m_home = qgetenv("HOME");
        m_data = qgetenv("XDG_DATA_HOME");
        qputenv("HOME", QFile::encodeName(m_dir.path()));
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral(".local/share"))));
    }
    ~ScopedHome()
    {
        qputenv("HOME", m_home);
        // qgetenv gives an empty array for a variable that is unset as well as for an empty one,
        // so an empty saved value is put back by unsetting it.
        if (m_data.isEmpty())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", m_data);
    }
    QString path() const { return m_dir.path(); }

private:
    // Members are destroyed after the destructor body, so the variables stop pointing at this
    // folder before it is deleted.
    QTemporaryDir m_dir;
    QByteArray m_home, m_data;
};

// The test framework makes a new fixture object for each test, so the same file name in dir never
// meets the file of another test.
class FontManager : public ::testing::Test {
protected:
    MVFontManager::Options optionsAt(const QString &file, bool mainThread = false)
    {
        MVFontManager::Options o;
        o.filePath = file;
        o.previewsOnMainThread = mainThread;
        return o;
    }
    QTemporaryDir dir;
};

} // namespace

TEST(CocoaFont, NamesFacesAsTheToolkitDoes)
{
    const QString noto = QStringLiteral("Noto Sans CJK JP");
    if (!QFontDatabase::families().contains(noto))
        GTEST_SKIP() << "Noto Sans CJK JP is not installed";
    // A trait of 2 stands for bold and 0 for regular. A name that is not found also has trait 0,
    // and its display text is not compared.
    struct Case {
        const char *label;
        QString name;
        bool found;
        QString display;
        qint64 trait;
    };
    const Case cases[] = {
        {"family: its regular face", noto, true, noto, 0},
        {"family and style", noto + QStringLiteral(" Bold"), true, noto + QStringLiteral(" Bold"), 2},
        {"PostScript name", QStringLiteral("NotoSansCJKjp-Bold"), true, noto + QStringLiteral(" Bold"), 2},
        {"DejaVu regular face by its style", QStringLiteral("DejaVu Sans Book"), true, QStringLiteral("DejaVu Sans"), 0},
        {"unknown", QStringLiteral("No Such Font 42"), false, QString(), 0},
        {"empty", QString(), false, QString(), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const auto font = cocoa::Font::named(c.name, 12);
        // This has to be an ASSERT, because the lines after the continue use the font and a wrong
        // result must end the test here.
        ASSERT_EQ(font.has_value(), c.found);
        // The trait is checked before the continue, so the unknown and the empty name are covered
        // too: both give 0.
        EXPECT_EQ(GXPDFFontManager::fontTrait(c.name), c.trait);
        if (!font)
            continue;
        EXPECT_EQ(font->displayName(), c.display);
        // The face's own name gives it back, with the same style.
        EXPECT_EQ(cocoa::Font::named(font->fontName())->displayName(), c.display);
        EXPECT_EQ(font->isBold(), c.trait == 2);
    }
}

TEST(FontGroup, AddingAndInsertingKeepSixRecentFonts)
{
    const QStringList seven = {"A", "B", "C", "D", "E", "F", "G"};
    auto recent = MVFontGroup::createNewFontGroup(MVRecentFontsGroupName);
    // Names are appended and the overflow leaves from the front: A to G is seven names, so A goes
    // and B to G stay.
    recent->addFontNames(seven);
    EXPECT_EQ(recent->fontNames(), QStringList({"B", "C", "D", "E", "F", "G"}));
    // D is already in the full group, so adding it again must neither grow the list nor leave a
    // gap.
    recent->addFontName(QStringLiteral("D"));
    EXPECT_EQ(recent->fontNames().size(), 6);

    // Inserting at 0 drops from the other end. After six inserts the list is F E D C B A, then G
    // goes in front and A falls off the back.
    auto inserted = MVFontGroup::createNewFontGroup(MVRecentFontsGroupName);
    for (const QString &n : seven)
        inserted->insertFontNameIndex(n, 0);
    EXPECT_EQ(inserted->fontNames(), QStringList({"G", "F", "E", "D", "C", "B"}));
    // At index 2 the list becomes G F X E D C B for a moment, then the first name leaves. X
    // therefore ends at index 1, not 2.
    inserted->insertFontNameIndex(QStringLiteral("X"), 2);
    EXPECT_EQ(inserted->fontNames(), QStringList({"F", "X", "E", "D", "C", "B"}));

    // The limit of six belongs to the recent group; this one keeps all seven names in the order
    // given.
    auto user = MVFontGroup::createNewFontGroup(MVPersionFontsGroupName);
    user->addFontNames(seven);
    EXPECT_EQ(user->fontNames(), seven);
    // Z is not in the group and is passed over, so only A goes and six names remain.
    user->removeFontNames({"A", "Z"});
    EXPECT_EQ(user->fontNames().size(), 6);
}

TEST_F(FontManager, FirstRunWritesBothGroupsAndAPreviewPerFamilyAtQuit)
{
    // Declared before the manager, so it is destroyed after it and the manager never outlives its
    // folder.
    ScopedHome home;
    auto manager = std::make_unique<MVFontManager>();
    const QString expected =
        home.path() + QStringLiteral("/.local/share/QuireworksTests/QuireworksTests/FontGroup/GXPagewrightFontGroup.plist");
    EXPECT_EQ(manager->filePath(), expected);
    manager->waitUntilPreviewsDrawn();
    ASSERT_TRUE(manager->fontGroup(MVRecentFontsGroupName));
    EXPECT_EQ(manager->fontGroup(MVRecentFontsGroupName)->fontNames(), QStringList{MVFontManager::defaultFont()});
    EXPECT_TRUE(manager->fontGroup(MVPersionFontsGroupName)->fontNames().isEmpty());
    EXPECT_EQ(manager->fontGroup(MVAllFontsGroupName)->fontNames(), GXPDFFontManager::availableFontNames());
    EXPECT_EQ(manager->allFontGroups().first()->groupName(), MVAllFontsGroupName);

    // The program's quit: the manager observes it itself.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    // The timer is needed because a quit asked for before exec has no effect. Queued with a delay
    // of 0, it fires once the loop runs.
    QCoreApplication::exec();
    ASSERT_TRUE(QFile::exists(expected));

    // The file is turned into XML by an outside tool first, so the text searches below work
    // whatever form of property list was written.
    QByteArray xml;
    ASSERT_EQ(qwtest::runTool(QStringLiteral("plistutil"), {QStringLiteral("-f"), QStringLiteral("xml"),
                                                           QStringLiteral("-i"), expected},
                              &xml),
              0);
    EXPECT_TRUE(xml.contains("<string>RecentFonts</string>"));
    EXPECT_TRUE(xml.contains("<string>PersionFonts</string>"));
    // The group of all fonts exists in memory but is not stored, since it mirrors the installed
    // fonts.
    EXPECT_FALSE(xml.contains("<string>AllFonts</string>"));
    const auto root = cocoa::PropertyList::readFile(expected);
    ASSERT_TRUE(root);
    const QVariantMap images = root->toMap().value(QStringLiteral("KEY_FONTIMAGEARRAY")).toMap();
    // Counts the families that have a preview at all. A family with a null image gets no entry, so
    // the file is compared with this count and not with the number of families.
    qsizetype measurable = 0;
    for (const QString &family : GXPDFFontManager::availableFontNames())
        measurable += manager->fontFaceImage(family).isNull() ? 0 : 1;
    EXPECT_EQ(images.size(), measurable);
    ASSERT_FALSE(images.isEmpty());
    // One entry, taken out of the file, read by an outside tool.
    const QString tiff = dir.filePath(QStringLiteral("preview.tiff"));
    QFile out(tiff);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(images.first().toByteArray());
    out.close();
    QByteArray identified;
    ASSERT_EQ(qwtest::runTool(QStringLiteral("identify"), {tiff}, &identified), 0);
    EXPECT_TRUE(identified.contains("TIFF")) << identified.constData();
    qwtest::keepOutput(expected);
}

TEST_F(FontManager, SelectingAndStoringFonts)
{
    const QStringList seven = families(7);
    ASSERT_EQ(seven.size(), 7);
    const QString file = dir.filePath(QStringLiteral("groups.plist"));
    auto manager = std::make_unique<MVFontManager>(optionsAt(file));
    manager->waitUntilRead();
    int notices = 0;
    // The observer filters on the sender, so notices from another manager do not count. The lambda
    // holds references to locals, so it is removed before they go, and the later selection of
    // seven[3] is not counted.
    cocoa::NotificationCenter::defaultCenter().addObserver(
        this, MVPDFFontSelectChangeNotification,
        [&](const cocoa::Notification &n) { notices += n.object == manager.get() ? 1 : 0; });
    for (const QString &f : seven)
        manager->setSelectedFont(f);
    cocoa::NotificationCenter::defaultCenter().removeObserver(this);
    // The count is read without running an event loop, so each notice must arrive during
    // setSelectedFont itself.
    EXPECT_EQ(notices, 7);
    EXPECT_EQ(manager->selectedFont(), seven.last());
    // Each new font goes to the front. The seventh selection pushes out seven[0], the oldest,
    // which leaves seven[6] down to seven[1].
    const QStringList newestFirst = {seven[6], seven[5], seven[4], seven[3], seven[2], seven[1]};
    EXPECT_EQ(manager->fontGroup(MVRecentFontsGroupName)->fontNames(), newestFirst);
    // Selecting a font that is already recent leaves the order as it was.
    manager->setSelectedFont(seven[3]);
    EXPECT_EQ(manager->fontGroup(MVRecentFontsGroupName)->fontNames(), newestFirst);

    // Previews are cached: the same image twice.
    const QImage first = manager->fontFaceImage(seven[0]);
    ASSERT_FALSE(first.isNull());
    // Copies of one QImage share a cache key, while a second drawing would have a new key even
    // with equal pixels.
    EXPECT_EQ(manager->fontFaceImage(seven[0]).cacheKey(), first.cacheKey());
    // A name no font has is drawn in the system font.
    EXPECT_FALSE(manager->fontFaceImage(QStringLiteral("No Such Font 42")).isNull());

    // A group whose name is already present is refused, so the count stays at three.
    EXPECT_FALSE(manager->addFontGroup(MVFontGroup::createNewFontGroup(MVPersionFontsGroupName)));
    EXPECT_EQ(manager->allFontGroups().size(), 3);

    // A stored font no longer installed drops out; its preview stays.
    manager->fontGroup(MVPersionFontsGroupName)->addFontNames({seven[0], QStringLiteral("Gone Font")});
    // Asking for the image is what puts this font's preview into the cache, so it has to come
    // before the write.
    manager->fontFaceImage(QStringLiteral("Gone Font"));
    ASSERT_TRUE(manager->writeFontGroupDataToFile());
    // The first manager goes before the second is made, so the second can know the groups only
    // from the file.
    manager.reset();
    auto again = std::make_unique<MVFontManager>(optionsAt(file));
    again->waitUntilRead();
    EXPECT_EQ(again->fontGroup(MVPersionFontsGroupName)->fontNames(), QStringList{seven[0]});
    EXPECT_EQ(again->fontGroup(MVRecentFontsGroupName)->fontNames(), newestFirst);
    // This second write shows that the preview went from the file into the new manager and out
    // again, even though the font was dropped from its group.
    EXPECT_TRUE(again->writeFontGroupDataToFile());
    const auto root = cocoa::PropertyList::readFile(file);
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->toMap().value(QStringLiteral("KEY_FONTIMAGEARRAY")).toMap().contains(QStringLiteral("Gone Font")));
}

TEST_F(FontManager, QuitRightAfterCreationKeepsThePreparedGroups)
{
    const QString file = dir.filePath(QStringLiteral("groups.plist"));
    const QStringList two = families(2);
    // The stored form is a list of groups, each with its name and its font names, beside a map of
    // previews keyed by font name.
    const QVariantMap prepared{
        {QStringLiteral("KEY_FONTGROUPARRAY"),
         QVariantList{QVariantMap{{QStringLiteral("KEY_FONTGROUPNAME"), MVRecentFontsGroupName},
                                  {QStringLiteral("KEY_FONTNAMEARRAY"), QVariant(two)}},
                      QVariantMap{{QStringLiteral("KEY_FONTGROUPNAME"), MVPersionFontsGroupName},
                                  {QStringLiteral("KEY_FONTNAMEARRAY"), QVariantList()}}}},
        {QStringLiteral("KEY_FONTIMAGEARRAY"), QVariantMap()}};
    ASSERT_TRUE(cocoa::PropertyList::writeFile(file, prepared));
    // Writing straight after construction may overtake the reading, and the timing differs from
    // run to run, hence several rounds. Each round reads what the last one wrote, so names lost in
    // one round would still be missing at the end.
    for (int round = 0; round < 5; ++round) {
        MVFontManager manager(optionsAt(file));
        ASSERT_TRUE(manager.writeFontGroupDataToFile());
    }
    const auto root = cocoa::PropertyList::readFile(file);
    ASSERT_TRUE(root);
    const QVariantList groups = root->toMap().value(QStringLiteral("KEY_FONTGROUPARRAY")).toList();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].toMap().value(QStringLiteral("KEY_FONTNAMEARRAY")).toStringList(), two);
}

TEST_F(FontManager, AnUnreadableFileIsKeptAndTheSessionUsesTheDefaultGroups)
{
    const QString file = dir.filePath(QStringLiteral("groups.plist"));
    // The text breaks off inside a key and holds bytes that XML does not allow, so it cannot be
    // parsed.
    const QByteArray garbage("<?xml version=\"1.0\"?><plist><dict><key>KEY_FONTGR\x01\xff not a plist");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(garbage);
    f.close();
    {
        // The inner block ends the manager's life before the file is compared, so a write from its
        // destructor would be noticed as well.
        MVFontManager manager(optionsAt(file));
        manager.waitUntilRead();
        ASSERT_TRUE(manager.fontGroup(MVRecentFontsGroupName));
        manager.setSelectedFont(families(1).first());
        EXPECT_EQ(manager.fontGroup(MVRecentFontsGroupName)->fontNames().first(), families(1).first());
        // The selection works in memory, but writing reports failure so that the unreadable file
        // is not replaced by the default groups.
        EXPECT_FALSE(manager.writeFontGroupDataToFile());
    }
    QFile back(file);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), garbage);
}

TEST_F(FontManager, PreviewsDrawnOnTheGuiThreadInSlices)
{
    const QString file = dir.filePath(QStringLiteral("groups.plist"));
    MVFontManager manager(optionsAt(file, true));
    int drawn = 0;
    // Connected before the wait, which is when the slices run. The signal must come once for the
    // whole set, not once per slice.
    QObject::connect(&manager, &MVFontManager::previewsDrawn, [&] { ++drawn; });
    manager.waitUntilPreviewsDrawn();
    EXPECT_EQ(drawn, 1);
    ASSERT_TRUE(manager.writeFontGroupDataToFile());
    const auto root = cocoa::PropertyList::readFile(file);
    ASSERT_TRUE(root);
    EXPECT_FALSE(root->toMap().value(QStringLiteral("KEY_FONTIMAGEARRAY")).toMap().isEmpty());
}
