// The OCR installation guide on real archives: what it installs, what it
// refuses (leaving nothing installed), its two views and its file choice;
// an installed English then serves an OCR run of this process.

#include "OCRTestSupport.h"

#include "Controls/MVImageButton.h"
#include "OCR/MVOCRDownloadGuideController.h"
#include "OCR/MVOCRTaskItem.h"
#include "OCR/MVOCRTaskWindowController.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "Shell/MVProduct.h"
#include "defaults/UserDefaults.h"
#include "refreshbay/Refreshbay.h"
#include "testsupport/ArchiveMaker.h"

#include <QCryptographicHash>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QUrl>

namespace ocr_guide_tests {

using namespace ocrtests;
using qwtest::ArchiveEntry;

namespace {

// The English data that goes into the test archives is read from this path, so it must be there on
// the machine that runs the tests.
const QString SystemEnglish = QStringLiteral("/usr/share/tesseract-ocr/5/tessdata/eng.traineddata");

// Each test begins with the guide open in its manual view, with no delays and a file panel that
// answers with m_choice. Settings, data home and language data all point into the temporary
// folder.
class OcrGuideTest : public OcrProcessFixture {
protected:
    void SetUp() override
    {
        OcrProcessFixture::SetUp();
        for (const char *name : {"XDG_DATA_HOME", "TESSDATA_PREFIX", "QW_OCR_INSTALLED_DATA"})
            m_env.append({QByteArray(name), qgetenv(name)});
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
        // No system data: only what the guide installs counts.
        QDir().mkpath(m_dir.filePath(QStringLiteral("nodata")));
        qputenv("TESSDATA_PREFIX", QFile::encodeName(m_dir.filePath(QStringLiteral("nodata"))));
        // Asked for after XDG_DATA_HOME is changed, so a folder derived from it lies inside the
        // temporary directory.
        qputenv("QW_OCR_INSTALLED_DATA", QFile::encodeName(MVProduct::installedOCRDataFolder()));
        m_oldDefaults = cocoa::UserDefaults::standardUserDefaults().settingsPath();
        cocoa::UserDefaults::standardUserDefaults().setSettingsPath(m_dir.filePath(QStringLiteral("defaults.ini")));
        MVOCRDownloadGuideController::setDelays(0, 0);
        // m_choice is read when the panel is opened, so a test can change it between clicks. An
        // empty string stands for a cancelled panel.
        MVOCRDownloadGuideController::setFilePanel([this](QWidget *) { return m_choice; });
        m_guide = MVOCRDownloadGuideController::controller();
        m_guide->showWindow();
        m_guide->clickManualBtn();
    }
    void TearDown() override
    {
        // The panel function holds a pointer to this fixture and must go before the fixture does.
        MVOCRDownloadGuideController::setFilePanel({});
        MVOCRDownloadGuideController::setDelays(100, 1000);
        m_guide->clickOkBtn();
        cocoa::UserDefaults::standardUserDefaults().setSettingsPath(m_oldDefaults);
        for (const auto &[name, value] : m_env)
            value.isNull() ? qunsetenv(name.constData()) : qputenv(name.constData(), value);
        OcrProcessFixture::TearDown();
    }
    QString installed() const { return MVProduct::privateFrameworksPath() + QStringLiteral("/FREngine.framework"); }
    static QString face(const MVImageButton *b) { return MVOCRDownloadGuideController::faceTitle(b); }
    // The English file is named by its source path in the last field instead of by its bytes.
    // Extra entries come after it, so a refused archive still starts with a valid part, and that
    // part must not be installed either.
    static QList<ArchiveEntry> framework(const QList<ArchiveEntry> &extra = {})
    {
        QList<ArchiveEntry> entries{{QStringLiteral("FREngine.framework/tessdata/eng.traineddata"), ArchiveEntry::File,
                                     {}, 0644, {}, SystemEnglish}};
        return entries + extra;
    }
    // Chooses the file and installs it; the install button's final face.
    QString install(const QString &path)
    {
        m_choice = path;
        m_guide->clickManualSelectBtn();
        m_guide->clickManualInstallBtn();
        // These faces end an install. Others, such as "Install...", show that it is still running,
        // so the wait goes on.
        const QStringList ends{QStringLiteral("Succeeded"), QStringLiteral("Failed"), QStringLiteral("File Not Found")};
        EXPECT_TRUE(waitFor([&] { return ends.contains(face(m_guide->manualInstallBtn())); }, 30000));
        return face(m_guide->manualInstallBtn());
    }

