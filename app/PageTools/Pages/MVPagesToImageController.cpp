/*
 * Runs a modal sheet that renders the chosen pages into one picture file on a worker thread.
 * startWithDocument fills the controls and runs the sheet; continueSave copies every setting into
 * a SaveInputs, so threadSaveToImage needs no widget. The worker and the main thread share
 * m_message, an atomic that carries the cancel bit and, above it, the count of finished pages,
 * which a timer polls. The worker ends by queuing saveDone or afterSave to the main thread, where
 * the thread is joined and the flags are turned back before the sheet ends or a failure is shown.
 */
#include "MVPagesToImageController.h"

#include "MVCustomPageRangeViewController.h"

#include "DocumentView/MVDocumentViewController.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/MVProduct.h"
#include "localization/MVLocalization.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "utils/MVUtils.h"

#include "panels/FilePanel.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryFile>
#include <QTimer>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdio>
#include <functional>

namespace {

// The sheet of a running save, for a document that closes under it.
MVPagesToImageController *g_saving = nullptr;

// Returns the first path that does not exist yet: the plain one if it is free, else the numbered
// ones from 1 upwards. With a.png and a_1.png present, the result is a_2.png.
QString freePath(const QString &first, const std::function<QString(long)> &numbered)
{
    if (!QFileInfo::exists(first))
        return first;
    for (long n = 1;; ++n)
        if (const QString path = numbered(n); !QFileInfo::exists(path))
            return path;
}

} // namespace

// The table follows the order of ImageType, so the enum value is the index: 3 gives "jpeg". A
// value outside the enum gives "png" and never reaches the table.
QByteArray MVPagesToImageController::formatNameOfType(int type)
{
    static const char *const names[] = {"tiff", "bmp", "gif", "jpeg", "png", "jp2"};
    return type >= TypeTIFF && type <= TypeJPEG2000 ? QByteArray(names[type]) : QByteArray("png");
}

// The starting quality for a format. It is 0.7 for JPEG, 0.4 for JPEG 2000 and 1 for the other
// types; chooseImageType writes it into the quality field, where the user can change it.
double MVPagesToImageController::compressFactorOfType(int type)
{
    return type == TypeJPEG ? 0.7 : type == TypeJPEG2000 ? 0.4 : 1.0;
}

MVPagesToImageController::MVPagesToImageController() = default;

// The worker uses this object and its m_message, so it has to end before the members go. The
// cancel bit asks it to stop early, and the join is needed because destroying a joinable
// std::thread terminates the program.
MVPagesToImageController::~MVPagesToImageController()
{
    m_message.fetch_or(GXPDFPageManager::PagesToImageCancel);
    if (m_savingThread.joinable())
        m_savingThread.join();
    if (g_saving == this)
        g_saving = nullptr;
}

