// Certificates, appearances, signing and checking through the real windows;
// the results are checked by pdfsig, openssl, qpdf and plistutil as well.

#include "SecurityFixtures.h"

#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"
#include "DocumentView/MVDocumentViewController.h"
#include "DocumentView/PageList/MVPageView.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "form/GXPDFAcroForm.h"
#include "form/GXPDFField.h"
#include "form/GXPDFPageField.h"
#include "form/GXPDFPageFields.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "PageTools/Security/MVSecureTextField.h"
#include "PageTools/Signatures/MVImportCertWindowController.h"
#include "PageTools/Signatures/MVNewCertWindowController.h"
#include "PageTools/Signatures/MVSignAppearanceWindowController.h"
#include "PageTools/Signatures/MVSignatureSurface.h"
#include "PageTools/Signatures/MVSignCheckStatusWindowController.h"
#include "PageTools/Signatures/MVSignDocumentWindowController.h"
#include "Forms/MVFieldSignatureView.h"
#include "form/GXPDFFieldGraphic.h"
#include "panels/FilePanel.h"
#include "signature/GXPDFSignature.h"
#include "signature/GXPDFSignatureManager.h"
#include "undo/UndoManager.h"
#include "values/strings/GXPDFStream.h"

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QTimer>

namespace signature_windows_tests {

using namespace qwapptest;

namespace {

// Takes certificates, signature appearances and signing through the real windows and judges the
// results by reading the written files. signablePdf() supplies a document with an empty signature
// field, outsider() and importedCertificate() supply certificates, and sign() plays a whole
// signing run and returns a Signing. signatureField() and signatureIn() look the signature up in
// an open document or a file. The save panel is answered by a global answerer and the signing uses
// workers, so the fixture clears the one and waits for the others before its base is torn down.
// The appearance list is shared state and is reloaded around each test.
const QString kCertPassword = QStringLiteral("Cert-Pw-93kq");

// One page with a signature field named Signature1; `padding` bytes of an
// unused image make it large.
QByteArray signablePdf(qsizetype padding = 0)
{
    // The position in this list is the object number, starting at 1. The references depend on it:
    // 5 is the page, 6 the signature widget and 7 the padding image, so a new object belongs at
    // the end.
    QList<QByteArray> o;
    o << "<< /Type /Catalog /Pages 2 0 R /AcroForm 3 0 R >>"
      << "<< /Type /Pages /Kids [5 0 R] /Count 1 >>"
      << "<< /Fields [6 0 R] /DR << /Font << /Helv 4 0 R >> >> /DA (/Helv 0 Tf 0 g) >>"
      << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
    // Left without its closing brackets, so the resources can still be added when there is
    // padding.
    QByteArray page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [6 0 R]";
    if (padding)
        page += " /Resources << /XObject << /Pad 7 0 R >> >>";
    o << page + " >>";
    // The widget has no /V entry, which is what makes the field unsigned. Its rectangle is 260 by
    // 82 points.
    o << "<< /Type /Annot /Subtype /Widget /FT /Sig /T (Signature1) /Rect [100 600 360 682] /P 5 0 R /F 4 >>";
    if (padding) {
        QByteArray noise(padding, '\0');
        // A fixed seed gives the same bytes in every run, and random bytes hardly compress, so the
        // file stays large after saving.
        QRandomGenerator generator(90);
        generator.fillRange(reinterpret_cast<quint32 *>(noise.data()), padding / 4);
        const int side = 2048;
        // The data is cut to whole rows of 2048 * 3 = 6144 bytes, so that /Length agrees with the
        // image size. For 20 << 20 = 20971520 bytes this gives 3413 rows and 20969472 bytes. A
        // padding below 6144 gives no row at all.
        const qsizetype rows = padding / (side * 3);
        noise.truncate(rows * side * 3);
        o << "<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(side) + " /Height "
                 + QByteArray::number(rows) + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Length "
                 + QByteArray::number(noise.size()) + " >>\nstream\n" + noise + "\nendstream";
    }
    return qwtest::pdfFromObjects(o, "%PDF-1.7\n");
}

// Returns the first signature field on the first page. A null document, a missing page and a page
// without such a field all give null, so callers can pass on what they have without checking it
// first.
std::shared_ptr<GXPDFPageField> signatureField(GXPDFDocument *document)
{
    auto page = document ? document->pageAtIndex(0) : nullptr;
    auto fields = page ? page->pdfPageFields() : nullptr;
    if (!fields)
        return nullptr;
    for (const auto &field : fields->pageFields())
        if (field && field->kind() == GXPDFPageFieldKindSignature)
            return field;
    return nullptr;
}

// Reads the file in a new engine document, so the answer comes from the disk and not from an open
// window. Null means either that the file did not open or that its field holds no signature.
std::shared_ptr<GXPDFSignature> signatureIn(const QString &path, const QString &password = QString())
{
    auto doc = GXPDFDocument::newDocument();
    if (doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), password) != GXPDFDocument::Opened)
        return nullptr;
    auto field = signatureField(doc.get());
    auto f = field ? field->field() : nullptr;
    return f ? f->signatureValue() : nullptr;
}

// Joins both output streams, so a phrase is found whichever of them the tool writes to.
QByteArray toolOutput(const QString &program, const QStringList &args, int *rc = nullptr)
{
    QByteArray out, err;
    const int code = qwtest::runTool(program, args, &out, &err);
    if (rc)
        *rc = code;
    return out + err;
}

QByteArray sha(const QString &path) { return QCryptographicHash::hash(readFile(path), QCryptographicHash::Sha256); }

// The files in a folder whose names contain `part`.
QStringList filesLike(const QString &folder, const QString &part)
{
    QStringList found;
    QDirIterator walk(folder, QDir::Files | QDir::Hidden);
    // next() has to come first, because fileName() speaks of the entry last stepped to. Subfolders
    // are not entered, but hidden files count, so leftovers with a leading dot are found.
    while (walk.hasNext())
        if (walk.next(), walk.fileName().contains(part))
            found << walk.fileName();
    return found;
}

