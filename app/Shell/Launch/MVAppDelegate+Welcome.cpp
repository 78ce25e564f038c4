// The first launch and the welcome carousel.

#include "MVAppDelegate.h"

#include "bundle/Bundle.h"
#include "controls/ImageNamed.h"
#include "localization/MVLocalization.h"
#include "Shell/MVProduct.h"
#include "Shell/Update/MVUpdateReserve.h"
#include "Shell/Windows/MVWelcomeWindowController.h"
#include "Shell/Preferences/NSUserDefaultsMVPreferences.h"
#include "defaults/UserDefaults.h"
#include "workspace/Workspace.h"

#include <QDateTime>

// The key isFirstRun reads true once a first launch has been handled, so the first branch serves
// the later launches and follows the welcome preference. Without the key, the web page is opened,
// the key is set and the welcome window is due whatever the preference says.
void MVAppDelegate::processFirstRun()
{
    auto &defaults = cocoa::UserDefaults::standardUserDefaults();
    if (defaults.boolForKey(QStringLiteral("isFirstRun"))) {
        m_shouldShowWelcome = NSUserDefaultsMVPreferences::ReadWelcomeScreenValue();
    } else {
        // An absent NoHVRJump entry reads as false, so the page opens unless the property list
        // forbids it.
        const QVariant noJump = cocoa::Bundle::mainBundle()->objectForInfoDictionaryKey(QStringLiteral("NoHVRJump"));
        if (!noJump.toBool())
            cocoa::Workspace::sharedWorkspace().openURL(QUrl(MVUpdateReserve::share()->jumpAfterInstallURLString()));
        defaults.setBoolForKey(true, QStringLiteral("isFirstRun"));
        m_shouldShowWelcome = true;
    }
    // Tested apart from the flag, so a profile that has the flag but no date gets one. An existing
    // date is never overwritten.
    if (!defaults.objectForKey(QStringLiteral("fristRunDatetime")).isValid())
        defaults.setObjectForKey(QDateTime::currentDateTimeUtc(), QStringLiteral("fristRunDatetime"));
}

void MVAppDelegate::ShowWelcomeWindow()
{
    auto *carousel = MVWindowController::shareWindowController<MVWelcomeWindowController>();
    const QString product = MVProduct::defaultProduct()->productName();
    // The text is looked up with %@ still in it, since that is the form of the key; the product
    // name goes in afterwards, wherever the translation has put the mark.
    const auto text = [&](const char *key) {
        return getLocalizedString(QString::fromLatin1(key)).replace(QStringLiteral("%@"), product);
    };
    // Images, summaries and middle texts are three lists of three entries, so a page added or
    // moved in one has to be changed in all of them.
    carousel->setImages({cocoa::imageNamed(QStringLiteral("welcome_image-0")),
                         cocoa::imageNamed(QStringLiteral("welcome_image-2")),
                         cocoa::imageNamed(QStringLiteral("welcome_image-1"))});
    carousel->setSummaryText(
        {text("With %@, you can edit text and other PDF content smoothly and easily."),
         text("Our top-of-the-line OCR (Optical Character Recognition) technology turns scanned documents into a "
              "fully editable document allowing you to: search, edit, format, resize, all text. "),
         text("%@ supports exporting PDFs to Microsoft Word/Excel/PowerPoint, image, text, ePub, html and RTF.")});
    carousel->setMiddleText(
        {text("Edit Content in PDF"), text("Text Recogniton"), text("Export PDF to Other Formats")});
    carousel->setPilotLampAndDark(cocoa::imageNamed(QStringLiteral("welcome_page_forcus")),
                                  cocoa::imageNamed(QStringLiteral("welcome_page_normal")));
    carousel->showWindow();
    // Cleared before the modal run, so the request is already spent while the window stands.
    m_shouldShowWelcome = false;
    carousel->doModal();
}
