/*
 * Builds the appearance form in code and turns its choices into a signature surface. User clicks
 * update the public flags, refreshSurface() copies the chosen parts from m_backupSurface into a
 * target surface, and the preview and the stored result both go through that same step. The backup
 * surface has to be set before anything is drawn, which windowDidLoad() takes care of. The OK,
 * Cancel, Escape and window-close paths meet in end(), which records the code that runModal()
 * returns.
 */
#include "MVSignAppearanceWindowController.h"

#include "MVSignatureSurface.h"
#include "PageTools/MVSheetTitleBar.h"

#include "Controls/MVImageButton.h"
#include "localization/MVLocalization.h"
#include "panels/FilePanel.h"
#include "Shell/MVMessageBox.h"
#include "windows/Application.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Serves both as the fixed size of the preview label and as the size the surface is drawn at, so
// the two stay matched.
constexpr QSize kAppearancePreview(330, 104);

// QDialog turns Escape into reject(), whose default only hides the dialog. Sending it to cancel()
// also stops the modal session, which would otherwise keep running behind a hidden window. The
// owner is a plain pointer and must outlive the dialog.
class AppearanceDialog : public QDialog {
public:
    explicit AppearanceDialog(MVSignAppearanceWindowController *owner) : m_owner(owner) {}
    void reject() override { m_owner->cancel(); }

private:
    MVSignAppearanceWindowController *m_owner;
};

} // namespace

MVSignAppearanceWindowController::MVSignAppearanceWindowController() = default;
MVSignAppearanceWindowController::~MVSignAppearanceWindowController() = default;

