// The cloud windows on the real widgets (offscreen) against the fake service
// on 127.0.0.1: listing, upload with its checks, new folders, download into
// Documents, and the facade's ways in.

#include "cloudferry/FileSystemNode.h"
#include "cloudferry/MVAnimationView.h"
#include "cloudferry/MVAnimationViewDelegate.h"
#include "cloudferry/MVCloudBrowserModel.h"
#include "cloudferry/MVCreateDirWindowController.h"
#include "cloudferry/MVDBAlert.h"
#include "cloudferry/MVDownloadWindowController.h"
#include "cloudferry/MVDropBox.h"
#include "cloudferry/MVDropBoxDelegate.h"
#include "cloudferry/MVDropboxProgressWindowController.h"
#include "cloudferry/MVUploadSuccessWindowController.h"
#include "cloudferry/MVUploadWindowController.h"
#include "cloudkit/CKAuthHelper.h"
#include "cloudkit/CKSession.h"
#include "testsupport/FakeCloudService.h"
#include "testsupport/TestSupport.h"
#include "strings/StringsTables.h"
#include "windows/Application.h"
#include "workspace/Workspace.h"

#include <QColumnView>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A copy of the texts, because the one shared alert is filled anew each time it is shown.
struct ShownAlert {
    QString title;
    QString message;
};

// Closes every cloud alert as it opens and keeps what it said.
class AlertCloser {
public:
    // An alert runs modally and would hold the test until somebody closed it, so a timer closes it
    // from inside the modal loop. Create one before the call that may raise an alert, and keep it
    // alive until the alert has been seen.
    AlertCloser()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *w = MVDBAlert::share()->window();
            // Being visible is not enough: the click waits until the alert is also the modal
            // window, so that it ends a modal run that has really begun.
            if (w->isVisible() && cocoa::Application::modalWindow() == w) {
                // The texts are read before the click, while the alert still shows them.
                shown.append({MVDBAlert::share()->titleTxt()->text(), MVDBAlert::share()->messageTxt()->text()});
                MVDBAlert::share()->clickCloseBtn();
            }
        });
        m_timer.start(5);
    }
    QList<ShownAlert> shown;

private:
    QTimer m_timer;
};

// Keeps the path of every download reported as finished, so an empty list proves that a broken or
// cancelled one was not announced.
struct RecordingDropBoxDelegate : MVDropBoxDelegate {
    QStringList finished;
    void downloadFinish(const QString &path) override { finished << path; }
};

// Looks the text up in the same table as the windows do, so the tests hold in whatever language is
// active.
QString text(const char *key)
{
    return cocoa::StringsTables::shared().localizedStringForKeyValueTable(QString::fromLatin1(key), QString(),
                                                                          QStringLiteral("Cloudferry"));
}

