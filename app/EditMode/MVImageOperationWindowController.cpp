/*
 * Runs a sheet that previews one image and lets the user replace, extract, crop, flip or turn it.
 * The widgets are built in code by windowFromNib, windowDidLoad gives them pictures and menu
 * items, and showModalWindow resets the state and opens the sheet. The handlers compute a new
 * m_updatedImage from the untouched m_image or from a chosen file, record the kind of turn, and
 * refresh a scaled preview. Every way out passes through endSheetWithCode, whose code reaches the
 * callback given to showModalWindow. Extracting and cropping are not done here; they are only
 * reported by their end code.
 */
#include "MVImageOperationWindowController.h"

#include "Controls/MVButtonSteppedUp.h"
#include "Controls/MVGrayImageButton.h"
#include "Controls/Skinned/MVFreePopUpButton.h"
#include "PageTools/Pages/MVRotatePicker.h"
#include "Shell/MVMessageBox.h"

#include "controls/ImageNamed.h"
#include "defaults/UserDefaults.h"
#include "localization/MVLocalization.h"
#include "panels/FilePanel.h"
#include "utils/MVUtils.h"
#include "windows/Application.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Side of the square preview label. setImageView scales against the label's width alone, which is
// enough only while the label stays square.
constexpr int kPreviewSide = 300;

// Sends Qt's reject to the controller instead of QDialog, so that Escape ends the sheet with
// EndCancel and the callback runs as for the Cancel button. The owner is a plain pointer and has
// to outlive the dialog's use.
class ImageSheetDialog : public QDialog {
public:
    explicit ImageSheetDialog(MVImageOperationWindowController *owner) : m_owner(owner) {}
    // Escape cancels.
    void reject() override { m_owner->clickCancelButton(); }

private:
    MVImageOperationWindowController *m_owner;
};

// The parent owns the button. It starts without a picture; windowDidLoad adds that through
// pictures().
MVButtonSteppedUp *actionButton(QWidget *parent, const QString &name, const QString &tip)
{
    auto *b = new MVButtonSteppedUp(parent);
    b->setObjectName(name);
    b->setFixedSize(48, 48);
    b->setToolTip(tip);
    return b;
}

void pictures(MVButtonSteppedUp *b, const QString &normal, const QString &down)
{
    // One pressed picture serves both the mouse-over and mouse-down states. The background and
    // disabled slots get null images.
    const QImage pressed = cocoa::imageNamed(down);
    b->updateWithBackgroundImageNormalImageMouseOnImageMouseDownImageDisableImage(
        QImage(), cocoa::imageNamed(normal), pressed, pressed, QImage());
}

// The button leaves its mouse-over look once its panel or menu took over.
void dropMouseOver(QWidget *button)
{
    // sendEvent delivers before it returns, so an event on the stack is enough here; postEvent
    // would need one allocated on the heap.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(button, &leave);
}

// Small sign beside a rotate control, telling which of the three produced the current preview. The
// pixmap is scaled to the fixed 12 by 12 label.
QLabel *marker(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setPixmap(QPixmap::fromImage(cocoa::imageNamed(QStringLiteral("MVRotateMarker"))));
    label->setFixedSize(12, 12);
    label->setScaledContents(true);
    return label;
}

} // namespace

MVImageOperationWindowController::MVImageOperationWindowController() = default;

// The menu is created without a parent, so no Qt parent frees it. Deleting null is harmless if the
// window was never loaded.
MVImageOperationWindowController::~MVImageOperationWindowController() { delete m_extractMenu; }

// Null until a window is loaded, or if the loaded window is not a QDialog; showModalWindow's
// callback therefore tests the result.
QDialog *MVImageOperationWindowController::sheet() const { return qobject_cast<QDialog *>(loadedWindow()); }

