// The items of the main menu that do something of their own before (or
// instead of) passing the action to the focused document.

#include "MVAppMainMenu.h"
#include "OCR/MVOCRTaskWindowController.h"

#include "common/GXPDFCommon.h"
#include "Shell/Windows/MVAboutWindowController.h"
#include "Shell/Launch/MVAppDelegate.h"
#include "Shell/Documents/MVDocumentController.h"
#include "DocumentView/Toolbars/MVDocumentToolBarController.h"
#include "DocumentView/MVDocumentViewController.h"
#include "Shell/Documents/MVDocumentWindowController.h"
#include "Shell/Update/MVIncrementUpdateController.h"
#include "Shell/MVNotifier.h"
#include "Shell/MVStatusCenter.h"
#include "Shell/Update/MVUpdateReserve.h"
#include "Shell/Preferences/PreferencesWindowController.h"
#include "refreshbay/Refreshbay.h"
#include "workspace/Workspace.h"
#include "cloudferry/MVDropBox.h"
#include "Shell/MVStatusCodes.h"
#include "Stamps/MVCreateStampWindowController.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

// Fills m_ownEffects, the table itemTriggered() looks into before it turns to the focused
// document. Each key must match, colon included, the action string build() gives the item: with
// another spelling the lookup finds nothing and the action goes to the document alone. The
// constructor runs this once, before the items are built.
void MVAppMainMenu::registerOwnEffects()
{
    // The forwards flag decides what follows the method: with true, itemTriggered() also offers
    // the action to the focused document; with false the method here is the whole effect.
    const auto own = [this](const char *action, void (MVAppMainMenu::*method)(QAction *), bool forwards) {
        m_ownEffects.insert(QByteArray(action), OwnEffect{[this, method](QAction *sender) { (this->*method)(sender); },
                                                          forwards});
    };
    own("click_About_MenuItem:", &MVAppMainMenu::click_About_MenuItem, true);
    own("click_Preferences_MenuItem:", &MVAppMainMenu::click_Preferences_MenuItem, true);
    own("click_Open_MenuItem:", &MVAppMainMenu::click_Open_MenuItem, true);
    own("click_Blank_Document_MenuItem:", &MVAppMainMenu::click_Blank_Document_MenuItem, true);
    own("click_PDF_From_File_MenuItem:", &MVAppMainMenu::click_PDF_From_File_MenuItem, true);
    own("click_PDF_from_Clipboard:", &MVAppMainMenu::click_PDF_from_Clipboard, false);
    own("click_PDF_from_Screen_Capture:", &MVAppMainMenu::click_PDF_from_Screen_Capture, false);
    own("click_PDF_from_Window_Capture:", &MVAppMainMenu::click_PDF_from_Window_Capture, false);
    own("click_PDF_from_Selection_Capture:", &MVAppMainMenu::click_PDF_from_Selection_Capture, false);
    own("click_PDF_from_Web_Page:", &MVAppMainMenu::click_PDF_from_Web_Page, false);
    own("click_OCR_Task_Management:", &MVAppMainMenu::click_OCR_Task_Management, false);
    own("click_Close_MenuItem:", &MVAppMainMenu::click_Close_MenuItem, true);
    // Full screen and zoom reach the current document window themselves, so they are not
    // forwarded; the document would otherwise be handed the same command a second time.
    own("click_Full_Screen_Page_MenuItem:", &MVAppMainMenu::click_Full_Screen_Page_MenuItem, false);
    own("click_Zoom_In:", &MVAppMainMenu::click_Zoom_In, false);
    own("click_Zoom_Out:", &MVAppMainMenu::click_Zoom_Out, false);
    own("click_Product_Help_MenuItem:", &MVAppMainMenu::click_Product_Help_MenuItem, true);
    own("click_Support_Center_MenuItem:", &MVAppMainMenu::click_Support_Center_MenuItem, true);
    own("click_Product_Page_MenuItem:", &MVAppMainMenu::click_Product_Page_MenuItem, true);
    own("click_Check_For_Updates_MenuItem:", &MVAppMainMenu::click_Check_For_Updates_MenuItem, true);
    own("click_License_Agreement_MenuItem:", &MVAppMainMenu::click_License_Agreement_MenuItem, true);
    own("terminate:", &MVAppMainMenu::terminate, false);
    own("clickTestCreateStampMenuItem:", &MVAppMainMenu::clickTestCreateStampMenuItem, false);
    own("clickTestContactCustomerServiceMenuItem:", &MVAppMainMenu::clickTestContactCustomerServiceMenuItem, false);
    own("clickSaveImageToDesktopMenuItem:", &MVAppMainMenu::clickSaveImageToDesktopMenuItem, false);
    own("clickAddAnnotWriterMenuItem:", &MVAppMainMenu::clickAddAnnotWriterMenuItem, false);
    own("clickAppStoreRate:", &MVAppMainMenu::clickAppStoreRate, false);
    own("testUserNotification:", &MVAppMainMenu::testUserNotification, false);
    own("testCloudDisk:", &MVAppMainMenu::testCloudDisk, false);
    own("click_Dropbox_Open_MenuItem:", &MVAppMainMenu::click_Dropbox_Open_MenuItem, true);
    own("click_Dropbox_Unlink_MenuItem:", &MVAppMainMenu::click_Dropbox_Unlink_MenuItem, true);
}

