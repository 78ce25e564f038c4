/*
 * Lets the user pick a digital ID and an appearance, then turns one signature field of an open
 * document into a signed copy. The dialog only gathers the choice: once its modal loop ends with
 * code 1, saveAsDocument() changes the field, asks for the target file and the ID's password, and
 * hands a SignJob to a worker thread. The dialog and the worker share that job by shared_ptr, with
 * its flags under its mutex, since a cancelled run can outlast the method that started it.
 * m_fieldState holds what the field had before, and while it is set the field still has to be
 * rolled back or settled. The steps depend on their order: the field is filled before the copy is
 * written, the copy is closed before it is signed, and the chosen file is replaced last.
 */
#include "MVSignDocumentWindowController.h"

#include "MVImportCertWindowController.h"
#include "MVNewCertWindowController.h"
#include "MVSignAppearanceWindowController.h"
#include "MVSignatureSurface.h"
#include "Forms/MVFieldSignatureView.h"
#include "PageTools/MVSheetTitleBar.h"
#include "PageTools/Security/MVSecureTextField.h"

#include "common/GXPDFCommon.h"
#include "Controls/MVImageButton.h"
#include "document/GXPDFDocument.h"
#include "document/GXPDFEngineWork.h"
#include "DocumentView/MVDocumentViewController.h"
#include "files/AtomicFile.h"
#include "form/GXPDFAcroForm.h"
#include "form/GXPDFField.h"
#include "form/GXPDFPageField.h"
#include "localization/MVLocalization.h"
#include "panels/FilePanel.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "Shell/Documents/MVDocumentWindowController.h"
#include "Shell/MVMessageBox.h"
#include "Shell/MVProgressWindowController.h"
#include "signature/GXPDFSignature.h"
#include "signature/GXPDFSignatureManager.h"
#include "undo/UndoManager.h"
#include "values/strings/GXPDFStream.h"
#include "windows/Application.h"

#include <vellum/Document.h>
#include <vellum/Ref.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMutex>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <QVBoxLayout>
#include <QWaitCondition>

#include <atomic>

namespace {

constexpr QSize kPreviewSize(330, 104);
// Used when the field has no signature dictionary yet; a field that has one keeps it, and
// prepareField() just fills in its values again.
constexpr qint64 kSignatureSize = 4096;

// QDialog calls reject() on Escape. Sending it to the controller ends the modal loop with code 0,
// as the Cancel button does, where the inherited version would just hide the dialog.
class SignDialog : public QDialog {
public:
    explicit SignDialog(MVSignDocumentWindowController *owner) : m_owner(owner) {}
    void reject() override { m_owner->clickCancelButton(); }

private:
    MVSignDocumentWindowController *m_owner;
};

// Running workers of the process, so that a test or the quit can wait for them.
struct SignWorkers {
    QMutex mutex;
    QWaitCondition idle;
    // Guarded by mutex. The main thread raises it before a worker starts and the worker lowers it
    // as its last step, so zero means that no run has work left.
    int running = 0;
};

// A function-local static is built on first use, and C++ makes that initialisation thread-safe, so
// the main thread and the workers get the same object.
SignWorkers &signWorkers()
{
    static SignWorkers workers;
    return workers;
}

// One signing run, shared by the dialog and its worker.
struct SignJob {
    // The document as the engine holds it: the worker writes the unsigned
    // copy from it first. Not the model's save, which would also mark the
    // user's document saved and drop its undo steps.
    nsVellum::Ref<nsVellum::IPDFDocument> source;
    QString copyPath;     // the unsigned copy, in a folder of its own
    QString partialPath;  // the signed file, beside the chosen one
    QString fieldName;
    QString password;     // opens the copy; wiped when read
    std::shared_ptr<GXPDFSecIdentity> identity;
    std::unique_ptr<QTemporaryDir> folder;
    // Guards the three flags below. The paths, the field name and the identity are set before the
    // thread starts and need no lock.
    QMutex mutex;
    // Set by the dialog and read by the worker between its steps.
    bool cancelled = false;
    // Set by the worker together with ok, after its files are dealt with; until then ok says
    // nothing about the result.
    bool finished = false;
    bool ok = false;