// Creates the controls and connects them last. The order of items matters here: the row ids index
// the choices in choosePageRange, and the format titles stand in the order of ImageType because
// the combo index is used as the type.
void MVPagesToImageController::buildContent(QWidget *body, QVBoxLayout *layout)
{
    layout->addWidget(new QLabel(getLocalizedString(QStringLiteral("Page Range:")), body));
    m_pageRangeRadioGroup = new QButtonGroup(body);
    m_pageRangeEditor = addPageRows(m_pageRangeRadioGroup,
                                    {{RowCurrentPage, "Current page(%ld)", &m_labelCurrentX},
                                     {RowAllPages, "All pages(%ld)", &m_labelAllPagesX},
                                     {RowEvenPages, "Even pages", &m_labelEvenPages},
                                     {RowOddPages, "Odd pages", nullptr},
                                     {RowCustomPages, "Custom pages", nullptr}},
                                    layout, body);
    m_pageRangeEditor->setPageRangeDelegate(this);
    layout->addSpacing(6);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(getLocalizedString(QStringLiteral("Format:")), body), 0, 0);
    m_imageTypesComboBox = new QComboBox(body);
    m_imageTypesComboBox->setObjectName(QStringLiteral("imageTypesComboBox"));
    for (const char *title : {"TIFF", "BMP", "GIF", "JPEG", "PNG", "JPEG 2000"})
        m_imageTypesComboBox->addItem(QString::fromLatin1(title));
    grid->addWidget(m_imageTypesComboBox, 0, 1);
    grid->addWidget(new QLabel(getLocalizedString(QStringLiteral("Quality:")), body), 0, 2);
    m_compressField = new QLineEdit(body);
    m_compressField->setObjectName(QStringLiteral("compressField"));
    m_compressField->setFixedWidth(60);
    grid->addWidget(m_compressField, 0, 3);
    grid->addWidget(new QLabel(getLocalizedString(QStringLiteral("Scale:")), body), 1, 0);
    m_imageScalesComboBox = new QComboBox(body);
    m_imageScalesComboBox->setObjectName(QStringLiteral("imageScalesComboBox"));
    m_imageScalesComboBox->setEditable(true);
    // A typed scale is not added to the list, so index 2 stays "100%", which other methods select
    // by number.
    m_imageScalesComboBox->setInsertPolicy(QComboBox::NoInsert);
    for (const char *title : {"50%", "75%", "100%", "150%", "200%", "300%"})
        m_imageScalesComboBox->addItem(QString::fromLatin1(title));
    grid->addWidget(m_imageScalesComboBox, 1, 1);
    grid->addWidget(new QLabel(getLocalizedString(QStringLiteral("Save to:")), body), 2, 0);
    m_outputDirectoryLabel = new QLabel(body);
    m_outputDirectoryLabel->setObjectName(QStringLiteral("outputDirectoryLabel"));
    m_outputDirectoryLabel->setMinimumWidth(260);
    m_outputDirectoryLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(m_outputDirectoryLabel, 2, 1, 1, 3);
    m_chooseButton = new QPushButton(getLocalizedString(QStringLiteral("Choose...")), body);
    m_chooseButton->setObjectName(QStringLiteral("chooseOutputDirectory"));
    // Keeps the Return key in a field from pressing this button and opening the folder panel.
    m_chooseButton->setAutoDefault(false);
    grid->addWidget(m_chooseButton, 2, 4);
    grid->setColumnStretch(5, 1);
    layout->addLayout(grid);
    m_progressBar = new QProgressBar(body);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setVisible(false);
    layout->addWidget(m_progressBar);
    // The timer is only set up here; saveStarted starts it, and it reads the page count ten times
    // a second while a save runs.
    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(100);
    connect(m_progressTimer, &QTimer::timeout, this, [this] { showProgress(); });
    body->setMinimumWidth(480);

    // These controls, with the radio buttons added below, are locked while a save runs. The page
    // range editor is not in the list because updateControls makes it depend on the selected row
    // too.
    m_idleControls = {m_imageTypesComboBox, m_imageScalesComboBox, m_compressField, m_chooseButton};
    for (QAbstractButton *button : m_pageRangeRadioGroup->buttons())
        m_idleControls << button;
    connect(m_pageRangeRadioGroup, &QButtonGroup::idClicked, this, [this] { choosePageRange(); });
    // activated reports a choice by the user, not setCurrentIndex, so code that sets an index must
    // also set the matching member itself.
    connect(m_imageTypesComboBox, &QComboBox::activated, this, [this] { chooseImageType(); });
    connect(m_imageScalesComboBox, &QComboBox::activated, this, [this] { chooseImageScale(); });
    connect(m_imageScalesComboBox->lineEdit(), &QLineEdit::editingFinished, this, [this] { scaleDidEndEditing(); });
    connect(m_compressField, &QLineEdit::editingFinished, this, [this] { compressDidEndEditing(); });
    connect(m_chooseButton, &QPushButton::clicked, this, [this] { chooseOutputDirectory(); });
}