void MVAppMainMenu::click_About_MenuItem(QAction *)
{
    MVWindowController::shareWindowController<MVAboutWindowController>()->showWindow();
}

void MVAppMainMenu::click_Preferences_MenuItem(QAction *)
{
    PreferencesWindowController::sharedInstance()->showWindow();
}

void MVAppMainMenu::click_Open_MenuItem(QAction *)
{
    // Open stays enabled with no document, so a null window is an ordinary case here and not an
    // error; documentWindowController() then supplies the window that shows the panel.
    MVDocumentWindowController *window = MVDocumentController::share()->currentDocumentWindowController();
    if (!window)
        window = MVDocumentWindowController::documentWindowController();
    window->openFileWithOpenPanel(false);
}

void MVAppMainMenu::click_Blank_Document_MenuItem(QAction *)
{
    MVDocumentController::share()->createEmptyDocument();
}

void MVAppMainMenu::click_PDF_From_File_MenuItem(QAction *)
{
    MVDocumentController::share()->createFileWithDocumentController();
}

void MVAppMainMenu::click_PDF_from_Clipboard(QAction *)
{
    MVDocumentController::share()->createDocumentFromClipboradInsert(false);
}

void MVAppMainMenu::click_PDF_from_Screen_Capture(QAction *)
{
    // The argument tells the kinds of capture apart: 0 for the screen here, 1 for a window and 2
    // for a selection in the two methods below. All three can run with no document open, as
    // isForcedOn() lists their actions.
    MVDocumentController::share()->createDocumentFromScreenArea(0);
}

void MVAppMainMenu::click_PDF_from_Window_Capture(QAction *)
{
    MVDocumentController::share()->createDocumentFromScreenArea(1);
}

void MVAppMainMenu::click_PDF_from_Selection_Capture(QAction *)
{
    MVDocumentController::share()->createDocumentFromScreenArea(2);
}

void MVAppMainMenu::click_PDF_from_Web_Page(QAction *)
{
    MVDocumentController::share()->createDocumentFromWebPage();
}

void MVAppMainMenu::click_Close_MenuItem(QAction *)
{
    // The same test as in validateMenuItem(), so that Close is enabled, and has something to act
    // on, when Preferences is in front and no document is open. With neither another window nor a
    // document window nothing happens.
    if (QWidget *front = frontOtherWindow()) {
        front->close();
        return;
    }
    if (MVDocumentWindowController *window = MVDocumentController::share()->currentDocumentWindowController())
        window->closeDocumentView();
}

void MVAppMainMenu::click_Full_Screen_Page_MenuItem(QAction *)
{
    // Both pointers are checked because validateAction() keeps this item enabled with no document;
    // choosing it then does nothing.
    if (MVDocumentWindowController *window = MVDocumentController::share()->currentDocumentWindowController())
        if (MVDocumentViewController *controller = window->focusDocViewController())
            controller->enterFullScreen();
}

void MVAppMainMenu::click_Zoom_In(QAction *)
{
    // The zoom goes through the window's toolbar controller as a key code, not as a percentage or
    // a step, so the number must be one that keyToolBarZoom() knows.
    if (MVDocumentWindowController *window = MVDocumentController::share()->currentDocumentWindowController())
        window->docToolBarController()->keyToolBarZoom(24);
}

void MVAppMainMenu::click_Zoom_Out(QAction *)
{
    if (MVDocumentWindowController *window = MVDocumentController::share()->currentDocumentWindowController())
        window->docToolBarController()->keyToolBarZoom(27);
}

void MVAppMainMenu::click_Product_Help_MenuItem(QAction *)
{
    // The three help links ask MVUpdateReserve for their address at the moment of the click; the
    // menu item itself holds only its action and tag.
    cocoa::Workspace::sharedWorkspace().openURL(QUrl(MVUpdateReserve::share()->helpOnlineURLString()));
}

void MVAppMainMenu::click_Support_Center_MenuItem(QAction *)
{
    cocoa::Workspace::sharedWorkspace().openURL(QUrl(MVUpdateReserve::share()->supportURLString()));
}

void MVAppMainMenu::click_Product_Page_MenuItem(QAction *)
{
    cocoa::Workspace::sharedWorkspace().openURL(QUrl(MVUpdateReserve::share()->productPageURLString()));
}