    // Runs when the last holder lets go, which after a cancel may be the worker. The folder goes
    // with whatever is still in it.
    ~SignJob()
    {
        password.fill(QLatin1Char(' '));
        if (folder)
            folder->remove();
    }
};

// On the worker: read the copy's signature placeholders, sign, write.
void signRun(const std::shared_ptr<SignJob> &job)
{
    // Takes the lock for each look. A cancel is noticed between steps, so a save or a signing
    // already under way runs to its end first.
    const auto isCancelled = [&job] {
        QMutexLocker lock(&job->mutex);
        return job->cancelled;
    };
    bool ok = false;
    bool copied = false;
    if (job->source && !isCancelled()) {
        // Mode 1 opens the stream for writing the copy; mode 0 below opens the same path for
        // reading. The copy counts as written only if the stream, SaveAs and the flush all
        // succeed.
        auto stream = GXPDFStream::pdfObjectMode(job->copyPath, 1);
        // Counted as the engine's long work: the views wait with what would
        // read the document meanwhile.
        copied = stream && stream->pdfObject() && GXPDFRunEngineWork([&] {
                     return job->source->SaveAs(stream->pdfObject(), nullptr, nullptr);
                 }) && stream->flush();
    }
    // Gives up the engine's document as soon as the copy is done or skipped, so that the signing
    // that follows does not keep it alive.
    job->source = nsVellum::Ref<nsVellum::IPDFDocument>();
    if (copied && !isCancelled()) {
        // Both spans come from reading the written copy back, because they are passed on together
        // with that file's path and have to fit its bytes.
        GXPDFRange byteRange, contents;
        bool found = false;
        {
            // The inner scope ends the reading of the copy before signPDFFileWithSpans() works on
            // the same path.
            auto copy = GXPDFDocument::newDocument();
            QString password = job->password;
            job->password.fill(QLatin1Char(' '));
            if (copy && copy->openPassword(GXPDFStream::pdfObjectMode(job->copyPath, 0), password)
                            == GXPDFDocument::Opened) {
                const auto form = copy->docAcroForm();
                // The copy has field objects of its own, so the field is found again by name. If
                // several match, the first is taken; if none does, found stays false and the run
                // fails.
                const auto fields = form ? form->fieldByName(job->fieldName) : std::nullopt;
                const auto field = fields && !fields->isEmpty() ? fields->first() : nullptr;
                const auto signature = field ? field->signatureValue() : nullptr;
                if (signature) {
                    byteRange = signature->byteRangeOffset();
                    contents = signature->contentsOffset();
                    // An empty span means there is no room to sign in, and counts as not found.
                    found = byteRange.length > 0 && contents.length > 0;
                }
            }
            password.fill(QLatin1Char(' '));
            if (copy)
                copy->close();
        }
        if (found && !isCancelled())
            ok = GXPDFSignatureManager::share()->signPDFFileWithSpans(job->copyPath, byteRange, contents,
                                                                     *job->identity, job->partialPath);
        // The bytes reach the disk here: the rename into place on the main
        // thread then finds nothing left to write out.
        if (ok && !isCancelled())
            ok = cocoa::syncPath(job->partialPath);
    }
    job->identity.reset();
    // The copy is removed now and not left for the job's destructor, which waits for the last
    // holder.
    QFile::remove(job->copyPath);
    // The last look at cancelled and the setting of finished happen under one lock. If the cancel
    // came first, ok turns false here and the partial file is removed; if this came first, the
    // dialog finds the run finished and removes the partial file itself.
    QMutexLocker lock(&job->mutex);
    job->ok = ok && !job->cancelled;
    if (!job->ok)
        QFile::remove(job->partialPath);
    job->finished = true;
}

// Asks for a certificate's password in a secure field; null when cancelled.
std::optional<QString> signAskPassword(const QString &certificate)
{
    // The modal code tells the outcomes apart: 1 from OK, 0 from Cancel or the title bar's button.
    // OK on an empty field answers an empty string, which is a password to try and not a cancel.
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("MVCertificatePasswordPrompt"));
    QVBoxLayout *content = nullptr;
    auto *bar = MVSheetTitleBar::install(&dialog, getLocalizedString(QStringLiteral("Password")), &content);
    QObject::connect(bar->closeBtn(), &cocoa::Button::action, &dialog, [&dialog] {
        cocoa::Application::stopModalWithCode(0);
        dialog.hide();
    });
    auto *label = new QLabel(getLocalizedString(QStringLiteral("Enter the password of the digital ID \"%@\":"))
                                 .replace(QStringLiteral("%@"), certificate));
    // The certificate's name is part of the text; plain format keeps a name such as "<b>A</b>"
    // from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    auto *field = new MVSecureTextField;
    field->setObjectName(QStringLiteral("certificatePassword"));
    auto *cancel = new QPushButton(getLocalizedString(QStringLiteral("Cancel")));
    cancel->setObjectName(QStringLiteral("certificatePasswordCancel"));
    auto *ok = new QPushButton(getLocalizedString(QStringLiteral("OK")));
    ok->setObjectName(QStringLiteral("certificatePasswordOK"));
    ok->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    content->addWidget(label);
    content->addWidget(field);
    content->addLayout(buttons);
    // The height of 0 leaves it to the layout's minimum size to set the real one.
    dialog.resize(380, 0);
    QObject::connect(ok, &QPushButton::clicked, &dialog, [&dialog] {
        cocoa::Application::stopModalWithCode(1);
        dialog.hide();
    });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, [&dialog] {
        cocoa::Application::stopModalWithCode(0);
        dialog.hide();
    });
    // Typing goes into the password at once.
    field->setFocus();
    const int code = cocoa::Application::runModalForWindow(&dialog);
    std::optional<QString> answer;
    if (code == 1)
        answer = field->text();
    // Comes after the text was taken and runs for a cancelled prompt too.
    field->clearSecret();
    return answer;
}

} // namespace