// Ignores the nib name and creates the widgets by hand. The values are not set here:
// windowDidLoad() fills them in once the widgets exist.
QWidget *MVSignAppearanceWindowController::windowFromNib(const QString &)
{
    auto *dialog = new AppearanceDialog(this);
    dialog->setObjectName(QStringLiteral("MVSignAppearanceWindowController"));
    // install() hands back the layout through this pointer, so it must run before the first row is
    // added.
    QVBoxLayout *content = nullptr;
    m_titleBar = MVSheetTitleBar::install(dialog, getLocalizedString(QStringLiteral("Configure Signature Appearance")),
                                          &content);
    connect(m_titleBar->closeBtn(), &cocoa::Button::action, this, &MVSignAppearanceWindowController::cancel);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(new QLabel(getLocalizedString(QStringLiteral("Title:"))));
    m_title = new QLineEdit;
    m_title->setObjectName(QStringLiteral("title"));
    titleRow->addWidget(m_title, 1);
    content->addLayout(titleRow);

    m_preview = new QLabel;
    m_preview->setObjectName(QStringLiteral("previewImage"));
    m_preview->setFixedSize(kAppearancePreview);
    m_preview->setFrameShape(QFrame::Box);
    content->addWidget(m_preview, 0, Qt::AlignHCenter);

    auto *picture = new QGroupBox(getLocalizedString(QStringLiteral("Configure Graphic")));
    auto *pictureLayout = new QHBoxLayout(picture);
    m_imageGroup = new QButtonGroup(this);
    // The position in this array becomes the button id, which chooseImageSetting() compares with
    // 0, 1 and 2. Reordering the titles without changing that method would attach the wrong choice
    // to a button.
    const char *pictureTitles[] = {"No graphic", "Imported graphic", "Name"};
    for (int tag = 0; tag < 3; ++tag) {
        auto *radio = new QRadioButton(getLocalizedString(QString::fromLatin1(pictureTitles[tag])));
        radio->setObjectName(QStringLiteral("imageSetting%1").arg(tag));
        m_imageGroup->addButton(radio, tag);
        pictureLayout->addWidget(radio);
    }
    m_importBtn = new QPushButton(getLocalizedString(QStringLiteral("Import Graphic...")));
    m_importBtn->setObjectName(QStringLiteral("importImage"));
    pictureLayout->addWidget(m_importBtn);
    content->addWidget(picture);

    auto *text = new QGroupBox(getLocalizedString(QStringLiteral("Configure Text")));
    auto *textLayout = new QGridLayout(text);
    // The object names repeat the names of the flags that the boxes drive, spelling included.
    const auto box = [](const char *title, const char *object) {
        auto *b = new QCheckBox(getLocalizedString(QString::fromLatin1(title)));
        b->setObjectName(QString::fromLatin1(object));
        return b;
    };
    m_name = box("Name", "isNameVisiable");
    m_location = box("Location", "isPositionVisiable");
    m_dn = box("Distinguished name", "isDisNameVisiable");
    m_logo = box("Logo", "isFlagVisiable");
    m_date = box("Date", "isDateVisiable");
    m_reason = box("Reason", "isReasonVisiable");
    m_version = box("Version", "isAdobeVersionVisiable");
    m_labels = box("Labels", "isLabelVisiable");
    const QList<QCheckBox *> boxes{m_name, m_location, m_dn, m_logo, m_date, m_reason, m_version, m_labels};
    for (int i = 0; i < boxes.size(); ++i) {
        // Four boxes to a row: index 5, the reason box, lands in row 1, column 1.
        textLayout->addWidget(boxes[i], i / 4, i % 4);
        // clicked, not toggled, because setChecked() does not emit it. With toggled, the first
        // setChecked(true) in fillDefaultValues() would run readBoxes() while the logo box was
        // still unchecked, and isFlagVisiable would drop to false before its own box was set.
        connect(boxes[i], &QCheckBox::clicked, this, &MVSignAppearanceWindowController::switchTextSettings);
    }
    content->addWidget(text);

    auto *direction = new QGroupBox(getLocalizedString(QStringLiteral("Text Direction")));
    auto *directionLayout = new QHBoxLayout(direction);
    m_textGroup = new QButtonGroup(this);
    // As with the pictures, the array position is the id that chooseTextAttributes() tests.
    const char *directionTitles[] = {"Auto", "Left to right", "Right to left"};
    for (int tag = 0; tag < 3; ++tag) {
        auto *radio = new QRadioButton(getLocalizedString(QString::fromLatin1(directionTitles[tag])));
        radio->setObjectName(QStringLiteral("textAttributes%1").arg(tag));
        m_textGroup->addButton(radio, tag);
        directionLayout->addWidget(radio);
    }
    content->addWidget(direction);

    auto *buttons = new QHBoxLayout;
    m_cancelBtn = new QPushButton(getLocalizedString(QStringLiteral("Cancel")));
    m_okBtn = new QPushButton(getLocalizedString(QStringLiteral("OK")));
    m_okBtn->setObjectName(QStringLiteral("okButton"));
    m_okBtn->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(m_cancelBtn);
    buttons->addWidget(m_okBtn);
    content->addLayout(buttons);

    // idClicked stays silent on setChecked(), so the slots can check a radio button themselves
    // without being called again.
    connect(m_imageGroup, &QButtonGroup::idClicked, this, &MVSignAppearanceWindowController::chooseImageSetting);
    connect(m_textGroup, &QButtonGroup::idClicked, this, &MVSignAppearanceWindowController::chooseTextAttributes);
    connect(m_importBtn, &QPushButton::clicked, this, &MVSignAppearanceWindowController::importImage);
    connect(m_okBtn, &QPushButton::clicked, this, &MVSignAppearanceWindowController::ok);
    connect(m_cancelBtn, &QPushButton::clicked, this, &MVSignAppearanceWindowController::cancel);
    return dialog;
}

// The backup comes first, since updatePreviewImage() returns without drawing while it is null. The
// defaults come before the preview so that the first picture already shows them.
void MVSignAppearanceWindowController::windowDidLoad()
{
    m_backupSurface = MVSignatureSurface::standardSurface();
    fillDefaultValues();
    updatePreviewImage();
}

// Gives null for a tag outside 0 to 2, because the group has no button with that id. The group
// itself must exist, so the window has to be built first.
QRadioButton *MVSignAppearanceWindowController::imageRadio(int tag) const
{
    return qobject_cast<QRadioButton *>(m_imageGroup->button(tag));
}

QRadioButton *MVSignAppearanceWindowController::textAttributesRadio(int tag) const
{
    return qobject_cast<QRadioButton *>(m_textGroup->button(tag));
}