// Builds the whole sheet and wires its actions. The nib name is used only as the dialog's object
// name. The member pointers set here belong to the dialog through Qt parenting, so they are valid
// only while it exists.
QWidget *MVImageOperationWindowController::windowFromNib(const QString &nibName)
{
    auto *dialog = new ImageSheetDialog(this);
    dialog->setObjectName(nibName);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(20, 18, 20, 14);
    m_imageView = new QLabel(dialog);
    m_imageView->setObjectName(QStringLiteral("imageView"));
    m_imageView->setFixedSize(kPreviewSide, kPreviewSide);
    m_imageView->setAlignment(Qt::AlignCenter);
    // A label takes no focus by default. This one must, because updatePreviewOf and
    // endSheetWithCode move the focus to it to take it off the control in use.
    m_imageView->setFocusPolicy(Qt::StrongFocus);
    m_imageView->setStyleSheet(QStringLiteral("QLabel#imageView { background: #f0f0f0; border: 1px solid #c8c8c8; }"));
    layout->addWidget(m_imageView, 0, Qt::AlignHCenter);

    auto *actions = new QHBoxLayout;
    actions->addStretch();
    m_buttonReplaceImage = actionButton(dialog, QStringLiteral("buttonReplaceImage"),
                                        getLocalizedString(QStringLiteral("Replace Image")));
    m_buttonExtractImage = actionButton(dialog, QStringLiteral("buttonExtractImage"),
                                        getLocalizedString(QStringLiteral("Extract Image")));
    m_buttonCropImage =
        actionButton(dialog, QStringLiteral("buttonCropImage"), getLocalizedString(QStringLiteral("Crop Image")));
    m_buttonRotateImage = actionButton(dialog, QStringLiteral("buttonRotateImage"),
                                       getLocalizedString(QStringLiteral("Rotate Image")));
    for (auto *b : {m_buttonReplaceImage, m_buttonExtractImage, m_buttonCropImage, m_buttonRotateImage})
        actions->addWidget(b);
    // The rotate row takes the same place.
    m_imageViewFlip = marker(dialog, QStringLiteral("imageViewFlip"));
    m_popButtonFlip = new MVFreePopUpButton(dialog);
    m_popButtonFlip->setObjectName(QStringLiteral("popButtonFlip"));
    m_popButtonFlip->setFixedSize(70, 30);
    m_imageViewRotate = marker(dialog, QStringLiteral("imageViewRotate"));
    m_popButtonRotate = new MVFreePopUpButton(dialog);
    m_popButtonRotate->setObjectName(QStringLiteral("popButtonRotate"));
    m_popButtonRotate->setFixedSize(70, 30);
    m_imageViewPicker = marker(dialog, QStringLiteral("imageViewPicker"));
    m_rotatePicker = new MVRotatePicker(dialog);
    m_rotatePicker->setObjectName(QStringLiteral("rotatePicker"));
    m_rotatePicker->setFixedSize(100, 36);
    // Both rows share one horizontal layout. A hidden widget takes no room in a Qt layout, so the
    // row that alignmentWithType shows ends up centred between the two stretches.
    for (QWidget *w : std::initializer_list<QWidget *>{m_imageViewFlip, m_popButtonFlip, m_imageViewRotate,
                                                       m_popButtonRotate, m_imageViewPicker, m_rotatePicker})
        actions->addWidget(w);
    actions->addStretch();
    layout->addLayout(actions);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_buttonCancel = new MVGrayImageButton(cocoa::fromInterfaceFile, dialog);
    m_buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    m_buttonCancel->awakeFromNib();
    m_buttonCancel->setTitle(getLocalizedString(QStringLiteral("Cancel")));
    m_buttonCancel->setFixedSize(90, 28);
    m_buttonOK = new MVGrayImageButton(cocoa::fromInterfaceFile, dialog);
    m_buttonOK->setObjectName(QStringLiteral("buttonOK"));
    m_buttonOK->awakeFromNib();
    m_buttonOK->setTitle(getLocalizedString(QStringLiteral("OK")));
    m_buttonOK->setFixedSize(90, 28);
    buttons->addWidget(m_buttonCancel);
    buttons->addWidget(m_buttonOK);
    layout->addLayout(buttons);

    connect(m_buttonReplaceImage, &cocoa::Button::action, this, [this] { clickReplaceImageButton(); });
    connect(m_buttonExtractImage, &cocoa::Button::action, this, [this] { clickExtractImageButton(); });
    connect(m_buttonCropImage, &cocoa::Button::action, this, [this] { clickCropImageButton(); });
    connect(m_buttonRotateImage, &cocoa::Button::action, this, [this] { clickRotateImageButton(); });
    connect(m_popButtonFlip, &cocoa::Button::action, this,
            [this] { clickFlipPopButton(m_popButtonFlip->indexOfSelectedItem()); });
    connect(m_popButtonRotate, &cocoa::Button::action, this,
            [this] { clickRotatePopButton(m_popButtonRotate->indexOfSelectedItem()); });
    m_rotatePicker->setAction([this](MVRotatePicker *) { clickRotatePicker(); });
    connect(m_buttonOK, &cocoa::Button::action, this, [this] { clickOKButton(); });
    connect(m_buttonCancel, &cocoa::Button::action, this, [this] { clickCancelButton(); });
    return dialog;
}