// The field's values from before prepareField(), for rollBackField() to put back. hadSignature
// decides between removing the dictionary and restoring its strings; grouped says that an undo
// group of this run exists to be undone.
struct MVSignDocumentWindowController::FieldState {
    bool hadSignature = false;
    QString location, reason, contactInfo, signedTime, filter, subFilter, author;
    QVariantMap graphicInfo;
    bool grouped = false;
};

MVSignDocumentWindowController::MVSignDocumentWindowController() = default;

// A cancelled run's worker may still be cleaning up: the process waits for it.
MVSignDocumentWindowController::~MVSignDocumentWindowController() { waitForWorkers(); }

MVSignDocumentWindowController *MVSignDocumentWindowController::share()
{
    return shareWindowController<MVSignDocumentWindowController>();
}

// Builds the widgets in code and leaves the lists empty for windowDidLoad(). The title bar's
// button, Cancel and Escape all end in clickCancelButton().
QWidget *MVSignDocumentWindowController::windowFromNib(const QString &)
{
    auto *dialog = new SignDialog(this);
    dialog->setObjectName(QStringLiteral("MVSignDocumentWindowController"));
    QVBoxLayout *content = nullptr;
    m_titleBar = MVSheetTitleBar::install(dialog, getLocalizedString(QStringLiteral("Sign Document")), &content);
    connect(m_titleBar->closeBtn(), &cocoa::Button::action, this, &MVSignDocumentWindowController::clickCancelButton);
    auto *form = new QFormLayout;
    m_certListButton = new QComboBox;
    m_certListButton->setObjectName(QStringLiteral("certListButton"));
    m_certListButton->setMinimumWidth(240);
    m_newCertBtn = new QPushButton(getLocalizedString(QStringLiteral("New...")));
    m_newCertBtn->setObjectName(QStringLiteral("newCertButton"));
    m_importCertBtn = new QPushButton(getLocalizedString(QStringLiteral("Import...")));
    m_importCertBtn->setObjectName(QStringLiteral("importCertButton"));
    auto *certRow = new QHBoxLayout;
    certRow->addWidget(m_certListButton, 1);
    certRow->addWidget(m_newCertBtn);
    certRow->addWidget(m_importCertBtn);
    m_appearanceListButton = new QComboBox;
    m_appearanceListButton->setObjectName(QStringLiteral("appearanceListButton"));
    form->addRow(getLocalizedString(QStringLiteral("Sign As:")), certRow);
    form->addRow(getLocalizedString(QStringLiteral("Appearance:")), m_appearanceListButton);
    content->addLayout(form);
    m_appearanceView = new QLabel;
    m_appearanceView->setObjectName(QStringLiteral("appearanceView"));
    m_appearanceView->setFixedSize(kPreviewSize);
    m_appearanceView->setFrameShape(QFrame::Box);
    m_appearanceView->setAlignment(Qt::AlignCenter);
    content->addWidget(m_appearanceView, 0, Qt::AlignHCenter);
    auto *buttons = new QHBoxLayout;
    m_cancelBtn = new QPushButton(getLocalizedString(QStringLiteral("Cancel")));
    m_cancelBtn->setObjectName(QStringLiteral("cancelButton"));
    m_signBtn = new QPushButton(getLocalizedString(QStringLiteral("Sign")));
    m_signBtn->setObjectName(QStringLiteral("signButton"));
    m_signBtn->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(m_cancelBtn);
    buttons->addWidget(m_signBtn);
    content->addLayout(buttons);
    dialog->resize(520, 0);
    // activated is sent for a user's choice and not for changes made in code, so the clear() and
    // setCurrentIndex() calls of the reload methods do not run these handlers. It is also sent
    // when the current entry is picked again.
    connect(m_certListButton, &QComboBox::activated, this, &MVSignDocumentWindowController::chooseCertificate);
    connect(m_appearanceListButton, &QComboBox::activated, this, &MVSignDocumentWindowController::chooseAppearance);
    connect(m_newCertBtn, &QPushButton::clicked, this, &MVSignDocumentWindowController::clickNewCertButton);
    connect(m_importCertBtn, &QPushButton::clicked, this, &MVSignDocumentWindowController::clickImportCertButton);
    connect(m_signBtn, &QPushButton::clicked, this, &MVSignDocumentWindowController::clickSignDocumentButton);
    connect(m_cancelBtn, &QPushButton::clicked, this, &MVSignDocumentWindowController::clickCancelButton);
    return dialog;
}

