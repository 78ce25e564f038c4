/*
 * Builds a new QFileDialog from the stored settings for each run, shows it, and turns its outcome
 * into a list of paths plus OK or Cancel. Both ways of running start with makeDialog and end with
 * collect, which must read the selection before the answer is worked out. The panel holds one
 * dialog at a time: a new run or the destructor drops the one before. An installed answerer is
 * called from a zero timer, so it meets the dialog once the event loop is turning.
 */
#include "FilePanel.h"

#include <QEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace cocoa {

namespace {

FilePanel::Answerer &answerer()
{
    static FilePanel::Answerer instance;
    return instance;
}

// The dialog of Qt's own widgets opens small, with its columns cut short:
// it gets room, the name column takes what the others leave, and the
// others fit their contents.
class RoomyDialog : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<QFileDialog *>(watched);
        if (dialog && event->type() == QEvent::Show) {
            dialog->resize(std::max(dialog->width(), 880), std::max(dialog->height(), 520));
            // Both views are looked up by the object names Qt gives its own widgets. A native
            // dialog has no such children, so either lookup may come back null.
            if (auto *details = dialog->findChild<QTreeView *>(QStringLiteral("treeView"))) {
                QHeaderView *header = details->header();
                // Left on, this would let the last column compete with the name column for the
                // spare width.
                header->setStretchLastSection(false);
                for (int i = 1; i < header->count(); ++i)
                    header->setSectionResizeMode(i, QHeaderView::ResizeToContents);
                header->setSectionResizeMode(0, QHeaderView::Stretch);
            }
            // The places list as wide as its longest name.
            auto *split = dialog->findChild<QSplitter *>(QStringLiteral("splitter"));
            auto *places = split && split->count() == 2 ? qobject_cast<QAbstractItemView *>(split->widget(0)) : nullptr;
            if (places) {
                // At least 160 pixels: a longest name of 200 with a frame of 1 wants 200 + 2 + 24
                // = 226.
                const int want = std::max(160, places->sizeHintForColumn(0) + 2 * places->frameWidth() + 24);
                const QList<int> sizes = split->sizes();
                // The list is only ever widened, at the cost of the file view: with 226 wanted,
                // sizes {180, 700} become {226, 654}.
                if (sizes.value(0) < want)
                    split->setSizes({want, std::max(0, sizes.value(0) + sizes.value(1) - want)});
            }
        }
        // The dialog must still get its own show event, so nothing is swallowed here.
        return false;
    }
};

} // namespace

void FilePanel::setAnswerer(Answerer a)
{
    answerer() = std::move(a);
}

FilePanel::FilePanel(Kind kind)
    : m_kind(kind)
{
}

FilePanel::~FilePanel()
{
    dropDialog();
}

void FilePanel::dropDialog()
{
    // Later, not now: the panel may be dropped from its own completion handler.
    if (!m_dialog)
        return;
    // Cut before anything else: the finished handler captures the panel, which may be on its way
    // out.
    QObject::disconnect(m_dialog, nullptr, nullptr, nullptr);
    m_dialog->hide();
    m_dialog->deleteLater();
    m_dialog = nullptr;
}

QFileDialog *FilePanel::makeDialog(QWidget *parent)
{
    dropDialog();
    auto *dialog = new QFileDialog(parent);
    dialog->installEventFilter(new RoomyDialog(dialog));
    m_dialog = dialog;
    m_paths.clear();
    // Qt asks for this option to be set before the dialog's other properties.
    if (answerer())
        dialog->setOption(QFileDialog::DontUseNativeDialog);
    if (!m_title.isEmpty())
        dialog->setWindowTitle(m_title);
    if (!m_directory.isEmpty())
        dialog->setDirectory(m_directory);
    if (!m_resolvesAliases)
        dialog->setOption(QFileDialog::DontResolveSymlinks);
    if (!m_canCreateDirectories)
        dialog->setOption(QFileDialog::ReadOnly);

    if (m_kind == SavePanel) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setOption(QFileDialog::DontConfirmOverwrite, !m_confirmsOverwrite);
        if (!m_name.isEmpty())
            dialog->selectFile(m_name);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        if (m_canChooseDirectories) {
            dialog->setFileMode(QFileDialog::Directory);
            dialog->setOption(QFileDialog::ShowDirsOnly, !m_canChooseFiles);
        } else {
            dialog->setFileMode(m_multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        }
    }
    if (!m_allowedFileTypes.isEmpty()) {
        QStringList patterns;
        // All types share one filter, so {pdf, png} gives "*.pdf *.png" and both kinds show
        // together.
        for (const QString &type : m_allowedFileTypes)
            patterns << QStringLiteral("*.") + type;
        dialog->setNameFilter(patterns.join(QLatin1Char(' ')));
    }
    if (!m_prompt.isEmpty())
        dialog->setLabelText(QFileDialog::Accept, m_prompt);
    // Comes last so that a subclass can override whatever was set above.
    prepareDialog(*dialog);
    return dialog;
}

void FilePanel::collect(int result)
{
    // Cleared first, so a cancelled run leaves no paths from an earlier one.
    m_paths.clear();
    if (result != QDialog::Accepted || !m_dialog)
        return;
    QStringList chosen = m_dialog->selectedFiles();
    if (!m_multiple && chosen.size() > 1)
        chosen = chosen.mid(0, 1);
    if (m_kind == OpenPanel && !m_allowedFileTypes.isEmpty()) {
        // A typed name can slip past the dialog's filter.
        chosen.removeIf([this](const QString &p) {
            // With the type "pdf", "a.PDF" stays and "a.txt" goes; folders stay whatever their
            // suffix. The list may end up empty, and the callers then report Cancel although the
            // dialog was accepted.
            const QFileInfo info(p);
            return !info.isDir()
                   && !m_allowedFileTypes.contains(info.suffix(), Qt::CaseInsensitive);
        });
    }
    m_paths = chosen;
}

void FilePanel::answerLater()
{
    if (!answerer())
        return;
    QPointer<QFileDialog> dialog = m_dialog;
    // The dialog is the timer's context, so the call lapses if it is destroyed first; the answerer
    // is looked up again because it may have been taken away meanwhile.
    QTimer::singleShot(0, dialog, [dialog] {
        if (dialog && answerer())
            answerer()(*dialog);
    });
}

int FilePanel::runModal()
{
    QFileDialog *dialog = makeDialog(nullptr);
    dialog->setWindowModality(Qt::ApplicationModal);
    // Queued before exec(), which blocks: the timer fires inside the dialog's own event loop.
    answerLater();
    const int result = dialog->exec();
    collect(result);
    return result == QDialog::Accepted && !m_paths.isEmpty() ? OK : Cancel;
}

void FilePanel::beginSheetModalForWindow(QWidget *window, std::function<void(int)> handler)
{
    QFileDialog *dialog = makeDialog(window ? window->window() : nullptr);
    dialog->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    // The paths are collected before the handler runs, so it can already read them. Nothing of the
    // panel is touched after the handler, which may destroy it.
    QObject::connect(dialog, &QDialog::finished, dialog, [this, handler](int result) {
        collect(result);
        if (handler)
            handler(result == QDialog::Accepted && !m_paths.isEmpty() ? OK : Cancel);
    });
    dialog->open();
    answerLater();
}

void FilePanel::orderOut()
{
    if (m_dialog)
        m_dialog->hide();
}

} // namespace cocoa
