/*
 * Builds the message box in code, runs it as an application-modal window or as a sheet, and turns
 * each way of closing it into an answer code. The widget pointers stay null until windowFromNib
 * has run, so the factory asks for the window before it fills in texts and buttons. Check box and
 * icon are set after that and before the box runs, because the layout is computed at the start of
 * a run. Button clicks, Escape and window closes all meet in finish, which uses m_sheetModal to
 * choose between ending a sheet and stopping the modal loop.
 */
#include "MVMessageBox.h"

#include "windows/Application.h"
#include "bundle/Bundle.h"
#include "controls/ImageNamed.h"
#include "Controls/MVImageButton.h"
#include "MVMessageBoxDelegate.h"

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>

namespace {

// Escape and the window system's close act as the title strip's close button.
class MessageDialog : public QDialog {
public:
    explicit MessageDialog(MVMessageBox *box) : m_box(box) {}
    // QDialog's own reject would hide the dialog with its own result; this sends the request
    // through finish, so the run ends with 1001.
    void reject() override { m_box->clickClostBtn(); }

private:
    MVMessageBox *m_box;
};

constexpr int kWidth = 420;
constexpr int kStripHeight = 22;
constexpr int kTextX = 84;
// 420 - 84 - 20 = 316, which leaves a right margin of 20. Text starts at 84 and the icon at 20, so
// an icon up to 64 wide stays clear of it.
constexpr int kTextWidth = kWidth - kTextX - 20;

} // namespace

MVMessageBox::MVMessageBox()
{
    initWithWindowNibName(QStringLiteral("MVMessageBox"));
}

MVMessageBox::~MVMessageBox() = default;

// Creates the dialog and its children, which Qt's parent links tie to the dialog's lifetime.
// Heights and y positions here are provisional, as relayout replaces them; the x positions and
// widths of icon, texts and check box are kept.
QWidget *MVMessageBox::windowFromNib(const QString &)
{
    auto *dialog = new MessageDialog(this);
    dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    dialog->resize(kWidth, 160);

    m_toolBar = new QFrame(dialog);
    m_toolBar->setGeometry(0, 0, kWidth, kStripHeight);
    // Without auto-fill the strip would not paint the palette's window colour set below.
    m_toolBar->setAutoFillBackground(true);
    QPalette strip = m_toolBar->palette();
    strip.setColor(QPalette::Window, QColor(236, 236, 236));
    m_toolBar->setPalette(strip);
    // Left-button drags on the strip reach eventFilter, since a frameless window has no system
    // title bar to move it by.
    m_toolBar->installEventFilter(this);
    m_closeBtn = new MVImageButton(m_toolBar);
    m_minimizeBtn = new MVImageButton(m_toolBar);
    m_resizeBtn = new MVImageButton(m_toolBar);
    int x = 8;
    for (MVImageButton *b : {m_closeBtn, m_minimizeBtn, m_resizeBtn}) {
        b->setGeometry(x, 4, 14, 14);
        x += 20;
    }
    m_toolBarTitle = new QLabel(m_toolBar);
    // Margins of 70 on both sides keep the title centred in the window and clear of the three
    // small buttons, which end at 62.
    m_toolBarTitle->setGeometry(70, 0, kWidth - 140, kStripHeight);
    m_toolBarTitle->setAlignment(Qt::AlignCenter);
    // Presses on the title fall through to the strip, which drags the window.
    m_toolBarTitle->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_iconImage = new QLabel(dialog);
    m_iconImage->setGeometry(20, kStripHeight + 10, 0, 0);
    m_iconImage->hide();

    m_titleTxt = new QLabel(dialog);
    m_titleTxt->setWordWrap(true);
    m_titleTxt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont heading = m_titleTxt->font();
    heading.setPointSizeF(14);
    heading.setBold(true);
    m_titleTxt->setFont(heading);
    m_titleTxt->setGeometry(kTextX, kStripHeight + 10, kTextWidth, 20);

    m_contentTxt = new QLabel(dialog);
    m_contentTxt->setWordWrap(true);
    m_contentTxt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont body = m_contentTxt->font();
    body.setPointSizeF(12);
    m_contentTxt->setFont(body);
    m_contentTxt->setGeometry(kTextX, kStripHeight + 40, kTextWidth, 20);

    m_donotShowAgainButton = new QCheckBox(QStringLiteral("Do not show this message again"), dialog);
    m_donotShowAgainButton->adjustSize();
    m_donotShowAgainButton->move(kTextX, 100);

    m_firstBtn = new MVImageButton(dialog);
    m_secondBtn = new MVImageButton(dialog);
    m_thirdBtn = new MVImageButton(dialog);
    for (MVImageButton *b : {m_firstBtn, m_secondBtn, m_thirdBtn})
        b->resize(80, 24);

    connect(m_firstBtn, &cocoa::Button::action, this, &MVMessageBox::clickFirstBtn);
    connect(m_secondBtn, &cocoa::Button::action, this, &MVMessageBox::clickSecondBtn);
    connect(m_thirdBtn, &cocoa::Button::action, this, &MVMessageBox::clickThirdBtn);
    connect(m_closeBtn, &cocoa::Button::action, this, &MVMessageBox::clickClostBtn);
    // clicked fires for the user's clicks but not for setChecked, so presetting the state does not
    // notify the delegate.
    connect(m_donotShowAgainButton, &QCheckBox::clicked, this, &MVMessageBox::clickDonotShowAgainBtn);
    return dialog;
}