// The preview drawn here comes before the appearance list is filled; showSignDocumentWindow()
// fills both lists and draws it again before the dialog is shown.
void MVSignDocumentWindowController::windowDidLoad()
{
    reloadCertList();
    chooseCertificate();
    reloadAppearanceList();
}

// The certificates come first and two commands last: with two certificates, "New ID" is at 2 and
// "Refresh ID List" at 3 of 4 entries. Other methods rely on this and take an index below count -
// 2 as a certificate. An entry's text has to stay the map's key, as saveAsDocument() looks the
// file up by it.
void MVSignDocumentWindowController::reloadCertList()
{
    const QString previous = m_certListButton->currentText();
    m_certListButton->clear();
    const QVariantMap all = GXPDFSignatureManager::share()->allCertificates();
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        m_certListButton->addItem(QStringLiteral("%1").arg(it.key()));
    const int certificates = m_certListButton->count();
    m_certListButton->addItem(getLocalizedString(QStringLiteral("New ID")));
    m_certListButton->addItem(getLocalizedString(QStringLiteral("Refresh ID List")));
    // Keeps the selection by name. If a command was just picked, previous is that command's text,
    // found at or past certificates, and the first certificate is chosen instead. With no
    // certificates nothing is selected, which clickSignDocumentButton() refuses.
    const int again = certificates ? m_certListButton->findText(previous) : -1;
    m_lastCertIndex = again >= 0 && again < certificates ? again : 0;
    m_certListButton->setCurrentIndex(certificates ? m_lastCertIndex : -1);
}

// Each entry's data says what it stands for: -1 the standard appearance, -2 the command to make
// one, and 0 or more an index into the stored surfaces. Those indexes fit the store as it is now,
// so the list is filled again after the editor ran. The preview is left to the caller.
void MVSignDocumentWindowController::reloadAppearanceList()
{
    const QString previous = m_appearanceListButton->currentText();
    m_appearanceListButton->clear();
    m_appearanceListButton->addItem(getLocalizedString(QStringLiteral("Standard Appearance")), -1);
    const auto &surfaces = MVSignatureSurface::readSurfacesFromLocation();
    for (int i = 0; i < surfaces.size(); ++i)
        m_appearanceListButton->addItem(surfaces[i]->title(), i);
    m_appearanceListButton->addItem(getLocalizedString(QStringLiteral("New Appearance")), -2);
    const int again = m_appearanceListButton->findText(previous);
    // The last entry is the command and must not stay selected: with one stored appearance the
    // count is 3, so an index of 2 falls back to 0.
    m_appearanceListButton->setCurrentIndex(again >= 0 && again < m_appearanceListButton->count() - 1 ? again : 0);
}

std::shared_ptr<MVSignatureSurface> MVSignDocumentWindowController::chosenSurface() const
{
    // A negative value, or an index past the end of the store, leads to the standard surface.
    const int index = m_appearanceListButton->currentData().toInt();
    const auto &surfaces = MVSignatureSurface::readSurfacesFromLocation();
    const std::shared_ptr<MVSignatureSurface> kept =
        index >= 0 && index < surfaces.size() ? surfaces[index] : MVSignatureSurface::standardSurface();
    // The signer's name goes on a copy: the store's object is written back
    // whole with the next appearance and must keep its own values.
    const auto surface = kept ? std::make_shared<MVSignatureSurface>(*kept) : nullptr;
    // The two commands at the end of the list are not signers, so their text must not end up as a
    // name on the appearance.
    const int cert = m_certListButton->currentIndex();
    const bool isCertificate = cert >= 0 && cert < m_certListButton->count() - 2;
    // The standard appearance takes the signer's name in any case. A stored one takes it only if
    // it already has a name, so an appearance made without one stays without.
    if (surface && isCertificate && (index < 0 || !surface->commonName().isEmpty()))
        surface->setCommonName(m_certListButton->currentText());
    if (surface && index < 0)
        surface->setTitle(m_appearanceListButton->itemText(0));
    return surface;
}

