// The batch file tiles: size texts, the shared number font, the progress
// bar, the state display and the password bar with what closes it.

#include "FileListFixtures.h"

#include "common/GXPDFCommon.h"
#include "controls/Button.h"
#include "controls/ImageNamed.h"
#include "controls/ImageView.h"
#include "notifications/NotificationCenter.h"

#include <QDir>
#include <QFontMetricsF>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace file_item_view_tests {

using namespace filelisttest;

namespace {

// Checks the batch file tiles from the outside, by what a user would see: grabbed pixels, picture
// names, hidden flags, fonts and the keyboard focus. Most tests build an item, let
// fileItemViewOwner make its tile and then change the item or the tile. PasswordHost adds a real
// window with a locked PDF and a second button, so that focus, clicks and activation have
// somewhere to go. The number font and its count are shared by all tiles, and the switch for real
// fade durations is global too, so a test that changes the switch has to put it back.
QString shown(const cocoa::ImageView *view)
{
    // A hidden view gives a null string, so one comparison covers both visibility and picture.
    return view->isHidden() ? QString() : cocoa::imageName(view->image());
}

// Width of the progress fill along the tile's middle row.
int filledWidth(MVFileItemView *tile)
{
    // Counts pixels of the fill colour from the left edge and stops at the first other one. The
    // top byte is masked out so that alpha plays no part, and the division turns device pixels
    // into the widget's own units.
    const QImage image = tile->grab().toImage();
    const QRgb fill = QColor(221, 242, 255).rgb();
    const int y = image.height() / 2;
    int x = 0;
    while (x < image.width() && (image.pixel(x, y) & 0xFFFFFF) == (fill & 0xFFFFFF))
        ++x;
    return int(x / image.devicePixelRatio());
}

bool fits(const QFont &font, const QString &text, const QSizeF &box)
{
    // The huge layout area keeps the text from being wrapped or squeezed. Right and bottom are
    // compared instead of width and height, so any gap before the first glyph counts as used
    // space.
    const QRectF bounds = QFontMetricsF(font).boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft | Qt::AlignTop, text);
    return bounds.right() <= box.width() && bounds.bottom() <= box.height();
}

} // namespace

// Units are decimal and chosen before rounding: 999999 is still below a million, so it is divided
// by 1000 and 999.999 is shown as 1000.00 KB, not as 1.00 MB.
TEST(BatchFileTile, SizeTexts)
{
    const struct {
        uint64_t size;
        const char *text;
    } cases[] = {{0, "0 B"}, {999, "999 B"}, {1000, "1.00 KB"}, {999999, "1000.00 KB"}, {1000000, "1.00 MB"},
                 {999999999, "1000.00 MB"}, {1000000000, "1.00 GB"}};
    for (const auto &c : cases)
        EXPECT_EQ(MVBatchFileItemView::stringWithFileSize(c.size), QString::fromLatin1(c.text)) << c.size;
}

// The font has to hold a number with one zero more than the count: 90 for nine items, 100 for ten.
// Each size is checked from both sides, since the text fits and half a point more does not.
TEST(BatchFileTile, NumberFontFitsTheCountAndOneDigitMore)
{
    Host host;
    ASSERT_TRUE(host.loadItems(9));
    host.settle();
    // Makes the tiles paint before the shared count and font are read.
    host.window.grab();
    ASSERT_EQ(MVBatchFileItemView::stCount(), 9);
    const auto tiles = host.shownTiles();
    ASSERT_FALSE(tiles.isEmpty());
    auto *tile = qobject_cast<MVBatchFileItemView *>(tiles.first());
    ASSERT_NE(tile, nullptr);
    const QSizeF box = tile->indexImageView()->size();
    // A copy, because the font behind the pointer is shared and changes when more items are
    // loaded.
    const QFont nine = *MVBatchFileItemView::stFont();
    EXPECT_TRUE(nine.bold());
    EXPECT_TRUE(fits(nine, QStringLiteral("90"), box));
    QFont bigger = nine;
    bigger.setPointSizeF(nine.pointSizeF() + 0.5);
    EXPECT_FALSE(fits(bigger, QStringLiteral("90"), box));

    ASSERT_TRUE(host.loadItems(1, QStringLiteral("/nonexistent/more")));
    host.settle();
    // The first tiles have to be on show again, as the number 1 is read from the first of them
    // below.
    host.list->moveToNumOfPage(0);
    host.settle();
    host.window.grab();
    EXPECT_EQ(MVBatchFileItemView::stCount(), 10);
    const QFont ten = *MVBatchFileItemView::stFont();
    EXPECT_TRUE(fits(ten, QStringLiteral("100"), box));
    bigger = ten;
    bigger.setPointSizeF(ten.pointSizeF() + 0.5);
    EXPECT_FALSE(fits(bigger, QStringLiteral("100"), box));
    EXPECT_LE(ten.pointSizeF(), nine.pointSizeF());
    // The first tile shows 1.
    tile = qobject_cast<MVBatchFileItemView *>(host.list->fileItemViews().first());
    // The number is drawn into a picture, which also carries it as text under this key, so it can
    // be read without looking at pixels.
    EXPECT_EQ(tile->indexImageView()->image().text(QStringLiteral("number")), QStringLiteral("1"));
    // Nothing to fit into: the given font.
    const QFont given(QStringLiteral("Sans"), 12);
    // A box without width or an empty text gives nothing to measure, so the font comes back
    // unchanged.
    EXPECT_EQ(MVBatchFileItemView::fitToRectTextFont(QRectF(0, 0, 0, 20), QStringLiteral("9"), given), given);
    EXPECT_EQ(MVBatchFileItemView::fitToRectTextFont(QRectF(0, 0, 20, 20), QString(), given), given);
}

