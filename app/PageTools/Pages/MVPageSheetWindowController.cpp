/*
 * Builds the frame shared by the page sheets, runs it modally and turns its ending into a code.
 * windowFromNib assembles title strip, body and buttons, and the subclass fills the body through
 * buildContent. runSheet then blocks in a nested event loop until endWithCode ends the run,
 * reached from OK after checkParams or from the cancelling paths. m_running, m_asSheet, m_code and
 * m_loop describe the current run and tie those two methods together. The static helpers serve the
 * sheets' page rows, source files and messages.
 */
#include "MVPageSheetWindowController.h"

#include "MVCustomPageRangeViewController.h"
#include "PageTools/MVSheetTitleBar.h"

#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "Shell/MVMessageBox.h"
#include "Shell/MVProduct.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "utils/MVUtils.h"
#include "localization/MVLocalization.h"

#include "windows/Application.h"

#include <QDialog>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Escape and the window system's close act as Cancel.
class SheetDialog : public QDialog {
public:
    explicit SheetDialog(MVPageSheetWindowController *owner) : m_owner(owner) {}
    // QDialog::reject is not called, so the dialog does not finish behind the controller's back;
    // the run ends through endWithCode, and a subclass's override of clickCancelButton is
    // respected.
    void reject() override { m_owner->clickCancelButton(); }

private:
    MVPageSheetWindowController *m_owner;
};

// A row's text: a press picks its radio button.
class RowLabel : public QLabel {
public:
    RowLabel(const QString &text, QAbstractButton *button, QWidget *parent) : QLabel(text, parent), m_button(button) {}

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        // click() and not setChecked(), so that the group emits its click signals and the handlers
        // run as for a press on the button itself.
        if (m_button && m_button->isEnabled())
            m_button->click();
        QLabel::mousePressEvent(e);
    }

private:
    // Turns null by itself if the button is destroyed before the label.
    QPointer<QAbstractButton> m_button;
};

} // namespace

MVPageSheetWindowController::MVPageSheetWindowController() = default;

QLabel *MVPageSheetWindowController::addRadioRow(QButtonGroup *group, int id, const QString &text, QBoxLayout *row,
                                                 QWidget *parent)
{
    auto *button = new QRadioButton(parent);
    button->setObjectName(QStringLiteral("radio%1").arg(id));
    group->addButton(button, id);
    auto *label = new RowLabel(text, button, parent);
    row->addWidget(button);
    row->addWidget(label);
    return label;
}

// The texts are localization keys, and a row's label is handed back only when the row names a
// place for it. The editor's view sits in the body, but the controller belongs to the caller, who
// must keep it for as long as the sheet uses the editor.
std::unique_ptr<MVCustomPageRangeViewController>
MVPageSheetWindowController::addPageRows(QButtonGroup *group, std::initializer_list<PageRow> rows, QVBoxLayout *layout,
                                         QWidget *body)
{
    for (const PageRow &r : rows) {
        auto *line = new QHBoxLayout;
        QLabel *label = addRadioRow(group, r.id, getLocalizedString(QString::fromLatin1(r.text)), line, body);
        if (r.label)
            *r.label = label;
        line->addStretch();
        layout->addLayout(line);
    }
    QWidget *customPageRangeView = new QWidget(body);
    customPageRangeView->setObjectName(QStringLiteral("customPageRangeView"));
    auto *rangeLayout = new QVBoxLayout(customPageRangeView);
    rangeLayout->setContentsMargins(22, 0, 0, 0);
    layout->addWidget(customPageRangeView);
    auto editor = MVViewController::viewController<MVCustomPageRangeViewController>();
    rangeLayout->addWidget(editor->view());
    return editor;
}

// Plain text replacement, not printf formatting: "All pages(%ld)" with 12 gives "All pages(12)" in
// English, and a text without the placeholder comes back without a number.
QString MVPageSheetWindowController::numberedTitle(const char *text, long number)
{
    return getLocalizedString(QString::fromLatin1(text)).replace(QStringLiteral("%ld"), QString::number(number));
}

// setChecked does not emit the group's click signal, so the editor's enabled state is set here
// together with the row. Null entries count towards the size test but add no number.
void MVPageSheetWindowController::presetPageRows(QButtonGroup *group, int currentRow, int customRow,
                                                 MVCustomPageRangeViewController *editor,
                                                 const QList<std::shared_ptr<GXPDFPage>> &selected)
{
    if (selected.size() < 2) {
        group->button(currentRow)->setChecked(true);
        editor->clean();
        editor->setEnabled(false);
        return;
    }
    group->button(customRow)->setChecked(true);
    editor->setEnabled(true);
    QList<qint64> numbers;
    for (const auto &page : selected)
        if (page)
            numbers << page->pageNum();
    editor->addPageRangesWithItemCountClean(numbers, numbers.size(), true);
}