class SignatureWindowsTest : public SecurityFixture {
protected:
    void SetUp() override
    {
        SecurityFixture::SetUp();
        // Runs after the base has pointed XDG_DATA_HOME at the test's folder, so the shared list
        // is read from there.
        MVSignatureSurface::reloadSurfacesFromLocation();
    }
    void TearDown() override
    {
        // The answerer holds references to locals of the test that set it, so it is cleared before
        // anything can open another panel.
        cocoa::FilePanel::setAnswerer({});
        // Background work is finished before the base fixture is taken down.
        MVSignDocumentWindowController::waitForWorkers();
        SecurityFixture::TearDown();
        // The base has restored XDG_DATA_HOME by now. Reloading drops the appearances of this test
        // from the shared list.
        MVSignatureSurface::reloadSurfacesFromLocation();
    }
    // A self-signed PKCS#12 made by openssl, not in the store.
    QString outsider(const QString &name, const QString &cn)
    {
        // Two steps: a self-signed certificate with its key, valid for two days, then both packed
        // into a PKCS#12 file under kCertPassword. The key file in between is left unencrypted so
        // that the second command needs no other password.
        const QString key = path(name + QStringLiteral(".key")), pem = path(name + QStringLiteral(".pem"));
        const QString p12 = path(name + QStringLiteral(".p12"));
        EXPECT_EQ(qwtest::runTool(QStringLiteral("openssl"),
                                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                                   QStringLiteral("/CN=") + cn, "-keyout", key, "-out", pem}),
                  0);
        EXPECT_EQ(qwtest::runTool(QStringLiteral("openssl"), {"pkcs12", "-export", "-in", pem, "-inkey", key, "-out",
                                                              p12, "-passout", QStringLiteral("pass:") + kCertPassword}),
                  0);
        return p12;
    }
    // Returns the common name because the signing dialog lists certificates by it, and sign()
    // searches for that text.
    QString importedCertificate(const QString &cn = QStringLiteral("Quire Signer"))
    {
        const QString p12 = outsider(QStringLiteral("own"), cn);
        EXPECT_TRUE(GXPDFSignatureManager::share()->importCertificate(p12, kCertPassword));
        return cn;
    }
    // Runs the signing dialog on the document's signature field: the
    // certificate chosen by name, the save panel answered with `target`
    // (empty: cancelled), the password prompt with `password` (null: cancelled).
    struct Signing {
        bool written = false;
        // The file name the save panel came up with, read before the answerer selects its own
        // target.
        QString proposed;
        QStringList messages;
        int prompts = 0;
    };
    // Plays the run in the order panel, password prompt, closing message, and gives back what
    // showSignDocumentWindow() returned. `whileSigning` is called right after the prompt has been
    // answered, which lets a test act during the signing.
    Signing sign(MVDocument *document, const QString &certificate, const QString &target,
                 const std::optional<QString> &password, const std::function<void()> &whileSigning = {})
    {
        Signing result;
        cocoa::FilePanel::setAnswerer([&](QFileDialog &d) {
            result.proposed = QFileInfo(d.selectedFiles().value(0)).fileName();
            if (target.isEmpty()) {
                static_cast<QDialog &>(d).reject();
                return;
            }
            // The user has confirmed replacing an existing file.
            d.setOption(QFileDialog::DontConfirmOverwrite, true);
            d.selectFile(target);
            // QFileDialog declares accept() as protected, so it is called through QDialog. The
            // call is virtual and still runs the file dialog's own version.
            static_cast<QDialog &>(d).accept();
        });
        ModalScript script;
        script.add([&](QWidget *) {
            auto *c = MVSignDocumentWindowController::share();
            const int index = c->certListButton()->findText(certificate);
            // A failed assertion inside a step leaves that step and not the whole test. The dialog
            // is then still open, with nothing clicked.
            ASSERT_GE(index, 0) << certificate.toStdString();
            c->certListButton()->setCurrentIndex(index);
            // Setting the index from code does not count as a choice by the user, so the handler
            // is called directly before the Sign button.
            c->chooseCertificate();
            click(c->signButton());
        });
        // A cancelled panel ends the run before the password prompt. A step queued for it would be
        // played on the message box that comes next.
        if (!target.isEmpty())
            script.add([&](QWidget *modal) {
                ++result.prompts;
                auto *field = modal->findChild<MVSecureTextField *>(QStringLiteral("certificatePassword"));
                ASSERT_TRUE(field);
                // No value presses Cancel, while an empty string would press OK with nothing
                // typed. The two are different cases.
                if (password) {
                    QTest::keyClicks(field, *password);
                    click(modal->findChild<QPushButton *>(QStringLiteral("certificatePasswordOK")));
                } else {
                    click(modal->findChild<QPushButton *>(QStringLiteral("certificatePasswordCancel")));
                }
                if (whileSigning)
                    whileSigning();
            });
        // Takes the texts of the message box that reports a failure. A run that signs without a
        // box leaves `messages` empty.
        script.add([&](QWidget *modal) {
            for (QLabel *label : modal->findChildren<QLabel *>())
                if (label->isVisible() && !label->text().isEmpty())
                    result.messages << label->text();
            if (MVImageButton *ok = buttonTitled(modal, QStringLiteral("OK")))
                click(ok);
        });
        auto field = signatureField(document);
        EXPECT_TRUE(field);
        result.written = MVSignDocumentWindowController::share()->showSignDocumentWindow(document, field);
        // The workers are waited for first, then the event loop runs for a moment so that posted
        // events are handled before the caller looks at files and windows.
        MVSignDocumentWindowController::waitForWorkers();
        QTest::qWait(20);
        return result;
    }
    std::shared_ptr<MVDocument> openedAt(const QString &p) const
    {
        // Compares QFileInfo objects and not strings, so different spellings of the path to one
        // file match.
        for (const auto &document : MVDocumentController::share()->documents())
            if (document && QFileInfo(document->filePath()) == QFileInfo(p))
                return document;
        return nullptr;
    }
};

