/*
 * Runs a modal dialog in which the user picks an icon picture. Browse and a drop on the preview
 * both put the image into the view first and then call setFileNameValue, which shows the path and
 * updates the OK button. The preview is the one place the picture is kept: iconImage reads it from
 * there, for the OK button and for the caller after the dialog ends.
 */
#include "MVSelectIcomWindowController.h"

#include "MVFormImageView.h"
#include "MVOpenPanel.h"

#include "defaults/UserDefaults.h"
#include "localization/MVLocalization.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

const char *const MVSelectIcomWindowController::kFormIconPath = "kFormIconPath";

MVSelectIcomWindowController::MVSelectIcomWindowController() = default;

MVSelectIcomWindowController::~MVSelectIcomWindowController()
{
    // The view holds a plain pointer to this object, so it is cleared in case the view lives
    // longer. The view is null if the window was never built.
    if (m_formImageView)
        m_formImageView->setDelegate(nullptr);
}

QWidget *MVSelectIcomWindowController::windowFromNib(const QString &nibName)
{
    // The layout is built in code; nibName serves just as the object name.
    auto *w = new QWidget(nullptr, Qt::Dialog);
    w->setObjectName(nibName);
    w->setWindowTitle(getLocalizedString(QStringLiteral("Select Icon")));
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(20, 16, 20, 14);
    auto *fileRow = new QHBoxLayout;
    m_txtLabFile = new QLabel(getLocalizedString(QStringLiteral("File:")), w);
    m_txtFileName = new QLineEdit(w);
    // Read-only because typing a path here would not load a picture.
    m_txtFileName->setReadOnly(true);
    m_txtFileName->setMinimumWidth(300);
    m_btnBrowse = new QPushButton(getLocalizedString(QStringLiteral("Browse...")), w);
    fileRow->addWidget(m_txtLabFile);
    fileRow->addWidget(m_txtFileName, 1);
    fileRow->addWidget(m_btnBrowse);
    layout->addLayout(fileRow);
    m_boxSample = new QGroupBox(getLocalizedString(QStringLiteral("Sample")), w);
    auto *sample = new QVBoxLayout(m_boxSample);
    m_formImageView = new MVFormImageView(m_boxSample);
    m_formImageView->setMinimumSize(200, 160);
    m_formImageView->setDelegate(this);
    sample->addWidget(m_formImageView);
    layout->addWidget(m_boxSample, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_btnCancel = new QPushButton(getLocalizedString(QStringLiteral("Cancel")), w);
    m_btnOK = new QPushButton(getLocalizedString(QStringLiteral("OK")), w);
    m_btnOK->setDefault(true);
    buttons->addWidget(m_btnCancel);
    buttons->addWidget(m_btnOK);
    layout->addLayout(buttons);
    connect(m_btnBrowse, &QPushButton::clicked, this, [this] { clickBrowerBtn(); });
    connect(m_btnOK, &QPushButton::clicked, this, [this] { clickOKBtn(); });
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { clickCancelBtn(); });
    // The window is a plain QWidget with a dialog flag, not a QDialog, so Escape does not close it
    // by itself.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), w);
    connect(escape, &QShortcut::activated, this, [this] { clickCancelBtn(); });
    return w;
}

int MVSelectIcomWindowController::showFormIconWindow()
{
    // The widget members stay null until windowFromNib has run, so window() comes before they are
    // used.
    window();
    centerWindow();
    // Clears the answer, path and picture of an earlier run, so that OK starts disabled.
    m_buttonType = 0;
    m_txtFileName->clear();
    m_formImageView->setImage(QImage());
    updateOKButton();
    return runModal();
}

QImage MVSelectIcomWindowController::iconImage() const
{
    return m_formImageView ? m_formImageView->image() : QImage();
}

void MVSelectIcomWindowController::setFileNameValue(const QString &path)
{
    window();
    m_txtFileName->setText(path);
    updateOKButton();
}

void MVSelectIcomWindowController::updateOKButton()
{
    // A file that could not be read leaves a null image, so its path is shown but OK stays
    // disabled.
    m_btnOK->setEnabled(!iconImage().isNull());
}

void MVSelectIcomWindowController::clickBrowerBtn()
{
    auto panel = MVOpenPanel::openPanel();
    panel->setImageTypePopBtn(
        getLocalizedString(QStringLiteral("All Image,PNG,BMP,JPG,GIF,TIF")).split(QLatin1Char(',')));
    panel->setCanChooseFiles(true);
    panel->setCanChooseDirectories(false);
    panel->setAllowsMultipleSelection(false);
    panel->setResolvesAliases(false);
    auto &defaults = cocoa::UserDefaults::standardUserDefaults();
    const QString last = defaults.stringForKey(QString::fromLatin1(kFormIconPath));
    // The remembered folder may have been removed since, in which case the home folder is used.
    panel->setDirectory(!last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::homePath());
    panel->setAllowedFileTypes(MVOpenPanel::fileTypesForIndex(0));
    if (panel->runModal() == cocoa::FilePanel::OK) {
        const QString path = panel->path();
        // Stores the folder rather than the file, and does so before reading, so the folder is
        // remembered even if the picture cannot be read.
        defaults.setObjectForKey(QFileInfo(path).absolutePath(), QString::fromLatin1(kFormIconPath));
        QImageReader reader(path);
        reader.setAutoTransform(true);
        // Must come before setFileNameValue, which sets the OK button from the image now in the
        // view.
        m_formImageView->setImage(reader.read());
        setFileNameValue(path);
    }
    // Cancelling the panel skips the block above and keeps the earlier picture, path and
    // remembered folder.
    updateOKButton();
}

void MVSelectIcomWindowController::clickOKBtn() { endWithButton(1); }

void MVSelectIcomWindowController::clickCancelBtn() { endWithButton(0); }

#include "moc_MVSelectIcomWindowController.cpp"