// The tile is 610 wide, so 10 percent fills 61. At 10.4 the bar stays there although 63 would be
// due, and at 10.5 it moves to 64. The step is measured from the value last drawn: 10.5 is only
// 0.1 above the value last passed, but 0.5 above the 10.0 on screen.
TEST(BatchFileTile, ProgressRedrawsForHalfAPercent)
{
    MVFileItemView tile;
    tile.startProgress();
    tile.updateProgress(10.0);
    EXPECT_EQ(filledWidth(&tile), 61);
    tile.updateProgress(10.4);
    EXPECT_EQ(filledWidth(&tile), 61);
    tile.updateProgress(10.5);
    EXPECT_EQ(filledWidth(&tile), 64);
    tile.stopProgress();
    EXPECT_EQ(filledWidth(&tile), 0);
}

TEST(BatchFileTile, StateDisplay)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
    ASSERT_TRUE(batchtest::writeFile(plain, batchtest::wordsPdf({{QStringLiteral("x")}})));
    const QString locked = dir.filePath(QStringLiteral("locked.pdf"));
    ASSERT_TRUE(batchtest::encrypt(plain, locked, QStringLiteral("pw"), QStringLiteral("pw")));
    InstantTiming timing;

    auto encrypted = std::make_shared<MVBatchFileItem>(locked);
    ASSERT_TRUE(encrypted->isEncrypted());
    // Made without a parent, so the smart pointer is the tile's only owner and each reset below
    // deletes the tile before it.
    std::unique_ptr<MVBatchFileItemView> tile(MVBatchFileItemView::fileItemViewOwner(encrypted, nullptr));
    EXPECT_EQ(tile->size(), QSize(610, 80));
    EXPECT_FALSE(tile->passwordButton()->isHidden());
    EXPECT_TRUE(tile->stateImageView()->isHidden());
    EXPECT_EQ(tile->fileNameTextField()->text(), QStringLiteral("locked.pdf"));

    // Marked as both damaged and encrypted. Damage wins: the warning shows, and there is no lock
    // button for a file that could not be opened anyway.
    auto damaged = std::make_shared<MVBatchFileItem>(plain);
    damaged->setDamaged(true);
    damaged->setEncrypted(true);
    tile.reset(MVBatchFileItemView::fileItemViewOwner(damaged, nullptr));
    EXPECT_EQ(shown(tile->stateImageView()), QStringLiteral("warning_up"));
    EXPECT_EQ(cocoa::imageName(tile->iconImageView()->image()), QStringLiteral("format_pdfno"));
    EXPECT_TRUE(tile->passwordButton()->isHidden());
    // After a run the outcome shows, and the damaged icon stays.
    for (long state : {1L, -1L, 0L}) {
        // 0 comes last on purpose of the check: after two outcomes the warning has to return, so
        // the tile still knows that its file is damaged.
        tile->setState(state);
        EXPECT_EQ(shown(tile->stateImageView()), state == 1    ? QStringLiteral("pdfAllow")
                                                 : state == -1 ? QStringLiteral("pdfNotAllow")
                                                               : QStringLiteral("warning_up"));
        EXPECT_EQ(cocoa::imageName(tile->iconImageView()->image()), QStringLiteral("format_pdfno"));
        EXPECT_TRUE(tile->passwordButton()->isHidden());
    }

    // A plain file gets its rendered page as icon and no marks.
    auto clean = std::make_shared<MVBatchFileItem>(plain);
    tile.reset(MVBatchFileItemView::fileItemViewOwner(clean, nullptr));
    // Pictures from the resources have a name and a rendered page has none. A nameless picture
    // that is not null is therefore the thumbnail.
    EXPECT_TRUE(cocoa::imageName(tile->iconImageView()->image()).isNull());
    EXPECT_FALSE(tile->iconImageView()->image().isNull());
    EXPECT_TRUE(tile->stateImageView()->isHidden());
    EXPECT_TRUE(tile->passwordButton()->isHidden());
}