// One chain in which each stage uses the result of the stage before: the wizard writes a PKCS#12
// file, the import dialog puts it in the store, and the signing dialog signs with it.
TEST_F(SignatureWindowsTest, NewCertificateThenImport)
{
    auto wizard = MVWindowController::windowController<MVNewCertWindowController>();
    EXPECT_EQ(wizard->bitNumberPopUp()->currentText(), QStringLiteral("2048-bit RSA"));
    EXPECT_EQ(wizard->bitNumber(), 2048);
    const int fr = wizard->countryPopUp()->findText(QStringLiteral("FR-"), Qt::MatchStartsWith);
    ASSERT_GE(fr, 0);
    wizard->countryPopUp()->setCurrentIndex(fr);
    // As with the other pop-ups, the index set from code needs the handler called by hand. The
    // entry found by "FR-" is stored as "FR".
    wizard->chooseCountry();
    EXPECT_EQ(wizard->countryName(), QStringLiteral("FR"));
    // Each entry has a two-letter code, a hyphen and at least one more character.
    for (const QString &entry : wizard->countryList())
        EXPECT_TRUE(entry.size() > 3 && entry[2] == QLatin1Char('-')) << entry.toStdString();

    struct Mail {
        const char *address;
        bool accepted;
    };
    // The accepted rows cover upper case, a plus sign and a hyphen in the host. The refused ones
    // have an ending of one letter, an ending of five letters, no at sign, and nothing at all.
    const Mail mails[] = {{"someone@example.org", true}, {"Some.One+x@Mail-Host.CO.UK", true},
                          {"a@b.c", false},               {"a@b.abcde", false},
                          {"no-at-sign.org", false},      {"", false}};
    for (const Mail &mail : mails) {
        SCOPED_TRACE(mail.address);
        // An accepted address leaves the wizard on its second page, so every row first goes back
        // to the page with the e-mail field.
        wizard->goBack();
        wizard->emailField()->setText(QString::fromLatin1(mail.address));
        wizard->goNext();
        EXPECT_EQ(wizard->stack()->currentWidget() == wizard->nextView(), mail.accepted);
    }
    wizard->commonNameField()->setText(QStringLiteral("Wizard Signer"));
    wizard->provinceField()->setText(QStringLiteral("Provence"));
    wizard->cityField()->setText(QStringLiteral("Arles"));
    const QString p12 = path(QStringLiteral("wizard.p12"));

    // Finish needs a file and matching passwords; a refusal keeps the wizard.
    struct Attempt {
        const char *name;
        QString file, password, confirm;
        bool made;
    };
    // The attempt that succeeds comes last. Until then the file must not exist, which lets one
    // comparison with `made` serve all rows.
    const Attempt attempts[] = {
        {"no file", QString(), kCertPassword, kCertPassword, false},
        {"mismatch", p12, kCertPassword, QStringLiteral("other"), false},
        {"empty password", p12, QString(), QString(), false},
        {"complete", p12, kCertPassword, kCertPassword, true},
    };
    int result = -1;
    for (const Attempt &a : attempts) {
        SCOPED_TRACE(a.name);
        QStringList texts;
        ModalScript script;
        script.add([&](QWidget *) {
            if (!a.file.isEmpty()) {
                cocoa::FilePanel::setAnswerer([&](QFileDialog &d) {
                    d.selectFile(a.file);
                    static_cast<QDialog &>(d).accept();
                });
                click(wizard->chooseFileButton());
            }
            wizard->passwordField()->setText(a.password);
            wizard->confirmedPasswordField()->setText(a.confirm);
            // Finish may open a message box, which needs the next script step, so the click waits
            // until this step has returned.
            QTimer::singleShot(0, wizard.get(), [&] {
                click(wizard->finishButton());
                // A refusal leaves the wizard open. It is cancelled here so that runModal() can
                // return.
                if (wizard->window()->isVisible())
                    wizard->cancel();
            });
        });
        script.clickInBox(QStringLiteral("OK"), &texts);
        // Brings the wizard back to its second page with a valid address before it is shown again.
        wizard->emailField()->setText(QStringLiteral("wizard@example.org"));
        wizard->goNext();
        // The same wizard object serves all attempts, so the path is cleared, or a file chosen in
        // one attempt would still be there in the next.
        wizard->setOutP12FilePath(QString());
        result = wizard->runModal();
        EXPECT_EQ(result == 1, a.made);
        EXPECT_EQ(QFileInfo::exists(p12), a.made);
        // A message must appear exactly when no file was made, so a silent refusal fails as well
        // as a needless warning.
        EXPECT_EQ(texts.isEmpty(), a.made) << texts.join('|').toStdString();
        // The passwords are gone from the window.
        EXPECT_TRUE(wizard->passwordField()->text().isEmpty());
    }
    qwtest::keepOutput(p12);
    QByteArray subject;
    int rc = -1;
    subject = toolOutput(QStringLiteral("openssl"), {"pkcs12", "-in", p12, "-nokeys", "-passin",
                                                     QStringLiteral("pass:") + kCertPassword},
                         &rc);
    EXPECT_EQ(rc, 0) << subject.constData();
    // Versions of openssl differ in the spaces around the equals sign, so both forms are accepted
    // here and for the country.
    EXPECT_TRUE(subject.contains("CN = Wizard Signer") || subject.contains("CN=Wizard Signer")) << subject.constData();
    EXPECT_TRUE(subject.contains("C = FR") || subject.contains("C=FR")) << subject.constData();
    // The whole output is stored as one PEM file. The x509 command then picks the certificate out
    // of it and prints the key length.
    const QByteArray text = toolOutput(QStringLiteral("openssl"), {"pkcs12", "-in", p12, "-nodes", "-passin",
                                                                   QStringLiteral("pass:") + kCertPassword});
    const QString pem = path(QStringLiteral("wizard.pem"));
    ASSERT_TRUE(writeFile(pem, text));
    EXPECT_TRUE(toolOutput(QStringLiteral("openssl"), {"x509", "-in", pem, "-noout", "-text"}).contains("2048 bit"));

    // Import: a wrong password, then the right one, then the same file again.
    struct Import {
        const char *name;
        QString password;
        bool imported;
        const char *message;
    };
    // The order matters: the third row is refused because the second one has already put the same
    // file into the store.
    const Import imports[] = {
        {"wrong password", QStringLiteral("nope"), false, "The password is incorrect. Please try again."},
        {"right password", kCertPassword, true, ""},
        {"same name", kCertPassword, false, "A digital ID file of that name has already been imported."},
    };
    for (const Import &i : imports) {
        SCOPED_TRACE(i.name);
        auto dialog = MVWindowController::windowController<MVImportCertWindowController>();
        QStringList texts;
        ModalScript script;
        script.add([&](QWidget *) {
            cocoa::FilePanel::setAnswerer([&](QFileDialog &d) {
                d.selectFile(p12);
                static_cast<QDialog &>(d).accept();
            });
            click(dialog->chooseFileButton());
            QTest::keyClicks(dialog->passwordField(), i.password);
            // Add may bring a message box, so it is clicked after this step has returned. The
            // dialog is then cancelled if the import was refused.
            QTimer::singleShot(0, dialog.get(), [&] {
                click(dialog->addButton());
                if (dialog->window()->isVisible())
                    dialog->cancel();
            });
        });
        script.clickInBox(QStringLiteral("OK"), &texts);
        EXPECT_EQ(dialog->runModal() == 1, i.imported);
        // The chosen file is remembered after a refusal as well as after a success.
        EXPECT_EQ(dialog->certFile(), p12);
        if (!i.imported) {
            EXPECT_TRUE(texts.contains(QString::fromLatin1(i.message))) << texts.join('|').toStdString();
        }
    }
    // Listed in the signing dialog at once.
    auto *signing = MVSignDocumentWindowController::share();
    signing->reloadCertList();
    EXPECT_GE(signing->certListButton()->findText(QStringLiteral("Wizard Signer")), 0);
    // The last two rows of the pop-up are commands and not certificates, so code that counts
    // certificates must leave them out.
    EXPECT_EQ(signing->certListButton()->itemText(signing->certListButton()->count() - 2), QStringLiteral("New ID"));
    EXPECT_EQ(signing->certListButton()->itemText(signing->certListButton()->count() - 1),
              QStringLiteral("Refresh ID List"));
    // The certificate made and imported through the windows signs.
    auto document = openBytes(QStringLiteral("wizard-doc.pdf"), signablePdf());
    ASSERT_TRUE(document);
    const QString target = path(QStringLiteral("wizard-doc_Signed.pdf"));
    // The trailing underscore is there because `signed` is a keyword.
    const Signing signed_ = sign(document.get(), QStringLiteral("Wizard Signer"), target, kCertPassword);
    EXPECT_TRUE(signed_.written) << signed_.messages.join('|').toStdString();
    qwtest::keepOutput(target);
    const QByteArray report = toolOutput(QStringLiteral("pdfsig"), {target});
    EXPECT_TRUE(report.contains("Signature is Valid.")) << report.constData();
}

