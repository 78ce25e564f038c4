/*
 * Asks for passwords in one modal window, working through a queue of documents. A run sorts its
 * documents into waiting, succeeded and failed lists, prepares the prompt for the first waiting
 * one and then blocks in the modal loop. OK and Skip move the head of the waiting list to one of
 * the other lists and step to the next document. When the queue is empty, endRun stops the modal
 * loop, which lets the blocked run return to its caller. The lists stay filled until the next run
 * clears them, so callers read the results afterwards.
 */
#include "MVDecryptController.h"

#include "windows/Application.h"
#include "controls/AttributedString.h"
#include "document/GXPDFDocSecurity.h"
#include "values/strings/GXPDFStream.h"
#include "MVDocument.h"
#include "DocumentView/MVDocumentViewController.h"
#include "Controls/MVGeneralButton.h"
#include "localization/MVLocalization.h"

#include <QDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QWindow>
#include <QVBoxLayout>

MVDecryptController::MVDecryptController() = default;

MVDecryptController::~MVDecryptController() = default;

MVDecryptController *MVDecryptController::share()
{
    return shareWindowController<MVDecryptController>();
}

// Builds the window in code and ignores the nib name. The labels, the field and the buttons are
// created without a parent and get the dialog as parent when their layout is attached to it, so
// the dialog deletes them.
QWidget *MVDecryptController::windowFromNib(const QString &)
{
    auto *window = new QDialog;
    window->setObjectName(QStringLiteral("MVDecryptController"));
    window->setWindowTitle(getLocalizedString(QStringLiteral("Password")));
    window->setFixedSize(440, 230);
    auto *layout = new QVBoxLayout(window);
    m_encryTitleLabel = new QLabel(getLocalizedString(QStringLiteral("This document is password protected.")));
    QFont bold = m_encryTitleLabel->font();
    bold.setBold(true);
    m_encryTitleLabel->setFont(bold);
    // Kept as a member because an owner run replaces the label's text, and the next open run has
    // to put this one back.
    m_openExplanation = getLocalizedString(QStringLiteral("Please enter a Document Open Password."));
    m_encryExplainLabel = new QLabel(m_openExplanation);
    m_encryNameLabel = new QLabel;
    // Plain text keeps a file name that contains markup characters from being rendered as rich
    // text.
    m_encryNameLabel->setTextFormat(Qt::PlainText);
    m_encryEnterTxt = new QLineEdit;
    m_encryEnterTxt->setObjectName(QStringLiteral("encryEnterTxt"));
    m_encryEnterTxt->setEchoMode(QLineEdit::Password);
    m_encryErrorLabel = new QLabel(getLocalizedString(QStringLiteral("The password is incorrect. Please try again.")));
    m_encryErrorLabel->setStyleSheet(QStringLiteral("color: rgb(208, 2, 27);"));
    auto *buttons = new QHBoxLayout;
    m_encrySkipBtn = new MVGeneralButton;
    m_encryOKBtn = new MVGeneralButton;
    for (auto [button, title] : {std::pair{m_encrySkipBtn, "Skip"}, std::pair{m_encryOKBtn, "OK"}}) {
        button->setTitle(getLocalizedString(QString::fromLatin1(title)));
        button->setImageName(QStringLiteral("green"));
        button->setFixedSize(96, 28);
    }
    m_encryOKBtn->setObjectName(QStringLiteral("encryOKBtn"));
    m_encrySkipBtn->setObjectName(QStringLiteral("encrySkipBtn"));
    buttons->addStretch();
    buttons->addWidget(m_encrySkipBtn);
    buttons->addWidget(m_encryOKBtn);
    for (QWidget *w : {static_cast<QWidget *>(m_encryTitleLabel), static_cast<QWidget *>(m_encryExplainLabel),
                       static_cast<QWidget *>(m_encryNameLabel), static_cast<QWidget *>(m_encryEnterTxt),
                       static_cast<QWidget *>(m_encryErrorLabel)})
        layout->addWidget(w);
    layout->addStretch();
    layout->addLayout(buttons);
    return window;
}

void MVDecryptController::windowDidLoad()
{
    QWidget *w = window();
    w->setAutoFillBackground(true);
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, Qt::white);
    w->setPalette(palette);
    for (MVGeneralButton *button : {m_encryOKBtn, m_encrySkipBtn}) {
        // The white colour is applied to a copy of the title already set in windowFromNib, so the
        // titles must be set before this runs.
        cocoa::AttributedString title(button->title());
        QTextCharFormat white;
        white.setForeground(Qt::white);
        title.addAttributes(white);
        button->setAttributedTitle(title);
    }
    m_encryErrorLabel->hide();
    m_encryEnterTxt->clear();
    connect(m_encryOKBtn, &cocoa::Button::action, this, [this] { clickOKBtn(); });
    connect(m_encrySkipBtn, &cocoa::Button::action, this, [this] { clickSkipBtn(); });
    connect(m_encryEnterTxt, &QLineEdit::returnPressed, this, [this] {
        if (!m_encryDocuments.isEmpty())
            clickOKBtn();
    });
    // textEdited fires only for the user's typing, not for clear(), so emptying the field from
    // code does not hide the error message.
    connect(m_encryEnterTxt, &QLineEdit::textEdited, this, [this] {
        if (!m_encryDocuments.isEmpty())
            m_encryErrorLabel->hide();
    });
}

void MVDecryptController::decryptWithDocuments(const Documents &documents)
{
    run(documents, false);
}