void MVPagesToImageController::windowDidLoad()
{
    setSheetTitle(getLocalizedString(QStringLiteral("Save Pages As One Image")));
    okButton()->setText(getLocalizedString(QStringLiteral("Save")));
}

// Prepares the sheet and runs it. A document other than the last one resets format, quality, scale
// and folder; the same document finds them as they were left. The page choice goes back to the
// current page each time. A null document or a running save leaves the state untouched.
void MVPagesToImageController::startWithDocument(MVDocument *document)
{
    // This comes first because the controls used below are created by buildContent.
    window();
    if (!document || m_isSaving)
        return;
    // The comparison is between shared pointers, and m_currentDocument is weak: if the last
    // document is gone, lock() gives null and the new one counts as different.
    auto held = std::dynamic_pointer_cast<MVDocument>(document->shared_from_this());
    if (held != m_currentDocument.lock()) {
        m_currentDocument = held;
        m_outputDirectory.clear();
        setFlags(true, false, true);
        m_imageType = TypePNG;
        m_imageTypesComboBox->setCurrentIndex(TypePNG);
        m_compressFactor = 1.0;
        // Index 2 is "100%", which has to agree with the factor 1.0 set by hand on the next line.
        m_imageScalesComboBox->setCurrentIndex(2);
        m_scaleFactor = 1.0;
    }
    auto current = document->currentPage();
    // Matches the current-page row checked below. Without a current page the list is empty, and
    // the label shows 0.
    m_pages = current ? QList<std::shared_ptr<GXPDFPage>>{current} : QList<std::shared_ptr<GXPDFPage>>{};
    m_totalPageNumber = document->pageCount();
    m_pageRangeRadioGroup->button(RowCurrentPage)->setChecked(true);
    m_labelCurrentX->setText(numberedTitle("Current page(%ld)", current ? current->pageNum() : 0));
    m_labelAllPagesX->setText(numberedTitle("All pages(%ld)", m_totalPageNumber));
    // A document with a single page has no even page, so the row is offered from two pages on.
    m_pageRangeRadioGroup->button(RowEvenPages)->setEnabled(m_totalPageNumber > 1);
    m_labelEvenPages->setEnabled(m_totalPageNumber > 1);
    m_pageRangeEditor->reset();
    m_pageRangeEditor->setNumberOfPages(m_totalPageNumber);
    m_pageRangeEditor->setEnabled(false);
    // A folder chosen for this document stays chosen.
    if (m_outputDirectory.isEmpty() && !MVProduct::isAppStore())
        setOutputDirectory(MVPageSheetWindowController::defaultOutputFolder());
    else
        setOutputDirectory(m_outputDirectory);
    // The field shows the factor in force, which for a document seen before may be one the user
    // typed.
    m_compressField->setText(QString::number(m_compressFactor));
    m_canSave = true;
    updateControls();
    MVDocumentViewController *owner = document->documentViewController();
    runSheet(owner ? owner->window() : nullptr);
    // runSheet has returned, so the sheet is over; the page references are dropped here rather
    // than held until the next opening.
    m_pages.clear();
}

void MVPagesToImageController::setOutputDirectory(const QString &directory)
{
    m_outputDirectory = directory;
    if (m_outputDirectoryLabel)
        m_outputDirectoryLabel->setText(QDir::toNativeSeparators(directory));
}

// Sets the three flags together and refreshes the controls once. A running save is (false, true,
// false), and the resting state is (true, false, true).
void MVPagesToImageController::setFlags(bool canSave, bool isSaving, bool isIdle)
{
    m_canSave = canSave;
    m_isSaving = isSaving;
    m_isIdle = isIdle;
    updateControls();
}

