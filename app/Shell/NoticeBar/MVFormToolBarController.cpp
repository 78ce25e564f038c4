/*
 * Builds the notice bar and switches it between three notices taken from one table, indexed by a
 * type from 0 to 2. The widgets are made first; awakeFromNib then fills in texts, connects signals
 * and hides the bar until showFormToolBarShowType puts up a notice and records its type. The
 * action button reads that recorded type to choose between a delegate command and OCR of the
 * focused document. The pull-down offers the types whose flags are set, and a choice there comes
 * back through showFormToolBarShowType, which also reports the bar's height to the delegate.
 */
#include "MVFormToolBarController.h"

#include "controls/ImageNamed.h"
#include "Controls/MVButtonSteppedUp.h"
#include "MVFormHightLightDelegate.h"
#include "MVFormToolBarView.h"
#include "MVFormToolbarCloseButton.h"
#include "localization/MVLocalization.h"
#include "DocumentView/MVDocumentViewController.h"
#include "OCR/MVOCRDownloadGuideController.h"
#include "OCR/MVOCRTipInstallWindowController.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "Shell/Documents/MVDocumentWindowController.h"
#include "Shell/MVProduct.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace {

// The row number is the notice type, the menu item index and the item's data at once, so rows
// cannot be reordered alone. The text, button and menu strings are lookup keys for
// getLocalizedString and must match its entries.
const struct {
    const char *icon;
    const char *text;
    const char *button;
    int r, g, b;
    const char *menu;
} kNotices[] = {
    {"Tips-open-password_lock-icon", "This document has a permission password.", "Enter Password", 252, 56, 0,
     "Document contains encrypted permissions"},
    {"Tips-open-password_forms-icon", "This document contains interactive form fields.", "Highlight Fields", 123, 188,
     0, "Document contains form controls"},
    {"Tips-open-password_OCR-icon",
     "We detect this is a scanned PDF, and recommend you to perform OCR, which enables you to copy, edit and search "
     "texts from scanned PDF documents.",
     "Perform OCR", 240, 184, 0, "Document is scanned documents"},
};

// Guards every table lookup by type. The bound is written out, as are the loops over the menu
// items, so a fourth row means changing them all.
bool known(int type)
{
    return type >= 0 && type <= 2;
}

} // namespace

MVFormToolBarController::MVFormToolBarController() : cocoa::ViewController(QStringLiteral("MVFormToolBarController"))
{
}

// Like the other three lookups, gives a null value for an unknown type instead of reading past the
// table.
QString MVFormToolBarController::noticeText(int type)
{
    return known(type) ? getLocalizedString(QString::fromLatin1(kNotices[type].text)) : QString();
}

QString MVFormToolBarController::buttonTitle(int type)
{
    return known(type) ? getLocalizedString(QString::fromLatin1(kNotices[type].button)) : QString();
}

QColor MVFormToolBarController::backgroundColorOf(int type)
{
    return known(type) ? QColor(kNotices[type].r, kNotices[type].g, kNotices[type].b) : QColor();
}

QString MVFormToolBarController::iconName(int type)
{
    return known(type) ? QString::fromLatin1(kNotices[type].icon) : QString();
}

// The cast holds because viewFromNib creates exactly this class.
MVFormToolBarView *MVFormToolBarController::barView()
{
    return static_cast<MVFormToolBarView *>(view());
}

