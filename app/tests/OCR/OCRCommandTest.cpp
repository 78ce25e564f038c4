// The OCR command of a real document window: the save question, the
// language window, the task it queues, and the engine check before it.

#include "OCRTestSupport.h"

#include "../ProgramTestSupport.h"
#include "../Shell/DocumentWindowFixture.h"
#include "DocumentView/MVDocumentViewController.h"
#include "DocumentView/Toolbars/MVDocumentToolBarController.h"
#include "OCR/MVOCRController.h"
#include "OCR/MVOCRDownloadGuideController.h"
#include "OCR/MVOCRTaskItem.h"
#include "OCR/MVOCRTaskWindowController.h"
#include "OCR/MVOCRTipInstallWindowController.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/NoticeBar/MVFormToolBarController.h"
#include "Controls/MVButtonSteppedUp.h"
#include "Controls/MVCustomButton.h"
#include "Shell/MVProduct.h"
#include "bundle/Bundle.h"
#include "log/GXPDFHeapLog.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "testsupport/TestSupport.h"
#include "transmute/DVConfig.h"
#include "windows/Application.h"

#include <QDialog>
#include <QLabel>

namespace ocr_command_tests {

using namespace qwapptest;

namespace {

QVariantList variants(const QList<int> &list)
{
    QVariantList out;
    for (int i : list)
        out << i;
    return out;
}

// Runs the OCR command in a real document window with its own HOME and settings. The language
// window and the task list are shared by the whole process, so what a test changes there is put
// back or cleared in TearDown.
class OcrCommandTest : public DocumentWindowFixture {
protected:
    void SetUp() override
    {
        DocumentWindowFixture::SetUp();
        // The old value is kept before HOME is overwritten below.
        for (const char *name : {"HOME"})
            m_env.append({QByteArray(name), qgetenv(name)});
        QDir().mkpath(path(QStringLiteral("home/Documents")));
        qputenv("HOME", QFile::encodeName(path(QStringLiteral("home"))));
        m_config = std::make_unique<DVConfig>(path(QStringLiteral("Transmute.conf")));
        // Language row 0 starts out selected, so a test can accept the window without choosing;
        // clicking that row deselects it.
        m_config->setValueForKey(variants({0}), QString::fromLatin1(DVPrefKey_ocrLanguageIndexesArray));
        MVOCRController::setResizeDuration(0);
        MVOCRController::shareWindowController()->setConfigs(m_config.get());
        m_list = MVOCRTaskWindowController::sharedController();
        // The list may already hold tasks, so queued() counts from this position.
        m_before = m_list->taskList().size();
    }
    void TearDown() override
    {
        // Tasks are cancelled first and the list is cleared once it is idle, so no work from this
        // test runs on into the next.
        for (const auto &task : m_list->taskList())
            task->cancel();
        ocrtests::waitFor([this] { return !m_list->isBusy(); }, 30000);
        m_list->clearTasks(nullptr);
        // The window was given a plain pointer to m_config, which is destroyed with the fixture,
        // so it must get the shared settings back here.
        MVOCRController::shareWindowController()->setConfigs(&DVConfig::share());
        // A null value means the variable was not set at all, which differs from set but empty, so
        // it is unset again.
        for (const auto &[name, value] : m_env)
            value.isNull() ? qunsetenv(name.constData()) : qputenv(name.constData(), value);
        DocumentWindowFixture::TearDown();
    }
    // Opens a one-page scan and turns the page by 90 degrees, which leaves the document modified
    // and gives a mark that can be looked for in the saved file. Returns null if the document does
    // not open.
    std::shared_ptr<MVDocument> editedScan(const QString &name)
    {
        auto document = openBytes(name, ocrtests::scanOf({{QStringLiteral("Quiet harbour")}}));
        if (!document)
            return nullptr;
        EXPECT_TRUE(document->pageManager()->rotatePagesDegreesProgress({document->pageAtIndex(0)}, 90, nullptr));
        QTest::qWait(30);
        return document;
    }
    // The tasks the command added.
    QList<std::shared_ptr<MVOCRTaskItem>> queued() const { return m_list->taskList().mid(m_before); }
    // Counts matches in the whole log, which also holds earlier records, so callers compare the
    // count before and after. A log that cannot be opened counts as 0.
    static int logRecords()
    {
        QFile log(GXPDFHeapLog::pdfHeapLog()->logFilePath());
        return log.open(QIODevice::ReadOnly) ? int(log.readAll().count("OCR Document")) : 0;
    }
    // Asks the qpdf tool, so the answer comes from the file on disk and not from the open
    // document. It is also false when qpdf does not start or finish in time.
    static bool rotatedOnDisk(const QString &file)
    {
        QProcess qpdf;
        qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--json"), file});
        if (!qpdf.waitForFinished(30000))
            return false;
        return qpdf.readAllStandardOutput().contains("\"/Rotate\": 90");
    }
    // A script step that accepts the languages as they stand. It acts on the shared window and
    // ignores the widget it is given.
    static void goOn(QWidget *) { MVOCRController::shareWindowController()->gotoOCR(); }

