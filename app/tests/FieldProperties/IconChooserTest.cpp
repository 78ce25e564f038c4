// The button icon chooser: which drops it takes, the open panel's image
// types, the folder it remembers, and a fresh start at every show.

#include "FieldFixtures.h"

#include "FieldProperties/Icons/MVFormImageView.h"
#include "FieldProperties/Icons/MVOpenPanel.h"
#include "FieldProperties/Icons/MVSelectIcomWindowController.h"
#include "defaults/UserDefaults.h"
#include "panels/FilePanel.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace icon_chooser_tests {

// Works on a temporary folder with real image files and a private settings file. The chooser is
// modal, so each test acts from inside it through run().
class IconChooserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The remembered folder is stored in the user defaults. Pointing them at the temporary
        // folder gives each test an empty start and leaves the real settings alone.
        cocoa::UserDefaults::standardUserDefaults().setSettingsPath(dir.filePath(QStringLiteral("settings.ini")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("browsed")));
        ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("dropped")));
        QImage picture(24, 16, QImage::Format_RGB32);
        picture.fill(Qt::red);
        // The JPG and jpeg files are written by the same encoder, so only their names differ when
        // one drop is taken and the other refused.
        for (const char *name : {"browsed/b.png", "dropped/x.JPG", "dropped/y.jpeg", "dropped/z.png"})
            ASSERT_TRUE(picture.save(dir.filePath(QString::fromLatin1(name)),
                                     QByteArray(name).endsWith("png") ? "PNG" : "JPG"));
        ASSERT_TRUE(fieldfixtures::writeFile(dir.filePath(QStringLiteral("dropped/notes.txt")), "not a picture"));
        // The extension is a known one but the content is plain text, which separates the check on
        // the name from the loading of the picture.
        ASSERT_TRUE(fieldfixtures::writeFile(dir.filePath(QStringLiteral("dropped/broken.png")), "not a picture"));
    }
    // The answerer is shared by all panels and its lambdas refer to locals of a test, so it must
    // be gone before the next test runs.
    void TearDown() override { cocoa::FilePanel::setAnswerer({}); }
    QUrl url(const char *name) const { return QUrl::fromLocalFile(dir.filePath(QString::fromLatin1(name))); }
    // Runs the chooser; `during` acts while it is shown, then it is cancelled.
    int run(const std::function<void()> &during, bool confirm = false)
    {
        // The timer is armed before the window opens because showFormIconWindow does not return
        // until the chooser closes. The callback then runs inside the chooser's own event loop.
        QTimer::singleShot(0, [&, during, confirm] {
            during();
            // With OK disabled, a click on it would do nothing and the chooser would stay open for
            // good, so Cancel is used instead.
            QTest::mouseClick(confirm && chooser.btnOK()->isEnabled() ? chooser.btnOK() : chooser.btnCancel(),
                              Qt::LeftButton);
        });
        return chooser.showFormIconWindow();
    }
    QString iconPath() const
    {
        return cocoa::UserDefaults::standardUserDefaults().stringForKey(
            QString::fromLatin1(MVSelectIcomWindowController::kFormIconPath));
    }

    QTemporaryDir dir;
    MVSelectIcomWindowController chooser;
};