// Derives the enabled state of the controls from the flags, so it must run after each change of
// them. Before the window exists there is no OK button, and the call does nothing.
void MVPagesToImageController::updateControls()
{
    if (!okButton())
        return;
    okButton()->setEnabled(m_canSave && !m_isSaving);
    // Once a cancel has been asked for, the button stays off until saveDone or afterSave clears
    // the request.
    cancelButton()->setEnabled(!m_cancelRequested);
    for (QWidget *control : m_idleControls)
        control->setEnabled(m_isIdle);
    if (m_isIdle) {
        // The loop above has just enabled every radio button, so the rule about even pages has to
        // be applied again after it.
        m_pageRangeRadioGroup->button(RowEvenPages)->setEnabled(m_totalPageNumber > 1);
        m_pageRangeEditor->setEnabled(m_pageRangeRadioGroup->checkedId() == RowCustomPages);
    } else {
        m_pageRangeEditor->setEnabled(false);
    }
}

// Choosing a format replaces the quality with that format's default, even if the user had typed
// another. Choosing JPEG, index 3, puts 0.7 into the field.
void MVPagesToImageController::chooseImageType(QObject *)
{
    m_imageType = m_imageTypesComboBox->currentIndex();
    m_compressFactor = compressFactorOfType(m_imageType);
    m_compressField->setText(QString::number(m_compressFactor));
}

void MVPagesToImageController::chooseImageScale(QObject *)
{
    m_scaleFactor = typedScale() / 100;
}

// Reads the scale box as a percentage, with or without the sign: "150%" and " 150 " both give 150.
// Text that is not a number gives -1, which the range checks in scaleDidEndEditing and
// continueSave turn down like any negative value.
double MVPagesToImageController::typedScale() const
{
    QString text = m_imageScalesComboBox->currentText().trimmed();
    if (text.endsWith(QLatin1Char('%')))
        text.chop(1);
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? value : -1;
}

// Brings a typed scale into the form of the list items. "250" becomes "250%" with factor 2.5;
// "400" or "abc" falls back to "100%" with factor 1.
void MVPagesToImageController::scaleDidEndEditing()
{
    double value = typedScale();
    if (value > 300 || value < 0)
        value = 100;
    m_imageScalesComboBox->setEditText(QString::asprintf("%.0f%%", value));
    m_scaleFactor = value / 100;
}

// Text that does not parse as a number leaves the last factor in force.
void MVPagesToImageController::compressDidEndEditing()
{
    bool ok = false;
    const double value = m_compressField->text().toDouble(&ok);
    if (ok)
        m_compressFactor = value;
}

// Resolves the selected row into m_pages at once, except for custom pages: there the list stays
// empty, and continueSave reads the editor when the save starts. Until then the editor's validity
// decides whether Save is enabled.
void MVPagesToImageController::choosePageRange(QObject *)
{
    m_pages.clear();
    const int row = m_pageRangeRadioGroup->checkedId();
    m_pageRangeEditor->setEnabled(row == RowCustomPages);
    static const PageChoice choices[] = {ChoiceCurrentPage, ChoiceAllPages, ChoiceEvenPages, ChoiceOddPages};
    // The Row values 0 to 3 index the table directly, so the table and the enum must keep the same
    // order.
    if (row >= RowCurrentPage && row <= RowOddPages) {
        m_pages = pagesOfChoice(m_currentDocument.lock().get(), choices[row], nullptr);
        m_canSave = true;
    } else {
        m_canSave = m_pageRangeEditor->isValidPages();
    }
    updateControls();
}

// Edits in the range editor count only while the custom row is selected; otherwise they must not
// switch Save on or off.
void MVPagesToImageController::pageRangeUpdated(MVCustomPageRangeViewController *editor)
{
    if (m_pageRangeRadioGroup->checkedId() == RowCustomPages) {
        m_canSave = editor->isValidPages();
        updateControls();
    }
}

void MVPagesToImageController::chooseOutputDirectory(QObject *)
{
    cocoa::FilePanel panel(cocoa::FilePanel::OpenPanel);
    panel.setCanChooseFiles(false);
    panel.setCanChooseDirectories(true);
    panel.setCanCreateDirectories(true);
    panel.setAllowsMultipleSelection(false);
    panel.setResolvesAliases(false);
    // The panel opens at the folder chosen so far. Leaving it without a choice keeps that folder.
    panel.setDirectory(m_outputDirectory);
    if (panel.runModal() != cocoa::FilePanel::OK || panel.path().isEmpty())
        return;
    setOutputDirectory(panel.path());
    m_canSave = true;
    updateControls();
}

