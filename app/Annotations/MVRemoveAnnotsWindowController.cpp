/*
 * Builds a sheet of check boxes, keeps the ticked kinds as a set of numbers and, when the sheet
 * ends with code 1, deletes the matching annotations from the pages of the focused document. A
 * click on a box goes through chooseAnnotToDelete, which keeps m_annotIndexes in step with the
 * ticks. The two buttons only end the sheet; sheetDidEndReturnCode decides what follows. The tag
 * property of a box ties together its title, its entry and its place in the grid. The window has
 * to be loaded before the sheet is shown, because loading creates the boxes.
 */
#include "MVRemoveAnnotsWindowController.h"

#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"
#include "page/GXPDFPageManager.h"
#include "MVAnnotPermission.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "DocumentView/MVDocumentViewController.h"
#include "Shell/Documents/MVDocumentWindowController.h"
#include "localization/MVLocalization.h"

#include "windows/Application.h"
#include "undo/UndoManager.h"

#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Indexed by box tag, like kEntries below, so both tables must keep the same order: tag 4 is
// "Shape" here and kShapeEntry there.
const char *const kNames[] = {"All",     "Highlight", "Strikethrough", "Underline", "Shape",     "Stamps",
                              "Pencil",  "Callout",   "Text Box",      "Text Comment", "Link", "Sticky Note"};
const qint64 kEntries[] = {MVRemoveAnnotsWindowController::kAllEntry, 13, 16, 14,
                           MVRemoveAnnotsWindowController::kShapeEntry, 17, 20, 4, 3, 5, 2, 1};
// Must equal the length of both tables: the grid and the range check in entryOfTag count with it.
constexpr int kBoxCount = 12;

} // namespace

MVRemoveAnnotsWindowController::MVRemoveAnnotsWindowController() = default;

MVRemoveAnnotsWindowController::~MVRemoveAnnotsWindowController() = default;

const QStringList &MVRemoveAnnotsWindowController::boxTitles()
{
    // Built on the first call and kept until the program ends, so a later change of language does
    // not reach these titles.
    static const QStringList titles = [] {
        QStringList out;
        for (const char *name : kNames)
            out << QStringLiteral("      %1").arg(getLocalizedString(QString::fromLatin1(name)));
        return out;
    }();
    return titles;
}

qint64 MVRemoveAnnotsWindowController::entryOfTag(int tag)
{
    // -1 appears nowhere in the table, so a tag out of range can't be taken for a kind.
    return tag >= 0 && tag < kBoxCount ? kEntries[tag] : -1;
}

QWidget *MVRemoveAnnotsWindowController::windowFromNib(const QString &nibName)
{
    // The dialog has no parent and goes to the caller. The boxes and buttons are its descendants
    // and die with it, so the pointers kept in members last only as long as the dialog.
    auto *dialog = new QDialog;
    dialog->setObjectName(nibName);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(20, 18, 20, 14);
    m_annotKindsView = new QWidget(dialog);
    m_annotKindsView->setObjectName(QStringLiteral("annotKindsView"));
    auto *grid = new QGridLayout(m_annotKindsView);
    grid->setContentsMargins(0, 0, 0, 0);
    for (int tag = 0; tag < kBoxCount; ++tag) {
        auto *box = new QCheckBox(m_annotKindsView);
        box->setProperty("tag", tag);
        // Two boxes to a row: tag 5 lands in row 2, column 1.
        grid->addWidget(box, tag / 2, tag % 2);
        // clicked, unlike toggled, is not emitted by setChecked, so unticking other boxes in
        // chooseAnnotToDelete does not call it again.
        connect(box, &QCheckBox::clicked, this, [this, box] { chooseAnnotToDelete(box); });
        // Appended in tag order, which lets kindBox use the tag as the list index.
        m_boxes << box;
    }
    layout->addWidget(m_annotKindsView);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancelButton = new QPushButton(getLocalizedString(QStringLiteral("Cancel")), dialog);
    m_okButton = new QPushButton(getLocalizedString(QStringLiteral("OK")), dialog);
    m_okButton->setDefault(true);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);
    layout->addLayout(buttons);
    connect(m_okButton, &QPushButton::clicked, this, [this] { okDeleteAnnots(m_okButton); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancelDeleteAnnots(m_cancelButton); });
    return dialog;
}

void MVRemoveAnnotsWindowController::windowDidLoad()
{
    const QStringList &titles = boxTitles();
    for (QCheckBox *box : m_boxes)
        box->setText(titles.value(box->property("tag").toInt()));
    m_annotIndexes.clear();
}

// Null for a tag out of range, and for any tag before the boxes exist.
QCheckBox *MVRemoveAnnotsWindowController::kindBox(int tag) const { return m_boxes.value(tag); }

QDialog *MVRemoveAnnotsWindowController::sheet() const { return qobject_cast<QDialog *>(loadedWindow()); }

