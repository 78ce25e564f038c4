/*
 * Runs one modal dialog for three ways to make a stamp: typed text, a pencil drawing or a cropped
 * picture, with a name and a category below. showCreateStampIamgeWindowWithType fills the shared
 * window, picks the page and blocks until it closes, answering 1 for Done, 0 for Back and -1 for
 * the close box. Done is enabled while both names are filled and the current page has content.
 * clickDoneBtn builds the stamp from that page, hands it to the group manager, closes the dialog
 * and then posts the selection.
 */
#include "MVCreateStampImageWindowController.h"

#include "MVContentViewController.h"
#include "MVCustomStampData.h"
#include "MVPageViewAnnotStamp.h"
#include "MVStampGroupMgr.h"
#include "MVStampModalDialog.h"

#include "localization/MVLocalization.h"
#include "notifications/NotificationCenter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

MVCreateStampImageWindowController::MVCreateStampImageWindowController() = default;

MVCreateStampImageWindowController::~MVCreateStampImageWindowController() = default;

MVCreateStampImageWindowController *MVCreateStampImageWindowController::share()
{
    return shareWindowController<MVCreateStampImageWindowController>();
}

QDialog *MVCreateStampImageWindowController::dialog() const { return qobject_cast<QDialog *>(loadedWindow()); }

QWidget *MVCreateStampImageWindowController::windowFromNib(const QString &nibName)
{
    auto *d = new MVStampModalDialog([this] { windowShouldClose(dialog()); });
    d->setObjectName(nibName);
    d->setWindowTitle(getLocalizedString(QStringLiteral("Create Stamp")));
    auto *layout = new QVBoxLayout(d);
    layout->setContentsMargins(16, 14, 16, 12);
    m_tabView = new QTabWidget(d);
    m_tabView->setObjectName(QStringLiteral("createStampImageTabView"));
    // The pages are created without a parent; addTab hands them to the tab widget, which owns them
    // from then on.
    m_contentViewController = new MVContentViewController;
    m_contentViewController->setDelegate(this);
    m_pencilViewController = new MVPencilViewController;
    m_pencilViewController->setDelegate(this);
    m_cropScroll = new QScrollArea;
    m_cropScroll->setObjectName(QStringLiteral("cropScroll"));
    m_cropScroll->setFixedSize(464, 264);
    // The scroll area leaves the crop view's size alone, so the code here has to set it.
    m_cropScroll->setWidgetResizable(false);
    m_cropView = new CropImageView;
    m_cropView->setObjectName(QStringLiteral("viewCropImageView"));
    m_cropView->resize(460, 260);
    m_cropScroll->setWidget(m_cropView);
    m_cropView->setDelegate(this);
    auto *cropPage = new QWidget;
    auto *cropLayout = new QVBoxLayout(cropPage);
    cropLayout->addWidget(m_cropScroll, 0, Qt::AlignCenter);
    // The order fixes the page numbers used throughout: 0 text, 1 drawing, 2 image.
    m_tabView->addTab(m_contentViewController, getLocalizedString(QStringLiteral("Text")));
    m_tabView->addTab(m_pencilViewController, getLocalizedString(QStringLiteral("Draw")));
    m_tabView->addTab(cropPage, getLocalizedString(QStringLiteral("Image")));
    // The way the window was opened for chooses the tab.
    m_tabView->tabBar()->hide();
    layout->addWidget(m_tabView);

    auto *names = new QGridLayout;
    names->addWidget(new QLabel(getLocalizedString(QStringLiteral("Name:")), d), 0, 0);
    m_txtStampSubject = new QLineEdit(d);
    m_txtStampSubject->setObjectName(QStringLiteral("txtStampSubject"));
    names->addWidget(m_txtStampSubject, 0, 1);
    names->addWidget(new QLabel(getLocalizedString(QStringLiteral("Category:")), d), 1, 0);
    m_cmbCategory = new QComboBox(d);
    m_cmbCategory->setObjectName(QStringLiteral("cmbCategory"));
    m_cmbCategory->setEditable(true);
    // Pressing Enter in the category field does not add the typed name to the list; a new category
    // is passed on by Done.
    m_cmbCategory->setInsertPolicy(QComboBox::NoInsert);
    names->addWidget(m_cmbCategory, 1, 1);
    QFont small = m_txtStampSubject->font();
    small.setPointSize(12);
    m_txtStampSubject->setFont(small);
    m_cmbCategory->setFont(small);
    layout->addLayout(names);

    auto *buttons = new QHBoxLayout;
    m_btnBack = new QPushButton(getLocalizedString(QStringLiteral("Back")), d);
    m_btnBack->setObjectName(QStringLiteral("btnBack"));
    m_btnDone = new QPushButton(getLocalizedString(QStringLiteral("Done")), d);
    m_btnDone->setObjectName(QStringLiteral("btnDone"));
    m_btnDone->setDefault(true);
    buttons->addWidget(m_btnBack);
    buttons->addStretch();
    buttons->addWidget(m_btnDone);
    layout->addLayout(buttons);

    // textChanged and editTextChanged also fire when code sets the text, so Done is tested again
    // while the window is being filled.
    connect(m_txtStampSubject, &QLineEdit::textChanged, this, [this] { setDoneBtnEnable(); });
    connect(m_cmbCategory, &QComboBox::editTextChanged, this, [this] { setDoneBtnEnable(); });
    connect(m_tabView, &QTabWidget::currentChanged, this, [this] { setDoneBtnEnable(); });
    connect(m_btnDone, &QPushButton::clicked, this, [this] { clickDoneBtn(); });
    connect(m_btnBack, &QPushButton::clicked, this, [this] { clickBackBtn(); });
    return d;
}