namespace {

// Members are destroyed in reverse order, so the window goes, and the tile and button with it,
// before the folder holding the PDF. The timing object comes first and thus covers the whole life
// of the widgets.
struct PasswordHost {
    InstantTiming timing;
    QTemporaryDir dir;
    QWidget window;
    QPushButton *elsewhere;
    MVBatchFileItemView *tile = nullptr;
    std::shared_ptr<MVBatchFileItem> item;
    int posted = 0;

    PasswordHost()
    {
        const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
        batchtest::writeFile(plain, batchtest::wordsPdf({{QStringLiteral("secret")}}));
        batchtest::encrypt(plain, dir.filePath(QStringLiteral("locked.pdf")), QStringLiteral("pw"),
                           QStringLiteral("pw"));
        item = std::make_shared<MVBatchFileItem>(dir.filePath(QStringLiteral("locked.pdf")));
        window.resize(700, 200);
        tile = MVBatchFileItemView::fileItemViewOwner(item, nullptr);
        // Hands the tile to the window, which deletes it; the pointer kept here does not own it.
        tile->setParent(&window);
        tile->move(10, 10);
        elsewhere = new QPushButton(QStringLiteral("Elsewhere"), &window);
        elsewhere->setGeometry(10, 120, 100, 30);
        window.show();
        // The window has to be active, or the password field could not receive the focus that the
        // tests look for.
        window.activateWindow();
        (void)QTest::qWaitForWindowActive(&window);
        cocoa::NotificationCenter::defaultCenter().addObserver(
            this, QString::fromLatin1(MVBatchFileItemDecryptSuccessNotification),
            [this](const cocoa::Notification &) { ++posted; });
    }
    // The observer captures this, so it must be gone before the host is, or a later notification
    // would reach a dead object.
    ~PasswordHost() { cocoa::NotificationCenter::defaultCenter().removeObserver(this); }

