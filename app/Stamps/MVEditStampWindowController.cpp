/*
 * Shows one stamp's picture, name and category in a modal dialog and reports how the dialog ended.
 * Showing it fills the widgets from the stamp and the group store, then blocks in exec(); the
 * button handlers leave their answer in m_buttonType. Nothing here writes to the stamp or the
 * store: after a 1, the new values are to be read from customStampName and customStampCategory.
 */
#include "MVEditStampWindowController.h"

#include "MVCreateStampWindowController.h"
#include "MVStampData.h"
#include "MVStampGroupMgr.h"
#include "MVStampModalDialog.h"

#include "localization/MVLocalization.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

MVEditStampWindowController::MVEditStampWindowController() = default;

MVEditStampWindowController::~MVEditStampWindowController() = default;

MVEditStampWindowController *MVEditStampWindowController::share()
{
    return shareWindowController<MVEditStampWindowController>();
}

// Null when the loaded window is not a QDialog; the show and close methods test for that.
QDialog *MVEditStampWindowController::dialog() const { return qobject_cast<QDialog *>(loadedWindow()); }

QWidget *MVEditStampWindowController::windowFromNib(const QString &nibName)
{
    // Closing is routed through windowShouldClose, so that it leaves -1 as the answer.
    auto *d = new MVStampModalDialog([this] { windowShouldClose(dialog()); });
    d->setObjectName(nibName);
    d->setWindowTitle(getLocalizedString(QStringLiteral("Edit Stamp")));
    auto *layout = new QVBoxLayout(d);
    layout->setContentsMargins(18, 16, 18, 12);
    m_customStampImageView = new QLabel(d);
    m_customStampImageView->setObjectName(QStringLiteral("customStampImageView"));
    m_customStampImageView->setFixedSize(178, 90);
    m_customStampImageView->setAlignment(Qt::AlignCenter);
    m_btnSelectStampImage = new QPushButton(getLocalizedString(QStringLiteral("Create Stamp...")), d);
    m_btnSelectStampImage->setObjectName(QStringLiteral("btnSelectStampImage"));
    auto *top = new QHBoxLayout;
    top->addWidget(m_customStampImageView);
    top->addWidget(m_btnSelectStampImage, 0, Qt::AlignBottom);
    layout->addLayout(top);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(getLocalizedString(QStringLiteral("Name:")), d), 0, 0);
    m_txtCustomStampName = new QLineEdit(d);
    m_txtCustomStampName->setObjectName(QStringLiteral("txtCustomStampName"));
    grid->addWidget(m_txtCustomStampName, 0, 1);
    grid->addWidget(new QLabel(getLocalizedString(QStringLiteral("Category:")), d), 1, 0);
    m_cmbCustomStampCategory = new QComboBox(d);
    m_cmbCustomStampCategory->setObjectName(QStringLiteral("cmbCustomStampCategory"));
    m_cmbCustomStampCategory->setEditable(true);
    // The box is editable, so a category that is not listed can be typed. Without this policy,
    // pressing Enter would also add the text to the list.
    m_cmbCustomStampCategory->setInsertPolicy(QComboBox::NoInsert);
    grid->addWidget(m_cmbCustomStampCategory, 1, 1);
    layout->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_btnCustomStampOK = new QPushButton(getLocalizedString(QStringLiteral("OK")), d);
    m_btnCustomStampOK->setObjectName(QStringLiteral("btnCustomStampOK"));
    m_btnCustomStampOK->setDefault(true);
    buttons->addWidget(m_btnCustomStampOK);
    layout->addLayout(buttons);
    // Both fields feed the same check, so OK follows the typing in either of them.
    connect(m_txtCustomStampName, &QLineEdit::textChanged, this, [this] { updateOK(); });
    connect(m_cmbCustomStampCategory, &QComboBox::editTextChanged, this, [this] { updateOK(); });
    connect(m_btnCustomStampOK, &QPushButton::clicked, this, [this] { clickOKBtn(); });
    connect(m_btnSelectStampImage, &QPushButton::clicked, this, [this] { clickSelectStampImageBtn(); });
    return d;
}

int MVEditStampWindowController::showEditStampWindowWithStampData(const std::shared_ptr<MVStampData> &stamp)
{
    QDialog *d = dialog();
    // A missing stamp answers -1, the same as the close box.
    if (!d || !stamp)
        return -1;
    // Cleared for each run, because the controller is shared and still holds the answer of the
    // last one.
    m_buttonType = 0;
    m_editType = 1;
    // A null picture is passed on unscaled; the resulting null pixmap empties the label, which may
    // still show the previous stamp.
    const QImage picture = stamp->stampImage();
    m_customStampImageView->setPixmap(
        QPixmap::fromImage(picture.isNull() ? picture
                                            : picture.scaled(m_customStampImageView->size(), Qt::KeepAspectRatio,
                                                             Qt::SmoothTransformation)));
    m_txtCustomStampName->setText(stamp->stampSubject());
    auto store = MVStampGroupMgr::sharedStampGroupMgr();
    // The list is rebuilt on every run, since the groups may have changed and the box outlives the
    // run.
    m_cmbCustomStampCategory->clear();
    m_cmbCustomStampCategory->addItems(store->stampGroupsNameWithNoEmpty());
    // The first category is the fallback for a stamp whose group is not found or not listed.
    // Otherwise the lines below select the group by its exact name.
    m_cmbCustomStampCategory->setCurrentIndex(0);
    if (auto group = store->stampGroupOfObject(stamp)) {
        const int at = m_cmbCustomStampCategory->findText(group->groupName());
        if (at >= 0)
            m_cmbCustomStampCategory->setCurrentIndex(at);
    }
    // Called directly because setText sends no signal when the text is the same as before, which
    // would leave the button in its old state.
    updateOK();
    // Sized before it is centred: a window never shown still has Qt's default size.
    d->adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = d->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        d->move(frame.topLeft());
    }
    d->exec();
    m_editType = 0;
    return m_buttonType;
}

QString MVEditStampWindowController::customStampName() const { return m_txtCustomStampName->text(); }

QString MVEditStampWindowController::customStampCategory() const { return m_cmbCustomStampCategory->currentText(); }

void MVEditStampWindowController::updateOK()
{
    // The one place that decides whether OK is allowed: both texts must be non-empty. clickOKBtn
    // relies on the button's state instead of testing them again.
    m_btnCustomStampOK->setEnabled(!customStampName().isEmpty() && !customStampCategory().isEmpty());
}

// Public, so it can be called without a click; the guard keeps an incomplete form from being
// accepted that way.
void MVEditStampWindowController::clickOKBtn()
{
    if (!m_btnCustomStampOK->isEnabled())
        return;
    m_buttonType = 1;
    // Only ends exec(). The code 0 is ignored, as showEditStampWindowWithStampData returns
    // m_buttonType.
    dialog()->done(0);
}

// Runs the chooser inside this dialog's own run, and the dialog stays open afterwards. A later OK
// or close box replaces the answer stored here with 1 or -1.
void MVEditStampWindowController::clickSelectStampImageBtn()
{
    // A new stamp; the edited one keeps its picture.
    m_buttonType = shareWindowController<MVCreateStampWindowController>()->showCreateStampWindow();
}

// Sets the answer before done(), since exec() returns to the show method, which reads it.
bool MVEditStampWindowController::windowShouldClose(QWidget *)
{
    m_buttonType = -1;
    if (QDialog *d = dialog())
        d->done(0);
    return false;
}

#include "moc_MVEditStampWindowController.cpp"