// Each test gets its own fake service and temporary folder, but the window controllers, the
// session and the opener belong to the process. SetUp points these at the fixture and TearDown
// must undo it, or one test would leak into the next.
class CloudferryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        fake.addFolder(QStringLiteral("/Work"));
        fake.addFolder(QStringLiteral("/Work/Drafts"));
        // Added as 10 before 2, so neither the order of adding nor plain text order gives the
        // expected listing.
        fake.addFile(QStringLiteral("/file10.pdf"), "ten");
        fake.addFile(QStringLiteral("/file2.pdf"), "two");
        fake.addFile(QStringLiteral("/Work/report.pdf"), "%PDF-report");
        fake.addFile(QStringLiteral("/Work/SCAN.PDF"), "%PDF-scan");
        // More than the six entries above, so a listing fits on one page.
        fake.pageSize = 100;
        link(true);
        documents = dir.filePath(QStringLiteral("Documents"));
        QDir().mkpath(documents);
        // Downloads go into the temporary folder and not into the user's own Documents.
        MVDownloadWindowController::setDocumentsFolder(documents);
        // Records what would be opened, so no real browser starts during a test.
        cocoa::Workspace::sharedWorkspace().setOpener([this](const QString &target) {
            opened << target;
            return true;
        });
    }
    void TearDown() override
    {
        // Closing also resets the showing flag; without that the next test's file would be ignored
        // in favour of this one's.
        MVUploadWindowController::defaultUploadWndCtrl()->clickCancel();
        MVDownloadWindowController::defaultDownloadWndCtrl()->clickCancel();
        MVDropBox::sharedDropBox()->setDelegate(nullptr);
        if (auto *helper = cloudkit::CKAuthHelper::sharedAuthHelper())
            helper->cancel();
        // The opener captures this fixture and must go before the fixture does.
        cocoa::Workspace::sharedWorkspace().setOpener({});
        cloudkit::CKSession::setSharedSession(nullptr);
        MVDownloadWindowController::setDocumentsFolder(QString());
    }

    cloudkit::CKSettings settings() const { return fake.settings(3000); }
    // Replaces the shared session. Tokens are set only when linked is true; otherwise the session
    // starts signed out.
    void link(bool linked, const cloudkit::CKSettings &s)
    {
        // A file of its own each time: a signed-out session must not find old tokens.
        auto session = std::make_unique<cloudkit::CKSession>(
            s, dir.filePath(QStringLiteral("tokens-%1.json").arg(++sessions)));
        if (linked)
            session->setTokens(fake.accessToken, fake.refreshToken);
        cloudkit::CKSession::setSharedSession(std::move(session));
    }
    void link(bool linked) { link(linked, settings()); }

    QString writeLocal(const QString &name, const QByteArray &bytes)
    {
        // The file is closed when f goes out of scope, so the bytes are on disk by the time the
        // caller uses the path.
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

    // The upload window listing the root, with the file to upload.
    MVUploadWindowController *openUpload(const QString &local)
    {
        // The listing arrives later through the event loop, so this waits until the root has
        // children. If the window is already showing, the new path is ignored and the earlier file
        // stays.
        auto *up = MVUploadWindowController::defaultUploadWndCtrl();
        up->showWindowWithFile(local);
        EXPECT_TRUE(QTest::qWaitFor([up] { return up->rootNode() && up->rootNode()->hasChildren(); }, 5000));
        return up;
    }
    // Clicks an item of the browser by its path of display names.
    template <typename W> void clickPath(W *w, const QString &path)
    {
        const QModelIndex index = w->indexForPath(path);
        ASSERT_TRUE(index.isValid()) << path.toStdString();
        // Setting the current item sends no clicked signal, so the click is emitted by hand; the
        // window needs both the selection and the click. The item must already be loaded, which
        // for a nested path means opening its folder first.
        w->browser()->setCurrentIndex(index);
        emit w->browser()->clicked(index);
    }
    template <typename W> void openFolder(W *w, const QString &path)
    {
        clickPath(w, path);
        // Waits for the folder's contents, so it suits only folders that hold something; an empty
        // one would run into the time limit.
        ASSERT_TRUE(QTest::qWaitFor([w] { return w->currentNode() && w->currentNode()->hasChildren(); }, 5000));
    }

    qwtest::FakeCloudService fake;
    QTemporaryDir dir;
    QString documents;
    QStringList opened;
    int sessions = 0;
};

// Follows one upload from the listing to the closed window. The name is typed without a suffix and
// a PDF is selected in place of a folder, so the stored path also proves both of those rules.
TEST_F(CloudferryTest, UploadListsSortsAndStoresTheFileWhereChosen)
{
    const QString local = writeLocal(QStringLiteral("Quarterly.pdf"), QByteArray(5000, 'q'));
    auto *up = openUpload(local);
    EXPECT_TRUE(up->window()->isVisible());
    EXPECT_EQ(up->edtFileName()->text(), QStringLiteral("Quarterly.pdf"));
    QStringList names;
    for (const FileSystemNode *n : up->rootNode()->children())
        names << n->displayName();
    // Numbers compare by value, so 2 comes before 10, and the folder is not put ahead of the
    // files.
    EXPECT_EQ(names, (QStringList{"file2.pdf", "file10.pdf", "Work"}));
    EXPECT_TRUE(up->btnUpdate()->isEnabled());

    openFolder(up, QStringLiteral("/Work"));
    // Only folders are named here; the two PDFs in the same folder are left out.
    EXPECT_EQ(up->currentNode()->childrenDirNames(), QStringList{"Drafts"});
    QTest::qWait(400); // the browser slides to the new column
    const QString shot = dir.filePath(QStringLiteral("cloud-upload-window.png"));
    if (up->window()->grab().save(shot))
        qwtest::keepOutput(shot);
    // A PDF selected in a folder stands for that folder.
    clickPath(up, QStringLiteral("/Work/report.pdf"));
    EXPECT_EQ(up->selectDir(), QStringLiteral("/Work/"));
    up->edtFileName()->setText(QStringLiteral("Q4"));
    up->clickUpload();
    auto *success = MVUploadSuccessWindowController::defaultWindowCtrl();
    // The sheet appears only after the size and hash have matched, so seeing it already means the
    // check passed.
    ASSERT_TRUE(QTest::qWaitFor([success] { return success->sheet()->isVisible(); }, 5000));
    // The typed "Q4" went to "/Work/" with the suffix added.
    EXPECT_EQ(fake.bytesOf(QStringLiteral("/Work/Q4.pdf")), QByteArray(5000, 'q'));
    EXPECT_EQ(success->lblText()->text(), QStringLiteral("\"Q4.pdf\""));
    success->clickClose();
    // No waiting is needed: ending the success sheet calls clickCancel on the upload window
    // directly.
    EXPECT_FALSE(up->window()->isVisible());
    EXPECT_FALSE(up->isShowing());
}