TEST_F(IconChooserTest, ADropTakesOneImageFileOfAKnownType)
{
    // Taking a drop and enabling OK are separate results: broken.png is accepted by its name, but
    // OK stays disabled because no picture could be loaded. The .jpeg file is a good picture and
    // is still refused for its extension.
    const struct Case {
        const char *name;
        QList<QUrl> urls;
        bool taken;
        bool okEnabled;
    } cases[] = {
        {"capital JPG", {url("dropped/x.JPG")}, true, true},
        {"jpeg", {url("dropped/y.jpeg")}, false, false},
        {"two files", {url("dropped/x.JPG"), url("dropped/z.png")}, false, false},
        {"text file", {url("dropped/notes.txt")}, false, false},
        {"png that is no image", {url("dropped/broken.png")}, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bool taken = false, okEnabled = false;
        QString shownPath;
        // The values are copied while the chooser is open and compared afterwards, since run()
        // cancels the window before it returns.
        run([&] {
            taken = chooser.formImageView()->performDropOfURLs(c.urls);
            okEnabled = chooser.btnOK()->isEnabled();
            shownPath = chooser.txtFileName()->text();
        });
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(okEnabled, c.okEnabled);
        // The file name appears for each accepted drop, even when the picture itself could not be
        // read.
        EXPECT_EQ(shownPath.isEmpty(), !c.taken);
    }
    EXPECT_TRUE(iconPath().isEmpty());
}

TEST_F(IconChooserTest, TheTifTypeOffersOnlyTifFiles)
{
    MVOpenPanel panel;
    panel.setImageTypePopBtn(QStringLiteral("All Image,PNG,BMP,JPG,GIF,TIF").split(u','));
    panel.setAllowedFileTypes(MVOpenPanel::fileTypesForIndex(0));
    QStringList shownFilters;
    QStringList allowedAfter;
    // The answerer takes the user's place: it receives the open dialog and must close it, here by
    // rejecting it.
    cocoa::FilePanel::setAnswerer([&](QFileDialog &dialog) {
        EXPECT_TRUE(dialog.testOption(QFileDialog::HideNameFilterDetails));
        auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo"));
        ASSERT_TRUE(combo);
        for (int i = 0; i < combo->count(); ++i)
            shownFilters << combo->itemText(i);
        combo->setFocus();
        // End jumps to the last entry, TIF, as a key press would, so the panel's own reaction to a
        // new choice is tested.
        QTest::keyClick(combo, Qt::Key_End);
        allowedAfter = panel.allowedFileTypes();
        dialog.reject();
    });
    EXPECT_EQ(panel.runModal(), cocoa::FilePanel::Cancel);
    EXPECT_EQ(shownFilters, (QStringList{"All Image", "PNG", "BMP", "JPG", "GIF", "TIF"}));
    EXPECT_EQ(allowedAfter, (QStringList{"tif", "tiff"}));
    // An index past the list falls back to the types of the first entry, which stands for all
    // images.
    EXPECT_EQ(MVOpenPanel::fileTypesForIndex(9), MVOpenPanel::fileTypesForIndex(0));
}

TEST_F(IconChooserTest, BrowseRemembersItsFolderADropDoesNotAndEachShowStartsEmpty)
{
    const QString browsed = dir.filePath(QStringLiteral("browsed/b.png"));
    cocoa::FilePanel::setAnswerer([&](QFileDialog &dialog) {
        dialog.selectFile(browsed);
        // The cast is needed because accept is protected in QFileDialog but public in QDialog. The
        // call still reaches the file dialog's own version.
        static_cast<QDialog &>(dialog).accept();
    });
    QImage confirmed;
    const int code = run(
        [&] {
            QTest::mouseClick(chooser.btnBrowse(), Qt::LeftButton);
            confirmed = chooser.iconImage();
        },
        true);
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(confirmed.isNull());
    // The picture chosen inside the window must still be available after OK has closed it, since
    // that is when a caller reads it.
    EXPECT_EQ(chooser.iconImage(), confirmed);
    EXPECT_EQ(confirmed.size(), QSize(24, 16));
    EXPECT_EQ(QDir(iconPath()), QDir(dir.filePath(QStringLiteral("browsed"))));

    bool emptyAtStart = false;
    QString startFolder;
    // Replaces the first answerer. This one only notes where the panel starts and then cancels.
    cocoa::FilePanel::setAnswerer([&](QFileDialog &dialog) {
        startFolder = dialog.directory().absolutePath();
        dialog.reject();
    });
    // A second run of the same chooser must begin without the picture confirmed in the first one.
    // Cancelling it returns 0, where OK returned 1.
    EXPECT_EQ(run([&] {
                  emptyAtStart = chooser.iconImage().isNull() && chooser.txtFileName()->text().isEmpty()
                                 && !chooser.btnOK()->isEnabled();
                  chooser.formImageView()->performDropOfURLs({url("dropped/z.png")});
                  // A cancelled panel keeps the dropped picture.
                  QTest::mouseClick(chooser.btnBrowse(), Qt::LeftButton);
                  EXPECT_FALSE(chooser.iconImage().isNull());
              }),
              0);
    EXPECT_TRUE(emptyAtStart);
    EXPECT_EQ(QDir(startFolder), QDir(dir.filePath(QStringLiteral("browsed"))));
    // The drop came from the other folder, so an unchanged path shows that dropping a file never
    // overwrites the folder stored by Browse.
    EXPECT_EQ(QDir(iconPath()), QDir(dir.filePath(QStringLiteral("browsed"))));
}

} // namespace icon_chooser_tests