// Draws at the label's fixed size. With no surface the image is null, which clears the label.
void MVSignDocumentWindowController::updatePreview()
{
    const auto surface = chosenSurface();
    m_previewImage = surface ? surface->drawWithSize(QSizeF(m_appearanceView->size())) : QImage();
    m_appearanceView->setPixmap(QPixmap::fromImage(m_previewImage));
}

// Handles the two commands at the end of the list and otherwise takes the choice. The check for
// count >= 2 matters for an empty list, where the index -1 would equal count - 1 and pass for a
// refresh.
void MVSignDocumentWindowController::chooseCertificate()
{
    const int index = m_certListButton->currentIndex();
    const int count = m_certListButton->count();
    // clickNewCertButton() reloads the list and redraws the preview itself, so nothing is left to
    // do here.
    if (count >= 2 && index == count - 2) {
        clickNewCertButton();
        return;
    }
    if (count >= 2 && index == count - 1) {
        reloadCertList();
        updatePreview();
        return;
    }
    m_lastCertIndex = index;
    updatePreview();
}

// After the editor answers 1, the entry just before the command is selected, taking the new
// appearance to be last in the store: with three stored ones the count is 5 and index 3 is chosen.
// After any other answer the reload has already gone back to the standard appearance.
void MVSignDocumentWindowController::chooseAppearance()
{
    if (m_appearanceListButton->currentData().toInt() == -2) {
        auto editor = windowController<MVSignAppearanceWindowController>();
        const int code = editor->runModal();
        reloadAppearanceList();
        if (code == 1)
            m_appearanceListButton->setCurrentIndex(m_appearanceListButton->count() - 2);
    }
    updatePreview();
}

// Reloads whatever the wizard's outcome, which also moves the selection off "New ID" when the
// wizard was started from the list.
void MVSignDocumentWindowController::clickNewCertButton()
{
    auto wizard = windowController<MVNewCertWindowController>();
    wizard->runModal();
    reloadCertList();
    updatePreview();
}

void MVSignDocumentWindowController::clickImportCertButton()
{
    auto dialog = windowController<MVImportCertWindowController>();
    dialog->runModal();
    reloadCertList();
    updatePreview();
}

bool MVSignDocumentWindowController::showSignDocumentWindow(GXPDFDocument *document,
                                                            const std::shared_ptr<GXPDFPageField> &pageField)
{
    // Comes first because window() builds the widgets that the reload methods fill.
    QWidget *w = window();
    m_document = document;
    m_pageField = pageField;
    m_signed = false;
    reloadCertList();
    reloadAppearanceList();
    updatePreview();
    MVSheetTitleBar::centre(w);
    // The dialog is already hidden when this returns. saveAsDocument() still reads the certificate
    // and the appearance from its lists, so nothing may reload them in between.
    const int code = cocoa::Application::runModalForWindow(w);
    bool written = false;
    if (code == 1 && m_document && m_pageField)
        written = saveAsDocument();
    // The controller outlives the run, so it must not keep the raw document pointer or hold on to
    // the field.
    m_document = nullptr;
    m_pageField.reset();
    return written;
}

// The code becomes the result of runModalForWindow(): 1 goes on to signing, 0 leaves the document
// alone.
void MVSignDocumentWindowController::end(int code)
{
    cocoa::Application::stopModalWithCode(code);
    if (QWidget *w = loadedWindow())
        w->hide();
}

void MVSignDocumentWindowController::clickCancelButton()
{
    end(0);
}

// Answers false because end() has already hidden the window, which is kept for the next run.
bool MVSignDocumentWindowController::windowShouldClose(QWidget *)
{
    end(0);
    return false;
}