TEST_F(CloudferryTest, TargetFolderAndStoredNameRules)
{
    auto *up = openUpload(writeLocal(QStringLiteral("a.pdf"), "x"));
    // Nothing is selected yet, so the root is the target. Next, a file in the root must give the
    // same answer, and an opened folder must give its own path.
    EXPECT_EQ(up->selectDir(), QStringLiteral("/"));
    clickPath(up, QStringLiteral("/file2.pdf"));
    EXPECT_EQ(up->selectDir(), QStringLiteral("/"));
    openFolder(up, QStringLiteral("/Work"));
    EXPECT_EQ(up->selectDir(), QStringLiteral("/Work/"));

    // Only the ending decides, in any case. A ".pdf" in the middle of a name does not count, so
    // "a.pdf.txt" still gets the suffix.
    const struct {
        const char *typed;
        const char *stored;
    } names[] = {{"report", "report.pdf"}, {"report.PDF", "report.PDF"}, {"report.Pdf", "report.Pdf"},
                 {"a.pdf.txt", "a.pdf.txt.pdf"}, {"my.pdf notes", "my.pdf notes.pdf"}};
    for (const auto &n : names) {
        up->edtFileName()->setText(QString::fromUtf8(n.typed));
        EXPECT_EQ(up->uploadFile(), QString::fromUtf8(n.stored)) << n.typed;
    }
    // No name, or one that would reach into another folder, cannot be uploaded.
    for (const char *bad : {"", "   ", "sub/file"}) {
        // Setting the text rechecks the button at once. The three spaces fail because the name is
        // trimmed before the test for empty.
        up->edtFileName()->setText(QString::fromUtf8(bad));
        EXPECT_FALSE(up->btnUpdate()->isEnabled()) << bad;
    }
}

TEST_F(CloudferryTest, NewFolderNamesAndCreation)
{
    auto *up = openUpload(writeLocal(QStringLiteral("a.pdf"), "x"));
    // The name rules compare against the open folder, so "Drafts" must be among the children
    // before they are tried.
    openFolder(up, QStringLiteral("/Work"));
    // Spaces, tabs and case are ignored in the comparison, so "  DRAFTS\t" collides with "Drafts".
    // "report.pdf" is accepted although a file of that name is there, because only folders are
    // compared.
    const struct {
        const char *name;
        bool accepted;
    } rules[] = {{"Drafts", false},   {"drafts", false}, {"  DRAFTS\t", false}, {"", false},
                 {" \t ", false},     {"a/b", false},    {"report.pdf", true},  {"New Folder", true},
                 {"  Spaced  ", true}};
    for (const auto &r : rules)
        EXPECT_EQ(up->canUserDirName(QString::fromUtf8(r.name)), r.accepted) << r.name;

    up->clickCreateFolder();
    MVCreateDirWindowController *sheet = up->createDirWindowCtrl();
    ASSERT_TRUE(sheet->sheet()->isVisible());
    EXPECT_EQ(sheet->edtFolder()->text(), QStringLiteral("New Folder"));
    EXPECT_TRUE(sheet->btnOK()->isEnabled());
    // The sheet asks the upload window about each name, so OK must follow the text.
    sheet->edtFolder()->setText(QStringLiteral("drafts"));
    EXPECT_FALSE(sheet->btnOK()->isEnabled());
    sheet->edtFolder()->setText(QStringLiteral(" Plans "));
    sheet->clickOK();
    // Created as typed; the folder holding it is listed again.
    ASSERT_TRUE(QTest::qWaitFor([this] { return fake.has(QStringLiteral("/Work/ Plans ")); }, 5000));
    // A second wait, because the service has the folder before the new listing has reached the
    // window.
    ASSERT_TRUE(QTest::qWaitFor([up] { return up->currentNode()->childrenDirNames().contains(" Plans "); }, 5000));
}