int MVCreateStampImageWindowController::showCreateStampIamgeWindowWithType(int type, const QImage &image)
{
    QDialog *d = dialog();
    if (!d)
        return -1;
    m_buttonType = 0;
    m_createType = type;
    // Forgotten at the start, so after the run m_lastStamp is set only if this run made a stamp.
    m_lastStamp.reset();
    m_cmbCategory->clear();
    m_cmbCategory->addItems(MVStampGroupMgr::sharedStampGroupMgr()->stampGroupsNameWithNoEmpty());
    // Both names start filled in, so Done waits for the content alone unless the user empties one
    // of them.
    m_txtStampSubject->setText(getLocalizedString(QStringLiteral("New Stamp")));
    m_cmbCategory->setEditText(getLocalizedString(QStringLiteral("New Category")));
    if (type == CreateCamera || type == CreateImageFile) {
        m_tabView->setCurrentIndex(2);
        // Back to the visible area before the image goes in, since the window is reused and keeps
        // its size from the last run.
        m_cropView->resize(m_cropScroll->viewport()->size());
        m_cropView->setImage(image);
    } else if (type == CreateDrawing) {
        m_tabView->setCurrentIndex(1);
        // The drawing of the last run would otherwise still be there.
        m_pencilViewController->clearPencil();
        m_pencilViewController->setPencilViewValue();
    } else {
        // Any other type value opens the text page.
        m_tabView->setCurrentIndex(0);
        m_contentViewController->clearContent();
    }
    // currentChanged fires only when the page really changes, and the content was set after it, so
    // the button is tested once more here.
    setDoneBtnEnable();
    // Sized before it is centred: a window never shown still has Qt's default size.
    d->adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = d->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        d->move(frame.topLeft());
    }
    d->exec();
    return m_buttonType;
}

bool MVCreateStampImageWindowController::namesGiven() const
{
    return !m_txtStampSubject->text().isEmpty() && !m_cmbCategory->currentText().isEmpty();
}

bool MVCreateStampImageWindowController::tabContentComplete() const
{
    switch (m_tabView->currentIndex()) {
    case 0: return !m_contentViewController->contentStringValue().isEmpty();
    case 1: return !m_pencilViewController->detectImageContentIsEmpty();
    case 2: {
        // The crop sheet's rule: at least 5 by 5 image pixels.
        const QRectF r = m_cropView->getCroppedRect();
        // Both sides must reach the limit: a selection of 200 by 4 is refused.
        return r.width() >= 5 && r.height() >= 5;
    }
    // Reached when no page is current, where the index is -1.
    default: return false;
    }
}

void MVCreateStampImageWindowController::setDoneBtnEnable()
{
    // The pages get their delegate before the button is built, so a call may come too early.
    if (m_btnDone)
        m_btnDone->setEnabled(namesGiven() && tabContentComplete());
}

void MVCreateStampImageWindowController::setDoneBtnState(bool state)
{
    if (!m_btnDone)
        return;
    // The crop view's report alone is not enough on the image page; the selection must also meet
    // the minimum size. The other pages' state is taken as given.
    if (m_tabView && m_tabView->currentIndex() == 2)
        state = state && tabContentComplete();
    m_btnDone->setEnabled(state && namesGiven());
}

void MVCreateStampImageWindowController::clickBackBtn()
{
    m_buttonType = 0;
    dialog()->done(0);
}

bool MVCreateStampImageWindowController::windowShouldClose(QWidget *)
{
    m_buttonType = -1;
    if (QDialog *d = dialog())
        d->done(0);
    // The dialog has been ended here already, so the caller is told not to close it.
    return false;
}

void MVCreateStampImageWindowController::clickDoneBtn()
{
    // The same test that enables the button, repeated so that a direct call with something still
    // missing builds nothing.
    if (!namesGiven() || !tabContentComplete())
        return;
    auto stamp = std::make_shared<MVCustomStampData>();
    stamp->setStampType(0);
    stamp->setScale(1.0);
    // The text page stores attributed strings, the other two store a picture.
    switch (m_tabView->currentIndex()) {
    case 2: stamp->setImage(m_cropView->cropImage()); break;
    case 1: stamp->setImage(m_pencilViewController->pencilStampImage()); break;
    default: stamp->setAttributedStrings(m_contentViewController->gdiAttributeStrings()); break;
    }
    // A drawing without a pencil extent, a picture without pixels: no stamp.
    if (m_tabView->currentIndex() != 0 && stamp->storedImage().isNull())
        return;
    // Every early return lies above, so a refused stamp leaves the dialog open and the groups
    // unchanged. The subject is set before the group manager receives the stamp.
    stamp->setStampSubject(m_txtStampSubject->text());
    MVStampGroupMgr::sharedStampGroupMgr()->addStampDataWithGroupName(stamp, m_cmbCategory->currentText());
    m_lastStamp = stamp;
    // Set before done, because showCreateStampIamgeWindowWithType returns this value once exec
    // ends.
    m_buttonType = 1;
    dialog()->done(0);
    // QVariant keeps the exact type it is given, so the pointer is converted to the base class
    // first; receivers must ask for a shared pointer to MVStampData.
    const std::shared_ptr<MVStampData> chosen = stamp;
    // Still runs inside exec: done only asks the loop to end, so the notification is posted before
    // the caller gets its 1.
    cocoa::NotificationCenter::defaultCenter().postNotificationName(
        MVNotifySelectedStampType, this,
        {{kWillSelectedStampData, QVariant::fromValue(chosen)}, {kIsDisplayStampList, true}});
}

#include "moc_MVCreateStampImageWindowController.cpp"