// Refuses an empty selection and the two commands, and leaves the dialog open so that the user can
// choose again.
void MVSignDocumentWindowController::clickSignDocumentButton()
{
    const int index = m_certListButton->currentIndex();
    if (index < 0 || index >= m_certListButton->count() - 2) {
        MVMessageBox::showMessageBoxOkMessage(
            QString(), getLocalizedString(QStringLiteral("Please choose a digital ID, or make or import one.")));
        return;
    }
    end(1);
}

void MVSignDocumentWindowController::setSignatureData(GXPDFSignature *signature) const
{
    if (!signature)
        return;
    // Only what is known: the signer's name; no made-up location, reason or contact.
    signature->setLocation(QString());
    signature->setReason(QString());
    signature->setContactInfo(QString());
    // The time is that of preparing the field, before the save panel and the password prompt, and
    // not that of the cryptographic step.
    signature->setSignedTime(GXPDFCommon::convertNSDateToPdfString(QDateTime::currentDateTime()));
    signature->setFilter(QStringLiteral("Adobe.PPKLite"));
    // Tells PDF readers to take the contents as a detached PKCS#7 signature over the byte range,
    // so it has to match what signPDFFileWithSpans() writes.
    signature->setSubFilter(QStringLiteral("adbe.pkcs7.detached"));
    signature->setAuthor(m_certListButton->currentText());
}

// Drops just the last suffix: "plan.v2.pdf" gives "plan.v2_Signed.pdf".
QString MVSignDocumentWindowController::proposedSignedName() const
{
    const QString path = m_document ? m_document->filePath() : QString();
    return QStringLiteral("%1_Signed.pdf").arg(QFileInfo(path).completeBaseName());
}

// Records the old state, then changes the field inside one undo group. A null answer means there
// is nothing to sign; where the dictionary could not be made, the rollback and the message are
// already done.
std::shared_ptr<GXPDFSignature> MVSignDocumentWindowController::prepareField()
{
    const auto field = m_pageField ? m_pageField->field() : nullptr;
    if (!field)
        return nullptr;
    auto state = std::make_unique<FieldState>();
    auto signature = field->signatureValue();
    state->hadSignature = signature != nullptr;
    if (signature) {
        state->location = signature->location();
        state->reason = signature->reason();
        state->contactInfo = signature->contactInfo();
        state->signedTime = signature->signedTime();
        state->filter = signature->filter();
        state->subFilter = signature->subFilter();
        state->author = signature->author();
    }
    state->graphicInfo = m_pageField->graphicInfo();
    cocoa::UndoManager *undo = m_document->undoManager();
    if (undo) {
        undo->beginUndoGrouping();
        state->grouped = true;
        undo->registerUndo([this] { rollBackField(); }, this);
    }
    // Set before the first change, as rollBackField() does nothing without it.
    m_fieldState = std::move(state);
    if (!signature)
        signature = field->newSignature(kSignatureSize);
    if (signature) {
        setSignatureData(signature.get());
        MVFieldSignatureView(m_pageField).createSurface(chosenSurface());
    }
    // The group is closed before failSigning(), whose rollback calls undo() and needs the finished
    // group.
    if (undo)
        undo->endUndoGrouping();
    if (!signature) {
        failSigning();
        return nullptr;
    }
    return signature;
}

// Reached through the undo action or directly from rollBackQuietly().
void MVSignDocumentWindowController::rollBackField()
{
    if (!m_fieldState || !m_pageField)
        return;
    // Moving the state out makes a second call return at the check above, so the old values are
    // put back once.
    const std::unique_ptr<FieldState> state = std::move(m_fieldState);
    const auto field = m_pageField->field();
    if (field && !state->hadSignature) {
        // A null value takes the signature dictionary out of the field's /V.
        field->setValue(QString());
    } else if (auto signature = field ? field->signatureValue() : nullptr) {
        signature->setLocation(state->location);
        signature->setReason(state->reason);
        signature->setContactInfo(state->contactInfo);
        signature->setSignedTime(state->signedTime);
        signature->setFilter(state->filter);
        signature->setSubFilter(state->subFilter);
        signature->setAuthor(state->author);
    }
    // Done in both cases: the appearance was replaced whether or not the field had a signature
    // before.
    m_pageField->setGraphicInfo(state->graphicInfo);
    MVFieldSignatureView(m_pageField).clearSurface();
}

void MVSignDocumentWindowController::rollBackQuietly()
{
    // The group's undo runs rollBackField; its redo is dropped.
    cocoa::UndoManager *undo = m_document ? m_document->undoManager() : nullptr;
    // The check for a pending state with its own group matters: without it, undo() could take back
    // the user's last edit instead.
    if (undo && m_fieldState && m_fieldState->grouped && undo->canUndo())
        undo->undo();
    if (undo)
        undo->removeAllActionsWithTarget(this);
    // Does the work when there is no undo manager; after an undo above it finds no state and
    // returns.
    rollBackField();
}