// Four uploads of the same file from one window. The first three fail for different reasons and
// must leave the window open for another try; the last is cancelled, which closes it.
TEST_F(CloudferryTest, UploadFailuresSayWhyAndCancelLeavesNothing)
{
    const QString local = writeLocal(QStringLiteral("big.pdf"), QByteArray(20000, 'b'));
    auto *success = MVUploadSuccessWindowController::defaultWindowCtrl();
    {
        // The service kept half: the sizes and hashes differ, so nothing was shared.
        AlertCloser alerts;
        // The upload itself is answered as done, so only the comparison with the local file can
        // catch the loss.
        fake.keepHalfUploads = true;
        auto *up = openUpload(local);
        up->clickUpload();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.shown.isEmpty(); }, 5000));
        EXPECT_EQ(alerts.shown.first().title, text("MVUploadFailed"));
        // A mismatch is shown with the network advice, as uploadSucceeded reports it as a network
        // error.
        EXPECT_EQ(alerts.shown.first().message, text("MVVerifyNetwork"));
        EXPECT_FALSE(success->sheet()->isVisible());
        EXPECT_TRUE(up->window()->isVisible());
        fake.keepHalfUploads = false;
        // Removes the half file, so that it cannot cause a name conflict in the later uploads.
        fake.tree.remove(QStringLiteral("/big.pdf"));
    }
    {
        AlertCloser alerts;
        fake.insufficientSpace = true;
        // The window is still open with the same file, so there is no need to open it again.
        auto *up = MVUploadWindowController::defaultUploadWndCtrl();
        up->clickUpload();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.shown.isEmpty(); }, 5000));
        EXPECT_EQ(alerts.shown.first().message, text("MVStorageFull"));
        EXPECT_TRUE(up->window()->isVisible());
        fake.insufficientSpace = false;
    }
    {
        AlertCloser alerts;
        fake.addFile(QStringLiteral("/big.pdf"), "older");
        auto *up = MVUploadWindowController::defaultUploadWndCtrl();
        up->clickUpload();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.shown.isEmpty(); }, 5000));
        EXPECT_EQ(alerts.shown.first().message, text("MVNameConflict"));
        // The file already in the cloud must keep its old content; an upload does not overwrite
        // it.
        EXPECT_EQ(fake.bytesOf(QStringLiteral("/big.pdf")), QByteArray("older"));
        fake.tree.remove(QStringLiteral("/big.pdf"));
    }
    {
        // Cancel while the bytes are on their way: the window closes, the tree gains nothing.
        fake.holdTransfers = true;
        auto *up = MVUploadWindowController::defaultUploadWndCtrl();
        const int before = int(fake.tree.size());
        up->clickUpload();
        // The sheet is up as soon as clickUpload returns, before any reply from the service.
        ASSERT_TRUE(up->progressController()->sheet()->isVisible());
        // Lets the request get under way, so that a running transfer is cancelled and not one
        // still waiting to start.
        QTest::qWait(100);
        up->progressController()->clickCancel();
        EXPECT_FALSE(up->progressController()->sheet()->isVisible());
        EXPECT_FALSE(up->window()->isVisible());
        // Leaves time for a late answer, which must neither add a file nor bring up the success
        // sheet.
        QTest::qWait(200);
        EXPECT_EQ(int(fake.tree.size()), before);
        EXPECT_FALSE(success->sheet()->isVisible());
    }
}

TEST_F(CloudferryTest, AFileGoneBeforeUploadIsALocalFailure)
{
    AlertCloser alerts;
    const QString local = writeLocal(QStringLiteral("gone.pdf"), "bytes");
    auto *up = openUpload(local);
    // Removed only after the window has opened, since opening keeps just the path and the loss
    // shows first when the upload reads the file.
    QFile::remove(local);
    up->clickUpload();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.shown.isEmpty(); }, 5000));
    // The message must blame the local file and not the network.
    EXPECT_EQ(alerts.shown.first().message, text("MVLocalFileError"));
    EXPECT_TRUE(up->window()->isVisible());
    EXPECT_FALSE(fake.has(QStringLiteral("/gone.pdf")));
}