// Gives the widgets from windowFromNib their pictures, menu and choices, then shows the row of
// four buttons. It must run after that method, since it uses the member pointers unchecked.
void MVImageOperationWindowController::windowDidLoad()
{
    pictures(m_buttonReplaceImage, QStringLiteral("Tools_Format_image-replaceimage_normal"),
             QStringLiteral("Tools_Format_image-replaceimage_down"));
    pictures(m_buttonExtractImage, QStringLiteral("Tools_Format_image-extractimage_normal"),
             QStringLiteral("Tools_Format_image-extractimage_down"));
    pictures(m_buttonCropImage, QStringLiteral("Tools_Format_image-cropimage_normal"),
             QStringLiteral("Tools_Format_image-cropimage_down"));
    pictures(m_buttonRotateImage, QStringLiteral("Tools_pages_rotate-page_normal"),
             QStringLiteral("Tools_pages_rotate-page_down"));
    // Built once, so a further call would neither double the entries nor connect the signal twice.
    // The data 0 and 1 come back as the tag in clickExtractMenuItem.
    if (!m_extractMenu) {
        m_extractMenu = new QMenu(getLocalizedString(QStringLiteral("Extract Image")));
        QAction *current = m_extractMenu->addAction(getLocalizedString(QStringLiteral("Extract current image")));
        current->setData(0);
        QAction *all = m_extractMenu->addAction(getLocalizedString(QStringLiteral("Extract all images in the PDF files")));
        all->setData(1);
        connect(m_extractMenu, &QMenu::triggered, this, [this](QAction *a) { clickExtractMenuItem(a->data().toInt()); });
    }
    // Titles and pictures are matched by position, and that position is also the number the click
    // handlers switch on. Reordering the titles means changing those handlers too. A missing
    // picture name yields an empty string from value(), not an out-of-range access.
    const auto fill = [](MVFreePopUpButton *pop, const QStringList &titles, const QStringList &images) {
        pop->addItemsWithTitles(titles);
        for (int i = 0; i < pop->numberOfItems(); ++i) {
            pop->itemAtIndex(i)->setData(i);
            MVFreePopUpButton::setImageOfItem(pop->itemAtIndex(i), cocoa::imageNamed(images.value(i)));
        }
        pop->resignMenuItemViews();
        pop->selectItemAtIndex(0);
        // Wide enough for the longest choice beside its picture: the face shows both.
        const QFontMetrics metrics(pop->font());
        int longest = 0;
        for (const QString &title : titles)
            longest = std::max(longest, metrics.horizontalAdvance(title));
        // A longest title of 100 pixels gives 152; one of 10 would give 62 and is raised to 70.
        pop->setFixedWidth(std::max(70, longest + 52));
    };
    fill(m_popButtonFlip,
         {getLocalizedString(QStringLiteral("Original")), getLocalizedString(QStringLiteral("Flip Vertical")),
          getLocalizedString(QStringLiteral("Flip Horizontal"))},
         {QStringLiteral("recovery"), QStringLiteral("photo_flip_vertical"), QStringLiteral("photo_flip_horizontal")});
    fill(m_popButtonRotate,
         {getLocalizedString(QStringLiteral("Original")), getLocalizedString(QStringLiteral("Rotate Right")),
          getLocalizedString(QStringLiteral("Rotate Left")), getLocalizedString(QStringLiteral("Rotate 180°"))},
         {QStringLiteral("recovery"), QStringLiteral("photo_right90"), QStringLiteral("photo_left90"),
          QStringLiteral("photo_rotate180")});
    alignmentWithType(0);
}

// Keeps the opposite of the given turn, brought into 0 to 359: 90 is stored as 270, 0 as 0, and
// 450 becomes -90 and then 270. The second modulo is needed because C++ keeps the sign of a
// negative remainder. Before the window is loaded there is no picker, and only the member is set.
void MVImageOperationWindowController::setRotateValue(int r)
{
    m_oldRotateValue = ((360 - r) % 360 + 360) % 360;
    if (m_rotatePicker)
        m_rotatePicker->setRotate(m_oldRotateValue);
}