// Follows the appearances from the editor to the store and back, then checks their text lines,
// their layout and the drawn pixels. The parts share the store in the test's folder, so the counts
// and tags depend on the order of the steps.
TEST_F(SignatureWindowsTest, AppearanceStoreAndDrawing)
{
    // Tags 1, 2, 3; a gap is used again.
    for (int i = 0; i < 3; ++i) {
        auto editor = MVWindowController::windowController<MVSignAppearanceWindowController>();
        // The first one gets an empty title, which the editor replaces by one starting with
        // "Created ".
        editor->setTitle(i == 0 ? QString() : QStringLiteral("Look %1").arg(i));
        ModalScript script;
        script.add([&](QWidget *) { click(editor->okButton()); });
        EXPECT_EQ(editor->runModal(), 1);
        ASSERT_TRUE(editor->createdSurface());
        EXPECT_EQ(editor->createdSurface()->tag(), quint64(i + 1));
        if (i == 0) {
            EXPECT_TRUE(editor->createdSurface()->title().startsWith(QStringLiteral("Created ")));
        }
    }
    const QString store = MVSignatureSurface::signatureSurfacesFilePath();
    qwtest::keepOutput(store);
    EXPECT_TRUE(store.endsWith(QStringLiteral("/SignatureSurfaces/SignatureSurface.plist")));
    // plistutil turns the store into XML, so the keys are checked by a reader other than the
    // program itself.
    const QByteArray xml = toolOutput(QStringLiteral("plistutil"), {"-i", store});
    for (const char *key : {"MVSSSignatureSurfacesKey", "MVSSTagKey", "MVSSLabelStateKey", "MVSSAlignToLeftKey",
                            "MVSSTitleKey", "MVSSCommonNameKey", "MVSSNameKey", "MVSSDateKey", "MVSSLogoKey"})
        EXPECT_TRUE(xml.contains(key)) << key;
    EXPECT_FALSE(xml.contains("MVSSReasonKey")); // off by default: not written
    auto &surfaces = MVSignatureSurface::readSurfacesFromLocation();
    ASSERT_EQ(surfaces.size(), 3);
    // `surfaces` is a reference to the shared list, so this removes the entry from memory while
    // the store keeps it. Tags 1 and 3 are left, and getTag() returns the free 2.
    surfaces.removeAt(1);
    EXPECT_EQ(MVSignatureSurface::getTag(), 2u);
    // Reading the store again brings back all three, since the removal was not written.
    MVSignatureSurface::reloadSurfacesFromLocation();
    EXPECT_EQ(MVSignatureSurface::readSurfacesFromLocation().size(), 3);
    const QImage logo = MVSignatureSurface::readSurfacesFromLocation().first()->logo();
    EXPECT_FALSE(logo.isNull()); // back from its TIFF

    // A damaged store is kept aside and never overwritten.
    ASSERT_TRUE(writeFile(store, "<plist>not really"));
    MVSignatureSurface::reloadSurfacesFromLocation();
    EXPECT_TRUE(MVSignatureSurface::readSurfacesFromLocation().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(store + QStringLiteral(".damaged-1")));
    EXPECT_EQ(readFile(store + QStringLiteral(".damaged-1")), QByteArray("<plist>not really"));

    // Display lines.
    auto standard = MVSignatureSurface::standardSurface();
    EXPECT_EQ(standard->title(), QStringLiteral("Standard Text"));
    // Tag 0 marks the built-in appearance. Stored ones start at 1, as the loop above shows.
    EXPECT_EQ(standard->tag(), 0u);
    standard->setDate(QStringLiteral("2026-12-28 10:00:00 +0000"));
    // The label is added on reading and is not part of the stored text, so switching the label
    // state off gives the bare date again.
    EXPECT_EQ(standard->date(), QStringLiteral("Date:2026-12-28 10:00:00 +0000"));
    EXPECT_EQ(standard->name(), QStringLiteral("Name:digitally signed by your common name here"));
    standard->setLabelState(false);
    EXPECT_EQ(standard->date(), QStringLiteral("2026-12-28 10:00:00 +0000"));
    standard->setDate(QString());
    standard->setLabelState(true);
    // An empty date gives an empty line and not a lone "Date:". The info map below then has no
    // date entry at all.
    EXPECT_TRUE(standard->date().isEmpty());
    const QVariantMap info = MVFieldSignatureView::infoFromSurface(*standard);
    EXPECT_EQ(info.value(GXPDFFieldSignatureSurfaceName).toString(), standard->name());
    EXPECT_FALSE(info.contains(GXPDFFieldSignatureSurfaceDate));
    EXPECT_TRUE(info.value(GXPDFFieldSignatureSurfaceAlignToLeft).toBool());

    // Logos fill the area by their longer side, centred.
    struct LogoRow {
        QSize logo;
        QRectF expected;
    };
    // The square logo keeps its 104 pixels and is centred at (330 - 104) / 2 = 113. The wide one
    // is scaled by 330 / 200 = 1.65 to 330 by 165, so its top is at (104 - 165) / 2 = -30.5 and it
    // runs over the area above and below.
    const LogoRow logos[] = {{QSize(104, 104), QRectF(113, 0, 104, 104)},
                             {QSize(200, 100), QRectF(0, -30.5, 330, 165)}};
    for (const LogoRow &row : logos) {
        MVSignatureSurface only;
        QImage red(row.logo, QImage::Format_ARGB32);
        red.fill(Qt::red);
        only.setLogo(red);
        QRectF logoRect;
        only.calculateRect(QRectF(0, 0, 330, 104), nullptr, nullptr, &logoRect);
        EXPECT_EQ(logoRect, row.expected);
        const QImage drawn = only.drawWithSize(QSizeF(330, 104));
        // Scans the middle row, y = 52 of 104, for the first and last strongly covered pixel. The
        // start values lie outside the picture, so a drawing without a logo fails the checks
        // below.
        int left = 330, right = -1;
        for (int x = 0; x < 330; ++x)
            if (qAlpha(drawn.pixel(x, 52)) > 200) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        // One pixel of tolerance allows for rounding at the edges. For the square logo the
        // expected values are 113 and 217; for the wide one the right side is limited to the
        // picture's 330.
        EXPECT_NEAR(left, row.expected.left(), 1);
        EXPECT_NEAR(right + 1, std::min(330.0, row.expected.right()), 1);
    }
    // Right alignment: the picture on the right half, the text ends at the right.
    MVSignatureSurface right;
    right.setCommonName(QStringLiteral("RIGHT"));
    right.setName(QStringLiteral("signed"));
    right.setAlignToLeft(false);
    QRectF picture, text;
    right.calculateRect(QRectF(0, 0, 330, 104), &picture, &text, nullptr);
    EXPECT_EQ(picture, QRectF(165, 0, 165, 104));
    EXPECT_EQ(text, QRectF(0, 0, 165, 104));
    const QImage drawnRight = right.drawWithSize(QSizeF(330, 104));
    // Looks at the left half alone, x below 165, where the text belongs when the picture is on the
    // right.
    int inkLeft = 330, inkRight = -1;
    for (int y = 0; y < 104; ++y)
        for (int x = 0; x < 165; ++x)
            if (qAlpha(drawnRight.pixel(x, y)) > 0) {
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
            }
    // Left-aligned text would begin near 0. Ink starting after 40 and reaching past 140 of 165
    // shows that the lines end at the right side.
    EXPECT_GT(inkLeft, 40);  // right-aligned in its half
    EXPECT_GT(inkRight, 140);

    // An imported image gives no common name; its picture part is the image.
    MVSignatureSurface::reloadSurfacesFromLocation();
    auto editor = MVWindowController::windowController<MVSignAppearanceWindowController>();
    QImage blue(60, 30, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    editor->setImportedImage(blue);
    // Switches the editor to the imported image set above. The click handler is called directly
    // with the choice.
    editor->chooseImageSetting(1);
    ModalScript script;
    script.add([&](QWidget *) { click(editor->okButton()); });
    EXPECT_EQ(editor->runModal(), 1);
    ASSERT_TRUE(editor->createdSurface());
    EXPECT_TRUE(editor->createdSurface()->commonName().isEmpty());
    EXPECT_EQ(editor->createdSurface()->graphic().size(), blue.size());
    const QImage preview = editor->previewImage();
    EXPECT_EQ(preview.size(), QSize(330, 104));
    // The point (82, 52) is about the middle of the left half, 165 by 104, where the picture part
    // is drawn, so the imported blue must show there.
    EXPECT_EQ(QColor(preview.pixel(82, 52)), QColor(Qt::blue));
}

// Choosing a certificate puts its name into the appearance used for signing. This test makes sure
// that the change goes to a copy, since the stored objects are shared and would be written back
// later.
TEST_F(SignatureWindowsTest, ChoosingASignerLeavesTheStoredAppearance)
{
    const QString signer = importedCertificate();
    auto look = MVSignatureSurface::initWithTitle(QStringLiteral("Kept Look"));
    look->setTag(MVSignatureSurface::getTag());
    look->setCommonName(QStringLiteral("Stored Name"));
    ASSERT_TRUE(look->updateToLocation());
    auto *c = MVSignDocumentWindowController::share();
    ASSERT_TRUE(c->window());
    c->reloadCertList();
    c->reloadAppearanceList();
    c->certListButton()->setCurrentIndex(c->certListButton()->findText(signer));
    const int index = c->appearanceListButton()->findText(QStringLiteral("Kept Look"));
    ASSERT_GE(index, 0);
    c->appearanceListButton()->setCurrentIndex(index);
    // Called after both pop-ups are set, so that the signer's name goes into the appearance picked
    // here.
    c->chooseCertificate();
    EXPECT_EQ(c->chosenSurface()->commonName(), signer);
    // The object in the shared list must still carry its old name. A change there would show up
    // here before anything is written.
    EXPECT_EQ(MVSignatureSurface::readSurfacesFromLocation().first()->commonName(), QStringLiteral("Stored Name"));
    // The next appearance writes the whole store back.
    auto next = MVSignatureSurface::initWithTitle(QStringLiteral("Next Look"));
    next->setTag(MVSignatureSurface::getTag());
    ASSERT_TRUE(next->updateToLocation());
    // Reloading makes the checks below read the file and not the objects still in memory.
    MVSignatureSurface::reloadSurfacesFromLocation();
    const auto &stored = MVSignatureSurface::readSurfacesFromLocation();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored.first()->commonName(), QStringLiteral("Stored Name"));
    EXPECT_EQ(stored.first()->title(), QStringLiteral("Kept Look"));
}