TEST_F(CloudferryTest, SecondRequestKeepsTheFirstFile)
{
    auto *up = openUpload(writeLocal(QStringLiteral("first.pdf"), "1"));
    // The window is still showing, so this request must change neither the file nor the name in
    // the field.
    up->showWindowWithFile(writeLocal(QStringLiteral("second.pdf"), "2"));
    EXPECT_EQ(up->fileName(), dir.filePath(QStringLiteral("first.pdf")));
    EXPECT_EQ(up->edtFileName()->text(), QStringLiteral("first.pdf"));
}

// Checks the count-down by calling tick directly, so the result does not depend on real time.
TEST_F(CloudferryTest, SuccessSheetCountsDownAndEnds)
{
    struct Ends : MVAnimationViewDelegate {
        int count = 0;
        void countDownEnd(MVAnimationView *) override { ++count; }
    } ends;
    MVAnimationView view;
    QList<QImage> frames(10, QImage(8, 8, QImage::Format_ARGB32));
    view.setSequenceImages(frames);
    view.setPlayInterval(0.1);
    view.setCountDown(4);
    view.setDelegate(&ends);
    view.startAnimation();
    // Starting sets up the count; stopping right after it keeps the view's own timer from adding
    // ticks.
    view.stopAnimation(); // the test drives the ticks
    QList<long long> shown;
    QList<quint64> at;
    long long last = view.remaining();
    shown << last;
    at << 0;
    // The limit of 100 keeps a count that never ends from hanging the test.
    while (ends.count == 0 && view.count() < 100) {
        view.tick();
        if (view.remaining() != last) {
            last = view.remaining();
            // Notes each new number together with the tick at which it appeared.
            shown << last;
            at << view.count();
        }
    }
    EXPECT_EQ(shown, (QList<long long>{4, 3, 2, 1, 0}));
    // At an interval of 0.1 ten ticks make one step. The first tick already drops 4 to 3, then
    // come 2 at tick 11, 1 at tick 21 and 0 at tick 31.
    EXPECT_EQ(at, (QList<quint64>{0, 1, 11, 21, 31}));
    EXPECT_EQ(ends.count, 1);
    EXPECT_EQ(view.index(), 1u); // ten frames loop: tick 31 shows the second

    // No pictures, or no count-down: the loop never ends by itself.
    for (bool pictures : {false, true}) {
        MVAnimationView other;
        Ends none;
        if (pictures)
            other.setSequenceImages(frames);
        // Exactly one of the two is missing each time: a count of 4 without pictures, then
        // pictures with a count of 0.
        other.setCountDown(pictures ? 0 : 4);
        other.setPlayInterval(0.1);
        other.setDelegate(&none);
        // 100 ticks are more than three times the 31 that end a full count from 4.
        for (int i = 0; i < 100; ++i)
            other.tick();
        EXPECT_EQ(none.count, 0);
    }
}

TEST_F(CloudferryTest, DownloadNamesAndTheOpenButton)
{
    // Opening for writing creates the empty files that the new names must avoid; each is closed
    // again at once.
    QFile(documents + "/x.pdf").open(QIODevice::WriteOnly);
    QFile(documents + "/x").open(QIODevice::WriteOnly);
    auto *down = MVDownloadWindowController::defaultDownloadWndCtrl();
    EXPECT_EQ(down->destFilePath(QStringLiteral("/a/new.pdf")), documents + "/new.pdf");
    // The first free number is taken: "x.pdf" exists, so "x (1).pdf" is next, and once that exists
    // too, "x (2).pdf". The cloud folder plays no part in the local name.
    EXPECT_EQ(down->destFilePath(QStringLiteral("/a/x.pdf")), documents + "/x (1).pdf");
    QFile(documents + "/x (1).pdf").open(QIODevice::WriteOnly);
    EXPECT_EQ(down->destFilePath(QStringLiteral("/x.pdf")), documents + "/x (2).pdf");
    EXPECT_EQ(down->destFilePath(QStringLiteral("/x")), documents + "/x (1).");
    for (const char *bad : {"..", ".", "a/b", "a\\b", ""})
        EXPECT_FALSE(MVDownloadWindowController::isPlainFileName(QString::fromUtf8(bad))) << bad;

    down->showWindow();
    ASSERT_TRUE(QTest::qWaitFor([down] { return down->rootNode() && down->rootNode()->hasChildren(); }, 5000));
    // With nothing selected there is nothing to open. Below, only a selected file ending in ".pdf"
    // enables the button; a folder does not.
    EXPECT_FALSE(down->btnOpen()->isEnabled());
    clickPath(down, QStringLiteral("/file2.pdf"));
    EXPECT_TRUE(down->btnOpen()->isEnabled());
    openFolder(down, QStringLiteral("/Work"));
    EXPECT_FALSE(down->btnOpen()->isEnabled());
    clickPath(down, QStringLiteral("/Work/SCAN.PDF"));
    // The ending is compared with its case here, so "SCAN.PDF" does not enable the button.
    EXPECT_FALSE(down->btnOpen()->isEnabled());
    clickPath(down, QStringLiteral("/Work/report.pdf"));
    EXPECT_TRUE(down->btnOpen()->isEnabled());
}