// Type 1 shows the flip and rotate controls, another value the four action buttons. Markers are
// hidden in both cases until a choice is made. The stored type later decides which code
// clickOKButton reports.
void MVImageOperationWindowController::alignmentWithType(int t)
{
    const bool rotateRow = t == 1;
    for (QWidget *w : std::initializer_list<QWidget *>{m_buttonReplaceImage, m_buttonExtractImage,
                                                       m_buttonCropImage, m_buttonRotateImage})
        w->setVisible(!rotateRow);
    for (QWidget *w : std::initializer_list<QWidget *>{m_popButtonFlip, m_popButtonRotate, m_rotatePicker})
        w->setVisible(rotateRow);
    for (QLabel *w : {m_imageViewFlip, m_imageViewRotate, m_imageViewPicker})
        w->setVisible(false);
    m_alignmentType = t;
}

void MVImageOperationWindowController::setImageView(const QImage &x)
{
    // Scaled so that any turn of the image still fits.
    const double d = std::hypot(double(m_image.width()), double(m_image.height()));
    // The factor comes from the diagonal of m_image, so turning the picture does not change its
    // scale. An 800 by 600 image has diagonal 1000 and is shown at 300/1000, as 240 by 180. Turned
    // by 45 degrees its box is about 990 wide, or 297 once scaled. Images whose diagonal already
    // fits are not enlarged, and a null image skips scaling.
    const double w = m_imageView->width();
    m_preview = d > w && !x.isNull() ? MVUtils::scaleImageScale(x, w / d) : x;
    m_imageView->setPixmap(QPixmap::fromImage(m_preview));
}

// Opens the sheet over the given window. The sheet is reused, so results from an earlier showing
// are cleared first. m_image must already be set, because the preview is drawn from it.
void MVImageOperationWindowController::showModalWindow(QWidget *window, std::function<void(int)> didEnd)
{
    // The parameter hides the method of the same name, hence this->. The call comes first because
    // the lines below use the widgets.
    this->window();
    setImageView(m_image);
    m_updatedImage = QImage();
    m_rotateType = RotateNone;
    // Cleared again here, since endSheetWithCode leaves it set and clickRotatePicker would
    // otherwise ignore the picker in the next showing.
    m_isEndSheet = false;
    m_buttonOK->setEnabled(false);
    alignmentWithType(0);
    // Without a callback the method stops after the reset and no sheet is opened.
    m_didEnd = std::move(didEnd);
    if (!m_didEnd)
        return;
    // The callback runs later, when the sheet ends; the guarded pointer turns null if the
    // controller has been deleted by then.
    QPointer<MVImageOperationWindowController> self(this);
    cocoa::Application::beginSheet(sheet(), window, [self](int code) {
        if (!self)
            return;
        // The shared sheet outlives the window it was shown on.
        if (QDialog *d = self->sheet())
            d->setParent(nullptr, d->windowFlags());
        // Called through a copy, so a callback that shows the sheet again and thereby replaces
        // m_didEnd does not destroy the function being run.
        auto didEnd = self->m_didEnd;
        if (didEnd)
            didEnd(code);
    });
}

void MVImageOperationWindowController::clickReplaceImageButton()
{
    // Kept in a member because the panel has to live on after this method returns. A new click
    // destroys the panel of the previous one.
    m_openPanel = std::make_unique<cocoa::FilePanel>(cocoa::FilePanel::OpenPanel);
    cocoa::FilePanel *panel = m_openPanel.get();
    panel->setCanChooseFiles(true);
    panel->setCanChooseDirectories(false);
    panel->setAllowsMultipleSelection(false);
    panel->setResolvesAliases(false);
    panel->setAllowedFileTypes({QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("bmp"),
                                QStringLiteral("tif"), QStringLiteral("gif"), QStringLiteral("jpeg"),
                                QStringLiteral("tiff")});
    // The folder is stored as a file URL. If it is missing, not local or no longer a directory,
    // the panel starts in Pictures under the home directory.
    const QString kept = cocoa::UserDefaults::standardUserDefaults().stringForKey(QStringLiteral("kReplaceImageDir"));
    const QString keptDir = QUrl(kept).isLocalFile() ? QUrl(kept).toLocalFile() : QString();
    panel->setDirectory(!keptDir.isEmpty() && QFileInfo(keptDir).isDir() ? keptDir
                                                                          : QDir::homePath() + QStringLiteral("/Pictures"));
    QPointer<MVImageOperationWindowController> self(this);
    // A cancelled panel or an empty path changes nothing: the preview, m_updatedImage and the OK
    // button stay as they were.
    panel->beginSheetModalForWindow(sheet(), [self, panel](int response) {
        if (!self || response != cocoa::FilePanel::OK || panel->path().isEmpty())
            return;
        const QString path = panel->path();
        // The folder is remembered before the file is read, so it is kept even when the image
        // turns out to be unreadable.
        cocoa::UserDefaults::standardUserDefaults().setObjectForKey(
            QUrl::fromLocalFile(QFileInfo(path).absolutePath()).toString(), QStringLiteral("kReplaceImageDir"));
        self->replaceWithFile(path);
    });
    dropMouseOver(m_buttonReplaceImage);
}