// Signs into another file, then checks that file and three altered or foreign ones in the status
// window. The source must stay byte for byte the same.
TEST_F(SignatureWindowsTest, SignsACopyAndChecksIt)
{
    const QString cn = importedCertificate();
    const QString contract = path(QStringLiteral("Contract.pdf"));
    ASSERT_TRUE(writeFile(contract, signablePdf()));
    const QByteArray before = sha(contract);
    auto document = openPath(contract);
    ASSERT_TRUE(document);
    const QString target = path(QStringLiteral("out/Contract_Signed.pdf"));
    QDir().mkpath(QFileInfo(target).absolutePath());
    // An existing file at the target shows that signing replaces it. The answerer in sign() stands
    // for the user who agreed to that.
    ASSERT_TRUE(writeFile(target, "an older file in the way"));
    const Signing signing = sign(document.get(), cn, target, kCertPassword);
    EXPECT_EQ(signing.proposed, QStringLiteral("Contract_Signed.pdf"));
    EXPECT_TRUE(signing.written) << signing.messages.join('|').toStdString();
    EXPECT_EQ(sha(contract), before);
    qwtest::keepOutput(target);
    // Exactly one file with this name part may be left, so a temporary file with a longer name
    // beside the target would be noticed.
    EXPECT_TRUE(filesLike(QFileInfo(target).absolutePath(), QStringLiteral("Contract_Signed.pdf")).size() == 1);

    const QByteArray report = toolOutput(QStringLiteral("pdfsig"), {target});
    EXPECT_TRUE(report.contains("Signature is Valid.")) << report.constData();
    const QByteArray json = toolOutput(QStringLiteral("qpdf"), {"--json", target});
    EXPECT_TRUE(json.contains("\"/Filter\": \"/Adobe.PPKLite\"")) << json.left(4000).constData();
    EXPECT_TRUE(json.contains("\"/SubFilter\": \"/adbe.pkcs7.detached\""));
    // qpdf's newer JSON format puts "u:" before text strings and the older one does not, so either
    // form is accepted.
    EXPECT_TRUE(json.contains("\"/Name\": \"u:Quire Signer\"") || json.contains("\"/Name\": \"Quire Signer\""))
        << json.left(4000).constData();
    for (const char *absent : {"\"/Location\"", "\"/Reason\"", "\"/ContactInfo\""})
        EXPECT_FALSE(json.contains(absent)) << absent;

    // The signed copy is the open document now; checking it.
    auto opened = openedAt(target);
    ASSERT_TRUE(opened);
    // The window has moved on to the signed copy, so the source is no longer among the open
    // documents.
    EXPECT_FALSE(openedAt(contract));
    struct Check {
        const char *name;
        // A function and not a path, so each file is made when its row is reached and its failures
        // are reported under that row's name.
        std::function<QString()> file;
        const char *verdict;
        const char *modify;
    };
    // Adds a square annotation to the signed file through the engine. The signature can stay valid
    // only if this save leaves the signed bytes as they were, so the verdict also tests the way
    // the file is saved.
    const auto annotated = [&] {
        auto doc = GXPDFDocument::newDocument();
        EXPECT_EQ(doc->openPassword(GXPDFStream::pdfObjectMode(target, 0), QString()), GXPDFDocument::Opened);
        auto annots = doc->pageManager()->pageAtIndex(0)->pdfPageAnnots();
        auto square = annots->createAnnot(GXPDFPageAnnotKindSquare);
        EXPECT_TRUE(square && annots->addAnnot(square));
        const QString out = path(QStringLiteral("annotated.pdf"));
        EXPECT_TRUE(doc->saveToPathSecurityProgress(out, nullptr, nullptr));
        return out;
    };
    const auto flipped = [&] {
        QByteArray bytes = readFile(target);
        const auto sig = signatureIn(target);
        // The second number of the byte range is the length of the first signed part, which begins
        // at the start of the file. Half of it is a position inside: a length of 3000 gives byte
        // 1500.
        const qsizetype at = sig ? qsizetype(sig->byteRange().value(1) / 2) : 100;
        // Writes 'A', or 'B' if an 'A' is already there, so the byte is certain to change.
        bytes[at] = bytes[at] == 'A' ? 'B' : 'A';
        const QString out = path(QStringLiteral("flipped.pdf"));
        EXPECT_TRUE(writeFile(out, bytes));
        return out;
    };
    const auto outsiderSigned = [&] {
        const QString p12 = outsider(QStringLiteral("stranger"), QStringLiteral("Stranger"));
        const QString prepared = path(QStringLiteral("prepared.pdf"));
        auto doc = GXPDFDocument::newDocument();
        EXPECT_EQ(doc->openPassword(GXPDFStream::pdfObjectMode(contract, 0), QString()), GXPDFDocument::Opened);
        auto field = signatureField(doc.get());
        // Room for the signature is reserved first, 4096 as passed here, and the document is saved
        // with it. The signing call then works on that saved file and writes the result to a third
        // one.
        auto sig = field->field()->newSignature(4096);
        sig->setFilter(QStringLiteral("Adobe.PPKLite"));
        sig->setSubFilter(QStringLiteral("adbe.pkcs7.detached"));
        EXPECT_TRUE(doc->saveToPathSecurityProgress(prepared, nullptr, nullptr));
        const QString out = path(QStringLiteral("stranger.pdf"));
        EXPECT_TRUE(GXPDFSignatureManager::share()->signPDFFileWithOpenSSL(prepared, signatureIn(prepared).get(), p12,
                                                                          kCertPassword, out));
        return out;
    };
    // The verdict is compared with the start of the shown text and the note on changes with its
    // end. The Chinese texts read "signature valid", "signature invalid", "not modified" and
    // "permitted modification". An empty note means that the end is not checked.
    const Check checks[] = {
        {"own certificate", [&] { return target; }, "签名有效", " -未修改"},
        {"after an annotation", annotated, "签名有效", " -允许的修改"},
        {"one byte changed", flipped, "签名无效", ""},
        {"a self-signed outsider", outsiderSigned, "The signature is intact, but its signer is not trusted: ", ""},
    };
    for (const Check &check : checks) {
        SCOPED_TRACE(check.name);
        const QString file = check.file();
        qwtest::keepOutput(file);
        auto doc = openPath(file);
        ASSERT_TRUE(doc);
        auto field = signatureField(doc.get());
        ASSERT_TRUE(field);
        QString shown;
        ModalScript script;
        // The text is copied before the window is closed, because the checks run after the modal
        // call has returned.
        script.add([&](QWidget *) {
            auto *c = MVSignCheckStatusWindowController::share();
            shown = c->showInfo()->text();
            click(c->closeButton());
        });
        MVSignCheckStatusWindowController::share()->showSignCheckStatusWindow(field);
        EXPECT_TRUE(shown.startsWith(QString::fromUtf8(check.verdict))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QStringLiteral("CertName = "))) << shown.toStdString();
        if (*check.modify) {
            EXPECT_TRUE(shown.endsWith(QString::fromUtf8(check.modify))) << shown.toStdString();
        }
    }
}