void MVDecryptController::decryptOwnerWithDocuments(const Documents &documents)
{
    run(documents, true);
}

// Sorts the documents and, if some wait, blocks until the queue is empty. In owner mode a document
// that needs no owner password goes into no list at all, so succeedDocuments() then names only
// those whose password was accepted here.
void MVDecryptController::run(const Documents &documents, bool owner)
{
    // Loads the window first, because the labels and the field used below exist only after
    // windowFromNib has run.
    window();
    m_onlyDecryptOwner = owner;
    m_normalDocuments.clear();
    m_encryDocuments.clear();
    m_failedDocument.clear();
    for (const auto &document : documents) {
        if (!document)
            continue;
        if (owner) {
            if (auto security = document->docSecurity(); security && security->isNeedOwnerPassword())
                m_encryDocuments.append(document);
        } else if (document->openStatus() == GXPDFDocument::OpenNeedPassword) {
            m_encryDocuments.append(document);
        } else if (document->openStatus() == GXPDFDocument::Opened) {
            m_normalDocuments.append(document);
        } else {
            m_failedDocument.append(document);
        }
    }
    m_encryExplainLabel->setText(owner ? getLocalizedString(QStringLiteral("Please enter a Permissions Password."))
                                       : m_openExplanation);
    // With nothing to ask, the window is never shown and the lists are already final. The
    // m_running test keeps a second modal loop from starting inside the first.
    if (m_encryDocuments.isEmpty() || m_running)
        return;
    m_encryErrorLabel->hide();
    m_encryEnterTxt->clear();
    // The queue is not empty here, so this only fills in the prompt for the first document and
    // cannot reach endRun before the modal loop has started.
    processDecryptNextFile();
    m_running = true;
    cocoa::Application::runModalForWindow(window());
    m_running = false;
    window()->hide();
}

// The head of m_encryDocuments is the document being asked about. For /docs/a.pdf the label shows
// only a.pdf in quotes, and the tooltips carry the full path.
void MVDecryptController::processDecryptNextFile()
{
    if (m_encryDocuments.isEmpty()) {
        endRun();
        return;
    }
    const QString path = m_encryDocuments.first()->filePath();
    m_encryNameLabel->setToolTip(path);
    m_encryTitleLabel->setToolTip(path);
    m_encryNameLabel->setText(QStringLiteral("\" %1 \"").arg(QFileInfo(path).fileName()));
    placeOverDocument(m_encryDocuments.first().get());
    m_encryEnterTxt->setFocus();
}

void MVDecryptController::placeOverDocument(MVDocument *document)
{
    // Over the tab of the document that asks, kept above its window.
    MVDocumentViewController *controller = document ? document->documentViewController() : nullptr;
    QWidget *view = controller && controller->isViewLoaded() ? controller->view() : nullptr;
    QWidget *prompt = window();
    if (!view || !view->isVisible()) {
        // winId() forces the native window to be created; before that windowHandle() may be null.
        // The old transient parent is cleared so the prompt is not tied to the previous document's
        // window.
        prompt->winId();
        prompt->windowHandle()->setTransientParent(nullptr);
        return;
    }
    prompt->winId();
    view->window()->winId();
    prompt->windowHandle()->setTransientParent(view->window()->windowHandle());
    // The size includes the window frame, so the prompt is centred on the view with its title bar
    // counted in.
    QRect frame(QPoint(), prompt->frameGeometry().size());
    frame.moveCenter(view->mapToGlobal(view->rect().center()));
    prompt->move(frame.topLeft());
}

void MVDecryptController::clickOKBtn()
{
    if (m_encryDocuments.isEmpty())
        return;
    // A copy of the shared pointer, so the document stays alive while it moves from one list to
    // the other.
    const auto document = m_encryDocuments.first();
    const QString typed = m_encryEnterTxt->text();
    m_encryEnterTxt->clear();
    bool accepted = false;
    if (m_onlyDecryptOwner) {
        auto security = document->docSecurity();
        accepted = security && security->authenticateOwner(typed);
    } else {
        // Read only: the engine reopens its own private copy of the file.
        accepted = document->openPassword(GXPDFStream::pdfObjectMode(document->filePath(), 0), typed)
                   == GXPDFDocument::Opened;
    }
    if (!accepted) {
        // Stays until the user types again.
        m_encryErrorLabel->show();
        // The document stays at the head of the queue, so the next OK tries the same one again;
        // there is no limit on attempts.
        return;
    }
    m_normalDocuments.append(document);
    m_encryDocuments.removeFirst();
    processDecryptNextFile();
}

void MVDecryptController::clickSkipBtn()
{
    if (m_encryDocuments.isEmpty())
        return;
    m_failedDocument.append(m_encryDocuments.takeFirst());
    m_encryEnterTxt->clear();
    m_encryErrorLabel->hide();
    processDecryptNextFile();
}

// Answers false because endRun already hides the window; the close itself is refused and the
// single instance keeps its window for the next run.
bool MVDecryptController::windowShouldClose(QWidget *)
{
    while (!m_encryDocuments.isEmpty())
        m_failedDocument.append(m_encryDocuments.takeFirst());
    endRun();
    return false;
}

// Stops the modal loop only when run() is blocked in it, so closing the window outside a run
// merely hides it.
void MVDecryptController::endRun()
{
    window()->hide();
    if (m_running)
        cocoa::Application::stopModal();
}

#include "moc_MVDecryptController.cpp"
