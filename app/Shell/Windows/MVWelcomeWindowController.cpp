/*
 * Runs a welcome carousel of three pictures with lamps that mark the current page. m_curIndex is
 * the shared state: the arrow handlers change it and showImage() redraws everything from it. The
 * pictures, texts and lamp images have to be set before showWindow(), which draws the first time.
 * doModal() blocks until the get started button, Escape or closing the window stops the run.
 */
#include "MVWelcomeWindowController.h"

#include "windows/Application.h"
#include "controls/ImageNamed.h"
#include "Controls/MVGeneralButton.h"
#include "Controls/MVImageButton.h"
#include "localization/MVLocalization.h"
#include "Shell/MVProduct.h"

#include <QDebug>
#include <QDialog>
#include <QLabel>

MVWelcomeWindowController::MVWelcomeWindowController() = default;

QWidget *MVWelcomeWindowController::windowFromNib(const QString &nibName)
{
    auto *window = new QDialog;
    window->setObjectName(nibName);
    window->setFixedSize(720, 540);
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    // The label colours are fixed dark greys, so the background is fixed too; a dark system
    // palette would make the texts hard to read.
    palette.setColor(QPalette::Window, Qt::white);
    window->setPalette(palette);
    const auto label = [window](const char *name, const QRect &frame, double size, const QColor &color) {
        auto *field = new QLabel(window);
        field->setObjectName(QString::fromLatin1(name));
        field->setGeometry(frame);
        field->setAlignment(Qt::AlignCenter);
        field->setWordWrap(true);
        QFont font = field->font();
        font.setPointSizeF(size);
        field->setFont(font);
        QPalette p = field->palette();
        p.setColor(QPalette::WindowText, color);
        field->setPalette(p);
        return field;
    };
    m_textWelcometo = label("textWelcometo", QRect(40, 16, 640, 40), 20, QColor(60, 60, 60));
    m_showImage = label("showImage", QRect(160, 64, 400, 260), 10, Qt::black);
    // The picture is stretched to the 400 by 260 frame without keeping its proportions, so other
    // shapes appear distorted.
    m_showImage->setScaledContents(true);
    m_textFieldMiddle = label("textFieldMiddle", QRect(60, 336, 600, 32), 16, QColor(60, 60, 60));
    m_textFieldSummary = label("textFieldSummary", QRect(80, 372, 560, 66), 11, QColor(120, 120, 120));
    m_btnLeftArrow = new MVImageButton(window);
    m_btnLeftArrow->setObjectName(QStringLiteral("btnLeftArrow"));
    m_btnLeftArrow->setGeometry(40, 170, 48, 48);
    m_btnRightArrow = new MVImageButton(window);
    m_btnRightArrow->setObjectName(QStringLiteral("btnRightArrow"));
    m_btnRightArrow->setGeometry(632, 170, 48, 48);
    // The lamps are 12 wide and start 18 apart. They span 336 to 384, whose middle, 360, is the
    // middle of the window.
    m_imageLamp0 = label("imageLamp0", QRect(336, 448, 12, 12), 10, Qt::black);
    m_imageLamp1 = label("imageLamp1", QRect(354, 448, 12, 12), 10, Qt::black);
    m_imageLamp2 = label("imageLamp2", QRect(372, 448, 12, 12), 10, Qt::black);
    for (QLabel *lamp : lamps())
        lamp->setScaledContents(true);
    m_btnGetStarted = new MVGeneralButton(cocoa::fromInterfaceFile, window);
    m_btnGetStarted->setObjectName(QStringLiteral("btnGetStarted"));
    m_btnGetStarted->setGeometry(280, 478, 160, 40);
    // Called by hand, as the button is built here and no interface file is loaded that would wake
    // it.
    m_btnGetStarted->awakeFromNib();
    m_btnGetStarted->setTitle(getLocalizedString(QStringLiteral("Get Started")));
    connect(m_btnLeftArrow, &cocoa::Button::action, this, [this] { clickPrevButton(); });
    connect(m_btnRightArrow, &cocoa::Button::action, this, [this] { clickNextButton(); });
    connect(m_btnGetStarted, &cocoa::Button::action, this, [this] { clickButtonGetStarted(); });
    // Escape ends the carousel as get started does.
    connect(window, &QDialog::finished, this, [window] {
        // The test keeps this from stopping another window's modal run, or a run that has already
        // been stopped.
        if (cocoa::Application::modalWindow() == window)
            cocoa::Application::stopModal();
    });
    return window;
}