// Checks the input, takes a snapshot of it and starts the worker. Each failed check shows a
// message and leaves the sheet open, except a bad scale, which is set to 100% and the save goes
// on.
void MVPagesToImageController::continueSave(QObject *)
{
    const auto document = m_currentDocument.lock();
    if (m_isSaving || !document)
        return;
    if (m_outputDirectory.isEmpty() || !QFileInfo(m_outputDirectory).isDir()) {
        showMessage(MVProduct::defaultProduct()->fullProductName(),
                    getLocalizedString(QStringLiteral("Output directory does not exist.")));
        return;
    }
    const bool custom = m_pageRangeRadioGroup->checkedId() == RowCustomPages;
    // With the custom row m_pages is empty, so the editor's own list has to be measured as well.
    // Exactly the limit is still accepted.
    if (m_pages.size() > GXPDFPageManager::PagesToImageLimit ||
        (custom && m_pageRangeEditor->customPageArray().size() > GXPDFPageManager::PagesToImageLimit)) {
        showMessage(getLocalizedString(QStringLiteral("Note:")), getLocalizedString(QStringLiteral("Up to 100 pages !")));
        return;
    }
    double scale = typedScale();
    if (scale < 0 || scale > 300) {
        // Selecting the item does not call chooseImageScale, so the factor is set here too. The
        // local value is also corrected because the file name is built from it.
        m_imageScalesComboBox->setCurrentIndex(2);
        m_scaleFactor = 1.0;
        scale = 100;
    }
    SaveInputs inputs;
    inputs.document = document;
    inputs.pages = custom ? pagesOfChoice(document.get(), ChoiceCustomPages, m_pageRangeEditor.get()) : m_pages;
    // A page keeps its crop box once read: read here, the worker's reads
    // never write into a page the page views read at the same time.
    for (const auto &page : std::as_const(inputs.pages))
        if (page)
            page->cropBox();
    inputs.type = m_imageType;
    inputs.compress = m_compressFactor;
    inputs.scale = m_scaleFactor;
    inputs.directory = m_outputDirectory;
    inputs.scaleText = QString::asprintf("%.0f%%", scale);
    // Only the last suffix is dropped: "report.v2.pdf" gives "report.v2", and at 150% as PNG the
    // picture is named "report.v2_150%.png".
    inputs.documentName = QFileInfo(document->filePath()).completeBaseName();
    if (inputs.documentName.isEmpty())
        inputs.documentName = QStringLiteral("Untitled");
    // Assigning to a std::thread that is still joinable terminates the program, so an earlier
    // worker is joined first. The join also clears g_saving, which is why g_saving is set after
    // it, and m_message is reset only when no worker can still be using it.
    joinWorker();
    m_message.store(0);
    m_cancelRequested = false;
    m_savingCount = inputs.pages.size();
    g_saving = this;
    // The flags turn here, before the worker runs: a second Save, or a
    // late word from the worker, cannot come first.
    saveStarted();
    m_savingThread = std::thread([this, inputs = std::move(inputs)]() mutable { threadSaveToImage(std::move(inputs)); });
}