// Stops the signing at three points: the save panel, the password prompt and the password itself.
// After each, no file may remain and the field must still be free.
TEST_F(SignatureWindowsTest, RefusedSigningLeavesNothing)
{
    const QString cn = importedCertificate();
    struct Row {
        const char *name;
        bool panel;
        std::optional<QString> password;
        const char *reason;
    };
    // The password in the first row is not typed, because sign() queues no prompt step when the
    // target is empty.
    const Row rows[] = {
        {"cancelled panel", false, kCertPassword, ""},
        {"cancelled password", true, std::nullopt, ""},
        {"wrong password", true, QStringLiteral("wrong"), "The password of the digital ID is incorrect."},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString file = path(QStringLiteral("refused.pdf"));
        ASSERT_TRUE(writeFile(file, signablePdf()));
        auto document = openPath(file);
        ASSERT_TRUE(document);
        const QString target = path(QStringLiteral("refused-signed.pdf"));
        const Signing signing = sign(document.get(), cn, row.panel ? target : QString(), row.password);
        EXPECT_FALSE(signing.written);
        const QString message = signing.messages.join(QLatin1Char('|'));
        EXPECT_TRUE(message.contains(QStringLiteral("The document could not be signed."))) << message.toStdString();
        EXPECT_TRUE(signing.messages.contains(QStringLiteral("Information"))) << message.toStdString();
        // An empty reason is contained in any text, so this line tests something in the last row
        // alone.
        EXPECT_TRUE(message.contains(QString::fromLatin1(row.reason))) << message.toStdString();
        EXPECT_FALSE(QFileInfo::exists(target));
        // Searches by part of the name and includes hidden files, so a half-written file under a
        // similar name is found too.
        EXPECT_TRUE(filesLike(m_dir.path(), QStringLiteral("refused-signed")).isEmpty());
        // The field can still be signed: no signature dictionary in a later save.
        const QString later = path(QStringLiteral("later.pdf"));
        // Saving the same document again shows whether the refused run left a signature behind in
        // memory, which would then reach the file.
        ASSERT_TRUE(document->saveToPath(later));
        auto field = signatureField(document.get());
        EXPECT_FALSE(field->field()->signatureValue());
        EXPECT_FALSE(signatureIn(later));
        MVDocumentController::destroyShared();
    }
}

