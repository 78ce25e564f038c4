/*
 * Builds a fixed-size notice in code, draws its OK button and runs it as an application-modal
 * window. windowFromNib creates and connects the widgets, and windowDidLoad then gives them
 * pictures, so it needs the pointers set there. OK, the close button and the dialog's own reject
 * all end in finish(), which hides the window and stops the modal run. The check box reports to
 * the delegate at each click and doesn't depend on how the notice is closed.
 */
#include "MVRedactMessageBox.h"

#include "windows/Application.h"
#include "controls/ImageNamed.h"
#include "Controls/MVImageButton.h"
#include "MVRedactMessageBoxDelegate.h"

#include <QCheckBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

namespace {

// Qt calls reject() for Escape. The base version would only hide the dialog and leave the modal
// run going, so the call is passed to the close button's path, which also stops the run.
class NoticeDialog : public QDialog {
public:
    explicit NoticeDialog(MVRedactMessageBox *box) : m_box(box) {}
    void reject() override { m_box->clickCloseBtn(); }

private:
    MVRedactMessageBox *m_box;
};

// The fixed positions below depend on these sizes: the message takes 38 to 128 from the top, the
// check box starts at 156 and the button takes 152 to 178 of the 200.
constexpr int kWidth = 440;
constexpr int kHeight = 200;
constexpr int kStrip = 22;

} // namespace

MVRedactMessageBox::MVRedactMessageBox() { initWithWindowNibName(QStringLiteral("MVRedactMessageBox")); }

MVRedactMessageBox::~MVRedactMessageBox()
{
    if (QWidget *w = window(); w && w->isVisible())
        w->hide();
}

std::unique_ptr<MVRedactMessageBox> MVRedactMessageBox::redactMessageBox()
{
    auto box = std::make_unique<MVRedactMessageBox>();
    box->window();
    return box;
}

// Ignores the nib name and builds the window by hand. The widgets are children of the dialog, so
// the dialog owns them and the members are plain pointers into it.
QWidget *MVRedactMessageBox::windowFromNib(const QString &)
{
    auto *dialog = new NoticeDialog(this);
    dialog->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    dialog->setObjectName(QStringLiteral("MVRedactMessageBox"));
    dialog->resize(kWidth, kHeight);
    dialog->setAutoFillBackground(true);
    QPalette white = dialog->palette();
    white.setColor(QPalette::Window, Qt::white);
    dialog->setPalette(white);

    m_closeBtn = new MVImageButton(dialog);
    m_minimizeBtn = new MVImageButton(dialog);
    m_resizeBtn = new MVImageButton(dialog);
    // The buttons start at 8, 28 and 48, so the last ends at 62, clear of the title at 70. The
    // title leaves 70 on both sides, which keeps it centred in the whole strip.
    int x = 8;
    for (MVImageButton *b : {m_closeBtn, m_minimizeBtn, m_resizeBtn}) {
        b->setGeometry(x, 4, 14, 14);
        x += 20;
    }
    m_title = new QLabel(tr("Mark for Redaction"), dialog);
    m_title->setGeometry(70, 0, kWidth - 140, kStrip);
    m_title->setAlignment(Qt::AlignCenter);

    m_message = new QLabel(dialog);
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_message->setText(
        tr("Drag over text to mark it line by line, or drag anywhere else to mark an area. Marks only show what "
           "will be removed: nothing is taken out of the document until you choose \"Apply Redactions\", and the "
           "redacted document is then saved under a new name."));
    m_message->setGeometry(24, kStrip + 16, kWidth - 48, 90);

    m_showButton = new QCheckBox(tr("Don't show this message again"), dialog);
    m_showButton->adjustSize();
    m_showButton->move(24, kHeight - 44);

    m_okButton = new MVImageButton(dialog);
    m_okButton->setGeometry(kWidth - 24 - 80, kHeight - 48, 80, 26);

    m_okButton->setObjectName(QStringLiteral("okButton"));
    m_showButton->setObjectName(QStringLiteral("showButton"));
    m_closeBtn->setObjectName(QStringLiteral("closeBtn"));
    connect(m_okButton, &cocoa::Button::action, this, &MVRedactMessageBox::clickOkButton);
    connect(m_closeBtn, &cocoa::Button::action, this, &MVRedactMessageBox::clickCloseBtn);
    // clicked, unlike toggled, isn't emitted when code calls setChecked, so only the user's clicks
    // reach the delegate.
    connect(m_showButton, &QCheckBox::clicked, this, &MVRedactMessageBox::clickShowButton);
    return dialog;
}