// Rolls back before the message opens, so the field is as it was while the user reads it.
void MVSignDocumentWindowController::failSigning(const QString &reason)
{
    rollBackQuietly();
    QString message = getLocalizedString(QStringLiteral("The document could not be signed."));
    if (!reason.isEmpty())
        message += QLatin1Char(' ') + reason;
    MVMessageBox::showMessageBoxOkMessage(getLocalizedString(QStringLiteral("Information")), message);
}

// The handler exists only while saveAsDocument() waits in its event loop; a call at another time
// does nothing.
void MVSignDocumentWindowController::progressWindowClose(qint64 code)
{
    if (m_progressClosed)
        m_progressClosed(code);
}

bool MVSignDocumentWindowController::saveAsDocument()
{
    // On null, prepareField() has undone its work itself, so this returns without failSigning().
    // From here on a failure has to roll back.
    const auto signature = prepareField();
    if (!signature)
        return false;

    cocoa::FilePanel panel(cocoa::FilePanel::SavePanel);
    panel.setCanCreateDirectories(true);
    panel.setAllowedFileTypes({QStringLiteral("pdf")});
    panel.setNameFieldStringValue(proposedSignedName());
    panel.setDirectory(QFileInfo(m_document->filePath()).absolutePath());
    if (panel.runModal() != cocoa::FilePanel::OK || panel.path().isEmpty()) {
        failSigning();
        return false;
    }
    QString chosen = panel.path();
    // "report" becomes "report.pdf" and "report.txt" becomes "report.txt.pdf", while "report.PDF"
    // stays as it is.
    if (QFileInfo(chosen).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) != 0)
        chosen += QStringLiteral(".pdf");

    // The certificate and its password.
    const QString name = m_certListButton->currentText();
    // The entry's text is the map's key and the value names the file. An ID gone from the store
    // since the list was filled gives an empty name and ends the run.
    const QVariant entry = GXPDFSignatureManager::share()->allCertificates().value(name);
    const QString file = entry.toString();
    if (file.isEmpty()) {
        failSigning();
        return false;
    }
    std::optional<QString> password = signAskPassword(name);
    if (!password) {
        failSigning();
        return false;
    }
    GXPDFSecIdentity::Failure failure = GXPDFSecIdentity::Failure::None;
    // The path is joined without a separator, so customSavePath() or the stored name has to bring
    // it.
    auto identity = GXPDFSignatureManager::share()->secIdentityFromFile(
        GXPDFSignatureManager::share()->customSavePath() + file, *password, &failure);
    password->fill(QLatin1Char(' '));
    password.reset();
    if (!identity) {
        failSigning(failure == GXPDFSecIdentity::Failure::WrongPassword
                        ? getLocalizedString(QStringLiteral("The password of the digital ID is incorrect."))
                        : getLocalizedString(QStringLiteral("The digital ID file could not be read.")));
        return false;
    }

    // The unsigned copy, in a folder of its own that goes with the run.
    auto job = std::make_shared<SignJob>();
    // QTemporaryDir replaces the X's with random characters, so a new run does not meet the folder
    // of a cancelled one that is still winding down.
    job->folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/quireworks-sign-XXXXXX"));
    if (!job->folder->isValid()) {
        failSigning();
        return false;
    }
    job->copyPath = job->folder->filePath(QStringLiteral("unsigned.pdf"));
    // Lies beside the target so that both are on one file system and a rename can put it in place.
    job->partialPath = cocoa::partialPathBeside(chosen);
    job->fieldName = m_pageField->name();
    job->password = m_document->password();
    job->identity = std::move(identity);
    // Edited pages put their content into the engine here; the copy itself
    // is written on the worker, so that a large file does not hold this thread.
    m_document->updatePagesContent();
    // Holds a reference for the worker, which may still be writing the copy after a cancel has
    // returned to the caller.
    job->source = nsVellum::Ref<nsVellum::IPDFDocument>::retain(m_document->pdfDocumentObject());
    if (!job->source) {
        failSigning();
        return false;
    }

    // Null for a document of another type; the progress window then gets no owner, and no window
    // is closed at the end.
    auto *mvDocument = dynamic_cast<MVDocument *>(m_document);
    MVDocumentViewController *view = mvDocument ? mvDocument->documentViewController() : nullptr;
    m_progress = std::make_unique<MVProgressWindowController>();
    m_progress->setWindowController(view ? view->delegateWindowController() : nullptr);
    m_progress->setDelegate(this);
    m_progress->setLabTxtValue(getLocalizedString(QStringLiteral("Signing the document...")));
    m_progress->setOKBtnHidden(true);
    m_progress->setCancelHidden(false);
    m_progress->setNSProgressIndicator(true);

    // A local loop keeps the progress window alive while the worker runs. Either a cancel or the
    // end of the worker quits it.
    QEventLoop loop;
    bool cancelled = false;
    // Captures locals by reference, so it is cleared as soon as the loop returns.
    m_progressClosed = [&](qint64 code) {
        if (code == 0) {
            cancelled = true;
            loop.quit();
        }
    };
    {
        // Counted before the thread starts, so waitForWorkers() cannot miss a run that has not got
        // going yet.
        QMutexLocker lock(&signWorkers().mutex);
        ++signWorkers().running;
    }
    // After a cancel the loop is gone before the worker ends. The pointer turns null then, and the
    // posted call does nothing; the loop's end and that check are both on the main thread.
    QPointer<QEventLoop> waiting(&loop);
    QThread *worker = QThread::create([job, waiting] {
        signRun(job);
        // Posted, not called directly: a quit() that came before exec() would be lost, whereas a
        // queued one waits for the loop. The worker does not wait for it either, so the main
        // thread may block in waitForWorkers() meanwhile.
        QMetaObject::invokeMethod(qApp, [waiting] {
            if (waiting)
                waiting->quit();
        }, Qt::QueuedConnection);
        QMutexLocker lock(&signWorkers().mutex);
        --signWorkers().running;
        signWorkers().idle.wakeAll();
    });
    // Nothing keeps the thread's pointer after this method, so the thread object deletes itself
    // when it has finished.
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    m_progress->showMVProgressWindow();
    m_progress->setStartAnimation();
    worker->start();
    loop.exec();
    m_progressClosed = nullptr;

    bool ok = false;
    {
        QMutexLocker lock(&job->mutex);
        // A loop that ended in some other way, with the worker still busy, counts as a cancel for
        // the worker too, so that it cleans up; here it then takes the failure path.
        if (cancelled || !job->finished)
            job->cancelled = true;
        ok = job->finished && job->ok && !job->cancelled;
    }
    if (!cancelled)
        m_progress->endSheetInSafelyWay();
    if (cancelled) {
        // The worker removes what it writes once it sees the cancel.
        QFile::remove(job->partialPath);
        // No message, since the user asked for the cancel.
        rollBackQuietly();
        return false;
    }
    // The chosen file is first touched here, and only with a finished, signed file at hand; up to
    // this point an older file of that name is intact.
    if (!ok || !cocoa::replaceWithPartial(job->partialPath, chosen)) {
        QFile::remove(job->partialPath);
        failSigning();
        return false;
    }
    // The signed copy takes the document's place; the document's own file is untouched.
    m_fieldState.reset();
    // The signature stays now, so the undo action that would roll it back is dropped.
    if (cocoa::UndoManager *undo = m_document->undoManager())
        undo->removeAllActionsWithTarget(this);
    // Copied before the document is closed, after which m_document is no longer used.
    const QString openPassword = m_document->password();
    // Comes before closing, so that the document counts as unchanged by then. The edits are in the
    // signed copy, which was written from the engine's state.
    m_document->updateChangeCount(cocoa::Document::ChangeCleared);
    if (view)
        if (auto *windowController = qobject_cast<MVDocumentWindowController *>(view->delegateWindowController()))
            windowController->closeDocumentViewWithDocument(mvDocument);
    m_document = nullptr;
    const QUrl url = QUrl::fromLocalFile(chosen);
    if (openPassword.isEmpty())
        MVDocumentController::share()->openAndShowPDFFile(url);
    else
        MVDocumentController::share()->openAndShowPDFFilePassword(url, openPassword);
    m_signed = true;
    return true;
}

// Blocks the calling thread. wait() releases the mutex while asleep, so a worker can lower the
// count; the loop checks again because one run's end may leave another running.
void MVSignDocumentWindowController::waitForWorkers()
{
    SignWorkers &workers = signWorkers();
    QMutexLocker lock(&workers.mutex);
    while (workers.running > 0)
        workers.idle.wait(&workers.mutex);
}

#include "moc_MVSignDocumentWindowController.cpp"