TEST_F(SignatureWindowsTest, DocumentWithOpenPasswordSigns)
{
    const QString cn = importedCertificate();
    const QString plain = path(QStringLiteral("plain.pdf"));
    ASSERT_TRUE(writeFile(plain, signablePdf()));
    const QString locked = path(QStringLiteral("Locked.pdf"));
    ASSERT_TRUE(encryptWithQpdf(plain, locked, QStringLiteral("user-pw"), QStringLiteral("owner-pw")));
    // Opened with the owner password: sign() has no step for a permissions prompt, so a prompt
    // here would upset its script.
    auto document = openWithPassword(locked, QStringLiteral("owner-pw"));
    ASSERT_TRUE(document);
    const QString target = path(QStringLiteral("Locked_Signed.pdf"));
    const Signing signing = sign(document.get(), cn, target, kCertPassword);
    EXPECT_TRUE(signing.written) << signing.messages.join('|').toStdString();
    qwtest::keepOutput(target);
    // The signed copy is read with the user password, although the document was opened with the
    // other one.
    const QByteArray report = toolOutput(QStringLiteral("pdfsig"), {"-upw", "user-pw", target});
    EXPECT_TRUE(report.contains("Signature is Valid.")) << report.constData();
    EXPECT_TRUE(openedAt(target));
}