// The same file is fetched three times: cut off, cancelled and complete. Only the last may leave a
// file behind or reach the delegate.
TEST_F(CloudferryTest, DownloadArrivesWholeOrLeavesNothing)
{
    RecordingDropBoxDelegate delegate;
    MVDropBox::sharedDropBox()->setDelegate(&delegate);
    auto *down = MVDownloadWindowController::defaultDownloadWndCtrl();
    down->showWindow();
    ASSERT_TRUE(QTest::qWaitFor([down] { return down->rootNode() && down->rootNode()->hasChildren(); }, 5000));
    openFolder(down, QStringLiteral("/Work"));
    clickPath(down, QStringLiteral("/Work/report.pdf"));
    {
        AlertCloser alerts;
        fake.cutDownloads = true;
        down->clickOpenFile();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.shown.isEmpty(); }, 8000));
        EXPECT_EQ(alerts.shown.first().title, text("MVOpenUnable"));
        // Hidden files are listed too, so a leftover partial file under a dotted name would be
        // noticed.
        EXPECT_EQ(QDir(documents).entryList(QDir::Files | QDir::Hidden), QStringList());
        EXPECT_TRUE(delegate.finished.isEmpty());
        EXPECT_TRUE(down->window()->isVisible());
        fake.cutDownloads = false;
    }
    {
        // Cancel keeps the window open and leaves nothing behind.
        fake.holdTransfers = true;
        down->clickOpenFile();
        // Gives the held download time to begin before it is cancelled.
        QTest::qWait(150);
        down->progressController()->clickCancel();
        // Unlike a cancelled upload, a cancelled download leaves its window open, so the next part
        // can go on with the same selection.
        EXPECT_TRUE(down->window()->isVisible());
        QTest::qWait(150);
        EXPECT_EQ(QDir(documents).entryList(QDir::Files | QDir::Hidden), QStringList());
        EXPECT_TRUE(delegate.finished.isEmpty());
        fake.holdTransfers = false;
    }
    // Puts a file of that name in the way, so the download has to pick "report (1).pdf" and leave
    // the old one alone.
    QFile(documents + "/report.pdf").open(QIODevice::WriteOnly);
    down->clickOpenFile();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !delegate.finished.isEmpty(); }, 5000));
    EXPECT_EQ(delegate.finished, QStringList{documents + "/report (1).pdf"});
    QFile got(delegate.finished.first());
    ASSERT_TRUE(got.open(QIODevice::ReadOnly));
    EXPECT_EQ(got.readAll(), QByteArray("%PDF-report"));
    EXPECT_FALSE(down->window()->isVisible());
    // Just the old file and the new one: nothing temporary remains after a good download either.
    EXPECT_EQ(QDir(documents).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"report (1).pdf", "report.pdf"}));
}