    // Asks for the bar's own hidden flag and not whether it is visible, which would also depend on
    // the window around it.
    bool barShown() const { return !tile->passwordBox()->isHidden(); }
    void open()
    {
        tile->passwordButton()->click();
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST(BatchFileTile, PasswordBarRefusesThenAcceptsWithoutAPrivateCopy)
{
    PasswordHost host;
    // Also confirms the setup, since the constructor ignores whether writing and encrypting
    // worked.
    ASSERT_TRUE(host.item->isEncrypted());
    // Compared again at the end: unlocking must not leave a decrypted file in the private folder.
    const QStringList privateBefore = QDir(GXPDFCommon::privateTempFolder()).entryList(QDir::Files);
    host.open();
    ASSERT_TRUE(host.barShown());
    EXPECT_TRUE(host.tile->hasLocalMonitor());
    EXPECT_TRUE(host.tile->hasGlobalMonitor());
    EXPECT_EQ(QApplication::focusWidget(), host.tile->passwordTextField());
    EXPECT_EQ(cocoa::imageName(host.tile->passwordImageView()->image()), QStringLiteral("unlocking_on"));

    QTest::keyClicks(host.tile->passwordTextField(), QStringLiteral("wrong"));
    // A wrong password changes only the display: the lock picture turns to the error one and the
    // field shakes once. Bar, typed text and item stay as they were, and nothing is posted.
    QTest::keyClick(host.tile->passwordTextField(), Qt::Key_Return);
    EXPECT_EQ(cocoa::imageName(host.tile->passwordImageView()->image()), QStringLiteral("unlocking_error"));
    EXPECT_EQ(host.tile->shakeCount(), 1);
    EXPECT_TRUE(host.barShown());
    EXPECT_EQ(host.tile->passwordTextField()->text(), QStringLiteral("wrong"));
    EXPECT_TRUE(host.item->isEncrypted());
    EXPECT_EQ(host.posted, 0);

    // Selects the refused text so that the next keys replace it. Typing alone already takes the
    // error picture back, before the new password is tried.
    host.tile->passwordTextField()->selectAll();
    QTest::keyClicks(host.tile->passwordTextField(), QStringLiteral("pw"));
    EXPECT_EQ(cocoa::imageName(host.tile->passwordImageView()->image()), QStringLiteral("unlocking_on"));
    QTest::keyClick(host.tile->passwordTextField(), Qt::Key_Return);
    QCoreApplication::processEvents();
    // Exactly one notification for both attempts, so the refused one sent none.
    EXPECT_EQ(host.posted, 1);
    EXPECT_FALSE(host.item->isEncrypted());
    EXPECT_EQ(host.item->password(), QStringLiteral("pw"));
    EXPECT_FALSE(host.barShown());
    EXPECT_TRUE(host.tile->passwordButton()->isHidden());
    const QImage icon = host.tile->iconImageView()->image();
    EXPECT_FALSE(icon.isNull());
    EXPECT_TRUE(cocoa::imageName(icon).isNull());
    EXPECT_EQ(QDir(GXPDFCommon::privateTempFolder()).entryList(QDir::Files), privateBefore);
}

TEST(BatchFileTile, WhatClosesThePasswordBar)
{
    struct Case {
        const char *name;
        std::function<void(PasswordHost &)> act;
        // True for input that belongs to the bar, which includes the button that opens it.
        // Anything else closes it.
        bool stays;
    };
    const QList<Case> cases{
        {"typing into it", [](PasswordHost &h) { QTest::keyClick(h.tile->passwordTextField(), Qt::Key_A); }, true},
        {"click inside it",
         [](PasswordHost &h) {
             click(h.tile->passwordTextField(), QPoint(5, 5));
         },
         true},
        {"click on the lock button", [](PasswordHost &h) { click(h.tile->passwordButton(), QPoint(5, 5)); }, true},
        {"click elsewhere in the window", [](PasswordHost &h) { click(h.elsewhere, QPoint(5, 5)); }, false},
        {"click on the tile outside the bar", [](PasswordHost &h) { click(h.tile, QPoint(200, 40)); }, false},
        {"a key while no field has the focus",
         [](PasswordHost &h) {
             // The focus has to leave the password field first, because a key typed into that
             // field keeps the bar open.
             h.elsewhere->setFocus();
             QTest::keyClick(h.elsewhere, Qt::Key_A);
         },
         false},
        {"a wheel turn",
         [](PasswordHost &h) {
             // An angle of 120 is one notch of an ordinary wheel. The event goes to the button
             // outside the tile, so the bar has to notice input meant for other widgets.
             QWheelEvent wheel(QPointF(5, 5), h.elsewhere->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                               Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(h.elsewhere, &wheel);
         },
         false},
        {"the window losing activation",
         [](PasswordHost &h) {
             // Sent directly, so the case does not depend on the window system really taking the
             // activation away.
             QEvent deactivate(QEvent::WindowDeactivate);
             QApplication::sendEvent(&h.window, &deactivate);
         },
         false},
        {"the application going inactive",
         [](PasswordHost &) {
             QEvent deactivate(QEvent::ApplicationDeactivate);
             QApplication::sendEvent(qApp, &deactivate);
         },
         false},
    };
    for (const Case &c : cases) {
        // A new host for each case, as many of them close the bar and the next one needs it open.
        PasswordHost host;
        host.open();
        ASSERT_TRUE(host.barShown()) << c.name;
        c.act(host);
        QCoreApplication::processEvents();
        EXPECT_EQ(host.barShown(), c.stays) << c.name;
    }
}

TEST(BatchFileTile, SelectionMarkFollowsTheLastRequest)
{
    InstantTiming timing;
    auto item = std::make_shared<MVBatchFileItem>(QStringLiteral("/nonexistent/a.txt"));
    std::unique_ptr<MVBatchFileItemView> tile(MVBatchFileItemView::fileItemViewOwner(item, nullptr));
    tile->select();
    EXPECT_FALSE(tile->dragMarkImageView()->isHidden());
    tile->deselect();
    EXPECT_TRUE(tile->dragMarkImageView()->isHidden());
    // With real durations a deselect during the select's fade still ends hidden.
    mvfilelist::setUseConfiguredDurations(true);
    // The second call comes while the first fade is still running. If the end of that fade had the
    // last word, the mark would stay visible on a tile that is not selected.
    tile->select();
    tile->deselect();
    // Waits for both conditions: hidden, and no fade left that could still change it. As an EXPECT
    // it lets the test go on after a timeout, so the global switch below is put back in any case.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return tile->dragMarkImageView()->isHidden()
               && MVFileItemView::fadingOf(tile->dragMarkImageView()) == MVFileItemView::MVFadeNone;
    }, 3000));
    mvfilelist::setUseConfiguredDurations(false);
}

} // namespace file_item_view_tests