// Builds the bar in code and ignores the nib name. The widgets, the menu included, are children of
// the bar and go away with it.
QWidget *MVFormToolBarController::viewFromNib(const QString &)
{
    auto *bar = new MVFormToolBarView;
    bar->setObjectName(QStringLiteral("MVFormToolBarView"));
    // The same 30 that showFormToolBarShowType reports to the delegate; change both together.
    bar->setFixedHeight(30);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(10, 3, 6, 3);
    layout->setSpacing(8);
    m_securityImgView = new QLabel(bar);
    m_securityImgView->setFixedSize(20, 20);
    m_securityImgView->setScaledContents(true);
    layout->addWidget(m_securityImgView);
    m_txtLabDocHasForm = new QLabel(bar);
    QPalette palette = m_txtLabDocHasForm->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    m_txtLabDocHasForm->setPalette(palette);
    // An explicit minimum replaces the label's own, which would be the full width of its text; the
    // long OCR notice could otherwise not be squeezed into a narrow window.
    m_txtLabDocHasForm->setMinimumWidth(40);
    // The stretch gives the text all spare width and keeps the buttons at the right edge.
    layout->addWidget(m_txtLabDocHasForm, 1);
    m_hightlightFieldsBtn = new MVButtonSteppedUp(bar);
    // A click on the bar's buttons leaves the keyboard focus where it was.
    m_hightlightFieldsBtn->setFocusPolicy(Qt::NoFocus);
    m_hightlightFieldsBtn->setFixedSize(150, 22);
    layout->addWidget(m_hightlightFieldsBtn);
    m_typeChangeButton = new QToolButton(bar);
    m_typeChangeButton->setFocusPolicy(Qt::NoFocus);
    m_typeChangeButton->setArrowType(Qt::DownArrow);
    m_typeChangeButton->setAutoRaise(true);
    m_typeChangeButton->setFixedSize(22, 22);
    layout->addWidget(m_typeChangeButton);
    m_closeBtn = new MVFormToolbarCloseButton(bar);
    m_closeBtn->setFixedSize(16, 16);
    layout->addWidget(m_closeBtn);
    m_typeMenu = new QMenu(bar);
    for (int i = 0; i < 3; ++i) {
        m_menuItems[i] = m_typeMenu->addAction(QString());
        // showToolBarType reads the type back from here. An item without data would read as 0 and
        // pass for the password notice.
        m_menuItems[i]->setData(i);
        m_menuItems[i]->setCheckable(true);
    }
    return bar;
}

// Needs the widgets and menu items from viewFromNib, and must run once per view, since each run
// would add another set of connections.
void MVFormToolBarController::awakeFromNib()
{
    m_txtLabDocHasForm->setText(noticeText(1));
    m_hightlightFieldsBtn->setTitle(buttonTitle(1));
    m_hightlightFieldsBtn->updateWithBackgroundColorNormalTitleColorMouseOnTitleColorMouseDownColorDisableColor(
        QColor(255, 255, 255, 60), Qt::white, Qt::white, Qt::white, QColor(255, 255, 255, 140));
    m_hightlightFieldsBtn->setImagePosition(cocoa::Button::ImageLeft);
    m_hightlightFieldsBtn->setBordered(false);
    m_hightlightFieldsBtn->updateWithImageName(QStringLiteral("Button_tips_normal"));
    m_securityImgView->setPixmap(QPixmap::fromImage(cocoa::imageNamed(iconName(0))));
    m_isCanSecurity = m_isCanForm = m_isCanOCR = false;
    for (int i = 0; i < 3; ++i)
        m_menuItems[i]->setText(getLocalizedString(QString::fromLatin1(kNotices[i].menu)));
    connect(m_typeMenu, &QMenu::triggered, this, &MVFormToolBarController::showToolBarType);
    connect(m_typeMenu, &QMenu::aboutToShow, this, &MVFormToolBarController::prepareTypeMenu);
    connect(m_hightlightFieldsBtn, &cocoa::Button::action, this, [this] { clickHighLightButton(); });
    connect(m_typeChangeButton, &QToolButton::clicked, this, [this] { clickTypeChangeButton(); });
    view()->hide();
}

void MVFormToolBarController::setDelegate(MVFormHightLightDelegate *delegate)
{
    // Null is ignored, so a delegate can be replaced but not taken away. The pointer is borrowed.
    if (!delegate)
        return;
    m_delegate = delegate;
    m_statusFlag = true;
    m_isShowToolbarView = true;
}