void MVAppMainMenu::click_Check_For_Updates_MenuItem(QAction *)
{
    MVIncrementUpdateController::shareUpdateController()->clickIncrementUpdate();
}

// Where the copy of the licence goes, or a null string when there is no private folder. Callers
// must test for null: joining the parts regardless would give "/EULA.pdf", a path in the root
// folder.
QString MVAppMainMenu::licenseCopyPath()
{
    const QString folder = GXPDFCommon::privateTempFolder();
    return folder.isNull() ? QString() : folder + QStringLiteral("/EULA.pdf");
}

void MVAppMainMenu::click_OCR_Task_Management(QAction *)
{
    QWidget *window = MVOCRTaskWindowController::sharedController()->window();
    // show() alone does not bring forward a window that is already visible behind others; raise()
    // puts it on top and activateWindow() asks for the keyboard focus.
    window->show();
    window->raise();
    window->activateWindow();
}

void MVAppMainMenu::click_License_Agreement_MenuItem(QAction *)
{
    // Into this user's private folder: a file of that name planted in the
    // shared temporary folder must not be what opens.
    const QString copy = licenseCopyPath();
    if (copy.isNull())
        return;
    // QFile::copy() never overwrites, so a copy left from an earlier click has to go first. If the
    // removal fails, the copy fails too, and nothing is opened.
    QFile::remove(copy);
    if (QFile::copy(QStringLiteral(":/license/EULA.pdf"), copy) && QFileInfo::exists(copy)) {
        // QFile::copy() carries over the permissions of its source, and a Qt resource is
        // read-only. This makes the copy writable for its owner and leaves group and others
        // without access.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        cocoa::Workspace::sharedWorkspace().openFile(copy);
    }
}

void MVAppMainMenu::terminate(QAction *)
{
    // Without the application delegate (tests) there is no quit road.
    if (MVAppDelegate *application = MVAppDelegate::share())
        application->terminate();
}

void MVAppMainMenu::clickSaveImageToDesktopMenuItem(QAction *)
{
    qDebug() << "clickSaveImageToDesktopMenuItem";
}

void MVAppMainMenu::clickAddAnnotWriterMenuItem(QAction *)
{
    MVStatusCenter *center = MVStatusCenter::share();
    // The group turns three changes into one, so that observers are not told of a half-made state,
    // such as the create type together with the tool chosen before. Each beginStatusGroup() needs
    // its endStatusGroup(): until then the centre counts as being in a group.
    center->beginStatusGroup();
    center->setMainMode(MVMainModeComment);
    center->setHandleType(MVHandleTypeCreate);
    center->setHandleObject(MVHandleObjectCallout);
    center->endStatusGroup();
}

void MVAppMainMenu::testUserNotification(QAction *)
{
    if (MVNotifier *notifier = MVNotifier::sharedNotifier())
        notifier->notifyUserWithTitleTexts(QStringLiteral("Title"), QStringLiteral("Texts"));
}

void MVAppMainMenu::testCloudDisk(QAction *)
{
    // The address comes from the product settings. If it is missing or empty, or there is no
    // application delegate, the item does nothing.
    const QString address = Refreshbay::productSetting(QStringLiteral("TestCloudDiskURL")).toString();
    if (MVAppDelegate *application = MVAppDelegate::share(); application && !address.isEmpty())
        application->showWebPage(QUrl(address));
}

void MVAppMainMenu::click_Dropbox_Open_MenuItem(QAction *)
{
    // The delegate is set before the download starts, so that the finished file comes back to
    // downloadFinish() of this object. It is set on each click because the MVDropBox object is
    // shared and holds whatever delegate was set last.
    MVDropBox::sharedDropBox()->setDelegate(this);
    MVDropBox::sharedDropBox()->DownloadFile();
}

void MVAppMainMenu::click_Dropbox_Unlink_MenuItem(QAction *)
{
    // With no document focused, validateAction() enables this item only while an account is
    // linked.
    MVDropBox::sharedDropBox()->unlink();
}

void MVAppMainMenu::downloadFinish(const QString &localPath)
{
    // A local path needs fromLocalFile(): read as a URL string, a name such as "a#1.pdf" would
    // lose everything from the "#" on as a fragment.
    MVDocumentController::share()->openAndShowPDFFile(QUrl::fromLocalFile(localPath));
}

int MVAppMainMenu::showCreateStampWindow()
{
    return MVWindowController::shareWindowController<MVCreateStampWindowController>()->showCreateStampWindow();
}

// The effects table takes methods that accept a QAction and return nothing, so this wraps
// showCreateStampWindow() and drops its result.
void MVAppMainMenu::clickTestCreateStampMenuItem(QAction *) { showCreateStampWindow(); }