// Runs on the worker thread. It renders into the temporary folder and moves the picture to its
// final name only when rendering succeeded, so a cancelled or failed rendering leaves nothing in
// the output folder. The inputs hold the document and its pages for as long as this runs.
void MVPagesToImageController::threadSaveToImage(SaveInputs inputs)
{
    const QString extension = QString::fromLatin1(formatNameOfType(inputs.type));
    const QString finalPath = pathFromFilenameToDirectoryWithTypeFillToken(inputs.documentName, inputs.directory,
                                                                           extension, inputs.scaleText);
    const QString temporary = tempPathByNameAndTypeWithToken(inputs.documentName, extension, QStringLiteral("tmp"));
    auto manager = inputs.document->pageManager();
    const long result = manager ? manager->combinePagesToImageAtPathWithTypeCompressScaleMessage(
                                      inputs.pages, temporary, formatNameOfType(inputs.type), inputs.compress,
                                      inputs.scale, &m_message)
                                : 0;
    // Results below 1 are cancel and error codes, and 0 also stands for a document without a page
    // manager. saveDone tells them apart.
    if (result < 1) {
        QFile::remove(temporary);
        // Queued, because the flags and widgets belong to the main thread. With this object as the
        // context, the call is dropped if the object is destroyed first.
        QMetaObject::invokeMethod(this, [this, result] { saveDone(result); }, Qt::QueuedConnection);
        return;
    }
    const bool moved = moveItemAtPathToPath(temporary, finalPath);
    // After a plain rename nothing is left to remove. After a copy to another file system, or a
    // failed move, the source is still there.
    QFile::remove(temporary);
    if (!moved) {
        QMetaObject::invokeMethod(this, [this] { saveDone(0); }, Qt::QueuedConnection);
        return;
    }
    QMetaObject::invokeMethod(this, [this, finalPath] { afterSave(finalPath); }, Qt::QueuedConnection);
}

// The range ends at 1 or more because a QProgressBar with the range 0 to 0 shows a busy animation
// instead of progress.
void MVPagesToImageController::saveStarted()
{
    setFlags(false, true, false);
    m_progressBar->setRange(0, int(std::max(1L, m_savingCount)));
    m_progressBar->setValue(0);
    m_progressBar->setVisible(true);
    m_progressTimer->start();
}

void MVPagesToImageController::showProgress()
{
    // The shift drops the low bits, where the cancel request lives, so asking for a cancel does
    // not disturb the count.
    const int64_t done = m_message.load() >> GXPDFPageManager::PagesToImageDoneShift;
    m_progressBar->setValue(int(std::min<int64_t>(done, m_progressBar->maximum())));
}

// Waits for the worker and forgets the running save. It may be called when no thread was started;
// then there is nothing to wait for.
void MVPagesToImageController::joinWorker()
{
    if (m_savingThread.joinable())
        m_savingThread.join();
    if (g_saving == this)
        g_saving = nullptr;
}

// Ends a save that produced no file. A cancel closes the sheet without a message, while an error
// keeps it open with the controls unlocked, so the user can change something and try again.
void MVPagesToImageController::saveDone(long result)
{
    // When cancelSavingOfDocumentAndWait has already ended the save, the worker's queued call
    // still arrives later and stops here.
    if (!m_isSaving)
        return;
    joinWorker();
    m_progressTimer->stop();
    m_progressBar->setVisible(false);
    // The request is read before it is cleared, and cleared before setFlags, because
    // updateControls enables Cancel from it.
    const bool cancelled = m_cancelRequested || result == -4;
    m_cancelRequested = false;
    setFlags(true, false, true);
    if (cancelled) {
        endWithCode(0);
        return;
    }
    showMessage(QString(), getLocalizedString(result == GXPDFPageManager::PagesToImageTooLarge
                                                  ? QStringLiteral("The pages are too large for one image of this format.")
                                                  : QStringLiteral("The image could not be saved.")));
}

// Ends a save whose picture is in place. The steps follow saveDone, but the path is kept in
// m_imagePath and the file is shown in its folder.
void MVPagesToImageController::afterSave(const QString &path)
{
    if (!m_isSaving)
        return;
    joinWorker();
    m_progressTimer->stop();
    m_progressBar->setVisible(false);
    m_imagePath = path;
    const bool cancelled = m_cancelRequested;
    m_cancelRequested = false;
    setFlags(true, false, true);
    // A Cancel that came after the last page still ends the sheet, and the
    // finished picture stays.
    endWithCode(cancelled ? 0 : 1);
    MVUtils::showFileInFinder(path);
}