    QList<QPair<QByteArray, QByteArray>> m_env;
    QString m_oldDefaults;
    QString m_choice;
    MVOCRDownloadGuideController *m_guide = nullptr;
};

} // namespace

TEST_F(OcrGuideTest, RefusedArchivesInstallNothingAndLeaveTheButtonsOn)
{
    // A well-formed SHA-256 digest of other content, so the refusal comes from the comparison and
    // not from the digest's form.
    const QByteArray wrong = QCryptographicHash::hash("not it", QCryptographicHash::Sha256).toHex();
    struct Case {
        const char *name;
        const char *archive;
        QList<ArchiveEntry> entries;
        const char *face;
        // Empty means that no digest is expected for this archive.
        QByteArray digest;
    } cases[] = {
        {"no framework folder", "plain.zip", {{QStringLiteral("tessdata/eng.traineddata"), ArchiveEntry::File, "x", 0644, {}, {}}},
         "File Not Found", {}},
        {"an entry climbing out", "climb.zip", framework({{QStringLiteral("../x"), ArchiveEntry::File, "x", 0644, {}, {}}}),
         "Failed", {}},
        {"a symbolic link", "link.tar.gz",
         framework({{QStringLiteral("FREngine.framework/tessdata/deu.traineddata"), ArchiveEntry::SymLink, {}, 0777,
                     QStringLiteral("/etc/passwd"), {}}}),
         "Failed", {}},
        {"an executable file", "exec.tar",
         framework({{QStringLiteral("FREngine.framework/tessdata/run.traineddata"), ArchiveEntry::File, "#!/bin/sh\n", 0755, {}, {}}}),
         "Failed", {}},
        {"a file of another kind", "other.zip",
         framework({{QStringLiteral("FREngine.framework/libhook.so"), ArchiveEntry::File, "ELF", 0644, {}, {}}}), "Failed", {}},
        {"a wrong digest", "digest.zip", framework(), "Failed", wrong},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a folder of its own, so anything left beside the archive belongs to that
        // case.
        const QString folder = m_dir.filePath(QStringLiteral("downloads/") + QString::fromLatin1(c.archive));
        QDir().mkpath(folder);
        const QString archive = folder + QLatin1Char('/') + QString::fromLatin1(c.archive);
        ASSERT_TRUE(qwtest::makeArchive(archive, c.entries));
        auto &defaults = cocoa::UserDefaults::standardUserDefaults();
        // The key is set or removed for every case, so a digest does not carry over to the next
        // one.
        if (c.digest.isEmpty())
            defaults.removeObjectForKey(MVOCRDownloadGuideController::PluginArchiveSHA256Key);
        else
            defaults.setStringForKey(QString::fromLatin1(c.digest), MVOCRDownloadGuideController::PluginArchiveSHA256Key);
        EXPECT_EQ(install(archive), QString::fromLatin1(c.face)) << m_guide->lastError().toStdString();
        EXPECT_FALSE(QFileInfo::exists(installed()));
        // The folder beside the archive is checked as well as the target, so a half-finished
        // unpacking would show up.
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/FREngine.framework")));
        for (MVImageButton *b : {m_guide->manualSelectBtn(), m_guide->manualInstallBtn(), m_guide->manualBtn(), m_guide->okBtn()})
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    }
    cocoa::UserDefaults::standardUserDefaults().removeObjectForKey(MVOCRDownloadGuideController::PluginArchiveSHA256Key);
}

TEST_F(OcrGuideTest, AnInstalledEnglishServesAnOcrRunOfThisProcess)
{
    // Nothing counts as installed at the start; the same call must be true after the install, so
    // the change comes from the guide.
    EXPECT_FALSE(MVProduct::isIncludeOCRModle());
    const QString folder = m_dir.filePath(QStringLiteral("downloads"));
    QDir().mkpath(folder);
    const QString archive = folder + QStringLiteral("/ocr-plugin.zip");
    ASSERT_TRUE(qwtest::makeArchive(archive, framework()));
    QFile archiveFile(archive);
    ASSERT_TRUE(archiveFile.open(QIODevice::ReadOnly));
    // The digest is computed from the finished archive itself, so this install has to pass the
    // same comparison that refused the wrong digest.
    cocoa::UserDefaults::standardUserDefaults().setStringForKey(
        QString::fromLatin1(QCryptographicHash::hash(archiveFile.readAll(), QCryptographicHash::Sha256).toHex()),
        MVOCRDownloadGuideController::PluginArchiveSHA256Key);

    // A click while it unpacks changes nothing.
    m_choice = archive;
    m_guide->clickManualSelectBtn();
    m_guide->clickManualInstallBtn();
    m_guide->clickManualInstallBtn();
    // Waits for the button to leave its first face. The next click is made just while "Install..."
    // shows, because a fast install may have ended already and a click then would not test what is
    // meant here.
    waitFor([&] { return face(m_guide->manualInstallBtn()) != QStringLiteral("Install"); }, 5000);
    if (face(m_guide->manualInstallBtn()) == QStringLiteral("Install..."))
        m_guide->clickManualInstallBtn();
    EXPECT_TRUE(waitFor([&] { return face(m_guide->manualInstallBtn()) == QStringLiteral("Succeeded"); }, 30000))
        << m_guide->lastError().toStdString();
    EXPECT_TRUE(QFileInfo(installed() + QStringLiteral("/tessdata/eng.traineddata")).isFile());
    // Moved, not copied; nothing half-made beside it.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/FREngine.framework")));
    // Hidden entries are listed too, so a leftover temporary folder with a leading dot would make
    // the lists differ.
    EXPECT_EQ(QDir(MVProduct::privateFrameworksPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("FREngine.framework")});
    // The guide closes once it has said so.
    EXPECT_TRUE(waitFor([&] { return !m_guide->window()->isVisible(); }, 3000));
    EXPECT_TRUE(MVProduct::isIncludeOCRModle());
    cocoa::UserDefaults::standardUserDefaults().removeObjectForKey(MVOCRDownloadGuideController::PluginArchiveSHA256Key);

    // The system folder holds nothing, so the run reads the installed data.
    const QString scan = writeBytes(file(QStringLiteral("Lantern.pdf")), scanOf({{QStringLiteral("Amber lantern")}}));
    auto document = MVDocumentController::share()->openPDFFilePassword(QUrl::fromLocalFile(scan), QString());
    ASSERT_TRUE(document);
    auto *list = MVOCRTaskWindowController::sharedController();
    // The task asks for a single language, and English is the single data file that was installed.
    const auto task = list->createTaskByDocumentAndLanguages(document.get(), {5});
    ASSERT_TRUE(task);
    // Waits for Success or any status above it, so a task that ends with a higher status stops the
    // wait at once; the next check tells which one it was.
    ASSERT_TRUE(waitFor([&] { return task->status() >= MVOCRTaskStatusSuccess; }, 60000));
    EXPECT_EQ(task->status(), MVOCRTaskStatusSuccess);
    EXPECT_TRUE(pdfText(task->destPath()).contains(QStringLiteral("lantern")));
    // The task can reach its final status before the list is idle, so clearing waits for the list.
    waitFor([list] { return !list->isBusy(); }, 10000);
    list->clearTasks(nullptr);
}

TEST_F(OcrGuideTest, TheFileChoiceAndTheTwoViews)
{
    // A path of 50 characters shows whole, one of 51 as "..." and its last 50.
    const QString fifty = QStringLiteral("/") + QString(45, QLatin1Char('a')) + QStringLiteral(".zip");
    // One slash, 45 letters and ".zip" make 50. The longer path swaps the slash for "/b", which
    // gives 51.
    ASSERT_EQ(fifty.size(), 50);
    const QString fiftyOne = QStringLiteral("/b") + fifty.mid(1);
    ASSERT_EQ(fiftyOne.size(), 51);
    EXPECT_EQ(MVOCRDownloadGuideController::shortenedPath(fifty), fifty);
    // Just the leading slash is lost here, so the result, with its three dots, has 53 characters.
    EXPECT_EQ(MVOCRDownloadGuideController::shortenedPath(fiftyOne), QStringLiteral("...") + fiftyOne.right(50));
    m_choice = fiftyOne;
    m_guide->clickManualSelectBtn();
    EXPECT_EQ(face(m_guide->manualSelectBtn()), QStringLiteral("...") + fiftyOne.right(50));
    // No file exists at this path, yet Install is on: the choice itself does not look for the
    // file.
    EXPECT_TRUE(m_guide->manualInstallBtn()->isEnabled());
    // Cancelling the panel afterwards turns Install off again.
    m_choice.clear();
    m_guide->clickManualSelectBtn();
    EXPECT_FALSE(m_guide->manualInstallBtn()->isEnabled());
    EXPECT_EQ(face(m_guide->manualSelectBtn()), QStringLiteral("Select"));
    // Neither an archive nor the framework.
    m_choice = writeBytes(m_dir.filePath(QStringLiteral("notes.txt")), "x");
    // The file exists but has the wrong kind, and it gets the same answer as an archive without
    // the framework folder.
    EXPECT_EQ(install(m_choice), QStringLiteral("File Not Found"));

    // Back to the choice view and into the manual one again: the right edge stays.
    QFrame *manual = m_guide->manualBox();
    // SetUp has already clicked the manual button once, so the guide is in its manual view here
    // and the next click goes back to the choice.
    const int right = manual->geometry().right();
    EXPECT_EQ(manual->x(), m_guide->installBox()->x());
    EXPECT_EQ(face(m_guide->okBtn()), QStringLiteral("OK"));
    m_guide->clickManualBtn();
    EXPECT_EQ(manual->geometry().right(), right);
    // In the choice view the box is as wide as the install box. In the manual view it starts at
    // the install box's left edge, so it grows to the left while its right edge stays.
    EXPECT_EQ(manual->width(), m_guide->installBox()->width());
    EXPECT_TRUE(m_guide->installBox()->isVisible());
    EXPECT_FALSE(m_guide->manualInstallBtn()->isVisible());
    // The same button reads "OK" in the manual view and "Close" in the choice view.
    EXPECT_EQ(face(m_guide->okBtn()), QStringLiteral("Close"));
    m_guide->clickManualBtn();
    EXPECT_EQ(manual->geometry().right(), right);
    EXPECT_FALSE(m_guide->installBox()->isVisible());
    EXPECT_TRUE(m_guide->secondStepTxt()->text().contains(QStringLiteral("FREngine.framework or ")));
    // Without an address the download buttons stay off.
    EXPECT_FALSE(m_guide->manualDownloadBtn()->isEnabled());
}

TEST_F(OcrGuideTest, WithoutAWindowItRunsModalAndCloseEndsTheRun)
{
    // m_guide is set again so that TearDown closes the guide used here.
    m_guide = MVOCRDownloadGuideController::controller();
    MVOCRDownloadGuideController *guide = m_guide;
    // Queued before the guide is shown, because showSheetWindow does not return until the guide is
    // closed. The timer fires inside the modal loop and ends it.
    QTimer::singleShot(0, guide, [guide] { guide->clickOkBtn(); });
    guide->showSheetWindow(nullptr);
    EXPECT_EQ(guide->showStyle(), 2);
    EXPECT_FALSE(guide->window()->isVisible());
}

} // namespace ocr_guide_tests
