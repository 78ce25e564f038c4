/*
 * Asks for a rating and keeps the answer, together with three counters, in the user defaults. Each
 * button first closes the window, which also ends the modal run, and then stores its result.
 * Declining and rating both switch the prompt off, while a reminder leaves it on and sets the
 * counters back to zero. The static accessors hold no state of their own, so they work without a
 * window.
 */
#include "MVRateWindowController.h"

#include "windows/Application.h"
#include "localization/MVLocalization.h"
#include "Shell/MVProduct.h"
#include "Shell/Update/MVUpdateReserve.h"
#include "defaults/UserDefaults.h"
#include "workspace/Workspace.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// These texts are the names under which the values are stored. Changing one would lose the users'
// saved answers and counts.
const QString MVKEYRateIsEnable = QStringLiteral("MVKEYRateIsEnable");
const QString MVKEYRateExitAppCount = QStringLiteral("MVKEYRateExitAppCount");
const QString MVKEYRateOCRSuccessCount = QStringLiteral("MVKEYRateOCRSuccessCount");
const QString MVKEYRateConvertSuccessCount = QStringLiteral("MVKEYRateConvertSuccessCount");

namespace {

cocoa::UserDefaults &rateDefaults()
{
    return cocoa::UserDefaults::standardUserDefaults();
}

void store(const QString &key, qint64 value)
{
    // Synchronised after each write, so that a count does not wait in memory for a later flush.
    rateDefaults().setIntegerForKey(value, key);
    rateDefaults().synchronize();
}

} // namespace

QWidget *MVRateWindowController::windowFromNib(const QString &)
{
    auto *window = new QWidget(nullptr, Qt::Window);
    window->setObjectName(QStringLiteral("MVRateWindowController"));
    // Only the width is fixed. The height follows from the layout, since the wrapped text takes a
    // different number of lines in each language.
    window->setFixedWidth(420);
    rateTitle = new QLabel(window);
    QFont bold = rateTitle->font();
    bold.setBold(true);
    bold.setPixelSize(18);
    rateTitle->setFont(bold);
    rateTips = new QLabel(window);
    rateTips->setWordWrap(true);
    btnNoThanks = new QPushButton(QStringLiteral("No, Thanks"), window);
    btnRemindLater = new QPushButton(QStringLiteral("Remind Me Later"), window);
    btnRateUs = new QPushButton(QStringLiteral("Rate Us"), window);
    btnRateUs->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnNoThanks);
    // The stretch keeps the refusal at the left edge and the other two buttons together at the
    // right.
    buttons->addStretch(1);
    buttons->addWidget(btnRemindLater);
    buttons->addWidget(btnRateUs);
    auto *layout = new QVBoxLayout(window);
    layout->addWidget(rateTitle);
    layout->addWidget(rateTips);
    layout->addLayout(buttons);
    connect(btnNoThanks, &QPushButton::clicked, this, &MVRateWindowController::clickNoThanks);
    connect(btnRemindLater, &QPushButton::clicked, this, &MVRateWindowController::clickRemindLater);
    connect(btnRateUs, &QPushButton::clicked, this, &MVRateWindowController::clickRateUs);
    return window;
}

void MVRateWindowController::loadWindow()
{
    // The base class has to run first: the labels filled below are null until windowFromNib() has
    // made them.
    MVWindowController::loadWindow();
    const QString name = MVProduct::defaultProduct()->productName();
    // The lookup uses the text with "%@" still in it, and the name goes in afterwards. With the
    // name already inserted, the text would no longer match its entry in the translations.
    rateTitle->setText(getLocalizedString(QStringLiteral("Rate %@")).replace(QStringLiteral("%@"), name));
    rateTips->setText(getLocalizedString(QStringLiteral("If %@ meets your needs, would you mind rating this app and "
                                                        "encourage us to keep improving? We love to see your great "
                                                        "reviews!"))
                          .replace(QStringLiteral("%@"), name));
}

void MVRateWindowController::clickNoThanks()
{
    close();
    setIsRataEnable(false);
}

void MVRateWindowController::clickRemindLater()
{
    close();
    // All three counters restart together; one left at its old value would keep counting from
    // there.
    setOCRSuccessCount(0);
    setConvertSuccessCount(0);
    setExitAppCount(0);
    setIsRataEnable(true);
}

void MVRateWindowController::clickRateUs()
{
    close();
    // Switched off before the link is looked up, so the prompt stays off even when there is no
    // page to open.
    setIsRataEnable(false);
    const QString link = MVUpdateReserve::share()->jumpPage2URLString();
    if (!link.isEmpty())
        cocoa::Workspace::sharedWorkspace().openURL(QUrl(link));
}

void MVRateWindowController::close()
{
    MVWindowController::close();
    cocoa::Application::abortModal();
}

bool MVRateWindowController::isRataEnable()
{
    // The object is tested first because boolForKey() alone cannot tell a missing key from a
    // stored false. The first read stores true, so later reads take the path at the end.
    if (!rateDefaults().objectForKey(MVKEYRateIsEnable).isValid()) {
        rateDefaults().setBoolForKey(true, MVKEYRateIsEnable);
        rateDefaults().synchronize();
        return true;
    }
    return rateDefaults().boolForKey(MVKEYRateIsEnable);
}

void MVRateWindowController::setIsRataEnable(bool enable)
{
    rateDefaults().setBoolForKey(enable, MVKEYRateIsEnable);
    rateDefaults().synchronize();
}

qint64 MVRateWindowController::ExitAppCount()
{
    return rateDefaults().integerForKey(MVKEYRateExitAppCount);
}

void MVRateWindowController::setExitAppCount(qint64 count)
{
    store(MVKEYRateExitAppCount, count);
}

qint64 MVRateWindowController::OCRSuccessCount()
{
    return rateDefaults().integerForKey(MVKEYRateOCRSuccessCount);
}

void MVRateWindowController::setOCRSuccessCount(qint64 count)
{
    store(MVKEYRateOCRSuccessCount, count);
}

qint64 MVRateWindowController::ConvertSuccessCount()
{
    return rateDefaults().integerForKey(MVKEYRateConvertSuccessCount);
}

void MVRateWindowController::setConvertSuccessCount(qint64 count)
{
    store(MVKEYRateConvertSuccessCount, count);
}

#include "moc_MVRateWindowController.cpp"