void MVWelcomeWindowController::windowDidLoad()
{
    m_btnLeftArrow->setNormalImage(cocoa::imageNamed(QStringLiteral("welcome_arrow_left_normal")));
    m_btnLeftArrow->setMouseDownImage(cocoa::imageNamed(QStringLiteral("welcome_arrow_left_down")));
    m_btnLeftArrow->setMouseOnImage(cocoa::imageNamed(QStringLiteral("welcome_arrow_left_down")));
    m_btnRightArrow->setNormalImage(cocoa::imageNamed(QStringLiteral("welcome_arrow_right_normal")));
    m_btnRightArrow->setMouseDownImage(cocoa::imageNamed(QStringLiteral("welcome_arrow_right_down")));
    m_btnRightArrow->setMouseOnImage(cocoa::imageNamed(QStringLiteral("welcome_arrow_right_down")));
    // There is no page before the first; clickNextButton() enables the arrow again.
    m_btnLeftArrow->setEnabled(false);
    m_btnGetStarted->setImageName(MVProduct::isNorvale() ? QStringLiteral("blue") : QStringLiteral("green"));
}

void MVWelcomeWindowController::showWindow()
{
    cocoa::WindowController::showWindow();
    // The page index is not reset here, so showing the window again continues at the page last
    // seen.
    showImage();
    m_textWelcometo->setText(getLocalizedString(QStringLiteral("Welcome to %@"))
                                 .replace(QStringLiteral("%@"), MVProduct::defaultProduct()->productName()));
}

void MVWelcomeWindowController::setPilotLampAndDark(const QImage &bright, const QImage &dark)
{
    // Only stored; the lamps change at the next showImage().
    m_imageBrightLamp = bright;
    m_imageDarkLamp = dark;
}

void MVWelcomeWindowController::showImage()
{
    // Called for its effect: it makes sure the window is loaded, as the labels used below do not
    // exist before that.
    window();
    // Any other number of pictures leaves the window as it was. Together with the lamp check
    // below, this lets one index serve both lists.
    if (m_images.size() != 3) {
        qWarning("must be 3 image");
        return;
    }
    const QList<QLabel *> lampViews = lamps();
    if (lampViews.size() != m_images.size()) {
        qWarning("count must be equal");
        return;
    }
    const qsizetype index = qsizetype(m_curIndex);
    m_showImage->setPixmap(QPixmap::fromImage(m_images.at(index)));
    // All lamps go dark before the current one is lit, so the previous page need not be
    // remembered. For index 1 the result is dark, bright, dark.
    for (QLabel *lamp : lampViews)
        lamp->setPixmap(QPixmap::fromImage(m_imageDarkLamp));
    lampViews.at(index)->setPixmap(QPixmap::fromImage(m_imageBrightLamp));
    // The texts are optional: a list of another length is skipped and its label keeps what it had,
    // rather than being read past its end.
    if (m_summaryText.size() == m_images.size())
        m_textFieldSummary->setText(m_summaryText.at(index));
    if (m_middleText.size() == m_images.size())
        m_textFieldMiddle->setText(m_middleText.at(index));
    // Index 2 is the last of the three pages, so the button appears only once the user has got
    // that far.
    m_btnGetStarted->setVisible(m_curIndex == 2);
}

void MVWelcomeWindowController::clickPrevButton()
{
    // Guards the index itself, not just the button, since a step below 0 would give showImage() no
    // valid page.
    if (m_curIndex == 0)
        return;
    // After a step back there is always a page to the right.
    m_btnRightArrow->setEnabled(true);
    --m_curIndex;
    showImage();
    if (m_curIndex == 0)
        m_btnLeftArrow->setEnabled(false);
}

void MVWelcomeWindowController::clickNextButton()
{
    // Adding 1 to the index instead of subtracting 1 from the size also covers an empty list: 1 >=
    // 0 returns. With three pictures, index 2 gives 3 >= 3 and stays.
    if (m_curIndex + 1 >= quint64(m_images.size()))
        return;
    m_btnLeftArrow->setEnabled(true);
    ++m_curIndex;
    showImage();
    if (m_curIndex + 1 == quint64(m_images.size()))
        m_btnRightArrow->setEnabled(false);
}

void MVWelcomeWindowController::clickButtonGetStarted()
{
    // Ends the run that doModal() is waiting in; the window is then taken off the screen.
    cocoa::Application::stopModal();
    window()->hide();
    window()->close();
}

bool MVWelcomeWindowController::windowShouldClose(QWidget *sender)
{
    // The window can also be closed while it is not the modal one, and then no run may be stopped.
    if (cocoa::Application::modalWindow() == window())
        cocoa::Application::stopModal();
    if (sender)
        sender->hide();
    return true;
}

void MVWelcomeWindowController::doModal()
{
    cocoa::Application::runModalForWindow(window());
    // Hides the window however the run ended, including a stop that left it on the screen.
    window()->hide();
}

#include "moc_MVWelcomeWindowController.cpp"