// With Highlight and Link ticked the set is {13, 2}. Ticking All unticks both and leaves {10000};
// ticking Link again then unticks All and leaves {2}.
void MVRemoveAnnotsWindowController::chooseAnnotToDelete(QCheckBox *sender)
{
    if (!sender)
        return;
    const int tag = sender->property("tag").toInt();
    const bool on = sender->isChecked();
    if (on && tag == 0) {
        for (QCheckBox *box : m_annotKindsView->findChildren<QCheckBox *>())
            if (box != sender) {
                box->setChecked(false);
                m_annotIndexes.remove(entryOfTag(box->property("tag").toInt()));
            }
    } else if (on) {
        // Only the All box gives way to a kind; other kinds stay ticked, so several can be removed
        // in one go.
        for (QCheckBox *box : sender->parentWidget()->findChildren<QCheckBox *>())
            if (box->property("tag").toInt() == 0) {
                box->setChecked(false);
                m_annotIndexes.remove(kAllEntry);
            }
    }
    if (on)
        m_annotIndexes.insert(entryOfTag(tag));
    else
        m_annotIndexes.remove(entryOfTag(tag));
}

MVDocumentViewController *MVRemoveAnnotsWindowController::focusedDocumentViewController()
{
    // Looked up afresh on each call, since the focus may have moved; null as soon as one link of
    // the chain is absent.
    MVDocumentWindowController *window = MVDocumentController::share()->currentDocumentWindowController();
    auto document = window ? window->focusDocument() : nullptr;
    return document ? document->documentViewController() : nullptr;
}

void MVRemoveAnnotsWindowController::showRemoveWindow()
{
    // Called for its effect: sheet() below only reads the window already loaded.
    window();
    MVDocumentWindowController *main = MVDocumentController::share()->currentDocumentWindowController();
    if (MVDocumentViewController *controller = focusedDocumentViewController())
        controller->removeAllPageViewSelectedAnnotViews();
    // The sheet may end after this controller is gone; the QPointer is null by then and the answer
    // is dropped.
    QPointer<MVRemoveAnnotsWindowController> self(this);
    cocoa::Application::beginSheet(sheet(), main ? main->window() : nullptr, [self](int code) {
        if (self)
            self->sheetDidEndReturnCode(code);
    });
}

void MVRemoveAnnotsWindowController::okDeleteAnnots(QObject *) { cocoa::Application::endSheet(sheet(), 1); }

void MVRemoveAnnotsWindowController::cancelDeleteAnnots(QObject *) { cocoa::Application::endSheet(sheet(), 0); }

void MVRemoveAnnotsWindowController::sheetDidEndReturnCode(int code)
{
    if (QDialog *dialog = sheet())
        dialog->hide();
    if (code == 1)
        doDeleteAnnots();
    // The keys go back to the pages: here the current page view takes them.
    if (MVDocumentViewController *controller = focusedDocumentViewController())
        controller->makePagesFirstResponder();
}

void MVRemoveAnnotsWindowController::doDeleteAnnots()
{
    MVDocumentViewController *controller = focusedDocumentViewController();
    auto document = controller ? controller->document() : nullptr;
    auto manager = document ? document->pageManager() : nullptr;
    const bool mayChange = MVStatusCenter::share()->currentStatus() && MVAnnotPermission::canChangeAnnots();
    // Leaves before the undo group is opened, so that begin and end stay paired.
    if (!manager || m_annotIndexes.isEmpty() || !mayChange)
        return;
    const bool all = m_annotIndexes.contains(kAllEntry);
    const bool shapes = m_annotIndexes.contains(kShapeEntry);
    // Each page's removal is a group of its own; together they are one step.
    cocoa::UndoManager *undo = document->undoManager();
    // There must be no way out of the function between this call and endUndoGrouping, or the group
    // would stay open.
    undo->beginUndoGrouping();
    for (const std::shared_ptr<GXPDFPage> &page : manager->pages()) {
        auto list = GXPDFPageAnnots::pdfObject(page);
        if (!list)
            continue;
        // Matches are gathered first and removed together, so the list is not changed while the
        // loop walks it.
        GXPDFPageAnnotList doomed;
        for (const auto &annot : list->annots()) {
            const quint32 kind = annot ? annot->kind() : 0;
            // Shape stands for the whole range isShapeKind accepts and needs its own test; other
            // kinds match by number, as 13 does for Highlight.
            if (all || (shapes && isShapeKind(kind)) || m_annotIndexes.contains(qint64(kind)))
                doomed.append(annot);
        }
        if (doomed.isEmpty())
            continue;
        list->removePageAnnots(doomed);
        page->updatePageDisplay();
    }
    undo->endUndoGrouping();
}

#include "moc_MVRemoveAnnotsWindowController.cpp"
