/*
 * Keeps a path and its shortened display, and lets the user replace it through an open panel. The
 * fields hold the state and the widgets mirror it, so a path or enabled flag set before the view
 * exists is applied when viewFromNib() builds it. The button runs choosePath(), whose sheet
 * reports to panelEnded(); that calls setPath() and then the delegate. A direct setPath() does not
 * call the delegate.
 */
#include "MVPathChooser.h"

#include "panels/FilePanel.h"
#include "localization/MVLocalization.h"
#include "MVPathChooserDelegate.h"
#include "utils/MVUtils.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

MVPathChooser::MVPathChooser(QObject *parent)
    : cocoa::ViewController(QStringLiteral("MVPathChooser"), parent)
{
}

// Defined here because the unique_ptr member needs the complete FilePanel type, which the header
// only forward-declares.
MVPathChooser::~MVPathChooser() = default;

std::unique_ptr<MVPathChooser> MVPathChooser::allocWithDefaultPath(const QString &path)
{
    auto chooser = std::make_unique<MVPathChooser>();
    chooser->setPath(path);
    return chooser;
}

QWidget *MVPathChooser::viewFromNib(const QString &)
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("MVPathChooser"));
    pathTextField = new QLineEdit(view);
    pathTextField->setReadOnly(true);
    chooseButton = new QPushButton(QStringLiteral("Choose..."), view);
    auto *layout = new QHBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pathTextField, 1);
    layout->addWidget(chooseButton);
    MVLocalization::localizeStringsFromTable(view, QStringLiteral("Localizable"));
    connect(chooseButton, &QPushButton::clicked, this, &MVPathChooser::choosePath);
    // Set after the localization pass, so that the path itself is not looked up in the string
    // table.
    pathTextField->setText(m_pathDisplay);
    pathTextField->setToolTip(m_path);
    view->setEnabled(m_enabled);
    return view;
}

// QString's == treats null and empty as equal, so nullness is compared separately; going from ""
// to null therefore still counts as a change.
void MVPathChooser::setPath(const QString &path)
{
    // A null path is kept as given; its display is empty.
    if (path.isNull() == m_path.isNull() && path == m_path)
        return;
    m_path = path;
    m_pathDisplay = MVUtils::shortenStringToLengthWithHeader(path, 40, QStringLiteral("..."));
    if (m_pathDisplay.isNull())
        m_pathDisplay = QStringLiteral("");
    showPath();
}

void MVPathChooser::showPath()
{
    if (!pathTextField)
        return;
    pathTextField->setText(m_pathDisplay);
    pathTextField->setToolTip(m_path);
}

void MVPathChooser::setPlaceholder(const QString &placeholder)
{
    // Asking for the view first gets it built; without that the field pointer could still be null.
    view();
    pathTextField->setPlaceholderText(placeholder);
}

void MVPathChooser::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (isViewLoaded() && view())
        view()->setEnabled(enabled);
}

void MVPathChooser::choosePath()
{
    m_panel = std::make_unique<cocoa::FilePanel>(cocoa::FilePanel::OpenPanel);
    m_panel->setCanChooseDirectories(m_canChooseDirectories);
    m_panel->setCanChooseFiles(m_canChooseFiles);
    m_panel->setCanCreateDirectories(true);
    m_panel->setAllowsMultipleSelection(false);
    m_panel->setResolvesAliases(false);
    if (!m_allowedFileTypes.isEmpty())
        m_panel->setAllowedFileTypes(m_allowedFileTypes);
    m_panel->beginSheetModalForWindow(view()->window(), [this](int response) { panelEnded(response); });
}

void MVPathChooser::panelEnded(int response)
{
    if (!m_panel)
        return;
    m_panel->orderOut();
    const QString chosen = m_panel->path();
    // The field shows the shortened form: compare with the path it stands for.
    if (response != cocoa::FilePanel::OK || chosen.isEmpty() || chosen == m_path)
        return;
    setPath(chosen);
    if (m_pcDelegate)
        m_pcDelegate->pathDidChangedByPathChooser(this);
}

#include "moc_MVPathChooser.cpp"