// Loads the file as the replacement and enables OK. On failure it shows a message and returns
// false, with the earlier image and button state left alone.
bool MVImageOperationWindowController::replaceWithFile(const QString &path)
{
    QImageReader reader(path);
    // Applies the orientation stored in the file's metadata, so a photo taken sideways is loaded
    // upright.
    reader.setAutoTransform(true);
    const QImage loaded = reader.read();
    if (loaded.isNull()) {
        MVMessageBox::showMessageBoxOkMessage(
            QString(), getLocalizedString(QStringLiteral("The file \"%@\" could not be opened. It may be damaged or "
                                                         "be an invalid file."))
                           .replace(QStringLiteral("%@"), path));
        return false;
    }
    // The result is the image as loaded. The matrix and turn below change only the copy used for
    // the preview.
    m_updatedImage = loaded;
    QImage shown = loaded;
    if (m_matrix) {
        const QTransform t = *m_matrix;
        shown = MVUtils::transformImageTransform(shown, &t);
        // m_oldRotateValue holds the opposite turn, so subtracting it from 360 gives the original
        // one back: setRotateValue(90) stored 270, and 360 - 270 is 90.
        shown = MVUtils::rotateImageRotate(shown, 360 - m_oldRotateValue);
    }
    setImageView(shown);
    m_buttonOK->setEnabled(true);
    return true;
}

void MVImageOperationWindowController::clickExtractImageButton()
{
    // geometry() is relative to the button's parent, so the parent has to do the mapping to screen
    // coordinates. The menu opens 5 pixels below the button.
    QWidget *host = m_buttonExtractImage->parentWidget();
    const QPoint at = m_buttonExtractImage->geometry().bottomLeft() + QPoint(0, 5);
    dropMouseOver(m_buttonExtractImage);
    m_extractMenu->popup(host->mapToGlobal(at));
}

// Tag 0 reports the current image and any other tag all images. The menu is hidden before the
// sheet under it ends.
void MVImageOperationWindowController::clickExtractMenuItem(int tag)
{
    m_extractMenu->hide();
    endSheetWithCode(tag == 0 ? EndExtractCurrent : EndExtractAll);
}

void MVImageOperationWindowController::clickCropImageButton()
{
    dropMouseOver(m_buttonCropImage);
    endSheetWithCode(EndCrop);
}

// Swaps in the rotate row and sets both pop-ups to their first entry. showModalWindow brings the
// four buttons back at the next showing.
void MVImageOperationWindowController::clickRotateImageButton()
{
    alignmentWithType(1);
    m_popButtonFlip->selectItemAtIndex(0);
    m_popButtonRotate->selectItemAtIndex(0);
    dropMouseOver(m_buttonRotateImage);
}

// Shows one marker and hides the other two; a null argument would hide all three.
void MVImageOperationWindowController::showMarker(QLabel *shown)
{
    for (QLabel *w : {m_imageViewFlip, m_imageViewRotate, m_imageViewPicker})
        w->setVisible(w == shown);
}

// Also takes the focus off the pop-up just used. clickRotatePicker calls setImageView directly
// instead, so the picker is not robbed of the focus while it is being used.
void MVImageOperationWindowController::updatePreviewOf(const QImage &image)
{
    setImageView(image);
    m_imageView->setFocus(Qt::OtherFocusReason);
}