// Changes one role in a copy of the label's own palette, so its other colours stay. A null label
// is ignored.
void MVPageSheetWindowController::setLabelColour(QLabel *label, const QColor &colour)
{
    if (!label)
        return;
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// If the controller dies during a sheet run, this lets the nested loop in runSheet return instead
// of waiting for an answer that can no longer be delivered.
MVPageSheetWindowController::~MVPageSheetWindowController()
{
    if (m_loop)
        m_loop->exit(0);
}

QDialog *MVPageSheetWindowController::sheet() const { return qobject_cast<QDialog *>(loadedWindow()); }

QWidget *MVPageSheetWindowController::windowFromNib(const QString &nibName)
{
    auto *dialog = new SheetDialog(this);
    dialog->setObjectName(nibName);
    // The sheet's controller, for those that find the sheet among the windows.
    dialog->setProperty("mvController", QVariant::fromValue<QObject *>(this));
    dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto *outer = new QVBoxLayout(dialog);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_titleBar = new MVSheetTitleBar(dialog);
    outer->addWidget(m_titleBar);
    auto *body = new QWidget(dialog);
    body->setObjectName(QStringLiteral("body"));
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(20, 14, 20, 10);
    layout->setSpacing(8);
    buildContent(body, layout);
    outer->addWidget(body, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(20, 4, 20, 14);
    buttons->addStretch();
    m_cancelButton = new QPushButton(getLocalizedString(QStringLiteral("Cancel")), dialog);
    m_cancelButton->setObjectName(QStringLiteral("btnCancel"));
    m_okButton = new QPushButton(getLocalizedString(QStringLiteral("OK")), dialog);
    m_okButton->setObjectName(QStringLiteral("btnOK"));
    // Enter means OK. Cancel gives up autoDefault below, because a focused autoDefault button
    // would otherwise take over as the default.
    m_okButton->setDefault(true);
    m_cancelButton->setAutoDefault(false);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);
    outer->addLayout(buttons);
    // The handlers are virtual, so a subclass's override receives these clicks too, with the
    // button as sender.
    connect(m_okButton, &QPushButton::clicked, this, [this] { clickOKButton(m_okButton); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { clickCancelButton(m_cancelButton); });
    connect(m_titleBar, &MVSheetTitleBar::closeClicked, this, [this] { clickCloseBtn(); });
    return dialog;
}

void MVPageSheetWindowController::setSheetTitle(const QString &title)
{
    // Makes sure the dialog and its title strip exist before the next lines use them.
    window();
    sheet()->setWindowTitle(title);
    m_titleBar->setTitle(title);
}

void MVPageSheetWindowController::showMessage(const QString &title, const QString &message)
{
    MVMessageBox::showMessageBoxOkMessage(title, message);
}

void MVPageSheetWindowController::showRangeMessage()
{
    showMessage(QString(), getLocalizedString(QStringLiteral(
                               "Page range is invalid or out of range, please enter the valid page range.")));
}

QVariant MVPageSheetWindowController::pagesLogValue(const QList<std::shared_ptr<GXPDFPage>> &pages)
{
    QVariantList list;
    for (const auto &page : pages)
        if (page)
            list << page->description();
    return list;
}

bool MVPageSheetWindowController::isOpenDocumentFile(const QString &path, const MVDocument *also)
{
    // Resolves symbolic links and relative parts, so two spellings of one file compare equal. It
    // is empty for a file that does not exist, which therefore never counts as open.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    const auto same = [&](const MVDocument *document) {
        // A document without a path is skipped, as it has no file to compare.
        return document && !document->filePath().isEmpty() &&
               QFileInfo(document->filePath()).canonicalFilePath() == canonical;
    };
    if (same(also))
        return true;
    for (const auto &document : MVDocumentController::share()->documents())
        if (same(document.get()))
            return true;
    return false;
}

// Missing paths and folders are refused before any opening is tried. The caller gets either null
// or a document whose status is Opened, and should hand the latter to closeSource when done.
std::shared_ptr<MVDocument> MVPageSheetWindowController::openSourceFile(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return nullptr;
    auto document = MVDocumentController::share()->openAndDecryptPDFFile(QUrl::fromLocalFile(path));
    // The controller can answer a document that did not open; it is closed here so that it does
    // not linger.
    if (document && document->openStatus() != GXPDFDocument::Opened) {
        closeSource(document);
        return nullptr;
    }
    return document;
}

// Taken by reference so that the caller's pointer is emptied as well; a second call then does
// nothing. Other holders of the same document are left with a closed one.
void MVPageSheetWindowController::closeSource(std::shared_ptr<MVDocument> &document)
{
    if (document)
        document->close();
    document.reset();
}

QString MVPageSheetWindowController::defaultOutputFolder()
{
    return MVProduct::isAppStore() ? QString() : MVUtils::userDocumentDir();
}

// When checkParams fails the run simply goes on, and the user can correct the input.
void MVPageSheetWindowController::clickOKButton(QObject *)
{
    if (checkParams())
        endWithCode(1);
}

// Answers false because the close itself is refused: ending the run is enough, and the window
// remains for another run.
bool MVPageSheetWindowController::windowShouldClose(QWidget *)
{
    endWithCode(0);
    return false;
}

// Answers 0 at once when no dialog is loaded or a run is already going, so a nested call cannot
// overwrite the state of the first. The code starts at 0, so a sheet that never shows counts as
// cancelled.
int MVPageSheetWindowController::runSheet(QWidget *host)
{
    QDialog *dialog = sheet();
    if (!dialog || m_running)
        return 0;
    // Done for each run, since titles and other content may have changed since the last one.
    dialog->adjustSize();
    m_running = true;
    m_code = 0;
    // The controller may be destroyed while the loop runs. This guard lives on the stack and tells
    // afterwards whether members may still be touched.
    QPointer<MVPageSheetWindowController> self(this);
    if (host) {
        m_asSheet = true;
        QEventLoop loop;
        // The loop is a local object; m_loop is a QPointer and clears itself when the loop goes
        // out of scope.
        m_loop = &loop;
        cocoa::Application::beginSheet(dialog, host, [self](int code) {
            if (!self)
                return;
            self->m_code = code;
            if (self->m_loop)
                self->m_loop->exit(0);
        });
        // Without this check a sheet that failed to show, or ended at once, would leave the loop
        // waiting forever: an exit() made before exec() has no effect.
        if (cocoa::Application::isSheetShowing(dialog))
            loop.exec(QEventLoop::DialogExec);
    } else {
        m_asSheet = false;
        const int code = cocoa::Application::runModalForWindow(dialog);
        if (self) {
            m_code = code;
            dialog->hide();
        }
    }
    // Nothing below may run for a destroyed controller, as it all reads or writes members.
    if (!self)
        return 0;
    m_running = false;
    // The window flags are passed again when the parent is removed below, because setParent
    // without flags resets the window type and the dialog would lose its own.
    m_loop = nullptr;
    // The sheet was made a child of the document's window: taken back, so
    // that closing that window does not take a reused sheet with it.
    if (QDialog *shown = sheet(); shown && shown->parentWidget())
        shown->setParent(nullptr, shown->windowFlags());
    return m_code;
}

// Does nothing outside a run, so a late click or close cannot end someone else's modal session.
// m_asSheet picks the call that matches how runSheet started; the wrong one would leave the run
// waiting.
void MVPageSheetWindowController::endWithCode(int code)
{
    if (!m_running)
        return;
    if (m_asSheet)
        cocoa::Application::endSheet(sheet(), code);
    else
        cocoa::Application::stopModalWithCode(code);
}

// Answers an empty list, not an error, when the document, its page manager, the current page or
// the range editor is missing.
QList<std::shared_ptr<GXPDFPage>> MVPageSheetWindowController::pagesOfChoice(MVDocument *document, int choice,
                                                                          MVCustomPageRangeViewController *ranges)
{
    auto manager = document ? document->pageManager() : nullptr;
    if (!manager)
        return {};
    switch (choice) {
    case ChoiceCurrentPage:
        if (auto page = document->currentPage())
            return {page};
        return {};
    case ChoiceAllPages: return manager->pages();
    case ChoiceEvenPages: return manager->evenPages();
    case ChoiceOddPages: return manager->oddPages();
    // Takes the editor's numbers as they are; whether they are valid is for checkParams to settle
    // before OK ends the sheet.
    case ChoiceCustomPages: {
        if (!ranges)
            return {};
        QList<long> numbers;
        for (qint64 n : ranges->customPageArray())
            numbers << long(n);
        return manager->pageWithNumbers(numbers);
    }
    // Also catches -1, which QButtonGroup::checkedId answers when no button is checked.
    default: return {};
    }
}

#include "moc_MVPageSheetWindowController.cpp"
