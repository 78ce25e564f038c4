/*
 * Runs the chooser as a loop around a modal dialog. A click only records its tag and ends the
 * dialog; showCreateStampWindow then starts the chosen way through runChoice and either returns
 * its answer or, on 0, shows the dialog again. The image-file way first asks for a file, decodes
 * it and hands the picture to the create-stamp-image window. m_chosenTag and m_buttonType carry
 * the result out of the button and close handlers.
 */
#include "MVCreateStampWindowController.h"

#include "MVCaptureWindowController.h"
#include "MVCreateStampImageWindowController.h"
#include "MVStampModalDialog.h"

#include "Controls/MVImageButton.h"
#include "Shell/MVMessageBox.h"

#include "controls/ImageNamed.h"
#include "defaults/UserDefaults.h"
#include "localization/MVLocalization.h"
#include "panels/FilePanel.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QScreen>

namespace {

// Settings key for the folder of the last chosen picture: createFromImageFile writes it,
// chooseImageFile reads it.
const QString kFormIconPath = QStringLiteral("kFormIconPath");

} // namespace

MVCreateStampWindowController::MVCreateStampWindowController() = default;

MVCreateStampWindowController::~MVCreateStampWindowController() = default;

QDialog *MVCreateStampWindowController::dialog() const { return qobject_cast<QDialog *>(loadedWindow()); }

QWidget *MVCreateStampWindowController::windowFromNib(const QString &nibName)
{
    // The callback goes through windowShouldClose, which clears the tag, so that the loop below
    // ends with -1.
    auto *d = new MVStampModalDialog([this] { windowShouldClose(dialog()); });
    d->setObjectName(nibName);
    d->setWindowFlag(Qt::FramelessWindowHint);
    auto *grid = new QGridLayout(d);
    grid->setContentsMargins(24, 20, 24, 20);
    grid->setHorizontalSpacing(24);
    // The three arrays run in parallel and their index is the tag, so their order must match the
    // cases of runChoice.
    const char *pictures[] = {"Stamp_type", "Stamp_draw", "Stamp_captured", "Stamp_file"};
    const char *names[] = {"keydownStampBtn", "pencilStampBtn", "photeStampBtn", "imageStampBtn"};
    const char *titles[] = {"Type", "Draw", "Camera", "Image"};
    for (int tag = 0; tag < 4; ++tag) {
        auto *b = new MVImageButton(d);
        b->setObjectName(QString::fromLatin1(names[tag]));
        b->setFixedSize(72, 72);
        b->setTag(tag);
        b->setNormalImage(cocoa::imageNamed(QString::fromLatin1(pictures[tag])));
        m_buttons[tag] = b;
        m_labels[tag] = new QLabel(getLocalizedString(QString::fromLatin1(titles[tag])), d);
        m_labels[tag]->setAlignment(Qt::AlignCenter);
        grid->addWidget(b, 0, tag, Qt::AlignCenter);
        grid->addWidget(m_labels[tag], 1, tag, Qt::AlignCenter);
        // The tag is captured by value, since the loop variable is long gone when a click arrives.
        connect(b, &cocoa::Button::action, this, [this, tag] { clickCreateStampBtn(tag); });
    }
    return d;
}

// Ends the run without a choice: with the tag at -1 showCreateStampWindow leaves its loop and
// answers -1. The code given to done() is not read; the members hold the result.
bool MVCreateStampWindowController::windowShouldClose(QWidget *)
{
    m_buttonType = -1;
    m_chosenTag = -1;
    if (QDialog *d = dialog())
        d->done(0);
    return false;
}