// Goes through the facade in each state of the link. Every block sets up its own session, and
// their order matters because the counters of the fake service and the list of opened pages run
// on.
TEST_F(CloudferryTest, FacadeWaysIn)
{
    MVDropBox *box = MVDropBox::sharedDropBox();
    auto *up = MVUploadWindowController::defaultUploadWndCtrl();
    auto *down = MVDownloadWindowController::defaultDownloadWndCtrl();
    const QString local = writeLocal(QStringLiteral("doc.pdf"), "pdf");
    {
        // The site does not answer: one alert, no window, no sign-in.
        AlertCloser alerts;
        cloudkit::CKSettings s = settings();
        // A port that was just found free has nobody listening on it, so the connection fails.
        s.websiteBase = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(qwtest::FakeCloudService::freeLocalPort()));
        link(true, s);
        box->uploadFile(local);
        box->DownloadFile();
        // Both calls return only after their alert has been closed, so two alerts are already
        // recorded here without waiting.
        ASSERT_EQ(alerts.shown.size(), 2);
        EXPECT_EQ(alerts.shown.at(0).message, text("MVAccessError"));
        EXPECT_EQ(alerts.shown.at(1).message, text("MVAccessError"));
        EXPECT_FALSE(up->window()->isVisible());
        EXPECT_FALSE(down->window()->isVisible());
        // A site out of reach must not send the user to a sign-in page.
        EXPECT_TRUE(opened.isEmpty());
    }
    {
        // Not linked: the browser opens the sign-in page; no window.
        link(false);
        EXPECT_FALSE(box->isLinked());
        box->uploadFile(local);
        EXPECT_FALSE(up->window()->isVisible());
        // Exactly one page was opened, which also shows that the earlier block opened none.
        ASSERT_EQ(opened.size(), 1);
        EXPECT_TRUE(opened.first().contains(QStringLiteral("/oauth2/authorize")));
        // The sign-in uses PKCE with a SHA-256 challenge.
        EXPECT_TRUE(opened.first().contains(QStringLiteral("code_challenge_method=S256")));
        // Ends the pending sign-in, so it cannot finish during a later block.
        cloudkit::CKAuthHelper::sharedAuthHelper()->cancel();
    }
    {
        // An expired access token is refreshed once and the command completes.
        link(true);
        fake.expireAccess = true;
        box->DownloadFile();
        ASSERT_TRUE(QTest::qWaitFor([down] { return down->rootNode() && down->rootNode()->hasChildren(); }, 5000));
        // The expired token costs one refresh, after which the listing goes through without the
        // user noticing.
        EXPECT_EQ(fake.refreshCount, 1);
        down->clickCancel();
    }
    {
        // A refused refresh ends the link and asks to sign in again.
        AlertCloser alerts;
        link(true);
        fake.expireAccess = true;
        // The session still holds the old token, so the service rejects it, and with the refresh
        // refused there is no way left to renew it.
        fake.accessToken = QStringLiteral("rotated-access");
        fake.refuseRefresh = true;
        box->DownloadFile();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.shown.isEmpty(); }, 5000));
        EXPECT_EQ(alerts.shown.first().message, text("MVSignInExpired"));
        // The session must have given up its link by itself, with no call to unlink.
        EXPECT_FALSE(box->isLinked());
        EXPECT_FALSE(down->window()->isVisible());
        fake.refuseRefresh = false;
        fake.expireAccess = false;
    }
    {
        link(true);
        const QString tokens = cloudkit::CKSession::sharedSession()->tokenFilePath();
        // Setting the tokens wrote them to disk; without this check the later test that the file
        // is gone would prove nothing.
        ASSERT_TRUE(QFile::exists(tokens));
        EXPECT_TRUE(box->isLinked());
        box->unlink();
        // The link and the token file are gone as soon as unlink returns, while the service hears
        // of it later, hence the wait for the revoke below.
        EXPECT_FALSE(box->isLinked());
        EXPECT_FALSE(QFile::exists(tokens));
        ASSERT_TRUE(QTest::qWaitFor([this] { return fake.revokeCount == 1; }, 5000));
    }
}

TEST_F(CloudferryTest, UnsetSettingsSayCloudIsNotSetUp)
{
    AlertCloser alerts;
    cloudkit::CKSettings s = settings();
    // Without an app key no sign-in can start, so the user is told at once and no page is opened.
    s.appKey.clear();
    link(false, s);
    MVDropBox::sharedDropBox()->uploadFile(writeLocal(QStringLiteral("doc.pdf"), "pdf"));
    ASSERT_EQ(alerts.shown.size(), 1);
    EXPECT_EQ(alerts.shown.first().message, text("MVNotConfigured"));
    EXPECT_TRUE(opened.isEmpty());
}

} // namespace