// The close button and the window's own close come here as well. During a save this only asks the
// worker to stop; the sheet remains until the worker reports back, and a second press is prevented
// by the disabled button.
void MVPagesToImageController::cancelSave(QObject *)
{
    if (m_isSaving) {
        m_message.fetch_or(GXPDFPageManager::PagesToImageCancel);
        m_cancelRequested = true;
        updateControls();
        return;
    }
    endWithCode(0);
}

// Blocks the caller until the worker has stopped, so the document is no longer being read when
// this returns. A save of another document, or no save at all, is left alone.
void MVPagesToImageController::cancelSavingOfDocumentAndWait(const MVDocument *document)
{
    // A local copy is needed because joinWorker clears g_saving.
    MVPagesToImageController *sheet = g_saving;
    if (!sheet || !sheet->m_isSaving || sheet->m_currentDocument.lock().get() != document)
        return;
    sheet->m_message.fetch_or(GXPDFPageManager::PagesToImageCancel);
    sheet->m_cancelRequested = true;
    sheet->joinWorker();
    // The worker's last word is queued; the sheet ends here instead.
    sheet->saveDone(-4);
}

// For "Report" at 150% as PNG the name is "Report_150%.png", then "Report_150%_1.png" if that is
// taken.
QString MVPagesToImageController::pathFromFilenameToDirectoryWithTypeFillToken(const QString &name,
                                                                                const QString &directory,
                                                                                const QString &type,
                                                                                const QString &token)
{
    return freePath(QStringLiteral("%1/%2_%3.%4").arg(directory, name, token, type), [&](long n) {
        return QStringLiteral("%1/%2_%3_%4.%5").arg(directory, name, token).arg(n).arg(type);
    });
}

// The token goes in brackets: "Report(tmp).png", then "Report(tmp)_1.png".
QString MVPagesToImageController::tempPathByNameAndTypeWithToken(const QString &name, const QString &type,
                                                                 const QString &token)
{
    const QString folder = QDir::tempPath();
    return freePath(QStringLiteral("%1/%2(%3).%4").arg(folder, name, token, type), [&](long n) {
        return QStringLiteral("%1/%2(%3)_%4.%5").arg(folder, name, token).arg(n).arg(type);
    });
}

bool MVPagesToImageController::moveItemAtPathToPath(const QString &from, const QString &to)
{
    QFile::remove(to);
    const QByteArray source = QFile::encodeName(from), target = QFile::encodeName(to);
    if (std::rename(source.constData(), target.constData()) == 0)
        return true;
    // EXDEV means that the two paths lie on different file systems, where rename cannot work.
    // Another error would not be cured by copying, so it fails at once.
    if (errno != EXDEV)
        return false;
    // Never a partial file under the final name: the copy is written beside
    // it under a name of its own and renamed once complete.
    QTemporaryFile copy(QFileInfo(to).absolutePath() + QStringLiteral("/.") + QFileInfo(to).fileName() +
                        QStringLiteral(".XXXXXX"));
    QFile in(from);
    if (!copy.open() || !in.open(QIODevice::ReadOnly))
        return false;
    // A temporary file is the owner's alone: the picture keeps the rights
    // a rename would have kept.
    if (!copy.setPermissions(in.permissions()))
        return false;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        // An empty read before the end of the file is a read error, and a short write usually
        // means a full disk. As in the other failures here, returning lets QTemporaryFile delete
        // the partial copy.
        if (chunk.isEmpty() || copy.write(chunk) != chunk.size())
            return false;
    }
    // Buffered data is forced out before the rename, so a late write error is noticed while the
    // final name is still unused.
    if (!copy.flush())
        return false;
    copy.close();
    if (std::rename(QFile::encodeName(copy.fileName()).constData(), target.constData()) != 0)
        return false;
    // The copy now lives under its final name and is no longer a temporary file to clean up.
    copy.setAutoRemove(false);
    return true;
}

#include "moc_MVPagesToImageController.cpp"