// Sets the flags and the widgets together, as neither follows the other from code. It leaves the
// title and the imported image alone and does not redraw, so the caller must call
// updatePreviewImage() afterwards.
void MVSignAppearanceWindowController::fillDefaultValues()
{
    isShowNoImage = isShowImportedImage = false;
    isShowCommonName = true;
    isNameVisiable = isFlagVisiable = isDateVisiable = isLabelVisiable = true;
    isPositionVisiable = isDisNameVisiable = isReasonVisiable = isAdobeVersionVisiable = false;
    isTextAttrAuto = true;
    isTextAttrLeftToRight = isTextAttrRightToLeft = false;
    imageRadio(2)->setChecked(true);
    textAttributesRadio(0)->setChecked(true);
    m_name->setChecked(isNameVisiable);
    m_location->setChecked(isPositionVisiable);
    m_dn->setChecked(isDisNameVisiable);
    m_logo->setChecked(isFlagVisiable);
    m_date->setChecked(isDateVisiable);
    m_reason->setChecked(isReasonVisiable);
    m_version->setChecked(isAdobeVersionVisiable);
    m_labels->setChecked(isLabelVisiable);
}

// The boxes win over the flags. A flag changed directly from outside is overwritten at the next
// box click or at OK unless its box is changed too.
void MVSignAppearanceWindowController::readBoxes()
{
    isNameVisiable = m_name->isChecked();
    isPositionVisiable = m_location->isChecked();
    isDisNameVisiable = m_dn->isChecked();
    isFlagVisiable = m_logo->isChecked();
    isDateVisiable = m_date->isChecked();
    isReasonVisiable = m_reason->isChecked();
    isAdobeVersionVisiable = m_version->isChecked();
    isLabelVisiable = m_labels->isChecked();
}

// Derives all three flags from one tag, so at most one is true: tag 1 gives false, true, false. An
// unknown tag such as 3 clears all three and leaves the radio buttons as they were.
void MVSignAppearanceWindowController::chooseImageSetting(int tag)
{
    isShowNoImage = tag == 0;
    isShowImportedImage = tag == 1;
    isShowCommonName = tag == 2;
    // Needed when the call comes from code, as in importImage(); after a user click the button is
    // already checked.
    if (QRadioButton *radio = imageRadio(tag))
        radio->setChecked(true);
    updatePreviewImage();
}

// Works like chooseImageSetting(), with 0 for auto, 1 for left to right and 2 for right to left.
void MVSignAppearanceWindowController::chooseTextAttributes(int tag)
{
    isTextAttrAuto = tag == 0;
    isTextAttrLeftToRight = tag == 1;
    isTextAttrRightToLeft = tag == 2;
    if (QRadioButton *radio = textAttributesRadio(tag))
        radio->setChecked(true);
    updatePreviewImage();
}

void MVSignAppearanceWindowController::switchTextSettings()
{
    readBoxes();
    updatePreviewImage();
}

QString MVSignAppearanceWindowController::title() const { return m_title->text(); }
void MVSignAppearanceWindowController::setTitle(const QString &title) { m_title->setText(title); }

// Stores the picture without selecting it. It shows up only while isShowImportedImage is set, so
// importImage() follows with chooseImageSetting(1).
void MVSignAppearanceWindowController::setImportedImage(const QImage &image)
{
    m_importedImage = image;
    updatePreviewImage();
}

// Cancelling the panel or picking an unreadable file returns early, leaving the previous picture
// and the selected choice untouched.
void MVSignAppearanceWindowController::importImage()
{
    cocoa::FilePanel panel(cocoa::FilePanel::OpenPanel);
    panel.setCanChooseFiles(true);
    panel.setCanChooseDirectories(false);
    panel.setAllowsMultipleSelection(false);
    panel.setAllowedFileTypes({QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                               QStringLiteral("tif"), QStringLiteral("tiff"), QStringLiteral("bmp"),
                               QStringLiteral("gif")});
    if (panel.runModal() != cocoa::FilePanel::OK)
        return;
    QImageReader reader(panel.path());
    // Must be set before read(), so that an orientation stored in the file, as in many camera
    // photos, is applied to the pixels.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        MVMessageBox::showMessageBoxOkMessage(QString(),
                                              getLocalizedString(QStringLiteral("The image could not be read.")));
        return;
    }
    setImportedImage(image);
    chooseImageSetting(1);
}

