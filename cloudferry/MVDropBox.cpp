/*
 * Checks each upload or download command and passes it to the matching window, or to sign-in when
 * no account is linked. The order is fixed: refuseCommand first looks at the settings and then at
 * reachability, and only after that does the link state matter. All of it reads the kit's shared
 * session, which setAppKey creates, so that call has to come before any command can run.
 */
#include "MVDropBox.h"

#include "MVCloudferry.h"
#include "MVDBAlert.h"
#include "MVDownloadWindowController.h"
#include "MVUploadWindowController.h"
#include "cloudkit/CKAuthHelper.h"
#include "cloudkit/CKSession.h"
#include "notifications/NotificationCenter.h"

#include <memory>

MVDropBox::MVDropBox()
{
    // The callback captures this, so the destructor must take the observer out again.
    cocoa::NotificationCenter::defaultCenter().addObserver(
        this, cloudkit::CKSession::AuthStateChangedNotification,
        [this](const cocoa::Notification &) { authHelperStateChangedNotification(); });
}

MVDropBox::~MVDropBox()
{
    cocoa::NotificationCenter::defaultCenter().removeObserver(this);
}

MVDropBox *MVDropBox::sharedDropBox()
{
    static MVDropBox *instance = new MVDropBox;
    return instance;
}

void MVDropBox::setAppKey(const QString &appKey, const QString &appSecret)
{
    // The product settings are the base and the arguments override them one by one: an empty key
    // with a given secret replaces just the secret.
    cloudkit::CKSettings settings = cloudkit::CKSettings::fromProductSettings();
    if (!appKey.isEmpty())
        settings.appKey = appKey;
    if (!appSecret.isEmpty())
        settings.appSecret = appSecret;
    // The session is installed even when the settings have a problem. That is only logged here;
    // the user hears of it from refuseCommand at the next command.
    cloudkit::CKSession::setSharedSession(std::make_unique<cloudkit::CKSession>(settings));
    if (const QString problem = settings.problem(); !problem.isEmpty())
        cloudferry::log(QStringLiteral("cloud settings: %1").arg(problem));
}

void MVDropBox::authHelperStateChangedNotification()
{
    // Only read: the menus ask again when they open.
    (void)isLinked();
}

bool MVDropBox::isLinked() const
{
    const cloudkit::CKSession *session = cloudkit::CKSession::sharedSession();
    // No session counts as not linked, so this can be asked before setAppKey.
    return session && session->isLinked();
}

void MVDropBox::unlink()
{
    if (cloudkit::CKSession *session = cloudkit::CKSession::sharedSession())
        session->unlinkAll();
}

bool MVDropBox::canAccessDropBoxSite() const
{
    const cloudkit::CKSession *session = cloudkit::CKSession::sharedSession();
    return session && session->canReachWebsite();
}

// True means the command must stop, and the user has by then seen and closed an alert saying why.
bool MVDropBox::refuseCommand() const
{
    const cloudkit::CKSession *session = cloudkit::CKSession::sharedSession();
    // Without a key and addresses nothing can be reached: say so, not "offline".
    if (!session || !session->settings().problem().isEmpty()) {
        MVDBAlert::share()->runModalWithTitle(QString(), cloudferry::text(QStringLiteral("MVNotConfigured")));
        return true;
    }
    if (!canAccessDropBoxSite()) {
        MVDBAlert::share()->runModalWithTitle(QString(), cloudferry::text(QStringLiteral("MVAccessError")));
        return true;
    }
    return false;
}

void MVDropBox::uploadFile(const QString &path)
{
    if (refuseCommand())
        return;
    // The path is not kept for after the sign-in; the command has to be given again.
    if (isLinked())
        MVUploadWindowController::defaultUploadWndCtrl()->showWindowWithFile(path);
    else
        signIn();
}

void MVDropBox::DownloadFile()
{
    if (refuseCommand())
        return;
    if (isLinked())
        MVDownloadWindowController::defaultDownloadWndCtrl()->showWindow();
    else
        signIn();
}

void MVDropBox::signIn()
{
    cloudkit::CKAuthHelper *helper = cloudkit::CKAuthHelper::sharedAuthHelper();
    // A true answer from authenticate() means the sign-in is under way, and nothing more is shown.
    if (!helper || helper->authenticate())
        return;
    cloudferry::log(QStringLiteral("sign-in cannot start: %1").arg(helper ? helper->problem() : QString()));
    const cloudkit::CKSession *session = cloudkit::CKSession::sharedSession();
    const QString redirect = session ? session->settings().redirect.toString() : QString();
    // The log gets the helper's own problem text, while the alert shows the redirect address from
    // the settings, since its scheme must be registered for the browser to return here.
    MVDBAlert::share()->runModalWithTitle(
        QString(), QStringLiteral("Set the url scheme to %1 for the OAuth authorize page to work correctly").arg(redirect));
}