// Sets up the notice even when show is false: (false, 1) records type 1, fills in its texts and
// checks its menu item, but the bar ends up hidden and the delegate hears 0.
void MVFormToolBarController::showFormToolBarShowType(bool show, int type)
{
    QWidget *bar = view();
    bar->show();
    m_currFormType = type;
    m_closeBtn->hide();
    // The items form no exclusive group, and a click toggles the chosen one. Clearing them all and
    // checking one again keeps the mark right even when the current notice is picked twice.
    for (QAction *item : m_menuItems)
        item->setChecked(false);
    if (known(type)) {
        m_securityImgView->setPixmap(QPixmap::fromImage(cocoa::imageNamed(iconName(type))));
        m_txtLabDocHasForm->setText(noticeText(type));
        // Carries the whole text for when the label is too narrow to show it.
        m_txtLabDocHasForm->setToolTip(noticeText(type));
        m_hightlightFieldsBtn->setTitle(buttonTitle(type));
        m_menuItems[type]->setChecked(true);
        barView()->setBackgroundColor(backgroundColorOf(type));
        // Highlighting fields and unlocking come with their own tools.
        const bool carried = type == 0 ? m_delegate && m_delegate->respondsToRequireOwnerpassword()
                           : type == 1 ? m_delegate && m_delegate->respondsToHightlightExistingFields()
                                       : true;
        // OCR needs no answer from the delegate here, because prepareOCRModle checks the engine at
        // the click.
        m_hightlightFieldsBtn->setEnabled(carried);
    } else {
        bar->hide();
    }
    m_isShowToolbarView = show;
    if (!show)
        bar->hide();
    if (m_delegate)
        m_delegate->reSetClipViewSize(show ? 30 : 0);
}

// Acts on the type recorded last, not on what the button shows. Types 0 and 1 go to the delegate;
// type 2 goes straight to the document view controller; other values do nothing.
void MVFormToolBarController::clickHighLightButton()
{
    if (!m_delegate)
        return;
    switch (m_currFormType) {
    case 0:
        // Asked again at the click, as the enabled state dates from when the notice was put up.
        if (m_delegate->respondsToRequireOwnerpassword())
            m_delegate->clickRequireOwnerpassword(m_hightlightFieldsBtn);
        break;
    case 1:
        if (m_delegate->respondsToHightlightExistingFields())
            m_delegate->hightlightExistingFields(m_hightlightFieldsBtn);
        break;
    default:
        if (m_currFormType == 2 && prepareOCRModle()) {
            // Looked up only after the engine check has passed. Without a current window, a
            // focused document or its controller, the click ends quietly.
            MVDocumentWindowController *window = MVDocumentController::share()->currentDocumentWindowController();
            auto document = window ? window->focusDocument() : nullptr;
            if (MVDocumentViewController *controller = document ? document->documentViewController() : nullptr)
                controller->clickOCR_InThisFile();
        }
        break;
    }
}

// Two checks in order: a missing module brings up the download guide on the current document
// window, and a module with an invalid path brings up the install tip on the bar's own window.
// Either one returns false, so the caller starts no OCR.
bool MVFormToolBarController::prepareOCRModle()
{
    if (!MVProduct::isIncludeOCRModle()) {
        MVDocumentWindowController *window = MVDocumentController::share()->currentDocumentWindowController();
        MVOCRDownloadGuideController::controller()->showSheetWindow(window ? window->window() : nullptr);
        return false;
    }
    if (MVProduct::isInvalidOCRPath()) {
        MVWindowController::shareWindowController<MVOCRTipInstallWindowController>()->showSheetWindow(view()->window());
        return false;
    }
    return true;
}

// Runs before the popup and again on aboutToShow. It just copies the three flags, so the second
// run changes nothing.
void MVFormToolBarController::prepareTypeMenu()
{
    m_menuItems[0]->setVisible(m_isCanSecurity);
    m_menuItems[1]->setVisible(m_isCanForm);
    m_menuItems[2]->setVisible(m_isCanOCR);
}

// The point (0, height) of the button is its lower left corner, so the menu hangs directly below
// it.
void MVFormToolBarController::clickTypeChangeButton()
{
    prepareTypeMenu();
    // Under the menu button, as a pull-down.
    m_typeMenu->popup(m_typeChangeButton->mapToGlobal(QPoint(0, m_typeChangeButton->height())));
}

// Picking a notice also shows the bar and reports 30 to the delegate again.
void MVFormToolBarController::showToolBarType(QAction *item)
{
    const int tag = item->data().toInt();
    if (known(tag))
        showFormToolBarShowType(true, tag);
}

#include "moc_MVFormToolBarController.cpp"