    QList<QPair<QByteArray, QByteArray>> m_env;
    std::unique_ptr<DVConfig> m_config;
    MVOCRTaskWindowController *m_list = nullptr;
    qsizetype m_before = 0;
};

} // namespace

TEST_F(OcrCommandTest, TheSaveQuestionDecidesWhatTheTaskReads)
{
    struct Case {
        const char *name;
        const char *button;
        bool queues;
        bool savedEdit;
    } cases[] = {{"Save", "Save", true, true}, {"DontSave", "Don't Save", true, false}, {"Cancel", "Cancel", false, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("Edited%1.pdf").arg(QLatin1String(c.name));
        auto document = editedScan(name);
        ASSERT_TRUE(document);
        // Taken again for each case, because the earlier cases leave their tasks in the list.
        const qsizetype before = m_list->taskList().size();
        const int records = logRecords();
        ModalScript script;
        QStringList texts;
        // The steps are set up before the command is called, because its windows are modal and
        // must be answered while the call is still running. With "Cancel" the language step is not
        // reached.
        script.clickInBox(QString::fromUtf8(c.button), &texts);
        script.add(&OcrCommandTest::goOn);
        document->documentViewController()->clickOCR_InThisFile();
        EXPECT_TRUE(texts.join(QLatin1Char(' ')).contains(QStringLiteral("Do you want to save the changes you made in the document ") + name));
        const auto added = m_list->taskList().mid(before);
        EXPECT_EQ(added.size(), c.queues ? 1 : 0);
        if (!added.isEmpty()) {
            // Canonical paths are compared, so a symbolic link in the temporary folder's path
            // makes no difference.
            EXPECT_EQ(QFileInfo(added.first()->fullPath()).canonicalFilePath(), QFileInfo(path(name)).canonicalFilePath());
        }
        // With "Don't Save" a task is queued all the same, but the file it names does not have the
        // rotation.
        EXPECT_EQ(rotatedOnDisk(path(name)), c.savedEdit);
        EXPECT_EQ(logRecords(), records + (c.queues ? 1 : 0));
        // "Don't Save" and "Cancel" leave the edit in the open document.
        EXPECT_EQ(document->hasModify(), !c.savedEdit);
    }
}

TEST_F(OcrCommandTest, AFailedSaveQueuesNothing)
{
    auto document = editedScan(QStringLiteral("locked.pdf"));
    ASSERT_TRUE(document);
    QFile::setPermissions(path(QStringLiteral("locked.pdf")), QFile::ReadOwner | QFile::ReadGroup);
    // The folder is locked as well, so the save cannot get round the locked file by writing a new
    // one beside it and renaming it.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    ModalScript script;
    script.clickInBox(QStringLiteral("Save"));
    script.add([](QWidget *modal) {
        // The save's own message about the file that cannot be written.
        for (MVImageButton *button : modal->findChildren<MVImageButton *>())
            if (button->isVisible()) {
                click(button);
                return;
            }
    });
    document->documentViewController()->clickOCR_InThisFile();
    // Write access is given back before the checks, so the temporary folder can be removed
    // whatever they find.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(queued().isEmpty());
    EXPECT_TRUE(document->hasModify());
}

TEST_F(OcrCommandTest, LongNamesAreShortenedAndLanguagesReachTheTaskInTheOrderChosen)
{
    for (const QString &name : {QString(26, QLatin1Char('n')) + QStringLiteral(".pdf"), QString(16, QLatin1Char('s')) + QStringLiteral(".pdf")}) {
        SCOPED_TRACE(name.toStdString());
        auto document = editedScan(name);
        ASSERT_TRUE(document);
        ModalScript script;
        QStringList texts;
        // Cancelling leaves the list as it was, so the count of one task further down belongs to
        // plain.pdf.
        script.clickInBox(QStringLiteral("Cancel"), &texts);
        document->documentViewController()->clickOCR_InThisFile();
        const QString all = texts.join(QLatin1Char(' '));
        // The first name has 30 characters with its extension and must not appear whole; the
        // second has 20 and must.
        EXPECT_EQ(all.contains(name), name.size() <= 24);
    }

    auto plain = openBytes(QStringLiteral("plain.pdf"), ocrtests::scanOf({{QStringLiteral("Bright")}}));
    ASSERT_TRUE(plain);
    ModalScript script;
    script.add([](QWidget *) {
        MVOCRController *window = MVOCRController::shareWindowController();
        // Rows 7 and 2 are added in that order, and the click on row 0 takes off the language
        // selected in SetUp. That is why three clicks leave two languages, 16 and then 6.
        for (int i : {7, 2, 0})
            window->updateSelectedLanguages(window->rowButton(i));
        window->gotoOCR();
    });
    plain->documentViewController()->clickOCR_InThisFile();
    // The document has no changes, so there is no save question and the language window is the one
    // modal shown.
    EXPECT_EQ(script.shown(), 1);
    ASSERT_EQ(queued().size(), 1);
    EXPECT_EQ(queued().first()->languages(), (QList<int>{16, 6}));
}

TEST_F(OcrCommandTest, TheNoticeBarsButtonAndTheEditQuestionRunTheCommand)
{
    auto document = openBytes(QStringLiteral("notice.pdf"), ocrtests::scanOf({{QStringLiteral("Notice")}}));
    ASSERT_TRUE(document);
    MVFormToolBarController *bar = document->documentViewController()->formtoolbarController();
    ASSERT_EQ(bar->currFormType(), 2);
    ASSERT_TRUE(bar->hightlightFieldsBtn()->isEnabled());
    {
        ModalScript script;
        // Cancelling the language window shows that the button got as far as that window, without
        // leaving a task behind.
        script.add([](QWidget *) { MVOCRController::shareWindowController()->cancelOCR(); });
        bar->clickHighLightButton();
        EXPECT_EQ(script.shown(), 1);
        EXPECT_TRUE(queued().isEmpty());
    }
    // Edit on a scanned page offers OCR first; "Perform OCR" leads to the languages.
    ModalScript script;
    QStringList texts;
    script.clickInBox(QStringLiteral("Perform OCR"), &texts);
    script.add(&OcrCommandTest::goOn);
    m_window->docToolBarController()->clickToolBarEdit(m_window->docToolBarController()->editButton());
    // Two windows are expected: the question about the scanned page, then the languages.
    EXPECT_EQ(script.shown(), 2);
    EXPECT_TRUE(texts.join(QLatin1Char(' ')).contains(
        QStringLiteral(" has detected that this page does not have editable text or has scanned content.")));
    ASSERT_EQ(queued().size(), 1);
    EXPECT_EQ(QFileInfo(queued().first()->fullPath()).fileName(), QStringLiteral("notice.pdf"));
}

TEST_F(OcrCommandTest, ThePreparationShowsTheGuideOrTheTipOrLetsOcrRun)
{
    auto document = openBytes(QStringLiteral("scan.pdf"), ocrtests::scanOf({{QStringLiteral("Sheet")}}));
    ASSERT_TRUE(document);
    MVDocumentToolBarController *toolbar = m_window->docToolBarController();
    ASSERT_TRUE(toolbar);
    const QByteArray oldPrefix = qgetenv("TESSDATA_PREFIX");
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    QDir().mkpath(path(QStringLiteral("nodata")));
    // One folder is empty and the other is not created here, so neither offers any language data.
    qputenv("TESSDATA_PREFIX", QFile::encodeName(path(QStringLiteral("nodata"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(path(QStringLiteral("data"))));

    // No English data anywhere: the guide as a sheet on the document window.
    EXPECT_FALSE(toolbar->prepareOCRModle());
    MVOCRDownloadGuideController *guide = MVOCRDownloadGuideController::current();
    ASSERT_TRUE(guide);
    EXPECT_EQ(guide->showStyle(), 1);
    EXPECT_TRUE(cocoa::Application::isSheetShowing(guide->dialog()));
    guide->clickOkBtn();
    // From here on just the plug-in is wrong, so the next refusal cannot be put down to missing
    // language data.
    qputenv("TESSDATA_PREFIX", oldPrefix);

    // A plug-in that does not open: the reinstall tip with the product's name.
    const auto previous = cocoa::Bundle::mainBundle();
    QDir().mkpath(path(QStringLiteral("broken")));
    // The file has the library's name but is plain text, so the loader finds it and cannot open
    // it.
    ASSERT_TRUE(ocrtests::writeBytes(path(QStringLiteral("broken/libtextsight.so")), "not a library").size() > 0);
    ASSERT_TRUE(ocrtests::writeBytes(path(QStringLiteral("broken/Quireworks")), "#!/bin/sh\n").size() > 0);
    // The information dictionary is carried over and just the executable's path changes, so the
    // product's name is still there for the tip to show.
    cocoa::Bundle::setMainBundle(std::make_shared<cocoa::Bundle>(previous->infoDictionary(), path(QStringLiteral("broken/Quireworks"))));
    EXPECT_FALSE(toolbar->prepareOCRModle());
    EXPECT_FALSE(MVProduct::ocrPluginError().isEmpty());
    auto *tip = MVWindowController::shareWindowController<MVOCRTipInstallWindowController>();
    EXPECT_TRUE(cocoa::Application::isSheetShowing(tip->dialog()));
    const QString product = MVProduct::defaultProduct()->productName();
    // Every string contains the empty string, so without this the checks below would pass with no
    // name at all.
    ASSERT_FALSE(product.isEmpty());
    for (QLabel *text : {tip->txtTitle(), tip->txtStep2Contnet(), tip->txtStep3Contnet()})
        EXPECT_TRUE(text->text().contains(product)) << text->text().toStdString();
    tip->clickOkBtn();
    // The real bundle must be back before the last call, which expects the plug-in to open.
    cocoa::Bundle::setMainBundle(previous);

    // Both fine: OCR may start.
    EXPECT_TRUE(toolbar->prepareOCRModle());
    qputenv("XDG_DATA_HOME", oldData);
}

} // namespace ocr_command_tests
