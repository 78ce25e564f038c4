// Sending by mail: the unsaved-changes prompt, then the file handed to the
// mail client (a recorder here) as its own argument, never through a shell.

#include "DocumentWindowFixture.h"

#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "DocumentView/MVDocumentViewController.h"
#include "mail/MVSendMail.h"
#include "testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace mail_tests {

using namespace qwapptest;

namespace {

// Replaces the mail program with a script that logs its arguments, and points the desktop lookup
// at empty folders. A test has a mail handler only if it calls installHandler().
class MailTest : public DocumentWindowFixture {
protected:
    void SetUp() override
    {
        DocumentWindowFixture::SetUp();
        m_log = path(QStringLiteral("mail.log"));
        const QString recorder = path(QStringLiteral("record-mail"));
        // Writes one argument per line, then a line "done" that tells the reader the log is
        // complete.
        ASSERT_TRUE(writeFile(recorder, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$0.log\"; done\n"
                                        "printf 'done\\n' >> \"$0.log\"\n"));
        // Without the execute bit the script could not be started as a program.
        QFile::setPermissions(recorder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The script appends to "$0.log", so the log sits beside it under the script's own name.
        m_log = recorder + QStringLiteral(".log");
        m_oldProgram = MVSendMail::mailProgram();
        MVSendMail::setMailProgram(recorder);
        // qgetenv() returns a null array for an unset variable and an empty one for a variable set
        // to nothing; TearDown relies on that difference.
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CURRENT_DESKTOP"})
            m_oldEnv.append({name, qgetenv(name)});
        QDir(m_dir.path()).mkpath(QStringLiteral("config"));
        QDir(m_dir.path()).mkpath(QStringLiteral("data/applications"));
        // Handler lookup follows these folders. Left alone, a mail client installed on the machine
        // running the tests would be found and change the results.
        qputenv("XDG_CONFIG_HOME", path(QStringLiteral("config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", path(QStringLiteral("data")).toLocal8Bit());
        qputenv("XDG_DATA_DIRS", path(QStringLiteral("data")).toLocal8Bit());
        // The desktop name can bring in desktop-specific association files ahead of the plain
        // mimeapps.list.
        qunsetenv("XDG_CURRENT_DESKTOP");
    }
    void TearDown() override
    {
        MVSendMail::setMailProgram(m_oldProgram);
        // A null value means the variable was not set before, so it is removed again rather than
        // set to an empty string.
        for (const auto &[name, value] : m_oldEnv)
            value.isNull() ? qunsetenv(name) : qputenv(name, value);
        DocumentWindowFixture::TearDown();
    }
    // A desktop mail handler, so there is an account to send from.
    void installHandler()
    {
        // Declares a mailto handler whose command is just "true", so it does nothing if it is ever
        // launched. The second file makes it the default.
        ASSERT_TRUE(writeFile(path(QStringLiteral("data/applications/qwmail.desktop")),
                              "[Desktop Entry]\nType=Application\nName=QW Mail\nExec=true %u\n"
                              "MimeType=x-scheme-handler/mailto;\n"));
        ASSERT_TRUE(writeFile(path(QStringLiteral("config/mimeapps.list")),
                              "[Default Applications]\nx-scheme-handler/mailto=qwmail.desktop\n"));
    }
    // The recorder's arguments, once it has run; empty when it did not run.
    QStringList recorded(int waitMs = 3000)
    {
        if (QTest::qWaitFor([this] { return QFile::exists(m_log); }, waitMs)) {
            // The log exists from the first argument on; waiting for the end marker avoids reading
            // it half written.
            EXPECT_TRUE(QTest::qWaitFor([this] { return readFile(m_log).endsWith("done\n"); }, 1000));
        }
        QStringList lines = QString::fromUtf8(readFile(m_log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        lines.removeAll(QStringLiteral("done"));
        // Removing the log makes the next call report its own run only, which the test that loops
        // over cases needs.
        QFile::remove(m_log);
        return lines;
    }
    static void rotateFirstPage(const std::shared_ptr<MVDocument> &document)
    {
        // Changes the document in memory only. The file keeps its old rotation until a save, which
        // is what savedRotation() tells apart.
        ASSERT_TRUE(document->pageManager()->rotatePagesDegreesProgress({document->pageAtIndex(0)}, 90, nullptr));
        QTest::qWait(30);
        ASSERT_TRUE(document->isDocumentEdited());
    }
    // Read from outside by qpdf, in its uncompressed form.
    int savedRotation(const QString &p)
    {
        const QString expanded = path(QStringLiteral("expanded.pdf"));
        if (qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"),
                                                     p, expanded}) != 0)
            return -1;
        const bool turned = readFile(expanded).contains("/Rotate 90");
        QFile::remove(expanded);
        return turned ? 90 : 0;
    }

    QString m_log;
    QString m_oldProgram;
    QList<std::pair<const char *, QByteArray>> m_oldEnv;
};

} // namespace

TEST_F(MailTest, WithoutChangesTheFileIsAttachedByItsAbsolutePath)
{
    installHandler();
    auto document = openBytes(QStringLiteral("letter.pdf"), plainPdf(1));
    ASSERT_TRUE(document);
    m_window->mailQuickBtn()->click();
    // The option and the path must arrive as two separate arguments, which the recorder logs as
    // two lines.
    EXPECT_EQ(recorded(), (QStringList{QStringLiteral("--attach"), QFileInfo(path(QStringLiteral("letter.pdf"))).absoluteFilePath()}));
}

TEST_F(MailTest, WithoutAHandlerOnlyTheMailClientOpens)
{
    auto document = openBytes(QStringLiteral("letter.pdf"), plainPdf(1));
    ASSERT_TRUE(document);
    document->documentViewController()->sendEmail();
    // With no handler installed, the open document is not attached: the bare mailto address is the
    // only argument.
    EXPECT_EQ(recorded(), QStringList{QStringLiteral("mailto:")});
}

TEST_F(MailTest, TheUnsavedChangesPromptDecidesWhatIsSent)
{
    installHandler();
    // The rotation is what the file on disk holds afterwards. "Don't Save" still sends, but sends
    // the unrotated file.
    struct Case {
        const char *name;
        const char *button;
        bool sends;
        int rotation;
    } cases[] = {{"cancel", "Cancel", false, 0}, {"don't save", "Don't Save", true, 0}, {"save", "Save", true, 90}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Spaces and apostrophes are dropped for the file name: "don't save" gives
        // changed-dontsave.pdf.
        const QString name = QStringLiteral("changed-%1.pdf").arg(QString::fromLatin1(c.name).remove(QLatin1Char(' ')).remove(QLatin1Char('\'')));
        auto document = openBytes(name, plainPdf(1));
        ASSERT_TRUE(document);
        rotateFirstPage(document);
        ModalScript script;
        QStringList texts;
        // Queued before sendEmail(), because the prompt is modal and the call does not return
        // until it is answered.
        script.clickInBox(QString::fromUtf8(c.button), &texts);
        document->documentViewController()->sendEmail();
        EXPECT_EQ(script.shown(), 1);
        EXPECT_TRUE(texts.join(QLatin1Char(' ')).contains(QStringLiteral("Do you want to save the changes")));
        // A missing mail can only be shown by waiting, so the cancelled case uses 300 ms instead
        // of the full three seconds.
        const QStringList args = recorded(c.sends ? 3000 : 300);
        if (c.sends)
            EXPECT_EQ(args, (QStringList{QStringLiteral("--attach"), QFileInfo(path(name)).absoluteFilePath()}));
        else
            EXPECT_TRUE(args.isEmpty());
        EXPECT_EQ(savedRotation(path(name)), c.rotation);
    }
}

TEST_F(MailTest, AFailedSaveSendsNothing)
{
    installHandler();
    auto document = openBytes(QStringLiteral("locked.pdf"), plainPdf(1));
    ASSERT_TRUE(document);
    rotateFirstPage(document);
    // Takes away write permission after the document is open, so choosing to save fails.
    QFile::setPermissions(path(QStringLiteral("locked.pdf")), QFile::ReadOwner | QFile::ReadGroup);
    ModalScript script;
    script.clickInBox(QStringLiteral("Save"));
    // Steps run in the order added: the first answers the prompt, this one closes the message that
    // follows by clicking its first visible button.
    script.add([](QWidget *modal) {
        // The save's own message about the read-only file.
        for (MVImageButton *button : modal->findChildren<MVImageButton *>())
            if (button->isVisible()) {
                click(button);
                return;
            }
    });
    document->documentViewController()->sendEmail();
    EXPECT_EQ(script.shown(), 2);
    EXPECT_TRUE(recorded(300).isEmpty());
    // The change is still marked as unsaved, so the user can try again.
    EXPECT_TRUE(document->hasModify());
}

} // namespace mail_tests