void MVMessageBox::windowDidLoad()
{
    awakeFromNib();
}

void MVMessageBox::awakeFromNib()
{
    // The check box starts hidden and unchecked; it appears only when
    // setIsDonotShowAgainButtonHide(false) is called.
    m_donotShowAgainButton->setChecked(false);
    m_donotShowAgainButton->hide();
    const auto bundle = cocoa::Bundle::mainBundle();
    m_toolBarTitle->setText(bundle->objectForInfoDictionaryKey(QStringLiteral("CFBundleName")).toString());
    // The heading is blue when the bundle identifier contains this text, matched case-sensitively,
    // and green otherwise.
    const QColor headingColour = bundle->bundleIdentifier().contains(QLatin1String("norvale"))
                                     ? QColor::fromRgbF(52 / 255.0f, 164 / 255.0f, 252 / 255.0f)
                                     : QColor::fromRgbF(49 / 255.0f, 170 / 255.0f, 25 / 255.0f);
    QPalette palette = m_titleTxt->palette();
    palette.setColor(QPalette::WindowText, headingColour);
    m_titleTxt->setPalette(palette);

    m_closeBtn->setNormalImage(cocoa::imageNamed(QStringLiteral("btn_close_normal.png")));
    m_closeBtn->setMouseOnImage(cocoa::imageNamed(QStringLiteral("btn_enter_close.png")));
    m_closeBtn->setMouseDownImage(cocoa::imageNamed(QStringLiteral("btn_click_close.png")));
    for (MVImageButton *b : {m_minimizeBtn, m_resizeBtn}) {
        const QImage disabled = cocoa::imageNamed(QStringLiteral("btn_disable_close.png"));
        b->setNormalImage(disabled);
        b->setDisableImage(disabled);
        b->setEnabled(false);
    }
}

void MVMessageBox::setTexts(const QString &title, const QString &message)
{
    m_titleTxt->setText(title.isNull() ? QString() : title);
    m_contentTxt->setText(message.isNull() ? QString() : message);
}

std::unique_ptr<MVMessageBox> MVMessageBox::messageBoxMessageFirstButtonSecondButtonThirdButton(
    const QString &title, const QString &message, const QString &first, const QString &second, const QString &third)
{
    auto box = std::make_unique<MVMessageBox>();
    // Called for its effect: setTexts and the button setup use widgets that exist only once the
    // window has been built.
    box->window();
    box->setTexts(title, message);
    box->initButtonSecondButtonThirdButton(first, second, third);
    return box;
}

int MVMessageBox::showMessageBoxMessageFirstButtonSecondButtonThirdButton(const QString &title,
                                                                         const QString &message,
                                                                         const QString &first,
                                                                         const QString &second,
                                                                         const QString &third)
{
    // The temporary owner lives to the end of the full expression, so the box outlasts its modal
    // run and is destroyed once the code is known.
    return messageBoxMessageFirstButtonSecondButtonThirdButton(title, message, first, second, third)->runModal();
}

int MVMessageBox::showMessageBoxOkCancelMessage(const QString &title, const QString &message)
{
    // OK answers 1000 and Cancel 1001. Escape and the close button also answer 1001, so callers
    // see them as Cancel.
    return showMessageBoxMessageFirstButtonSecondButtonThirdButton(title, message, QStringLiteral("OK"),
                                                                   QStringLiteral("Cancel"), QString());
}

