/*
 * Builds the folder name sheet and keeps its OK button in step with what the delegate accepts.
 * Each text change leads to textDidChange, which asks the delegate and enables or disables OK. The
 * name can be set before or after the window is built; the typed text reaches m_folderName only
 * through clickOK, so a caller reads folderName() after the sheet ends with 1.
 */
#include "MVCreateDirWindowController.h"

#include "MVCloudferry.h"
#include "MVCreateFolderProtocol.h"
#include "windows/Application.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

MVCreateDirWindowController::MVCreateDirWindowController()
    : cocoa::WindowController(QStringLiteral("MVCreateDirWindowController"))
{
}

MVCreateDirWindowController::~MVCreateDirWindowController() = default;

QWidget *MVCreateDirWindowController::windowFromNib(const QString &)
{
    auto *dialog = new QDialog;
    cloudferry::dressWindow(dialog, QStringLiteral("MVCreateDirWindowController"));
    dialog->setFixedWidth(360);
    m_edit = new QLineEdit(dialog);
    m_ok = new QPushButton(QStringLiteral("OK"), dialog);
    m_ok->setDefault(true);
    auto *cancel = new QPushButton(cloudferry::text(QStringLiteral("MVCancel")), dialog);
    connect(m_ok, &QPushButton::clicked, this, [this] { clickOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { clickCancel(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(m_ok);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(m_edit);
    layout->addLayout(buttons);
    return dialog;
}

void MVCreateDirWindowController::windowDidLoad()
{
    connect(m_edit, &QLineEdit::textChanged, this, [this] { textDidChange(); });
    // A name given before the field existed is put in now. The flag, not an empty string, tells
    // whether one was given.
    if (m_nameSet)
        m_edit->setText(m_folderName);
    // Asked once by hand, because with no preset name no change signal has fired and OK would keep
    // its initial enabled state.
    textDidChange();
}

QDialog *MVCreateDirWindowController::sheet()
{
    return static_cast<QDialog *>(window());
}

void MVCreateDirWindowController::setFolderName(const QString &name)
{
    m_folderName = name;
    m_nameSet = true;
    // Before the window is built there is no field; windowDidLoad then picks the name up from
    // m_folderName.
    if (m_edit) {
        m_edit->setText(name);
        // Setting the same text again emits no textChanged, so the delegate is asked here in any
        // case.
        textDidChange();
    }
}

void MVCreateDirWindowController::textDidChange()
{
    // Without a delegate OK stays disabled. setDelegate does not ask again, so set the delegate
    // before the window loads or before the name is set.
    if (m_ok)
        m_ok->setEnabled(m_delegate && m_delegate->canUserDirName(m_edit->text()));
}

void MVCreateDirWindowController::clickOK()
{
    if (!m_ok->isEnabled())
        return;
    m_folderName = m_edit->text();
    cocoa::Application::endSheet(sheet(), 1);
}

void MVCreateDirWindowController::clickCancel()
{
    cocoa::Application::endSheet(sheet(), 0);
}