// Cancels in the middle of the work and checks everything it may have touched: the target folder,
// the temporary folders, the field and the undo history.
TEST_F(SignatureWindowsTest, CancelWhileSigningLeavesNothing)
{
    const QString cn = importedCertificate();
    const QString file = path(QStringLiteral("big.pdf"));
    // 20 << 20 is 20971520 bytes, large enough for the progress sheet to stay up until the timer
    // finds it.
    ASSERT_TRUE(writeFile(file, signablePdf(20 << 20)));
    auto document = openPath(file);
    ASSERT_TRUE(document);
    const QString folder = path(QStringLiteral("big-out"));
    QDir().mkpath(folder);
    const QString target = folder + QStringLiteral("/big_Signed.pdf");
    const auto runFolders = [] {
        return QDir(QDir::tempPath()).entryList({QStringLiteral("quireworks-sign-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    };
    // Compared with the list taken afterwards instead of expecting none, so folders left by other
    // runs do not matter.
    const QStringList tempBefore = runFolders();
    // An earlier edit of the user's document can still be undone afterwards.
    int earlierEdit = 0;
    // The variable serves merely as an address to register the undo under. Closing the group makes
    // the step complete, so canUndo() can report it.
    document->undoManager()->registerUndo([] {}, &earlierEdit);
    document->undoManager()->closeAutomaticGroup();
    // Cancel at the progress sheet's first showing.
    QTimer cancel;
    cancel.setInterval(1);
    bool clicked = false;
    // Looks every millisecond for a visible window with a progress bar and clicks its first usable
    // button. `clicked` limits this to one click, even if the window is still there on the next
    // tick.
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->findChild<QProgressBar *>())
                for (QPushButton *b : w->findChildren<QPushButton *>())
                    if (b->isVisible() && b->isEnabled() && !clicked) {
                        clicked = true;
                        b->click();
                    }
    });
    // The timer starts after the password prompt has been answered, so it cannot press a button
    // before the signing is under way.
    const Signing signing = sign(document.get(), cn, target, kCertPassword, [&] { cancel.start(); });
    cancel.stop();
    // Without this the test would also pass if the sheet never came and the run failed for some
    // other reason.
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(signing.written);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_EQ(runFolders(), tempBefore);
    EXPECT_FALSE(signatureField(document.get())->field()->signatureValue());
    EXPECT_TRUE(document->undoManager()->canUndo()) << "writing the unsigned copy is not a save of the document";
}

TEST_F(SignatureWindowsTest, ClickOnAnUnsignedFieldOpensTheSigningDialog)
{
    auto document = openBytes(QStringLiteral("click.pdf"), signablePdf());
    ASSERT_TRUE(document);
    MVDocumentViewController *view = document->documentViewController();
    MVPageView *pageView = view->pageViewController()->pageViewAtIndex(0);
    ASSERT_TRUE(pageView);
    auto field = signatureField(document.get());
    ASSERT_TRUE(field);
    // A point beyond the field must not open anything. With /Rect [100 600 360 682] taken as it
    // stands, it is (380, 702), 20 points past the corner on both axes.
    EXPECT_FALSE(view->openSignatureFieldAtPoint(pageView, field->rect().normalized().bottomRight() + QPointF(20, 20)));
    QString shown;
    ModalScript script;
    script.add([&](QWidget *modal) {
        shown = modal->objectName();
        click(MVSignDocumentWindowController::share()->window()->findChild<QPushButton *>(QStringLiteral("cancelButton")));
    });
    EXPECT_TRUE(view->openSignatureFieldAtPoint(pageView, field->rect().normalized().center()));
    // The call above may return before the dialog is up, so this waits until the step has noted a
    // window name and no modal window is left, for at most five seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty() && !cocoa::Application::modalWindow(); }, 5000));
    EXPECT_EQ(shown, QStringLiteral("MVSignDocumentWindowController"));
    // Opening the dialog and cancelling it must leave the field without a signature.
    EXPECT_FALSE(field->field()->signatureValue());
}

} // namespace
} // namespace signature_windows_tests