// Each round shows the dialog, then runs the chosen way. Example: a click on Draw sets the tag to
// 1; if the drawing window answers 0 for Back, the loop starts over, and if it answers 1, that is
// returned.
int MVCreateStampWindowController::showCreateStampWindow()
{
    QDialog *d = dialog();
    if (!d)
        return -1;
    // Grey, whatever the base gave.
    QPalette palette = d->palette();
    palette.setColor(QPalette::Window, QColor(0xe6, 0xe6, 0xe6));
    d->setPalette(palette);
    for (;;) {
        // Reset in every round, or a dialog that ended without a click would run the previous
        // round's choice again.
        m_buttonType = -1;
        m_chosenTag = -1;
        // Sized before it is centred: a window never shown still has Qt's default size.
        d->adjustSize();
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect frame = d->frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            d->move(frame.topLeft());
        }
        // Blocks until done() is called. The chooser is hidden again by the time runChoice opens
        // the next window.
        d->exec();
        if (m_chosenTag < 0)
            return m_buttonType;
        m_buttonType = runChoice(m_chosenTag);
        if (m_buttonType != 0)
            return m_buttonType;
    }
}

// Must not open the next window here: that would nest it inside the chooser's own exec(). The work
// waits until exec() has returned.
void MVCreateStampWindowController::clickCreateStampBtn(int tag)
{
    m_chosenTag = tag;
    if (QDialog *d = dialog())
        d->done(0);
}

int MVCreateStampWindowController::runChoice(int tag)
{
    // Tags 0 and 1 are passed on unchanged as the create type. An unknown tag answers -1, which
    // ends the loop.
    switch (tag) {
    case 0:
    case 1: return MVCreateStampImageWindowController::share()->showCreateStampIamgeWindowWithType(tag, QImage());
    case 2: return MVCaptureWindowController::share()->showCaptureWindow();
    case 3: return chooseImageFile();
    default: return -1;
    }
}

int MVCreateStampWindowController::chooseImageFile()
{
    // Held in a member so that openPanel() can reach the panel while it runs; each call replaces
    // the previous one.
    m_openPanel = std::make_unique<cocoa::FilePanel>(cocoa::FilePanel::OpenPanel);
    m_openPanel->setAllowedFileTypes({QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("gif"),
                                      QStringLiteral("tiff"), QStringLiteral("tif"), QStringLiteral("bmp"),
                                      QStringLiteral("jpeg")});
    m_openPanel->setCanCreateDirectories(true);
    m_openPanel->setCanChooseFiles(true);
    m_openPanel->setCanChooseDirectories(false);
    m_openPanel->setAllowsMultipleSelection(false);
    m_openPanel->setResolvesAliases(false);
    const QString kept = cocoa::UserDefaults::standardUserDefaults().stringForKey(kFormIconPath);
    // The remembered folder may have been removed since, in which case the panel starts in the
    // home folder.
    m_openPanel->setDirectory(!kept.isEmpty() && QFileInfo::exists(kept) ? kept : QDir::homePath());
    // Cancelling answers -1 and so ends the chooser too, unlike an unreadable file, which answers
    // 0 and brings it back.
    if (m_openPanel->runModal() != cocoa::FilePanel::OK || m_openPanel->path().isEmpty())
        return -1;
    return createFromImageFile(m_openPanel->path());
}

int MVCreateStampWindowController::createFromImageFile(const QString &path)
{
    // Stored before decoding, so the folder is remembered even when the file turns out to be
    // unreadable.
    cocoa::UserDefaults::standardUserDefaults().setObjectForKey(QFileInfo(path).absolutePath(), kFormIconPath);
    QImageReader reader(path);
    // Applies the orientation noted in the file; without it a photo stored sideways would become a
    // sideways stamp.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        MVMessageBox::showMessageBoxOkMessage(
            QString(), getLocalizedString(QStringLiteral("The file \"%@\" could not be opened. It may be damaged or "
                                                         "be an invalid file."))
                           .replace(QStringLiteral("%@"), path));
        return 0;
    }
    return MVCreateStampImageWindowController::share()->showCreateStampIamgeWindowWithType(3, image);
}

#include "moc_MVCreateStampWindowController.cpp"