void MVRedactMessageBox::windowDidLoad()
{
    m_closeBtn->setNormalImage(cocoa::imageNamed(QStringLiteral("btn_close_normal.png")));
    m_closeBtn->setMouseOnImage(cocoa::imageNamed(QStringLiteral("btn_enter_close.png")));
    m_closeBtn->setMouseDownImage(cocoa::imageNamed(QStringLiteral("btn_click_close.png")));
    // Both dead buttons use the same picture as normal and disabled, so disabling them doesn't
    // change their look.
    const QImage disabled = cocoa::imageNamed(QStringLiteral("btn_disable_close.png"));
    for (MVImageButton *b : {m_minimizeBtn, m_resizeBtn}) {
        b->setNormalImage(disabled);
        b->setDisableImage(disabled);
        b->setEnabled(false);
    }
    setDrawnButtonImages(m_okButton, tr("OK"));
    m_okButton->setFocus();
}

QImage MVRedactMessageBox::drawButtonImage(const QSize &size, const QString &title, const QColor &text,
                                           const QColor &back, double pointSize)
{
    // At least one pixel each way, since QPainter can't paint on an empty image. A new QImage
    // holds undefined pixels, so it is cleared first; the corners outside the rounded shape stay
    // transparent.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)), 3, 3);
    painter.fillPath(shape, back);
    QFont font = QGuiApplication::font();
    font.setPointSizeF(pointSize);
    painter.setFont(font);
    painter.setPen(text);
    painter.drawText(QRectF(QPointF(0, 0), QSizeF(size)), Qt::AlignCenter, title);
    return image;
}

void MVRedactMessageBox::setDrawnButtonImages(MVImageButton *button, const QString &title, double pointSize)
{
    if (!button)
        return;
    // An empty title hides the button; a later call with a title shows it again at the end.
    if (title.isEmpty()) {
        button->hide();
        return;
    }
    // Measured with the same font and size drawButtonImage uses, so the fitted size matches the
    // drawn text.
    QFont font = QGuiApplication::font();
    font.setPointSizeF(pointSize);
    const QSize text = QFontMetrics(font).size(Qt::TextSingleLine, title);
    QSize size = button->size();
    // Each side grows only when the text reaches it: on an 80-wide button a 79-wide title leaves
    // 80, while an 80-wide one gives 90. The top left corner stays put, so growth goes right and
    // down.
    if (size.width() <= text.width())
        size.setWidth(text.width() + 10);
    if (size.height() <= text.height())
        size.setHeight(text.height() + 10);
    button->resize(size);
    const QImage normal = drawButtonImage(size, title, Qt::white, QColor(40, 40, 40), pointSize);
    // The pressed picture also serves as the disabled one.
    const QImage pressed = drawButtonImage(size, title, Qt::white, QColor(200, 200, 200), pointSize);
    button->setNormalImage(normal);
    button->setMouseOnImage(normal);
    button->setMouseDownImage(pressed);
    button->setDisableImage(pressed);
    button->show();
}

int MVRedactMessageBox::runModal()
{
    QWidget *w = window();
    // Without a screen the window keeps its position and the modal run starts all the same.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = w->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        w->move(frame.topLeft());
    }
    return cocoa::Application::runModalForWindow(w);
}

void MVRedactMessageBox::finish()
{
    QWidget *w = window();
    // Read before hide(), which would make it false. A second call finds the window hidden and so
    // doesn't stop a modal run again. OK and close both pass 1, so the code doesn't tell them
    // apart.
    const bool running = w->isVisible();
    w->hide();
    if (running)
        cocoa::Application::stopModalWithCode(1);
}

void MVRedactMessageBox::clickOkButton() { finish(); }

void MVRedactMessageBox::clickCloseBtn() { finish(); }

void MVRedactMessageBox::clickShowButton()
{
    // A ticked box means showAgain is false, hence the negation.
    if (m_delegate)
        m_delegate->redactMessageBoxShowAgain(this, !m_showButton->isChecked());
}

bool MVRedactMessageBox::windowShouldClose(QWidget *)
{
    // A window already hidden by finish() needs no second ending, and the close is allowed either
    // way.
    if (window()->isVisible())
        finish();
    return true;
}

#include "moc_MVRedactMessageBox.cpp"