int MVMessageBox::showMessageBoxOkMessage(const QString &title, const QString &message)
{
    return showMessageBoxMessageFirstButtonSecondButtonThirdButton(title, message, QStringLiteral("OK"), QString(),
                                                                   QString());
}

int MVMessageBox::showMessageBoxOkMessageDelegateDonotShowAgainState(const QString &title, const QString &message,
                                                                    MVMessageBoxDelegate *delegate,
                                                                    bool donotShowAgain, int state)
{
    auto box = messageBoxMessageFirstButtonSecondButtonThirdButton(title, message, QStringLiteral("OK"), QString(),
                                                                   QString());
    box->setDelegate(delegate);
    // The argument says whether to show the check box, the setter whether to hide it, hence the
    // negation. It has to come before runModal, whose layout reserves room for a shown check box.
    box->setIsDonotShowAgainButtonHide(!donotShowAgain);
    box->setDonotShowAgainButtonState(state);
    return box->runModal();
}

int MVMessageBox::runModal()
{
    QWidget *w = window();
    // Layout comes first because centring needs the final height.
    relayout();
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = w->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        w->move(frame.topLeft());
    }
    return cocoa::Application::runModalForWindow(w);
}

void MVMessageBox::beginSheetModalForWindow(QWidget *parent, std::function<void(int)> completion)
{
    // Tells finish to end a sheet instead of stopping a modal loop. The box is not kept alive
    // here, so the caller holds on to it until the sheet has ended.
    m_sheetModal = true;
    m_toolBar->hide();
    relayout();
    cocoa::Application::beginSheet(qobject_cast<QDialog *>(window()), parent, std::move(completion));
}

void MVMessageBox::setDonotShowAgainButtonState(int state)
{
    m_donotShowAgainButton->setChecked(state != 0);
}

void MVMessageBox::setIsDonotShowAgainButtonHide(bool hide)
{
    m_donotShowAgainButton->setHidden(hide);
}

void MVMessageBox::setIcon(const QImage &icon)
{
    m_icon = icon;
    if (icon.isNull()) {
        m_iconImage->clear();
        // The layout takes the taller of text and icon, so a removed icon must not leave its old
        // height behind.
        m_iconImage->resize(0, 0);
        m_iconImage->hide();
        return;
    }
    m_iconImage->setPixmap(QPixmap::fromImage(icon));
    // Size in points: 128 pixels at ratio 2 take up 64.
    m_iconImage->resize(icon.deviceIndependentSize().toSize());
    m_iconImage->show();
}

void MVMessageBox::finish(int code)
{
    QWidget *w = window();
    if (m_sheetModal) {
        // Flag and strip are reset before the sheet ends, so the same box can later run modally
        // with its strip showing.
        m_sheetModal = false;
        m_toolBar->show();
        w->hide();
        cocoa::Application::endSheet(qobject_cast<QDialog *>(w), code);
        return;
    }
    w->hide();
    cocoa::Application::stopModalWithCode(code);
}

void MVMessageBox::clickFirstBtn()
{
    finish(1000);
}

void MVMessageBox::clickSecondBtn()
{
    finish(1001);
}

void MVMessageBox::clickThirdBtn()
{
    finish(1002);
}

void MVMessageBox::clickClostBtn()
{
    // The same code as the second button, even in a box where that button is hidden.
    finish(1001);
}

void MVMessageBox::clickDonotShowAgainBtn()
{
    if (m_delegate)
        m_delegate->messageBoxDonotShowAgainState(this, m_donotShowAgainButton->isChecked());
}

bool MVMessageBox::windowShouldClose(QWidget *)
{
    // Closing the window answers as the close button does; finishing hides it.
    if (window()->isVisible())
        clickClostBtn();
    return true;
}

bool MVMessageBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_toolBar) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *e = static_cast<QMouseEvent *>(event);
            if (e->button() == Qt::LeftButton) {
                m_dragging = true;
                // The grab point relative to the window. A press at (500, 300) on a window at
                // (400, 280) stores (100, 20); moving to (510, 300) puts the window at (410, 280).
                m_dragOffset = e->globalPosition().toPoint() - window()->pos();
                return true;
            }
            break;
        }
        case QEvent::MouseMove:
            if (m_dragging) {
                window()->move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - m_dragOffset);
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            m_dragging = false;
            break;
        default:
            break;
        }
    }
    return MVWindowController::eventFilter(watched, event);
}

#include "moc_MVMessageBox.cpp"