// Starts from m_image each time, so a new choice replaces the previous flip or turn and is not
// added to it. The other two controls are put back to their neutral position for the same reason.
void MVImageOperationWindowController::clickFlipPopButton(int item)
{
    showMarker(m_imageViewFlip);
    m_buttonOK->setEnabled(true);
    m_rotatePicker->setRotate(m_oldRotateValue);
    m_popButtonRotate->selectItemAtIndex(0);
    m_popButtonFlip->selectItemAtIndex(item);
    switch (item) {
    case 1:
        m_updatedImage = MVUtils::flipImage(m_image);
        m_rotateType = RotateFlipVertical;
        break;
    case 2:
        // A mirror followed by a half turn equals the mirror across the other axis, so one
        // flipImage serves both choices. If the first mirror sends the top-left pixel to the
        // bottom left, the half turn moves it to the top right.
        m_updatedImage = MVUtils::rotateImageRotate(MVUtils::flipImage(m_image), 180);
        m_rotateType = RotateFlipHorizontal;
        break;
    // Restores the original picture. This comes after showMarker and setEnabled above and undoes
    // both, since there is no change to confirm.
    default:
        m_updatedImage = m_image;
        m_imageViewFlip->setVisible(false);
        m_buttonOK->setEnabled(false);
        m_rotateType = RotateNone;
        break;
    }
    updatePreviewOf(m_updatedImage);
}

// Applies one of the fixed turns to m_image, replacing an earlier flip or turn, and moves the
// picker to the matching angle.
void MVImageOperationWindowController::clickRotatePopButton(int item)
{
    showMarker(m_imageViewRotate);
    m_buttonOK->setEnabled(true);
    m_popButtonFlip->selectItemAtIndex(0);
    m_popButtonRotate->selectItemAtIndex(item);
    // For items 1 to 3, stored is the turn kept in m_rotateValue and shown is the picker's angle.
    // They run in opposite directions, so each pair adds up to 360: 270 and 90, 90 and 270, 180
    // and 180.
    static const int stored[] = {0, 270, 90, 180};
    static const int shown[] = {0, 90, 270, 180};
    // Must come before the tables are indexed: it catches item 0, and also -1 or a number past the
    // end.
    if (item < 1 || item > 3) {
        m_updatedImage = m_image;
        m_imageViewRotate->setVisible(false);
        m_buttonOK->setEnabled(false);
        m_rotatePicker->setRotate(m_oldRotateValue);
        m_rotateType = RotateNone;
        updatePreviewOf(m_updatedImage);
        return;
    }
    const int b = stored[item];
    // The earlier turn is added because the preview includes it. With 270 stored and item 1, the
    // sum is 270 + 270 = 540, the same as clickRotatePicker gets for an angle of 90: 270 - 90 +
    // 360.
    m_updatedImage = MVUtils::rotateImageRotate(m_image, m_oldRotateValue + b);
    m_rotatePicker->setRotate(shown[item]);
    m_rotateValue = b;
    m_rotateType = RotateTurn;
    updatePreviewOf(m_updatedImage);
}

void MVImageOperationWindowController::clickRotatePicker()
{
    // Once the sheet is ending, a late picker action must not replace the chosen result.
    if (m_isEndSheet)
        return;
    showMarker(m_imageViewPicker);
    m_buttonOK->setEnabled(true);
    m_popButtonFlip->selectItemAtIndex(0);
    m_popButtonRotate->selectItemAtIndex(0);
    // Fractions of a degree are dropped, so 45.8 counts as 45 in both the image and the stored
    // value.
    const int p = int(m_rotatePicker->rotate());
    // Adding 360 keeps the sum from going negative for angles up to 360. When the picker stands at
    // m_oldRotateValue the sum is exactly 360, a full turn, and the picture looks as it did at the
    // start.
    m_updatedImage = MVUtils::rotateImageRotate(m_image, m_oldRotateValue - p + 360);
    setImageView(m_updatedImage);
    // An angle of 0 is stored as 360, not 0, so whoever reads m_rotateValue has to treat the two
    // as the same turn.
    m_rotateValue = 360 - p;
    m_rotateType = RotateTurn;
}

// The enabled test also covers calls that do not come from a click on the button. The visible row
// then decides whether a turn or a replacement is reported.
void MVImageOperationWindowController::clickOKButton()
{
    if (!m_buttonOK->isEnabled())
        return;
    endSheetWithCode(m_alignmentType == 1 ? EndRotate : EndReplace);
}

// m_updatedImage is not cleared on cancel, so the end code, not that image, tells whether
// something is to be applied.
void MVImageOperationWindowController::clickCancelButton() { endSheetWithCode(EndCancel); }

void MVImageOperationWindowController::endSheetWithCode(int code)
{
    // Set before the focus moves, because losing the focus may make the picker send its action,
    // which clickRotatePicker then ignores.
    m_isEndSheet = true;
    m_imageView->setFocus(Qt::OtherFocusReason);
    cocoa::Application::endSheet(sheet(), code);
}

#include "moc_MVImageOperationWindowController.cpp"
