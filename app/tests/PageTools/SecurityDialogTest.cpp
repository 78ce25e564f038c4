// The security dialog and the protection commands, with the saved files read
// back by the engine and by qpdf.

#include "SecurityFixtures.h"

#include "defaults/UserDefaults.h"
#include "document/GXPDFDocSecurity.h"
#include "DocumentView/MVDocumentViewController.h"
#include "log/GXPDFHeapLog.h"
#include "PageTools/Security/MVPasswordWindowController.h"
#include "PageTools/Security/MVSecureTextField.h"
#include "Shell/MVMessageBox.h"
#include "values/strings/GXPDFStream.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace security_dialog_tests {

using namespace qwapptest;

namespace {

// Drives the password dialog through its widgets and checks what the protection commands leave in
// saved files. A Settings value names the controls to touch, fill() applies it, and encrypt()
// queues the scripted steps, runs the command and returns a DialogRun with what was seen. The
// steps must be queued before the command, because the modal windows open while it runs. The
// dialog is one shared object, so state such as the last algorithm picked carries over from one
// run to the next. Saved files are then opened with right and wrong passwords.
const QString kNoticeKey = QStringLiteral("MVMessageBox_donotShowAgainState");

MVPasswordWindowController *dialog() { return MVPasswordWindowController::share(); }

// Clicks when the state differs from the wanted one, so asking for the present state does not
// toggle the box. The click lands near the left edge at half height, over the indicator: a box 20
// pixels high is hit at (8, 10).
void setBox(QCheckBox *box, bool on)
{
    if (box->isChecked() != on)
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

// Sends key events instead of calling setText(), so the field's own key handling takes part.
void typeInto(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->selectAll();
    // Backspace deletes the selection even when nothing is typed afterwards. Without it an empty
    // `text` would leave the old content, since keyClicks() sends nothing for an empty string.
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

// A default Settings touches no control, which makes Settings{} the case of pressing OK or Cancel
// on the dialog as it came up.
struct Settings {
    std::optional<bool> open;   // tick or untick; untouched when empty
    std::optional<bool> owner;
    QString openPassword, openConfirm;
    QString ownerPassword, ownerConfirm;
    // Separate flags, because an empty password is a case of its own: typeOpen with an empty
    // openPassword clears the field, while typeOpen off leaves what is there.
    bool typeOpen = false, typeOwner = false;
    int algorithm = 0; // 0: leave the pop-up
    // Row indexes in the two pop-ups. The unset value is -1 because 0 is a real row.
    int print = -1, change = -1;
    std::optional<bool> copy;
};

void fill(const Settings &s)
{
    MVPasswordWindowController *c = dialog();
    if (s.open)
        setBox(c->btnRequirePassword(), *s.open);
    if (s.owner)
        setBox(c->btnOwnerPasswordSetting(), *s.owner);
    if (s.typeOpen) {
        typeInto(c->txtOpenPassword(), s.openPassword);
        typeInto(c->txtConfirmOpenPassword(), s.openConfirm);
    }
    if (s.typeOwner) {
        typeInto(c->txtOwnerPassword(), s.ownerPassword);
        typeInto(c->txtConfirmOwnerPassword(), s.ownerConfirm);
    }
    if (s.algorithm) {
        // The row is found by its item data, the algorithm id, so the order of the rows does not
        // matter here. setCurrentIndex() does not emit the signal of a user's choice, so the
        // dialog's handler is called by hand on the next line.
        c->encryTypePopBtn()->setCurrentIndex(c->encryTypePopBtn()->findData(s.algorithm));
        c->selectEncryType();
    }
    if (s.print >= 0)
        c->popbtnPrintAllowed()->setCurrentIndex(s.print);
    if (s.change >= 0)
        c->popbtnChangeAllowed()->setCurrentIndex(s.change);
    if (s.copy)
        setBox(c->btnEnableCopy(), *s.copy);
}

// Every message box on the way: its texts, then its first button.
void answerBoxes(ModalScript &script, QStringList *texts, int count = 3)
{
    // `count` is an upper limit. A run whose settings are accepted shows no box and leaves these
    // steps unplayed, so `texts` stays empty.
    for (int i = 0; i < count; ++i)
        script.add([texts](QWidget *modal) {
            // Hidden and empty labels are left out, so an empty list after a run means that no box
            // with a text came up.
            for (QLabel *label : modal->findChildren<QLabel *>())
                if (label->isVisible() && !label->text().isEmpty())
                    texts->append(label->text());
            if (MVImageButton *ok = buttonTitled(modal, QStringLiteral("OK")))
                click(ok);
        });
}

// Runs Encrypt with Password: the dialog filled, then OK (and Cancel when
// the dialog stays up after its messages).
struct DialogRun {
    QStringList messages;
    // Whether the window was still visible after the button's click had returned. True after OK
    // means that the settings were refused.
    bool stayed = false;
    // This field and those below are read before fill() runs, so they show how the dialog came up
    // and not what the test entered.
    QString introduction, algorithmTitle;
    bool openTicked = false, ownerTicked = false;
    QString openField;
};

// Steps play in the order they are added: first those from `before`, such as the
// permissions-password prompt, then the dialog, then the message boxes. The lambdas hold
// references to locals here, which works because the command returns after the dialog has closed.
DialogRun encrypt(MVDocument *document, const Settings &settings, const std::function<void(ModalScript &)> &before = {},
            bool ok = true)
{
    DialogRun run;
    ModalScript script;
    if (before)
        before(script);
    script.add([&](QWidget *) {
        MVPasswordWindowController *c = dialog();
        run.introduction = c->encryIntroduceTxt()->text();
        run.algorithmTitle = c->encryTypePopBtn()->currentText();
        run.openTicked = c->btnRequirePassword()->isChecked();
        run.ownerTicked = c->btnOwnerPasswordSetting()->isChecked();
        run.openField = c->txtOpenPassword()->text();
        fill(settings);
        // Later: the message boxes OK brings need this step to have returned.
        QTimer::singleShot(0, c, [&run, c, ok] {
            click(ok ? c->okBtn() : c->cancelBtn());
            run.stayed = c->window()->isVisible();
            // A dialog that refused its input is still modal. Cancelling it ends the modal loop,
            // so that clickEncryptPassword() can return.
            if (run.stayed)
                click(c->cancelBtn());
        });
    });
    answerBoxes(script, &run.messages);
    document->documentViewController()->clickEncryptPassword(nullptr);
    return run;
}

class SecurityDialogTest : public SecurityFixture {
protected:
    void SetUp() override
    {
        SecurityFixture::SetUp();
        // Keeps the notice away, so the messages a run collects come from the validation.
        // AlgorithmChoiceAndNotice switches it on again for itself.
        cocoa::UserDefaults::standardUserDefaults().setBoolForKey(true, kNoticeKey);
    }
    // A failed save is recorded but does not stop the test. The path is returned in either case,
    // and the checks that read the file then fail too.
    QString saved(MVDocument *document, const QString &name)
    {
        const QString out = path(name);
        EXPECT_TRUE(document->saveToPath(out));
        qwtest::keepOutput(out);
        return out;
    }
};

// Each row protects a fresh plain file with one algorithm and one set of permissions, saves it,
// and compares the permission number in three places: the open document, qpdf's output and the
// reopened file.
TEST_F(SecurityDialogTest, ProtectedCopiesReadBackOutside)
{
    struct Row {
        const char *name;
        int algorithm;
        // Text searched for in qpdf's output, which prints the revision of the security handler in
        // this form.
        const char *revision;
        int print, change;
        bool copy;
    };
    const Row rows[] = {
        {"rc4", MVPasswordWindowController::EncryptRC4_128, "R = 3", 2, 4, true},
        {"aes128", MVPasswordWindowController::EncryptAES_128, "R = 4", 1, 2, false},
        {"aes256", MVPasswordWindowController::EncryptAES_256_R6, "R = 6", 0, 0, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        auto document = openBytes(QString::fromLatin1(row.name) + QStringLiteral(".pdf"), plainPdf(1));
        ASSERT_TRUE(document);
        Settings s;
        s.open = true;
        s.owner = true;
        s.typeOpen = s.typeOwner = true;
        s.openPassword = s.openConfirm = QStringLiteral("user-Secret-1");
        s.ownerPassword = s.ownerConfirm = QStringLiteral("owner-Secret-2");
        s.algorithm = row.algorithm;
        s.print = row.print;
        s.change = row.change;
        s.copy = row.copy;
        const DialogRun run = encrypt(document.get(), s);
        EXPECT_FALSE(run.stayed);
        EXPECT_TRUE(run.messages.isEmpty()) << run.messages.join(' ').toStdString();
        EXPECT_EQ(dialog()->passwordSucesful(), 1);
        // The fields are wiped once the dialog closes.
        EXPECT_TRUE(dialog()->txtOpenPassword()->text().isEmpty());
        EXPECT_TRUE(dialog()->txtOwnerPassword()->text().isEmpty());
        EXPECT_TRUE(document->hasModify());
        // Taken before saving as the reference value for both readers below.
        const int permissions = document->docSecurity()->AcrobatPermissions();
        const QString out = saved(document.get(), QString::fromLatin1(row.name) + QStringLiteral("-protected.pdf"));

        // Asking with the owner password lets one output show the revision, the permissions and
        // which of the two passwords was matched.
        const QByteArray shown = qpdf({QStringLiteral("--show-encryption"), QStringLiteral("--password=owner-Secret-2"), out});
        EXPECT_TRUE(shown.contains(row.revision)) << shown.constData();
        // The line end is part of the search so that a number does not match as the start of a
        // longer one: "P = -4" is also found in "P = -44".
        EXPECT_TRUE(shown.contains("P = " + QByteArray::number(permissions) + "\n")) << shown.constData();
        EXPECT_TRUE(shown.contains("Supplied password is owner password")) << shown.constData();
        // Starts at -1, so an exit code that was not filled in cannot pass for success.
        int rc = -1;
        qpdf({QStringLiteral("--check"), QStringLiteral("--password=user-Secret-1"), out}, &rc);
        EXPECT_EQ(rc, 0);
        qpdf({QStringLiteral("--check"), QStringLiteral("--password=not-it"), out}, &rc);
        EXPECT_NE(rc, 0);

        // The engine: a wrong password is refused, the right one opens, the
        // permissions come back.
        auto reopened = GXPDFDocument::newDocument();
        // The wrong password gets a document object of its own, so nothing from the refused
        // attempt can help the second one.
        EXPECT_NE(reopened->openPassword(GXPDFStream::pdfObjectMode(out, 0), QStringLiteral("wrong")),
                  GXPDFDocument::Opened);
        auto again = GXPDFDocument::newDocument();
        ASSERT_EQ(again->openPassword(GXPDFStream::pdfObjectMode(out, 0), QStringLiteral("user-Secret-1")),
                  GXPDFDocument::Opened);
        EXPECT_EQ(again->docSecurity()->permissions(), permissions);
        // The engine reads every 256-bit AES file back as 5.
        const int read = int(again->docSecurity()->encryptKind());
        // Translates the one id that reads back differently: a file written as EncryptAES_256_R6
        // returns as EncryptAES_256 and is turned back before the comparison. The RC4 and 128-bit
        // AES rows compare directly.
        EXPECT_EQ(read == MVPasswordWindowController::EncryptAES_256 ? int(MVPasswordWindowController::EncryptAES_256_R6)
                                                                      : read,
                  row.algorithm);
        // Drops the shared controller, so the next row opens its file through a new one.
        MVDocumentController::destroyShared();
    }
    // Module 11 wrote what changed, never a password.
    QFile log(GXPDFHeapLog::pdfHeapLog()->logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.contains("Modify User Password"));
    EXPECT_TRUE(text.contains("Modify Owner Password"));
    EXPECT_TRUE(text.contains("Modify Security Permissions"));
    // Both passwords contain "Secret" (user-Secret-1 and owner-Secret-2), so one search covers
    // them. The three checks above show that the log has entries, since an empty log would pass
    // this one too.
    EXPECT_FALSE(text.contains("Secret"));
}

// The rows share one document. The accepted row stands last because it sets an open password,
// which would change how the dialog starts for any row after it.
TEST_F(SecurityDialogTest, ValidationAndDefaults)
{
    auto document = openBytes(QStringLiteral("plain.pdf"), plainPdf(1));
    ASSERT_TRUE(document);
    const QString same = MVPasswordWindowController::errorMessage(MVPasswordWindowController::ErrorSamePassword);
    const QString confirm = MVPasswordWindowController::errorMessage(MVPasswordWindowController::ErrorConfirmOpen);
    const QString length = MVPasswordWindowController::errorMessage(MVPasswordWindowController::ErrorLongOpen);
    const QString empty = MVPasswordWindowController::errorMessage(MVPasswordWindowController::ErrorEmptyOpen);
    EXPECT_EQ(same, QStringLiteral("The open password and the permission password must be different, please change."));
    EXPECT_EQ(confirm, QStringLiteral("Confirmation password does not match. Please enter the password again."));
    // The two sides of the length limit: 32 characters pass and 33 are refused.
    const QString p32(32, QLatin1Char('a')), p33(33, QLatin1Char('b'));
    struct Row {
        const char *name;
        Settings settings;
        QString message; // empty: accepted
    };
    // Arguments in the order open, its confirmation, permissions, its confirmation.
    const auto both = [](const QString &o, const QString &oc, const QString &w, const QString &wc) {
        Settings s;
        s.open = s.owner = true;
        s.typeOpen = s.typeOwner = true;
        s.openPassword = o;
        s.openConfirm = oc;
        s.ownerPassword = w;
        s.ownerConfirm = wc;
        return s;
    };
    const auto openOnly = [](const QString &o) {
        Settings s;
        s.open = true;
        s.typeOpen = true;
        s.openPassword = s.openConfirm = o;
        return s;
    };
    // The first row confirms both passwords correctly, leaving equality as the one fault. The
    // second breaks several rules at once, with an empty open password and two confirmations that
    // differ, and expects the confirmation message.
    const Row rows[] = {
        {"equal passwords", both("same", "same", "same", "same"), same},
        {"the last check wins: confirmation", both("", "x", "own", "other"), confirm},
        {"33 characters", openOnly(p33), length},
        {"an empty open password", openOnly(QString()), empty},
        {"32 characters", openOnly(p32), QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const DialogRun run = encrypt(document.get(), row.settings);
        if (row.message.isEmpty()) {
            EXPECT_FALSE(run.stayed);
            EXPECT_TRUE(run.messages.isEmpty()) << run.messages.join(' ').toStdString();
        } else {
            EXPECT_TRUE(run.stayed);
            // Searched for, not compared whole, because the list holds the other visible labels of
            // the box as well.
            EXPECT_TRUE(run.messages.contains(row.message)) << run.messages.join(QStringLiteral(" | ")).toStdString();
        }
    }
}

TEST_F(SecurityDialogTest, AlgorithmChoiceAndNotice)
{
    cocoa::UserDefaults::standardUserDefaults().setBoolForKey(false, kNoticeKey);
    auto document = openBytes(QStringLiteral("plain.pdf"), plainPdf(1));
    ASSERT_TRUE(document);
    // First use: 128-bit AES; OK with both boxes off is Cancel, without a notice.
    DialogRun first = encrypt(document.get(), Settings{});
    EXPECT_EQ(first.algorithmTitle, QStringLiteral("128-bit AES"));
    EXPECT_EQ(first.introduction, QStringLiteral("Compatibility:Acrobat 7.0 and later"));
    EXPECT_TRUE(first.messages.isEmpty());
    // The value is 0 here and 1 after an accepted change, so it tells OK without settings from a
    // real success although the window closes in both cases.
    EXPECT_EQ(dialog()->passwordSucesful(), 0);
    EXPECT_FALSE(document->hasModify());

    // The notice comes, its check box keeps it away afterwards.
    Settings rc4;
    rc4.owner = true;
    rc4.typeOwner = true;
    rc4.ownerPassword = rc4.ownerConfirm = QStringLiteral("perm");
    rc4.algorithm = MVPasswordWindowController::EncryptRC4_128;
    // encrypt() does not fit here: its answering steps would press OK on the notice without
    // ticking the check box first.
    ModalScript script;
    QStringList notice;
    script.add([&](QWidget *) {
        fill(rc4);
        // Put off for the same reason as in encrypt(): the notice opens inside this click and
        // needs the next script step.
        QTimer::singleShot(0, dialog(), [] { click(dialog()->okBtn()); });
    });
    script.add([&](QWidget *modal) {
        for (QLabel *label : modal->findChildren<QLabel *>())
            if (label->isVisible())
                notice << label->text();
        auto *box = modal->findChild<QCheckBox *>();
        ASSERT_TRUE(box);
        // Ticked before OK, and aimed at the indicator on the left. The stored flag checked below
        // comes from this tick.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
        click(buttonTitled(modal, QStringLiteral("OK")));
    });
    document->documentViewController()->clickEncryptPassword(nullptr);
    EXPECT_TRUE(notice.contains(MVPasswordWindowController::noticeTitle())) << notice.join('|').toStdString();
    EXPECT_TRUE(cocoa::UserDefaults::standardUserDefaults().boolForKey(kNoticeKey));
    // The last algorithm picked comes first next time.
    const DialogRun next = encrypt(document.get(), Settings{}, {}, false);
    EXPECT_EQ(next.algorithmTitle, QStringLiteral("128-bit RC4"));
    EXPECT_TRUE(next.messages.isEmpty());
    // The permissions password set in this session counts as there.
    EXPECT_TRUE(next.ownerTicked);
    EXPECT_FALSE(next.openTicked);
}

// Each row opens the same locked file again and touches at most one group of controls. Whatever is
// left alone must reach the saved file unchanged, including the passwords that the dialog shows
// only as filler.
TEST_F(SecurityDialogTest, CancelAndPartialChangesKeepPasswords)
{
    const QString plain = path(QStringLiteral("plain.pdf"));
    ASSERT_TRUE(writeFile(plain, plainPdf(1)));
    const QString locked = path(QStringLiteral("locked.pdf"));
    ASSERT_TRUE(encryptWithQpdf(plain, locked, QStringLiteral("u"), QStringLiteral("o")));
    struct Row {
        const char *name;
        Settings settings;
        bool ok;
        QString user, owner; // what opens the saved file
        bool permissionsChange;
    };
    Settings onlyOwner;
    onlyOwner.typeOwner = true;
    onlyOwner.ownerPassword = onlyOwner.ownerConfirm = QStringLiteral("o2");
    Settings onlyPermissions;
    onlyPermissions.print = 0;
    onlyPermissions.change = 1;
    const Row rows[] = {
        {"cancel", Settings{}, false, QStringLiteral("u"), QStringLiteral("o"), false},
        {"only the permissions password", onlyOwner, true, QStringLiteral("u"), QStringLiteral("o2"), false},
        {"only the permissions", onlyPermissions, true, QStringLiteral("u"), QStringLiteral("o"), true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Opened with the user password, so the command asks for the permissions password first.
        // The `before` step in the encrypt() call answers that prompt.
        auto document = openWithPassword(locked, QStringLiteral("u"));
        ASSERT_TRUE(document);
        const int before = document->docSecurity()->permissions();
        const DialogRun run = encrypt(
            document.get(), row.settings, [](ModalScript &script) { answerOwnerPrompt(script, QStringLiteral("o")); },
            row.ok);
        // Both passwords exist: both boxes start ticked, the open one with the filler.
        EXPECT_TRUE(run.openTicked);
        EXPECT_TRUE(run.ownerTicked);
        // The filler has 15 characters while the password "u" has one, so the field gives away
        // neither the password nor its length.
        EXPECT_EQ(run.openField.size(), 15);
        // The engine reads a 256-bit AES file as id 5: its title, the 9.0 line.
        EXPECT_EQ(run.algorithmTitle, QStringLiteral("256-bit AES"));
        EXPECT_EQ(run.introduction, QStringLiteral("Compatibility:Acrobat 9.0 and later"));
        EXPECT_NE(run.openField, QStringLiteral("u"));
        EXPECT_TRUE(run.messages.isEmpty()) << run.messages.join('|').toStdString();
        // Spaces in the row name become hyphens: "only the permissions" is saved as
        // kept-only-the-permissions.pdf.
        const QString out = saved(document.get(), QStringLiteral("kept-%1.pdf").arg(QString::fromLatin1(row.name)).replace(' ', '-'));
        int rc = -1;
        // Run without a password first. The failure shows that the file still needs its open
        // password, so the success after it counts.
        qpdf({QStringLiteral("--check"), out}, &rc);
        EXPECT_NE(rc, 0) << "opens without a password";
        qpdf({QStringLiteral("--check"), QStringLiteral("--password=") + row.user, out}, &rc);
        EXPECT_EQ(rc, 0);
        const QByteArray shown = qpdf({QStringLiteral("--show-encryption"), QStringLiteral("--password=") + row.owner, out});
        EXPECT_TRUE(shown.contains("Supplied password is owner password")) << shown.constData();
        auto reopened = GXPDFDocument::newDocument();
        ASSERT_EQ(reopened->openPassword(GXPDFStream::pdfObjectMode(out, 0), row.user), GXPDFDocument::Opened);
        // Comparing the difference with the expected flag catches both faults: a change that was
        // lost and a change nobody asked for.
        EXPECT_EQ(reopened->docSecurity()->permissions() != before, row.permissionsChange);
        MVDocumentController::destroyShared();
    }
}

// Runs the dialog without a document through showPasswordWindow(). What was typed must be gone
// from the stored password and from the confirmation field after Cancel.
TEST_F(SecurityDialogTest, CancelledBatchRunForgetsItsPasswords)
{
    auto *c = MVPasswordWindowController::share();
    ModalScript script;
    script.add([&](QWidget *) {
        // A plain click toggles, so this step relies on the box starting unticked.
        click(c->btnRequirePassword());
        QTest::keyClicks(c->txtOpenPassword(), QStringLiteral("batch-secret"));
        QTest::keyClicks(c->txtConfirmOpenPassword(), QStringLiteral("batch-secret"));
        QTimer::singleShot(0, c, [c] { click(c->cancelBtn()); });
    });
    EXPECT_FALSE(c->showPasswordWindow());
    EXPECT_TRUE(c->openPassword().isEmpty());
    EXPECT_TRUE(c->txtConfirmOpenPassword()->text().isEmpty());
}

TEST_F(SecurityDialogTest, RemoveSecurityWritesAPlainFile)
{
    const QString plain = path(QStringLiteral("plain.pdf"));
    ASSERT_TRUE(writeFile(plain, plainPdf(1)));
    const QString locked = path(QStringLiteral("locked.pdf"));
    ASSERT_TRUE(encryptWithQpdf(plain, locked, QStringLiteral("u"), QStringLiteral("o")));
    auto document = openWithPassword(locked, QStringLiteral("u"));
    ASSERT_TRUE(document);
    ModalScript script;
    // The prompt's answer is queued before the closing message box, in the order in which the two
    // come up.
    answerOwnerPrompt(script, QStringLiteral("o"));
    QStringList texts;
    script.clickInBox(QStringLiteral("OK"), &texts);
    document->documentViewController()->clickRemoveSecurity(nullptr);
    EXPECT_TRUE(texts.contains(QStringLiteral("Removal completed successfully."))) << texts.join('|').toStdString();
    const QString out = saved(document.get(), QStringLiteral("removed.pdf"));
    EXPECT_TRUE(qpdf({QStringLiteral("--show-encryption"), out}).contains("File is not encrypted"));
}

// Tries the three usual ways to paste, by Ctrl+V, Shift+Insert and the middle button, and then the
// context menu.
TEST(SecureTextField, RefusesEveryPaste)
{
    MVSecureTextField field;
    field.resize(200, 24);
    field.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&field));
    field.setFocus();
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    // On X11 the middle button pastes the selection and not the clipboard, so that one is filled
    // as well.
    QApplication::clipboard()->setText(QStringLiteral("selected"), QClipboard::Selection);
    QTest::keyClick(&field, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(&field, Qt::Key_Insert, Qt::ShiftModifier);
    QTest::mouseClick(&field, Qt::MiddleButton, {}, field.rect().center());
    EXPECT_TRUE(field.text().isEmpty()) << field.text().toStdString();
    EXPECT_EQ(field.echoMode(), QLineEdit::Password);
    // Typing still works, which shows that the field stayed empty because it refused the pastes
    // and not because key events failed to reach it.
    QTest::keyClicks(&field, QStringLiteral("typed"));
    EXPECT_EQ(field.text(), QStringLiteral("typed"));

    // The context menu offers Paste disabled.
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, field.rect().center(), field.mapToGlobal(field.rect().center()));
    QApplication::sendEvent(&field, &menuEvent);
    QMenu *menu = field.findChild<QMenu *>(QStringLiteral("secureFieldMenu"));
    ASSERT_TRUE(menu);
    bool sawPaste = false;
    // The ampersands of the mnemonics are removed first, so "&Paste" matches, and the prefix test
    // allows a shortcut text after the word.
    for (QAction *action : menu->actions())
        if (action->text().remove(QLatin1Char('&')).startsWith(QStringLiteral("Paste"))) {
            sawPaste = true;
            EXPECT_FALSE(action->isEnabled());
        }
    // Without this the loop would also pass on a menu that has no Paste entry.
    EXPECT_TRUE(sawPaste);
    menu->close();
    field.clearSecret();
    EXPECT_TRUE(field.text().isEmpty());
    // With undo history left, Ctrl+Z could bring the cleared text back.
    EXPECT_FALSE(field.isUndoAvailable());
}

} // namespace
} // namespace security_dialog_tests