// Writes every part on each call, passing a null string or image for a part that is switched off,
// so nothing left over in the target survives. For example, tag 1 sets the imported graphic and
// empties the common name. The backup must not be null here.
void MVSignAppearanceWindowController::refreshSurface(MVSignatureSurface &surface) const
{
    const MVSignatureSurface &backup = *m_backupSurface;
    surface.setGraphic(isShowImportedImage ? m_importedImage : QImage());
    surface.setCommonName(isShowCommonName ? backup.commonName() : QString());
    surface.setName(isNameVisiable ? backup.nameValue() : QString());
    surface.setLocation(isPositionVisiable ? backup.locationValue() : QString());
    surface.setDistinguishedName(isDisNameVisiable ? backup.distinguishedNameValue() : QString());
    surface.setDate(isDateVisiable ? backup.dateValue() : QString());
    surface.setReason(isReasonVisiable ? backup.reasonValue() : QString());
    surface.setVersion(isAdobeVersionVisiable ? backup.versionValue() : QString());
    surface.setLogo(isFlagVisiable ? backup.logo() : QImage());
    surface.setLabelState(isLabelVisiable);
    // Auto and left to right give the same result, true; choosing right to left gives false.
    surface.setAlignToLeft(isTextAttrLeftToRight || isTextAttrAuto);
}

void MVSignAppearanceWindowController::updatePreviewImage()
{
    // Lets setters such as setImportedImage() run before the window is loaded. The backup is set
    // in windowDidLoad(), when the preview label already exists.
    if (!m_backupSurface)
        return;
    // A copy: the preview changes nothing of the standard appearance.
    MVSignatureSurface preview(*MVSignatureSurface::standardSurface());
    refreshSurface(preview);
    m_previewImage = preview.drawWithSize(QSizeF(kAppearancePreview));
    m_preview->setPixmap(QPixmap::fromImage(m_previewImage));
}

// Trims the title first, so " Approval " is stored as "Approval" and a title of blanks only falls
// back to "Created" plus the date description. The new surface then gets its parts from
// refreshSurface(), just as the preview did.
std::shared_ptr<MVSignatureSurface> MVSignAppearanceWindowController::createSurface()
{
    QString name = m_title->text().trimmed();
    if (name.isEmpty())
        name = QStringLiteral("Created %1").arg(MVSignatureSurface::standardDateDescription());
    auto surface = MVSignatureSurface::initWithTitle(name);
    refreshSurface(*surface);
    if (!MVSignatureSurface::writeSurfacesToLocation({surface}))
        MVMessageBox::showMessageBoxOkMessage(
            QString(), getLocalizedString(QStringLiteral("The signature appearance could not be saved.")));
    return surface;
}

int MVSignAppearanceWindowController::runModal()
{
    // Cleared so that an OK from an earlier run cannot be reported again. The flags, boxes and
    // title are not reset and carry over to the next run.
    m_result = 0;
    MVSheetTitleBar::centre(window());
    cocoa::Application::runModalForWindow(window());
    return m_result;
}

void MVSignAppearanceWindowController::ok()
{
    // Read once more because a box changed with setChecked() emits no click and would not have
    // reached its flag. This must come before createSurface(), which works from the flags.
    readBoxes();
    m_created = createSurface();
    end(1);
}

void MVSignAppearanceWindowController::cancel()
{
    end(0);
}

// Answers false because end() has already hidden the window, which is kept for another run instead
// of being closed.
bool MVSignAppearanceWindowController::windowShouldClose(QWidget *)
{
    end(0);
    return false;
}

// The code is stored before the session is stopped, as runModal() returns m_result once the modal
// call comes back. Only a window that is already loaded is hidden.
void MVSignAppearanceWindowController::end(int code)
{
    m_result = code;
    cocoa::Application::stopModalWithCode(code);
    if (QWidget *w = loadedWindow())
        w->hide();
}

#include "moc_MVSignAppearanceWindowController.cpp"
